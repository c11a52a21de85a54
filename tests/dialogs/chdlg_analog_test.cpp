// The single analog channel dialog, driven through its controls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dialogs/channel/achnldlg.h"
#include "tests/dialogs/chdlg_util.h"
#include "tests/fixtures/conbuilder.h"
#include "tests/fixtures/wirbuilder.h"
#include "platform/ui/prompt.h"

using namespace chdlgtest;
using qxfw::test::Choose;
using qxfw::test::Press;
using wirfix::Val;

namespace {

// A bus with its PT feeding channels 0 to 2, a main transformer, a line and
// a generator without a rated frequency.
struct Station {
  wirfix::WirBuilder b;
  uint32_t bus, pt, trn, line, gen, genPT;
  // Units are created before the sensors that hang on them, because PT takes the ID its owner got.
  // Channels 3 to 7 and 9 are not set up here, so the tests use them as free channels or wire them
  // themselves.
  Station() {
    bus = b.Bus("1#母线");
    pt = b.PT(bus, "1#母线PT");
    trn = b.Transformer("1#主变");
    line = b.Line("线路一", bus);
    gen = b.Generator("1#机");
    b.U1(gen).Gen.fRatedFreq = 0.0f;
    genPT = b.PT(gen, "1#机PT");
    b.AChnl(0, pt, wir::Q_UA, "1#母线Ua");
    b.AChnl(1, pt, wir::Q_UB, "1#母线Ub");
    b.AChnl(2, pt, wir::Q_UC, "1#母线Uc");
    b.AChnl(8, genPT, wir::Q_UA, "1#机Ua");
    // Channel 8 on the generator's PT gets no map entry here. The entries made for channels 0 to 2
    // are what the delete and sensor-change tests expect to see removed or moved.
    for (int i = 0; i < 3; ++i) b.Map(static_cast<uint16_t>(i), bus, pt, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE);
  }
  CWIRFile& f() { return b.File(); }
  // The result is dereferenced directly, so i must be a channel number for which the file has a
  // record. Writes through the reference change the file itself.
  CHNL_STRUCT& ch(int i) { return *b.File().GetAChnl(i); }
};

// findText returns -1 when no item matches, so a test checks that an item is absent with
// Index(...) < 0 and that it is present with >= 0.
int Index(qxfw::Dialog& d, int id, const char* gbk) { return Combo(d, id)->findText(qxfw::FromGbk(gbk)); }

class AChnlDlgTest : public ::testing::Test {
 protected:
  // Declared before s_, so the mode is set before the station is built and outlives it. False is
  // the editing mode; ViewingModeOnlyShows puts a true one on top.
  ScopedMode mode_{false};
  Station s_;
};

}  // namespace

TEST_F(AChnlDlgTest, FreeChannelOpensAsDcCurrentAndNeedsAName) {
  // Channel numbers count from 0 while the texts count from 1, so channel 5 appears as 6# in the
  // title and in the default sensor name.
  CAChnlDlg dlg(&s_.f(), 5);
  qxfw::prompt::Script script;
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Shot(d, "646_free");
    EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(" - [6#模拟量通道]")));
    EXPECT_TRUE(Checked(d, 6084));
    // A DC current channel has a single quantity to choose, which is why the list is shown but
    // disabled.
    EXPECT_EQ(Items(d, 6063), std::vector<std::string>{"直流电流"});
    EXPECT_FALSE(Enabled(d, 6063));
    EXPECT_EQ(Text(d, 6047), "10");
    EXPECT_EQ(Text(d, 6100), "1000");
    EXPECT_FALSE(Shown(d, 6012));
    EXPECT_TRUE(Shown(d, 6208));
    EXPECT_FALSE(Shown(d, 6024));
    EXPECT_EQ(Text(d, 6033), "6#通道直流电流");

    // The name is still empty, so this OK must be refused: one prompt, the dialog still open and
    // the focus on the name field. The same dialog is then completed below.
    Press(d, qxfw::IDOK);
    // A failed ASSERT in the lambda returns from the lambda alone; the checks after RunDialog
    // still run, which is why rc is asserted there too.
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "请给该通道命名！");
    EXPECT_EQ(script.Prompts()[0].caption, "");
    EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONSTOP);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(HasFocus(d, 6011));

    // The two trailing blanks are typed on purpose: the stored name checked below has none.
    Type(d, 6011, "励磁电流  ");
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  const CHNL_STRUCT& c = s_.ch(5);
  EXPECT_STREQ(c.szName, "励磁电流");
  EXPECT_EQ(c.byUsed, 1);
  EXPECT_EQ(c.byKind, wir::CHK_DCI);
  EXPECT_EQ(c.byCode, wir::Q_DCI);
  EXPECT_EQ(Val(c.dRated), 10.0);
  EXPECT_EQ(Val(c.dRange), 1000.0);
  EXPECT_EQ(Val(c.dCoef), 1.0);
  EXPECT_EQ(Val(c.fFreq), 0.0f);
  const UNIT2_STRUCT* sensor = s_.f().GetUnit2(static_cast<uint32_t>(c.dwU2ID));
  ASSERT_NE(sensor, nullptr);
  // The sensor keeps the default text of 6033, which was not touched, and does not take the typed
  // channel name. It has owner 0 because no unit was chosen.
  EXPECT_STREQ(sensor->szName, "6#通道直流电流");
  EXPECT_EQ(sensor->byKind, wir::SENSOR_DCI);
  EXPECT_EQ(Val(sensor->dwOwner), 0u);
  EXPECT_EQ(Val(sensor->Dc.dFactor), 1.0);
  EXPECT_EQ(Val(sensor->Dc.dSlope), 1.0);
  EXPECT_STREQ(sensor->Dc.szUnit, "A");
}

