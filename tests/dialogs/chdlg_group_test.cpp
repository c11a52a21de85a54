// The analog channel group dialog, driven through its controls and grid.
#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "controls/grid/gridctrl.h"
#include "dialogs/channel/achnlgroupdlg.h"
#include "platform/ui/prompt.h"
#include "tests/dialogs/chdlg_util.h"
#include "tests/fixtures/wirbuilder.h"

using namespace chdlgtest;
using qxfw::test::Choose;
using qxfw::test::Press;
using wirfix::Val;

namespace {

// The tests open CAChnlGroupDlg with the index of a first channel, counted from 0, and a number of
// channels, change controls and grid cells in the RunDialog callback, and check the channels,
// their sensor and the U1U2CH_MAP entries that lead from a unit to its channels. Grid row 0 holds
// headings and row r stands for channel first + r - 1; the columns are number with tick, phase,
// name, rated value, range and coefficient. GroupDlgTest starts from a bus voltage group,
// GroupRewireTest from a current group that is moved to other sensors. OK has to keep channels,
// sensor and map in step.
CGridCtrl* GridOf(qxfw::Dialog& d) { return d.itemAs<CGridCtrl>(6212); }
std::string CellText(qxfw::Dialog& d, int r, int c) { return GridOf(d)->GetItemText(r, c); }
// Index of an entry in the open dialog's list, or -1 if it is absent; a negative result also
// serves to show that a list leaves a unit out.
int Index(qxfw::Dialog& d, int id, const char* gbk) { return Combo(d, id)->findText(qxfw::FromGbk(gbk)); }

bool AllZero(const CHNL_STRUCT& c) {
  const auto* p = reinterpret_cast<const uint8_t*>(&c);
  return std::all_of(p, p + sizeof c, [](uint8_t v) { return v == 0; });
}

// A bus PT on channels 0 to 3 (Ua, Ub, Uc, 3Uo) and a line without sensors.
class GroupDlgTest : public ::testing::Test {
 protected:
  // The quantity codes follow each other, so Q_UA + i runs from Ua to 3Uo. The map entries are
  // written by hand to match the channels: the three phases under ROLE_BUS_U, the fourth channel
  // under ROLE_BUS_ZSU.
  GroupDlgTest() {
    bus = b.Bus("1#母线");
    pt = b.PT(bus, "1#母线PT", 0, wir::ROLE_BUS_U);
    line = b.Line("线路一", bus);
    const char* names[] = {"母线Ua", "母线Ub", "母线Uc", "母线3Uo"};
    for (int i = 0; i < 4; ++i) {
      b.AChnl(i, pt, static_cast<uint8_t>(wir::Q_UA + i), names[i]);
      b.Map(static_cast<uint16_t>(i), bus, pt, i < 3 ? wir::ROLE_BUS_U : wir::ROLE_BUS_ZSU, wir::CRIT_VOLTAGE);
    }
  }
  CHNL_STRUCT& ch(int i) { return *b.File().GetAChnl(i); }

  ScopedMode mode_{false};
  wirfix::WirBuilder b;
  uint32_t bus, pt, line;
};

}  // namespace

// Controls used from here on: 6081 voltage group, 6082 current group, 6018 unit, 6022 sensor, 6033
// position of a new sensor, 6024 primary and 6039 secondary rated value, 6141 frequency, 6027
// makes the names, 6134 expert mode, 6012 deletes. The position list is hidden while an existing
// sensor is selected.
TEST_F(GroupDlgTest, ExistingVoltageGroupShowsItsChannels) {
  const std::vector<uint8_t> before = wirfix::Snapshot(b.File());
  CAChnlGroupDlg dlg(&b.File(), 0, 4);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Shot(d, "645_voltage");
    EXPECT_TRUE(Checked(d, 6081));
    EXPECT_TRUE(Shown(d, 6012));
    EXPECT_EQ(Text(d, 6018), "1#母线");
    EXPECT_EQ(Text(d, 6022), "1#母线PT");
    EXPECT_FALSE(Shown(d, 6033));
    EXPECT_FALSE(Enabled(d, 6039));
    EXPECT_EQ(Text(d, 6024), "110");
    EXPECT_EQ(CellText(d, 0, 3), "额定值(V)");
    EXPECT_EQ(CellText(d, 1, 0), "1");
    EXPECT_EQ(CellText(d, 4, 1), "N");
    EXPECT_EQ(CellText(d, 2, 2), "母线Ub");
    EXPECT_EQ(CellText(d, 3, 3), "57.735");
    EXPECT_EQ(CellText(d, 4, 4), "100");
    EXPECT_EQ(CellText(d, 1, 5), "1");
    EXPECT_EQ(GridOf(d)->GetCell(1, 0)->nImage, 1);
    // Grey marks a value cell that is closed to typing; expert mode turns the background white.
    EXPECT_EQ(GridOf(d)->GetCell(1, 3)->crBack, 0xE1E1E1u);
    Press(d, qxfw::IDOK);
  });
  EXPECT_EQ(rc, qxfw::IDCANCEL);  // nothing changed
  EXPECT_EQ(wirfix::Snapshot(b.File()), before);
}

