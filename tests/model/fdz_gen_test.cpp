// Generator criterion blocks and the phase and residual channels of buses
// and lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/wirfile.h"
#include "tests/fixtures/fdz_fixtures.h"

using fdzfx::Config;

namespace {

// Compares the raw object bytes, padding and unused fields included, so it also catches a stray
// write that a field-by-field check would miss. Floats must match bit for bit: 0.0 and -0.0 count
// as different.
template <typename Block>
bool SameBytes(const Block& a, const Block& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Terminal: 300 MW, cos 0.85, 20 kV, CT 12000/5 (ratio 2400).
constexpr double kP = 300.0, kCos = 0.85, kU = 20.0, kNc = 2400.0, kNv = 200.0;

}  // namespace

// ---- bus and line channels -------------------------------------------------------

TEST(FdzSq, LineAndBusChannels) {
  Config cfg;
  const uint32_t line = cfg.Unit(wir::UNIT_LINE);
  // CtBranch returns the index of its first channel. The phases follow it without gaps, which is
  // why the checks below use ia + 1 and ia + 2.
  const int ia = cfg.CtBranch(line, 111, wir::CRIT_LINE, 600.0);
  const uint32_t zct = cfg.Sensor(line, wir::SENSOR_CT, 600.0);
  const int in = cfg.Channel(zct, wir::Q_IN);
  cfg.Map(line, 112, wir::CRIT_LINE, in, wir::Q_IN);
  uint8_t slots[4];
  // Bit i of the returned mask says that slots[i] was found, so three phases and the residual
  // channel give 1 + 2 + 4 + 8 = 15.
  EXPECT_EQ(cfg.file().FdzSq_InitChns(&cfg.U1(line), slots), 15);
  EXPECT_EQ(slots[0], ia);
  EXPECT_EQ(slots[1], ia + 1);
  EXPECT_EQ(slots[2], ia + 2);
  EXPECT_EQ(slots[3], in);

  const uint32_t bus = cfg.Unit(wir::UNIT_BUS);
  // The phase mask 5 is binary 101, so two channels are made and phase C sits at ua + 1, not ua +
  // 2. The slot position follows the phase, not the channel order.
  const int ua = cfg.PtBranch(bus, 101, wir::CRIT_VOLTAGE, 2200.0, 5);  // Ua, Uc
  const int u0 = cfg.PtChannel(bus, 102, wir::CRIT_VOLTAGE, 2200.0, wir::Q_UN);
  // Both residual channels have the same role and differ in the quantity code. Either code would
  // do, so the order of mapping decides here.
  const int u0b = cfg.PtChannel(bus, 102, wir::CRIT_VOLTAGE, 2200.0, wir::Q_3U0);  // later: loses
  (void)u0b;
  EXPECT_EQ(cfg.file().FdzSq_InitChns(&cfg.U1(bus), slots), 0b1101);
  EXPECT_EQ(slots[0], ua);
  // A missing phase leaves 0xFF in its slot and bit 1 clear in the mask. Zero could not mark a
  // gap, because it could be read as a channel index.
  EXPECT_EQ(slots[1], 0xFF);
  EXPECT_EQ(slots[2], ua + 1);
  EXPECT_EQ(slots[3], u0);
}

TEST(FdzSq, OtherUnitsAndKindsGiveNothing) {
  Config cfg;
  const uint32_t t = cfg.Transformer(2, {101, 220.0}, {115, 10.5}, {0, 0.0}, 100.0);
  cfg.CtBranch(t, 140, wir::CRIT_TRN_DIFF, 600.0);
  const uint32_t line = cfg.Unit(wir::UNIT_LINE);
  cfg.CtBranch(line, 111, wir::CRIT_TRN_OTHER, 600.0);  // wrong kind for a line
  // The slots start with values other than 0xFF, so the check below proves that the call clears
  // them even when it finds nothing.
  uint8_t slots[4] = {1, 2, 3, 4};
  EXPECT_EQ(cfg.file().FdzSq_InitChns(&cfg.U1(t), slots), 0);
  for (uint8_t s : slots) EXPECT_EQ(s, 0xFF);
  EXPECT_EQ(cfg.file().FdzSq_InitChns(&cfg.U1(line), slots), 0);
  // A null unit and a null slot array are both accepted and give an empty mask.
  EXPECT_EQ(cfg.file().FdzSq_InitChns(nullptr, slots), 0);
  EXPECT_EQ(cfg.file().FdzSq_InitChns(&cfg.U1(line), nullptr), 0);
}

// ---- generator differential ----------------------------------------------------

struct PwrFixture {
  Config cfg;
  uint32_t gen;
  // The groups argument is the number of neutral groups the generator claims, and b1 to b3 are the
  // parallel branches in each. The tests map channels afterwards, so the claim and the mapped
  // groups can disagree on purpose.
  PwrFixture(uint8_t groups, int16_t b1, int16_t b2, int16_t b3 = 0) {
    gen = cfg.Generator(kP, kCos, kU, groups, b1, b2, b3);
  }
  // Builds the block from the configuration as it stands at the call, so all mapping has to come
  // first. The block starts uninitialised and relies on FdzPwrId_Init to fill it.
  RE3R_FDZ_PWR_Id Build() {
    RE3R_FDZ_PWR_Id b;
    cfg.file().FdzPwrId_Init(gen, &b);
    return b;
  }
};

// Record 0 is the terminal, and records 1 to 3 are the neutral groups. K is a group's CT ratio
// over the terminal's, negative for a reversed CT. N is the branch total of the complete groups
// over the group's own branches. With 2 and 3 branches the total is 5, so N is 5 / 2 = 2.5 and 5 /
// 3.
TEST(FdzPwrId, TwoCompleteGroups) {
  PwrFixture f(2, 2, 3);
  f.cfg.CtBranch(f.gen, 180, wir::CRIT_GENERATOR, kNc);
  f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 1200.0);
  f.cfg.CtBranch(f.gen, 183, wir::CRIT_GENERATOR, 800.0, 1);
  f.cfg.CtBranch(f.gen, 181, wir::CRIT_GENERATOR, 100.0);  // transverse: not a branch
  const RE3R_FDZ_PWR_Id b = f.Build();
  EXPECT_EQ(b.id, f.gen);
  EXPECT_EQ(b.flags1, 0x0007);
  EXPECT_EQ(b.flags2, 0x0007);
  EXPECT_EQ(b.branch[0].K, 1.0f);
  EXPECT_EQ(b.branch[0].N, 1.0f);
  EXPECT_EQ(b.branch[1].K, 0.5f);
  EXPECT_EQ(b.branch[1].N, 2.5f);
  // The last CtBranch argument of 1 reverses the CT, which turns 800 / 2400 into a negative K. N
  // keeps its sign.
  EXPECT_EQ(b.branch[2].K, static_cast<float>(-800.0 / 2400.0));
  EXPECT_EQ(b.branch[2].N, static_cast<float>(5.0 / 3.0));
  EXPECT_EQ(b.branch[3].flags, 0);
  // P / (sqrt3 x cos x U) / n_base x 0.1, P in MW and U in kV
  for (float t : b.threshold) EXPECT_EQ(t, 0.0004245222662575543f);
}