TEST_F(AChnlDlgTest, UnchangedChannelClosesWithCancelAndLeavesEverything) {
  // Taken before the dialog is constructed, so a change made while constructing or opening it
  // would show up as well as one made by OK.
  const std::vector<uint8_t> before = wirfix::Snapshot(s_.f());
  CAChnlDlg dlg(&s_.f(), 1);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Shot(d, "646_voltage");
    EXPECT_TRUE(Checked(d, 6081));
    EXPECT_EQ(Text(d, 6018), "1#母线");
    EXPECT_EQ(Text(d, 6022), "1#母线PT");
    EXPECT_EQ(Text(d, 6063), "Ub");
    EXPECT_EQ(Text(d, 6024), "110");
    EXPECT_EQ(Text(d, 6039), "0.1");
    EXPECT_EQ(Text(d, 6141), "50");
    EXPECT_FALSE(Shown(d, 6033));
    EXPECT_TRUE(Shown(d, 6012));
    // Lines are not offered for a voltage channel.
    EXPECT_LT(Index(d, 6018, "线路一"), 0);
    EXPECT_GE(Index(d, 6018, "1#主变"), 0);
    Press(d, qxfw::IDOK);
  });
  // OK without a change ends in IDCANCEL, so a caller can take IDOK to mean that the file was
  // changed. Several tests below rely on this result.
  EXPECT_EQ(rc, qxfw::IDCANCEL);
  EXPECT_EQ(wirfix::Snapshot(s_.f()), before);
}

TEST_F(AChnlDlgTest, KindButtonsRestoreStoredValuesOrDefaults) {
  // A value that differs from the AC voltage default of 180 shows whether going back to the stored
  // kind brings the channel's own range or the default.
  s_.ch(0).dRange = 115.47;
  CAChnlDlg dlg(&s_.f(), 0);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    // Switching away to DC voltage loads that kind's defaults, 100 and 750. Going back with 6081
    // must then show the stored 115.47 again, since nothing has been saved in between.
    Press(d, 6083);
    EXPECT_EQ(Text(d, 6047), "100");
    EXPECT_EQ(Text(d, 6100), "750");
    EXPECT_EQ(Items(d, 6063), std::vector<std::string>{"直流电压"});
    EXPECT_TRUE(Shown(d, 6025));
    EXPECT_FALSE(Shown(d, 6141));
    EXPECT_EQ(Text(d, 6206), "新增的【直流电压】说明");
    Press(d, 6081);
    EXPECT_EQ(Text(d, 6047), "57.735");
    EXPECT_EQ(Text(d, 6100), "115.47");
    EXPECT_EQ(Text(d, 6022), "1#母线PT");
    // The applied button again changes nothing, not even a typed value.
    Press(d, 6134);
    Type(d, 6100, "99");
    Press(d, 6081);
    EXPECT_EQ(Text(d, 6100), "99");
    // Current is neither the stored kind nor one applied before, so its defaults 5 and 200 appear.
    // Buses also drop out of the unit list, as lines do for voltage.
    Press(d, 6082);
    EXPECT_EQ(Text(d, 6047), "5");
    EXPECT_EQ(Text(d, 6100), "200");
    EXPECT_EQ(Text(d, 6202), "原边额定值(A)");
    EXPECT_LT(Index(d, 6018, "1#母线"), 0);
  });

  // An in-use channel of kind 0 shows AC voltage with nothing applied.
  s_.ch(4).byUsed = 1;
  // Used with no kind is a different state from a free channel, which opens as DC current.
  s_.ch(4).byKind = 0;
  CAChnlDlg odd(&s_.f(), 4);
  const std::vector<uint8_t> before = wirfix::Snapshot(s_.f());
  const int rc = RunDialog(odd, [&](qxfw::Dialog& d) {
    EXPECT_TRUE(Checked(d, 6081));
    EXPECT_EQ(Combo(d, 6018)->count(), 0);
    EXPECT_EQ(Combo(d, 6022)->count(), 0);
    Press(d, qxfw::IDOK);  // nothing applied: nothing to write
  });
  EXPECT_EQ(rc, qxfw::IDCANCEL);
  EXPECT_EQ(wirfix::Snapshot(s_.f()), before);
  CAChnlDlg odd2(&s_.f(), 4);
  RunDialog(odd2, [&](qxfw::Dialog& d) {
    // The button already looks checked, but no kind has been applied yet, so this press does load
    // the defaults. Compare the press above, where voltage was already applied and the typed 99
    // stayed.
    Press(d, 6081);
    // 57.735 is the phase value of a 100 V secondary: 100 / sqrt(3).
    EXPECT_EQ(Text(d, 6047), "57.735");
    EXPECT_EQ(Text(d, 6100), "180");
    EXPECT_EQ(Combo(d, 6063)->count(), 6);
    EXPECT_EQ(Text(d, 6033), "5#交流电压");
  });
}

