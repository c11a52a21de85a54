// Shared parts of the criterion blocks: constant tables, clearing, the
// channel checks and the choice of compensation records.
#include "model/fdz_common.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Single-precision 1 / sqrt(3.0).
const float kInvSqrt3 = static_cast<float>(1.0 / 1.7320508075688772935);

// Zeroes the whole block, reserved bytes included, so cleared blocks are identical byte for byte.
template <typename Block>
void ZeroBlock(Block* blk) {
  std::memset(blk, 0, sizeof *blk);
}

// Must run after ZeroBlock: a slot left at 0 would name analog channel 0 instead of no channel.
template <typename Branch, size_t N>
void EmptySlots(Branch (&br)[N]) {
  for (Branch& b : br) std::memset(b.slot, FDZ_NO_CHANNEL, sizeof b.slot);
}

}  // namespace

// ChooseCoefRecords picks records by position, so the order is fixed. Each odd record is the
// negative of the one before it. Record 2 gives (Ia - Ib) / sqrt(3), which for balanced currents
// has the magnitude of one phase current.
const WINDING_COEF g_WindingCoefTable[8] = {
    {{1, 0, 0}, 1.0f},       {{-1, 0, 0}, 1.0f},      {{1, -1, 0}, kInvSqrt3}, {{-1, 1, 0}, kInvSqrt3},
    {{1, 0, -1}, kInvSqrt3}, {{-1, 0, 1}, kInvSqrt3}, {{0, 1, 0}, 1.0f},       {{0, -1, 0}, 1.0f},
};

// Row order is the branch order of RE3R_FDZ_PTG_Id. The last column is the role: 182 to 184 are
// the generator's neutral groups, the others belong to the transformer.
const FDZ_PTG_ROW g_PtgBranchTable[9] = {
    {3, 0, 140}, {3, 1, 141}, {3, 2, 160}, {3, 3, 161}, {4, 1, 182}, {4, 2, 183}, {4, 3, 184}, {3, 5, 151}, {3, 6, 152},
};

// Each FdzClear overload ignores null and leaves the block zero with its channel slots at
// FDZ_NO_CHANNEL.
void FdzClear(DU3R_FDZ_TRM_Id* blk) {
  if (!blk) return;
  ZeroBlock(blk);
  EmptySlots(blk->branch);
}

void FdzClear(DU3R_FDZ_TRM_Idcw* blk) {
  if (!blk) return;
  ZeroBlock(blk);
  EmptySlots(blk->branch);
}

void FdzClear(DU3R_FDZ_TRM_Uf* blk) {
  if (!blk) return;
  ZeroBlock(blk);
  std::memset(blk->slot, FDZ_NO_CHANNEL, sizeof blk->slot);
}

void FdzClear(RE3R_FDZ_TRMA_Id* blk) {
  if (!blk) return;
  ZeroBlock(blk);
  EmptySlots(blk->branch);
}

void FdzClear(RE3R_FDZ_TRME_Id* blk) {
  if (!blk) return;
  ZeroBlock(blk);
  EmptySlots(blk->branch);
}

void FdzClear(RE3R_FDZ_PWR_Id* blk) {
  if (!blk) return;
  ZeroBlock(blk);
  EmptySlots(blk->branch);
}

void FdzClear(RE3R_FDZ_PTG_Id* blk) {
  if (!blk) return;
  ZeroBlock(blk);
  EmptySlots(blk->branch);
}

// This block has single slots besides its arrays, and each must be set by name; a new slot field
// needs a line here too.
void FdzClear(RE3R_FDZ_PWR_Oth* blk) {
  if (!blk) return;
  ZeroBlock(blk);
  std::memset(blk->slotU, FDZ_NO_CHANNEL, sizeof blk->slotU);
  blk->slotU0 = blk->slotUn = blk->slotUz = FDZ_NO_CHANNEL;
  blk->slotUf = blk->slotUfp = blk->slotUfn = FDZ_NO_CHANNEL;
  std::memset(blk->slotI, FDZ_NO_CHANNEL, sizeof blk->slotI);
}

