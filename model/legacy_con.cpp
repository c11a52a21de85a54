// The legacy .con reader: CheckCon, ReadCon and the correction table.

#include <algorithm>
#include <cmath>
#include <new>

#include "model/legacy_con.h"
#include "model/lookups.h"
#include "model/programdir.h"
#include "model/wirfile.h"
#include "platform/core/file.h"

namespace wir {
namespace legacy {

// ------------------------------------------------------------------ helpers

uint8_t DigitalFunctionCode(uint8_t legacyCode) {
  // Codes without a case, such as 0 or 30, become DF_PLAIN, so an unknown digital code never makes
  // the read fail.
  switch (legacyCode) {
    case 25: return DF_TRIP_A;
    case 26: return DF_TRIP_B;
    case 27: return DF_TRIP_C;
    case 28: return DF_TRIP_3PH;
    case 29: return DF_RECLOSE;
    case 100: return DF_OTHER;
    case 120: return DF_PERM_TRIP;
    case 121: return DF_PH_PH_FAULT;
    case 122: return DF_ACCEL;
    case 123: return DF_EARTH_FAULT;
    case 124: return DF_ZERO_SEQ;
    case 125: return DF_SIG_SENT;      // 125 is "sent" and 126 "received"
    case 126: return DF_SIG_RECEIVED;
    case 127: return DF_BUS_DIFF;
    default: return DF_PLAIN;
  }
}

// Both bounds are tested before the cast because converting a double that does not fit a long is
// undefined behaviour. With bounds -1 and 1000, 28.28 gives 28, -0.5 gives 0 and 5000 gives 1000.
long TruncClamp(double v, long lo, long hi) {
  if (!(v > static_cast<double>(lo))) return lo;  // also NaN
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<long>(v);
}

void CopyName(char* dst, size_t dstSize, const char* src, size_t srcSize) {
  // A zero-sized destination must leave here, or dstSize - 1 below would wrap to the largest
  // size_t.
  if (dstSize == 0) return;
  size_t len = NameLen(src, srcSize);
  // A legacy name that ends in a lone lead byte loses it: the half character
  // is not carried into the configuration.
  if (wir::GbkEndsInLoneLead(src, len)) --len;
  // One byte is held back for the terminator, so the memset below writes at least one zero even
  // when the name fills the field.
  const size_t n = wir::GbkCut(src, len, dstSize - 1);
  std::memmove(dst, src, n);
  std::memset(dst + n, 0, dstSize - n);
}

bool ReadExact(qxcore::File& file, void* buf, uint32_t count) {
  return file.Read(buf, count) == count;
}

// --------------------------------------------------------- correction table

CorrectionTable::CorrectionTable() : values_(kCorrEntries, 1.0f) {}

void CorrectionTable::Load(const std::string& path) {
  // Each early return leaves the values as they are, so reading a .con file does not depend on the
  // table being there.
  if (path.empty()) return;
  qxcore::DiskFile file;
  if (!file.Open(path, qxcore::OpenMode::Read)) return;
  // The file goes into a separate buffer first, so that an incomplete last value never reaches
  // values_. If 10 bytes arrive, 10 / 4 = 2 values are copied and entry 2 onwards stays as it was.
  std::vector<float> read(kCorrEntries);
  uint32_t n = file.Read(read.data(), static_cast<uint32_t>(kCorrEntries * sizeof(float)));
  // Only whole values: a trailing partial value would mix file bytes with 1.0.
  std::copy(read.begin(), read.begin() + n / sizeof(float), values_.begin());
}

double CorrectionTable::Coefficient(uint32_t chnl, double rated) const {
  // The clamp limits -1 and 300 lie just outside the valid rows, so NaN and values far out of
  // range on either side end at the 1.0 below. A rated value of 57.70 becomes 58.2 and then row
  // 58; for channel 2 that is entry 2 x 300 + 58 = 658.
  long n = TruncClamp(rated + 0.5, -1, static_cast<long>(kCorrRows));
  // Deliberate: a value of 300 and above would read the next channel's row; it gets 1.0.
  if (n < 0 || n >= static_cast<long>(kCorrRows)) return 1.0;
  size_t index = static_cast<size_t>(chnl) * kCorrRows + static_cast<size_t>(n);
  // The 24000 entries cover channels 0 to 79 at 300 rows each; channels from 80 up get 1.0.
  return index < values_.size() ? values_[index] : 1.0;
}

}  // namespace legacy
}  // namespace wir

using namespace wir;
using namespace wir::legacy;

namespace {

// Ratio of a rated primary to a rated secondary value; 0 when the secondary
// is 0 (a legacy file that lacks it has no ratio, not an infinite one).
double Ratio(double primary, double secondary) { return secondary == 0.0 ? 0.0 : primary / secondary; }

}  // namespace