// Channels open as an existing group if the first is in use and the phases follow in order. Ua
// followed by Uc breaks the run, while a free fourth channel after Ua, Ub and Uc does not. Without
// a run the dialog proposes a new current group rated 5 with a range of 200.
TEST_F(GroupDlgTest, ChannelsThatAreNoRunOpenAsANewCurrentGroup) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    int first, count;
    bool existing;
  };
  const Case cases[] = {
      {"Ua Uc", [&] { ch(5) = ch(0); ch(6) = ch(2); }, 5, 3, false},
      {"first channel free", [&] { ch(5) = ch(0); ch(5).byUsed = 0; ch(6) = ch(1); ch(7) = ch(2); }, 5, 3, false},
      {"fourth free but continuing", [&] { ch(3).byUsed = 0; }, 0, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases write to one station; the second overwrites channels 5 and 6, which the first one
    // filled.
    c.setup();
    CAChnlGroupDlg dlg(&b.File(), c.first, c.count);
    RunDialog(dlg, [&](qxfw::Dialog& d) {
      EXPECT_EQ(Checked(d, 6081), c.existing);
      EXPECT_EQ(Shown(d, 6012), c.existing);
      if (c.existing) return;
      EXPECT_TRUE(Checked(d, 6082));
      EXPECT_EQ(CellText(d, 0, 4), "量程(A)");
      EXPECT_EQ(CellText(d, 1, 3), "5");
      EXPECT_EQ(CellText(d, 2, 4), "200");
      EXPECT_LT(Index(d, 6018, "1#母线"), 0);
      EXPECT_EQ(Text(d, 6022), "◆新增交流电流互感器◆");
      EXPECT_EQ(Text(d, 6039), "5");
      Press(d, 6027);
      // The name takes the channel number counted from 1: with first = 5, row 1 gives 6#模拟量通道Ia
      // and row 3 gives 8#模拟量通道Ic.
      EXPECT_EQ(CellText(d, 1, 2), qxfw::ToGbk(QStringLiteral("%1#模拟量通道Ia").arg(c.first + 1)));
      EXPECT_EQ(CellText(d, 3, 2), qxfw::ToGbk(QStringLiteral("%1#模拟量通道Ic").arg(c.first + 3)));
    });
  }
}

