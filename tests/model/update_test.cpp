// Normalisation after reading: roles, digital classes, frequencies, unit IDs,
// DC transducers and the map, and that a second run changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/wirbuilder.h"

using wirfix::Val;

using wirfix::Snapshot;
using wirfix::WirBuilder;

namespace {

// Lets the role table name a unit type as data; the default branch serves UNIT_EXCITER, the one
// other type the table uses.
uint32_t UnitOfType(WirBuilder& b, uint8_t type) {
  using namespace wir;
  switch (type) {
    case UNIT_BUS: return b.Bus("bus");
    case UNIT_LINE: return b.Line("line");
    case UNIT_TRANSFORMER: return b.Transformer("trn");
    case UNIT_GENERATOR: return b.Generator("gen");
    default: return b.Exciter("exc");
  }
}

std::vector<uint8_t> Image(CWIRFile& f) {
  qxcore::MemFile m;
  EXPECT_EQ(f.Save(m), 1);
  return m.Data();
}

}  // namespace

// A sensor whose used channels are zero sequence gets the zero-sequence role where the table has
// one for that unit and side, and otherwise the phase role. A transformer CT with 3I0 becomes
// ROLE_TRN_HV_ZSI on side 0 but ROLE_TRN_LV_I1 on side 1. A sensor without channels counts as a
// phase sensor.
TEST(Update, RolesOfSensorsWithoutOne) {
  using namespace wir;
  struct Case {
    uint8_t unitType, kind, side;
    std::vector<uint8_t> codes;  // channels of the sensor
    // Zero means that no role fits and the sensor stays without one, as for a CT on a bus or a PT
    // on a line.
    uint8_t role;
  } cases[] = {
      {UNIT_BUS, SENSOR_PT, 0, {Q_3U0}, ROLE_BUS_ZSU},
      {UNIT_BUS, SENSOR_PT, 1, {Q_UA, Q_UB}, ROLE_BUS_U},
      {UNIT_BUS, SENSOR_PT, 0, {}, ROLE_BUS_U},
      {UNIT_BUS, SENSOR_CT, 0, {Q_IA}, 0},
      {UNIT_LINE, SENSOR_CT, 3, {Q_3I0}, ROLE_LINE_ZSI1},
      {UNIT_LINE, SENSOR_CT, 0, {Q_IA}, ROLE_LINE_I1},
      {UNIT_LINE, SENSOR_PT, 0, {Q_UA}, 0},
      {UNIT_TRANSFORMER, SENSOR_PT, 0, {Q_3U0}, ROLE_TRN_HV_ZSU},
      {UNIT_TRANSFORMER, SENSOR_PT, 1, {Q_UA}, ROLE_TRN_LV_U},
      {UNIT_TRANSFORMER, SENSOR_PT, 2, {Q_3U0}, ROLE_TRN_MV_ZSU},
      {UNIT_TRANSFORMER, SENSOR_PT, 3, {Q_UA}, 0},
      {UNIT_TRANSFORMER, SENSOR_CT, 0, {Q_3I0}, ROLE_TRN_HV_ZSI},
      {UNIT_TRANSFORMER, SENSOR_CT, 1, {Q_3I0}, ROLE_TRN_LV_I1},
      {UNIT_TRANSFORMER, SENSOR_CT, 2, {Q_IA, Q_IB}, ROLE_TRN_MV_I1},
      {UNIT_TRANSFORMER, SENSOR_CT, 5, {Q_IA}, 0},
      {UNIT_GENERATOR, SENSOR_PT, 0, {Q_3U0}, ROLE_GEN_ZSU},
      {UNIT_GENERATOR, SENSOR_PT, 5, {Q_UA}, ROLE_GEN_U},
      {UNIT_GENERATOR, SENSOR_PT, 3, {Q_3U0}, ROLE_GEN_N_ZSU},
      {UNIT_GENERATOR, SENSOR_PT, 6, {Q_3U0}, ROLE_GEN_U},
      {UNIT_GENERATOR, SENSOR_CT, 5, {Q_3I0}, ROLE_GEN_I},
      {UNIT_GENERATOR, SENSOR_CT, 2, {Q_IA}, ROLE_GEN_N2_I},
      {UNIT_GENERATOR, SENSOR_CT, 4, {Q_IA}, ROLE_GEN_ZS_TRANSV_I},
      {UNIT_GENERATOR, SENSOR_CT, 6, {Q_IA}, ROLE_GEN_I},
      {UNIT_EXCITER, SENSOR_PT, 7, {Q_3U0}, ROLE_EXC_U},
      {UNIT_EXCITER, SENSOR_CT, 0, {Q_IA}, ROLE_EXC_I},
      {UNIT_GENERATOR, SENSOR_DCV, 5, {Q_DCV}, 0},
  };
  for (const Case& c : cases) {
    // A new builder per case keeps the channels and IDs of one row from influencing the next.
    WirBuilder b;
    uint32_t unit = UnitOfType(b, c.unitType);
    // Zero initialisation leaves byRole at 0, the state in which Update derives a role.
    UNIT2_STRUCT s{};
    s.byKind = c.kind;
    s.dwOwner = unit;
    s.bySide = c.side;
    uint32_t id = b.Sensor(s);
    for (size_t i = 0; i < c.codes.size(); ++i) b.AChnl(static_cast<int>(i), id, c.codes[i]);
    // If it did count, the bus PT with no codes would have 3U0 as its sole channel and come out as
    // ROLE_BUS_ZSU instead of ROLE_BUS_U.
    b.AChnl(10, id, wir::Q_3U0).byUsed = 0;  // a free channel does not count
    b.File().Update();
    EXPECT_EQ(b.U2(id).byRole, c.role) << int(c.unitType) << "/" << int(c.kind) << "/" << int(c.side);
  }
}