// ------------------------------------------------------------------ CheckCon

int CWIRFile::CheckCon(const char* path) {
  if (!path) return 0;
  qxcore::FileStatus st;
  if (!qxcore::GetFileStatus(path, st)) return 0;
  qxcore::DiskFile file;
  if (!file.Open(path, qxcore::OpenMode::Read)) return 0;
  CON_HEAD head;
  // The result of Read is not tested: what a short file does not supply stays zero, and the size
  // comparison at the end refuses anything below the 232 bytes of the head.
  std::memset(&head, 0, sizeof head);
  file.Read(&head, sizeof head);
  file.Close();

  if (!NameEq(head.szMarker, sizeof head.szMarker, kConMagic)) return 0;
  // With at most 6 boards the largest possible offset is 232 + 255 x 72 + 255 x 152 + 6 x 768 =
  // 61960, which still fits the 16-bit offset fields of the head.
  if (head.nDSP > kConMaxDSP) return 0;
  // The offsets are recomputed from the counts and must match the stored ones. For 2 buses, 3
  // lines and 1 board they are 232 + 144 = 376 for the lines, 376 + 456 = 832 for the analog and
  // 832 + 768 = 1600 for the digital records.
  const uint32_t lineOffset = kConHeadSize + head.nBuses * sizeof(CON_BUS);
  const uint32_t aOffset = lineOffset + head.nLines * sizeof(CON_LINE);
  const uint32_t dOffset = aOffset + head.nDSP * kConAChnlsPerDSP * sizeof(CON_CHNL);
  if (head.wBusOffset != kConHeadSize || head.wLineOffset != lineOffset || head.wAChnlOffset != aOffset ||
      head.wDChnlOffset != dOffset)
    return 0;
  // The size must match exactly, so trailing bytes are refused as well. The example above needs
  // 1600 + 32 x 48 = 3136 bytes.
  return st.size == ConFileSize(head.nBuses, head.nLines, head.nDSP) ? 1 : 0;
}

// ------------------------------------------------------------------- ReadCon

int CWIRFile::ReadCon(int fd) {
  if (!qxcore::IsOpenDescriptor(fd)) return 0;
  qxcore::DiskFile file;
  file.Attach(fd);
  return ReadCon(file);
}

namespace wir {
namespace legacy {

// The steps of ReadCon on an emptied object, in the order of the file.
// Every read must deliver the whole record: a step gives false on a short
// image or a record the configuration refuses, and the object is emptied
// again, never converted in part.
class ConConversion {
 public:
  ConConversion(CWIRFile& f, qxcore::File& file) : f_(f), file_(file) {}

  bool Run() {
    if (!ReadHead() || !ReadBuses() || !ReadLines() || !ReadChannels()) return false;
    CompleteHead();
    return true;
  }

 private:
  using Units = FirstHolder<CWIRFile::Records<UNIT1_STRUCT>>;
  using Sensors = FirstHolder<CWIRFile::Records<UNIT2_STRUCT>>;

  bool ReadHead();
  bool ReadBuses();
  bool ReadLines();
  bool ReadChannels();
  bool ReadAnalogChannels(const Units& units, const Sensors& sensors, const CorrectionTable& table);
  bool ReadDigitalChannels(const Units& units, const Sensors& sensors);
  void CompleteHead();

  // The unit and sensor made for bus or line n of the file; 0 past the last.
  static uint32_t Of(const std::vector<uint32_t>& ids, uint8_t n) { return n < ids.size() ? ids[n] : 0; }
  // Reads the next channel record and gives ch its name; false when short.
  bool ReadChannel(CON_CHNL& rec, CHNL_STRUCT& ch);
  // Ties ch to the sensor of that ID and to its owner; null, and ch stays
  // free, when there is no such sensor.
  static const UNIT2_STRUCT* Tie(CHNL_STRUCT& ch, uint32_t sensorID, const Units& units, const Sensors& sensors);