TEST_F(GroupDlgTest, NewCurrentGroupOnALineGetsSensorChannelsAndMapEntries) {
  CAChnlGroupDlg dlg(&b.File(), 4, 4);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Choose(d, 6018, Index(d, 6018, "线路一"));
    EXPECT_EQ(Items(d, 6033), (std::vector<std::string>{"【重新输入】", "电流１", "电流２"}));
    EXPECT_EQ(Text(d, 6033), "");  // filling the positions picks none
    Choose(d, 6033, 1);
    // Takes the picked position back. With this text empty the sensor's name is made from the unit
    // and the channel numbers, 线路一5#-8#通道TA, and the role still comes out as 111.
    TypeCombo(d, 6033, "");
    TypeCombo(d, 6024, "600");
    Press(d, 6027);
    EXPECT_EQ(CellText(d, 1, 2), "5#模拟量通道Ia");
    // Adds two blanks to each name; the stored names must end without them.
    for (int r = 1; r <= 4; ++r) GridOf(d)->SetItemText(r, 2, CellText(d, r, 2) + "  ");
    Shot(d, "645_current");
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  const uint32_t sensorID = ch(4).dwU2ID;
  const UNIT2_STRUCT* s = b.File().GetUnit2(sensorID);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->szName, "线路一5#-8#通道TA");
  EXPECT_EQ(s->byKind, wir::SENSOR_CT);
  EXPECT_EQ(Val(s->dwOwner), line);
  EXPECT_EQ(s->byRole, 111);
  EXPECT_EQ(Val(s->Pt.dPrimary), 600.0);
  // Primary over secondary: 600 / 5 = 120.
  EXPECT_EQ(Val(s->Pt.dRatio), 120.0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CHNL_STRUCT& c = ch(4 + i);
    EXPECT_EQ(c.byUsed, 1);
    EXPECT_EQ(c.byKind, wir::CHK_ACI);
    EXPECT_EQ(c.byCode, wir::Q_IA + i);
    EXPECT_EQ(c.byU1Type, wir::UNIT_LINE);
    EXPECT_EQ(Val(c.dwU2ID), sensorID);
    EXPECT_EQ(Val(c.dRated), 5.0);
    EXPECT_EQ(Val(c.dRange), 200.0);
    EXPECT_EQ(Val(c.fFreq), 50.0f);
    EXPECT_EQ(c.szName[std::strlen(c.szName) - 1] != ' ', true);
  }
  EXPECT_STREQ(ch(7).szName, "8#模拟量通道3Io");
  for (int i = 0; i < 3; ++i) {
    U1U2CH_MAP* e = b.File().U1U2CHMapGet(line, 111, wir::CRIT_LINE, static_cast<uint16_t>(wir::Q_IA + i));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Val(e->wChnl), 4 + i);
    EXPECT_EQ(Val(e->dwU2ID), sensorID);
  }
  // The fourth channel, index 7, is entered under role 112, apart from the phases under 111.
  U1U2CH_MAP* zs = b.File().U1U2CHMapGet(line, 112, wir::CRIT_LINE, wir::Q_3I0);
  ASSERT_NE(zs, nullptr);
  EXPECT_EQ(Val(zs->wChnl), 7);
}

TEST_F(GroupDlgTest, ClearedRowFreesItsChannelAndPositionWithoutZeroSequenceMapsThreePhases) {
  // Being in use beforehand, the record shows whether OK really zeroes the channel of a cleared
  // row or merely skips it.
  ch(7).byUsed = 1;  // a stray channel where the fourth row goes
  CAChnlGroupDlg dlg(&b.File(), 4, 4);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Choose(d, 6018, Index(d, 6018, "线路一"));
    Choose(d, 6033, Index(d, 6033, "电流２"));  // 113: no zero-sequence role
    Press(d, 6027);
    CGridCtrl* g = GridOf(d);
    g->SetItemText(4, 2, "");  // not tested: the row is cleared
    QRect r;
    ASSERT_TRUE(g->GetCellRect(4, 0, &r));
    // A click in the first column switches the row's tick. GetCellRect gives the place within the
    // viewport, so the event goes to the viewport and not to the grid.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(g->GetCell(4, 0)->nImage, 0);
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  EXPECT_TRUE(AllZero(ch(7)));
  EXPECT_EQ(ch(6).byCode, wir::Q_IC);
  const UNIT2_STRUCT* s = b.File().GetUnit2(static_cast<uint32_t>(ch(4).dwU2ID));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->szName, "线路一电流２");  // the picked position names the new sensor
  EXPECT_EQ(s->byRole, 113);
  EXPECT_NE(b.File().U1U2CHMapGet(line, 113, wir::CRIT_LINE, wir::Q_IC), nullptr);
  // Searches the whole map, whatever the unit or role, for an entry that still names the freed
  // channel.
  for (int i = 0; i < b.File().GetCount(12); ++i)
    EXPECT_NE(Val(static_cast<U1U2CH_MAP*>(b.File().GetUnit(12))[i].wChnl), 7);
  EXPECT_EQ(b.File().U1U2CHMapGet(line, 114, wir::CRIT_LINE, wir::Q_3I0), nullptr);
}

