// Transformer criterion blocks: channel slots from the map, the choice of
// compensation records by connection group, balance coefficients and
// thresholds, and the degenerate configurations of converted files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/wirfile.h"
#include "tests/fixtures/fdz_fixtures.h"

using fdzfx::Config;
using fdzfx::SideSetup;

namespace {

// The tests compare floats exactly, so the constant is the single nearest to 1/sqrt 3 and not the
// double. Expected products widen it back to double before the last rounding, which need not give
// the same last bit as starting from a double 1/sqrt 3.
constexpr float kInvSqrt3 = 0.5773502588272095f;  // single-precision 1/sqrt(3.0)

// Branch indexes of DU3R_FDZ_TRM_Id.
enum { HV1, HV2, MV1, MV2, LV1, LV2, LV3 };

// The comparison covers every byte of a block, any unused ones included. It therefore passes for
// two blocks only if both were cleared whole first. It also tells -0.0 from 0.0, unlike a
// comparison of floats.
template <typename Block>
bool SameBytes(const Block& a, const Block& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The walk takes the whole block four bytes at a time and needs no knowledge of its layout. Id,
// flag and slot words are tested as floats too; such a word would fail only if its eight exponent
// bits were all ones.
template <typename Block>
bool AllFinite(const Block& b) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
  // Every f32 of the blocks lies at a 4-byte boundary.
  for (size_t off = 0; off + 4 <= sizeof b; off += 4) {
    float v;
    // Copying the bytes avoids reading a float through a pointer to another type and makes no
    // demand on the alignment of the block.
    std::memcpy(&v, p + off, 4);
    if (std::isnan(v) || std::isinf(v)) return false;
  }
  return true;
}

// Only the three phase weights are compared. The factor of the record goes into K, together with
// the sign of a reversed branch, so a caller checks K separately.
void ExpectMatrix(const FDZ_TRM_BRANCH& b, int record) {
  const WINDING_COEF& c = g_WindingCoefTable[record];
  EXPECT_EQ(b.matrix[0], c.weight[0]);
  EXPECT_EQ(b.matrix[1], c.weight[1]);
  EXPECT_EQ(b.matrix[2], c.weight[2]);
}

}  // namespace

// The records come in pairs: each odd record is the negative of the one before it, which is a turn
// by 180 degrees. In a balanced system the difference of two phases is sqrt 3 times a phase value,
// so records 2 to 5 carry 1/sqrt 3 and the single-phase records carry 1.
TEST(FdzWindingTable, RecordsAndSinglePrecisionFactor) {
  const int8_t weights[8][3] = {{1, 0, 0}, {-1, 0, 0}, {1, -1, 0}, {-1, 1, 0},
                                {1, 0, -1}, {-1, 0, 1}, {0, 1, 0},  {0, -1, 0}};
  const float third = static_cast<float>(1.0 / std::sqrt(3.0));
  const float factors[8] = {1.0f, 1.0f, third, third, third, third, 1.0f, 1.0f};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(0, std::memcmp(g_WindingCoefTable[i].weight, weights[i], 3));
    const float factor = g_WindingCoefTable[i].factor;  // the record is packed
    EXPECT_EQ(factor, factors[i]);
  }
  // This ties the literal used by the other tests to the table, so a changed factor is reported
  // here and not only as a wrong K further on.
  EXPECT_EQ(third, kInvSqrt3);
}

TEST(FdzClearedBlock, SlotsFFEverythingElseZero) {
  DU3R_FDZ_TRM_Id b;
  // The block starts with a pattern that is neither 0x00 nor 0xFF, so a byte that the clearing
  // leaves out shows up.
  std::memset(&b, 0x5A, sizeof b);
  FdzClear(&b);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
  for (size_t i = 0; i < sizeof b; ++i) {
    // A four-byte id is followed by seven branches of 12 bytes, which end at byte 88. The slots
    // are bytes 8 to 10 of a branch, for example bytes 12 to 14 of the block for HV 1. 0xFF marks
    // an empty slot because 0 is a valid channel index.
    const bool slot = i >= 4 && (i - 4) % 12 >= 8 && (i - 4) % 12 <= 10 && i < 88;
    EXPECT_EQ(p[i], slot ? 0xFF : 0x00) << "byte " << i;
  }
}

// ---- compensation records chosen by connection group -----------------------

struct GroupCase {
  const char* name;
  // 1 is an autotransformer, 2 a two-winding and 3 a three-winding transformer. The value decides
  // whether the medium-voltage side is read at all and by which rule.
  uint8_t winding;
  // The low-voltage code stands before the medium-voltage one, in the order in which the fixture
  // takes the sides. A swapped pair would still compile.
  uint8_t hv, lv, mv;
  bool computed;
  // The records are looked at only when computed is true; the zeros in the other rows have no
  // meaning.
  int hvRec, mvRec, lvRec;  // expected record, -1: branch untouched
};

class FdzTrmGroups : public ::testing::TestWithParam<GroupCase> {};