  CWIRFile& f_;
  qxcore::File& file_;
  CON_HEAD con_;
  std::vector<uint32_t> busUnit_, busSensor_, lineSensor_;
};

// The head of the configuration from the .con head, and its board counts.
bool ConConversion::ReadHead() {
  if (!ReadExact(file_, &con_, sizeof con_)) return false;
  ZA2VOZI_HEAD& h = f_.m_Head;
  std::memset(&h, 0, sizeof h);
  SetName(h.szMagic, kWirfMagic);
  SetName(h.szVersion, "2.00");
  SetName(h.szModel, "DA-2");
  CopyName(h.szStation, con_.szStation);
  CopyName(h.szStationNo, con_.szStationNo);
  CopyName(h.szRecorder, con_.szRecorder);
  h.dSysFreq = con_.dSysFreq;
  h.wADBits = 14;
  h.dwADFull = 8192;
  h.wRType = RT_DA2;

  const uint8_t dsps = con_.nDSP;
  if (!f_.SetDSPCount(dsps, dsps)) return false;
  h.nAC = static_cast<uint16_t>(kConAChnlsPerDSP * dsps);
  h.nDC = static_cast<uint16_t>(kConDChnlsPerDSP * dsps);
  return true;
}

// Buses: a unit of type 1 and its voltage transformer each.
bool ConConversion::ReadBuses() {
  busUnit_.assign(con_.nBuses, 0);
  busSensor_.assign(con_.nBuses, 0);
  for (size_t b = 0; b < con_.nBuses; ++b) {
    CON_BUS bus;
    if (!ReadExact(file_, &bus, sizeof bus)) return false;
    UNIT1_STRUCT unit;
    std::memset(&unit, 0, sizeof unit);
    unit.byType = UNIT_BUS;
    unit.dRatedU = bus.dPrimary;
    CopyName(unit.szName, bus.szName);
    if (!f_.SaveUnit(unit)) return false;
    UNIT2_STRUCT pt;
    std::memset(&pt, 0, sizeof pt);
    pt.byKind = SENSOR_PT;
    CopyName(pt.szName, bus.szName);
    pt.dwOwner = unit.dwID;
    pt.bySide = bus.bySide;
    pt.Pt.dPrimary = bus.dPrimary;
    pt.Pt.dSecondary = bus.dSecondary;
    pt.Pt.dRatio = Ratio(bus.dPrimary, bus.dSecondary);
    if (!f_.SaveUnit(pt)) return false;
    busUnit_[b] = unit.dwID;
    busSensor_[b] = pt.dwID;
  }
  return true;
}

// Lines: a line (or bypass, bus coupler, transformer) and its current
// transformer each.
bool ConConversion::ReadLines() {
  lineSensor_.assign(con_.nLines, 0);
  for (size_t l = 0; l < con_.nLines; ++l) {
    CON_LINE line;
    if (!ReadExact(file_, &line, sizeof line)) return false;
    UNIT1_STRUCT unit;
    std::memset(&unit, 0, sizeof unit);
    unit.dRatedU = line.dRatedU;
    unit.dRatedI = line.dPrimary;
    CopyName(unit.szName, line.szName);
    switch (line.byKind) {
      case CON_LINE_BYPASS:
        unit.byType = UNIT_LINE;
        unit.bySubType = LINE_BYPASS;
        break;
      case CON_LINE_COUPLER:
        unit.byType = UNIT_LINE;
        unit.bySubType = LINE_COUPLER;
        break;
      case CON_LINE_TRANSFORMER:
        // A transformer has no feeding bus: +128 is its rated capacity.
        unit.byType = UNIT_TRANSFORMER;
        unit.bySubType = TRN_MAIN;
        unit.Trn.byWinding = WIND_THREE;
        break;
      default:
        unit.byType = UNIT_LINE;
        unit.bySubType = LINE_PLAIN;
        unit.Line.dLength = line.dLength;
        unit.Line.dR1 = line.dR1;
        unit.Line.dR0 = line.dR0;
        unit.Line.dX1 = line.dX1;
        unit.Line.dX0 = line.dX0;
        unit.Line.dC1 = line.dC1;
        unit.Line.dC0 = line.dC0;
        unit.Line.dRm = line.dRm;
        unit.Line.dXm = line.dXm;
        break;
    }
    if (unit.byType == UNIT_LINE) unit.Line.dwBusID = Of(busUnit_, line.byBus);
    if (!f_.SaveUnit(unit)) return false;
    UNIT2_STRUCT ct;
    std::memset(&ct, 0, sizeof ct);
    ct.byKind = SENSOR_CT;
    CopyName(ct.szName, line.szName);
    ct.dwOwner = unit.dwID;
    ct.Pt.dPrimary = line.dPrimary;
    ct.Pt.dSecondary = line.dSecondary;
    ct.Pt.dRatio = Ratio(line.dPrimary, line.dSecondary);
    ct.Pt.dwPTID = Of(busSensor_, line.byBus);
    if (!f_.SaveUnit(ct)) return false;
    lineSensor_[l] = ct.dwID;
  }
  return true;
}

// Units and sensors are looked up by ID after all SaveUnit calls, so the
// indexes and pointers stay valid while the channels are filled.
bool ConConversion::ReadChannels() {
  CorrectionTable table;
  table.Load(FindProgramFile(kCorrFileName));
  const Units units(f_.m_Units);
  const Sensors sensors(f_.m_Sensors);
  return ReadAnalogChannels(units, sensors, table) && ReadDigitalChannels(units, sensors);
}

bool ConConversion::ReadChannel(CON_CHNL& rec, CHNL_STRUCT& ch) {
  if (!ReadExact(file_, &rec, sizeof rec)) return false;
  CopyName(ch.szName, rec.szName);
  return true;
}

const UNIT2_STRUCT* ConConversion::Tie(CHNL_STRUCT& ch, uint32_t sensorID, const Units& units,
                                       const Sensors& sensors) {
  const UNIT2_STRUCT* sensor = sensorID ? sensors(sensorID) : nullptr;
  if (!sensor) return nullptr;
  ch.byUsed = 1;
  ch.dwU2ID = sensor->dwID;
  if (const UNIT1_STRUCT* owner = units(sensor->dwOwner)) {
    ch.byU1Type = owner->byType;
    ch.byU1SubType = owner->bySubType;
  }
  return sensor;
}

bool ConConversion::ReadAnalogChannels(const Units& units, const Sensors& sensors, const CorrectionTable& table) {
  for (uint32_t i = 0; i < f_.m_Head.nAC; ++i) {
    CON_CHNL rec;
    CHNL_STRUCT& ch = f_.m_AChnls[i];
    if (!ReadChannel(rec, ch)) return false;
    const uint32_t sensorID =
        rec.byKind == CON_CHK_VOLTAGE ? Of(busSensor_, rec.byOwner) : Of(lineSensor_, rec.byOwner);
    const UNIT2_STRUCT* sensor = Tie(ch, sensorID, units, sensors);
    if (!sensor) continue;  // keeps its name and stays free
    const double value = rec.wValue * 0.01;
    ch.dRated = value;
    ch.dCoef = table.Coefficient(i, value);
    switch (rec.byKind) {
      case CON_CHK_VOLTAGE:
        ch.byKind = CHK_ACV;
        ch.byCode = rec.byCode;
        ch.dRange = rec.byCode == Q_3U0 ? con_.dScale[1] : con_.dScale[4];
        break;
      case CON_CHK_CURRENT:
        ch.byKind = CHK_ACI;
        ch.byCode = rec.byCode;
        ch.dRange = sensor->Pt.dSecondary * 20.0;
        break;
      case CON_CHK_HF:
        ch.byKind = CHK_HF;
        ch.byCode = Q_HF;
        ch.dRange = value;
        break;
      case CON_CHK_DCV:
        ch.byKind = CHK_DCV;
        ch.byCode = Q_DCV;
        ch.dRange = value;
        break;
      case CON_CHK_DCI:
        ch.byKind = CHK_DCI;
        ch.byCode = Q_DCI;
        ch.dRange = value;
        break;
      default:
        break;
    }
  }
  return true;
}

bool ConConversion::ReadDigitalChannels(const Units& units, const Sensors& sensors) {
  for (uint32_t i = 0; i < f_.m_Head.nDC; ++i) {
    CON_CHNL rec;
    CHNL_STRUCT& ch = f_.m_DChnls[i];
    if (!ReadChannel(rec, ch)) return false;
    if (!Tie(ch, Of(lineSensor_, rec.byOwner), units, sensors)) continue;
    ch.byKind = CHK_DIGITAL;
    ch.byNormal = 1;
    ch.byCode = DigitalFunctionCode(rec.byCode);
  }
  return true;
}

// The head as a save would complete it; the map stays empty for Update.
void ConConversion::CompleteHead() {
  ZA2VOZI_HEAD& h = f_.m_Head;
  h.wUnit1s = static_cast<uint16_t>(f_.m_Units.size());
  h.wUnit2s = static_cast<uint16_t>(f_.m_Sensors.size());
  h.dwUnit1Offset = kHeadSize;
  h.dwUnit2Offset = kHeadSize + h.wUnit1s * kUnit1Size;
  h.dwAChnlOffset = h.dwUnit2Offset + h.wUnit2s * kUnit2Size;
  h.dwDChnlOffset = h.dwAChnlOffset + h.nAC * kChnlSize;
  h.fZeroDrift = 10.0f;
  h.dwExOffset = h.dwDChnlOffset + h.nDC * kChnlSize;
  h.dwExSize = 0;
}

}  // namespace legacy
}  // namespace wir

int CWIRFile::ReadCon(qxcore::File& file) {
  if (!file.IsOpen()) return 0;
  Empty();
  bool ok = false;
  try {
    ok = ConConversion(*this, file).Run();
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) Empty();
  return ok ? 1 : 0;
}
