#include "dialogs/channel/chnlutil.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dialogs/sensorpos.h"
#include "editor/textutil.h"
#include "model/wirfile.h"
#include "model/records.h"
#include "platform/core/numtext.h"
#include "platform/ui/gbk.h"

namespace chnldlg {

void AddItem(QComboBox* box, const std::string& gbk, const void* data) {
  box->addItem(qxfw::FromGbk(gbk), QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

void AddCodeItem(QComboBox* box, const std::string& gbk, int code) { box->addItem(qxfw::FromGbk(gbk), code); }

int ItemCode(QComboBox* box, int index) {
  if (!box || index < 0 || index >= box->count()) return -1;
  return box->itemData(index).toInt();
}

int FindCode(QComboBox* box, int code) {
  for (int i = 0; box && i < box->count(); ++i)
    if (box->itemData(i).toInt() == code) return i;
  return -1;
}

void NumberG(qxfw::DataExchange& dx, qxfw::ControlHost& host, int id, double& value) {
  if (dx.failed() || !host.item(id)) return;
  const std::string shown = qxcore::FormatG(value);
  if (!dx.saving()) {
    host.SetDlgItemText(id, shown);
    return;
  }
  std::string text = host.GetDlgItemText(id);
  double parsed = value;
  dx.number(id, parsed);
  if (dx.failed()) return;
  // The text the dialog put there stands for the exact value behind it.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text != shown) value = parsed;
}

bool GbkContains(const std::string& text, const std::string& part) {
  if (part.empty()) return true;
  for (const char* p = text.c_str(); *p != '\0'; p += GbkCharSize(p)) {
    if (std::strncmp(p, part.c_str(), part.size()) == 0) return true;
  }
  return false;
}

std::string FieldText(const char* field, size_t size) { return std::string(field, wir::NameLen(field, size)); }

std::string Format(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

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

double UnitRatedFreq(CWIRFile& file, const UNIT1_STRUCT* unit) {
  double freq = file.GetHead()->dSysFreq;
  if (unit && unit->byType == wir::UNIT_GENERATOR && unit->Gen.fRatedFreq >= 1.0f) freq = unit->Gen.fRatedFreq;
  if (unit && unit->byType == wir::UNIT_EXCITER && unit->Exc.dRatedFreq >= 1.0) freq = unit->Exc.dRatedFreq;
  return freq;
}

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

}  // namespace chnldlg