// Leaving 6039 with a new value sets every rating to it and resets whole-number ranges to 40 times
// the value, so 100 becomes 40 for a secondary value of 1. The fractional range 2.5 stays, and so
// does a typed name.
TEST_F(GroupDlgTest, LeavingTheSecondaryValueResetsRatingsAndWholeRanges) {
  const uint32_t ct = b.CT(line, "线路一CT", 0, wir::ROLE_LINE_I1, 600, 5);
  b.AChnl(4, ct, wir::Q_IA, "Ia").dRange = 100;
  b.AChnl(5, ct, wir::Q_IB, "Ib").dRange = 2.5;
  b.AChnl(6, ct, wir::Q_IC, "Ic").dRange = 100;
  CAChnlGroupDlg dlg(&b.File(), 4, 3);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    EXPECT_EQ(Text(d, 6022), "线路一CT");
    GridOf(d)->SetItemText(1, 2, "typed");
    TypeCombo(d, 6039, "1");
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(CellText(d, r, 3), "1") << r;
    EXPECT_EQ(CellText(d, 1, 4), "40");
    EXPECT_EQ(CellText(d, 2, 4), "2.5");
    EXPECT_EQ(CellText(d, 3, 4), "40");
    EXPECT_EQ(CellText(d, 1, 2), "typed");
  });

  qxfw::prompt::Script script;
  CAChnlGroupDlg again(&b.File(), 4, 3);
  RunDialog(again, [&](qxfw::Dialog& d) {
    // TypeCombo alone sets off the check, without OK. The refused value brings the focus back to
    // its field, and the grid keeps the rating 5.
    TypeCombo(d, 6039, "0.0001");
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "输入的交流电流互感器【副边额定值(A)】太小！\n\n请重新指定！");
    EXPECT_TRUE(HasFocus(d, 6039));
    EXPECT_EQ(CellText(d, 1, 3), "5");
  });
}

// A number too large to hold (1e400), typed or pasted, is refused as one too
// small is: the same message, nothing stored.
TEST_F(GroupDlgTest, FailedChecksKeepTheDialogOpenAndWriteNothing) {
  auto paste = [](int row, int col) {
    // Row and column are captured by value, because the returned function runs after the call to
    // paste has ended.
    return [row, col](qxfw::Dialog& d) {
      Press(d, 6134);  // expert mode: the value cells take text
      QApplication::clipboard()->setText("1e400");
      GridOf(d)->SetFocusCell(row, col);
      GridOf(d)->OnEditPaste();
      // Makes sure that the text reached the cell; otherwise the refusal checked later would say
      // nothing about 1e400.
      ASSERT_EQ(CellText(d, row, col), "1e400");
    };
  };
  struct Case {
    const char* name;
    std::function<void(qxfw::Dialog&)> edit;
    const char* message;
  };
  // Each edit spoils one value of an otherwise valid group, so exactly one message is expected.
  // 1e400 lies beyond the largest double, about 1.8e308.
  const Case cases[] = {
      {"empty name", [](qxfw::Dialog& d) { GridOf(d)->SetItemText(2, 2, "   "); }, "请指定【通道2】名称！"},
      {"small range", [](qxfw::Dialog& d) { GridOf(d)->SetItemText(3, 4, "0.0001"); }, "【通道3】量程太小！"},
      {"zero coefficient", [](qxfw::Dialog& d) { GridOf(d)->SetItemText(1, 5, "0"); }, "【通道1】的修正系数不能是0！"},
      {"small primary", [](qxfw::Dialog& d) { TypeCombo(d, 6024, "0.0001"); }, "原边额定值太小！"},
      {"frequency", [](qxfw::Dialog& d) { TypeCombo(d, 6141, "0"); }, "额定频率值太小！"},
      {"pasted rated", paste(1, 3), "【通道1】二次侧额定值太小！"},
      {"pasted range", paste(2, 4), "【通道2】量程太小！"},
      {"pasted coefficient", paste(3, 5), "【通道3】的修正系数不能是0！"},
      {"huge primary", [](qxfw::Dialog& d) { TypeCombo(d, 6024, "1e400"); }, "原边额定值太小！"},
      {"huge frequency", [](qxfw::Dialog& d) { TypeCombo(d, 6141, "1e400"); }, "额定频率值太小！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = wirfix::Snapshot(b.File());
    qxfw::prompt::Script script;
    CAChnlGroupDlg dlg(&b.File(), 0, 4);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      c.edit(d);
      Press(d, qxfw::IDOK);
      ASSERT_EQ(script.Prompts().size(), 1u);
      EXPECT_EQ(script.Prompts()[0].text, c.message);
      EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONSTOP);
      EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(rc, qxfw::IDCANCEL);
    EXPECT_EQ(wirfix::Snapshot(b.File()), before);
  }
}