// A group with a missing phase does not count towards the branch total. The total is therefore 2,
// not 5, and N is 2 / 2 for the complete group and 2 / 3 for the partial one, whose K and N are
// still worked out.
TEST(FdzPwrId, OneCompleteGroupAndAPartialOne) {
  PwrFixture f(2, 2, 3);
  f.cfg.CtBranch(f.gen, 180, wir::CRIT_GENERATOR, kNc, 1);
  f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 1200.0);
  f.cfg.CtBranch(f.gen, 183, wir::CRIT_GENERATOR, 1200.0, 0, 1);  // phase A only
  const RE3R_FDZ_PWR_Id b = f.Build();
  EXPECT_EQ(b.flags1, 0x0001);
  // The reversed terminal CT changes the sign of its own K and does not carry over to the groups,
  // which stay at +0.5.
  EXPECT_EQ(b.branch[0].K, -1.0f);
  EXPECT_EQ(b.branch[1].N, 1.0f);
  EXPECT_EQ(b.branch[1].K, 0.5f);
  EXPECT_EQ(b.branch[2].K, 0.5f);
  EXPECT_EQ(b.branch[2].N, static_cast<float>(2.0 / 3.0));
}

// The terminal and at least one neutral group must both have all three phases. Each half of the
// test takes one of the two away.
TEST(FdzPwrId, NoCompleteNeutralGroupComputesNothing) {
  PwrFixture f(2, 2, 3);
  f.cfg.CtBranch(f.gen, 180, wir::CRIT_GENERATOR, kNc);
  f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 1200.0, 0, 3);
  const RE3R_FDZ_PWR_Id b = f.Build();
  EXPECT_EQ(b.flags1, 0);
  EXPECT_EQ(b.flags2, 0);
  for (const FDZ_PWR_BRANCH& br : b.branch) {
    EXPECT_EQ(br.K, 0.0f);
    EXPECT_EQ(br.N, 0.0f);
  }
  for (float t : b.threshold) EXPECT_EQ(t, 0.0f);
  // The channel lookup is kept even though nothing is computed: the mask 0x03 still shows phases A
  // and B of group 1.
  EXPECT_EQ(b.branch[1].flags, 0x03);

  PwrFixture noTerminal(1, 2, 0);
  noTerminal.cfg.CtBranch(noTerminal.gen, 182, wir::CRIT_GENERATOR, 1200.0);
  EXPECT_EQ(noTerminal.Build().flags1, 0);
}

