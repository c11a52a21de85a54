#pragma once
// Helpers shared by the channel dialogs: combo items that carry record
// pointers or codes, "%g" number fields that keep a value the user did not
// touch, GBK-aware text search and the texts of the channel rules.
#include <QComboBox>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/ui/dialog.h"

class CWIRFile;
struct SENSORPOS_STRUCT;
struct UNIT1_STRUCT;
struct UNIT2_STRUCT;

// Controls that the analog channel dialogs (645 and 646) share.
enum : int {
  IDC_CH_DELETE = 6012,
  IDC_CH_UNIT = 6018,
  IDC_CH_SENSOR = 6022,
  IDC_CH_PRIMARY = 6024,
  IDC_CH_AUTONAME = 6027,
  IDC_CH_NEWSENSOR = 6033,  // the new sensor's name; its list offers the unit's positions
  IDC_CH_SECONDARY = 6039,
  IDC_CH_ACV = 6081,  // the kind buttons
  IDC_CH_ACI = 6082,
  IDC_CH_DCV = 6083,
  IDC_CH_DCI = 6084,
  IDC_CH_HF = 6085,
  IDC_CH_EXPERT = 6134,  // hidden "(&#)", reached with Alt+#
  IDC_CH_FREQ = 6141,
  IDC_CH_FREQ_LABEL = 6169,
  IDC_CH_PRIMARY_LABEL = 6202,
  IDC_CH_SECONDARY_LABEL = 6204,
  IDC_CH_NEWSENSOR_LABEL = 6206,
  IDC_CH_SENSOR_LABEL = 6207,
};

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

// True when the `count` analog channels from `chnls` form a three-phase
// group: each but the last in use, of AC kind, with the next channel's kind
// and the next quantity code.
bool FormsGroup(const CHNL_STRUCT* chnls, int count);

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
  const char* newLabel;   // IDC_CH_NEWSENSOR_LABEL
  // What the new-sensor item shows (AC kinds): primary, secondary and the
  // control that takes the focus.
  const char* newPrimary;
  const char* newSecondary;
  int newFocus;
  const char* primaryLabel;    // IDC_CH_PRIMARY_LABEL (AC kinds)
  const char* secondaryLabel;  // IDC_CH_SECONDARY_LABEL
};
const std::vector<KindPreset>& KindPresets();
// The row of kind button `button`; null for any other id.
const KindPreset* KindPresetOf(int button);
// The row of channel kind `kind`; null for any other kind.
const KindPreset* KindPresetOfKind(int kind);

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

// ------------------------------------------------------- the AC rules
// Shared by both analog channel dialogs.

// Rated value and range that the secondary value `x` of the sensor gives
// its channels: a voltage transformer (x in kV) 1000 x / sqrt(3) V and
// 180 V, a current transformer x and 40 x A.
struct Rating {
  double rated, range;
};
Rating RatingOfSecondary(bool voltage, double x);

// The value checks of OK: a channel's rated value or range below 0.001 and
// a coefficient below 0.000001 (a negative one too) are too small.
// A number too large to hold (1e400 typed or pasted) is refused as one too
// small is.
inline bool RatingTooSmall(double v) { return !std::isfinite(v) || v * 1000 < 1; }
inline bool CoefTooSmall(double v) { return !std::isfinite(v) || v * 1000000 < 1; }
// The sensor's primary and secondary texts in the order OK checks them: the
// message and the control of the first that is too small (below 0.001 and
// 0.0001); a null message when both pass.
struct Refusal {
  const char* text;
  int id;
};
Refusal CheckSensorValues(const std::string& primary, const std::string& secondary);

// An error box with `text` (stop icon, empty caption); the focus then goes
// to control `id` (none for 0).
void Refuse(qxfw::Dialog& dlg, const std::string& text, int id);

// The secondary value's focus-loss rule. The number in the control is
// compared with `secondary`, the text the dialog last accepted: a changed
// value below 0.001 is refused with the kind's message, the focus stays
// there and the result is false; a changed value that passes becomes
// `secondary` and clears `asLoaded`. Otherwise the result is true with the
// rating the value gives in `rating`, unless `asLoaded` (the value still
// shows the stored sensor's over the stored channels): that gives false, as
// channels rated apart from their sensor keep their ratings until the user
// gives a secondary value.
bool LeaveSecondary(qxfw::Dialog& dlg, bool voltage, std::string& secondary, bool& asLoaded, Rating& rating);

// The position picked in `list` (item `index`) for a new sensor: none for
// the first item ("re-enter") and while the list is hidden.
const SENSORPOS_STRUCT* ChosenPosition(QComboBox* list, int index);

// The sensor record that OK saves: a copy of `stored`, or, for the
// new-sensor item (null), a new sensor of `kind` owned by `unit` (null:
// none), named by the unit's name and the typed name without trailing
// blanks (`fallback` when that is empty), with side and role from position
// `pos`, else the role that reading would derive for quantity `code` on the
// unit. False when the new name fails the character check (the focus goes
// to its field) or a sensor of that name exists (a box names it).
struct SensorDraft {
  const UNIT2_STRUCT* stored;
  const UNIT1_STRUCT* unit;
  const SENSORPOS_STRUCT* pos;
  uint8_t kind;
  std::string typed, fallback;
  uint8_t code;
};
bool PrepareSensor(qxfw::Dialog& dlg, CWIRFile& file, const SensorDraft& draft, UNIT2_STRUCT& s);
// An instrument transformer's primary and secondary values from their
// texts, and the ratio between them.
void SetTransformerValues(UNIT2_STRUCT& s, const std::string& primary, const std::string& secondary);
// Saves `s` when it is new or differs from `stored` in any byte (a new
// sensor gets its ID then; the pointers of the sensor list may be stale
// from there on); true when it did.
bool SaveSensor(CWIRFile& file, UNIT2_STRUCT& s, const UNIT2_STRUCT* stored);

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
