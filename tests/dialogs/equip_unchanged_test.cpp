// Every equipment dialog, opened on a stored unit whose fields are all set
// and confirmed without a change, leaves the configuration byte for byte as
// it was once the caller has stored what the dialog returned.
#include "dialogs/equip/rundlg.h"
#include "dialogs/equip/trndlg.h"
#include "dialogs/equip/linedlg.h"
#include "dialogs/equip/gendlg.h"
#include "tests/dialogs/equip_fixture.h"

#include <functional>
#include <set>

using namespace eqtest;
using qxfw::prompt::Script;

namespace {

// Values that neither a float nor the "%g" text gives back.
constexpr double kPhaseKV = 5.7735026918962582;
constexpr double kPhaseSecKV = 0.057735026918962581;
constexpr double kAmps = 1234.5678;

int TemplateOf(const UNIT1_STRUCT& u) {
  switch (u.byType) {
    case wir::UNIT_BUS: return 606;
    case wir::UNIT_LINE: return 607;
    case wir::UNIT_TRANSFORMER: return u.bySubType == wir::TRN_MAIN ? 604 : u.bySubType == wir::TRN_STATION ? 649 : 650;
    case wir::UNIT_GENERATOR: return 603;
    default: return 605;
  }
}

// One stored sensor per position of `set`, except the rows in `without`.
void Sensors(wirfix::WirBuilder& b, uint32_t owner, int set, std::set<int> without = {}) {
  uint32_t count = 0;
  const SENSORPOS_STRUCT* pos = GetSensorPosSet(set, &count);
  for (uint32_t k = 0; k < count; ++k) {
    if (without.count(pos[k].wRow)) continue;
    const std::string name = Name(b.U1(owner).szName) + std::string(pos[k].szLabel, wir::NameLen(pos[k].szLabel, 32));
    if (pos[k].nKind == wir::SENSOR_PT)
      b.PT(owner, name.c_str(), pos[k].nSide, static_cast<uint8_t>(pos[k].wCode), kPhaseKV, kPhaseSecKV);
    else
      b.CT(owner, name.c_str(), pos[k].nSide, static_cast<uint8_t>(pos[k].wCode), kAmps + k, 1.0);
  }
}

// The caller's part, as the equipment tab does it: the unit is saved, an
// unnamed sensor drops a stored one, every named one is saved.
void Store(CWIRFile& f, const UNIT1_STRUCT& unit, std::vector<UNIT2_STRUCT>& sensors) {
  UNIT1_STRUCT u = unit;
  ASSERT_TRUE(f.SaveUnit(u));
  for (UNIT2_STRUCT& s : sensors) {
    if (s.szName[0] == 0) {
      if (s.dwID) f.RemoveUnit(s.dwID);
    } else {
      s.dwOwner = unit.dwID;
      f.SaveUnit(s);
    }
  }
}

struct Station {
  wirfix::WirBuilder b;
  uint32_t bus, line, partner, mainTr, autoTr, auxTr, exciTr, gen, exciter, auxExciter;
};

// A station in which every unit has every field that its dialog shows set.
void Build(Station& st) {
  wirfix::WirBuilder& b = st.b;
  st.bus = b.Bus("1#母线", kPhaseKV);
  const uint32_t pt = b.PT(st.bus, "1#母线电压", 1, 101, kPhaseKV, kPhaseSecKV);

  st.line = b.Line("1#线路", st.bus, 3);
  st.partner = b.Line("2#线路", st.bus);
  for (uint32_t id : {st.line, st.partner}) {
    UNIT1_STRUCT& u = b.U1(id);
    u.dRatedU = kPhaseKV;
    u.dRatedI = kAmps;
    u.dwSysID = 7;
    u.Line.dwParallelID = id == st.line ? st.partner : st.line;
    UNIT1_LINE& l = u.Line;
    l.dLength = 35.2;
    double v = 0.1234567;
    for (double* d : {&l.dR1, &l.dR0, &l.dX1, &l.dX0, &l.dC1, &l.dC0, &l.dG1, &l.dG0, &l.dRm, &l.dXm}) *d = v += 0.1;
    l.byReactor = 1;
    l.fReactorX = 12.3456789f;
    Sensors(b, id, kPosLinePhase);
  }
  for (int i = 0; i < b.File().GetCount(2); ++i) {
    UNIT2_STRUCT& s = static_cast<UNIT2_STRUCT*>(b.File().GetUnit(2))[i];
    if (s.byKind == wir::SENSOR_CT && b.File().GetUnit1(s.dwOwner)->byType == wir::UNIT_LINE) s.Pt.dwPTID = pt;
  }

  auto transformer = [&](const char* name, uint8_t sub, uint8_t winding, int set, std::set<int> without) {
    const uint32_t id = b.Transformer(name, sub, winding, 2, 2, 2);
    UNIT1_TRN& t = b.U1(id).Trn;
    t.dCapacity = 123.456789;
    t.bySelfComp = 1;
    t.Side[wir::TRN_SIDE_HV] = {101, 230.94010767585033, 2, {}};
    t.Side[wir::TRN_SIDE_MV] = {110, 121.0 / 1.7320508075688772, 2, {}};
    t.Side[wir::TRN_SIDE_LV] = {115, 6.0621778264910713, 3, {}};
    if (sub == wir::TRN_STATION) t.Side[wir::TRN_SIDE_HV].byBranches = t.Side[wir::TRN_SIDE_MV].byBranches = 1;
    if (sub == wir::TRN_STATION) t.Side[wir::TRN_SIDE_LV].byBranches = 2;
    if (sub == wir::TRN_EXCITATION) {
      t.Side[wir::TRN_SIDE_HV].byBranches = t.Side[wir::TRN_SIDE_LV].byBranches = 1;
      t.Side[wir::TRN_SIDE_MV] = {};
    }
    Sensors(b, id, set, without);
    return id;
  };
  st.mainTr = transformer("1#主变", wir::TRN_MAIN, wir::WIND_THREE, kPosMainTrPhase, {8});
  st.autoTr = transformer("2#主变", wir::TRN_MAIN, wir::WIND_AUTO, kPosMainTrPhase, {});
  st.auxTr = transformer("1#厂用变", wir::TRN_STATION, wir::WIND_THREE, kPosAuxTrPhase, {});
  st.exciTr = transformer("1#励磁变", wir::TRN_EXCITATION, wir::WIND_TWO, kPosExciTrPhase, {});

  st.gen = b.Generator("1#发电机", wir::GEN_STEAM);
  UNIT1_STRUCT& g = b.U1(st.gen);
  g.bySubType = 1;
  g.dRatedU = 13.8;
  g.dRatedI = kAmps;
  g.dwSysID = 3;
  g.Gen = {};
  g.Gen.dCapacity = 333.333333333;
  g.Gen.dCosPhi = 0.85;
  g.Gen.dXd = 1.23456789;
  g.Gen.dXq = 0.7654321;
  g.Gen.dExciU = 412.3456789;
  g.Gen.fRatedFreq = 49.876543f;
  g.Gen.fShuntMV = 75.123457f;
  g.Gen.byExciMode = 2;
  g.Gen.byNeutralGroups = 3;
  g.Gen.wBranches[0] = 4;
  g.Gen.wBranches[1] = 5;
  g.Gen.wBranches[2] = 6;
  g.Gen.dwMainTrID = st.mainTr;
  g.Gen.fNoLoadExciU = 123.456789f;
  g.Gen.fXd1 = 0.123456789f;
  g.Gen.byTermDir = 1;
  g.Gen.byNeutralSumCT = 1;
  g.Gen.fTieX = 0.0987654321f;
  Sensors(b, st.gen, kPosGenPhase);

  for (uint8_t sub : {0, 1}) {
    const uint32_t id = b.Exciter(sub ? "2#励磁机" : "1#励磁机", st.gen);
    b.U1(id).bySubType = sub;
    b.U1(id).dRatedU = kPhaseKV;
    b.U1(id).Exc.dRatedFreq = 99.87654321;
    Sensors(b, id, kPosExciterPhase, sub ? std::set<int>{3} : std::set<int>{});
    (sub ? st.auxExciter : st.exciter) = id;
  }
}

// Opens the dialog of `id` on a copy of the stored unit, lets `drive` act
// (then OK), stores the result as the caller does.
int Confirm(CWIRFile& f, uint32_t id, Script& script, const std::function<void(qxfw::Dialog&)>& drive = {}) {
  UNIT1_STRUCT unit = *f.GetUnit1(id);
  std::vector<UNIT2_STRUCT> sensors;
  qxfw::test::OnNextDialog(TemplateOf(unit), [&](qxfw::Dialog& d) {
    if (drive) drive(d);
    qxfw::test::Press(d, qxfw::IDOK);
    if (d.isVisible()) qxfw::test::Press(d, qxfw::IDCANCEL);
  });
  const int result = RunEquipDialog(&f, unit, nullptr, sensors);
  if (result == qxfw::IDOK) Store(f, unit, sensors);
  for (const auto& p : script.Prompts())
    if (result != qxfw::IDOK) ADD_FAILURE() << "prompt: " << p.text;
  return result;
}

std::vector<uint8_t> Records(CWIRFile& f, int section, size_t size) {
  const auto* p = static_cast<const uint8_t*>(f.GetUnit(section));
  return p ? std::vector<uint8_t>(p, p + f.GetCount(section) * size) : std::vector<uint8_t>();
}

// Names each record and offset that differs from `before`.
void Differences(const std::vector<uint8_t>& before, CWIRFile& f, int section, size_t size) {
  const std::vector<uint8_t> now = Records(f, section, size);
  if (now.size() != before.size()) {
    ADD_FAILURE() << "section " << section << ": " << before.size() / size << " records became " << now.size() / size;
    return;
  }
  for (size_t r = 0; r < before.size() / size; ++r)
    for (size_t o = 0; o < size; ++o)
      if (before[r * size + o] != now[r * size + o]) {
        ADD_FAILURE() << "section " << section << " record " << r << " byte " << o << " changed";
        break;
      }
}

}  // namespace

