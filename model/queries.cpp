// Read-only queries: membership, conversion factors, channel groups, board
// capabilities and record comparison.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "model/fdz_common.h"
#include "model/lookups.h"
#include "model/wirfile.h"

// ------------------------------------------------------------- membership
//
// While an FdzBatch lives, the queries take the sensors of a unit and the
// channels of a sensor from its indexes, so that asking for every unit
// costs in proportion to the configuration; otherwise each call walks the
// arrays once.

namespace {

// Calls fn(i) for each used channel i among the first `count` of a block
// that names sensor `id`, in index order, until fn gives false: from the
// channel positions by sensor when there are some, else by walking the block.
template <typename Fn>
void ForEachUsedOf(const wir::PositionsByID* byID, const CHNL_STRUCT* c, int count, uint32_t id, Fn fn) {
  if (byID) {
    for (const uint32_t *p = byID->First(id), *end = byID->Last(id); p != end; ++p)
      if (c[*p].byUsed && !fn(static_cast<int>(*p))) return;
    return;
  }
  for (int i = 0; i < count; ++i)
    if (c[i].byUsed && c[i].dwU2ID == id && !fn(i)) return;
}

// Appends the used channels that name `id`; gives how many.
int AppendUsedOf(const wir::PositionsByID* byID, const CHNL_STRUCT* c, int count, uint32_t id,
                 std::vector<uint16_t>& out) {
  int n = 0;
  ForEachUsedOf(byID, c, count, id, [&](int i) {
    out.push_back(static_cast<uint16_t>(i));
    ++n;
    return true;
  });
  return n;
}

// The channels of each sensor in turn (the sensors of a unit); a sensor with
// ID 0 names no channel. Without positions by sensor (a batch's), the block
// is grouped once for all the sensors; without the memory for that, it is
// walked for each.
int AppendUsedOfEach(const std::vector<uint32_t>& sensors, const wir::PositionsByID* byID, const CHNL_STRUCT* c,
                     int count, std::vector<uint16_t>& out) {
  if (sensors.empty()) return 0;
  std::unique_ptr<wir::PositionsByID> local;
  if (!byID) {
    try {
      local = std::make_unique<wir::PositionsByID>(size_t(count), [c](size_t i) { return uint32_t(c[i].dwU2ID); });
      byID = local.get();
    } catch (const std::bad_alloc&) {
    }
  }
  int n = 0;
  for (uint32_t id : sensors)
    if (id != 0) n += AppendUsedOf(byID, c, count, id, out);
  return n;
}

}  // namespace

int CWIRFile::GetU2sOnU1(uint32_t unitID, std::vector<uint32_t>& ids) const {
  if (unitID == 0) return 0;
  int n = 0;
  if (const FdzIndex* index = FdzLookups()) {
    const wir::PositionsByID& owned = index->sensorsByOwner;
    for (const uint32_t *p = owned.First(unitID), *end = owned.Last(unitID); p != end; ++p)
      ids.push_back(m_Sensors[*p].dwID), ++n;
    return n;
  }
  for (const UNIT2_STRUCT& s : m_Sensors)
    if (s.dwOwner == unitID) ids.push_back(s.dwID), ++n;
  return n;
}

const UNIT2_STRUCT* CWIRFile::QuerySensor(uint32_t id) const {
  const FdzIndex* index = FdzLookups();
  return index ? index->sensors(id) : FindU2(id);
}

int CWIRFile::GetAChnlsOnU2(uint32_t sensorID, std::vector<uint16_t>& chnls) const {
  const FdzIndex* index = FdzLookups();
  if (sensorID == 0 || !QuerySensor(sensorID)) return 0;
  return AppendUsedOf(index ? &index->achnls : nullptr, m_AChnls.data(), ACount(), sensorID, chnls);
}

