// Generator criterion blocks (generator differential, generator-transformer
// unit differential, the other generator criteria) and the phase and
// residual channels of a bus or a line.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "model/fdz_common.h"
#include "model/wirfile.h"

using namespace fdz;

namespace {

// Finds the phase and residual channels of a bus or line, and fills the generator parameter blocks
// from the channel map and the unit data. Each differential is built in two steps that must run in
// order: the channel step clears the block and sets slots and flags, then the coefficient step
// reads them to derive balance coefficients and the threshold. The Init entry points look up the
// unit, check its type and build a local block that is copied out at the end, so an unknown ID or
// wrong type leaves the caller's block cleared. The block of the other criteria is built in one
// pass, each settings group depending on the channels found.
constexpr int kMaxNeutralGroups = 3;

// The order is that of the block's branches: FdzPwrId_InitKs takes index 0 as the terminal current
// and index i as neutral group i.
const uint16_t kPwrIdRoles[4] = {180, 182, 183, 184};

}  // namespace

// Returns a mask with bit i set when slots[i] was filled; bits 0 to 2 are the phases and bit 3 the
// residual channel. A bus with usable entries for codes 1 and 9 gives 1 | 8 = 9. The caller must
// provide four bytes; they are reset to 0xFF even when the unit is null or of another type.
int CWIRFile::FdzSq_InitChns(UNIT1_STRUCT* unit, uint8_t* slots) {
  if (!slots) return 0;
  std::memset(slots, FDZ_NO_CHANNEL, 4);
  if (!unit) return 0;
  const uint8_t type = unit->byType;
  if (type != wir::UNIT_BUS && type != wir::UNIT_LINE) return 0;
  const uint16_t kind = type == wir::UNIT_BUS ? wir::CRIT_VOLTAGE : wir::CRIT_LINE;
  const uint32_t id = unit->dwID;
  const Channels ch(*this);
  int mask = 0;
  ch.ForEachEntryOf(id, [&](const U1U2CH_MAP& e) {
    if (e.wKind != kind) return;
    const uint8_t code = e.byCode;
    int slot = -1;
    if (type == wir::UNIT_BUS) {
      if (code >= 1 && code <= 3) slot = code - 1;
      if (code == 4 || code == 9) slot = 3;
    } else {
      if (code >= 5 && code <= 7) slot = code - 5;
      if (code == 8 || code == 10) slot = 3;
    }
    // The first usable entry wins. An unusable one does not occupy the slot, so a later entry for
    // the same phase can still fill it.
    if (slot < 0 || slots[slot] != FDZ_NO_CHANNEL || !ch.UsableEntry(e)) return;
    slots[slot] = static_cast<uint8_t>(e.wChnl);
    mask |= 1 << slot;
  });
  return mask;
}

// ---- generator differential ----------------------------------------------

void CWIRFile::FdzPwrId_InitChns(UNIT1_STRUCT* gen, RE3R_FDZ_PWR_Id* blk) {
  if (!blk) return;
  FdzClear(blk);
  if (!gen) return;
  blk->id = gen->dwID;
  FillBranchesFromMap(Channels(*this), blk->id, wir::CRIT_GENERATOR, kPwrIdRoles, blk->branch);
}