// Equal ratios and equal side voltages: every K is the record's factor.
TEST_P(FdzTrmGroups, ChoosesRecords) {
  const GroupCase& c = GetParam();
  Config cfg;
  const uint32_t t = cfg.Transformer(c.winding, {c.hv, 110.0}, {c.lv, 110.0}, {c.mv, 110.0}, 100.0);
  // All three sides get complete channels, also for a two-winding unit. An untouched medium branch
  // in those rows is thus due to the winding type and not to empty slots. With equal ratios and
  // voltages the quotient is (600 x 110) / (600 x 110) = 1, which leaves the factor alone in K.
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);
  cfg.CtBranch(t, 160, wir::CRIT_TRN_DIFF, 600.0);
  cfg.CtBranch(t, 150, wir::CRIT_TRN_DIFF, 600.0);

  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  EXPECT_EQ(b.id, t);
  // Only the low byte tells whether the coefficients were computed; the self-compensation flag
  // lies in the high byte.
  EXPECT_EQ(b.flags1 & 0xFF, c.computed ? 1 : 0);
  EXPECT_EQ(b.flags2, b.flags1);
  if (!c.computed) {
    EXPECT_EQ(b.branch[HV1].K, 0.0f);
    EXPECT_EQ(b.threshold, 0.0f);
    return;
  }
  const struct {
    int branch, rec;
  } expect[] = {{HV1, c.hvRec}, {MV1, c.mvRec}, {LV1, c.lvRec}};
  for (const auto& e : expect) {
    SCOPED_TRACE(e.branch);
    if (e.rec < 0) {
      EXPECT_EQ(b.branch[e.branch].K, 0.0f);
      EXPECT_EQ(0, b.branch[e.branch].matrix[0] | b.branch[e.branch].matrix[1] | b.branch[e.branch].matrix[2]);
    } else {
      ExpectMatrix(b.branch[e.branch], e.rec);
      const float factor = g_WindingCoefTable[e.rec].factor;
      EXPECT_EQ(b.branch[e.branch].K, factor);
    }
  }
}

// With a Y high-voltage side, the reference record decides how the other codes are read.
// Yy12d11_3w reads 110 and 115; the 115 selects reference 2, so code 110 gives record 2 and code
// 115 record 0. Yd7y6_3w has neither 113 nor 115, so reference 4 holds, 111 gives its negative,
// record 5, and 114 gives record 1. Code 112 is record 0 under reference 4 but record 7 under
// reference 2. An autotransformer's medium side shares the reference record and its own code is
// not read.
const GroupCase kGroupCases[] = {
    // Y high-voltage side: reference record 4, or 2 when a read code is 113/115.
    {"Yy12", 2, 101, 110, 0, true, 4, -1, 4},
    {"Yy6", 2, 101, 111, 0, true, 4, -1, 5},
    {"Yd1", 2, 101, 112, 0, true, 4, -1, 0},
    {"Yd5", 2, 101, 113, 0, true, 2, -1, 1},
    {"Yd7", 2, 101, 114, 0, true, 4, -1, 1},
    {"Yd11", 2, 101, 115, 0, true, 2, -1, 0},
    {"Yy12d11_3w", 3, 101, 110, 115, true, 2, 0, 2},
    {"Yd1d11_3w", 3, 101, 112, 115, true, 2, 0, 7},
    {"Yd7y6_3w", 3, 101, 114, 111, true, 4, 5, 1},
    {"Yy6d5_3w", 3, 101, 111, 113, true, 2, 1, 3},
    {"Yy12d7_3w", 3, 101, 110, 114, true, 4, 1, 4},
    {"YAuto_d11", 1, 101, 115, 0, true, 2, 2, 0},
    {"YAuto_d1", 1, 101, 112, 0, true, 4, 4, 0},
    {"YAuto_mvCodeNotRead", 1, 101, 114, 130, true, 4, 4, 1},
    // A code the Y rule reads outside 110..115: nothing at all.
    {"Y_lvDeltaCode", 2, 101, 133, 0, false, 0, 0, 0},
    {"Y_3w_mvOutside", 3, 101, 110, 0, false, 0, 0, 0},
    // D high-voltage side: record 0; each side by its own code.
    {"Dy1", 2, 102, 130, 0, true, 0, -1, 2},
    {"Dy5", 2, 102, 131, 0, true, 0, -1, 5},
    {"Dy7", 2, 102, 132, 0, true, 0, -1, 3},
    {"Dy11", 2, 102, 133, 0, true, 0, -1, 4},
    {"Dd12", 2, 102, 134, 0, true, 0, -1, 0},
    {"Dd6", 2, 102, 135, 0, true, 0, -1, 1},
    {"Dy11y1_3w", 3, 102, 133, 130, true, 0, 2, 4},
    {"DAuto_y11d6", 1, 102, 133, 135, true, 0, 1, 4},
    // A D-rule side outside 130..135 has no record; the others go on.
    {"D_lvStarCode", 2, 102, 115, 0, true, 0, -1, -1},
    {"D_3w_mvOutside", 3, 102, 133, 101, true, 0, -1, 4},
    // A high-voltage code other than Y is taken as D (zeroed legacy records).
    {"ZeroHvCode", 2, 0, 133, 0, true, 0, -1, 4},
    // Winding types other than 1, 2, 3 have no defined compensation.
    {"WindingType0", 0, 101, 115, 115, false, 0, 0, 0},
    {"WindingType4", 4, 102, 133, 133, false, 0, 0, 0},
};

// The generator turns the case name into the test name. GoogleTest wants such names unique within
// the suite and made of letters, digits and underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, FdzTrmGroups, ::testing::ValuesIn(kGroupCases),
                         [](const ::testing::TestParamInfo<GroupCase>& i) { return std::string(i.param.name); });

// ---- worked numbers --------------------------------------------------------