// A record of a kind byte the old format does not know converts to a
// channel in use without a kind: the dialog shows no kind's fields.
TEST(AChnlDlgConverted, AChannelWithoutKindShowsNoKindsGroupUntilOneIsApplied) {
  // The file comes from a converted image and not from Station, so the fixture is not used and the
  // editing mode has to be set here.
  ScopedMode mode(false);
  CWIRFile w;
  ASSERT_EQ(fixtures::legacy::ReadImage(fixtures::legacy::BuildCon(fixtures::legacy::SubstationCon()), w), 1);
  // These two conditions are what the test is about. If the conversion gave channel 9 a kind, the
  // checks below would fail for a reason that has nothing to do with the dialog.
  ASSERT_EQ(w.GetAChnl(9)->byUsed, 1);
  ASSERT_EQ(w.GetAChnl(9)->byKind, 0);
  const std::vector<uint8_t> before = wirfix::Snapshot(w);
  // The two groups exclude each other: the first belongs to the AC kinds and the second to the DC
  // kinds. With no kind applied, both stay hidden even though the AC voltage button is checked.
  const int sensorGroup[] = {6207, 6202, 6024, 6204, 6039, 6169, 6141};
  const int convGroup[] = {6208, 6210, 6025, 6211, 6026, 6069, 6032, 6212, 6028, 6213};
  CAChnlDlg dlg(&w, 9);
  int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Shot(d, "646_no_kind");
    EXPECT_TRUE(Checked(d, 6081));
    for (int id : sensorGroup) EXPECT_FALSE(Shown(d, id)) << id;
    for (int id : convGroup) EXPECT_FALSE(Shown(d, id)) << id;
    Press(d, qxfw::IDOK);
  });
  EXPECT_EQ(rc, qxfw::IDCANCEL);
  EXPECT_EQ(wirfix::Snapshot(w), before);

  // The first dialog wrote nothing, so this one starts from the same channel without a kind.
  CAChnlDlg again(&w, 9);
  RunDialog(again, [&](qxfw::Dialog& d) {
    // Applying current shows the sensor group, and DC voltage afterwards swaps the groups. Both
    // lists are checked after each press, so a control left over from the other group is caught.
    Press(d, 6082);
    for (int id : sensorGroup) EXPECT_TRUE(Shown(d, id)) << id;
    for (int id : convGroup) EXPECT_FALSE(Shown(d, id)) << id;
    Shot(d, "646_no_kind_then_current");
    Press(d, 6083);
    for (int id : sensorGroup) EXPECT_FALSE(Shown(d, id)) << id;
    for (int id : convGroup) EXPECT_TRUE(Shown(d, id)) << id;
  });
}

TEST_F(AChnlDlgTest, GeneratorWithoutFrequencyTakesTheSystemFrequency) {
  // The frequency is looked for in the channel, then in its unit, then in the system. With the
  // first two at 0, the 60 can come only from here.
  s_.b.Head().dSysFreq = 60.0;
  s_.ch(8).fFreq = 0.0f;  // no frequency of its own
  CAChnlDlg dlg(&s_.f(), 8);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    EXPECT_EQ(Text(d, 6018), "1#机");
    EXPECT_EQ(Text(d, 6141), "60");
    // An OK on untouched fields keeps the channel as stored; an edit saves
    // the frequency shown.
    Type(d, 6011, "1#机Ua新");
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  EXPECT_EQ(Val(s_.ch(8).fFreq), 60.0f);

  // Now the unit has 50 while the system still has 60, so a shown 50 proves that the unit goes
  // before the system. The channel must be cleared again because the OK above stored 60 in it.
  s_.b.U1(s_.gen).Gen.fRatedFreq = 50.0f;
  s_.ch(8).fFreq = 0.0f;
  CAChnlDlg again(&s_.f(), 8);
  RunDialog(again, [&](qxfw::Dialog& d) { EXPECT_EQ(Text(d, 6141), "50"); });
}

// A configured channel shows the frequency it holds, so that an OK without
// changes keeps it, whatever the unit's or the system's frequency; choosing
// another unit takes that unit's frequency.
TEST_F(AChnlDlgTest, ConfiguredChannelShowsItsOwnFrequency) {
  // 100 matches neither the generator's frequency nor the usual 50, so the shown value can only be
  // the channel's own.
  s_.ch(1).fFreq = 100.0f;
  const std::vector<uint8_t> before = wirfix::Snapshot(s_.f());
  CAChnlDlg dlg(&s_.f(), 1);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    EXPECT_EQ(Text(d, 6141), "100");
    Press(d, qxfw::IDOK);
  });
  EXPECT_EQ(rc, qxfw::IDCANCEL);
  EXPECT_EQ(wirfix::Snapshot(s_.f()), before);

  s_.b.U1(s_.gen).Gen.fRatedFreq = 60.0f;
  CAChnlDlg other(&s_.f(), 1);
  RunDialog(other, [&](qxfw::Dialog& d) {
    // The same field that kept 100 on opening now follows the new unit: an explicit choice of a
    // unit overrides the stored frequency.
    Choose(d, 6018, Index(d, 6018, "1#机"));
    EXPECT_EQ(Text(d, 6141), "60");
    Press(d, qxfw::IDCANCEL);
  });
}

