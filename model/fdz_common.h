// Internal helpers of the criterion-block operations (model/fdz_*.cpp).
#pragma once

#include <cstdint>
#include <cstring>

#include "model/fdzblocks.h"
#include "model/internal.h"
#include "model/lookups.h"
#include "model/records.h"
#include "model/wirfile.h"

// The lookups of a live CWIRFile::FdzBatch, for the criterion blocks and
// the channel queries.
struct CWIRFile::FdzIndex {
  explicit FdzIndex(const CWIRFile& f)
      : units(f.m_Units),
        sensors(f.m_Sensors),
        entries(f.m_Maps.size(), [&f](size_t i) { return uint32_t(f.m_Maps[i].dwU1ID); }),
        sensorsByOwner(f.m_Sensors.size(), [&f](size_t i) { return uint32_t(f.m_Sensors[i].dwOwner); }),
        achnls(size_t(f.ACount()), [&f](size_t i) { return uint32_t(f.m_AChnls[i].dwU2ID); }),
        dchnls(size_t(f.DCount()), [&f](size_t i) { return uint32_t(f.m_DChnls[i].dwU2ID); }) {}
  wir::FirstHolder<Records<UNIT1_STRUCT>> units;
  wir::FirstHolder<Records<UNIT2_STRUCT>> sensors;
  wir::PositionsByID entries;         // map entries by unit
  wir::PositionsByID sensorsByOwner;  // sensors by owner unit
  wir::PositionsByID achnls, dchnls;  // the nAC analog / nDC digital channels by sensor, in use or not
};

namespace fdz {

// Sides of a transformer: the index of UNIT1_TRN::Side.
enum Side { kHigh = wir::TRN_SIDE_HV, kLow = wir::TRN_SIDE_LV, kMedium = wir::TRN_SIDE_MV };

// Branches of a neutral group (1..3); the count is a signed 16-bit field.
inline int GenGroupBranches(const UNIT1_STRUCT& gen, int group) {
  return static_cast<int16_t>(gen.Gen.wBranches[group - 1]);
}

// ---- numbers ------------------------------------------------------------

// A quotient that has a finite value, or false (zero or non-finite divisor,
// overflow). No criterion value is ever inf or NaN.
bool Divide(double num, double den, double& q);

// Narrows a computed value into a block field; false (field untouched) when
// the value has no finite single-precision form.
bool Store(float& field, double v);

// ---- channels -----------------------------------------------------------

// Reads the configuration for the criterion steps. A channel index counts
// only when it lies in the analog block and the channel names an existing
// instrument transformer; nothing is read outside the block.
class Channels {
 public:
  explicit Channels(CWIRFile& f) : f_(f), index_(f.FdzLookups()) {}

  // The instrument transformer of analog channel `index`, or null.
  const UNIT2_STRUCT* SensorOf(unsigned index) const;
  // A usable channel slot value.
  bool Usable(unsigned index) const { return SensorOf(index) != nullptr; }
  // Rated secondary value of a usable channel (0 otherwise).
  double Rated(unsigned index) const;
  // Ratio of the transformer of a usable channel; false when none.
  bool Ratio(unsigned index, double& n) const;

  // A map entry that may fill a slot: its channel is usable and fits a
  // slot byte, and the sensor it names exists.
  bool UsableEntry(const U1U2CH_MAP& e) const;

  // Bits 0..2 of the phases whose flag bit is set and whose slot is a
  // usable channel.
  uint8_t PhaseMask(const uint8_t slot[3], uint8_t flags) const;
  bool Complete(const uint8_t slot[3], uint8_t flags) const { return PhaseMask(slot, flags) == 7; }

  // The usable entry with that key, or null.
  const U1U2CH_MAP* Find(uint32_t unit, uint16_t role, uint16_t kind, uint16_t code) const;

  // The map entries of a unit, in array order.
  template <typename Fn>
  void ForEachEntryOf(uint32_t unit, Fn fn) const {
    const U1U2CH_MAP* e = f_.m_Maps.data();
    if (index_) {
      for (const uint32_t *p = index_->entries.First(unit), *end = index_->entries.Last(unit); p != end; ++p)
        fn(e[*p]);
      return;
    }
    for (size_t i = 0, n = f_.m_Maps.size(); i < n; ++i)
      if (e[i].dwU1ID == unit) fn(e[i]);
  }