// The generator claims one group, so group 2 stays out of the total and N of group 1 is 2 / 2 = 1.
// Its channels are still looked up, which leaves 0x07 in the record beside a K of zero.
TEST(FdzPwrId, GroupsBeyondTheGeneratorsCountAreNotRead) {
  PwrFixture f(1, 2, 3);
  f.cfg.CtBranch(f.gen, 180, wir::CRIT_GENERATOR, kNc);
  f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 1200.0);
  f.cfg.CtBranch(f.gen, 183, wir::CRIT_GENERATOR, 1200.0);
  const RE3R_FDZ_PWR_Id b = f.Build();
  EXPECT_EQ(b.flags1, 0x0001);
  EXPECT_EQ(b.branch[1].N, 1.0f);
  EXPECT_EQ(b.branch[2].K, 0.0f);
  EXPECT_EQ(b.branch[2].flags, 0x07);
}

// The count 200 would run past the records if it were used as it is. Taken as 3, the total is 1 +
// 1 + 2 = 4, giving N of 4 / 1, 4 / 1 and 4 / 2.
TEST(FdzPwrId, NeutralGroupCountAboveThreeIsTakenAsThree) {
  PwrFixture f(200, 1, 1, 2);
  f.cfg.CtBranch(f.gen, 180, wir::CRIT_GENERATOR, kNc);
  f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 1200.0);
  f.cfg.CtBranch(f.gen, 183, wir::CRIT_GENERATOR, 1200.0);
  f.cfg.CtBranch(f.gen, 184, wir::CRIT_GENERATOR, 1200.0);
  const RE3R_FDZ_PWR_Id b = f.Build();
  EXPECT_EQ(b.flags1, 0x0007);
  EXPECT_EQ(b.branch[1].N, 4.0f);
  EXPECT_EQ(b.branch[2].N, 4.0f);
  EXPECT_EQ(b.branch[3].N, 2.0f);
}

// One set of generator data in which a single value spoils a divisor: the terminal ratio divides
// K, the power factor and voltage divide the threshold, and the branch count divides N.
struct PwrDegenerate {
  const char* name;
  double terminalRatio;
  double cosPhi;
  double ratedKv;
  int16_t b2;  // branches of group 2 (group 1 has 2)
};

class FdzPwrIdDegenerate : public ::testing::TestWithParam<PwrDegenerate> {};

// Channels are complete in every case, so the cleared flags can come from the bad value alone. K,
// N and the thresholds must be finite, since an infinity or NaN would spread through later sums.
TEST_P(FdzPwrIdDegenerate, ZeroDivisorLeavesTheBlockUncomputed) {
  const PwrDegenerate& c = GetParam();
  Config cfg;
  const uint32_t gen = cfg.Generator(kP, c.cosPhi, c.ratedKv, 2, 2, c.b2);
  cfg.CtBranch(gen, 180, wir::CRIT_GENERATOR, c.terminalRatio);
  cfg.CtBranch(gen, 182, wir::CRIT_GENERATOR, 1200.0);
  cfg.CtBranch(gen, 183, wir::CRIT_GENERATOR, 1200.0);
  RE3R_FDZ_PWR_Id b;
  cfg.file().FdzPwrId_Init(gen, &b);
  EXPECT_EQ(b.flags1, 0);
  EXPECT_EQ(b.flags2, 0);
  for (const FDZ_PWR_BRANCH& br : b.branch) {
    EXPECT_TRUE(std::isfinite(br.K));
    EXPECT_TRUE(std::isfinite(br.N));
  }
  for (float t : b.threshold) EXPECT_TRUE(std::isfinite(t));
}

// Each row changes one value from a good set with 3 branches in group 2. The negative count
// matters because a test for zero alone would let it through: 2 - 3 gives a total of -1.
const PwrDegenerate kPwrDegenerate[] = {
    {"TerminalCtRatioZero", 0.0, kCos, kU, 3},
    {"PowerFactorZero", kNc, 0.0, kU, 3},
    {"RatedVoltageZero", kNc, kCos, 0.0, 3},
    {"GroupWithoutBranches", kNc, kCos, kU, 0},
    {"NegativeBranchCount", kNc, kCos, kU, -3},
};

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, FdzPwrIdDegenerate, ::testing::ValuesIn(kPwrDegenerate),
                         [](const ::testing::TestParamInfo<PwrDegenerate>& i) { return std::string(i.param.name); });