TEST_F(AChnlDlgTest, NewSensorTakesTheChannelNameAndRefusesADuplicate) {
  CAChnlDlg dlg(&s_.f(), 3);
  int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Press(d, 6081);
    Choose(d, 6018, Index(d, 6018, "1#母线"));
    // Item 0 of the sensor list is the new-sensor item. It is selected here because no sensor was
    // chosen for the free channel, and it brings up the name field 6033.
    EXPECT_EQ(Combo(d, 6022)->currentIndex(), 0);
    EXPECT_EQ(Text(d, 6022), "◆新增交流电压互感器◆");
    EXPECT_TRUE(Shown(d, 6033));
    EXPECT_EQ(Text(d, 6024), "500.00");
    // With an empty sensor name, OK builds one from the unit's name and the channel's name: 1#母线 +
    // 电压X gives 1#母线电压X.
    TypeCombo(d, 6033, "");
    Type(d, 6011, "电压X");
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  const UNIT2_STRUCT* sensor = s_.f().GetUnit2(static_cast<uint32_t>(s_.ch(3).dwU2ID));
  ASSERT_NE(sensor, nullptr);
  EXPECT_STREQ(sensor->szName, "1#母线电压X");
  EXPECT_EQ(sensor->byKind, wir::SENSOR_PT);
  EXPECT_EQ(Val(sensor->dwOwner), s_.bus);
  EXPECT_EQ(Val(sensor->Pt.dPrimary), 500.0);
  EXPECT_EQ(Val(sensor->Pt.dSecondary), 0.1);
  // The ratio is not typed but derived from the two ratings: 500 / 0.1 = 5000.
  EXPECT_EQ(Val(sensor->Pt.dRatio), 5000.0);
  EXPECT_EQ(s_.ch(3).byU1Type, wir::UNIT_BUS);

  // Taken after the first dialog, so the baseline already contains the sensor 1#母线电压X that the
  // second dialog collides with.
  const std::vector<uint8_t> before = wirfix::Snapshot(s_.f());
  qxfw::prompt::Script script;
  CAChnlDlg second(&s_.f(), 4);
  rc = RunDialog(second, [&](qxfw::Dialog& d) {
    Press(d, 6081);
    Choose(d, 6018, Index(d, 6018, "1#母线"));
    Choose(d, 6022, 0);
    TypeCombo(d, 6033, "");
    Type(d, 6011, "电压x");  // names compare without case
    Press(d, qxfw::IDOK);
    ASSERT_EQ(script.Prompts().size(), 1u);
    // The message quotes the name of the sensor already in the file, with a capital X, and not the
    // one derived from the typed text.
    EXPECT_EQ(script.Prompts()[0].text, "已经存在同名的传感器，请检查是否重复配置！\n\n【1#母线电压X】");
    EXPECT_TRUE(d.isVisible());
  });
  // The refused OK left the dialog open, and a dialog still open when the lambda ends comes back
  // as IDCANCEL.
  EXPECT_EQ(rc, qxfw::IDCANCEL);
  EXPECT_EQ(wirfix::Snapshot(s_.f()), before);
}

TEST_F(AChnlDlgTest, TypedSensorNameOutlivesAUnitChangeButNotAKindChange) {
  CAChnlDlg dlg(&s_.f(), 3);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    Press(d, 6082);
    // The name is typed before the unit is chosen, so the unit change has something to overwrite.
    // The kind change further down replaces it with the default for channel 3, shown as 4#.
    TypeCombo(d, 6033, "备用TA");
    Choose(d, 6018, Index(d, 6018, "线路一"));
    EXPECT_EQ(Text(d, 6033), "备用TA");
    Press(d, 6081);
    EXPECT_EQ(Text(d, 6033), "4#交流电压");
    // The expert button is reached by its mnemonic.
    EXPECT_FALSE(Enabled(d, 6047));
    // The key goes to the dialog and not to the button, so this passes only if the button's text
    // carries # as its mnemonic. Field 6047 stays locked until then.
    QTest::keyClick(&d, Qt::Key_NumberSign, Qt::AltModifier);
    EXPECT_TRUE(Enabled(d, 6047));
  });
}

TEST_F(AChnlDlgTest, HighFrequencySensorCarriesOnlyNameAndOwner) {
  CAChnlDlg dlg(&s_.f(), 6);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Press(d, 6085);
    EXPECT_FALSE(Shown(d, 6024));
    EXPECT_FALSE(Shown(d, 6025));
    EXPECT_TRUE(Shown(d, 6022));
    Choose(d, 6018, Index(d, 6018, "线路一"));
    // A high-frequency sensor has no positions to offer, so the list holds nothing but the item
    // for typing a name.
    EXPECT_EQ(Items(d, 6033), std::vector<std::string>{"【重新输入】"});
    // The button composes the channel name from the unit, the channel number and the kind: 线路一 +
    // 7# + 通道高频 for channel 6. The sensor below ends up with the same name, with the unit in it
    // once.
    Press(d, 6027);
    EXPECT_EQ(Text(d, 6011), "线路一7#通道高频");  // the new name holds "高频"
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  EXPECT_EQ(s_.ch(6).byKind, wir::CHK_HF);
  EXPECT_EQ(s_.ch(6).byCode, wir::Q_HF);
  const UNIT2_STRUCT* sensor = s_.f().GetUnit2(static_cast<uint32_t>(s_.ch(6).dwU2ID));
  ASSERT_NE(sensor, nullptr);
  EXPECT_EQ(sensor->byKind, wir::SENSOR_HF);
  EXPECT_STREQ(sensor->szName, "线路一7#通道高频");
  EXPECT_EQ(Val(sensor->dwOwner), s_.line);
  // The test treats the record as 256 bytes and requires the 199 bytes from offset 57 on to be
  // zero. A change to the record's layout has to be carried over to both numbers.
  const uint8_t* rest = reinterpret_cast<const uint8_t*>(sensor) + 57;
  EXPECT_TRUE(std::all_of(rest, rest + 256 - 57, [](uint8_t v) { return v == 0; }));
}