int CWIRFile::GetDChnlsOnU2(uint32_t sensorID, std::vector<uint16_t>& chnls) const {
  const FdzIndex* index = FdzLookups();
  if (sensorID == 0) return 0;
  return AppendUsedOf(index ? &index->dchnls : nullptr, m_DChnls.data(), DCount(), sensorID, chnls);
}

// The IDs come from the sensor array: each names an existing sensor.
int CWIRFile::GetAChnlsOnU1(uint32_t unitID, std::vector<uint16_t>& chnls) const {
  const FdzIndex* index = FdzLookups();
  if (unitID == 0) return 0;
  std::vector<uint32_t> sensors;
  GetU2sOnU1(unitID, sensors);
  return AppendUsedOfEach(sensors, index ? &index->achnls : nullptr, m_AChnls.data(), ACount(), chnls);
}

int CWIRFile::GetDChnlsOnU1(uint32_t unitID, std::vector<uint16_t>& chnls) const {
  const FdzIndex* index = FdzLookups();
  if (unitID == 0) return 0;
  std::vector<uint32_t> sensors;
  GetU2sOnU1(unitID, sensors);
  return AppendUsedOfEach(sensors, index ? &index->dchnls : nullptr, m_DChnls.data(), DCount(), chnls);
}

uint8_t CWIRFile::GetABCN_OnPtCt(uint32_t sensorID, uint8_t slots[4]) const {
  const FdzIndex* index = FdzLookups();
  if (!slots) return 0;
  std::memset(slots, 0xFF, 4);
  const UNIT2_STRUCT* s = sensorID ? QuerySensor(sensorID) : nullptr;
  if (!s || (s->byKind != wir::SENSOR_PT && s->byKind != wir::SENSOR_CT)) return 0;
  const int base = s->byKind == wir::SENSOR_PT ? wir::Q_UA : wir::Q_IA;
  uint8_t mask = 0;
  ForEachUsedOf(index ? &index->achnls : nullptr, m_AChnls.data(), ACount(), sensorID, [&](int i) {
    const int slot = m_AChnls[i].byCode - base;
    if (slot >= 0 && slot <= 3 && slots[slot] == 0xFF) {
      slots[slot] = static_cast<uint8_t>(i);
      mask |= static_cast<uint8_t>(1u << slot);
    }
    return mask != 15;
  });
  return mask;
}

// ------------------------------------------------------- conversion factors

namespace {

// The range test needs the codes from Q_UA to Q_3U0 to stay in one run with no other quantity
// between them; the same holds for the current codes below.
bool IsVoltageCode(uint8_t code) { return (code >= wir::Q_UA && code <= wir::Q_3U0) || code == wir::Q_ULINE; }
bool IsCurrentCode(uint8_t code) { return (code >= wir::Q_IA && code <= wir::Q_3I0) || code == wir::Q_ILINE; }
// Only a transducer carries a factor, slope and unit; the same bytes of any
// other sensor are its ratings.
bool IsTransducer(const UNIT2_STRUCT& s) { return s.byKind == wir::SENSOR_DCV || s.byKind == wir::SENSOR_DCI; }

// A null out means that the caller does not want the text; otherwise the buffer must have room for
// it and the terminator.
void PutText(char* out, const char* text) {
  if (out) std::strcpy(out, text);
}

// The transducer's own unit text: at most 7 bytes and a terminator, whatever
// the field holds.
void PutSensorUnit(char* out, const UNIT2_STRUCT& s) {
  if (!out) return;
  size_t n = wir::NameLen(s.Dc.szUnit, sizeof s.Dc.szUnit - 1);
  n = wir::GbkCut(s.Dc.szUnit, n, sizeof s.Dc.szUnit - 1);
  std::memcpy(out, s.Dc.szUnit, n);
  out[n] = '\0';
}

}  // namespace