// One bad group is enough to leave the flags clear, although group 1 is complete and gets its
// normal N.
TEST(FdzPwrId, GroupWithoutBranchesGetsNZero) {
  PwrFixture f(2, 2, 0);
  f.cfg.CtBranch(f.gen, 180, wir::CRIT_GENERATOR, kNc);
  f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 1200.0);
  f.cfg.CtBranch(f.gen, 183, wir::CRIT_GENERATOR, 1200.0);
  const RE3R_FDZ_PWR_Id b = f.Build();
  EXPECT_EQ(b.branch[1].N, 1.0f);  // sum 2 over group 1's 2 branches
  EXPECT_EQ(b.branch[2].N, 0.0f);
  EXPECT_EQ(b.flags1, 0);
}

// ---- generator-transformer unit differential -----------------------------------

struct PtgFixture {
  Config cfg{3};
  uint32_t trm;
  uint32_t gen;
  // The transformer has to be created first, because the generator stores its ID as the main
  // transformer. FdzPTGId_Init is given the generator's ID and finds the transformer through that
  // link.
  explicit PtgFixture(bool selfComp = false, uint8_t trmSubtype = 0) {
    trm = cfg.Transformer(2, {101, 242.0}, {115, 20.0}, {0, 0.0}, 360.0, trmSubtype, selfComp);
    gen = cfg.Generator(kP, kCos, kU, 1, 2, 0, 0, trm);
  }
  RE3R_FDZ_PTG_Id Build() {
    RE3R_FDZ_PTG_Id b;
    cfg.file().FdzPTGId_Init(gen, &b);
    return b;
  }
};

// The high-voltage branch is the base: its CT ratio times rated voltage divides the same product
// of the other branches. For the neutral group that is 6000 x 20 / (1200 x 242), about 0.413,
// negative because its CT is reversed. The self-compensation setting shows up as the top bit of
// both flag words.
TEST(FdzPTGId, TransformerAndGeneratorBranches) {
  PtgFixture f(true);
  f.cfg.CtBranch(f.trm, 140, wir::CRIT_TRN_DIFF, 1200.0);
  f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 6000.0, 1);
  f.cfg.CtBranch(f.trm, 150, wir::CRIT_TRN_DIFF, 9999.0);  // LV 1 is not part of the block
  const RE3R_FDZ_PTG_Id b = f.Build();
  EXPECT_EQ(b.genId, f.gen);
  EXPECT_EQ(b.trmId, f.trm);
  EXPECT_EQ(b.flags1, 0x8001);
  EXPECT_EQ(b.flags2, 0x8001);
  // Y/d11: HV record 2, LV (the neutral groups) record 0.
  EXPECT_EQ(b.branch[0].K, 0.5773502588272095f);
  EXPECT_EQ(b.branch[0].matrix[1], -1);
  EXPECT_EQ(b.branch[4].K, static_cast<float>(-(6000.0 * 20.0) / (1200.0 * 242.0) * 1.0));
  EXPECT_EQ(b.branch[4].matrix[0], 1);
  EXPECT_EQ(b.branch[4].flags, 0xF7);
  // In numbers: 360000 / (1.732 x 242) is about 859 A, over the CT ratio 1200 is 0.716, times 0.3
  // is 0.215.
  EXPECT_EQ(b.threshold, static_cast<float>(360.0 * 1000.0 / (std::sqrt(3.0) * 242.0) / 1200.0 * 0.3));
  // Record 7 belongs to a low-voltage branch and record 3 to a medium-voltage one. With none of
  // these mapped, the records must be empty, and the LV 1 channels above must not appear in any of
  // them.
  for (int i : {1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(b.branch[i].flags, 0) << i;
}

// Two entries share role 182, and the CRIT_GEN_TRN one is taken although it was mapped later. K
// shows that the ratio comes from the same entry: 3000 x 20 / (1200 x 242).
TEST(FdzPTGId, KindNineWinsAndAGapEndsTheBranch) {
  PtgFixture f;
  f.cfg.CtBranch(f.trm, 140, wir::CRIT_TRN_DIFF, 1200.0);
  const int own = f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 6000.0);
  const int unit = f.cfg.CtBranch(f.gen, 182, wir::CRIT_GEN_TRN, 3000.0);
  // Low-voltage branch 2 with phases B and C only.
  f.cfg.CtBranch(f.trm, 151, wir::CRIT_GEN_TRN, 3000.0, 0, 6);
  const RE3R_FDZ_PTG_Id b = f.Build();
  EXPECT_EQ(b.branch[4].slot[0], unit);
  EXPECT_NE(b.branch[4].slot[0], own);
  EXPECT_EQ(b.branch[4].K, static_cast<float>((3000.0 * 20.0) / (1200.0 * 242.0)));
  // Phase A is missing, so phases B and C are dropped as well. This differs from the generator
  // block, where a partial group keeps the phases it has.
  EXPECT_EQ(b.branch[7].flags, 0);
  for (uint8_t s : b.branch[7].slot) EXPECT_EQ(s, 0xFF);
  EXPECT_EQ(b.flags1, 1);
}

