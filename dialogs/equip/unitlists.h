#pragma once
// Drop-down lists of other units in the equipment dialogs: a first item for
// "none" with data 0, then the chosen units with their names and IDs.
#include <cstdint>
#include <functional>

#include "model/records.h"

class CWIRFile;
class QComboBox;

// Fills `combo`; `sorted` orders the units by their GBK names (the none item
// stays first). The item whose data is `selectedID` is selected, else the
// none item. `excludeID` (non-zero) leaves that unit out. The drop-down is
// made wide enough for the longest name.
void FillUnitCombo(QComboBox* combo, CWIRFile* file, const char* noneText, uint32_t selectedID,
                   const std::function<bool(const UNIT1_STRUCT&)>& accept, uint32_t excludeID, bool sorted);
// Data of the selected item; 0 without selection.
uint32_t SelectedUnitID(const QComboBox* combo);
// The ID to store from a unit list: `storedID` while the list still shows the
// entry it opened with (index `loadedIndex`), so that a reference to a unit
// that is gone, shown as the none item, stays as stored; else the selection.
uint32_t KeptUnitID(const QComboBox* combo, int loadedIndex, uint32_t storedID);