TEST(Update, RolesStayWhereTheyCannotBeDerived) {
  WirBuilder b;
  // No unit has the ID 999, so there is no unit type to derive a role from.
  uint32_t orphan = b.PT(999, "orphan");
  uint32_t bus = b.Bus("bus");
  // The role contradicts the phase voltage wired to it below. Deriving would give ROLE_BUS_U, so
  // the value seen after Update shows that a role already set wins over the channels.
  uint32_t set = b.PT(bus, "set", 0, wir::ROLE_BUS_ZSU);
  uint32_t dc = b.DC(bus, "dc", wir::SENSOR_DCI);
  b.U2(dc).byRole = 77;
  b.AChnl(0, set, wir::Q_UA);
  b.File().Update();
  EXPECT_EQ(b.U2(orphan).byRole, 0);
  EXPECT_EQ(b.U2(set).byRole, wir::ROLE_BUS_ZSU);
  EXPECT_EQ(b.U2(dc).byRole, 77);
}

// A plain input is classed by words in its name, with alarm tried before protection and breaker
// before disconnector. The other codes narrow this: DF_RECLOSE and DF_DIFF turn into a breaker
// signal when the name speaks of a position, DF_TRIP_A stays protection even with an alarm word,
// and DF_OTHER or the code 70 ignore the name.
TEST(Update, SignalClassesOfDigitalChannels) {
  using namespace wir;
  struct Case {
    uint8_t code;
    const char* name;
    uint8_t cls;
  } cases[] = {
      {DF_PLAIN, "主变告警", SIG_ALARM},
      {DF_PLAIN, "保护动作", SIG_PROTECTION},
      {DF_PLAIN, "保护出口", SIG_PROTECTION},
      {DF_PLAIN, "1#刀闸", SIG_DISCONNECTOR},
      {DF_PLAIN, "断路器", SIG_BREAKER},
      {DF_PLAIN, "备用", SIG_OTHER},
      {DF_PLAIN, "保护动作告警", SIG_ALARM},   // the alarm group comes first
      {DF_PLAIN, "开关刀闸", SIG_BREAKER},
      {DF_SIG_RECEIVED, "PT断线", SIG_ALARM},
      {DF_CHNL_FAULT, "跳闸", SIG_BREAKER},
      {DF_RECLOSE, "重合闸位置", SIG_BREAKER},
      {DF_RECLOSE, "重合闸", SIG_PROTECTION},
      {DF_TRIP_A, "A相跳闸告警", SIG_PROTECTION},
      {DF_DIFF, "差动位置", SIG_BREAKER},
      {DF_OTHER, "告警", SIG_OTHER},
      {DF_SIG_SENT, "", SIG_OTHER},
      {70, "动作", SIG_OTHER},
      // "位置" across character boundaries: B0CE BBD6 C3A1 holds the bytes
      // CE BB D6 C3 but not the characters.
      {DF_RECLOSE, "\xB0\xCE\xBB\xD6\xC3\xA1", SIG_PROTECTION},
  };
  WirBuilder b;
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct");
  int i = 0;
  // Channel numbers follow the rows, so the 18 rows take channels 0 to 17 and i is left at 18 for
  // the two extra channels below.
  for (const Case& c : cases) b.DChnl(i++, ct, c.code, c.name);
  b.DChnl(i, ct, DF_PLAIN, "告警", SIG_BREAKER);       // a class already set stays
  b.DChnl(i + 1, ct, DF_PLAIN, "告警").byUsed = 0;      // a free channel is left alone
  b.File().Update();
  // Restarted so that the second walk pairs each channel with its row again and ends on the same
  // two extra channels.
  i = 0;
  for (const Case& c : cases) EXPECT_EQ(b.File().GetDChnl(i++)->byClass, c.cls) << c.name;
  EXPECT_EQ(b.File().GetDChnl(i)->byClass, SIG_BREAKER);
  EXPECT_EQ(b.File().GetDChnl(i + 1)->byClass, SIG_NONE);
}