TEST(FdzTrmId, BalanceCoefficientsReferToHighVoltageBase) {
  Config cfg;
  const uint32_t t = cfg.Transformer(3, {101, 220.0}, {115, 10.5}, {110, 121.0}, 100.0);
  // The roles select the branch: 140 and 141 are HV 1 and 2, 160 and 161 MV 1 and 2, 150 to 152 LV
  // 1 to 3. HV 1 supplies the base 600 x 220 = 132000 for every K. MV 1 gives 145200 / 132000 =
  // 1.1, then times 0.57735; LV 1 gives 31500 / 132000 = 0.23864.
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);
  cfg.CtBranch(t, 141, wir::CRIT_TRN_DIFF, 1200.0);
  cfg.CtBranch(t, 160, wir::CRIT_TRN_DIFF, 1200.0);
  cfg.CtBranch(t, 150, wir::CRIT_TRN_DIFF, 3000.0);
  cfg.CtBranch(t, 152, wir::CRIT_TRN_DIFF, 3000.0, 1);

  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  ASSERT_EQ(b.flags1, 1);
  // Y/y12/d11 three-winding: reference record 2.
  EXPECT_EQ(b.branch[HV1].K, kInvSqrt3);
  EXPECT_EQ(b.branch[HV2].K, static_cast<float>(2.0 * static_cast<double>(kInvSqrt3)));
  // (1200 x 121) / (600 x 220) x 1/sqrt3
  EXPECT_EQ(b.branch[MV1].K, 0.6350852847099304f);
  ExpectMatrix(b.branch[MV1], 2);
  // (3000 x 10.5) / (600 x 220) x 1.0, and its reversed twin on LV 3
  EXPECT_EQ(b.branch[LV1].K, 0.23863635957241058f);
  EXPECT_EQ(b.branch[LV3].K, -0.23863635957241058f);
  // Reversal changes the sign of K only. The weights stay those of record 0, so the sign is not
  // applied twice.
  ExpectMatrix(b.branch[LV3], 0);
  // Incomplete branches are left alone.
  EXPECT_EQ(b.branch[MV2].K, 0.0f);
  EXPECT_EQ(b.branch[LV2].flags, 0);
  // The low three bits stand for filled phases A, B and C, and the high nibble 0xF0 marks a
  // reversed branch. A complete reversed branch is therefore 0xF7.
  EXPECT_EQ(b.branch[LV3].flags, 0xF7);
}

// The expected values follow from 100 x 1000 / (sqrt 3 x 220) / 600 = 0.43739, the rated current
// behind the HV 1 transformer. Subtypes 0 and 1 take 0.3 of it, which is 0.13122, and subtype 2
// takes 0.4, which is 0.17495.
TEST(FdzTrmId, StartCurrentThresholdBySubtype) {
  const struct {
    uint8_t subtype;
    float threshold;
  } cases[] = {{0, 0.13121597468852997f}, {1, 0.13121597468852997f}, {2, 0.1749546229839325f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.subtype));
    Config cfg;
    const uint32_t t = cfg.Transformer(2, {101, 220.0}, {115, 10.5}, {0, 0.0}, 100.0, c.subtype);
    cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);
    cfg.CtBranch(t, 150, wir::CRIT_TRN_DIFF, 3000.0);
    DU3R_FDZ_TRM_Id b;
    cfg.file().FdzTrmId_Init(t, &b);
    EXPECT_EQ(b.threshold, c.threshold);
    EXPECT_EQ(b.flags1, 1);
  }
}

TEST(FdzTrmId, ReversedSecondBranchHasOppositeK) {
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {101, 220.0}, {115, 10.5}, {0, 0.0}, 100.0);
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);
  cfg.CtBranch(t, 141, wir::CRIT_TRN_DIFF, 600.0, 1);
  cfg.CtBranch(t, 150, wir::CRIT_TRN_DIFF, 3000.0);
  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  EXPECT_EQ(b.branch[HV2].flags, 0xF7);
  EXPECT_EQ(b.branch[HV2].K, -b.branch[HV1].K);
  // Without this check the test would also pass if nothing were computed, since -0.0 and 0.0
  // compare equal.
  EXPECT_NE(b.branch[HV1].K, 0.0f);
}

// Two steps write the flag words. The channel step sets 0x8000 from the unit's setting, and the
// coefficient step adds bit 0 once its values exist, which makes 0x8001.
TEST(FdzTrmId, SelfCompensationFlagInBothWords) {
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {102, 220.0}, {133, 10.5}, {0, 0.0}, 100.0, 0, true);
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);
  cfg.CtBranch(t, 150, wir::CRIT_TRN_DIFF, 3000.0);
  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  EXPECT_EQ(b.flags1, 0x8001);
  EXPECT_EQ(b.flags2, 0x8001);

  // Without a complete low-voltage branch the channel step's flag stays alone.
  Config cfg2;
  const uint32_t t2 = cfg2.Transformer(2, {102, 220.0}, {133, 10.5}, {0, 0.0}, 100.0, 0, true);
  cfg2.CtBranch(t2, 140, wir::CRIT_TRN_DIFF, 600.0);
  // The block still holds the first result. The expected 0x8000 shows that the old bit 0 does not
  // survive a new build.
  cfg2.file().FdzTrmId_Init(t2, &b);
  EXPECT_EQ(b.flags1, 0x8000);
  EXPECT_EQ(b.flags2, 0x8000);
}

// ---- channel step ------------------------------------------------------------