// Needs the slots and flags left by FdzPwrId_InitChns. An early return keeps those channels but
// sets no computed bits.
void CWIRFile::FdzPwrId_InitKs(UNIT1_STRUCT* gen, RE3R_FDZ_PWR_Id* blk) {
  if (!gen || !blk) return;
  const Channels ch(*this);
  FDZ_PWR_BRANCH* br = blk->branch;
  auto phases = [&](int i) { return ch.PhaseMask(br[i].slot, br[i].flags); };

  if (phases(0) == 0) return;

  // Groups beyond the three that the block has are not there.
  const int groups = std::min<int>(gen->Gen.byNeutralGroups, kMaxNeutralGroups);
  // The sum counts the branches of complete groups only; it is the numerator of every branch
  // factor below, so it has to be finished before the second loop.
  double sum = 0.0;
  int completeGroups = 0;
  for (int i = 1; i <= groups; ++i) {
    if (phases(i) == FDZ_PHASE_MASK && GenGroupBranches(*gen, i) > 0) {
      sum += GenGroupBranches(*gen, i);
      ++completeGroups;
    }
  }
  // Two or three complete groups set bits 0 to 2, a single one sets bit 0 only.
  const uint16_t bits = completeGroups >= 2 ? 0x0007 : completeGroups == 1 ? 0x0001 : 0;
  if (bits == 0) return;

  // The terminal branch is the base; its ratio comes from its phase-A CT.
  double nBase = 0.0;
  const bool haveBase = (phases(0) & 1) && ch.Ratio(br[0].slot[0], nBase);
  bool ok = haveBase;
  // The terminal branch is its own base, so its coefficient is 1 in size and only the CT direction
  // decides the sign.
  br[0].K = Reversed(br[0].flags) ? -1.0f : 1.0f;
  br[0].N = 1.0f;

  for (int i = 1; i <= groups; ++i) {
    const uint8_t mask = phases(i);
    // A group with no channels is skipped without spoiling the result, while a group with some
    // channels but no usable ratio clears ok.
    if (mask == 0) continue;
    // A group without its phase-A CT has no ratio.
    double n = 0.0;
    double k = 0.0;
    // K is the group's CT ratio over the terminal one, negated for reversed CTs: a ratio of 1500
    // against a base of 3000 gives 0.5, or -0.5 when reversed.
    const bool haveK = haveBase && (mask & 1) && ch.Ratio(br[i].slot[0], n) && Divide(n, nBase, k) &&
                       Store(br[i].K, Reversed(br[i].flags) ? -k : k);
    if (!haveK) {
      br[i].K = 0.0f;
      ok = false;
    }
    const int count = GenGroupBranches(*gen, i);
    double factor = 0.0;
    // N is the sum over the group's own branch count. Two complete groups with 2 and 3 branches
    // give a sum of 5 and factors of 2.5 and about 1.67.
    if (!(count > 0 && Divide(sum, count, factor) && Store(br[i].N, factor))) {
      br[i].N = 0.0f;
      ok = false;
    }
  }

  // Rated current in A over n_base, from MW and kV: the recorders take the
  // threshold in this scale, without the factor 1000 of the transformer
  // blocks.
  double rated = 0.0;
  double perBase = 0.0;
  float threshold = 0.0f;
  if (!(haveBase && Divide(gen->Gen.dCapacity, std::sqrt(3.0) * gen->Gen.dCosPhi * gen->dRatedU, rated) &&
        Divide(rated, nBase, perBase) && Store(threshold, perBase * 0.1))) {
    threshold = 0.0f;
    ok = false;
  }
  for (float& t : blk->threshold) t = threshold;

  // One failed coefficient, factor or threshold withholds all three bits, although values already
  // stored for other branches stay in the block.
  if (ok)
    blk->flags1 |= bits;
  else
    blk->flags1 &= static_cast<uint16_t>(~0x0007);
  blk->flags2 = blk->flags1;
}

void CWIRFile::FdzPwrId_Init(uint32_t id, RE3R_FDZ_PWR_Id* blk) {
  if (!blk) return;
  FdzClear(blk);
  UNIT1_STRUCT* gen = FdzUnit(id);
  if (!gen || gen->byType != wir::UNIT_GENERATOR) return;
  // The local block has no initial value; the channel step clears it, which is why that call must
  // come first.
  RE3R_FDZ_PWR_Id work;
  FdzPwrId_InitChns(gen, &work);
  FdzPwrId_InitKs(gen, &work);
  std::memcpy(blk, &work, sizeof work);
}

// ---- generator-transformer unit differential -----------------------------

void CWIRFile::FdzPTGId_InitChns(UNIT1_STRUCT* gen, UNIT1_STRUCT* trm, RE3R_FDZ_PTG_Id* blk) {
  // Slots come from two kinds of map entries, with the joint generator-transformer kind preferred.
  // The CT self-compensation flag is taken from the transformer.
  if (!blk) return;
  FdzClear(blk);
  if (!gen || !trm) return;
  blk->genId = gen->dwID;
  blk->trmId = trm->dwID;
  if (trm->Trn.bySelfComp) blk->flags1 = blk->flags2 = FDZ_FLAG_SELFCOMP;

  const Channels ch(*this);
  for (int b = 0; b < 9; ++b) {
    const FDZ_PTG_ROW& row = g_PtgBranchTable[b];
    const bool ofTransformer = row.unitType == wir::UNIT_TRANSFORMER;
    const uint32_t unit = ofTransformer ? blk->trmId : blk->genId;
    const uint16_t ownKind = ofTransformer ? wir::CRIT_TRN_DIFF : wir::CRIT_GENERATOR;
    const uint16_t role = static_cast<uint16_t>(row.role);
    FDZ_TRM_BRANCH& br = blk->branch[b];
    for (int phase = 0; phase < 3; ++phase) {
      // Current codes 5, 6 and 7 stand for phases A, B and C.
      const uint16_t code = static_cast<uint16_t>(5 + phase);
      const U1U2CH_MAP* e = ch.Find(unit, role, wir::CRIT_GEN_TRN, code);
      // The fallback works per phase, so one branch can mix joint entries with entries of the
      // unit's own differential.
      if (!e) e = ch.Find(unit, role, ownKind, code);
      if (!e) break;  // a gap ends the branch: later phases stay empty
      if (br.slot[phase] != FDZ_NO_CHANNEL) continue;
      br.slot[phase] = static_cast<uint8_t>(e->wChnl);
      // Phase A alone decides the direction of the whole branch. This assignment overwrites the
      // flag byte, so the phase bits can only be set after the loop.
      if (phase == 0 && e->byReversed == 1) br.flags = FDZ_REVERSED;
    }
    SetPhaseBits(br.slot, br.flags);
  }
}