TEST(FdzPTGId, KindNineWinsForTheTransformerToo) {
  PtgFixture f;
  f.cfg.CtBranch(f.trm, 140, wir::CRIT_TRN_DIFF, 1200.0);
  const int unit = f.cfg.CtBranch(f.trm, 140, wir::CRIT_GEN_TRN, 1000.0);
  f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 6000.0);
  const RE3R_FDZ_PTG_Id b = f.Build();
  EXPECT_EQ(b.branch[0].slot[0], unit);
  // The winning high-voltage entry also supplies the base ratio, so the divisor uses 1000 and not
  // 1200.
  EXPECT_EQ(b.branch[4].K, static_cast<float>((6000.0 * 20.0) / (1000.0 * 242.0)));
}

TEST(FdzPTGId, NeedsHv1NeutralGroup1AndAMediumBranchUnlessTwoWinding) {
  {
    PtgFixture f;
    f.cfg.CtBranch(f.trm, 140, wir::CRIT_TRN_DIFF, 1200.0);
    // Role 183 is the second neutral group, which cannot stand in for the first.
    f.cfg.CtBranch(f.gen, 183, wir::CRIT_GENERATOR, 6000.0);
    EXPECT_EQ(f.Build().flags1, 0);
  }
  for (bool medium : {false, true}) {
    PtgFixture f;
    UNIT1_STRUCT& t = f.cfg.U1(f.trm);
    t.Trn.byWinding = wir::WIND_THREE;
    // The low-voltage side is copied to give the medium side a complete set of data, its d11
    // connection included. Then the voltage is changed so that K can tell the two sides apart.
    t.Trn.Side[wir::TRN_SIDE_MV] = t.Trn.Side[wir::TRN_SIDE_LV];
    t.Trn.Side[wir::TRN_SIDE_MV].dRatedU = 121.0;
    f.cfg.CtBranch(f.trm, 140, wir::CRIT_TRN_DIFF, 1200.0);
    f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 6000.0);
    if (medium) f.cfg.CtBranch(f.trm, 161, wir::CRIT_TRN_DIFF, 2000.0);
    const RE3R_FDZ_PTG_Id b = f.Build();
    EXPECT_EQ(b.flags1, medium ? 1 : 0);
    // Y/d11/d11: the medium-voltage side takes record 0.
    if (medium) {
      // The medium side uses the same base as the neutral group: 2000 x 121 / (1200 x 242) is
      // about 0.833.
      EXPECT_EQ(b.branch[3].K, static_cast<float>((2000.0 * 121.0) / (1200.0 * 242.0)));
    }
  }
}

// Each case must give the cleared pattern byte for byte, so no ID or channel found on the way may
// be left behind: a station transformer as the link, a link to an unknown ID, and a transformer's
// ID in place of a generator's.
TEST(FdzPTGId, OnlyForARelatedMainTransformer) {
  {
    PtgFixture f(false, wir::TRN_STATION);
    f.cfg.CtBranch(f.trm, 140, wir::CRIT_TRN_DIFF, 1200.0);
    f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 6000.0);
    EXPECT_TRUE(SameBytes(f.Build(), fdzfx::Cleared<RE3R_FDZ_PTG_Id>()));
  }
  {
    PtgFixture f;
    f.cfg.U1(f.gen).Gen.dwMainTrID = 4242;
    EXPECT_TRUE(SameBytes(f.Build(), fdzfx::Cleared<RE3R_FDZ_PTG_Id>()));
    RE3R_FDZ_PTG_Id b;
    f.cfg.file().FdzPTGId_Init(f.trm, &b);  // a transformer's ID
    EXPECT_TRUE(SameBytes(b, fdzfx::Cleared<RE3R_FDZ_PTG_Id>()));
  }
}

// The base is the product of ratio and voltage, so a zero in either one makes every other K a
// division by zero. K of the neutral group and the threshold then stay zero.
TEST(FdzPTGId, ZeroBaseRatioOrVoltage) {
  const struct {
    double ratio, uH;
  } cases[] = {{0.0, 242.0}, {1200.0, 0.0}};
  for (const auto& c : cases) {
    PtgFixture f;
    f.cfg.U1(f.trm).Trn.Side[0].dRatedU = c.uH;
    f.cfg.CtBranch(f.trm, 140, wir::CRIT_TRN_DIFF, c.ratio);
    f.cfg.CtBranch(f.gen, 182, wir::CRIT_GENERATOR, 6000.0);
    const RE3R_FDZ_PTG_Id b = f.Build();
    EXPECT_EQ(b.flags1, 0);
    EXPECT_EQ(b.branch[4].K, 0.0f);
    EXPECT_EQ(b.threshold, 0.0f);
    EXPECT_TRUE(std::isfinite(b.branch[0].K));
  }
}