TEST(FdzTrmIdChannels, FirstEntryWinsAndOnlyPhaseASetsReversal) {
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {101, 220.0}, {115, 10.5}, {0, 0.0}, 100.0);
  const uint32_t ct = cfg.Sensor(t, wir::SENSOR_CT, 600.0);
  const int a = cfg.Channel(ct, wir::Q_IA);
  const int a2 = cfg.Channel(ct, wir::Q_IA);
  const int bb = cfg.Channel(ct, wir::Q_IB);
  const int c = cfg.Channel(ct, wir::Q_IC);
  cfg.Map(t, 140, wir::CRIT_TRN_DIFF, a, wir::Q_IA, 0);
  cfg.Map(t, 140, wir::CRIT_TRN_DIFF, bb, wir::Q_IB, 1);  // phase B reversed: no reversal
  cfg.Map(t, 140, wir::CRIT_TRN_DIFF, c, wir::Q_IC);
  // A second entry for HV 1 phase A, later in the map and reversed, as a file
  // may hold one: stored under another kind, then made a duplicate in place.
  cfg.Map(t, 140, 99, a2, wir::Q_IA, 1);
  U1U2CH_MAP* entries = static_cast<U1U2CH_MAP*>(cfg.file().GetUnit(12));
  // The edit below addresses the entry by its position, so the test first makes sure that the
  // fourth entry is the last one added.
  ASSERT_EQ(cfg.file().GetCount(12), 4);
  // From here on the map holds two entries with the same unit, role, kind and phase. The channel
  // step goes through the map in order, and the later entry must change neither the slot nor the
  // reversal.
  entries[3].wKind = wir::CRIT_TRN_DIFF;

  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_InitChns(&cfg.U1(t), &b);
  EXPECT_EQ(b.branch[HV1].slot[0], a);
  EXPECT_EQ(b.branch[HV1].slot[1], bb);
  EXPECT_EQ(b.branch[HV1].slot[2], c);
  // Neither the reversed phase B nor the reversed duplicate of phase A leaves a trace in the high
  // nibble, because only the entry that fills slot A decides on it.
  EXPECT_EQ(b.branch[HV1].flags, 0x07);
  EXPECT_EQ(b.id, t);
}

struct ChannelCase {
  const char* name;
  // The phases form a bit mask with A as 1, B as 2 and C as 4, the same order as in the flags. A
  // mask of 3 maps A and B.
  int phases;        // phases mapped for HV 1
  uint16_t kind;     // criterion kind of the entries
  uint16_t role;
  uint8_t flags;     // expected phase flags of HV 1
};

class FdzTrmIdChannelCases : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(FdzTrmIdChannelCases, PhaseFlagsFollowFilledSlots) {
  const ChannelCase& c = GetParam();
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {101, 220.0}, {115, 10.5}, {0, 0.0}, 100.0);
  // The entries are all reversed. Whether the high nibble appears thus depends only on phase A
  // being mapped.
  cfg.CtBranch(t, c.role, c.kind, 600.0, 1, c.phases);
  cfg.CtBranch(t, 150, wir::CRIT_TRN_DIFF, 3000.0);
  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  EXPECT_EQ(b.branch[HV1].flags, c.flags);
  // Only a complete HV 1 allows the coefficients.
  EXPECT_EQ(b.flags1, (c.flags & 7) == 7 ? 1 : 0);
  for (int p = 0; p < 3; ++p)
    EXPECT_EQ(b.branch[HV1].slot[p] != 0xFF, (c.flags >> p) & 1) << p;
}

// Mask 3 gives 0xF3: the branch is incomplete, yet phase A already marks it as reversed. Mask 6
// gives 0x06, as the phase that carries the reversal is absent. An entry of another kind, or with
// role 142, fills no slot in this block.
const ChannelCase kChannelCases[] = {
    {"AllPhasesReversed", 7, wir::CRIT_TRN_DIFF, 140, 0xF7},
    {"MissingPhaseC", 3, wir::CRIT_TRN_DIFF, 140, 0xF3},
    {"MissingPhaseA_NoReversal", 6, wir::CRIT_TRN_DIFF, 140, 0x06},
    {"OnlyPhaseB", 2, wir::CRIT_TRN_DIFF, 140, 0x02},
    {"OtherKindIgnored", 7, wir::CRIT_TRN_OTHER, 140, 0x00},
    {"AutoKindIgnored", 7, wir::CRIT_AUTO_DIFF, 140, 0x00},
    {"BackupRoleIgnored", 7, wir::CRIT_TRN_DIFF, 142, 0x00},
};

INSTANTIATE_TEST_SUITE_P(Cases, FdzTrmIdChannelCases, ::testing::ValuesIn(kChannelCases),
                         [](const ::testing::TestParamInfo<ChannelCase>& i) { return std::string(i.param.name); });

// ---- preconditions of the coefficient step -----------------------------------

struct CompleteCase {
  const char* name;
  uint8_t winding;
  std::vector<uint16_t> roles;  // complete branches
  bool computed;
};

class FdzTrmIdComplete : public ::testing::TestWithParam<CompleteCase> {};

// HV 1 must be complete itself, since its ratio is the base, and HV 2 cannot stand in for it. Any
// complete low-voltage branch is enough. Winding types 1 and 3 also need one complete
// medium-voltage branch, while type 2 does without.
TEST_P(FdzTrmIdComplete, NeedsHv1AndOneMediumAndOneLowBranch) {
  const CompleteCase& c = GetParam();
  Config cfg(3);
  const uint32_t t = cfg.Transformer(c.winding, {101, 220.0}, {115, 10.5}, {110, 121.0}, 100.0);
  for (uint16_t role : c.roles) cfg.CtBranch(t, role, wir::CRIT_TRN_DIFF, 600.0);
  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  // Flag, threshold and K are tested against the same condition, so a half-computed block fails
  // whichever part was written.
  EXPECT_EQ(b.flags1 == 1, c.computed);
  EXPECT_EQ(b.threshold != 0.0f, c.computed);
  EXPECT_EQ(b.branch[HV1].K != 0.0f, c.computed);
}