// Factor from a sample count to the value on the secondary side: full scale divided by the count
// at full scale, times the channel's coefficient. An unknown channel gives 0.0, an unused one 1.0.
double CWIRFile::GetK_Sto2(uint16_t chnl) const {
  const CHNL_STRUCT* c = AChnl(chnl);
  if (!c) return 0.0;
  if (!c->byUsed) return 1.0;
  double full;
  switch (c->byKind) {
    // The AC range is taken as an effective value, so its peak is the full scale. A range of 100
    // with dwADFull 8192 and dCoef 1 gives 141.42 / 8192, about 0.01726; a DC range of 100 gives
    // about 0.01221.
    case wir::CHK_ACV: case wir::CHK_ACI: full = std::sqrt(2.0) * c->dRange; break;
    case wir::CHK_DCV: case wir::CHK_DCI: case wir::CHK_HF: full = c->dRange; break;
    default: full = 1.0;
  }
  const uint32_t count = m_Head.dwADFull;
  // Avoids a division by zero when the head has no full-scale count.
  if (count == 0) return 0.0;
  return full / static_cast<double>(count) * c->dCoef;
}

// Factor from the secondary to the primary side, with its unit text. Where 1.0 comes back for want
// of a usable sensor or a known code, the text is left untouched, so the caller should set it
// beforehand.
double CWIRFile::GetK_2to1(uint16_t chnl, char* unit) const {
  const CHNL_STRUCT* c = AChnl(chnl);
  if (!c) return 0.0;
  const UNIT2_STRUCT* s = c->byUsed ? FindU2(c->dwU2ID) : nullptr;
  if (!s) return 1.0;
  const uint8_t code = c->byCode;
  // The 0.001 turns V into KV: a ratio of 2200 gives 2.2, so 100 V become 220 KV. Current codes
  // read the ratio from the same Pt fields.
  if (IsVoltageCode(code)) return PutText(unit, "KV"), s->Pt.dRatio * 0.001;
  if (IsCurrentCode(code)) return PutText(unit, "KA"), s->Pt.dRatio * 0.001;
  if ((code == wir::Q_DCV || code == wir::Q_DCI) && !IsTransducer(*s)) return 1.0;  // as without a sensor
  if (code == wir::Q_DCV) return PutText(unit, "V"), s->Dc.dFactor;
  if (code == wir::Q_DCI) return PutText(unit, "A"), s->Dc.dFactor;
  if (code == wir::Q_HF) return PutText(unit, "V"), 1.0;
  return 1.0;
}

// Does the conversion of GetK_2to1 on a value, and in addition applies slope and intercept, which
// a single factor cannot express.
double CWIRFile::Convert_2to1(uint16_t chnl, double value, char* unit) const {
  const CHNL_STRUCT* c = AChnl(chnl);
  if (!c) return 0.0;
  const UNIT2_STRUCT* s = c->byUsed ? FindU2(c->dwU2ID) : nullptr;
  if (!s) return value;
  const uint8_t code = c->byCode;
  if (IsVoltageCode(code)) return PutText(unit, "KV"), value * s->Pt.dRatio * 0.001;
  if (IsCurrentCode(code)) return PutText(unit, "KA"), value * s->Pt.dRatio * 0.001;
  if (code == wir::Q_DCV || code == wir::Q_DCI) {
    if (!IsTransducer(*s)) return value;  // as without a sensor
    double y = value * s->Dc.dFactor;
    if (s->Dc.byRealUnit) {
      // The line applies to the value already multiplied by the factor: 3 with factor 10, slope 2
      // and intercept -5 gives 30, then 55.
      y = y * s->Dc.dSlope + s->Dc.dIntercept;
      PutSensorUnit(unit, *s);
    } else {
      PutText(unit, code == wir::Q_DCV ? "V" : "A");
    }
    return y;
  }
  if (code == wir::Q_HF) return PutText(unit, "V"), value;
  return value;
}

// ----------------------------------------------------- groups and units