// The channels and their map entries go, while the PT that they were tied to stays in the file.
TEST_F(GroupDlgTest, DeleteZeroesTheGroupAndItsMapEntries) {
  qxfw::prompt::Script script({qxfw::IDYES});
  CAChnlGroupDlg dlg(&b.File(), 0, 4);
  EXPECT_EQ(RunDialog(dlg, [&](qxfw::Dialog& d) { Press(d, 6012); }), qxfw::IDOK);
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, "确认将要删除该组 4 个通道的数据！");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(AllZero(ch(i))) << i;
  // 12 is the table of U1U2CH_MAP entries; the fixture put four there, all for this group.
  EXPECT_EQ(b.File().GetCount(12), 0);
  EXPECT_NE(b.File().GetUnit2(pt), nullptr);
}

TEST_F(GroupDlgTest, ViewingModeLeavesNoCellEditable) {
  ScopedMode viewing(true);
  CAChnlGroupDlg dlg(&b.File(), 0, 4);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    for (int id : {6081, 6082, 6027, 6018, 6022, 6024, 6039, 6141, 6033, 6012, 6134, qxfw::IDOK})
      EXPECT_FALSE(Enabled(d, id)) << id;
    Press(d, 6134);  // expert mode does nothing here
    CGridCtrl* g = GridOf(d);
    // The tick column is included, since a change there would free a channel just as a cleared row
    // does.
    for (int r = 1; r <= 4; ++r)
      for (int c = 0; c < 6; ++c) EXPECT_EQ(g->GetCell(r, c)->nType, GVT_READONLY) << r << "," << c;
    QRect rect;
    ASSERT_TRUE(g->GetCellRect(2, 0, &rect));
    // The cell type alone does not show that the mouse is ignored, so a click and a double-click
    // are tried too: the tick stays and no editor opens.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(g->GetCell(2, 0)->nImage, 1);
    ASSERT_TRUE(g->GetCellRect(2, 2, &rect));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(g->GetInPlaceEditor(), nullptr);
    Shot(d, "645_viewing");
  });
}

// Rated value and range become lists and the coefficient a text cell. The secondary value,
// disabled at first for a voltage group, can now be set as well.
TEST_F(GroupDlgTest, ExpertModeOpensTheValueCells) {
  CAChnlGroupDlg dlg(&b.File(), 0, 3);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    Press(d, 6134);
    CGridCtrl* g = GridOf(d);
    EXPECT_EQ(g->GetCell(1, 3)->nType, GVT_COMBO);
    EXPECT_EQ(g->GetCell(2, 4)->nType, GVT_COMBO);
    EXPECT_EQ(g->GetCell(3, 5)->nType, GVT_EDIT);
    EXPECT_EQ(g->GetCell(3, 5)->crBack, 0xFFFFFFu);
    ASSERT_NE(g->GetCell(1, 4)->pOptions, nullptr);
    EXPECT_EQ(g->GetCell(1, 4)->pOptions->size(), 3u);
    EXPECT_TRUE(Enabled(d, 6039));
  });
}

// OK pressed while the secondary value is still being typed: the click takes
// the focus first, so the value's focus-loss rule sets the ratings and ranges
// that OK then stores.
TEST_F(GroupDlgTest, OkRightAfterTypingTheSecondaryValueStoresItsRatings) {
  qxfw::prompt::Script script;
  CAChnlGroupDlg dlg(&b.File(), 4, 3);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Choose(d, 6018, Index(d, 6018, "线路一"));
    Choose(d, 6033, 1);
    TypeCombo(d, 6024, "600");
    Press(d, 6027);  // channel names
    QComboBox* secondary = Combo(d, 6039);
    // Typed straight into the line edit so that the focus stays there; TypeCombo would apply the
    // value before OK is pressed.
    secondary->setFocus();
    secondary->lineEdit()->selectAll();
    QTest::keyClicks(secondary->lineEdit(), "1");
    ASSERT_TRUE(HasFocus(d, 6039));
    Press(d, qxfw::IDOK);
  });
  for (const auto& p : script.Prompts()) ADD_FAILURE() << p.text;
  ASSERT_EQ(rc, qxfw::IDOK);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Val(ch(4 + i).dRated), 1.0);
    // The range follows the typed 1, 40 times the value, and not the 200 that a new group opens
    // with.
    EXPECT_EQ(Val(ch(4 + i).dRange), 40.0);
  }
  const UNIT2_STRUCT* s = b.File().GetUnit2(static_cast<uint32_t>(ch(4).dwU2ID));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Val(s->Pt.dSecondary), 1.0);
}