const CompleteCase kCompleteCases[] = {
    {"TwoWindingHvLv", 2, {140, 150}, true},
    {"TwoWindingHv2Lv", 2, {141, 150}, false},
    {"TwoWindingNoLow", 2, {140, 141}, false},
    {"TwoWindingLv3Only", 2, {140, 152}, true},
    {"ThreeWindingNoMedium", 3, {140, 150}, false},
    {"ThreeWindingMv2", 3, {140, 161, 151}, true},
    {"AutoNoMedium", 1, {140, 150}, false},
    {"AutoFull", 1, {140, 160, 150}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FdzTrmIdComplete, ::testing::ValuesIn(kCompleteCases),
                         [](const ::testing::TestParamInfo<CompleteCase>& i) { return std::string(i.param.name); });

// The balance dialogs fill the slots themselves and call the coefficient step.
TEST(FdzTrmIdKs, ReadsOnlySlotsAndFlagsOfTheCaller) {
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {102, 220.0}, {133, 10.5}, {0, 0.0}, 100.0);
  const uint32_t hv = cfg.Sensor(t, wir::SENSOR_CT, 600.0);
  const uint32_t lv = cfg.Sensor(t, wir::SENSOR_CT, 3000.0);
  int hvCh[3], lvCh[3];
  for (int p = 0; p < 3; ++p) hvCh[p] = cfg.Channel(hv, static_cast<uint8_t>(wir::Q_IA + p));
  for (int p = 0; p < 3; ++p) lvCh[p] = cfg.Channel(lv, static_cast<uint8_t>(wir::Q_IA + p));

  DU3R_FDZ_TRM_Id b;
  // The coefficient step takes the slots and flags as it finds them. Without the clearing, the
  // unused branches would hold stray values and might count as filled.
  FdzClear(&b);
  b.id = t;
  for (int p = 0; p < 3; ++p) {
    b.branch[HV1].slot[p] = static_cast<uint8_t>(hvCh[p]);
    b.branch[LV2].slot[p] = static_cast<uint8_t>(lvCh[p]);
  }
  b.branch[HV1].flags = 0x07;
  b.branch[LV2].flags = 0xF7;
  // No map entry exists here, so the step can find the ratios only by going from the slot to its
  // channel and from there to the sensor. The expected K of LV 2 is -0.23864 x 0.57735 = -0.13778.
  cfg.file().FdzTrmId_InitKs(&cfg.U1(t), &b);
  EXPECT_EQ(b.flags1, 1);
  EXPECT_EQ(b.branch[HV1].K, 1.0f);
  ExpectMatrix(b.branch[HV1], 0);
  // -(3000 x 10.5)/(600 x 220) x 1/sqrt3, from a double product
  EXPECT_EQ(b.branch[LV2].K,
            static_cast<float>(-(3000.0 * 10.5) / (600.0 * 220.0) * static_cast<double>(kInvSqrt3)));
  ExpectMatrix(b.branch[LV2], 4);
}

// ---- degenerate configurations ------------------------------------------------

struct DegenerateCase {
  const char* name;
  double hvRatio;
  double uH;
  double lvRatio;
  double uL;
};

class FdzTrmIdDegenerate : public ::testing::TestWithParam<DegenerateCase> {};

// A zero or non-finite divisor: no inf, no NaN, no computed flag.
TEST_P(FdzTrmIdDegenerate, NoValueNeedsAZeroDivisor) {
  const DegenerateCase& c = GetParam();
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {101, c.uH}, {115, c.uL}, {0, 0.0}, 100.0);
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, c.hvRatio);
  cfg.CtBranch(t, 150, wir::CRIT_TRN_DIFF, c.lvRatio);
  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  EXPECT_TRUE(AllFinite(b));
  // The mask leaves the high byte out, because only the computed bits must be absent.
  EXPECT_EQ(b.flags1 & 0xFF, 0);
  EXPECT_EQ(b.flags2, b.flags1);
  EXPECT_EQ(b.branch[LV1].K, 0.0f);
  EXPECT_EQ(b.threshold, 0.0f);
  // The channel step's work is still there.
  EXPECT_EQ(b.branch[HV1].flags, 0x07);

  // The reduced layout behaves differently from the full one. When no coefficients were computed
  // it is cleared whole, while the full block keeps its id, slots and phase flags.
  RE3R_FDZ_TRME_Id e;
  cfg.file().FdzTrmId_Init(t, &e);
  EXPECT_TRUE(SameBytes(e, fdzfx::Cleared<RE3R_FDZ_TRME_Id>()));
}

// ZeroedSides would be 0 / 0 and so NaN. KOverflowsSingle has divisors that are not zero, but
// (1e30 x 10.5) / (1e-20 x 1e-20) is about 1e71: finite as a double, infinite as a float. The
// result must therefore be checked for the single range as well as the divisor for zero.
const DegenerateCase kDegenerateCases[] = {
    {"HvCtRatioZero", 0.0, 220.0, 3000.0, 10.5},
    {"HvVoltageZero", 600.0, 0.0, 3000.0, 10.5},
    {"ZeroedSides", 600.0, 0.0, 3000.0, 0.0},
    {"HvVoltageNaN", 600.0, std::nan(""), 3000.0, 10.5},
    {"HvRatioInfinite", INFINITY, 220.0, 3000.0, 10.5},
    {"KOverflowsSingle", 1e-20, 1e-20, 1e30, 10.5},
};

INSTANTIATE_TEST_SUITE_P(Cases, FdzTrmIdDegenerate, ::testing::ValuesIn(kDegenerateCases),
                         [](const ::testing::TestParamInfo<DegenerateCase>& i) { return std::string(i.param.name); });

