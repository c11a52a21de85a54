// The channel map: storing, finding, validating, cleaning and deriving
// entries, and the zero-sequence lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "model/internal.h"
#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/wirbuilder.h"

using wirfix::Val;

using wirfix::WirBuilder;

namespace {

// (role, kind, code, channel) of every entry, sorted.
using Key = std::tuple<int, int, int, int>;
// Collects the map as a multiset, so an entry stored twice would show as two keys and fail a
// comparison. Unit, sensor and the reversed flag are left out; tests that care about them look the
// entry up with U1U2CHMapGet.
std::multiset<Key> Entries(CWIRFile& f) {
  std::multiset<Key> out;
  const auto* e = static_cast<const U1U2CH_MAP*>(f.GetUnit(12));
  for (int i = 0; i < f.GetCount(12); ++i) out.insert({e[i].wRole, e[i].wKind, e[i].byCode, e[i].wChnl});
  return out;
}

// Starts from a zeroed record, so byReversed is 0 unless a test sets it. Unit, role, kind and code
// form the key of the map; channel and sensor are what the key leads to.
U1U2CH_MAP Entry(uint16_t chnl, uint32_t unit, uint32_t sensor, uint16_t role, uint16_t kind, uint8_t code) {
  U1U2CH_MAP e{};
  e.wChnl = chnl;
  e.dwU1ID = unit;
  e.dwU2ID = sensor;
  e.wRole = role;
  e.wKind = kind;
  e.byCode = code;
  return e;
}

}  // namespace

// Entries a and b share the key (10, 140, 3, 5) and differ in channel and sensor, while other
// differs from them in its kind alone. The file has no units or channels at all, so a return of 1
// also shows that saving does not check validity.
TEST(ChnlMap, SaveReplacesTheEntryWithTheSameKey) {
  CWIRFile f;
  U1U2CH_MAP a = Entry(3, 10, 11, 140, 3, 5);
  U1U2CH_MAP b = Entry(7, 10, 12, 140, 3, 5);
  U1U2CH_MAP other = Entry(7, 10, 12, 140, 4, 5);
  EXPECT_EQ(f.U1U2CHMapSave(a), 1);
  EXPECT_EQ(f.U1U2CHMapSave(other), 1);
  // Saved last on purpose: with other already behind a, an entry that was removed and appended
  // again would land at index 1. The pointer comparison below expects index 0.
  EXPECT_EQ(f.U1U2CHMapSave(b), 1);
  ASSERT_EQ(f.GetCount(12), 2);
  const U1U2CH_MAP* got = f.U1U2CHMapGet(10, 140, 3, 5);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(Val(got->wChnl), 7);
  EXPECT_EQ(Val(got->dwU2ID), 12u);
  EXPECT_EQ(got, static_cast<U1U2CH_MAP*>(f.GetUnit(12))) << "replaced in place";

  // Each lookup changes one part of the key, so a part that the search ignored would turn up as a
  // hit. The last one passes 261, which would become 5 if it were cut to a byte before the
  // comparison.
  EXPECT_EQ(f.U1U2CHMapGet(10, 140, 3, 6), nullptr);
  EXPECT_EQ(f.U1U2CHMapGet(10, 141, 3, 5), nullptr);
  EXPECT_EQ(f.U1U2CHMapGet(11, 140, 3, 5), nullptr);
  EXPECT_EQ(f.U1U2CHMapGet(10, 140, 3, 5 + 256), nullptr) << "a code above 255 matches nothing";
}