void CWIRFile::FdzPTGId_InitKs(UNIT1_STRUCT* /*gen*/, UNIT1_STRUCT* trm, RE3R_FDZ_PTG_Id* blk) {
  if (!trm || !blk) return;
  const Channels ch(*this);
  FDZ_TRM_BRANCH* br = blk->branch;
  auto complete = [&](int i) { return ch.Complete(br[i].slot, br[i].flags); };
  const uint8_t wt = trm->Trn.byWinding;

  if (!complete(0) || !complete(4)) return;
  // A two-winding transformer has no medium side, so only the other types must have branch 2 or 3
  // complete.
  if (!complete(2) && !complete(3) && wt != wir::WIND_TWO) return;
  bool lowSide = false;
  for (int i = 4; i <= 8; ++i) lowSide = lowSide || complete(i);
  if (!lowSide) return;
  bool ok = false;
  // When the compensation step returns false, the block is left without the computed mark.
  if (!CompensateTrmBranches(ch, *trm, br, 8, 0.3, blk->threshold, ok)) return;
  SetComputed(blk, FDZ_FLAG_COMPUTED, ok);
}

void CWIRFile::FdzPTGId_Init(uint32_t id, RE3R_FDZ_PTG_Id* blk) {
  if (!blk) return;
  FdzClear(blk);
  UNIT1_STRUCT* gen = FdzUnit(id);
  if (!gen || gen->byType != wir::UNIT_GENERATOR) return;
  // The generator names its main transformer by ID, 0 meaning none. The unit found must also have
  // the main subtype, otherwise the block stays cleared.
  const uint32_t trmId = gen->Gen.dwMainTrID;
  UNIT1_STRUCT* trm = trmId != 0 ? FdzUnit(trmId) : nullptr;
  if (!trm || trm->byType != wir::UNIT_TRANSFORMER || trm->bySubType != wir::TRN_MAIN) return;
  RE3R_FDZ_PTG_Id work;
  FdzPTGId_InitChns(gen, trm, &work);
  FdzPTGId_InitKs(gen, trm, &work);
  std::memcpy(blk, &work, sizeof work);
}

// ---- other generator criteria ----------------------------------------------