namespace fdz {

// On false, q may be untouched or, after an overflow, hold a non-finite value, so callers may use
// it only on true.
bool Divide(double num, double den, double& q) {
  if (!std::isfinite(num) || !std::isfinite(den) || den == 0.0) return false;
  q = num / den;
  return std::isfinite(q);
}

bool Store(float& field, double v) {
  // The range is tested before the cast, since converting a double beyond the float range is
  // undefined; 1e39, for example, is refused.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return false;
  field = static_cast<float>(v);
  return true;
}

const UNIT2_STRUCT* Channels::Sensor(uint32_t id) const {
  return index_ ? index_->sensors(id) : f_.GetUnit2(id);
}

// The first test rejects the 0xFF marker however many channels exist, so 254 is the highest index
// that can count. Sensor id 0 means the channel has none.
const UNIT2_STRUCT* Channels::SensorOf(unsigned index) const {
  if (index >= FDZ_NO_CHANNEL || index >= f_.GetCount(3)) return nullptr;
  const CHNL_STRUCT* ch = f_.GetAChnl(static_cast<int>(index));
  if (!ch) return nullptr;
  const uint32_t sensor = ch->dwU2ID;
  return sensor != 0 ? Sensor(sensor) : nullptr;
}

double Channels::Rated(unsigned index) const {
  if (!Usable(index)) return 0.0;
  return f_.GetAChnl(static_cast<int>(index))->dRated;
}

// Leaves n as it was on false; CompensateTrmBranches relies on this to keep its base ratio at 0.
bool Channels::Ratio(unsigned index, double& n) const {
  const UNIT2_STRUCT* s = SensorOf(index);
  if (!s) return false;
  n = s->Pt.dRatio;
  return true;
}

bool Channels::UsableEntry(const U1U2CH_MAP& e) const {
  const uint32_t sensor = e.dwU2ID;
  return Usable(e.wChnl) && sensor != 0 && Sensor(sensor) != nullptr;
}

// The high nibble of flags is ignored. With flags 0x07 and slots {4, 0xFF, 6}, where 4 and 6 are
// usable, the mask is 5.
uint8_t Channels::PhaseMask(const uint8_t slot[3], uint8_t flags) const {
  uint8_t mask = 0;
  for (int i = 0; i < 3; ++i)
    if ((flags & (1u << i)) && Usable(slot[i])) mask |= static_cast<uint8_t>(1u << i);
  return mask;
}

const U1U2CH_MAP* Channels::Find(uint32_t unit, uint16_t role, uint16_t kind, uint16_t code) const {
  // The first entry with the key, as U1U2CHMapGet finds it.
  const U1U2CH_MAP* e = nullptr;
  if (index_) {
    ForEachEntryOf(unit, [&](const U1U2CH_MAP& x) {
      if (!e && x.byCode == code && x.wRole == role && x.wKind == kind) e = &x;
    });
  } else {
    e = f_.U1U2CHMapGet(unit, role, kind, code);
  }
  // Only the first entry with the key is considered; if it is unusable the result is null, even
  // when a later duplicate would do.
  return e && UsableEntry(*e) ? e : nullptr;
}

CoefChoice ChooseCoefRecords(const UNIT1_STRUCT& trm) {
  CoefChoice c;
  const uint8_t wt = trm.Trn.byWinding;
  // Only autotransformers, two- and three-winding transformers have a
  // defined compensation.
  if (wt < 1 || wt > 3) return c;
  const uint8_t hv = trm.Trn.Side[kHigh].byGroup;
  const uint8_t lv = trm.Trn.Side[kLow].byGroup;
  const uint8_t mv = trm.Trn.Side[kMedium].byGroup;
  const bool threeWinding = wt == 3;

  if (hv == 101) {  // Y
    auto starGroup = [](uint8_t code) { return code >= 110 && code <= 115; };
    // With a Y high-voltage side, one unknown group code leaves every side without a record.
    if (!starGroup(lv) || (threeWinding && !starGroup(mv))) return c;
    auto oddClock = [](uint8_t code) { return code == 113 || code == 115; };
    // An odd-clock side switches the reference for all sides. For two windings, lv = 111 gives
    // reference 4 and low record 5, while lv = 113 gives reference 2 and low record 1.
    const int ref = (oddClock(lv) || (threeWinding && oddClock(mv))) ? 2 : 4;
    // Codes 110..115; with reference 4 the codes 113 and 115 cannot occur.
    static const int kRef4[6] = {4, 5, 0, -1, 1, -1};
    static const int kRef2[6] = {2, 3, 7, 1, 6, 0};
    const int* rec = ref == 4 ? kRef4 : kRef2;
    c.side[kHigh] = ref;
    c.side[kLow] = rec[lv - 110];
    if (threeWinding)
      c.side[kMedium] = rec[mv - 110];
    else if (wt == 1)
      c.side[kMedium] = ref;
    return c;
  }

  // D (and any other high-voltage code).
  static const int kDelta[6] = {2, 5, 3, 4, 0, 1};  // codes 130..135
  auto deltaRecord = [](uint8_t code) { return code >= 130 && code <= 135 ? kDelta[code - 130] : -1; };
  // The high-voltage currents are used as they are and the other sides are adapted to them; lv =
  // 131 gives record 5. An unknown code here costs only its own side the record.
  c.side[kHigh] = 0;
  c.side[kLow] = deltaRecord(lv);
  if (wt == 1 || threeWinding) c.side[kMedium] = deltaRecord(mv);
  return c;
}

bool CompensateBranch(const Channels& ch, FDZ_TRM_BRANCH& b, const WINDING_COEF& rec, double uSide,
                      double baseDenominator) {
  std::memcpy(b.matrix, rec.weight, sizeof b.matrix);
  double n = 0.0;
  double q = 0.0;
  // The ratio of the phase A transformer stands for the whole branch. With n = 1200, uSide = 10.5
  // and a base of 120 x 220, q is 12600 / 26400 = 0.477, and a factor of 1 / sqrt(3) makes K about
  // 0.276.
  if (ch.Ratio(b.slot[0], n) && Divide(n * uSide, baseDenominator, q)) {
    const double k = q * static_cast<double>(rec.factor);
    if (Store(b.K, Reversed(b.flags) ? -k : k)) return true;
  }
  b.K = 0.0f;
  return false;
}

// For 240 MVA, 242 kV, a base ratio of 120 and factor 0.5, the primary current is about 572.6 A,
// the secondary 4.77 A and the result 2.39 A. A zero voltage or ratio gives false.
bool TrmThreshold(double sMva, double uH, double nBase, double factor, double& v) {
  double ratedPrimary = 0.0;
  double ratedSecondary = 0.0;
  if (!Divide(sMva * 1000.0, std::sqrt(3.0) * uH, ratedPrimary)) return false;
  if (!Divide(ratedPrimary, nBase, ratedSecondary)) return false;
  v = ratedSecondary * factor;
  return std::isfinite(v);
}

bool CompensateTrmBranches(const Channels& ch, const UNIT1_STRUCT& trm, FDZ_TRM_BRANCH* br, int lowLast,
                           double factor, float& threshold, bool& ok) {
  const CoefChoice coef = ChooseCoefRecords(trm);
  if (coef.side[kHigh] < 0) return false;

  double nBase = 0.0;
  // The result is not tested: without a usable channel in slot A of branch 0, nBase stays 0, the
  // divisions below fail and ok becomes false.
  ch.Ratio(br[0].slot[0], nBase);
  const double uH = trm.Trn.Side[kHigh].dRatedU;
  const uint8_t wt = trm.Trn.byWinding;
  ok = true;

  struct Group {
    int first, last;
    Side side;
  };
  const Group groups[] = {{0, 1, kHigh}, {2, 3, kMedium}, {4, lowLast, kLow}};
  for (const Group& g : groups) {
    const int rec = coef.side[g.side];
    if (rec < 0 || (g.side == kMedium && wt == wir::WIND_TWO)) continue;
    const double uSide = trm.Trn.Side[g.side].dRatedU;
    // Incomplete branches are skipped without counting as a failure, and one failed branch does
    // not stop the others.
    for (int i = g.first; i <= g.last; ++i)
      if (ch.Complete(br[i].slot, br[i].flags) &&
          !CompensateBranch(ch, br[i], g_WindingCoefTable[rec], uSide, nBase * uH))
        ok = false;
  }

  double v = 0.0;
  if (!TrmThreshold(trm.Trn.dCapacity, uH, nBase, factor, v) || !Store(threshold, v)) {
    threshold = 0.0f;
    ok = false;
  }
  return true;
}

}  // namespace fdz