// On AC channels a frequency of 0, 0.5 or not-a-number counts as missing and is filled in, while
// 60 is kept. A channel on a DC transducer is set to 0 whatever it held, and a free channel is not
// touched.
TEST(Update, ChannelFrequencies) {
  WirBuilder b;
  uint32_t g = b.Generator("gen");
  uint32_t pt = b.PT(g, "pt");
  uint32_t dc = b.DC(g, "dc", wir::SENSOR_DCV);
  b.AChnl(0, pt, wir::Q_UA).fFreq = 0.0f;
  b.AChnl(1, pt, wir::Q_UB).fFreq = 60.0f;
  b.AChnl(2, pt, wir::Q_IC).fFreq = 0.5f;
  b.AChnl(3, dc, wir::Q_DCV).fFreq = 50.0f;
  CHNL_STRUCT& unused = b.AChnl(4, pt, wir::Q_UC);
  unused.byUsed = 0;
  unused.fFreq = 0.0f;
  // NaN is false in every ordered comparison, so a plain "below the limit" test would let it
  // through; this channel pins that case down.
  b.AChnl(5, pt, wir::Q_IA).fFreq = std::numeric_limits<float>::quiet_NaN();
  b.File().Update();
  EXPECT_EQ(Val(b.File().GetAChnl(0)->fFreq), 50.0f);
  EXPECT_EQ(Val(b.File().GetAChnl(1)->fFreq), 60.0f);
  EXPECT_EQ(Val(b.File().GetAChnl(2)->fFreq), 50.0f);
  EXPECT_EQ(Val(b.File().GetAChnl(3)->fFreq), 0.0f);
  EXPECT_EQ(Val(b.File().GetAChnl(4)->fFreq), 0.0f);
  EXPECT_EQ(Val(b.File().GetAChnl(5)->fFreq), 50.0f) << "not a number";

  // A missing frequency is the system's when that is 50 or 60 Hz.
  for (auto [system, expected] : {std::pair<double, float>{60.0, 60.0f}, {50.0, 50.0f}, {400.0, 50.0f},
                                  {0.0, 50.0f}}) {
    // The earlier Update has already filled channels 0 and 2, so both are made missing again for
    // each system frequency. With 400 or 0 in the head the fill falls back to 50.
    b.Head().dSysFreq = system;
    b.File().GetAChnl(0)->fFreq = 0.0f;
    b.File().GetAChnl(2)->fFreq = 0.5f;
    b.File().Update();
    EXPECT_EQ(Val(b.File().GetAChnl(0)->fFreq), expected) << system;
    // Channel 1 has a usable frequency of its own, which must survive even when the system says
    // 50.
    EXPECT_EQ(Val(b.File().GetAChnl(1)->fFreq), 60.0f) << system;
    EXPECT_EQ(Val(b.File().GetAChnl(2)->fFreq), expected) << system;
  }
}