TEST(UntouchedOK, EveryDialogLeavesTheConfigurationUnchanged) {
  Station st;
  Build(st);
  const struct {
    const char* what;
    uint32_t Station::*unit;
  } cases[] = {
      {"bus", &Station::bus},
      {"line", &Station::line},
      {"main transformer", &Station::mainTr},
      {"autotransformer", &Station::autoTr},
      {"station-service transformer", &Station::auxTr},
      {"excitation transformer", &Station::exciTr},
      {"generator", &Station::gen},
      {"main exciter", &Station::exciter},
      {"auxiliary exciter", &Station::auxExciter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CWIRFile& f = st.b.File();
    const std::vector<uint8_t> before = wirfix::Snapshot(f);
    const std::vector<uint8_t> before1 = Records(f, 1, sizeof(UNIT1_STRUCT));
    const std::vector<uint8_t> before2 = Records(f, 2, sizeof(UNIT2_STRUCT));
    Script script;
    ASSERT_EQ(Confirm(f, st.*c.unit, script), qxfw::IDOK);
    for (const auto& p : script.Prompts()) ADD_FAILURE() << "prompt: " << p.text;
    Differences(before1, f, 1, sizeof(UNIT1_STRUCT));
    Differences(before2, f, 2, sizeof(UNIT2_STRUCT));
    EXPECT_TRUE(wirfix::Snapshot(f) == before);
  }
}

namespace {

// Confirms `id` untouched and reports every record that changed.
void ExpectUntouchedOKKeeps(wirfix::WirBuilder& b, uint32_t id) {
  CWIRFile& f = b.File();
  const std::vector<uint8_t> before1 = Records(f, 1, sizeof(UNIT1_STRUCT));
  const std::vector<uint8_t> before2 = Records(f, 2, sizeof(UNIT2_STRUCT));
  Script script({qxfw::IDYES});
  ASSERT_EQ(Confirm(f, id, script), qxfw::IDOK);
  Differences(before1, f, 1, sizeof(UNIT1_STRUCT));
  Differences(before2, f, 2, sizeof(UNIT2_STRUCT));
}

}  // namespace

// A row whose sensor is not stored shows the default ratings; left as shown
// it adds no sensor to a stored unit.
TEST(UntouchedOK, RowWithoutStoredSensorAddsNone) {
  const struct {
    const char* what;
    std::function<uint32_t(wirfix::WirBuilder&)> make;
  } cases[] = {
      {"line without its second current",
       [](wirfix::WirBuilder& b) {
         const uint32_t id = b.Line("1#线路");
         b.U1(id).Line.dR0 = b.U1(id).Line.dX0 = 0.3;
         Sensors(b, id, kPosLinePhase, {2});
         return id;
       }},
      {"generator without its second neutral group",
       [](wirfix::WirBuilder& b) {
         const uint32_t tr = b.Transformer("1#主变");
         const uint32_t id = b.Generator("1#发电机");
         UNIT1_GEN& g = b.U1(id).Gen;
         g.dExciU = 400, g.fNoLoadExciU = 200, g.dXd = 1, g.dXq = 0.7, g.fXd1 = 0.3f;
         g.byNeutralGroups = 2, g.wBranches[0] = 2, g.wBranches[1] = 2;
         g.dwMainTrID = tr;
         Sensors(b, id, kPosGenPhase, {4, 5, 6});
         return id;
       }},
      {"main transformer without its medium side",
       [](wirfix::WirBuilder& b) {
         const uint32_t id = b.Transformer("1#主变");
         Sensors(b, id, kPosMainTrPhase, {2, 3, 4, 6, 7, 8});
         return id;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wirfix::WirBuilder b;
    ExpectUntouchedOKKeeps(b, c.make(b));
  }
}

// A unit that names a bus, a parallel line or a generator no longer in the
// configuration shows "none" in that list; left as shown, the OK keeps the
// stored reference.
TEST(UntouchedOK, ReferenceToARemovedUnitIsKept) {
  const struct {
    const char* what;
    std::function<uint32_t(wirfix::WirBuilder&)> make;
  } cases[] = {
      {"line on a removed bus with a removed partner",
       [](wirfix::WirBuilder& b) {
         b.Bus("1#母线", 220);
         const uint32_t id = b.Line("1#线路");
         b.U1(id).Line.dwBusID = 77;
         b.U1(id).Line.dwParallelID = 78;
         b.U1(id).Line.dR0 = b.U1(id).Line.dX0 = 0.3;
         Sensors(b, id, kPosLinePhase, {1, 2});
         return id;
       }},
      {"exciter of a removed generator",
       [](wirfix::WirBuilder& b) {
         const uint32_t id = b.Exciter("1#励磁机");
         b.U1(id).Exc.dwGenID = 79;
         return id;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wirfix::WirBuilder b;
    ExpectUntouchedOKKeeps(b, c.make(b));
  }
}

// The user gives a missing row its sensor by choosing a rating, even the one
// shown; a new unit gets the sensors of every row as shown.
TEST(UntouchedOK, ChosenRatingOrNewUnitAddsTheSensor) {
  wirfix::WirBuilder b;
  const uint32_t line = b.Line("1#线路");
  b.U1(line).Line.dR0 = b.U1(line).Line.dX0 = 0.3;
  Sensors(b, line, kPosLinePhase, {2});
  Script script;
  ASSERT_EQ(Confirm(b.File(), line, script,
                    [](qxfw::Dialog& d) {
                      auto& dlg = static_cast<CEquipParamDlg&>(d);
                      SetCell(dlg, 2, 1, "2500.00");
                    }),
            qxfw::IDOK);
  int currents = 0;
  for (int i = 0; i < b.File().GetCount(2); ++i) {
    const UNIT2_STRUCT& s = static_cast<UNIT2_STRUCT*>(b.File().GetUnit(2))[i];
    if (s.dwOwner != line) continue;
    ++currents;
    if (s.byRole == 113) {
      EXPECT_EQ(Name(s.szName), "1#线路电流２");
      EXPECT_EQ(wirfix::Val(s.Pt.dPrimary), 2500.0);
      EXPECT_EQ(wirfix::Val(s.Pt.dSecondary), 1.0);
    }
  }
  EXPECT_EQ(currents, 2);

  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_LINE);
  unit.dRatedI = 2500;
  unit.Line.dR1 = unit.Line.dR0 = unit.Line.dX1 = unit.Line.dX0 = 0.1;
  CLineParamDlg dlg(&b.File(), &unit);
  ASSERT_EQ(RunDlg(dlg, [&] { qxfw::test::Press(dlg, qxfw::IDOK); }), qxfw::IDOK);
  for (const UNIT2_STRUCT& s : dlg.GetSensors()) EXPECT_NE(s.szName[0], 0) << int(s.byRole);
}

// A stored generator keeps the zeros of fields that OK does not check; the
// checked ones are offered their defaults, which OK then stores.
TEST(UntouchedOK, GeneratorKeepsZerosOfUncheckedFields) {
  wirfix::WirBuilder b;
  const uint32_t tr = b.Transformer("1#主变");
  const uint32_t gen = b.Generator("1#发电机");
  UNIT1_STRUCT& g = b.U1(gen);
  g.dRatedI = 0;
  g.Gen.fShuntMV = 0;
  g.Gen.fTieX = 0;
  g.Gen.dExciU = 0;  // checked: offered 360
  g.Gen.dwMainTrID = tr;
  g.Gen.byNeutralGroups = 1, g.Gen.wBranches[0] = 2;
  g.Gen.fNoLoadExciU = 200, g.Gen.dXd = 1, g.Gen.dXq = 0.7, g.Gen.fXd1 = 0.3f;
  Sensors(b, gen, kPosGenPhase, {4, 5, 6});
  Script script;
  ASSERT_EQ(Confirm(b.File(), gen, script), qxfw::IDOK);
  const UNIT1_STRUCT& after = *b.File().GetUnit1(gen);
  EXPECT_EQ(wirfix::Val(after.dRatedI), 0.0);
  EXPECT_EQ(wirfix::Val(after.Gen.fShuntMV), 0.0f);
  EXPECT_EQ(wirfix::Val(after.Gen.fTieX), 0.0f);
  EXPECT_EQ(wirfix::Val(after.Gen.dExciU), 360.0);
  EXPECT_EQ(after.Gen.byNeutralGroups, 1);
  EXPECT_EQ(wirfix::Val(after.Gen.wBranches[0]), 2);
  EXPECT_EQ(wirfix::Val(after.Gen.wBranches[1]), 0);
}

// Side data the lists cannot show, and low side voltages, stay as stored.
TEST(UntouchedOK, TransformerKeepsStoredSideData) {
  const struct {
    const char* what;
    uint8_t sub, winding;
    TRN_SIDE hv, mv, lv;
  } cases[] = {
      {"Y medium side", wir::TRN_MAIN, wir::WIND_THREE, {101, 220, 1, {}}, {101, 110, 1, {}}, {115, 10.5, 1, {}}},
      {"unknown codes", wir::TRN_MAIN, wir::WIND_THREE, {0, 220, 1, {}}, {7, 110, 1, {}}, {120, 10.5, 1, {}}},
      {"0.4 kV low side", wir::TRN_STATION, wir::WIND_TWO, {101, 10.5, 1, {}}, {}, {111, 0.4, 1, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wirfix::WirBuilder b;
    const uint32_t id = b.Transformer("1#变", c.sub, c.winding);
    UNIT1_TRN& t = b.U1(id).Trn;
    t.Side[wir::TRN_SIDE_HV] = c.hv;
    t.Side[wir::TRN_SIDE_MV] = c.mv;
    t.Side[wir::TRN_SIDE_LV] = c.lv;
    Sensors(b, id, c.sub == wir::TRN_MAIN ? kPosMainTrPhase : kPosAuxTrPhase,
            c.sub == wir::TRN_MAIN ? std::set<int>{2, 4, 6, 7, 8} : std::set<int>{3, 6});
    ExpectUntouchedOKKeeps(b, id);
  }
}

// A stored ratio that is not exactly primary ÷ secondary (as older tools
// wrote it, rounded) stays while both ratings are left alone; one that is
// no ratio at all is computed.
TEST(UntouchedOK, SensorKeepsItsStoredRatio) {
  for (double ratio : {120.00000001, 0.0}) {
    SCOPED_TRACE(ratio);
    wirfix::WirBuilder b;
    const uint32_t bus = b.Bus("1#母线", 110);
    const uint32_t pt = b.PT(bus, "1#母线电压", 0, 101, 110, 0.1);
    b.U2(pt).Pt.dRatio = ratio;
    Script script;
    ASSERT_EQ(Confirm(b.File(), bus, script), qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(b.File().GetUnit2(pt)->Pt.dRatio), ratio > 0 ? ratio : 110 / 0.1);
  }
}