// ------------------------------------------------------------------ batches

namespace {
// The calling thread's batches, innermost first (linked by outer_).
thread_local CWIRFile::FdzBatch* t_batches = nullptr;
}  // namespace

// Links the batch into the thread's list and builds the lookups once, so the file's units,
// sensors, channels and map must stay in place while it lives. Without memory for them the batch
// has no index and searches are linear.
CWIRFile::FdzBatch::FdzBatch(CWIRFile& file) : file_(file), outer_(t_batches) {
  t_batches = this;
  if (file_.FdzLookups()) return;  // an outer batch of this thread serves
  try {
    index_ = new FdzIndex(file_);
  } catch (const std::bad_alloc&) {
  }
}

// Must run on the thread that created the batch, since the list is per thread. A Channels object
// keeps the raw index pointer and must not be used after this.
CWIRFile::FdzBatch::~FdzBatch() {
  // Batches end in the reverse order as a rule; any other order unlinks this
  // one where it stands.
  for (FdzBatch** p = &t_batches; *p; p = &(*p)->outer_)
    if (*p == this) {
      *p = outer_;
      break;
    }
  // Null when an outer batch served or memory ran out, and deleting null does nothing. If an outer
  // batch ends first, later FdzLookups calls no longer find its index.
  delete index_;
}

// Finds the innermost batch of this thread that belongs to this file and has an index. Null tells
// callers to search linearly.
const CWIRFile::FdzIndex* CWIRFile::FdzLookups() const {
  for (const FdzBatch* b = t_batches; b; b = b->outer_)
    if (&b->file_ == this && b->index_) return b->index_;
  return nullptr;
}

// The cast only restores write access to a unit this object owns, matching what GetUnit1 returns.
UNIT1_STRUCT* CWIRFile::FdzUnit(uint32_t id) {
  const FdzIndex* index = FdzLookups();
  return index ? const_cast<UNIT1_STRUCT*>(index->units(id)) : GetUnit1(id);
}