TEST_F(AChnlDlgTest, PositionPicksQuantityAndGivesTheMapEntry) {
  CAChnlDlg dlg(&s_.f(), 9);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Press(d, 6082);
    Choose(d, 6018, Index(d, 6018, "线路一"));
    Choose(d, 6033, Index(d, 6033, "零序电流２"));
    EXPECT_EQ(Text(d, 6063), "Ia");
    // The positions depend on the unit, so the position chosen for the line is gone and the list
    // is filled again for the transformer.
    Choose(d, 6018, Index(d, 6018, "1#主变"));
    const int pos = Index(d, 6033, "高压侧零序电流");
    // Index 0 is the item for typing a name, so a real position must come after it. The check also
    // stops the lambda on -1, before Choose is called with it.
    ASSERT_GT(pos, 0);
    EXPECT_LT(Index(d, 6033, "高压侧零序电压"), 0);  // a voltage position
    Choose(d, 6033, pos);
    EXPECT_EQ(Text(d, 6063), "3Io");
    Type(d, 6011, "主变零序");
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  EXPECT_EQ(s_.ch(9).byCode, wir::Q_3I0);
  const uint32_t sensorID = s_.ch(9).dwU2ID;
  const UNIT2_STRUCT* sensor = s_.f().GetUnit2(sensorID);
  ASSERT_NE(sensor, nullptr);
  // The position names the sensor, 1#主变 + 高压侧零序电流, although the channel itself was called 主变零序.
  EXPECT_STREQ(sensor->szName, "1#主变高压侧零序电流");
  EXPECT_EQ(sensor->byRole, 144);
  EXPECT_EQ(Val(sensor->Pt.dPrimary), 2500.0);
  // The position's role 144 is stored in the sensor and is also part of the key of the map entry,
  // so the dialog has to write both consistently.
  U1U2CH_MAP* e = s_.f().U1U2CHMapGet(s_.trn, 144, 6, wir::Q_3I0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Val(e->wChnl), 9);
  EXPECT_EQ(Val(e->dwU2ID), sensorID);
}

TEST_F(AChnlDlgTest, FailedChecksNameTheFieldAndKeepTheDialogOpen) {
  s_.b.Bus("2#母线");
  uint32_t dcv = s_.b.DC(s_.bus, "直流屏", wir::SENSOR_DCV);
  s_.b.AChnl(10, dcv, wir::Q_DCV, "直流电压");
  struct Case {
    const char* name;
    int chnl;
    std::function<void(qxfw::Dialog&)> edit;
    const char* message;  // null: OK passes
    int focus;
  };
  // The typed numbers lie just under what is accepted: 0.0009 is too small for a range or a
  // primary value, and a slope of 0.0000005 counts as 0. A coefficient of -2 is refused for an AC
  // channel and accepted for a DC one.
  const Case cases[] = {
      {"dc slope", 10, [](qxfw::Dialog& d) { Type(d, 6025, "0.0000005"); }, "斜率不能是0！", 6025},
      {"dc coefficient -2 passes", 10, [](qxfw::Dialog& d) { Press(d, 6134); Type(d, 6176, "-2"); }, nullptr, 0},
      {"ac coefficient -2", 0, [](qxfw::Dialog& d) { Press(d, 6134); Type(d, 6176, "-2"); }, "通道修正系数不能是0！",
       6176},
      {"ac range", 0, [](qxfw::Dialog& d) { Press(d, 6134); Type(d, 6100, "0.0009"); }, "通道量程太小！", 6100},
      {"ac frequency", 0, [](qxfw::Dialog& d) { TypeCombo(d, 6141, "0.5"); }, "额定频率值太小！", 6141},
      {"ac primary", 0, [](qxfw::Dialog& d) { TypeCombo(d, 6024, "0.0009"); }, "原边额定值太小！", 6024},
      // Too large to hold: refused as too small.
      {"ac primary 1e400", 0, [](qxfw::Dialog& d) { TypeCombo(d, 6024, "1e400"); }, "原边额定值太小！", 6024},
      {"ac frequency 1e400", 0, [](qxfw::Dialog& d) { TypeCombo(d, 6141, "1e400"); }, "额定频率值太小！", 6141},
      {"dc unit flag without unit",
       10,
       [](qxfw::Dialog& d) {
         // The flag comes first because the unit field is disabled without it. Two blanks count as
         // no unit.
         Press(d, 6069);
         TypeCombo(d, 6032, "  ");
       },
       "请指定直流通道的实际值单位！", 6032},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one station, and the passing case leaves -2 in channel 10. The baseline is
    // therefore taken anew for each case.
    const std::vector<uint8_t> before = wirfix::Snapshot(s_.f());
    // A new script for each case, so the count of one prompt covers this case alone.
    qxfw::prompt::Script script;
    CAChnlDlg dlg(&s_.f(), c.chnl);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      c.edit(d);
      Press(d, qxfw::IDOK);
      // In the passing case OK has closed the dialog, so the checks for an open dialog and its
      // focus must be skipped.
      if (!c.message) return;
      ASSERT_EQ(script.Prompts().size(), 1u);
      EXPECT_EQ(script.Prompts()[0].text, c.message);
      EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONSTOP);
      EXPECT_TRUE(d.isVisible());
      EXPECT_TRUE(HasFocus(d, c.focus));
    });
    if (c.message) {
      EXPECT_EQ(rc, qxfw::IDCANCEL);
      EXPECT_EQ(wirfix::Snapshot(s_.f()), before);
    } else {
      EXPECT_EQ(rc, qxfw::IDOK);
      EXPECT_EQ(Val(s_.ch(c.chnl).dCoef), -2.0);
      EXPECT_TRUE(script.Prompts().empty());
    }
  }

  // A name with a forbidden character: the name check's own message.
  qxfw::prompt::Script script;
  CAChnlDlg dlg(&s_.f(), 0);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    Type(d, 6011, "Ua/1");
    Press(d, qxfw::IDOK);
    ASSERT_EQ(script.Prompts().size(), 1u);
    // rfind with position 0 can match only at the start, so this compares the beginning of the
    // message and leaves the rest of its wording free.
    EXPECT_EQ(script.Prompts()[0].text.rfind("名称［Ua/1］", 0), 0u);
    EXPECT_TRUE(HasFocus(d, 6011));
  });
  EXPECT_STREQ(s_.ch(0).szName, "1#母线Ua");
}