// Enter right after opening, with the focus in the secondary value where the
// dialog puts it, presses OK; a typed value never joins the value lists.
TEST_F(GroupDlgTest, EnterInTheSecondaryValueRightAfterOpeningPressesOk) {
  const uint32_t ct = b.CT(line, "线路一CT", 0, wir::ROLE_LINE_I1, 600, 5);
  b.AChnl(4, ct, wir::Q_IA, "Ia");
  b.AChnl(5, ct, wir::Q_IB, "Ib");
  b.AChnl(6, ct, wir::Q_IC, "Ic");
  qxfw::prompt::Script script;
  bool closed = false;
  // Two different start values, so that the comparison at the end fails if the callback never gets
  // as far as counting.
  int entries = -1, entriesBefore = -2;
  CAChnlGroupDlg dlg(&b.File(), 4, 3);
  RunDialog(dlg, [&](qxfw::Dialog& d) {
    ASSERT_TRUE(HasFocus(d, 6039));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Noted inside the callback, because once RunDialog has returned the dialog is closed in any
    // case.
    closed = !d.isVisible();
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(script.Prompts().empty());
  CAChnlGroupDlg again(&b.File(), 4, 3);
  RunDialog(again, [&](qxfw::Dialog& d) {
    QComboBox* secondary = Combo(d, 6039);
    entriesBefore = secondary->count();
    secondary->lineEdit()->selectAll();
    QTest::keyClicks(secondary->lineEdit(), "0.2");
    // By default an editable QComboBox adds typed text to its list on Return, so the number of
    // entries is compared before and after.
    QTest::keyClick(secondary, Qt::Key_Return);
    entries = secondary->count();
  });
  EXPECT_EQ(entries, entriesBefore);
}

namespace {

// Line A's CT on channels 4 to 7 (Ia, Ib, Ic, 3Io) with its derived map
// entries; line B with a CT on its second position and no channel yet.
class GroupRewireTest : public ::testing::Test {
 protected:
  // U1U2CHMapFill comes last because it derives the entries from the channels. ctB has
  // ROLE_LINE_I2, which can be told apart from ROLE_LINE_I1, the role that a new sensor on a line
  // gets when no position is picked.
  GroupRewireTest() {
    lineA = b.Line("线路A");
    lineB = b.Line("线路B");
    ctA = b.CT(lineA, "A-TA1", 0, wir::ROLE_LINE_I1);
    ctB = b.CT(lineB, "B-TA2", 0, wir::ROLE_LINE_I2);
    const char* names[] = {"Ia", "Ib", "Ic", "3Io"};
    for (int i = 0; i < 4; ++i) b.AChnl(4 + i, ctA, static_cast<uint8_t>(wir::Q_IA + i), names[i]);
    b.File().U1U2CHMapFill();
  }
  // Returns copies, so a result stays valid when a later dialog changes the map.
  std::vector<U1U2CH_MAP> EntriesOf(uint32_t unit) {
    std::vector<U1U2CH_MAP> out;
    const auto* maps = static_cast<const U1U2CH_MAP*>(b.File().GetUnit(12));
    for (int i = 0; i < b.File().GetCount(12); ++i)
      if (maps[i].dwU1ID == unit) out.push_back(maps[i]);
    return out;
  }
  // Presses OK after drive, so a test makes only its choices. An ASSERT that fails inside drive
  // ends drive alone, and OK is still pressed.
  int Run(const std::function<void(qxfw::Dialog&)>& drive) {
    CAChnlGroupDlg dlg(&b.File(), 4, 4);
    return RunDialog(dlg, [&](qxfw::Dialog& d) {
      drive(d);
      Press(d, qxfw::IDOK);
    });
  }

  CHNL_STRUCT& ch(int i) { return *b.File().GetAChnl(i); }

  ScopedMode mode_{false};
  wirfix::WirBuilder b;
  uint32_t lineA, lineB, ctA, ctB;
};

}  // namespace

TEST_F(GroupRewireTest, AnotherUnitsSensorTakesTheChannelsFromTheOldUnitsEntries) {
  ASSERT_EQ(EntriesOf(lineA).size(), 4u);
  ASSERT_EQ(Run([&](qxfw::Dialog& d) {
              Choose(d, 6018, Index(d, 6018, "线路B"));
              Choose(d, 6022, Index(d, 6022, "B-TA2"));
            }),
            qxfw::IDOK);
  for (int i = 4; i < 8; ++i) ASSERT_EQ(Val(ch(i).dwU2ID), ctB);
  // Entries left under line A would still name channels 4 to 7, which now belong to the sensor of
  // line B.
  EXPECT_TRUE(EntriesOf(lineA).empty());
  const U1U2CH_MAP* ia = b.File().U1U2CHMapGet(lineB, wir::ROLE_LINE_I2, wir::CRIT_LINE, wir::Q_IA);
  ASSERT_NE(ia, nullptr);
  EXPECT_EQ(Val(ia->wChnl), 4);
}

TEST_F(GroupRewireTest, PositionPickedForANewSensorIsForgottenWhenAnExistingOneIsChosen) {
  ASSERT_EQ(Run([&](qxfw::Dialog& d) {
              Choose(d, 6018, Index(d, 6018, "线路B"));
              Choose(d, 6022, 0);  // the new-sensor item: the position list shows
              // Picks a position in a list that the next choice hides. If OK still used it, the
              // channels would be entered under ROLE_LINE_I1 although ctB has ROLE_LINE_I2.
              Choose(d, 6033, Index(d, 6033, "电流１"));
              Choose(d, 6022, Index(d, 6022, "B-TA2"));
              ASSERT_FALSE(Shown(d, 6033));
            }),
            qxfw::IDOK);
  for (const U1U2CH_MAP& e : EntriesOf(lineB)) EXPECT_EQ(e.wRole == wir::ROLE_LINE_I1, false) << e.wChnl;
  EXPECT_NE(b.File().U1U2CHMapGet(lineB, wir::ROLE_LINE_I2, wir::CRIT_LINE, wir::Q_IA), nullptr);
  EXPECT_EQ(b.File().GetUnit2(ctB)->byRole, wir::ROLE_LINE_I2);
}

TEST_F(GroupRewireTest, NewSensorWithoutAPositionGetsTheRoleOfItsUnit) {
  ASSERT_EQ(Run([&](qxfw::Dialog& d) {
              Choose(d, 6018, Index(d, 6018, "线路B"));
              Choose(d, 6022, 0);
              // A typed text that is no position only names the sensor and is put after the unit's
              // name. The role then comes from the unit; with a role of 0 the lookup for
              // ROLE_LINE_I1 at the end would find nothing.
              TypeCombo(d, 6033, "新TA");
            }),
            qxfw::IDOK);
  const UNIT2_STRUCT* s = b.File().GetUnit2(static_cast<uint32_t>(ch(4).dwU2ID));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->szName, "线路B新TA");
  EXPECT_EQ(s->byRole, wir::ROLE_LINE_I1);
  const std::vector<U1U2CH_MAP> entries = EntriesOf(lineB);
  ASSERT_EQ(entries.size(), 4u);
  for (const U1U2CH_MAP& e : entries) EXPECT_NE(e.wRole, 0) << e.wChnl;
  EXPECT_NE(b.File().U1U2CHMapGet(lineB, wir::ROLE_LINE_I1, wir::CRIT_LINE, wir::Q_IA), nullptr);
}

TEST_F(GroupRewireTest, RowUntickedWithAPositionLeavesNoEntryOnItsChannel) {
  ASSERT_EQ(Run([&](qxfw::Dialog& d) {
              Choose(d, 6022, 0);
              Choose(d, 6033, Index(d, 6033, "电流２"));
              CGridCtrl* g = GridOf(d);
              QRect r;
              ASSERT_TRUE(g->GetCellRect(4, 0, &r));
              // Clears the fourth row. Its channel 7 already has a zero-sequence entry from the
              // fixture, which OK must remove as well as free the channel.
              QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            }),
            qxfw::IDOK);
  EXPECT_FALSE(ch(7).byUsed);
  for (const U1U2CH_MAP& e : EntriesOf(lineA)) EXPECT_NE(Val(e.wChnl), 7) << e.wRole;
  EXPECT_TRUE(b.File().U1U2CHMapGet(lineA, wir::ROLE_LINE_ZSI1, wir::CRIT_LINE, wir::Q_3I0) == nullptr);
}

// An OK that nobody touched keeps every channel as stored: a group whose
// channels name several sensors, and channels with their own frequency.
TEST_F(GroupDlgTest, UntouchedOkKeepsSensorsAndFrequenciesOfTheChannels) {
  // A fresh station for each case.
  struct Group : GroupDlgTest {
    // ::testing::Test leaves TestBody pure virtual, so it needs a body before the fixture can be
    // created as a plain object. The using lines open its protected members to the cases.
    void TestBody() override {}
    using GroupDlgTest::b;
    using GroupDlgTest::bus;
    using GroupDlgTest::ch;
  };
  struct Case {
    const char* what;
    std::function<void(Group&)> wire;
  };
  const std::vector<Case> cases = {
      {"several sensors", [](Group& t) { t.ch(2).dwU2ID = t.b.PT(t.bus, "2#母线PT"); }},
      {"own frequency", [](Group& t) { for (int i = 0; i < 4; ++i) t.ch(i).fFreq = 60.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group t;
    c.wire(t);
    const std::vector<uint8_t> before = wirfix::Snapshot(t.b.File());
    CAChnlGroupDlg dlg(&t.b.File(), 0, 4);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) { Press(d, qxfw::IDOK); });
    EXPECT_EQ(rc, qxfw::IDCANCEL);
    EXPECT_EQ(wirfix::Snapshot(t.b.File()), before);
  }
}

// A configured group shows its own frequency, and a name typed into the
// grid does not put the unit's frequency over the channels'.
TEST_F(GroupDlgTest, ConfiguredGroupShowsAndKeepsItsOwnFrequency) {
  // 60 differs from the 50 that a new group stores, so a default written over it would show.
  for (int i = 0; i < 4; ++i) ch(i).fFreq = 60.0f;
  CAChnlGroupDlg dlg(&b.File(), 0, 4);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    Shot(d, "645_own_frequency");
    EXPECT_EQ(Text(d, 6141), "60");
    GridOf(d)->SetItemText(2, 2, "母线Ub新");
    Press(d, qxfw::IDOK);
  });
  EXPECT_EQ(rc, qxfw::IDOK);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ch(i).fFreq, 60.0f) << i;
  EXPECT_STREQ(ch(1).szName, "母线Ub新");
}