TEST(FdzTrmIdDegenerate, SlotsOutsideTheChannelBlockMakeTheBranchIncomplete) {
  Config cfg(1);  // 16 channels
  const uint32_t t = cfg.Transformer(2, {102, 220.0}, {133, 10.5}, {0, 0.0}, 100.0);
  const uint32_t ct = cfg.Sensor(t, wir::SENSOR_CT, 600.0);
  int ch[3];
  for (int p = 0; p < 3; ++p) ch[p] = cfg.Channel(ct, static_cast<uint8_t>(wir::Q_IA + p));

  // 16 is the first index past the channel block, 200 lies far beyond it, and 0xFF is the mark of
  // an empty slot.
  const uint8_t badSlots[] = {16, 200, 0xFF};
  for (uint8_t bad : badSlots) {
    SCOPED_TRACE(int(bad));
    DU3R_FDZ_TRM_Id b;
    FdzClear(&b);
    for (int p = 0; p < 3; ++p) {
      b.branch[HV1].slot[p] = static_cast<uint8_t>(ch[p]);
      b.branch[LV1].slot[p] = static_cast<uint8_t>(ch[p]);
    }
    b.branch[LV1].slot[0] = bad;
    // The flags claim a complete branch although slot 0 is bad. The coefficient step must
    // therefore test the slots itself and not rely on the phase bits.
    b.branch[HV1].flags = b.branch[LV1].flags = 0x07;
    cfg.file().FdzTrmId_InitKs(&cfg.U1(t), &b);
    EXPECT_EQ(b.flags1, 0);
    EXPECT_EQ(b.branch[HV1].K, 0.0f);
  }
}

TEST(FdzTrmIdDegenerate, ChannelWithoutSensorMakesTheBranchIncomplete) {
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {102, 220.0}, {133, 10.5}, {0, 0.0}, 100.0);
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);
  const int lv = cfg.CtBranch(t, 150, wir::CRIT_TRN_DIFF, 3000.0);
  CHNL_STRUCT* c = cfg.file().GetAChnl(lv);
  // The map entry stays as it was and only the channel's link is broken. The channel step then
  // drops this one phase, which leaves B and C and so the flags 0x06.
  c->dwU2ID = 0xABCDEF;  // the sensor it names is gone
  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  EXPECT_EQ(b.branch[LV1].slot[0], 0xFF);
  EXPECT_EQ(b.branch[LV1].flags, 0x06);
  EXPECT_EQ(b.flags1, 0);
}

TEST(FdzTrmIdDegenerate, MapEntriesOutsideTheBlockOrWithoutSensorAreSkipped) {
  Config cfg(1);
  const uint32_t t = cfg.Transformer(2, {102, 220.0}, {133, 10.5}, {0, 0.0}, 100.0);
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);
  const uint32_t ct = cfg.Sensor(t, wir::SENSOR_CT, 3000.0);
  const int ib = cfg.Channel(ct, wir::Q_IB);
  const int ic = cfg.Channel(ct, wir::Q_IC);
  cfg.Map(t, 150, wir::CRIT_TRN_DIFF, 16, wir::Q_IA, 0, ct);   // index == nAC
  cfg.Map(t, 150, wir::CRIT_TRN_DIFF, ib, wir::Q_IB, 0, 0x777);  // entry's sensor missing
  cfg.Map(t, 150, wir::CRIT_TRN_DIFF, ic, wir::Q_IC);
  // Cut to one byte, 300 would become 44 and look like an ordinary slot. The range must be tested
  // on the full index before it is stored.
  cfg.Map(t, 151, wir::CRIT_TRN_DIFF, 300, wir::Q_IA, 0, ct);  // beyond a slot byte
  DU3R_FDZ_TRM_Id b;
  cfg.file().FdzTrmId_Init(t, &b);
  EXPECT_EQ(b.branch[LV1].slot[0], 0xFF);
  EXPECT_EQ(b.branch[LV1].slot[1], 0xFF);
  EXPECT_EQ(b.branch[LV1].slot[2], ic);
  EXPECT_EQ(b.branch[LV1].flags, 0x04);
  EXPECT_EQ(b.branch[LV2].flags, 0x00);
  EXPECT_EQ(b.branch[LV2].slot[0], 0xFF);
  EXPECT_EQ(b.flags1, 0);
}

// ---- build steps and the reduced layouts -------------------------------------

