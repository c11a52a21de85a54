#pragma once
// Runs the equipment dialog of a unit's kind on `unit` (the caller's working
// copy) and hands back its sensor array. Returns IDOK or IDCANCEL, or 0 when
// the unit's type or transformer subtype has no dialog.
#include <vector>

#include "model/records.h"

class CWIRFile;
class QWidget;

int RunEquipDialog(CWIRFile* file, UNIT1_STRUCT& unit, QWidget* parent, std::vector<UNIT2_STRUCT>& sensors);