uint8_t CWIRFile::GetChnlGroupType(int group) const {
  // Group g is made of channels 4g to 4g + 3, four groups to an analog board; group 5 starts at
  // channel 20. Only the first three decide the type, and they must carry phases A, B and C in
  // that order.
  if (group < 0 || group >= 4 * m_Head.nADSP) return 0;
  const CHNL_STRUCT* a = AChnl(4 * group);
  const CHNL_STRUCT* b = AChnl(4 * group + 1);
  const CHNL_STRUCT* c = AChnl(4 * group + 2);
  if (!a || !b || !c) return 0;
  if (a->byCode == wir::Q_UA && b->byCode == wir::Q_UB && c->byCode == wir::Q_UC) return 1;
  if (a->byCode == wir::Q_IA && b->byCode == wir::Q_IB && c->byCode == wir::Q_IC) return 2;
  return 0;
}

void CWIRFile::GetAChnlUnit(uint16_t kind, char* text) {
  // The buffer needs room for 4 bytes, the terminator included.
  if (!text) return;
  if (kind == wir::CHK_ACV || kind == wir::CHK_DCV || kind == wir::CHK_HF)
    std::strcpy(text, "(V)");
  else if (kind == wir::CHK_ACI || kind == wir::CHK_DCI)
    std::strcpy(text, "(A)");
  else
    text[0] = '\0';
}

int CWIRFile::IsExchangeAC(uint32_t sensorID) const {
  if (m_Head.wRType != wir::RT_RI2Z_PUMPED || m_ExData.size() < 16 || !FindU2(sensorID)) return 0;
  // Byte 15 of the extension data holds the number of 4-byte sensor IDs that start at byte 16. The
  // loop also stops at the end of the block: a count of 3 in 24 bytes reads only two IDs.
  const size_t n = m_ExData[15];
  for (size_t k = 0; k < n && 16 + 4 * k + 4 <= m_ExData.size(); ++k) {
    uint32_t id;
    // Copied out, since the bytes need not be aligned for a uint32_t.
    std::memcpy(&id, &m_ExData[16 + 4 * k], sizeof id);
    if (id == sensorID) return 1;
  }
  return 0;
}

// -------------------------------------------------------- board capabilities

namespace {

// Phase bit of an AC channel: A, B, C and the residual (bits 0..3) from its
// quantity code, counted from the first code of its kind; 0 for a code that
// names no phase.
unsigned PhaseBit(uint8_t code, uint8_t firstCode) {
  const int bit = int(code) - int(firstCode);
  return bit >= 0 && bit < 4 ? 1u << bit : 0u;
}

// volt and curr are sets of PhaseBit bits, exci is a number of channels.
struct PerUnit {
  uint32_t id = 0;
  unsigned volt = 0, curr = 0, exci = 0;
};

// The record of unit id in a table of at most `max` units; null when full.
PerUnit* Slot(PerUnit* table, int& used, int max, uint32_t id) {
  for (int i = 0; i < used; ++i)
    if (table[i].id == id) return &table[i];
  if (used == max) return nullptr;
  table[used].id = id;
  return &table[used++];
}

}  // namespace

int CWIRFile::CanCheckFreq(uint16_t board) const {
  if (board >= m_Head.nADSP) return 0;
  // Only the first channel of the board decides; for board 2 that is channel 32.
  const CHNL_STRUCT* c = AChnl(16 * board);
  return c && c->byKind == wir::CHK_ACV ? 1 : 0;
}

int CWIRFile::CanCheckExci(uint16_t board) const {
  if (board >= m_Head.nADSP) return 0;
  // A board has 16 channels and each adds at most one generator, so the table cannot run full.
  PerUnit gens[16];
  int used = 0;
  for (int i = 16 * board; i < 16 * board + 16; ++i) {
    const CHNL_STRUCT* c = AChnl(i);
    if (!c || c->byKind != wir::CHK_DCV) continue;
    const UNIT2_STRUCT* s = FindU2(c->dwU2ID);
    const UNIT1_STRUCT* u = s ? FindU1(s->dwOwner) : nullptr;
    if (!u || u->byType != wir::UNIT_GENERATOR || s->bySide != wir::SIDE_EXCITATION) continue;
    PerUnit* g = Slot(gens, used, 16, u->dwID);
    // Both channels must belong to the same generator; two generators with one each give 0.
    if (g && ++g->exci >= 2) return 1;
  }
  return 0;
}

