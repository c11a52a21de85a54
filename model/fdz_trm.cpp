// Transformer criterion blocks: longitudinal differential, autotransformer
// split-side differential, over-excitation and the two reduced layouts.
#include <cstring>

#include "model/fdz_common.h"
#include "model/wirfile.h"

using namespace fdz;

namespace {

// Fills the transformer parameter blocks from the channel map and the unit's ratings. The
// differential blocks take a channel step and then a coefficient step that depends on its slots
// and flags, while over-excitation needs channels only. The Init functions check the unit, build a
// local block and copy it out, so a rejected unit leaves a cleared block. The two reduced layouts
// are not computed on their own but cut out of a full longitudinal block.
const uint16_t kTrmIdRoles[7] = {140, 141, 160, 161, 150, 151, 152};
// The position of a role is its branch number, and the coefficient step tests branches by these
// numbers, so both must change together.
const uint16_t kTrmIdcwRoles[5] = {140, 141, 160, 161, 143};

// Clears the block and starts it for the transformer: ID and the CT
// self-compensation flag.
template <typename Block>
void StartBlock(const UNIT1_STRUCT& trm, Block* blk) {
  FdzClear(blk);
  blk->id = trm.dwID;
  if (trm.Trn.bySelfComp) blk->flags1 = blk->flags2 = FDZ_FLAG_SELFCOMP;
}

// Channel step of the branch blocks: started for the transformer, slots from
// the map entries of the block's criterion kind and roles.
template <typename Block, size_t N>
void InitBranchChns(CWIRFile& f, UNIT1_STRUCT* trm, Block* blk, uint16_t kind, const uint16_t (&roles)[N]) {
  if (!blk) return;
  // Without a transformer the block is still cleared, so no old content survives.
  if (!trm) {
    FdzClear(blk);
    return;
  }
  StartBlock(*trm, blk);
  FillBranchesFromMap(Channels(f), trm->dwID, kind, roles, blk->branch);
}

}  // namespace

void CWIRFile::FdzTrmId_InitChns(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Id* blk) {
  InitBranchChns(*this, trm, blk, wir::CRIT_TRN_DIFF, kTrmIdRoles);
}

void CWIRFile::FdzTrmId_InitKs(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Id* blk) {
  if (!trm || !blk) return;
  const Channels ch(*this);
  FDZ_TRM_BRANCH* br = blk->branch;
  auto complete = [&](int i) { return ch.Complete(br[i].slot, br[i].flags); };
  const uint8_t wt = trm->Trn.byWinding;

  // Needs HV 1, one medium branch unless there are two windings, and one low branch. The second HV
  // branch is optional. If a side is missing, the channels stay but the block is not marked
  // computed.
  if (!complete(0)) return;
  if (wt != wir::WIND_TWO && !complete(2) && !complete(3)) return;
  if (!complete(4) && !complete(5) && !complete(6)) return;
  // Excitation transformers get a higher start threshold factor than the others.
  const double factor = trm->bySubType == wir::TRN_EXCITATION ? 0.4 : 0.3;
  bool ok = false;
  if (!CompensateTrmBranches(ch, *trm, br, 6, factor, blk->threshold, ok)) return;
  SetComputed(blk, FDZ_FLAG_COMPUTED, ok);
}

void CWIRFile::FdzTrmId_Init(uint32_t id, DU3R_FDZ_TRM_Id* blk) {
  if (!blk) return;
  FdzClear(blk);
  UNIT1_STRUCT* trm = FdzUnit(id);
  if (!trm || trm->byType != wir::UNIT_TRANSFORMER) return;
  DU3R_FDZ_TRM_Id work;
  FdzTrmId_InitChns(trm, &work);
  FdzTrmId_InitKs(trm, &work);
  std::memcpy(blk, &work, sizeof work);
}

namespace {

// A reduced layout cut out of a computed longitudinal block: the ID, the
// branches listed in `from` whole, both flag words and the threshold; left
// cleared when the full block was not computed.
template <typename Reduced, size_t N>
void CutReduced(const DU3R_FDZ_TRM_Id& full, const int (&from)[N], Reduced* blk) {
  FdzClear(blk);
  // The mask leaves out the self-compensation bit: flags of 0x8000 alone count as not computed,
  // 0x8001 as computed.
  if ((full.flags1 & 0xFF) == 0) return;
  blk->id = full.id;
  // Positions in the reduced block follow the list, not the full block: with {0, 4}, LV 1 becomes
  // branch 1.
  for (size_t i = 0; i < N; ++i) blk->branch[i] = full.branch[from[i]];
  blk->flags1 = full.flags1;
  blk->flags2 = full.flags2;
  blk->threshold = full.threshold;
}

}  // namespace

void CWIRFile::FdzTrmId_Init(uint32_t id, RE3R_FDZ_TRMA_Id* blk) {
  if (!blk) return;
  DU3R_FDZ_TRM_Id full;
  // The pointer type selects the overload for the full layout, so this is not a recursion. That
  // overload clears its block first, so full is defined even for an unknown ID.
  FdzTrmId_Init(id, &full);
  static const int kFrom[4] = {0, 2, 4, 5};  // HV 1, MV 1, LV 1, LV 2
  CutReduced(full, kFrom, blk);
}