// For a transducer with a real unit, Update folds the factor into the slope and sets the factor to
// 1; the converted value must not move.
TEST(Update, DCTransducerFactorKeepsEveryConvertedValue) {
  WirBuilder b;
  uint32_t g = b.Generator("gen");
  uint32_t real = b.DC(g, "pressure", wir::SENSOR_DCV, 2.0, 3.0, 1.0, "MPa");
  uint32_t plain = b.DC(g, "voltage", wir::SENSOR_DCI, 2.0, 3.0, 1.0);
  b.AChnl(0, real, wir::Q_DCV);
  b.AChnl(1, plain, wir::Q_DCI);
  CWIRFile& f = b.File();
  // The first gives 4 * 2 * 3 + 1 = 25, using factor, slope and offset. The second has no unit, so
  // the factor alone applies: 4 * 2 = 8.
  const double before0 = f.Convert_2to1(0, 4.0, nullptr), before1 = f.Convert_2to1(1, 4.0, nullptr);
  EXPECT_EQ(before0, 25.0);
  EXPECT_EQ(before1, 8.0);
  f.Update();
  // Factor 2 times slope 3 gives 6, and 4 * 6 + 1 is still 25.
  EXPECT_EQ(Val(b.U2(real).Dc.dSlope), 6.0);
  EXPECT_EQ(Val(b.U2(real).Dc.dFactor), 1.0);
  EXPECT_EQ(Val(b.U2(plain).Dc.dSlope), 3.0) << "without the real-unit flag the factor is the conversion";
  EXPECT_EQ(Val(b.U2(plain).Dc.dFactor), 2.0);
  EXPECT_EQ(f.Convert_2to1(0, 4.0, nullptr), before0);
  EXPECT_EQ(f.Convert_2to1(1, 4.0, nullptr), before1);
  // Leaving the factor at 2 would double the slope again here, to 12; with the factor at 1 a
  // repeat is harmless.
  f.Update();
  EXPECT_EQ(Val(b.U2(real).Dc.dSlope), 6.0);
  EXPECT_EQ(f.Convert_2to1(0, 4.0, nullptr), before0);
}

// Sensors claim their IDs before units do, so sensor 5 keeps its number and the unit with the same
// one has to move.
TEST(Update, DuplicateIdsAreRenumberedAndReferencesKept) {
  WirBuilder b;
  UNIT2_STRUCT s{};
  s.byKind = wir::SENSOR_PT;
  UNIT1_STRUCT u{};
  u.byType = wir::UNIT_BUS;
  b.Sensor(s);
  b.Unit(u);
  b.Unit(u);
  CWIRFile& f = b.File();
  auto* units = static_cast<UNIT1_STRUCT*>(f.GetUnit(1));
  auto* sensors = static_cast<UNIT2_STRUCT*>(f.GetUnit(2));
  sensors[0].dwID = 5;
  sensors[0].dwOwner = 5;
  units[0].dwID = 5;
  units[1].dwID = 7;
  // The counter lies below IDs in use. Update must first lift it past the highest, 7, so the moved
  // unit gets 8 and the counter ends at 9.
  b.Head().dwUID = 3;
  f.Update();
  EXPECT_EQ(Val(sensors[0].dwID), 5u);
  EXPECT_EQ(Val(units[0].dwID), 8u);
  EXPECT_EQ(Val(units[1].dwID), 7u);
  EXPECT_EQ(Val(b.Head().dwUID), 9u);
  // After the renumbering this owner no longer names the unit that had ID 5. Code that depends on
  // owners has to cope with such a dangling reference.
  EXPECT_EQ(Val(sensors[0].dwOwner), 5u) << "references are not followed";

  b.Head().dwUID = 100;
  f.Update();
  EXPECT_EQ(Val(b.Head().dwUID), 100u) << "a counter above every ID stays";
}

// Zero is not a valid ID and is replaced even where it occurs once. The highest ID is 4 and
// sensors go first, so the sensor gets 5 and the unit 6.
TEST(Update, RecordsWithIdZeroGetFreshIds) {
  WirBuilder b;
  UNIT1_STRUCT u{};
  u.byType = wir::UNIT_BUS;
  b.Unit(u);
  b.Unit(u);
  UNIT2_STRUCT s{};
  b.Sensor(s);
  auto* units = static_cast<UNIT1_STRUCT*>(b.File().GetUnit(1));
  auto* sensors = static_cast<UNIT2_STRUCT*>(b.File().GetUnit(2));
  units[0].dwID = 0;
  units[1].dwID = 4;
  sensors[0].dwID = 0;
  b.File().Update();
  EXPECT_EQ(Val(sensors[0].dwID), 5u);
  EXPECT_EQ(Val(units[0].dwID), 6u);
  EXPECT_EQ(Val(units[1].dwID), 4u);
  EXPECT_GE(Val(b.Head().dwUID), 6u);
}