TEST(FdzTrmBuild, UnknownOrForeignUnitLeavesClearedBlocks) {
  Config cfg;
  const uint32_t gen = cfg.Generator(300, 0.85, 20, 1, 2);
  const uint32_t twoWinding = cfg.Transformer(2, {102, 220.0}, {133, 10.5}, {0, 0.0}, 100.0);
  // 0 and 12345 name no unit, while the generator exists but is of the wrong type. All three must
  // end the same way.
  const uint32_t ids[] = {0, 12345, gen};
  for (uint32_t id : ids) {
    SCOPED_TRACE(id);
    DU3R_FDZ_TRM_Id a;
    DU3R_FDZ_TRM_Idcw cw;
    DU3R_FDZ_TRM_Uf uf;
    RE3R_FDZ_TRMA_Id ra;
    RE3R_FDZ_TRME_Id re;
    // Filling the blocks first shows that clearing happens even when the unit is refused, so a
    // caller does not go on with old contents.
    std::memset(&a, 0x11, sizeof a);
    std::memset(&cw, 0x11, sizeof cw);
    cfg.file().FdzTrmId_Init(id, &a);
    cfg.file().FdzTrmIdcw_Init(id, &cw);
    cfg.file().FdzTrmUf_Init(id, &uf);
    cfg.file().FdzTrmId_Init(id, &ra);
    cfg.file().FdzTrmId_Init(id, &re);
    EXPECT_TRUE(SameBytes(a, fdzfx::Cleared<DU3R_FDZ_TRM_Id>()));
    EXPECT_TRUE(SameBytes(cw, fdzfx::Cleared<DU3R_FDZ_TRM_Idcw>()));
    EXPECT_TRUE(SameBytes(uf, fdzfx::Cleared<DU3R_FDZ_TRM_Uf>()));
    EXPECT_TRUE(SameBytes(ra, fdzfx::Cleared<RE3R_FDZ_TRMA_Id>()));
    EXPECT_TRUE(SameBytes(re, fdzfx::Cleared<RE3R_FDZ_TRME_Id>()));
  }
  // The split-side block is for autotransformers only.
  DU3R_FDZ_TRM_Idcw cw;
  cfg.file().FdzTrmIdcw_Init(twoWinding, &cw);
  EXPECT_TRUE(SameBytes(cw, fdzfx::Cleared<DU3R_FDZ_TRM_Idcw>()));
  // Null pointers change nothing and do not crash.
  cfg.file().FdzTrmId_Init(twoWinding, static_cast<DU3R_FDZ_TRM_Id*>(nullptr));
  DU3R_FDZ_TRM_Id untouched = fdzfx::Cleared<DU3R_FDZ_TRM_Id>();
  cfg.file().FdzTrmId_InitKs(nullptr, &untouched);
  EXPECT_TRUE(SameBytes(untouched, fdzfx::Cleared<DU3R_FDZ_TRM_Id>()));
}

TEST(FdzTrmBuild, ReducedLayoutsCopyTheirBranches) {
  Config cfg(3);
  const uint32_t t = cfg.Transformer(3, {101, 220.0}, {115, 10.5}, {110, 121.0}, 100.0);
  const uint16_t roles[] = {140, 141, 160, 161, 150, 151, 152};
  double ratio = 600.0;
  // The ratio grows with each branch, from 700 for HV 1 to 1300 for LV 3. The coefficients differ,
  // so a branch copied from the wrong place does not compare equal.
  for (uint16_t r : roles) cfg.CtBranch(t, r, wir::CRIT_TRN_DIFF, ratio += 100.0);
  DU3R_FDZ_TRM_Id full;
  RE3R_FDZ_TRMA_Id a;
  RE3R_FDZ_TRME_Id e;
  cfg.file().FdzTrmId_Init(t, &full);
  cfg.file().FdzTrmId_Init(t, &a);
  cfg.file().FdzTrmId_Init(t, &e);
  ASSERT_EQ(full.flags1, 1);

  EXPECT_EQ(a.id, t);
  EXPECT_TRUE(SameBytes(a.branch[0], full.branch[HV1]));
  EXPECT_TRUE(SameBytes(a.branch[1], full.branch[MV1]));
  EXPECT_TRUE(SameBytes(a.branch[2], full.branch[LV1]));
  EXPECT_TRUE(SameBytes(a.branch[3], full.branch[LV2]));
  EXPECT_EQ(a.flags1, full.flags1);
  EXPECT_EQ(a.flags2, full.flags2);
  EXPECT_EQ(a.threshold, full.threshold);

  EXPECT_EQ(e.id, t);
  EXPECT_TRUE(SameBytes(e.branch[0], full.branch[HV1]));
  EXPECT_TRUE(SameBytes(e.branch[1], full.branch[LV1]));
  EXPECT_EQ(e.flags1, full.flags1);
  EXPECT_EQ(e.threshold, full.threshold);
}

TEST(FdzTrmBuild, ReducedLayoutOfAnUncomputedBlockIsCleared) {
  Config cfg;
  // Self-compensation is switched on, so the full block would carry 0x8000 here. The reduced
  // layouts drop that flag and the id too.
  const uint32_t t = cfg.Transformer(2, {101, 220.0}, {115, 10.5}, {0, 0.0}, 100.0, 0, true);
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);  // no low-voltage branch
  RE3R_FDZ_TRME_Id e;
  RE3R_FDZ_TRMA_Id a;
  cfg.file().FdzTrmId_Init(t, &e);
  cfg.file().FdzTrmId_Init(t, &a);
  EXPECT_TRUE(SameBytes(e, fdzfx::Cleared<RE3R_FDZ_TRME_Id>()));
  EXPECT_TRUE(SameBytes(a, fdzfx::Cleared<RE3R_FDZ_TRMA_Id>()));
}

// ---- autotransformer split-side differential ----------------------------------