TEST_F(AChnlDlgTest, ConversionPreviewShowsTheRealValue) {
  CAChnlDlg dlg(&s_.f(), 7);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    Press(d, 6083);
    Type(d, 6025, "2");
    Type(d, 6026, "1");
    EXPECT_FALSE(Enabled(d, 6032));
    Press(d, 6069);
    EXPECT_TRUE(Enabled(d, 6032));
    TypeCombo(d, 6032, "MPa");
    Type(d, 6028, "3");
    // Slope 2 and offset 1 applied to the input 3: 2 * 3 + 1 = 7.
    EXPECT_EQ(Text(d, 6213), "Y1=7 MPa");
    Press(d, 6069);
    // Typing the same 3 again makes the preview refresh with the flag off. The unit goes, but the
    // blank before it stays in the text.
    Type(d, 6028, "3");
    EXPECT_EQ(Text(d, 6213), "Y1=7 ");
    Shot(d, "646_dc");
  });
}

TEST_F(AChnlDlgTest, LeavingTheSecondaryValueRecomputesTheRating) {
  uint32_t ct = s_.b.CT(s_.line, "线路一CT");
  s_.b.AChnl(4, ct, wir::Q_IA, "线路一Ia");
  // A second channel on the same CT with an odd range. The expected range 40 shows that the dialog
  // calculates it and does not copy it from this neighbour.
  s_.b.AChnl(5, ct, wir::Q_IB, "线路一Ib").dRange = 2.5;
  CAChnlDlg dlg(&s_.f(), 4);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    EXPECT_EQ(Text(d, 6039), "5");
    TypeCombo(d, 6039, "1");
    EXPECT_EQ(Text(d, 6047), "1");
    // For a current channel the range is 40 times the rating: 1 * 40 here, and 5 * 40 = 200 for
    // the default.
    EXPECT_EQ(Text(d, 6100), "40");
  });

  qxfw::prompt::Script script;
  CAChnlDlg pt(&s_.f(), 0);
  RunDialog(pt, [&](qxfw::Dialog& d) {
    EXPECT_FALSE(Enabled(d, 6039));
    Press(d, 6134);
    // This value is refused when the field is left, without an OK. The prompt has the information
    // icon, unlike the stop icon of the checks made on OK.
    TypeCombo(d, 6039, "0.0005");
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "输入的交流电压互感器【副边额定值(KV)】太小！\n\n请重新指定！");
    EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONINFORMATION);
    EXPECT_TRUE(HasFocus(d, 6039));
    EXPECT_EQ(Text(d, 6047), "57.735");
    // The refused value never replaced the shown one: typing that back
    // leaves the channel's own rating and range.
    TypeCombo(d, 6039, "0.1");
    EXPECT_EQ(Text(d, 6047), "57.735");
    EXPECT_EQ(Text(d, 6100), "100");
    TypeCombo(d, 6039, "0.11");
    EXPECT_EQ(Text(d, 6047), "63.5085");  // 110 / sqrt(3) shown in six digits
    // The range of a voltage channel does not scale with the rating: a new secondary value sets
    // the default 180, in place of the channel's own 100.
    EXPECT_EQ(Text(d, 6100), "180");
  });
}

// A current channel rated apart from its CT's secondary value: leaving the
// secondary value as it shows keeps the rating and range (an untouched OK
// changes nothing); a value the user typed, even one typed back to the shown
// value, or another sensor, sets them, as in the group dialog.
TEST(AChnlDlgRatingTest, SecondaryValueLeftAsShownKeepsTheChannelsRating) {
  ScopedMode mode{false};
  struct Case {
    const char* what;
    std::vector<const char*> typed;  // empty: untouched
    bool otherSensor;                // the line's second CT (1200 / 1) is chosen
    // A recalculated range is 40 times the rating, so a secondary value of 2 gives 2 and 80, and 1
    // gives 1 and 40. The untouched case keeps the 5 and 100 set below.
    double wantRated, wantRange;
  };
  const Case cases[] = {
      {"untouched", {}, false, 5, 100},
      {"typed away and back", {"2", "1"}, false, 1, 40},
      {"typed", {"2"}, false, 2, 80},
      {"another sensor", {}, true, 1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wirfix::WirBuilder w;
    const uint32_t l = w.Line("线路一");
    // The CT's secondary value is 1 while the channel is rated 5. This mismatch lets the test tell
    // a kept rating from a recalculated one.
    const uint32_t ct = w.CT(l, "线路一CT", 0, wir::ROLE_LINE_I1, 600, 1);
    w.CT(l, "线路一CT2", 0, wir::ROLE_LINE_I1, 1200, 1);
    CHNL_STRUCT& chnl = w.AChnl(4, ct, wir::Q_IA, "线路一Ia");
    chnl.dRated = 5;
    chnl.dRange = 100;
    const std::vector<uint8_t> before = wirfix::Snapshot(w.File());
    qxfw::prompt::Script script;
    CAChnlDlg dlg(&w.File(), 4);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      EXPECT_EQ(Text(d, 6039), "1");
      Combo(d, 6039)->setFocus();  // the user clicks into the value
      if (c.otherSensor) Choose(d, 6022, Index(d, 6022, "线路一CT2"));
      // With 2 and then 1, the field ends on the value it showed at first. The result must still
      // be 1 and 40, so comparing the final text with the first one is not enough to detect
      // typing.
      for (const char* t : c.typed) TypeCombo(d, 6039, t);
      // The focus goes back to the value so that OK is pressed from there. Leaving the field this
      // last time must not recalculate anything by itself.
      Combo(d, 6039)->setFocus();
      Press(d, qxfw::IDOK);
    });
    // No prompt is expected in these cases; one that does appear is reported with its text.
    for (const auto& p : script.Prompts()) ADD_FAILURE() << p.text;
    if (c.typed.empty() && !c.otherSensor) {
      EXPECT_EQ(rc, qxfw::IDCANCEL);
      EXPECT_EQ(wirfix::Snapshot(w.File()), before);
    } else {
      EXPECT_EQ(rc, qxfw::IDOK);
    }
    EXPECT_EQ(Val(w.File().GetAChnl(4)->dRated), c.wantRated);
    EXPECT_EQ(Val(w.File().GetAChnl(4)->dRange), c.wantRange);
  }
}