// ---- other generator criteria -----------------------------------------------------

struct OthFixture {
  Config cfg{3};
  uint32_t gen;
  // Sets the reactances and the no-load excitation voltage that the criteria read, but maps no
  // channels. Each test chooses its own channels, as these decide which flags are set.
  explicit OthFixture(uint8_t subtype = 0) {
    gen = cfg.Generator(kP, kCos, kU, 1, 2, 0, 0, 0, subtype);
    UNIT1_STRUCT& g = cfg.U1(gen);
    g.Gen.dXd = 1.8;
    g.Gen.dXq = 1.7;
    g.Gen.fXd1 = 0.25f;
    g.Gen.fTieX = 0.15f;
    g.Gen.fNoLoadExciU = 120.0f;
  }
  // Maps the terminal voltages and currents. The CT ratio is a parameter so that a test can pass
  // zero.
  void Terminal(double nC = kNc) {
    cfg.PtBranch(gen, 171, wir::CRIT_GENERATOR, kNv);
    cfg.CtBranch(gen, 180, wir::CRIT_GENERATOR, nC);
  }
  RE3R_FDZ_PWR_Oth Build() {
    RE3R_FDZ_PWR_Oth b;
    cfg.file().FdzPwrOth_Init(gen, &b);
    return b;
  }
};

TEST(FdzPwrOth, ClearedPattern) {
  const RE3R_FDZ_PWR_Oth b = fdzfx::Cleared<RE3R_FDZ_PWR_Oth>();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
  for (size_t i = 0; i < sizeof b; ++i) {
    // Bytes 8 to 22 hold twelve channel slots in groups of three, and every fourth byte (11, 15,
    // 19) is zero filler. A change of the layout shows up here first.
    const bool slot = i >= 8 && i <= 22 && i % 4 != 3;
    EXPECT_EQ(p[i], slot ? 0xFF : 0) << i;
  }
  Config cfg;
  const uint32_t line = cfg.Unit(wir::UNIT_LINE);
  RE3R_FDZ_PWR_Oth o;
  cfg.file().FdzPwrOth_Init(line, &o);
  EXPECT_TRUE(SameBytes(o, b));
}

TEST(FdzPwrOth, TerminalChannelsOnly) {
  OthFixture f;
  f.Terminal();
  const RE3R_FDZ_PWR_Oth b = f.Build();
  // Full terminal channels alone are enough for these three groups. The others also need neutral
  // or excitation channels, and their settings stay zero, as the last loops check.
  EXPECT_EQ(b.flags, 0x0002 | 0x08F8 | 0x0400);
  EXPECT_EQ(b.machineFlags, 0u);
  EXPECT_EQ(b.iDirection, -1);
  EXPECT_EQ(b.slotU0, 0xFF);
  // A = 300e6 / (2400 x 200) = 625; B = 300e3 / (sqrt3 x 0.85 x 20) / 2400
  EXPECT_EQ(b.terminal[0], static_cast<float>(57.735 * 0.1));
  // This is 0.05 x B, with B = 10189 / 2400, about 4.245.
  EXPECT_EQ(b.terminal[1], 0.2122611254453659f);
  EXPECT_EQ(b.terminal[2], 5.0f);
  EXPECT_EQ(b.terminal[3], 0.2122611254453659f);
  EXPECT_EQ(b.xd, 1.8f);
  EXPECT_EQ(b.xq, 1.7f);
  EXPECT_EQ(b.xdp, 0.25f);
  EXPECT_EQ(b.xs, 0.15f);
  const float s0002[6] = {-1.0f, -1.0f, -1.0f, -1.0f, 85.0f, 90.0f};
  // The three middle values are 1.2, 0.5 and 0.1 times A = 625.
  const float s08F8[5] = {5.0f, 750.0f, 312.5f, 62.5f, 0.5f};
  EXPECT_EQ(0, std::memcmp(b.set0002, s0002, sizeof s0002));
  EXPECT_EQ(0, std::memcmp(b.set08F8, s08F8, sizeof s08F8));
  EXPECT_EQ(b.set08F8b, 45.0f);
  EXPECT_EQ(b.set0400, 1.15f);
  for (float v : b.set0001) EXPECT_EQ(v, 0.0f);
  for (float v : b.set0004) EXPECT_EQ(v, 0.0f);
  for (float v : b.set0100) EXPECT_EQ(v, 0.0f);
  for (float v : b.set0200) EXPECT_EQ(v, 0.0f);
}