// Each case departs from a valid entry in one respect, so a failure points at a single check. Two
// departures are allowed: the entry's sensor may differ from the sensor its channel names, and
// that channel's sensor may belong to a unit that is gone.
TEST(ChnlMap, ValidityOfAnEntry) {
  using namespace wir;
  WirBuilder b;
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct", 0, ROLE_LINE_I1);
  uint32_t other = b.CT(line, "other ct");
  uint32_t orphan = b.CT(999, "orphan");
  // Channel 0 is the good one. Channel 1 is not in use, channel 2 names a sensor that does not
  // exist, and channel 3 names a sensor that exists but whose owner 999 does not.
  b.AChnl(0, ct, Q_IA);
  b.AChnl(1, ct, Q_IB).byUsed = 0;
  b.AChnl(2, 4242, Q_IC);
  b.AChnl(3, orphan, Q_IA);
  CWIRFile& f = b.File();
  struct Case {
    const char* what;
    U1U2CH_MAP e;
    // Expected result of U1U2CHMapIsValid, which takes the entry by pointer and does not need it
    // to be in the map.
    int valid;
  } cases[] = {
      {"valid", Entry(0, line, ct, ROLE_LINE_I1, CRIT_LINE, Q_IA), 1},
      {"another sensor of the entry", Entry(0, line, other, ROLE_LINE_I1, CRIT_LINE, Q_IA), 1},
      {"reversed", [&] { auto e = Entry(0, line, ct, 111, CRIT_LINE, Q_IA); e.byReversed = 1; return e; }(), 1},
      {"reversed 2", [&] { auto e = Entry(0, line, ct, 111, CRIT_LINE, Q_IA); e.byReversed = 2; return e; }(), 0},
      {"channel beyond nAC", Entry(16, line, ct, ROLE_LINE_I1, CRIT_LINE, Q_IA), 0},
      {"channel not in use", Entry(1, line, ct, ROLE_LINE_I1, CRIT_LINE, Q_IB), 0},
      {"code differs", Entry(0, line, ct, ROLE_LINE_I1, CRIT_LINE, Q_IB), 0},
      {"unit missing", Entry(0, 777, ct, ROLE_LINE_I1, CRIT_LINE, Q_IA), 0},
      {"sensor missing", Entry(0, line, 778, ROLE_LINE_I1, CRIT_LINE, Q_IA), 0},
      {"channel without sensor", Entry(2, line, ct, ROLE_LINE_I1, CRIT_LINE, Q_IC), 0},
      {"channel's sensor need only exist", Entry(3, line, ct, ROLE_LINE_I1, CRIT_LINE, Q_IA), 1},
      {"kind of another unit type", Entry(0, line, ct, ROLE_LINE_I1, CRIT_VOLTAGE, Q_IA), 0},
      // Kind 0 and kinds above 9 ask nothing of the unit, but the unit and
      // the other checks still count.
      {"kind 0", Entry(0, line, ct, ROLE_LINE_I1, CRIT_NONE, Q_IA), 1},
      {"kind 10", Entry(0, line, ct, ROLE_LINE_I1, 10, Q_IA), 1},
      {"kind 0xFFFF", Entry(0, line, ct, ROLE_LINE_I1, 0xFFFF, Q_IA), 1},
      {"kind 0, unit missing", Entry(0, 777, ct, ROLE_LINE_I1, CRIT_NONE, Q_IA), 0},
      {"kind 10, sensor missing", Entry(0, line, 778, ROLE_LINE_I1, 10, Q_IA), 0},
      {"kind 0, code differs", Entry(0, line, ct, ROLE_LINE_I1, CRIT_NONE, Q_IB), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(f.U1U2CHMapIsValid(&c.e), c.valid) << c.what;
  EXPECT_EQ(f.U1U2CHMapIsValid(nullptr), 0);

  // Several cases share a key, so later saves replace earlier ones. For the line with
  // ROLE_LINE_I1, CRIT_LINE and Q_IA the entry on channel 3 is saved last and is the one that
  // stays.
  for (const Case& c : cases) {
    U1U2CH_MAP e = c.e;
    f.U1U2CHMapSave(e);
  }
  f.U1U2CHMapClean();
  // Checks one direction, that no invalid entry is left. That cleaning keeps valid ones is covered
  // by the tests that clean right after U1U2CHMapFill.
  for (int i = 0; i < f.GetCount(12); ++i)
    EXPECT_EQ(f.U1U2CHMapIsValid(static_cast<U1U2CH_MAP*>(f.GetUnit(12)) + i), 1);
}

// Which transformer entries are valid depends on subtype, winding and branch counts. A role of
// branch n needs at least n branches on its side: ROLE_TRN_LV_I3 fails with 2 and passes with 3.
// The medium-voltage roles fail on a two-winding unit whatever the count, and CRIT_AUTO_DIFF needs
// WIND_AUTO and still refuses the low-voltage role.
TEST(ChnlMap, TransformerEntriesFollowTheBranchesAndWinding) {
  using namespace wir;
  struct Case {
    // The last three are branch counts in the order the builder takes them, with the low-voltage
    // side before the medium-voltage one: 1, 1, 2 gives the second branch to the medium-voltage
    // side.
    uint8_t subtype, winding, hv, lv, mv;
    uint16_t role, kind;
    int valid;
  } cases[] = {
      {TRN_MAIN, WIND_THREE, 1, 1, 1, ROLE_TRN_MV_I2, CRIT_TRN_DIFF, 0},
      {TRN_MAIN, WIND_THREE, 1, 1, 2, ROLE_TRN_MV_I2, CRIT_TRN_DIFF, 1},
      {TRN_MAIN, WIND_TWO, 1, 1, 2, ROLE_TRN_MV_I2, CRIT_TRN_DIFF, 0},
      {TRN_MAIN, WIND_TWO, 1, 1, 1, ROLE_TRN_MV_I1, CRIT_TRN_DIFF, 0},
      {TRN_MAIN, WIND_THREE, 1, 1, 1, ROLE_TRN_HV_I2, CRIT_TRN_DIFF, 0},
      {TRN_MAIN, WIND_THREE, 2, 1, 1, ROLE_TRN_HV_I2, CRIT_TRN_DIFF, 1},
      {TRN_MAIN, WIND_THREE, 1, 2, 1, ROLE_TRN_LV_I3, CRIT_TRN_DIFF, 0},
      {TRN_MAIN, WIND_THREE, 1, 3, 1, ROLE_TRN_LV_I3, CRIT_TRN_DIFF, 1},
      {TRN_MAIN, WIND_THREE, 1, 1, 1, ROLE_TRN_LV_I2, CRIT_TRN_DIFF, 0},
      {TRN_MAIN, WIND_THREE, 1, 2, 1, ROLE_TRN_LV_I2, CRIT_TRN_DIFF, 1},
      {TRN_MAIN, WIND_TWO, 1, 1, 1, ROLE_TRN_HV_I1, CRIT_AUTO_DIFF, 0},
      {TRN_MAIN, WIND_AUTO, 1, 1, 1, ROLE_TRN_HV_I1, CRIT_AUTO_DIFF, 1},
      {TRN_MAIN, WIND_AUTO, 1, 1, 1, ROLE_TRN_HV_I2, CRIT_AUTO_DIFF, 0},
      {TRN_MAIN, WIND_AUTO, 1, 1, 1, ROLE_TRN_MV_I2, CRIT_AUTO_DIFF, 0},
      {TRN_MAIN, WIND_AUTO, 1, 3, 1, ROLE_TRN_LV_I1, CRIT_AUTO_DIFF, 0},
      {TRN_MAIN, WIND_AUTO, 1, 1, 1, ROLE_TRN_COMMON_N, CRIT_AUTO_DIFF, 1},
      {TRN_STATION, WIND_THREE, 1, 1, 1, ROLE_TRN_HV_U, CRIT_OVEREXC, 0},
      {TRN_MAIN, WIND_THREE, 1, 1, 1, ROLE_TRN_HV_U, CRIT_OVEREXC, 1},
      {TRN_EXCITATION, WIND_TWO, 1, 1, 1, 0, CRIT_TRN_OTHER, 1},
      {TRN_STATION, WIND_TWO, 1, 1, 1, 0, CRIT_GEN_TRN, 1},
      {TRN_STATION, WIND_TWO, 1, 1, 1, 0, CRIT_GENERATOR, 0},
  };
  for (const Case& c : cases) {
    WirBuilder b;
    uint32_t trn = b.Transformer("trn", c.subtype, c.winding, c.hv, c.lv, c.mv);
    uint32_t ct = b.CT(trn, "ct");
    // The channel, its sensor and its code fit the entry in each case, so only the checks on the
    // transformer can decide the result. Voltage roles such as ROLE_TRN_HV_U pass with Q_IA too:
    // role and quantity are not compared with each other.
    b.AChnl(0, ct, Q_IA);
    U1U2CH_MAP e = Entry(0, trn, ct, c.role, c.kind, Q_IA);
    EXPECT_EQ(b.File().U1U2CHMapIsValid(&e), c.valid)
        << "winding " << int(c.winding) << " role " << c.role << " kind " << c.kind;
  }
}

// Each row holds a phase role, the zero-sequence role that belongs to it and the kind. Where there
// is none the answer is role 100 with kind 0; that includes 102, which is itself a zero-sequence
// role.
TEST(ChnlMap, ZeroSequenceLookup) {
  const uint16_t table[][3] = {
      {101, 102, 1}, {111, 112, 2}, {131, 132, 6}, {133, 134, 6}, {135, 136, 6}, {140, 144, 6},
      {150, 153, 6}, {151, 155, 6}, {160, 162, 6}, {171, 172, 7}, {201, 202, 8}, {113, 100, 0},
      {141, 100, 0}, {143, 100, 0}, {161, 100, 0}, {180, 100, 0}, {210, 100, 0}, {211, 100, 0},
      {0, 100, 0},   {102, 100, 0},
  };
  for (const auto& row : table) {
    // Start values that no row expects in these places, so a lookup that leaves an output
    // unwritten is noticed, also for roles without a match.
    uint16_t zs = 1, kind = 99;
    EXPECT_EQ(GetZeroSeqRole(row[0], zs, kind), row[1]) << row[0];
    EXPECT_EQ(zs, row[1]);
    EXPECT_EQ(kind, row[2]) << row[0];
  }
}

// One unit with one sensor per case; the sensor's role and the channel codes decide what is
// derived. Phase quantities keep the role, residual ones move to its zero-sequence role: on
// ROLE_LINE_I2, Q_IA gives role 113 and Q_3I0 gives 114. A main autotransformer gets two entries
// for a phase current, of kinds 3 and 4, so three channels make six entries.
TEST(ChnlMap, FillDerivesEntriesFromTheChannels) {
  using namespace wir;
  struct Case {
    const char* what;
    uint8_t unitType, subtype, winding;
    uint16_t role;
    // Channel i carries codes[i], so the position here is the channel number in the expected keys.
    // A code that yields nothing still takes up its channel: with {Q_3I0, Q_IA} on a generator the
    // only entry is on channel 1.
    std::vector<uint8_t> codes;
    std::multiset<Key> expect;  // (role, kind, code, channel)
  } cases[] = {
      {"line, second branch", UNIT_LINE, LINE_PLAIN, 0, ROLE_LINE_I2, {Q_IA, Q_IB, Q_IC, Q_3I0},
       {{113, 2, 5, 0}, {113, 2, 6, 1}, {113, 2, 7, 2}, {114, 2, 8, 3}}},
      {"line, other role", UNIT_LINE, LINE_PLAIN, 0, 0, {Q_IN, Q_UA}, {{112, 2, 10, 0}}},
      {"bus", UNIT_BUS, 0, 0, ROLE_BUS_U, {Q_UA, Q_UN, Q_IA}, {{101, 1, 1, 0}, {102, 1, 9, 1}}},
      {"main autotransformer", UNIT_TRANSFORMER, TRN_MAIN, WIND_AUTO, ROLE_TRN_HV_I1, {Q_IA, Q_IB, Q_IC},
       {{140, 3, 5, 0}, {140, 4, 5, 0}, {140, 3, 6, 1}, {140, 4, 6, 1}, {140, 3, 7, 2}, {140, 4, 7, 2}}},
      {"station-service transformer", UNIT_TRANSFORMER, TRN_STATION, WIND_AUTO, ROLE_TRN_HV_I1,
       {Q_IA, Q_IB, Q_IC}, {{140, 3, 5, 0}, {140, 3, 6, 1}, {140, 3, 7, 2}}},
      {"main transformer voltages", UNIT_TRANSFORMER, TRN_MAIN, WIND_THREE, ROLE_TRN_HV_U,
       {Q_UA, Q_UB, Q_UC, Q_3U0}, {{131, 5, 1, 0}, {131, 5, 2, 1}, {131, 5, 3, 2}, {132, 6, 4, 3}}},
      {"station transformer voltages", UNIT_TRANSFORMER, TRN_STATION, WIND_THREE, ROLE_TRN_HV_U, {Q_UA},
       {{131, 6, 1, 0}}},
      {"zero-sequence CT", UNIT_TRANSFORMER, TRN_MAIN, WIND_THREE, ROLE_TRN_HV_ZSI, {Q_3I0}, {{144, 6, 8, 0}}},
      {"low-voltage branch 2 residual", UNIT_TRANSFORMER, TRN_MAIN, WIND_THREE, ROLE_TRN_LV_I2, {Q_IN},
       {{155, 6, 10, 0}}},
      {"backup residual adds nothing", UNIT_TRANSFORMER, TRN_MAIN, WIND_THREE, ROLE_TRN_HV_BACKUP, {Q_3I0}, {}},
      {"common winding of a non-auto", UNIT_TRANSFORMER, TRN_MAIN, WIND_THREE, ROLE_TRN_COMMON_N, {Q_IA}, {}},
      {"common winding of a main auto", UNIT_TRANSFORMER, TRN_MAIN, WIND_AUTO, ROLE_TRN_COMMON_N, {Q_IA},
       {{143, 4, 5, 0}}},
      {"low-voltage branch", UNIT_TRANSFORMER, TRN_MAIN, WIND_AUTO, ROLE_TRN_LV_I1, {Q_IA}, {{150, 3, 5, 0}}},
      {"backup phase", UNIT_TRANSFORMER, TRN_MAIN, WIND_THREE, ROLE_TRN_HV_BACKUP, {Q_IA, Q_DCI},
       {{142, 6, 5, 0}, {142, 6, 24, 1}}},
      {"generator terminal", UNIT_GENERATOR, 0, 0, ROLE_GEN_U, {Q_UA, Q_3U0}, {{171, 7, 1, 0}, {172, 7, 4, 1}}},
      {"generator current residual", UNIT_GENERATOR, 0, 0, ROLE_GEN_I, {Q_3I0, Q_IA}, {{180, 7, 5, 1}}},
      {"generator neutral", UNIT_GENERATOR, 0, 0, ROLE_GEN_N_ZSU, {Q_UN}, {{173, 7, 9, 0}}},
      {"exciter", UNIT_EXCITER, 0, 0, ROLE_EXC_U, {Q_UA, Q_3U0}, {{201, 8, 1, 0}, {202, 8, 4, 1}}},
      {"exciter current residual", UNIT_EXCITER, 0, 0, ROLE_EXC_I, {Q_3I0}, {}},
  };
  for (const Case& c : cases) {
    WirBuilder b;
    UNIT1_STRUCT u{};
    u.byType = c.unitType;
    u.bySubType = c.subtype;
    u.Trn.byWinding = c.winding;
    // Three branches on each side, so that the branch check does not drop entries of second
    // branches such as ROLE_TRN_LV_I2.
    if (c.unitType == UNIT_TRANSFORMER)
      for (auto& s : u.Trn.Side) s.byBranches = 3;
    uint32_t unit = b.Unit(u);
    UNIT2_STRUCT s{};
    s.dwOwner = unit;
    s.byRole = static_cast<uint8_t>(c.role);
    uint32_t sensor = b.Sensor(s);
    for (size_t i = 0; i < c.codes.size(); ++i) b.AChnl(static_cast<int>(i), sensor, c.codes[i]);
    // The result is the size of the map, not the number of entries added: the second call below
    // adds nothing and returns the same value.
    EXPECT_EQ(b.File().U1U2CHMapFill(), static_cast<int>(c.expect.size())) << c.what;
    EXPECT_EQ(Entries(b.File()), c.expect) << c.what;
    // Filling again adds nothing, and cleaning removes nothing.
    EXPECT_EQ(b.File().U1U2CHMapFill(), static_cast<int>(c.expect.size())) << c.what;
    // Everything derived must pass U1U2CHMapIsValid's rules as the clean-up applies them;
    // otherwise filling and cleaning would undo each other.
    EXPECT_EQ(b.File().U1U2CHMapClean(), static_cast<int>(c.expect.size())) << c.what;
  }
}

TEST(ChnlMap, FillStoresOnlyValidEntriesAndKeepsExistingOnes) {
  using namespace wir;
  WirBuilder b;
  uint32_t trn = b.Transformer("trn", TRN_MAIN, WIND_AUTO, 1, 1, 1);
  uint32_t hv2 = b.CT(trn, "hv2", SIDE_HV, ROLE_TRN_HV_I2);
  uint32_t gen = b.Generator("gen");
  uint32_t gct = b.CT(gen, "gct", SIDE_TERMINAL, ROLE_GEN_I);
  b.AChnl(0, hv2, Q_IA);
  b.AChnl(1, gct, Q_IA);
  b.AChnl(2, gct, Q_IB);
  // Entries the dialogs stored: kept, and not overwritten by the derivation.
  b.Map(1, gen, gct, ROLE_GEN_I, CRIT_GEN_TRN, 1);
  // Has the key that the derivation reaches from channel 2 (role 180, kind 7, Q_IB), but with
  // byReversed set, so an overwritten entry could be told from a kept one.
  b.Map(2, gen, gct, ROLE_GEN_I, CRIT_GENERATOR, 1);
  CWIRFile& f = b.File();
  f.U1U2CHMapFill();
  // Branch 2 of a high-voltage side with one branch: kinds 3 and 4 are not
  // valid, so nothing is stored for channel 0.
  EXPECT_EQ(Entries(f), (std::multiset<Key>{{180, 9, 5, 1}, {180, 7, 5, 1}, {180, 7, 6, 2}}));
  EXPECT_EQ(f.U1U2CHMapGet(gen, ROLE_GEN_I, CRIT_GENERATOR, Q_IB)->byReversed, 1);
  const int n = f.GetCount(12);
  EXPECT_EQ(f.U1U2CHMapClean(), n);
}

// Two ways for an entry to go stale: its channel's code changes, or its unit is removed.
// U1U2CHMapClean returns how many entries remain, hence 1 and then 0.
TEST(ChnlMap, CleanRemovesWhatNoLongerFits) {
  using namespace wir;
  WirBuilder b;
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct", 0, ROLE_LINE_I1);
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt", 0, ROLE_BUS_U);
  b.AChnl(0, ct, Q_IA);
  b.AChnl(1, pt, Q_UA);
  CWIRFile& f = b.File();
  ASSERT_EQ(f.U1U2CHMapFill(), 2);
  f.GetAChnl(1)->byCode = Q_UB;  // the channel changed its quantity
  EXPECT_EQ(f.U1U2CHMapClean(), 1);
  EXPECT_NE(f.U1U2CHMapGet(line, ROLE_LINE_I1, CRIT_LINE, Q_IA), nullptr);
  f.RemoveUnit(line);
  EXPECT_EQ(f.U1U2CHMapClean(), 0);
}

// The clean-up after an edit leaves the map that reading the saved file
// gives, for every recorder type: a file without a map section is read with
// the map derived from its channels, so the choice of channel 8 for the
// role survives only where the file carries it.
TEST(ChnlMap, CleanUpAfterAnEditHoldsTheMapThatReadingGives) {
  using namespace wir;
  for (uint16_t rtype : {RT_RI2Z, RT_RI2Z_PUMPED, RT_DA2, RT_VA3_1X, RT_VA3_2X, RT_RU101, RT_VU701, RT_RE3R, RT_DU3R}) {
    WirBuilder b(rtype);
    const uint32_t line = b.Line("line");
    const uint32_t ct = b.CT(line, "ct", 0, ROLE_LINE_I1);
    // Channels 4 and 8 carry the same quantity of the same sensor and compete for one key. The
    // derivation takes channel 4, while the stored entry chooses 8.
    b.AChnl(4, ct, Q_IA);
    b.AChnl(8, ct, Q_IA);
    b.Map(8, line, ct, ROLE_LINE_I1, CRIT_LINE);
    CWIRFile& f = b.File();
    CleanChannelMap(f);
    const U1U2CH_MAP* e = f.U1U2CHMapGet(line, ROLE_LINE_I1, CRIT_LINE, Q_IA);
    ASSERT_NE(e, nullptr) << rtype;
    EXPECT_EQ(Val(e->wChnl), RTypeWritesMap(rtype) ? 8 : 4) << rtype;
    // Taken before the image is built, so it is the state the clean-up left and not one that
    // saving might have touched.
    const std::multiset<Key> held = Entries(f);
    CWIRFile back;
    std::vector<uint8_t> image = b.Image();
    qxcore::MemFile m(image.data(), image.size());
    ASSERT_EQ(back.Read(m), 1) << rtype;
    EXPECT_EQ(Entries(back), held) << rtype;
  }
}