// With 0xFFFFFFFF taken, the highest ID plus one wraps to 0. Units 1 and 3 need new numbers that
// avoid 0, the two IDs kept and each other; the test leaves open which free numbers are chosen.
TEST(Update, RenumberingAtTheTopOfTheRangeNeverHandsOutZero) {
  WirBuilder b;
  UNIT1_STRUCT u{};
  u.byType = wir::UNIT_BUS;
  for (int i = 0; i < 4; ++i) b.Unit(u);
  auto* units = static_cast<UNIT1_STRUCT*>(b.File().GetUnit(1));
  units[0].dwID = 0xFFFFFFFF;
  units[1].dwID = 0xFFFFFFFF;
  units[2].dwID = 1;
  units[3].dwID = 0;
  b.File().Update();
  std::vector<uint32_t> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(units[i].dwID);
  EXPECT_EQ(ids[0], 0xFFFFFFFFu);
  EXPECT_EQ(ids[2], 1u);
  for (int i : {1, 3}) {
    EXPECT_NE(ids[i], 0u);
    EXPECT_NE(ids[i], 1u);
    EXPECT_NE(ids[i], 0xFFFFFFFFu);
  }
  EXPECT_NE(ids[1], ids[3]);
  // The counter stops at the top of the range instead of wrapping, so it is not left at 0 for the
  // next record.
  EXPECT_EQ(Val(b.Head().dwUID), 0xFFFFFFFFu);
}