TEST(FdzPwrOth, AllCriteria) {
  OthFixture f(wir::GEN_HYDRO);
  f.cfg.U1(f.gen).Gen.byTermDir = 1;
  f.Terminal();
  const int u0 = f.cfg.PtChannel(f.gen, 172, wir::CRIT_GENERATOR, kNv, wir::Q_UN, 100.0);
  const int un = f.cfg.PtChannel(f.gen, 173, wir::CRIT_GENERATOR, 70.0, wir::Q_3U0, 100.0);
  const int uz = f.cfg.PtChannel(f.gen, 174, wir::CRIT_GENERATOR, 100.0, wir::Q_3U0, 40.0);
  const int ufp = f.cfg.PtChannel(f.gen, 191, wir::CRIT_GENERATOR, 1.0, wir::Q_DCV, 10.0);
  const int ufn = f.cfg.PtChannel(f.gen, 192, wir::CRIT_GENERATOR, 1.0, wir::Q_DCI, 10.0);
  const RE3R_FDZ_PWR_Oth b = f.Build();
  EXPECT_EQ(b.flags, 0x0FFF);  // every criterion
  EXPECT_EQ(b.machineFlags, 0x80000000u);
  EXPECT_EQ(b.iDirection, 1);
  EXPECT_EQ(b.slotU0, u0);
  EXPECT_EQ(b.slotUn, un);
  EXPECT_EQ(b.slotUz, uz);
  // No channel has role 190, yet flag 0x0001 is set above: the pair of roles 191 and 192 serves in
  // place of a single excitation voltage.
  EXPECT_EQ(b.slotUf, 0xFF);
  EXPECT_EQ(b.slotUfp, ufp);
  EXPECT_EQ(b.slotUfn, ufn);
  // The sum is formed in double from the already rounded float 0.15f. The bytes are compared
  // exactly, so the expected value must go through the same rounding.
  const float s0001[4] = {60.0f, static_cast<float>((static_cast<double>(0.15f) + 1.8) * 0.8), -1.0f, 10.0f};
  EXPECT_EQ(0, std::memcmp(b.set0001, s0001, sizeof s0001));
  EXPECT_EQ(b.set0004[0], static_cast<float>(100.0 * 0.1));
  // Terminal ratio 200 x 1.4 over the neutral ratio 70 gives 4.
  EXPECT_EQ(b.set0004[1], static_cast<float>(200.0 * 1.4 / 70.0));
  const float s0100[5] = {0.12735667824745178f, static_cast<float>(40.0 * 0.03), 12.5f,
                          static_cast<float>(40.0 * 0.05), 75.0f};
  EXPECT_EQ(0, std::memcmp(b.set0100, s0100, sizeof s0100));
  EXPECT_EQ(b.set0200[0], 1.0f);
  EXPECT_EQ(b.set0200[1], 36.0f);
  EXPECT_EQ(b.reserved62, 0);
}

TEST(FdzPwrOth, SlotLookupOrder) {
  const struct {
    uint16_t role;
    uint8_t code;
    int rank;  // lower wins
  } keys[] = {{172, wir::Q_3U0, 0}, {172, wir::Q_UN, 1}, {171, wir::Q_3U0, 2}, {171, wir::Q_UN, 3}};
  // For winner 1 the ranks 3, 2 and 1 are mapped in that order and rank 1 must be found. Rank 0 is
  // left out, as it would win.
  for (int winner = 0; winner < 4; ++winner) {
    OthFixture f;
    int expect = -1;
    // Map the candidates from the last rank up to the winner, in reverse
    // order, so the map order does not decide.
    for (int k = 3; k >= winner; --k) {
      const int ch = f.cfg.PtChannel(f.gen, keys[k].role, wir::CRIT_GENERATOR, kNv, keys[k].code);
      if (k == winner) expect = ch;
    }
    EXPECT_EQ(f.Build().slotU0, expect) << winner;
  }
  OthFixture f;
  const int dc = f.cfg.PtChannel(f.gen, 190, wir::CRIT_GENERATOR, 1.0, wir::Q_DCI);
  // Mapped after the DC current channel and still preferred, so here too the quantity code
  // outranks the map order.
  const int dv = f.cfg.PtChannel(f.gen, 190, wir::CRIT_GENERATOR, 1.0, wir::Q_DCV);
  (void)dc;
  EXPECT_EQ(f.Build().slotUf, dv);
}