void CWIRFile::FdzPwrOth_Init(uint32_t id, RE3R_FDZ_PWR_Oth* blk) {
  if (!blk) return;
  FdzClear(blk);
  UNIT1_STRUCT* gen = FdzUnit(id);
  if (!gen || gen->byType != wir::UNIT_GENERATOR) return;

  const Channels ch(*this);
  const uint32_t genId = gen->dwID;
  RE3R_FDZ_PWR_Oth w;
  FdzClear(&w);
  w.id = genId;
  w.machineFlags = gen->bySubType == wir::GEN_HYDRO ? 0x80000000u : 0u;

  // The channel of the first (role, quantity) pair that the map holds.
  auto lookup = [&](std::initializer_list<std::pair<uint16_t, uint16_t>> keys) -> uint8_t {
    for (const auto& k : keys)
      if (const U1U2CH_MAP* e = ch.Find(genId, k.first, wir::CRIT_GENERATOR, k.second))
        return static_cast<uint8_t>(e->wChnl);
    return FDZ_NO_CHANNEL;
  };
  for (uint16_t i = 0; i < 3; ++i) {
    w.slotU[i] = lookup({{171, static_cast<uint16_t>(1 + i)}});
    w.slotI[i] = lookup({{180, static_cast<uint16_t>(5 + i)}});
  }
  w.slotU0 = lookup({{172, 4}, {172, 9}, {171, 4}, {171, 9}});
  w.slotUn = lookup({{173, 4}, {173, 9}});
  w.slotUz = lookup({{174, 4}, {174, 9}});
  w.slotUf = lookup({{190, 16}, {190, 24}});
  w.slotUfp = lookup({{191, 16}, {191, 24}});
  w.slotUfn = lookup({{192, 16}, {192, 24}});
  // Stays 0 without a phase-A current, so 0 means unknown rather than a direction.
  if (w.slotI[0] != FDZ_NO_CHANNEL) w.iDirection = gen->Gen.byTermDir != 0 ? 1 : -1;

  Store(w.xd, gen->Gen.dXd);
  Store(w.xq, gen->Gen.dXq);
  Store(w.xdp, gen->Gen.fXd1);
  Store(w.xs, gen->Gen.fTieX);

  auto has = [](uint8_t slot) { return slot != FDZ_NO_CHANNEL; };
  const bool ua = has(w.slotU[0]), ub = has(w.slotU[1]), uc = has(w.slotU[2]);
  const bool ia = has(w.slotI[0]), ib = has(w.slotI[1]), ic = has(w.slotI[2]);
  const bool u0 = has(w.slotU0), un = has(w.slotUn), uz = has(w.slotUz);
  const bool uf = has(w.slotUf), ufp = has(w.slotUfp), ufn = has(w.slotUfn);

  // A: rated secondary power; B: rated secondary current.
  double nV = 1.0;
  double a = 0.0;
  double b = 0.0;
  bool haveA = false;
  bool haveB = false;
  if (ua && ia) {
    double nC = 0.0;
    ch.Ratio(w.slotU[0], nV);
    ch.Ratio(w.slotI[0], nC);
    const double p = gen->Gen.dCapacity;
    double primary = 0.0;
    // With 300 MW, a current ratio of 3000 and a voltage ratio of 200, a is 3e8 / 6e5 = 500.
    haveA = Divide(p * 1000000.0, nC * nV, a);
    // MW times 1000 over kV gives amperes: 300 MW, power factor 0.85 and 20 kV make about 10189 A,
    // and b is about 3.4 A after a ratio of 3000.
    haveB = Divide(p * 1000.0, std::sqrt(3.0) * gen->Gen.dCosPhi * gen->dRatedU, primary) && Divide(primary, nC, b);
    if (!haveA) a = 0.0;
    // The reset matters because b is stored below without a look at haveB; a failed division must
    // leave those fields 0.
    if (!haveB) b = 0.0;
  }

  if (ua) {
    Store(w.terminal[0], ch.Rated(w.slotU[0]) * 0.1);
    w.terminal[2] = 5.0f;
  }
  if (ia) {
    Store(w.terminal[1], b * 0.05);
    Store(w.terminal[3], b * 0.05);
  }

  // Writes a settings group and its flag bits when every value has a
  // finite single-precision form; otherwise the group stays cleared.
  auto group = [&w](uint16_t bits, float* dst, std::initializer_list<double> values) {
    // A list may hold at most eight values and must match the length of dst, since the copy takes
    // its size from the list. Converting into tmp first keeps dst untouched when a value fails.
    float tmp[8] = {};
    size_t n = 0;
    for (double v : values)
      if (!Store(tmp[n++], v)) return;
    std::memcpy(dst, tmp, n * sizeof(float));
    w.flags |= bits;
  };
  const double ufd0 = gen->Gen.fNoLoadExciU;
  const double xs = gen->Gen.fTieX;
  const bool sixPhase = ia && ib && ic && ua && ub && uc;

  // The excitation voltage may come as one channel or as both pole-to-ground channels; one pole
  // alone is not enough.
  if (ia && ib && ua && ub && (uf || (ufp && ufn)))
    group(FDZ_OTH_0001, w.set0001, {ufd0 * 0.5, (xs + gen->Gen.dXd) * 0.8, -1.0, 10.0});
  if (ia && ib && ua && ub) group(FDZ_OTH_0002, w.set0002, {-1.0, -1.0, -1.0, -1.0, 85.0, 90.0});
  if (u0 && un) {
    double perNeutral = 0.0;
    double nN = 0.0;
    if (ch.Ratio(w.slotUn, nN) && Divide(nV * 1.4, nN, perNeutral))
      group(FDZ_OTH_0004, w.set0004, {ch.Rated(w.slotU0) * 0.1, perNeutral});
  }
  if (sixPhase && haveA) {
    // For a = 500 the three power settings are 600, 250 and 50.
    group(FDZ_OTH_08F8, w.set08F8, {5.0, a * 1.2, a * 0.5, a * 0.1, 0.5});
    // No other group shares a bit with 0x08F8, so this test is true only if the group above was
    // stored.
    if (w.flags & FDZ_OTH_08F8) w.set08F8b = 45.0f;
  }
  if (sixPhase && uz && haveA && haveB) {
    const double rz = ch.Rated(w.slotUz);
    group(FDZ_OTH_0100, w.set0100, {b * 0.03, rz * 0.03, a * 0.02, rz * 0.05, 75.0});
  }
  if (ua && ufp && ufn) group(FDZ_OTH_0200, w.set0200, {1.0, ufd0 * 0.3});
  if (ua && ub && uc) group(FDZ_OTH_0400, &w.set0400, {1.15});
  w.reserved62 = 0;

  std::memcpy(blk, &w, sizeof w);
}