// Walks the board's generator channels and records per generator (up to 16)
// the phases of its AC voltage and current channels and the count of its
// excitation-voltage channels; 1 as soon as one generator has a phase with
// both a voltage and a current channel and, when `needExci`, at least one
// excitation-voltage channel.
int CWIRFile::GeneratorPhasesOnBoard(uint16_t board, bool needExci) const {
  if (board >= m_Head.nADSP) return 0;
  PerUnit gens[16];
  int used = 0;
  for (int i = 16 * board; i < 16 * board + 16; ++i) {
    const CHNL_STRUCT* c = AChnl(i);
    if (!c) continue;
    const UNIT2_STRUCT* s = FindU2(c->dwU2ID);
    const UNIT1_STRUCT* u = s ? FindU1(s->dwOwner) : nullptr;
    if (!u || u->byType != wir::UNIT_GENERATOR) continue;
    PerUnit* g = Slot(gens, used, 16, u->dwID);
    if (!g) continue;
    if (c->byKind == wir::CHK_ACV) g->volt |= PhaseBit(c->byCode, wir::Q_UA);
    else if (c->byKind == wir::CHK_ACI) g->curr |= PhaseBit(c->byCode, wir::Q_IA);
    else if (c->byKind == wir::CHK_DCV && s->bySide == wir::SIDE_EXCITATION) ++g->exci;
    // Tested after each channel, so their order does not matter. Voltage on A and B (3) with
    // current on C (4) share no bit; a further current channel on B makes it 6, and 3 & 6 = 2
    // gives 1.
    if ((!needExci || g->exci >= 1) && (g->volt & g->curr)) return 1;
  }
  return 0;
}

int CWIRFile::CanCheckLowExci(uint16_t board) const { return GeneratorPhasesOnBoard(board, true); }

int CWIRFile::CanCheckRealPwr(uint16_t board) const { return GeneratorPhasesOnBoard(board, false); }

// Looks at the first three channels of the board only, so three table entries are enough.
int CWIRFile::CanCheckTrnExci(uint16_t board) const {
  if (board >= m_Head.nADSP) return 0;
  struct PerTrn {
    uint32_t id;
    unsigned side[3];
  } trns[3] = {};
  int used = 0;
  for (int i = 16 * board; i < 16 * board + 3; ++i) {
    const CHNL_STRUCT* c = AChnl(i);
    if (!c || c->byKind != wir::CHK_ACV) continue;
    const UNIT2_STRUCT* s = FindU2(c->dwU2ID);
    const UNIT1_STRUCT* u = s ? FindU1(s->dwOwner) : nullptr;
    // bySide is used as an index into side[] below, so sides beyond SIDE_MV must be turned away
    // here.
    if (!u || u->byType != wir::UNIT_TRANSFORMER || s->bySide > wir::SIDE_MV) continue;
    PerTrn* t = nullptr;
    for (int k = 0; k < used && !t; ++k)
      if (trns[k].id == u->dwID) t = &trns[k];
    if (!t && used < 3) {
      t = &trns[used++];
      t->id = u->dwID;
    }
    if (!t) continue;
    unsigned& bits = t->side[s->bySide];
    bits |= PhaseBit(c->byCode, wir::Q_UA);
    // Phases A (1) and B (2) must both be there on the same side of one transformer. A and C give
    // 5, and 5 & 3 = 1 is not enough.
    if ((bits & 3u) == 3u) return 1;
  }
  return 0;
}