TEST(Update, MapIsDerivedWhenAbsentAndOnlyCleanedWhenPresent) {
  WirBuilder b;
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt", 0, wir::ROLE_BUS_U);
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct", 0, wir::ROLE_LINE_I1);
  b.AChnl(0, pt, wir::Q_UA);
  b.AChnl(1, ct, wir::Q_IA);
  b.File().Update();
  // One entry for the bus voltage and one for the line current, each from a single wired channel.
  EXPECT_EQ(b.File().GetCount(12), 2);

  WirBuilder c;
  bus = c.Bus("bus");
  pt = c.PT(bus, "pt", 0, wir::ROLE_BUS_U);
  line = c.Line("line");
  ct = c.CT(line, "ct", 0, wir::ROLE_LINE_I1);
  c.AChnl(0, pt, wir::Q_UA);
  c.AChnl(1, ct, wir::Q_IA);
  // Channel 0 is deliberately left out of this map. Deriving would add it, so a count of 1 after
  // Update shows that an existing map is cleaned but not completed.
  c.Map(1, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
  c.Map(1, line, ct, 999, wir::CRIT_LINE, 2);  // invalid: reversed flag 2
  c.File().Update();
  ASSERT_EQ(c.File().GetCount(12), 1);
  EXPECT_EQ(Val(static_cast<U1U2CH_MAP*>(c.File().GetUnit(12))->wRole), wir::ROLE_LINE_I1);
}

// The configuration gives the steps of Update something to do: missing roles, zero frequencies, a
// DC factor, an unclassed input, a duplicate ID and no map. A step that fed on its own result
// would show up in the second snapshot.
TEST(Update, SecondRunChangesNothing) {
  using namespace wir;
  WirBuilder b(RT_RE3R, 2, 1);
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt");
  uint32_t trn = b.Transformer("trn", TRN_MAIN, WIND_AUTO, 1, 1, 1);
  uint32_t hv = b.CT(trn, "hv", SIDE_HV, ROLE_TRN_HV_I2);  // branch 2 of a side with one branch
  uint32_t lv = b.CT(trn, "lv", SIDE_LV);
  uint32_t gen = b.Generator("gen");
  uint32_t dc = b.DC(gen, "dc", SENSOR_DCV, 3.0, 2.0, 0.0, "℃");
  for (int i = 0; i < 4; ++i) b.AChnl(i, pt, static_cast<uint8_t>(Q_UA + i)).fFreq = 0;
  for (int i = 0; i < 3; ++i) b.AChnl(4 + i, hv, static_cast<uint8_t>(Q_IA + i));
  b.AChnl(7, hv, Q_3I0);
  for (int i = 0; i < 3; ++i) b.AChnl(8 + i, lv, static_cast<uint8_t>(Q_IA + i));
  b.AChnl(16, dc, Q_DCV).fFreq = 50;
  b.DChnl(0, pt, DF_PLAIN, "告警");
  // The transformer takes the ID of the bus, which comes first and keeps it. The transformer gets
  // a fresh ID while its two CTs go on naming the old one.
  static_cast<UNIT1_STRUCT*>(b.File().GetUnit(1))[1].dwID = bus;  // a duplicate ID
  CWIRFile& f = b.File();
  f.Update();
  const std::vector<uint8_t> once = Snapshot(f);
  EXPECT_GT(f.GetCount(12), 0);
  f.Update();
  EXPECT_EQ(Snapshot(f), once);
  EXPECT_EQ(f.U1U2CHMapClean(), f.GetCount(12)) << "everything Update derived is valid";
}

// A bus, a line, their PT and CT with three phases each and a spare
// transducer of the line, the bus's voltages in the map (and, when asked,
// the line's phase A); then the spare takes the bus's ID, so that Update
// keeps the sensor's and renumbers the bus.
namespace {
// Adding the records and mapping them must come before the ID is taken, since the map entries have
// to be valid at first.
struct BusTakenBySensor {
  WirBuilder b;
  uint32_t bus = 0, line = 0;
  explicit BusTakenBySensor(bool mapLine) {
    using namespace wir;
    bus = b.Bus("母线");
    const uint32_t pt = b.PT(bus, "母线PT", 0, ROLE_BUS_U);
    line = b.Line("线路", bus);
    const uint32_t ct = b.CT(line, "线路CT", 0, ROLE_LINE_I1);
    const uint32_t spare = b.DC(line, "直流", SENSOR_DCV);
    for (int i = 0; i < 3; ++i) b.AChnl(i, pt, static_cast<uint8_t>(Q_UA + i));
    for (int i = 0; i < 3; ++i) b.AChnl(3 + i, ct, static_cast<uint8_t>(Q_IA + i));
    b.Map(0, bus, pt, ROLE_BUS_U, CRIT_VOLTAGE);
    if (mapLine) b.Map(3, line, ct, ROLE_LINE_I1, CRIT_LINE);
    // Confirms that the entries are valid beforehand, so one that disappears later was lost to the
    // renumbering and not to a faulty setup.
    EXPECT_EQ(b.File().U1U2CHMapClean(), mapLine ? 2 : 1);
    // From here the bus is due for a new ID, while its PT and its map entry keep the old one,
    // which will then belong to the transducer.
    b.U2(spare).dwID = bus;
  }
};
}  // namespace

// Map entries that were valid when read but lead nowhere once Update has
// renumbered a duplicate unit ID: the map is derived from the channels as a
// missing one is, rather than left empty for the next Update to derive.
TEST(Update, MapLeftEmptyByRenumberingIsDerived) {
  using namespace wir;
  // Without the line's entry the map holds nothing but the bus voltage, so the clean after
  // renumbering empties it and the derivation has to step in.
  BusTakenBySensor s(false);
  const uint32_t line = s.line;
  WirBuilder& b = s.b;

  CWIRFile& f = b.File();
  f.Update();
  // The bus's voltages are missing from the derived map because their PT still names the old ID as
  // owner, which no unit has any more.
  ASSERT_EQ(f.GetCount(12), 3) << "the line's three phase currents";
  const auto* e = static_cast<U1U2CH_MAP*>(f.GetUnit(12));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Val(e[i].dwU1ID), line);
    EXPECT_EQ(Val(e[i].wKind), CRIT_LINE);
  }
  const std::vector<uint8_t> once = Image(f);
  f.Update();
  EXPECT_EQ(Image(f), once) << "a second Update changes nothing";
}

// The same file read: the reader cleans the map before Update renumbers, so
// the read must clean it again after the renumbering, not trust the first
// clean.
TEST(Update, ReadCleansTheMapAgainAfterRenumbering) {
  // With the line mapped as well, one entry survives the clean. The map is then not empty and must
  // not be derived anew.
  BusTakenBySensor s(true);
  const uint32_t line = s.line;
  // Taken without an Update, so the duplicate ID is still in the bytes and the renumbering falls
  // to the read.
  const std::vector<uint8_t> image = s.b.Image();

  CWIRFile f;
  qxcore::MemFile m(image.data(), image.size());
  ASSERT_EQ(f.Read(m), 1);
  // Two would mean that the stale bus entry was kept, three that the map was derived from the
  // line's phase currents.
  ASSERT_EQ(f.GetCount(12), 1) << "only the line's entry leads somewhere";
  EXPECT_EQ(Val(static_cast<U1U2CH_MAP*>(f.GetUnit(12))->dwU1ID), line);
  const std::vector<uint8_t> once = Image(f);
  f.Update();
  EXPECT_EQ(Image(f), once) << "the read left nothing for Update to do";
}