TEST_F(AChnlDlgTest, DeleteAsksAndThenFreesTheChannel) {
  // Makes sure the entry exists first; otherwise the check for null after the deletion would prove
  // nothing.
  ASSERT_NE(s_.f().U1U2CHMapGet(s_.bus, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE, wir::Q_UA), nullptr);
  const std::vector<uint8_t> before = wirfix::Snapshot(s_.f());
  {
    // The script supplies the answer to the question. The block ends its life before the second
    // script, which answers yes, is created.
    qxfw::prompt::Script script({qxfw::IDNO});
    CAChnlDlg dlg(&s_.f(), 0);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      Press(d, 6012);
      EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(rc, qxfw::IDCANCEL);
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "确认将要删除该通道的数据！");
    EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONQUESTION);
    EXPECT_EQ(script.Prompts()[0].buttons, qxfw::MB_YESNO);
    EXPECT_EQ(wirfix::Snapshot(s_.f()), before);
  }
  qxfw::prompt::Script script({qxfw::IDYES});
  CAChnlDlg dlg(&s_.f(), 0);
  // After yes the dialog closes by itself, without an OK, and returns IDOK because the file has
  // changed.
  EXPECT_EQ(RunDialog(dlg, [&](qxfw::Dialog& d) { Press(d, 6012); }), qxfw::IDOK);
  const CHNL_STRUCT& c = s_.ch(0);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&c);
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof c, [](uint8_t v) { return v == 0; }));
  EXPECT_EQ(s_.f().U1U2CHMapGet(s_.bus, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE, wir::Q_UA), nullptr);
  // Deleting a channel leaves its sensor in place; channels 1 and 2 still use this one.
  EXPECT_NE(s_.f().GetUnit2(s_.pt), nullptr);
}

TEST_F(AChnlDlgTest, ViewingModeOnlyShows) {
  // Set before the dialog is constructed and on top of the fixture's editing mode.
  ScopedMode viewing(true);
  CAChnlDlg dlg(&s_.f(), 0);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    for (int id : {6081, 6082, 6083, 6084, 6085, 6018, 6022, 6024, 6039, 6141, 6033, 6063, 6047, 6100, 6027,
                   6140, 6011, 6176, 6016, 6025, 6026, 6069, 6032, 6012, 6134, qxfw::IDOK}) {
      EXPECT_FALSE(Enabled(d, id)) << id;
    }
    EXPECT_TRUE(Enabled(d, qxfw::IDCANCEL));
    // Pressing the disabled expert button must have no effect, or it would unlock the rating field
    // in viewing mode.
    Press(d, 6134);
    EXPECT_FALSE(Enabled(d, 6047));
    Shot(d, "646_viewing");
  });
}

// Moving channel 0 from 1#母线's PT to a sensor of 2#母线: the first bus keeps
// no entry on it, whether the sensor exists or is made in the dialog.
TEST_F(AChnlDlgTest, AnotherSensorTakesTheChannelOutOfTheOldUnitsEntries) {
  struct Case {
    const char* what;
    bool newSensor;
  } cases[] = {{"existing sensor", false}, {"new sensor without a position", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs channel 0 back on the first bus, so it builds a station of its own and
    // leaves the fixture's alone.
    Station st;
    const uint32_t bus2 = st.b.Bus("2#母线");
    st.b.PT(bus2, "2#母线PT", 0, wir::ROLE_BUS_U);
    CAChnlDlg dlg(&st.f(), 0);
    ASSERT_EQ(RunDialog(dlg,
                        [&](qxfw::Dialog& d) {
                          Choose(d, 6018, Index(d, 6018, "2#母线"));
                          // Item 0 makes a new sensor. Its name is typed freely, so no position is
                          // picked, and the role checked below has to come from somewhere else.
                          Choose(d, 6022, c.newSensor ? 0 : Index(d, 6022, "2#母线PT"));
                          if (c.newSensor) TypeCombo(d, 6033, "新PT");
                          Press(d, qxfw::IDOK);
                        }),
              qxfw::IDOK);
    const UNIT2_STRUCT* s = st.f().GetUnit2(static_cast<uint32_t>(st.ch(0).dwU2ID));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Val(s->dwOwner), bus2);
    EXPECT_EQ(s->byRole, wir::ROLE_BUS_U) << "the role reading would give it";
    // Table 12 holds the map entries. It is scanned in full because an entry left on the old bus
    // could sit under any role, which a lookup by one key would miss.
    const auto* maps = static_cast<const U1U2CH_MAP*>(st.f().GetUnit(12));
    for (int i = 0; i < st.f().GetCount(12); ++i) {
      if (maps[i].wChnl == 0) {
        EXPECT_NE(Val(maps[i].dwU1ID), st.bus);
      }
    }
    // Losing the old entry is only half of the move: the new bus must have an entry that leads to
    // the channel and to its new sensor.
    const U1U2CH_MAP* e = st.f().U1U2CHMapGet(bus2, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE, wir::Q_UA);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Val(e->wChnl), 0);
    EXPECT_EQ(Val(e->dwU2ID), s->dwID);
  }
}