  CWIRFile& file() const { return f_; }

 private:
  const UNIT2_STRUCT* Sensor(uint32_t id) const;

  CWIRFile& f_;
  const CWIRFile::FdzIndex* index_;  // of the thread's batch, or null
};

inline bool Reversed(uint8_t flags) { return (flags & 0xF0) == FDZ_REVERSED; }

// Sets bit i of a phase-flag byte for each slot i that holds a channel.
inline void SetPhaseBits(const uint8_t slot[3], uint8_t& flags) {
  for (int i = 0; i < 3; ++i)
    if (slot[i] != FDZ_NO_CHANNEL) flags |= static_cast<uint8_t>(1u << i);
}

// Fills the slots of the branches from the map entries of one unit and one
// criterion kind whose quantity is Ia, Ib or Ic and whose role is listed in
// `roles` (branch i takes role roles[i]). The first usable entry of a slot
// wins; a phase-A entry marked reversed marks its branch reversed. Then the
// phase bits follow the filled slots.
template <typename Branch, size_t N>
void FillBranchesFromMap(const Channels& ch, uint32_t unitId, uint16_t kind, const uint16_t (&roles)[N],
                         Branch (&branch)[N]) {
  ch.ForEachEntryOf(unitId, [&](const U1U2CH_MAP& e) {
    if (e.wKind != kind) return;
    const uint8_t code = e.byCode;
    if (code < 5 || code > 7) return;
    size_t b = 0;
    while (b < N && roles[b] != e.wRole) ++b;
    if (b == N || !ch.UsableEntry(e)) return;
    const int phase = code - 5;
    Branch& br = branch[b];
    if (br.slot[phase] != FDZ_NO_CHANNEL) return;
    br.slot[phase] = static_cast<uint8_t>(e.wChnl);
    if (phase == 0 && e.byReversed == 1) br.flags = FDZ_REVERSED;
  });
  for (Branch& br : branch) SetPhaseBits(br.slot, br.flags);
}

// ---- compensation records ------------------------------------------------

// Records of g_WindingCoefTable chosen for the sides of a transformer;
// -1 where a side has none.
struct CoefChoice {
  int side[3] = {-1, -1, -1};  // indexed by Side
};
CoefChoice ChooseCoefRecords(const UNIT1_STRUCT& trm);

// K of a branch of a matrix-compensated differential:
// (n x U_side) / (n_base x U_H) x f, negated for a reversed CT.
// Copies the record's weights into the matrix. False, with K 0, when K has
// no value.
bool CompensateBranch(const Channels& ch, FDZ_TRM_BRANCH& b, const WINDING_COEF& rec, double uSide,
                      double baseDenominator);

// Rated primary current of the HV side referred to the secondary:
// S x 1000 / (sqrt3 x U_H) / n_base x factor.
bool TrmThreshold(double sMva, double uH, double nBase, double factor, double& v);

// The coefficient part of the matrix-compensated differentials (transformer
// and generator-transformer unit): chooses the transformer's compensation
// records, compensates every complete branch of a side that has one
// (branches 0, 1 high-voltage, 2, 3 medium-voltage unless two-winding, 4 to
// lowLast low-voltage) against the base of branch 0, and stores the
// threshold with `factor`. False, with nothing written, when the high-voltage
// side has no record; otherwise `ok` tells whether every value had one.
bool CompensateTrmBranches(const Channels& ch, const UNIT1_STRUCT& trm, FDZ_TRM_BRANCH* br, int lowLast,
                           double factor, float& threshold, bool& ok);

// Sets (ok) or clears the computed bits in both flag words.
template <typename Block>
void SetComputed(Block* blk, uint16_t bits, bool ok) {
  if (ok) {
    blk->flags1 |= bits;
    blk->flags2 |= bits;
  } else {
    blk->flags1 &= static_cast<uint16_t>(~bits);
    blk->flags2 &= static_cast<uint16_t>(~bits);
  }
}

}  // namespace fdz