// A current group whose channels are rated apart from their CT's secondary
// value: an untouched OK (the focus leaves the secondary value for the
// button) keeps every rating and range, and a value the user typed, even one
// typed back to the shown value, still sets them.
TEST(GroupDlgRatingTest, SecondaryValueLeftAsShownKeepsTheChannelsRatings) {
  ScopedMode mode{false};
  struct Case {
    const char* what;
    double secondary, rated, range;
    std::vector<const char*> typed;  // empty: untouched
    double wantRated, wantRange;
  };
  // A typed value becomes the rating and 40 times it the range: 2 gives 2 and 80. In the third
  // case 2 and then 1 end at 1 and 40, although 1 is what the field showed at first.
  const Case cases[] = {
      {"1 A CT, 5 A channels, untouched", 1, 5, 100, {}, 5, 100},
      {"5 A CT, 1 A channels, untouched", 5, 1, 50, {}, 1, 50},
      {"1 A CT, 5 A channels, typed away and back", 1, 5, 100, {"2", "1"}, 1, 40},
      {"1 A CT, 5 A channels, typed", 1, 5, 100, {"2"}, 2, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wirfix::WirBuilder w;
    const uint32_t l = w.Line("线路一");
    const uint32_t ct = w.CT(l, "线路一CT", 0, wir::ROLE_LINE_I1, 600, c.secondary);
    const char* names[] = {"Ia", "Ib", "Ic"};
    for (int i = 0; i < 3; ++i) {
      CHNL_STRUCT& chnl = w.AChnl(4 + i, ct, static_cast<uint8_t>(wir::Q_IA + i), names[i]);
      chnl.dRated = c.rated;
      chnl.dRange = c.range;
    }
    const std::vector<uint8_t> before = wirfix::Snapshot(w.File());
    qxfw::prompt::Script script;
    CAChnlGroupDlg dlg(&w.File(), 4, 3);
    const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
      ASSERT_TRUE(HasFocus(d, 6039));
      for (const char* t : c.typed) TypeCombo(d, 6039, t);
      // Puts the focus back into the value, so that the click on OK makes it leave the field once
      // more, this time without new input.
      if (!c.typed.empty()) Combo(d, 6039)->setFocus();
      Press(d, qxfw::IDOK);
    });
    for (const auto& p : script.Prompts()) ADD_FAILURE() << p.text;
    if (c.typed.empty()) {
      EXPECT_EQ(rc, qxfw::IDCANCEL);
      EXPECT_EQ(wirfix::Snapshot(w.File()), before);
    }
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Val(w.File().GetAChnl(4 + i)->dRated), c.wantRated);
      EXPECT_EQ(Val(w.File().GetAChnl(4 + i)->dRange), c.wantRange);
    }
  }
}
