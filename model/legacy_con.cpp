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

int CWIRFile::ReadCon(qxcore::File& file) {
  // This test comes before Empty, so a file that is not open returns 0 and leaves the current
  // configuration in place.
  if (!file.IsOpen()) return 0;
  Empty();
  // Every read must deliver the whole record: a short image is refused and
  // leaves the object empty, never converted in part.
  auto convert = [&]() -> bool {
    // Neither the marker nor the stored offsets are tested here; the records are simply read in
    // file order. ReadCon1 relies on this, as its image carries a different marker from the one
    // CheckCon accepts.
    CON_HEAD con;
    if (!ReadExact(file, &con, sizeof con)) return false;

    std::memset(&m_Head, 0, sizeof m_Head);
    SetName(m_Head.szMagic, kWirfMagic);
    SetName(m_Head.szVersion, "2.00");
    SetName(m_Head.szModel, "DA-2");
    CopyName(m_Head.szStation, con.szStation);
    CopyName(m_Head.szStationNo, con.szStationNo);
    CopyName(m_Head.szRecorder, con.szRecorder);
    m_Head.dSysFreq = con.dSysFreq;
    m_Head.wADBits = 14;
    m_Head.dwADFull = 8192;
    m_Head.wRType = RT_DA2;

    const uint8_t dsps = con.nDSP;
    // The channel loops below index m_AChnls and m_DChnls without a bounds check, so this call has
    // to succeed before them.
    if (!SetDSPCount(dsps, dsps)) return false;
    m_Head.nAC = static_cast<uint16_t>(kConAChnlsPerDSP * dsps);
    m_Head.nDC = static_cast<uint16_t>(kConDChnlsPerDSP * dsps);

    // Buses: a unit of type 1 and its voltage transformer each.
    std::vector<uint32_t> busUnit(con.nBuses), busSensor(con.nBuses);
    // The file refers to buses by position and the model by ID, so each position's IDs are kept
    // for the line and channel records.
    for (size_t b = 0; b < con.nBuses; ++b) {
      CON_BUS bus;
      if (!ReadExact(file, &bus, sizeof bus)) return false;
      UNIT1_STRUCT unit;
      std::memset(&unit, 0, sizeof unit);
      unit.byType = UNIT_BUS;
      unit.dRatedU = bus.dPrimary;
      CopyName(unit.szName, bus.szName);
      // dwID is zero going in and is read back after the call, so the unit has to be saved before
      // the sensor that names it as owner.
      if (!SaveUnit(unit)) return false;
      UNIT2_STRUCT pt;
      std::memset(&pt, 0, sizeof pt);
      pt.byKind = SENSOR_PT;
      CopyName(pt.szName, bus.szName);
      pt.dwOwner = unit.dwID;
      pt.bySide = bus.bySide;
      pt.Pt.dPrimary = bus.dPrimary;
      pt.Pt.dSecondary = bus.dSecondary;
      // The ratio is derived from the two rated voltages, not taken from the record's own dRatio:
      // 220 kV over 0.1 kV gives 2200.
      pt.Pt.dRatio = Ratio(bus.dPrimary, bus.dSecondary);
      if (!SaveUnit(pt)) return false;
      busUnit[b] = unit.dwID;
      busSensor[b] = pt.dwID;
    }
    // ID 0 stands for no bus. The count is one byte, so positions end at 254 and the 0xFF that
    // ReadCon1 writes for a missing owner always gives 0.
    auto busUnitOf = [&](uint8_t b) -> uint32_t { return b < busUnit.size() ? busUnit[b] : 0; };
    auto busSensorOf = [&](uint8_t b) -> uint32_t { return b < busSensor.size() ? busSensor[b] : 0; };

    // Lines: a line (or bypass, bus coupler, transformer) and its current
    // transformer each.
    std::vector<uint32_t> lineSensor(con.nLines);
    for (size_t l = 0; l < con.nLines; ++l) {
      CON_LINE line;
      if (!ReadExact(file, &line, sizeof line)) return false;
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
          // Only this branch copies the length and the electrical values; bypass and coupler lines
          // keep the zeros of the memset.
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
      if (unit.byType == UNIT_LINE) unit.Line.dwBusID = busUnitOf(line.byBus);
      if (!SaveUnit(unit)) return false;
      UNIT2_STRUCT ct;
      std::memset(&ct, 0, sizeof ct);
      ct.byKind = SENSOR_CT;
      CopyName(ct.szName, line.szName);
      ct.dwOwner = unit.dwID;
      // The Pt member also carries the ratings of a current transformer, here in A: 600 over 5
      // gives a ratio of 120.
      ct.Pt.dPrimary = line.dPrimary;
      ct.Pt.dSecondary = line.dSecondary;
      ct.Pt.dRatio = Ratio(line.dPrimary, line.dSecondary);
      ct.Pt.dwPTID = busSensorOf(line.byBus);
      if (!SaveUnit(ct)) return false;
      // Only the sensor's ID is kept, because channels attach to the current transformer and reach
      // the line through its dwOwner.
      lineSensor[l] = ct.dwID;
    }
    auto lineSensorOf = [&](uint8_t l) -> uint32_t { return l < lineSensor.size() ? lineSensor[l] : 0; };

    CorrectionTable table;
    // The table is loaded anew on each read, and a missing file is no error: the coefficients are
    // then 1.0.
    table.Load(FindProgramFile(kCorrFileName));

    // Units and sensors are looked up by ID after all SaveUnit calls, so the
    // indexes and pointers stay valid while the channels are filled.
    const FirstHolder units(m_Units);
    const FirstHolder sensors(m_Sensors);
    // The sensor must not be null; both channel loops skip a channel without one before they call
    // this.
    auto fillOwner = [&](CHNL_STRUCT& ch, const UNIT2_STRUCT* sensor) {
      ch.byUsed = 1;
      ch.dwU2ID = sensor->dwID;
      if (const UNIT1_STRUCT* owner = units(sensor->dwOwner)) {
        ch.byU1Type = owner->byType;
        ch.byU1SubType = owner->bySubType;
      }
    };

    for (uint32_t i = 0; i < m_Head.nAC; ++i) {
      CON_CHNL rec;
      // The record is read before anything can skip the channel, so a skipped one still uses up
      // its 48 bytes and the next read starts on a record boundary.
      if (!ReadExact(file, &rec, sizeof rec)) return false;
      CHNL_STRUCT& ch = m_AChnls[i];
      CopyName(ch.szName, rec.szName);
      // byOwner is a bus position for voltage channels and a line position for every other kind,
      // so the kind must be looked at first.
      const uint32_t sensorID =
          rec.byKind == CON_CHK_VOLTAGE ? busSensorOf(rec.byOwner) : lineSensorOf(rec.byOwner);
      const UNIT2_STRUCT* sensor = sensorID ? sensors(sensorID) : nullptr;
      if (!sensor) continue;  // keeps its name and stays free
      fillOwner(ch, sensor);
      // The record holds hundredths: 5770 becomes 57.70. For HF and DC channels the same value
      // also serves as the range below.
      const double value = rec.wValue * 0.01;
      ch.dRated = value;
      ch.dCoef = table.Coefficient(i, value);
      switch (rec.byKind) {
        case CON_CHK_VOLTAGE:
          ch.byKind = CHK_ACV;
          ch.byCode = rec.byCode;
          // Voltage ranges come from the head, not the channel record. In a converted variant
          // image BuildImage has computed both from the X and Y scales.
          ch.dRange = rec.byCode == Q_3U0 ? con.dScale[1] : con.dScale[4];
          break;
        case CON_CHK_CURRENT:
          ch.byKind = CHK_ACI;
          ch.byCode = rec.byCode;
          // The range is 20 times the rated secondary current of the line's transformer: 100 A for
          // 5 A inputs, 20 A for 1 A inputs.
          ch.dRange = sensor->Pt.dSecondary * 20.0;
          break;
        case CON_CHK_HF:
          ch.byKind = CHK_HF;
          // The code is fixed for HF and DC channels; whatever the record holds in byCode is
          // ignored.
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
        // An unlisted kind does not fail the read: the channel stays in use with its owner, rated
        // value and coefficient, but kind, code and range are not set here.
        default:
          break;
      }
    }

    for (uint32_t i = 0; i < m_Head.nDC; ++i) {
      CON_CHNL rec;
      if (!ReadExact(file, &rec, sizeof rec)) return false;
      CHNL_STRUCT& ch = m_DChnls[i];
      CopyName(ch.szName, rec.szName);
      // Digital channels always belong to a line, so byKind is not consulted.
      const uint32_t sensorID = lineSensorOf(rec.byOwner);
      const UNIT2_STRUCT* sensor = sensorID ? sensors(sensorID) : nullptr;
      if (!sensor) continue;
      fillOwner(ch, sensor);
      ch.byKind = CHK_DIGITAL;
      ch.byNormal = 1;
      ch.byCode = DigitalFunctionCode(rec.byCode);
    }

    // The head as a save would complete it; the map stays empty for Update.
    m_Head.wUnit1s = static_cast<uint16_t>(m_Units.size());
    m_Head.wUnit2s = static_cast<uint16_t>(m_Sensors.size());
    m_Head.dwUnit1Offset = kHeadSize;
    // Each section starts where the one before it ends, so these offsets must be computed in this
    // order and after the counts.
    m_Head.dwUnit2Offset = kHeadSize + m_Head.wUnit1s * kUnit1Size;
    m_Head.dwAChnlOffset = m_Head.dwUnit2Offset + m_Head.wUnit2s * kUnit2Size;
    m_Head.dwDChnlOffset = m_Head.dwAChnlOffset + m_Head.nAC * kChnlSize;
    m_Head.fZeroDrift = 10.0f;
    m_Head.dwExOffset = m_Head.dwDChnlOffset + m_Head.nDC * kChnlSize;
    m_Head.dwExSize = 0;
    return true;
  };
  bool ok = false;
  // Running out of memory is handled like a short read, so callers see only 0 or 1 for it.
  try {
    ok = convert();
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // This single clean-up serves every early return in convert, which can therefore stop midway
  // without undoing the units it has already saved.
  if (!ok) Empty();
  return ok ? 1 : 0;
}