TEST(FdzTrmIdcw, CoefficientsAreRatiosToTheBase) {
  // The split-side block uses its own criterion kind and has its own branch order: 140, 141, 160,
  // 161 and then 143. The sides are joined electrically, so K holds no voltages and no winding
  // factor: 1200 / 600 = 2, and 400 / 600 for the neutral.
  Config cfg;
  const uint32_t t = cfg.Transformer(1, {101, 220.0}, {115, 10.5}, {110, 121.0}, 100.0, 0, true);
  cfg.CtBranch(t, 140, wir::CRIT_AUTO_DIFF, 600.0);
  cfg.CtBranch(t, 141, wir::CRIT_AUTO_DIFF, 600.0, 1);
  cfg.CtBranch(t, 160, wir::CRIT_AUTO_DIFF, 1200.0);
  cfg.CtBranch(t, 143, wir::CRIT_AUTO_DIFF, 400.0);
  cfg.CtBranch(t, 161, wir::CRIT_AUTO_DIFF, 1200.0, 0, 3);  // incomplete
  DU3R_FDZ_TRM_Idcw b;
  cfg.file().FdzTrmIdcw_Init(t, &b);
  EXPECT_EQ(b.id, t);
  // 0x8003 is the self-compensation flag 0x8000 with the two low bits that mark the coefficients
  // as computed.
  EXPECT_EQ(b.flags1, 0x8003);
  EXPECT_EQ(b.flags2, 0x8003);
  EXPECT_EQ(b.branch[0].K, 1.0f);
  EXPECT_EQ(b.branch[1].K, -1.0f);
  EXPECT_EQ(b.branch[2].K, 2.0f);
  EXPECT_EQ(b.branch[3].K, 0.0f);
  EXPECT_EQ(b.branch[3].flags, 0x03);
  EXPECT_EQ(b.branch[4].K, static_cast<float>(400.0 / 600.0));
  EXPECT_EQ(b.threshold1, 0.13121597468852997f);
  EXPECT_EQ(b.threshold2, b.threshold1);
}

TEST(FdzTrmIdcw, NeedsHv1NeutralAndAMediumBranch) {
  // The pairs in the list leave out one needed branch each. The last row has HV 2 in place of HV 1
  // and still fails, while MV 2 may replace MV 1.
  const struct {
    std::vector<uint16_t> roles;
    bool computed;
  } cases[] = {
      {{140, 160, 143}, true}, {{140, 161, 143}, true}, {{140, 160}, false},
      {{140, 143}, false},     {{141, 160, 143}, false},
  };
  for (const auto& c : cases) {
    Config cfg;
    const uint32_t t = cfg.Transformer(1, {101, 220.0}, {115, 10.5}, {110, 121.0}, 100.0);
    for (uint16_t r : c.roles) cfg.CtBranch(t, r, wir::CRIT_AUTO_DIFF, 600.0);
    DU3R_FDZ_TRM_Idcw b;
    cfg.file().FdzTrmIdcw_Init(t, &b);
    EXPECT_EQ(b.flags1 == 3, c.computed) << c.roles.size();
  }
}

TEST(FdzTrmIdcw, ZeroDivisors) {
  // n_base 0: nothing computable. U_H 0: coefficients, but no thresholds.
  const struct {
    double hvRatio, uH;
    float k2;
  } cases[] = {{0.0, 220.0, 0.0f}, {600.0, 0.0, 2.0f}};
  // The two divisors act at different points. With U_H at 0 the ratio 1200 / 600 still gives K =
  // 2, but the threshold divides by the voltage, so the flags stay 0 although coefficients are
  // present. A reader must go by the flags and not by K.
  for (const auto& c : cases) {
    Config cfg;
    const uint32_t t = cfg.Transformer(1, {101, c.uH}, {115, 10.5}, {110, 121.0}, 100.0);
    cfg.CtBranch(t, 140, wir::CRIT_AUTO_DIFF, c.hvRatio);
    cfg.CtBranch(t, 160, wir::CRIT_AUTO_DIFF, 1200.0);
    cfg.CtBranch(t, 143, wir::CRIT_AUTO_DIFF, 400.0);
    DU3R_FDZ_TRM_Idcw b;
    cfg.file().FdzTrmIdcw_Init(t, &b);
    EXPECT_TRUE(AllFinite(b));
    EXPECT_EQ(b.flags1, 0);
    EXPECT_EQ(b.flags2, 0);
    EXPECT_EQ(b.threshold1, 0.0f);
    EXPECT_EQ(b.threshold2, 0.0f);
    EXPECT_EQ(b.branch[2].K, c.k2);
  }
}

// ---- over-excitation -----------------------------------------------------------

TEST(FdzTrmUf, CompleteWithThreeHighVoltagePhases) {
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {101, 220.0}, {115, 10.5}, {0, 0.0}, 100.0);
  // Mapping the other role first moves the wanted channels away from index 0. A step that simply
  // took the first voltage channels would fail.
  cfg.PtBranch(t, 133, wir::CRIT_OVEREXC, 2200.0);  // low-voltage side: not read
  const int ua = cfg.PtBranch(t, 131, wir::CRIT_OVEREXC, 2200.0);
  DU3R_FDZ_TRM_Uf b;
  cfg.file().FdzTrmUf_Init(t, &b);
  EXPECT_EQ(b.id, t);
  EXPECT_EQ(b.slot[0], ua);
  EXPECT_EQ(b.slot[1], ua + 1);
  EXPECT_EQ(b.slot[2], ua + 2);
  EXPECT_EQ(b.flags, 0x07);
  EXPECT_EQ(b.flags1, 1);
  EXPECT_EQ(b.flags2, 1);
  EXPECT_EQ(b.setting, 1.15f);
}

TEST(FdzTrmUf, IncompleteIsClearedWhole) {
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {101, 220.0}, {115, 10.5}, {0, 0.0}, 100.0, 0, true);
  cfg.PtBranch(t, 131, wir::CRIT_OVEREXC, 2200.0, 3);
  // Phase C is present under another criterion kind, so only A and B count. Unlike the
  // differential block, this one keeps no partial work: slots, id and self-compensation flag all
  // go back to the cleared state.
  cfg.PtBranch(t, 131, wir::CRIT_TRN_OTHER, 2200.0, 4);  // Uc of another kind
  DU3R_FDZ_TRM_Uf b;
  cfg.file().FdzTrmUf_Init(t, &b);
  EXPECT_TRUE(SameBytes(b, fdzfx::Cleared<DU3R_FDZ_TRM_Uf>()));
}