// A position picked for a new sensor does not follow the user to an
// existing sensor, whose list hides it.
TEST_F(AChnlDlgTest, HiddenPositionListGivesNoEntry) {
  const uint32_t pt2 = s_.b.PT(s_.trn, "主变高压侧PT", wir::SIDE_HV, wir::ROLE_TRN_HV_U);
  CAChnlDlg dlg(&s_.f(), 5);
  ASSERT_EQ(RunDialog(dlg,
                      [&](qxfw::Dialog& d) {
                        Press(d, 6081);
                        Choose(d, 6018, Index(d, 6018, "1#主变"));
                        Choose(d, 6022, 0);
                        // Picking a position can also change the quantity, so the one selected now
                        // is remembered and put back before OK.
                        const int picked = Combo(d, 6063)->currentIndex();
                        // The last item of the list is a position other than the typing item, and
                        // it is the choice that must be forgotten once the existing sensor is
                        // selected.
                        Choose(d, 6033, Combo(d, 6033)->count() - 1);
                        Choose(d, 6022, Index(d, 6022, "主变高压侧PT"));
                        ASSERT_FALSE(Shown(d, 6033));
                        Choose(d, 6063, picked);
                        qxfw::test::SetText(d, 6011, QStringLiteral("高压侧U"));
                        Press(d, qxfw::IDOK);
                      }),
            qxfw::IDOK);
  ASSERT_EQ(Val(s_.ch(5).dwU2ID), pt2);
  const auto* maps = static_cast<const U1U2CH_MAP*>(s_.f().GetUnit(12));
  for (int i = 0; i < s_.f().GetCount(12); ++i) {
    if (maps[i].wChnl == 5) {
      // An entry for this channel must carry the role of the existing sensor and not that of the
      // position picked earlier.
      EXPECT_EQ(Val(maps[i].wRole), wir::ROLE_TRN_HV_U) << Val(maps[i].wKind);
    }
  }
}

// A position the unit cannot hold yet (the second low-voltage branch of a
// transformer with one) names the new sensor's role but gives no map entry;
// every entry left is valid.
TEST_F(AChnlDlgTest, PositionTheUnitCannotHoldGivesNoEntry) {
  CAChnlDlg dlg(&s_.f(), 9);
  ASSERT_EQ(RunDialog(dlg,
                      [&](qxfw::Dialog& d) {
                        Press(d, 6082);
                        Choose(d, 6018, Index(d, 6018, "1#主变"));
                        const int pos = Index(d, 6033, "低压侧２分支电流");
                        ASSERT_GT(pos, 0);
                        Choose(d, 6033, pos);
                        Type(d, 6011, "主变低压侧２分支Ia");
                        Press(d, qxfw::IDOK);
                      }),
            qxfw::IDOK);
  const UNIT2_STRUCT* sensor = s_.f().GetUnit2(s_.ch(9).dwU2ID);
  ASSERT_NE(sensor, nullptr);
  EXPECT_EQ(sensor->byRole, wir::ROLE_TRN_LV_I2);
  // The whole table is checked, so an entry of another channel that the dialog spoiled is found
  // too, besides one wrongly made for channel 9.
  const auto* maps = static_cast<const U1U2CH_MAP*>(s_.f().GetUnit(12));
  for (int i = 0; i < s_.f().GetCount(12); ++i) {
    EXPECT_TRUE(s_.f().U1U2CHMapIsValid(&maps[i])) << "entry " << i << " role " << Val(maps[i].wRole);
    EXPECT_NE(Val(maps[i].wChnl), 9) << "entry " << i;
  }
}

// A configured channel whose sensor the dialog cannot list shows the
// new-sensor item; an OK that nobody touched keeps the channel as stored and
// makes no sensor.
TEST_F(AChnlDlgTest, UntouchedOkOnASensorItCannotListMakesNothing) {
  struct Case {
    const char* what;
    std::function<void(Station&)> wire;  // rewires channel 1
  };
  const std::vector<Case> cases = {
      {"removed sensor", [](Station& s) { s.ch(1).dwU2ID = 999; }},
      {"no sensor", [](Station& s) { s.ch(1).dwU2ID = 0; }},
      {"sensor of another kind", [](Station& s) { s.ch(1).dwU2ID = s.b.CT(s.bus, "1#母线CT"); }},
      {"sensor on a unit the kind excludes", [](Station& s) { s.ch(1).dwU2ID = s.b.PT(s.line, "线路PT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Station s;
    // Rewired before the snapshot, so the broken link itself is part of the state that must
    // survive the OK.
    c.wire(s);
    const std::vector<uint8_t> before = wirfix::Snapshot(s.f());
    // Table 2 holds the sensors. The count is compared on its own so that a failure shows directly
    // whether a sensor was added.
    const int sensors = s.f().GetCount(2);
    CAChnlDlg dlg(&s.f(), 1);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      Shot(d, "646_unlisted_sensor");
      EXPECT_TRUE(Shown(d, 6033));  // the new-sensor item is what it can show
      Press(d, qxfw::IDOK);
    });
    EXPECT_EQ(rc, qxfw::IDCANCEL);
    EXPECT_EQ(s.f().GetCount(2), sensors);
    EXPECT_EQ(wirfix::Snapshot(s.f()), before);
  }
}

// Once the user changes a field, the same channel gets its new sensor.
TEST_F(AChnlDlgTest, TouchedOkOnARemovedSensorStillMakesTheNewSensor) {
  s_.ch(1).dwU2ID = 999;
  const int sensors = s_.f().GetCount(2);
  CAChnlDlg dlg(&s_.f(), 1);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    // The name has nothing to do with the sensor, yet this one edit makes OK save the whole
    // channel, including the new-sensor item it shows.
    Type(d, 6011, "新名称");
    Press(d, qxfw::IDOK);
  });
  EXPECT_EQ(rc, qxfw::IDOK);
  // Exactly one sensor is added, and the channel's link moves from the dead ID 999 to another one.
  EXPECT_EQ(s_.f().GetCount(2), sensors + 1);
  EXPECT_NE(wirfix::Val(s_.ch(1).dwU2ID), 999u);
}