// The phase mask applies to voltages and currents alike. Phases A and B are enough for 0x0002,
// while 0x08F8 and 0x0400 appear with all three. 0x0100 needs the role 174 channel besides all
// phases, and 0x0004 needs both neutral voltages but no phase.
TEST(FdzPwrOth, RequiredChannelsPerFlag) {
  const struct {
    bool uf, ufpn, u0, un, uz;
    int phases;  // Ua..Uc and Ia..Ic mapped
    uint16_t flags;
  } cases[] = {
      {true, false, false, false, false, 3, 0x0003},
      {false, true, false, false, false, 1, 0x0200},
      {false, false, true, true, false, 0, 0x0004},
      {false, false, true, false, false, 7, 0x0CFA},
      {false, false, false, false, true, 7, 0x0DFA},
      {false, false, false, false, true, 3, 0x0002},
  };
  for (const auto& c : cases) {
    OthFixture f;
    // With mask 0 nothing is mapped at the terminal, which leaves the third case without Ua and
    // its ratio.
    if (c.phases) {
      f.cfg.PtBranch(f.gen, 171, wir::CRIT_GENERATOR, kNv, c.phases);
      f.cfg.CtBranch(f.gen, 180, wir::CRIT_GENERATOR, kNc, 0, c.phases);
    }
    if (c.uf) f.cfg.PtChannel(f.gen, 190, wir::CRIT_GENERATOR, 1.0, wir::Q_DCV);
    if (c.ufpn) {
      f.cfg.PtChannel(f.gen, 191, wir::CRIT_GENERATOR, 1.0, wir::Q_DCV);
      f.cfg.PtChannel(f.gen, 192, wir::CRIT_GENERATOR, 1.0, wir::Q_DCV);
    }
    if (c.u0) f.cfg.PtChannel(f.gen, 172, wir::CRIT_GENERATOR, kNv, wir::Q_3U0);
    if (c.un) f.cfg.PtChannel(f.gen, 173, wir::CRIT_GENERATOR, 70.0, wir::Q_3U0);
    if (c.uz) f.cfg.PtChannel(f.gen, 174, wir::CRIT_GENERATOR, 70.0, wir::Q_3U0);
    const RE3R_FDZ_PWR_Oth b = f.Build();
    EXPECT_EQ(b.flags, c.flags) << c.phases << c.uf << c.ufpn << c.u0 << c.un << c.uz;
    // Without Ua, n_V counts as 1.0.
    if (c.flags == 0x0004) {
      EXPECT_EQ(b.set0004[1], static_cast<float>(1.4 / 70.0));
    }
  }
}

TEST(FdzPwrOth, ZeroDivisors) {
  {  // n_C = 0: no A, no B, and the groups that need them stay cleared.
    OthFixture f;
    f.Terminal(0.0);
    f.cfg.PtChannel(f.gen, 174, wir::CRIT_GENERATOR, 70.0, wir::Q_3U0);
    const RE3R_FDZ_PWR_Oth b = f.Build();
    // Channels for 0x08F8 and 0x0100 are all there, so the zero ratio alone keeps these flags
    // clear. The two remaining groups do not divide by it.
    EXPECT_EQ(b.flags, 0x0002 | 0x0400);
    EXPECT_EQ(b.terminal[1], 0.0f);
    EXPECT_EQ(b.terminal[3], 0.0f);
    for (float v : b.set08F8) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(b.set08F8b, 0.0f);
    for (float v : b.set0100) EXPECT_EQ(v, 0.0f);
  }
  {  // Power factor 0: A stays, B does not.
    OthFixture f;
    f.cfg.U1(f.gen).Gen.dCosPhi = 0.0;
    f.Terminal();
    f.cfg.PtChannel(f.gen, 174, wir::CRIT_GENERATOR, 70.0, wir::Q_3U0);
    const RE3R_FDZ_PWR_Oth b = f.Build();
    // Flag 0x0100 is missing although its channels are mapped, because that group needs B. The
    // 0x08F8 group rests on A and keeps 1.2 x 625 = 750.
    EXPECT_EQ(b.flags, 0x0CFA);
    EXPECT_EQ(b.terminal[1], 0.0f);
    EXPECT_EQ(b.set08F8[1], 750.0f);
  }
  {  // Neutral VT ratio 0.
    OthFixture f;
    f.cfg.PtChannel(f.gen, 172, wir::CRIT_GENERATOR, kNv, wir::Q_3U0);
    f.cfg.PtChannel(f.gen, 173, wir::CRIT_GENERATOR, 0.0, wir::Q_3U0);
    const RE3R_FDZ_PWR_Oth b = f.Build();
    EXPECT_EQ(b.flags, 0);
    // The group is cleared as a whole: this element does not divide by the ratio, but it must not
    // be left filled beside a flag that is not set.
    EXPECT_EQ(b.set0004[0], 0.0f);
    EXPECT_EQ(b.set0004[1], 0.0f);
  }
}