// Needs two three-phase current groups on the board whose first channels have the same non-zero
// rated value: 5, 1 and 5 give 1.
int CWIRFile::CanCheckCurErr(uint16_t board) const {
  if (board >= m_Head.nADSP) return 0;
  double rated[4];
  int n = 0;
  for (int g = 4 * board; g < 4 * board + 4; ++g)
    if (GetChnlGroupType(g) == 2) rated[n++] = AChnl(4 * g)->dRated;
  if (n < 2) return 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (rated[i] != 0.0 && rated[i] == rated[j]) return 1;
  return 0;
}

// -------------------------------------------------------------- comparison

namespace {

// The comparison is exact, with no tolerance; a NaN in any of these fields makes even a record and
// its own copy differ.
bool SameValues(const CHNL_STRUCT& a, const CHNL_STRUCT& b) {
  return a.dCoef == b.dCoef && a.dZeroDrift == b.dZeroDrift && a.dRated == b.dRated && a.dRange == b.dRange;
}

// The code of a picks the rule: phases A, B and C of one quantity are interchangeable, the listed
// codes must be equal, and any other code in a goes with whatever b has.
bool CompatibleCodes(uint8_t a, uint8_t b) {
  if (a >= wir::Q_UA && a <= wir::Q_UC) return b >= wir::Q_UA && b <= wir::Q_UC;
  if (a >= wir::Q_IA && a <= wir::Q_IC) return b >= wir::Q_IA && b <= wir::Q_IC;
  switch (a) {
    case wir::Q_3U0: case wir::Q_3I0: case wir::Q_DCV: case wir::Q_DCI: case wir::Q_HF: case wir::Q_ULINE:
    case wir::Q_ILINE:
      return a == b;
    default:
      return true;
  }
}

}  // namespace

// Compares what describes the hardware and the format; station, recorder, channel counts and
// frequency may differ. Two null heads do not count as the same.
int CWIRFile::SameAsHead(const ZA2VOZI_HEAD* a, const ZA2VOZI_HEAD* b) {
  if (!a || !b) return 0;
  return a->nADSP == b->nADSP && a->nDDSP == b->nDDSP && a->dwADFull == b->dwADFull && a->wADBits == b->wADBits &&
         wir::NameEq(a->szModel, b->szModel, sizeof a->szModel) &&
         wir::NameEq(a->szMagic, b->szMagic, sizeof a->szMagic) &&
         wir::NameEq(a->szVersion, b->szVersion, sizeof a->szVersion);
}

int CWIRFile::SameAsAChnl(const CHNL_STRUCT* a, const CHNL_STRUCT* b) {
  if (!a || !b) return 0;
  return a->byUsed == b->byUsed && a->byKind == b->byKind && CompatibleCodes(a->byCode, b->byCode) &&
         SameValues(*a, *b);
}

// Stricter than SameAsAChnl on the code, which must be equal, and it also compares the unit type
// and the sensor ID; byKind is not looked at.
int CWIRFile::SameAsAChnlEx(const CHNL_STRUCT* a, const CHNL_STRUCT* b) {
  if (!a || !b) return 0;
  return a->byUsed == b->byUsed && a->byCode == b->byCode && a->byU1Type == b->byU1Type &&
         a->byU1SubType == b->byU1SubType && a->dwU2ID == b->dwU2ID && SameValues(*a, *b);
}

// a and b must each point to three channels in a row; a fourth channel of the group is not
// compared.
int CWIRFile::SameAsChnlGroup(const CHNL_STRUCT* a, const CHNL_STRUCT* b) {
  if (!a || !b) return 0;
  for (int i = 0; i < 3; ++i)
    if (a[i].byUsed != b[i].byUsed || a[i].byKind != b[i].byKind || a[i].byCode != b[i].byCode ||
        !SameValues(a[i], b[i]))
      return 0;
  return 1;
}

int CWIRFile::SameAsDChnl(const CHNL_STRUCT* a, const CHNL_STRUCT* b) {
  if (!a || !b) return 0;
  // Digital channels are the same when their used flags are equal; names and sensors are not
  // compared.
  return a->byUsed == b->byUsed;
}
