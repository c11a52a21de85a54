#pragma once
// Helpers shared by the channel dialogs: combo items that carry record
// pointers or codes, "%g" number fields that keep a value the user did not
// touch, GBK-aware text search and the texts of the channel rules.
#include <QComboBox>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/ui/dialog.h"

class CWIRFile;
struct UNIT1_STRUCT;
struct UNIT2_STRUCT;

namespace chnldlg {

// Appends an item with a pointer (null for the leading "none" items) or a
// code as its data.
void AddItem(QComboBox* box, const std::string& gbk, const void* data);
void AddCodeItem(QComboBox* box, const std::string& gbk, int code);
// Data of item `index`; null / -1 for an index that names no item.
template <class T> T* ItemRecord(QComboBox* box, int index) {
  if (!box || index < 0 || index >= box->count()) return nullptr;
  return reinterpret_cast<T*>(box->itemData(index).value<quintptr>());
}
int ItemCode(QComboBox* box, int index);
// Index of the item whose code is `code`, -1 when none.
int FindCode(QComboBox* box, int code);

// A number field shown in the shortest "%g" form. Saving parses with the
// framework's rules (a bad text fails the exchange with its message); a text
// still equal to the "%g" form of the value keeps the value exactly, so that
// opening and confirming a dialog does not round a stored value.
void NumberG(qxfw::DataExchange& dx, qxfw::ControlHost& host, int id, double& value);

// True when GBK `text` holds `part` starting at a character boundary.
bool GbkContains(const std::string& text, const std::string& part);

// The GBK text of a name field (at most `size` bytes, terminator or not).
using wir::FieldText;

// printf into a std::string (GBK formats, integer and string arguments).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What the user can see and change in `dialog`: the checked state of its
// buttons, the current item and text of its combo boxes and the text of its
// other edits. Two equal states mean the user left every field as it was.
std::string FieldsState(const QWidget& dialog);

// The analog position codes that imply a quantity code; 0 for any other.
int QuantityOfPosition(int positionCode);

// Adds to `box` every sensor position of `kind` that the unit's position sets
// offer (only the sets `takeSet` accepts, when given), the record as data.
void AddPositionItems(QComboBox* box, const UNIT1_STRUCT& unit, int kind, bool (*takeSet)(int set) = nullptr);

// Rated frequency of a channel on `unit`: the generator's or exciter's own
// when it has one, else the system frequency of the configuration.
double UnitRatedFreq(CWIRFile& file, const UNIT1_STRUCT* unit);

// What a kind button of the analog channel dialogs applies: the single
// dialog has all five, the group dialog the two AC kinds (with its own,
// longer list of current primaries).
struct KindPreset {
  int button;
  uint8_t kind;
  bool keepByKind;  // the stored record is kept when its kind (else its code) matches
  uint8_t code;     // the first quantity code (the group's channel i takes code + i)
  double rated, range;
  float freq;
  std::vector<int> codes;
  int excludedUnitType;  // units of this type are not offered; 0 none
  std::vector<const char*> primary, groupPrimary, secondary;
  bool secondaryEnabled;
  const char* newName;    // "%d" of the channel number
  const char* newItem;
  const char* newLabel;   // 6206
};
const std::vector<KindPreset>& KindPresets();
// The row of kind button `button`; null for any other id.
const KindPreset* KindPresetOf(int button);

// Fills `box` with the "no unit" item and every unit but those of the
// preset's excluded type; selects the owner of sensor `sensorID`, else the
// first item.
void FillUnitList(QComboBox* box, CWIRFile& file, const KindPreset& preset, uint32_t sensorID);
// Fills `box` with the preset's new-sensor item and the sensors of `kind`
// on `unit`; with no unit, those whose owner is 0 or names no unit (such a
// dangling owner is set to 0 at once). Gives the index of sensor `sensorID`,
// -1 when it is not listed.
int FillSensorList(QComboBox* box, CWIRFile& file, const KindPreset& preset, const UNIT1_STRUCT* unit, int kind,
                   uint32_t sensorID);

// Removes the map entries of analog channel `chnl` that name sensor
// `oldSensorID`, when the channel now names another sensor: Fill never
// changes an existing entry, so they would keep the channel registered for
// the old sensor's unit. Entries that no longer fit go as well.
void DropStaleEntries(CWIRFile& file, int chnl, uint32_t oldSensorID, uint32_t newSensorID);

// Ends an edit of the map with its one clean-up (CleanChannelMap). True when
// every entry of `chosen` is still held on its channel; the files of some
// recorder types keep no map, and there the channels decide.
bool CleanMapKeeping(CWIRFile& file, const std::vector<U1U2CH_MAP>& chosen);
// What the user is told, once, when the clean-up gave up entries they chose.
extern const char* const kMapNotKept;

}  // namespace chnldlg