void CWIRFile::FdzTrmId_Init(uint32_t id, RE3R_FDZ_TRME_Id* blk) {
  if (!blk) return;
  DU3R_FDZ_TRM_Id full;
  FdzTrmId_Init(id, &full);
  static const int kFrom[2] = {0, 4};  // HV 1, LV 1
  CutReduced(full, kFrom, blk);
}

void CWIRFile::FdzTrmIdcw_InitChns(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Idcw* blk) {
  InitBranchChns(*this, trm, blk, wir::CRIT_AUTO_DIFF, kTrmIdcwRoles);
}

void CWIRFile::FdzTrmIdcw_InitKs(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Idcw* blk) {
  if (!trm || !blk) return;
  const Channels ch(*this);
  FDZ_TRMCW_BRANCH* br = blk->branch;
  auto complete = [&](int i) { return ch.Complete(br[i].slot, br[i].flags); };

  // HV 1, the common-winding neutral and at least one medium branch must be complete; HV 2 is
  // optional.
  if (!complete(0) || !complete(4) || (!complete(2) && !complete(3))) return;

  double nBase = 0.0;
  ch.Ratio(br[0].slot[0], nBase);
  bool ok = true;
  for (int i = 0; i < 5; ++i) {
    // An incomplete branch is no error: it keeps the zero coefficient from clearing.
    if (!complete(i)) continue;
    double n = 0.0;
    double k = 0.0;
    ch.Ratio(br[i].slot[0], n);
    // The coefficient is relative to the HV 1 ratio: 1200 against 600 gives 2, or -2 with reversed
    // CTs. HV 1 itself gets 1 in size.
    if (Divide(n, nBase, k) && Store(br[i].K, Reversed(br[i].flags) ? -k : k)) continue;
    br[i].K = 0.0f;
    // The loop goes on after a failure, so the other branches still get their coefficients, but
    // the block will not count as computed.
    ok = false;
  }

  double threshold = 0.0;
  // Both thresholds share one value, based on the HV rated voltage and the HV 1 ratio.
  if (TrmThreshold(trm->Trn.dCapacity, trm->Trn.Side[kHigh].dRatedU, nBase, 0.3, threshold) &&
      Store(blk->threshold1, threshold)) {
    blk->threshold2 = blk->threshold1;
  } else {
    blk->threshold1 = blk->threshold2 = 0.0f;
    ok = false;
  }
  SetComputed(blk, FDZ_FLAG_COMPUTED | 0x0002, ok);
}

void CWIRFile::FdzTrmIdcw_Init(uint32_t id, DU3R_FDZ_TRM_Idcw* blk) {
  if (!blk) return;
  FdzClear(blk);
  UNIT1_STRUCT* trm = FdzUnit(id);
  // Only autotransformers have this criterion; other winding types get a cleared block.
  if (!trm || trm->byType != wir::UNIT_TRANSFORMER || trm->Trn.byWinding != wir::WIND_AUTO) return;
  DU3R_FDZ_TRM_Idcw work;
  FdzTrmIdcw_InitChns(trm, &work);
  FdzTrmIdcw_InitKs(trm, &work);
  std::memcpy(blk, &work, sizeof work);
}

void CWIRFile::FdzTrmUf_InitChns(UNIT1_STRUCT* trm, DU3R_FDZ_TRM_Uf* blk) {
  if (!blk) return;
  if (!trm) {
    FdzClear(blk);
    return;
  }
  StartBlock(*trm, blk);
  const Channels ch(*this);
  const uint32_t id = trm->dwID;
  ch.ForEachEntryOf(id, [&](const U1U2CH_MAP& e) {
    const uint8_t code = e.byCode;
    if (e.wKind != wir::CRIT_OVEREXC || e.wRole != 131) return;
    if (code < 1 || code > 3 || !ch.UsableEntry(e)) return;
    const int phase = code - 1;
    // The first usable entry of a phase is kept, later duplicates are ignored.
    if (blk->slot[phase] != FDZ_NO_CHANNEL) return;
    blk->slot[phase] = static_cast<uint8_t>(e.wChnl);
    blk->flags |= static_cast<uint8_t>(1u << phase);
  });
  // All or nothing: with any phase missing even the ID and the self-compensation flag are wiped,
  // whereas the differential blocks keep partial channels.
  if ((blk->flags & FDZ_PHASE_MASK) == FDZ_PHASE_MASK) {
    // Or-ing keeps the self-compensation bit that StartBlock may have set.
    blk->flags1 |= FDZ_FLAG_COMPUTED;
    blk->flags2 |= FDZ_FLAG_COMPUTED;
    blk->setting = 1.15f;
  } else {
    FdzClear(blk);
  }
}

void CWIRFile::FdzTrmUf_Init(uint32_t id, DU3R_FDZ_TRM_Uf* blk) {
  if (!blk) return;
  FdzClear(blk);
  UNIT1_STRUCT* trm = FdzUnit(id);
  if (!trm || trm->byType != wir::UNIT_TRANSFORMER) return;
  DU3R_FDZ_TRM_Uf work;
  FdzTrmUf_InitChns(trm, &work);
  std::memcpy(blk, &work, sizeof work);
}
