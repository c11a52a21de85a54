/*
 * Supplies the steps of editing an analog channel that do not depend on one dialog: filling lists,
 * checking values, building and saving a sensor, and tidying the channel map. The preset table
 * drives the lists and defaults, and combo items carry a record's address or a code, with a null
 * address for entries such as a new sensor. On OK the order matters: CheckSensorValues,
 * PrepareSensor, SetTransformerValues and SaveSensor come first, and the map functions follow once
 * the channels are saved.
 */
#include "dialogs/channel/chnlutil.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <QAbstractButton>
#include <QLineEdit>

#include "common/textutil.h"
#include "dialogs/sensorpos.h"
#include "model/records.h"
#include "model/internal.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

namespace chnldlg {

// The item holds only the address and owns nothing, so a list must be filled again when its
// records move or are removed.
void AddItem(QComboBox* box, const std::string& gbk, const void* data) {
  box->addItem(qxfw::FromGbk(gbk), QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

void AddCodeItem(QComboBox* box, const std::string& gbk, int code) { box->addItem(qxfw::FromGbk(gbk), code); }

// An index of -1, which a box without a selection reports, gives -1 as well. An item added without
// data gives 0, the value toInt returns for an empty QVariant.
int ItemCode(QComboBox* box, int index) {
  if (!box || index < 0 || index >= box->count()) return -1;
  return box->itemData(index).toInt();
}

// The first match wins; -1 can be passed to setCurrentIndex, which then selects nothing.
int FindCode(QComboBox* box, int code) {
  for (int i = 0; box && i < box->count(); ++i)
    if (box->itemData(i).toInt() == code) return i;
  return -1;
}

// Moves a number between a control and its variable without losing digits the text does not show.
// If 57.73502692 is displayed as 57.735 and left alone, saving keeps the longer value.
void NumberG(qxfw::DataExchange& dx, qxfw::ControlHost& host, int id, double& value) {
  if (dx.failed() || !host.item(id)) return;
  const std::string shown = qxcore::FormatG(value);
  if (!dx.saving()) {
    host.SetDlgItemText(id, shown);
    return;
  }
  std::string text = host.GetDlgItemText(id);
  // Parsing goes into a copy, so input that fails leaves the caller's value as it was.
  double parsed = value;
  dx.number(id, parsed);
  if (dx.failed()) return;
  // The text the dialog put there stands for the exact value behind it.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text != shown) value = parsed;
}

// Steps by whole characters because the second byte of a GBK character can equal an ASCII letter
// or another lead byte; a plain byte search could match from the middle of one.
bool GbkContains(const std::string& text, const std::string& part) {
  if (part.empty()) return true;
  for (const char* p = text.c_str(); *p != '\0'; p += GbkCharSize(p)) {
    if (std::strncmp(p, part.c_str(), part.size()) == 0) return true;
  }
  return false;
}


// FormatCapped gets a limit of 512, so this is meant for short messages and names.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatCapped(512, format, args);
  va_end(args);
  return text;
}

// Builds a text that changes when a field changes, to be compared with an earlier one from the
// same dialog. A box adds both its index and its text, as typing can change one without the other.
std::string FieldsState(const QWidget& dialog) {
  QString state;
  for (const QWidget* w : dialog.findChildren<QWidget*>()) {
    if (const auto* box = qobject_cast<const QComboBox*>(w)) {
      state += QString::number(box->currentIndex()) + QLatin1Char('|') + box->currentText() + QLatin1Char('\n');
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      // A combo box's own edit is counted with the box.
      if (!qobject_cast<const QComboBox*>(edit->parentWidget())) state += edit->text() + QLatin1Char('\n');
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      if (button->isCheckable()) state += button->isChecked() ? QStringLiteral("1\n") : QStringLiteral("0\n");
    }
  }
  return state.toStdString();
}

// Looks at neighbouring pairs: each must share one AC kind and have codes that rise by one. Codes
// 1, 2, 3 pass, while 1, 2, 4 fail at the second pair.
bool FormsGroup(const CHNL_STRUCT* chnls, int count) {
  for (int i = 0; i + 1 < count; ++i) {
    const CHNL_STRUCT& c = chnls[i];
    const CHNL_STRUCT& next = chnls[i + 1];
    if (!c.byUsed || c.byKind != next.byKind || c.byCode + 1 != next.byCode ||
        (c.byKind != wir::CHK_ACV && c.byKind != wir::CHK_ACI))
      return false;
  }
  return true;
}

// Positions without a case give 0, so a new position needs an entry here before it can stand for a
// quantity.
int QuantityOfPosition(int code) {
  switch (code) {
    case 101: case 131: case 133: case 135: case 171: case 201:
      return wir::Q_UA;
    case 102: case 132: case 134: case 136: case 172: case 173: case 174: case 202:
      return wir::Q_3U0;
    case 111: case 140: case 141: case 142: case 143: case 150: case 151: case 152: case 160: case 161:
    case 180: case 182: case 183: case 210:
      return wir::Q_IA;
    case 112: case 144: case 145: case 153: case 154: case 155: case 162: case 163: case 181:
      return wir::Q_3I0;
    default:
      return 0;
  }
}

// Offers the unit's positions that fit the channel kind. A null takeSet accepts all sets; the
// group dialog passes a filter for the three-phase ones. GetSensorPosSetsOfUnit must not give more
// than the three sets there is room for.
void AddPositionItems(QComboBox* box, const UNIT1_STRUCT& unit, int kind, bool (*takeSet)(int set)) {
  int sets[3];
  const int n = GetSensorPosSetsOfUnit(unit.byType, unit.bySubType, sets);
  for (int k = 0; k < n; ++k) {
    if (takeSet && !takeSet(sets[k])) continue;
    uint32_t count = 0;
    const SENSORPOS_STRUCT* set = GetSensorPosSet(sets[k], &count);
    for (uint32_t i = 0; set && i < count; ++i)
      if (set[i].nKind == kind) AddItem(box, FieldText(set[i].szLabel), &set[i]);
  }
}

// Uses the system frequency unless a generator or exciter has its own of at least 1. In a 50 Hz
// system an exciter with 400 gives 400, and one whose field is still 0 gives 50.
double UnitRatedFreq(CWIRFile& file, const UNIT1_STRUCT* unit) {
  double freq = file.GetHead()->dSysFreq;
  if (unit && unit->byType == wir::UNIT_GENERATOR && unit->Gen.fRatedFreq >= 1.0f) freq = unit->Gen.fRatedFreq;
  if (unit && unit->byType == wir::UNIT_EXCITER && unit->Exc.dRatedFreq >= 1.0) freq = unit->Exc.dRatedFreq;
  return freq;
}

// One row per kind, built at the first call and then constant, so pointers into it stay valid. The
// DC and high-frequency rows have null texts and no primary or secondary lists, so code for
// transformer values must not use them.
const std::vector<KindPreset>& KindPresets() {
  static const std::vector<KindPreset> rows = {
      {IDC_CH_ACV, wir::CHK_ACV, true, wir::Q_UA, 57.735, 180.0, 50.0f, {1, 2, 3, 4, 9, 35}, wir::UNIT_LINE,
       {"1000", "750", "500", "330", "220", "110", "35", "10", "6"},
       {"1000", "750", "500", "330", "220", "110", "35", "10", "6"}, {"0.10", "0.18"}, false, "%d#交流电压",
       "◆新增交流电压互感器◆", "新增的【交流电压互感器】说明", "500.00", "0.10", IDC_CH_PRIMARY,
       "原边额定值(KV)", "副边额定值(KV)"},
      {IDC_CH_ACI, wir::CHK_ACI, true, wir::Q_IA, 5.0, 200.0, 50.0f, {5, 6, 7, 8, 10, 36}, wir::UNIT_BUS,
       {"3000", "2500", "2000", "1250", "1200", "1000", "800", "600", "500", "300"},
       {"3000", "2500", "2000", "1500", "1250", "1200", "1000", "800", "600", "500", "300", "200"}, {"1", "5"},
       true, "%d#交流电流", "◆新增交流电流互感器◆", "新增的【交流电流互感器】说明", "2500", "5",
       IDC_CH_SECONDARY, "原边额定值(A)", "副边额定值(A)"},
      {IDC_CH_DCV, wir::CHK_DCV, false, wir::Q_DCV, 100.0, 750.0, 0.0f, {16}, 0, {}, {}, {}, false,
       "%d#通道直流电压", "◆新增直流电压◆", "新增的【直流电压】说明", nullptr, nullptr, 0, nullptr, nullptr},
      {IDC_CH_DCI, wir::CHK_DCI, false, wir::Q_DCI, 10.0, 1000.0, 0.0f, {24}, 0, {}, {}, {}, false,
       "%d#通道直流电流", "◆新增直流电流◆", "新增的【直流电流】说明", nullptr, nullptr, 0, nullptr, nullptr},
      {IDC_CH_HF, wir::CHK_HF, false, wir::Q_HF, 5.0, 10.0, 0.0f, {32}, 0, {}, {}, {}, false, "%d#通道高频",
       "◆新增高频◆", "新增的【高频】说明", nullptr, nullptr, 0, nullptr, nullptr},
  };
  return rows;
}

// A button without a row gives nullptr, which callers have to test unless they pass one they know
// is in the table.
const KindPreset* KindPresetOf(int button) {
  for (const KindPreset& r : KindPresets())
    if (r.button == button) return &r;
  return nullptr;
}

const KindPreset* KindPresetOfKind(int kind) {
  for (const KindPreset& r : KindPresets())
    if (r.kind == kind) return &r;
  return nullptr;
}

// Preselects the unit that owns the sensor, or the first item if the sensor has no owner or that
// owner's type is excluded. An excluded type of 0 means that nothing is left out.
void FillUnitList(QComboBox* box, CWIRFile& file, const KindPreset& preset, uint32_t sensorID) {
  box->clear();
  AddItem(box, "【无相关的一次设备】", nullptr);
  const UNIT1_STRUCT* owner = nullptr;
  if (const UNIT2_STRUCT* s = file.GetUnit2(sensorID)) owner = file.GetUnit1(static_cast<uint32_t>(s->dwOwner));
  int select = 0;
  auto* units = static_cast<UNIT1_STRUCT*>(file.GetUnit(1));
  for (int i = 0, n = file.GetCount(1); units && i < n; ++i) {
    UNIT1_STRUCT* u = &units[i];
    if (preset.excludedUnitType != 0 && u->byType == preset.excludedUnitType) continue;
    AddItem(box, FieldText(u->szName), u);
    // Compares addresses, so GetUnit1 has to return a pointer into the same array that GetUnit(1)
    // gives.
    if (u == owner) select = box->count() - 1;
  }
  box->setCurrentIndex(select);
}

// Appends to the box without clearing it, which is left to the caller. Item 0 is the new sensor;
// the result is the index of sensorID or -1. With a unit only its own sensors are listed,
// otherwise those without an existing owner.
int FillSensorList(QComboBox* box, CWIRFile& file, const KindPreset& preset, const UNIT1_STRUCT* unit, int kind,
                   uint32_t sensorID) {
  AddItem(box, preset.newItem, nullptr);
  int found = -1;
  auto* sensors = static_cast<UNIT2_STRUCT*>(file.GetUnit(2));
  for (int i = 0, n = file.GetCount(2); sensors && i < n; ++i) {
    UNIT2_STRUCT* s = &sensors[i];
    if (s->byKind != kind) continue;
    const uint32_t ownerID = s->dwOwner;
    if (unit) {
      if (ownerID != unit->dwID) continue;
    } else {
      if (ownerID != 0 && file.GetUnit1(ownerID) != nullptr) continue;
      s->dwOwner = 0;  // a dangling owner is dropped at once
    }
    AddItem(box, FieldText(s->szName), s);
    // ID 0 means no sensor and must not match a record that has no ID yet.
    if (s->dwID != 0 && s->dwID == sensorID) found = box->count() - 1;
  }
  return found;
}

// The voltage secondary is a line value in kV and the result a phase value in V: 0.10 gives 1000 x
// 0.10 / 1.732 = 57.735, with a fixed range of 180. A current of 5 gives 5 and a range of 200.
Rating RatingOfSecondary(bool voltage, double x) {
  return voltage ? Rating{1000.0 * x / std::sqrt(3.0), 180.0} : Rating{x, 40.0 * x};
}

// A null text in the result means both values passed. The lower limit for the secondary is 0.0001,
// so SetTransformerValues can divide by it later.
Refusal CheckSensorValues(const std::string& primary, const std::string& secondary) {
  // A number too large to hold (1e400) is refused as one too small is.
  const double p = qxcore::ParseDouble(primary.c_str()), s = qxcore::ParseDouble(secondary.c_str());
  if (!std::isfinite(p) || p < 0.001) return {"原边额定值太小！", IDC_CH_PRIMARY};
  if (!std::isfinite(s) || s * 10000 < 1) return {"副边额定值太小！", IDC_CH_SECONDARY};
  return {nullptr, 0};
}

// An id of 0 shows the message without moving the focus, as the grid checks do.
void Refuse(qxfw::Dialog& dlg, const std::string& text, int id) {
  dlg.MessageBox(text, "", qxfw::MB_ICONSTOP);
  if (id > 0)
    if (QWidget* w = dlg.item(id)) w->setFocus();
}

// Returns true when the caller should apply the rating. Numbers are compared, not texts, so
// changing 5 to 5.0 does not count as an edit. A refused value, such as 0.0005, leaves the stored
// text alone and puts the focus back in the field.
bool LeaveSecondary(qxfw::Dialog& dlg, bool voltage, std::string& secondary, bool& asLoaded, Rating& rating) {
  const std::string text = dlg.GetDlgItemText(IDC_CH_SECONDARY);
  const double x = qxcore::ParseDouble(text.c_str());
  if (x != qxcore::ParseDouble(secondary.c_str())) {
    if (!std::isfinite(x) || x * 1000 < 1) {
      dlg.MessageBox(voltage ? "输入的交流电压互感器【副边额定值(KV)】太小！\n\n请重新指定！"
                             : "输入的交流电流互感器【副边额定值(A)】太小！\n\n请重新指定！",
                     "", qxfw::MB_ICONINFORMATION);
      if (QWidget* w = dlg.item(IDC_CH_SECONDARY)) w->setFocus();
      return false;
    }
    secondary = text;
    asLoaded = false;
  }
  if (asLoaded) return false;
  rating = RatingOfSecondary(voltage, x);
  return true;
}

const SENSORPOS_STRUCT* ChosenPosition(QComboBox* list, int index) {
  // Index 0 is the item for typing a name freely and -1 means nothing was picked; neither is a
  // position.
  if (index <= 0 || !list || list->isHidden()) return nullptr;
  return ItemRecord<const SENSORPOS_STRUCT>(list, index);
}

// Fills s without writing to the file. A stored sensor is copied unchanged, which lets SaveSensor
// see later whether anything differs; a new one gets its name, owner, side and role here.
bool PrepareSensor(qxfw::Dialog& dlg, CWIRFile& file, const SensorDraft& draft, UNIT2_STRUCT& s) {
  if (draft.stored) {
    s = *draft.stored;
    return true;
  }
  std::string name = draft.typed;
  TrimRight(name);
  if (name.empty()) name = draft.fallback;
  if (!CheckNameChars(name.c_str())) {
    if (QWidget* w = dlg.item(IDC_CH_NEWSENSOR)) w->setFocus();
    return false;
  }
  const UNIT1_STRUCT* unit = draft.unit;
  s = UNIT2_STRUCT{};
  s.byKind = draft.kind;
  wir::SetName(s.szName, ((unit ? FieldText(unit->szName) : std::string()) + name).c_str());
  s.dwOwner = unit ? unit->dwID : 0;
  if (draft.pos) {
    s.bySide = draft.pos->nSide;
    s.byRole = static_cast<uint8_t>(draft.pos->wCode);
  } else if (unit) {
    // The role reading would give it, so that the entries built from it
    // carry a role from the start.
    s.byRole = static_cast<uint8_t>(DerivedRole(unit->byType, s.byKind, s.bySide, draft.code));
  }
  // Searches for the name as the record now holds it, with the unit's name in front, since that is
  // what would clash.
  if (const UNIT2_STRUCT* same = FindU2ByName(file, s.szName)) {
    dlg.MessageBox(Format("已经存在同名的传感器，请检查是否重复配置！\n\n【%s】", FieldText(same->szName).c_str()), "",
                   qxfw::MB_ICONSTOP);
    return false;
  }
  return true;
}

// Needs values that CheckSensorValues has accepted, because the ratio divides by the secondary:
// 500 over 0.10 gives 5000.
void SetTransformerValues(UNIT2_STRUCT& s, const std::string& primary, const std::string& secondary) {
  s.Pt.dPrimary = qxcore::ParseDouble(primary.c_str());
  s.Pt.dSecondary = qxcore::ParseDouble(secondary.c_str());
  s.Pt.dRatio = s.Pt.dPrimary / s.Pt.dSecondary;
}

// Returns false without writing if a stored sensor is byte for byte the same. A new sensor has no
// stored record and is always saved.
bool SaveSensor(CWIRFile& file, UNIT2_STRUCT& s, const UNIT2_STRUCT* stored) {
  if (stored && std::memcmp(&s, stored, sizeof s) == 0) return false;
  file.SaveUnit(s);
  return true;
}

// Breaks the link between a channel and its former sensor; entries of the channel with other
// sensors stay. The cleaning runs even if the sensor is the same, so entries that became invalid
// in another way go too.
void DropStaleEntries(CWIRFile& file, int chnl, uint32_t oldSensorID, uint32_t newSensorID) {
  if (oldSensorID != newSensorID) {
    auto* entries = static_cast<U1U2CH_MAP*>(file.GetUnit(12));
    // An entry is dropped by naming a channel that does not exist; Clean
    // then removes it with the other invalid ones.
    for (int i = 0, n = file.GetCount(12); entries && i < n; ++i) {
      U1U2CH_MAP& e = entries[i];
      if (e.wChnl == chnl && e.dwU2ID == oldSensorID) e.wChnl = 0xFFFF;
    }
  }
  file.U1U2CHMapClean();
}

// Looks up each chosen entry again after the cleaning. One that is gone or now names another
// channel gives false, which the group dialog answers with kMapNotKept; an empty list gives true.
bool CleanMapKeeping(CWIRFile& file, const std::vector<U1U2CH_MAP>& chosen) {
  CleanChannelMap(file);
  for (const U1U2CH_MAP& c : chosen) {
    const U1U2CH_MAP* e = file.U1U2CHMapGet(c.dwU1ID, c.wRole, c.wKind, c.byCode);
    if (!e || e->wChnl != c.wChnl) return false;
  }
  return true;
}

const char* const kMapNotKept =
    "当前录波器型号的配线文件不保存通道映射，所选的通道对应关系不能保留：映射将按各通道的互感器自动生成。";

}  // namespace chnldlg
