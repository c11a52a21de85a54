// The primary-equipment tab: the unit list and the map list, adding,
// modifying and deleting units through their dialogs, the refreshes and
// viewing mode.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <set>
#include <string>

#include "common/codetexts.h"
#include "dialogs/equip/equipdlg.h"
#include "dialogs/equip/exciterdlg.h"
#include "dialogs/equip/linedlg.h"
#include "dialogs/sensorpos.h"
#include "editor/acview.h"
#include "editor/dcview.h"
#include "editor/u1view.h"
#include "platform/ui/gbk.h"
#include "tests/editor/shell_fixture.h"
#include "tests/fixtures/wirbuilder.h"

using qxfw::FromGbk;
using qxfw::prompt::Script;

namespace {

// Open flags for a document that may be changed. With kViewing the add, modify and delete buttons
// stay disabled and the unit dialog's OK cannot be pressed, as the viewing-mode test checks.
constexpr uint32_t kEditing = 0x3F2;
constexpr uint32_t kViewing = 0x3F1;
// "校验发电机【差动电流】平衡系数(&P)" (editor/resource.h, which clashes with the
// grid header over the edit command ids).
constexpr qxfw::UINT kCheckGenDiff = 62814;

// Fixture that drives the tab the way a user does. A test builds records with WirBuilder, has
// OpenBuilt write and open them, then sends mouse and key events and compares the stored records
// with what the list shows. A dialog's answers are queued with OnNextDialog before the click that
// opens it, because the click helper returns only when the dialog has been dealt with.
class U1ViewTest : public shelltest::ShellTest {
 protected:
  // Writes the built records to a temporary file, opens it and clicks the second tab. Returns
  // false if writing or opening fails or tab 1 does not become current, so callers wrap it in
  // ASSERT_TRUE before touching the view.
  bool OpenBuilt(wirfix::WirBuilder& b, const std::string& name, uint32_t flags = kEditing) {
    const std::string path = shelltest::TempPath(name);
    if (!b.WriteTo(path)) return false;
    if (!Open(path, flags)) return false;
    QTabBar* tabs = Frame()->GetTabCtrl();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    shelltest::Drain();
    return Frame()->GetCurrentTab() == 1;
  }
  // The cast gives null unless tab 1 holds a CU1View. List, ClickButton and Enabled dereference
  // the result, so the document has to be open before they are used.
  CU1View* View() const { return dynamic_cast<CU1View*>(Frame()->GetTabView(1)); }
  CWIRFile& File() const { return *Doc()->GetWIRFile(); }
  QTreeWidget* List() const { return View()->UnitList(); }
  QString ListText(int row, int col) const { return List()->topLevelItem(row)->text(col); }
  // A fatal assertion returns from the function it stands in, so a missing button ends this helper
  // and not the calling test. ASSERT_NE also needs the void return type.
  void ClickButton(int id) {
    QWidget* b = View()->item(id);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    shelltest::Drain();
  }
  // visualItemRect is in viewport coordinates and item views take mouse input on their viewport,
  // so the click goes there and not to the list widget itself.
  void ClickRow(int row) {
    QRect rc = List()->visualItemRect(List()->topLevelItem(row));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rc.center());
    shelltest::Drain();
  }
  // A double click, whose first press selects the row.
  void DoubleClickRow(int row) {
    ClickRow(row);
    // The rectangle is asked for again because ClickRow has run pending events since it was last
    // computed.
    QRect rc = List()->visualItemRect(List()->topLevelItem(row));
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, rc.center());
    shelltest::Drain();
  }
  bool Enabled(int id) const { return View()->item(id)->isEnabled(); }
  // Snapshot of the stored configuration as bytes. Tests take it before an action and compare
  // afterwards to show that nothing was written.
  std::vector<uint8_t> Content() const { return wirfix::Snapshot(File()); }
};

}  // namespace

TEST_F(U1ViewTest, UnitListShowsEveryUnitWithItsColumns) {
  wirfix::WirBuilder b;
  b.Bus("1#母线");
  const uint32_t line = b.Line("1#线路", 0, wir::LINE_BYPASS);
  // The system ID is set on the stored record directly, so that column 2 has a value of its own to
  // show.
  b.U1(line).dwSysID = 5;
  b.Transformer("1#主变");
  b.Generator("1#发电机", wir::GEN_HYDRO);
  ASSERT_TRUE(OpenBuilt(b, "u1_columns.wirf"));
  QTreeWidgetItem* head = List()->headerItem();
  const char* headings[] = {"编号", "名称", "系统ID", "主分类", "次分类", "设备索引"};
  const int widths[] = {60, 180, 60, 100, 100, 60};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(head->text(c), FromGbk(headings[c]));
    EXPECT_EQ(List()->columnWidth(c), widths[c]);
  }
  ASSERT_EQ(List()->topLevelItemCount(), 4);
  // Column 0 numbers the rows from 1, so row 1 reads 2. The unit's ID is a separate value in
  // column 5.
  EXPECT_EQ(ListText(1, 0), "2");
  EXPECT_EQ(ListText(1, 1), FromGbk("1#线路"));
  EXPECT_EQ(ListText(1, 2), "5");
  EXPECT_EQ(ListText(1, 3), FromGbk(CodeText(g_CodeTexts.unitClass, wir::UNIT_LINE)));
  EXPECT_EQ(ListText(1, 4), FromGbk(CodeText(g_CodeTexts.lineSubclass, wir::LINE_BYPASS)));
  EXPECT_EQ(ListText(1, 5), QString::number(line));
  // The table for the subclass column depends on the unit's class: a line is looked up in
  // lineSubclass, a generator in turbine. The bus in row 0 leaves the column empty.
  EXPECT_EQ(ListText(3, 4), FromGbk(CodeText(g_CodeTexts.turbine, wir::GEN_HYDRO)));
  EXPECT_EQ(ListText(0, 4), "");
  // Without a selected row there is nothing to modify. Selecting one enables both modify and
  // delete.
  EXPECT_FALSE(Enabled(IDC_U1_MODIFY));
  ClickRow(2);
  EXPECT_TRUE(Enabled(IDC_U1_MODIFY));
  EXPECT_TRUE(Enabled(IDC_U1_DELETE));
}

TEST_F(U1ViewTest, RecorderTypeDecidesWhichAddButtonsShow) {
  struct Case {
    uint16_t rtype;
    // The first two types offer bus, line and main transformer only; the third offers the other
    // four buttons as well.
    bool all;
  } const cases[] = {{wir::RT_DU3R, false}, {wir::RT_DA2, false}, {wir::RT_RE3R, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtype);
    wirfix::WirBuilder b(c.rtype);
    ASSERT_TRUE(OpenBuilt(b, "u1_rtype.wirf"));
    // isVisible is true only while the ancestors are shown too, so this check relies on OpenBuilt
    // having brought the tab to the front.
    for (int id : {IDC_U1_ADD_BUS, IDC_U1_ADD_LINE, IDC_U1_ADD_MAINTR}) EXPECT_TRUE(View()->item(id)->isVisible()) << id;
    for (int id : {IDC_U1_ADD_AUXTR, IDC_U1_ADD_EXCITR, IDC_U1_ADD_GENERATOR, IDC_U1_ADD_EXCITER})
      EXPECT_EQ(View()->item(id)->isVisible(), c.all) << id;
    // The cases share one file name and one fixture, so the editor is closed before the next
    // recorder type is opened.
    CloseEditorHard();
  }
}

TEST_F(U1ViewTest, AddedLineKeepsThePresetsAndTheIdItsDialogShowed) {
  wirfix::WirBuilder b;
  b.Bus("1#母线");
  ASSERT_TRUE(OpenBuilt(b, "u1_addline.wirf"));
  // The next ID is predicted from the header's counter before the dialog opens: with dwUID at 1,
  // the dialog must show 2, propose a name starting with 2# and store the unit under 2.
  const uint32_t expected = File().GetHead()->dwUID + 1;
  std::string shownId, shownName;
  // The script runs while ClickButton is still inside the dialog, so the captured strings are
  // filled by the time the click returns.
  qxfw::test::OnNextDialog(607, [&](qxfw::Dialog& d) {
    shownId = d.GetDlgItemText(IDC_EQ_ID);
    shownName = d.GetDlgItemText(IDC_EQ_NAME);
    // A plain line needs its impedances; the ratings stay as preset.
    for (int id : {IDC_LINE_R1, IDC_LINE_R0, IDC_LINE_X1, IDC_LINE_X0}) qxfw::test::SetText(d, id, "0.3");
    qxfw::test::Press(d, qxfw::IDOK);
  });
  ClickButton(IDC_U1_ADD_LINE);
  EXPECT_EQ(shownId, std::to_string(expected));
  EXPECT_EQ(shownName, std::to_string(expected) + "#线路");
  const UNIT1_STRUCT* line = File().GetUnit1(expected);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(wirfix::Val(line->byType), wir::UNIT_LINE);
  // The script typed impedances only, so these three values can come only from the dialog's
  // presets.
  EXPECT_EQ(wirfix::Val(line->dRatedU), 220.0);
  EXPECT_EQ(wirfix::Val(line->dRatedI), 2500.0);
  EXPECT_EQ(wirfix::Val(line->Line.dLength), 100.0);
  std::vector<uint32_t> sensors;
  File().GetU2sOnU1(expected, sensors);
  // Two sensors come with the line although the script did nothing about them. The first is named
  // after the line, and the check compares the length of that name.
  ASSERT_EQ(sensors.size(), 2u);
  EXPECT_EQ(wir::NameLen(File().GetUnit2(sensors[0])->szName, 48), std::string(shownName + "电流１").size());
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(ListText(1, 5), QString::number(expected));
  EXPECT_TRUE(Doc()->IsModified());
  // The document's equipment mask carries bit 0x40 once the line is stored. The delete test
  // watches bit 0x10 in the same way for a generator.
  EXPECT_TRUE(Doc()->m_dwEquipMask & 0x40);
}

TEST_F(U1ViewTest, CancelledAddStoresNothing) {
  wirfix::WirBuilder b;
  ASSERT_TRUE(OpenBuilt(b, "u1_addcancel.wirf"));
  // Taken after opening, so the comparison covers just the dialog, which fills in presets before
  // it is cancelled.
  const auto before = Content();
  qxfw::test::OnNextDialog(603, [](qxfw::Dialog& d) { qxfw::test::Press(d, qxfw::IDCANCEL); });
  ClickButton(IDC_U1_ADD_GENERATOR);
  EXPECT_EQ(Content(), before);
  EXPECT_EQ(List()->topLevelItemCount(), 0);
}

TEST_F(U1ViewTest, ModifyDropsEmptiedSensorsAndRefreshesTheChannelLists) {
  wirfix::WirBuilder b;
  const uint32_t exc = b.Exciter("1#励磁机");
  // The neutral-point sensor has to go when the exciter becomes an auxiliary one; the terminal
  // sensor below has to stay.
  const uint32_t neutral = b.CT(exc, "中性点", 0, 211, 2500, 1);
  b.CT(exc, "机端", 0, 210, 2500, 1);
  ASSERT_TRUE(OpenBuilt(b, "u1_modify.wirf"));
  qxfw::test::OnNextDialog(605, [](qxfw::Dialog& d) {
    qxfw::test::Choose(d, IDC_EQ_KIND, 1);  // auxiliary: no neutral current
    qxfw::test::Press(d, qxfw::IDOK);
  });
  // Created after the document is open, so it records no messages from loading, only those the
  // modify causes.
  qxfw::test::MessageSpy spy;
  DoubleClickRow(0);
  EXPECT_EQ(File().GetUnit2(neutral), nullptr);
  EXPECT_EQ(wirfix::Val(File().GetUnit1(exc)->bySubType), 1);
  EXPECT_EQ(ListText(0, 4), FromGbk(CodeText(g_CodeTexts.exciterSubclass, 1)));
  std::vector<uint32_t> left;
  File().GetU2sOnU1(exc, left);
  // The terminal current; the terminal voltage the exciter had none of was
  // left as shown and is not added.
  EXPECT_EQ(left.size(), 1u);
  // One refill message for each channel view: none would leave stale sensor choices there, and a
  // second would mean the refresh ran twice.
  EXPECT_EQ(spy.To(qxfw::HandleOf(Doc()->FindView<CACView>()), WM_REFILL_CHANNEL_LISTS).size(), 1u);
  EXPECT_EQ(spy.To(qxfw::HandleOf(Doc()->FindView<CDCView>()), WM_REFILL_CHANNEL_LISTS).size(), 1u);
  EXPECT_TRUE(Doc()->IsModified());
}

// Channels keep a copy of their unit's type and subtype; a subtype changed
// through the unit's dialog reaches every channel of the unit, the digital
// channel tied by the unit's own ID among them, and no other channel.
TEST_F(U1ViewTest, ChangedSubtypeReachesTheChannelsOfTheUnit) {
  wirfix::WirBuilder b;
  const uint32_t exc = b.Exciter("1#励磁机");
  const uint32_t other = b.Exciter("2#励磁机");
  const uint32_t terminal = b.CT(exc, "机端", 0, 210, 2500, 1);
  const uint32_t otherCT = b.CT(other, "机端", 0, 210, 2500, 1);
  b.AChnl(0, terminal, wir::Q_IA);
  b.AChnl(1, otherCT, wir::Q_IA);
  b.DChnl(0, terminal);
  // This channel refers to the exciter's own ID and not to a sensor, so a search through the
  // unit's sensors alone would miss it. Its unit type is set here by hand.
  b.DChnl(1, exc).byU1Type = wir::UNIT_EXCITER;
  ASSERT_TRUE(OpenBuilt(b, "u1_subtype.wirf"));
  qxfw::test::OnNextDialog(605, [](qxfw::Dialog& d) {
    qxfw::test::Choose(d, IDC_EQ_KIND, 1);
    qxfw::test::Press(d, qxfw::IDOK);
  });
  DoubleClickRow(0);
  // Fatal, because the channel checks below mean nothing unless the unit itself took the new
  // subtype.
  ASSERT_EQ(wirfix::Val(File().GetUnit1(exc)->bySubType), 1);
  EXPECT_EQ(int(File().GetAChnl(0)->byU1SubType), 1);
  EXPECT_EQ(int(File().GetDChnl(0)->byU1SubType), 1);
  EXPECT_EQ(int(File().GetDChnl(1)->byU1SubType), 1);
  // The second exciter was not edited, so its channel keeps subtype 0.
  EXPECT_EQ(int(File().GetAChnl(1)->byU1SubType), 0);
  EXPECT_EQ(File().GetAChnl(0)->byU1Type, wir::UNIT_EXCITER);
}

// Opening every unit of the sample station and confirming it untouched
// leaves the configuration, its sensors and its channel map, as it was.
TEST_F(U1ViewTest, UntouchedModifyOfEverySampleUnitKeepsTheConfiguration) {
  // The sample is opened from its own path and not from built records, so the tab click that
  // OpenBuilt would make is repeated here.
  ASSERT_TRUE(Open(QX_SAMPLE_FILE, kEditing));
  QTabBar* tabs = Frame()->GetTabCtrl();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  shelltest::Drain();
  // Taken once, before the loop. Every row is compared with the state at the start, so a change
  // made by one unit also shows on the rows after it.
  const auto before = Content();
  for (int row = 0; row < List()->topLevelItemCount(); ++row) {
    // The row carries its unit's ID as user data in column 0, which avoids parsing the displayed
    // text.
    const uint32_t id = List()->topLevelItem(row)->data(0, Qt::UserRole).toUInt();
    const UNIT1_STRUCT* u = File().GetUnit1(id);
    ASSERT_NE(u, nullptr);
    SCOPED_TRACE(u->szName);
    // The dialog template follows the unit's type, and for transformers the subtype as well: main
    // is 604, subtype 1 is 649, any other is 650. A type without a case, such as the exciter,
    // keeps 605.
    int tmpl = 605;
    switch (u->byType) {
      case wir::UNIT_BUS: tmpl = 606; break;
      case wir::UNIT_LINE: tmpl = 607; break;
      case wir::UNIT_TRANSFORMER: tmpl = u->bySubType == wir::TRN_MAIN ? 604 : u->bySubType == 1 ? 649 : 650; break;
      case wir::UNIT_GENERATOR: tmpl = 603; break;
    }
    // No answers are given, because an untouched OK should raise no prompt. Whatever is recorded
    // is reported as a failure below.
    Script script;
    qxfw::test::OnNextDialog(tmpl, [](qxfw::Dialog& d) { qxfw::test::Press(d, qxfw::IDOK); });
    DoubleClickRow(row);
    // A script still pending would mean that the expected dialog never opened, and the unchanged
    // content would then prove nothing.
    EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
    for (const auto& p : script.Prompts()) ADD_FAILURE() << "prompt: " << p.text;
    EXPECT_TRUE(Content() == before);
    EXPECT_FALSE(Doc()->IsModified());
  }
}

// Stored units the dialogs show only in part: an untouched OK keeps what they
// do not show, and leaves the document unmodified.
TEST_F(U1ViewTest, UntouchedModifyKeepsWhatTheDialogDoesNotShow) {
  struct Case {
    const char* what;
    // Used twice: to find the row whose unit opens this dialog, and to queue the script for it.
    int tmpl;
    std::function<void(wirfix::WirBuilder&)> build;
  };
  const Case cases[] = {
      // A VT of a role no row of the bus dialog stands for: its default
      // primary must not become the bus's rated voltage.
      {"bus VT of another role", 606,
       [](wirfix::WirBuilder& b) { b.PT(b.Bus("1#母线", 220), "1#母线PT"); }},
      // A two-winding transformer with a sensor of a row the winding type
      // hides.
      {"hidden transformer row", 604,
       [](wirfix::WirBuilder& b) {
         const uint32_t tr = b.Transformer("1#主变", wir::TRN_MAIN, wir::WIND_TWO);
         uint32_t count = 0;
         // Side and code are read from the dialog's own position table, so the sensors match its
         // rows. Entries of row 1 become high-voltage sensors and those of row 3 medium-voltage
         // ones, the winding that a two-winding transformer lacks.
         const SENSORPOS_STRUCT* pos = GetSensorPosSet(kPosMainTrPhase, &count);
         for (uint32_t k = 0; k < count; ++k) {
           if (pos[k].wRow != 1 && pos[k].wRow != 3) continue;
           b.CT(tr, pos[k].wRow == 1 ? "高压CT" : "中压CT", pos[k].nSide, static_cast<uint8_t>(pos[k].wCode), 1200.0,
                1.0);
         }
       }},
      // An exciter stored without a rated voltage: the dialog proposes one,
      // which an untouched OK does not store.
      {"exciter without rated voltage", 605,
       [](wirfix::WirBuilder& b) {
         const uint32_t ex = b.Exciter("1#励磁机", 0);
         // Clears the rating on the stored record, so that the value the dialog proposes differs
         // from the stored one.
         b.U1(ex).dRatedU = 0;
       }},
      // An exciter whose generator is gone: the list shows none, and an
      // untouched OK keeps the stored ID.
      {"exciter of a removed generator", 605, [](wirfix::WirBuilder& b) { b.Exciter("1#励磁机", 777); }},
      // A sensor whose owner is gone and that feeds no channel: the modify of
      // another unit is no reason to drop it.
      {"orphan sensor", 606,
       [](wirfix::WirBuilder& b) {
         b.Bus("1#母线", 220);
         b.CT(9999, "旧CT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wirfix::WirBuilder b;
    c.build(b);
    ASSERT_TRUE(OpenBuilt(b, "u1_partshown.wirf"));
    // Stays -1 if no unit fits the template, which the assertion after the loop catches before the
    // row is used.
    int row = -1;
    for (int r = 0; r < List()->topLevelItemCount(); ++r) {
      const UNIT1_STRUCT* u = File().GetUnit1(List()->topLevelItem(r)->data(0, Qt::UserRole).toUInt());
      // Maps a unit to its dialog as in the sample test, but with 604 for every transformer, since
      // the cases build only main ones. A missing unit gives 0, which matches no case.
      const int t = !u                                ? 0
                    : u->byType == wir::UNIT_BUS         ? 606
                    : u->byType == wir::UNIT_LINE        ? 607
                    : u->byType == wir::UNIT_TRANSFORMER ? 604
                                                         : 605;
      if (t == c.tmpl) row = r;
    }
    ASSERT_GE(row, 0);
    const auto before = Content();
    Script script;
    qxfw::test::OnNextDialog(c.tmpl, [](qxfw::Dialog& d) { qxfw::test::Press(d, qxfw::IDOK); });
    DoubleClickRow(row);
    EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
    EXPECT_TRUE(Content() == before);
    EXPECT_FALSE(Doc()->IsModified());
    // The next case writes and opens the same file name, so this document is closed first.
    CloseEditorHard();
  }
}

// A line's rated voltage is its feeding bus's, and its current transformers
// go with the bus's voltage transformer: a bus changed in its dialog gives
// both to the lines it feeds at once, so that the line dialog confirmed
// untouched afterwards changes nothing.
TEST_F(U1ViewTest, BusVoltageReachesTheLinesItFeeds) {
  wirfix::WirBuilder b;
  const uint32_t bus = b.Bus("1#母线", 220.0);
  const uint32_t vt = b.PT(bus, "1#母线PT", 0, 101, 220.0);
  const uint32_t fed = b.Line("1#线路", bus);
  const uint32_t ct1 = b.CT(fed, "1#线路CT1", 0, 111);
  const uint32_t ct2 = b.CT(fed, "1#线路CT2", 0, 113);
  const uint32_t other = b.Line("2#线路");
  b.U1(fed).dRatedU = 220.0;
  b.U1(fed).Line.dR0 = 0.3;
  b.U1(fed).Line.dX0 = 1.2;
  b.U1(other).dRatedU = 35.0;
  ASSERT_TRUE(OpenBuilt(b, "u1_busvoltage.wirf"));
  auto rowOf = [this](uint32_t id) {
    for (int r = 0; r < List()->topLevelItemCount(); ++r)
      if (List()->topLevelItem(r)->data(0, Qt::UserRole).toUInt() == id) return r;
    return -1;
  };
  qxfw::test::OnNextDialog(606, [](qxfw::Dialog& d) {
    static_cast<CEquipParamDlg&>(d).GetSensorGrid()->SetItemText(1, 1, "750");
    qxfw::test::Press(d, qxfw::IDOK);
  });
  DoubleClickRow(rowOf(bus));
  ASSERT_EQ(wirfix::Val(File().GetUnit1(bus)->dRatedU), 750.0);
  EXPECT_EQ(wirfix::Val(File().GetUnit1(fed)->dRatedU), 750.0);
  EXPECT_EQ(wirfix::Val(File().GetUnit1(other)->dRatedU), 35.0) << "a line of no bus keeps its own";
  EXPECT_EQ(wirfix::Val(File().GetUnit2(ct1)->Pt.dwPTID), vt);
  EXPECT_EQ(wirfix::Val(File().GetUnit2(ct2)->Pt.dwPTID), vt);

  const auto before = Content();
  Script script;
  qxfw::test::OnNextDialog(607, [](qxfw::Dialog& d) { qxfw::test::Press(d, qxfw::IDOK); });
  DoubleClickRow(rowOf(fed));
  EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
  for (const auto& p : script.Prompts()) ADD_FAILURE() << "prompt: " << p.text;
  EXPECT_TRUE(Content() == before);
}

TEST_F(U1ViewTest, CancelledModifyLeavesTheRecordWithoutTheDialogsDefaults) {
  wirfix::WirBuilder b;
  // A zeroed record is stored as it is, so no rating is filled in on the way.
  UNIT1_STRUCT gen{};
  gen.byType = wir::UNIT_GENERATOR;
  std::snprintf(gen.szName, sizeof gen.szName, "%s", "1#发电机");
  b.Unit(gen);  // every rating 0: the dialog would put in its defaults
  ASSERT_TRUE(OpenBuilt(b, "u1_modcancel.wirf"));
  const auto before = Content();
  qxfw::test::OnNextDialog(603, [](qxfw::Dialog& d) { qxfw::test::Press(d, qxfw::IDCANCEL); });
  // Goes through selection and the modify button, the other way into the dialog besides the double
  // click used elsewhere.
  ClickRow(0);
  ClickButton(IDC_U1_MODIFY);
  EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
  EXPECT_EQ(Content(), before);
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(U1ViewTest, DeleteAsksThenRemovesTheUnitItsSensorsAndOrphans) {
  wirfix::WirBuilder b;
  b.Bus("1#母线");
  const uint32_t gen = b.Generator("1#发电机");
  const uint32_t ct = b.CT(gen, "机端电流", 0, 180);
  // No unit has ID 999, so this sensor has no owner from the start.
  const uint32_t orphan = b.CT(999, "孤儿", 0, 111);
  ASSERT_TRUE(OpenBuilt(b, "u1_delete.wirf"));
  // The test leaves open whether loading keeps an ownerless sensor. Its removal is checked below
  // only if it was there beforehand.
  const bool orphanLoaded = File().GetUnit2(orphan) != nullptr;
  ClickRow(1);
  {
    // The block ends this script, which answers No, before the one answering Yes is set up. After
    // No the generator must still be stored.
    Script script({qxfw::IDNO});
    ClickButton(IDC_U1_DELETE);
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "确认将要删除：1#发电机");
    EXPECT_EQ(script.Prompts()[0].caption, "");
    EXPECT_EQ(script.Prompts()[0].style, qxfw::MB_YESNO | qxfw::MB_ICONQUESTION);
    EXPECT_NE(File().GetUnit1(gen), nullptr);
  }
  Frame()->UpdateCmdUI();
  // Bit 0x10 is set while the generator exists and has to be clear after the delete, which shows
  // that the mask is worked out again.
  EXPECT_TRUE(Doc()->m_dwEquipMask & 0x10);
  Script script({qxfw::IDYES});
  qxfw::test::MessageSpy spy;
  ClickButton(IDC_U1_DELETE);
  EXPECT_EQ(File().GetUnit1(gen), nullptr);
  EXPECT_EQ(File().GetUnit2(ct), nullptr);
  if (orphanLoaded) {
    EXPECT_EQ(File().GetUnit2(orphan), nullptr);
  }
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  // Two rows have become one, so the old index 1 no longer exists and nothing is selected, which
  // in turn disables modify. When the row still exists, a refill selects it again, as the next
  // test shows.
  EXPECT_EQ(List()->selectedItems().size(), 0);  // row 1 is gone
  EXPECT_FALSE(Enabled(IDC_U1_MODIFY));
  EXPECT_FALSE(Doc()->m_dwEquipMask & 0x10);
  Frame()->UpdateCmdUI();
  // The generator differential check needs a generator. UpdateCmdUI runs first so that the command
  // state reflects the delete.
  EXPECT_FALSE(Frame()->IsCommandEnabled(kCheckGenDiff));
  EXPECT_EQ(spy.To(qxfw::HandleOf(Doc()->FindView<CACView>()), WM_REFILL_CHANNEL_LISTS).size(), 1u);
  EXPECT_EQ(spy.To(qxfw::HandleOf(Doc()->FindView<CDCView>()), WM_REFILL_CHANNEL_LISTS).size(), 1u);
}

TEST_F(U1ViewTest, RefillSelectsTheSameRowAgain) {
  wirfix::WirBuilder b;
  b.Bus("1#母线");
  b.Bus("2#母线");
  b.Bus("3#母线");
  ASSERT_TRUE(OpenBuilt(b, "u1_reselect.wirf"));
  ClickRow(1);
  // The refill is called directly with no change to the data, so row 1 still exists and must come
  // back selected, with its buttons enabled.
  View()->FillUnitList();
  ASSERT_EQ(List()->selectedItems().size(), 1);
  EXPECT_EQ(List()->indexOfTopLevelItem(List()->selectedItems()[0]), 1);
  EXPECT_TRUE(Enabled(IDC_U1_DELETE));
}

TEST_F(U1ViewTest, ViewingModeKeepsButtonsDisabledAndTheDialogWritesNothing) {
  wirfix::WirBuilder b;
  b.Line("1#线路");
  ASSERT_TRUE(OpenBuilt(b, "u1_viewing.wirf", kViewing));
  const int buttons[] = {IDC_U1_ADD_EXCITER, IDC_U1_ADD_BUS,  IDC_U1_ADD_MAINTR, IDC_U1_ADD_AUXTR, IDC_U1_ADD_EXCITR,
                         IDC_U1_ADD_GENERATOR, IDC_U1_ADD_LINE, IDC_U1_MODIFY,   IDC_U1_DELETE};
  for (int id : buttons) EXPECT_FALSE(Enabled(id)) << id;
  // In editing mode a selected row enables modify and delete. Here neither the selection nor the
  // refresh may enable any button.
  ClickRow(0);
  View()->RefreshForDevice();
  for (int id : buttons) EXPECT_FALSE(Enabled(id)) << id;
  const auto before = Content();
  // Starts as true so that the check below fails if the dialog never opens and the script never
  // runs.
  bool okEnabled = true;
  qxfw::test::OnNextDialog(607, [&](qxfw::Dialog& d) {
    okEnabled = d.item(qxfw::IDOK)->isEnabled();
    // Pressing the disabled OK must have no effect; Cancel then closes the dialog.
    qxfw::test::Press(d, qxfw::IDOK);
    qxfw::test::Press(d, qxfw::IDCANCEL);
  });
  DoubleClickRow(0);
  EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(Content(), before);
}

TEST_F(U1ViewTest, MapListShowsValidEntriesSortsNumericallyAndHidesOnRefresh) {
  wirfix::WirBuilder b;
  const uint32_t bus = b.Bus("1#母线");
  const uint32_t pt = b.PT(bus, "1#母线PT", 0, 101);
  b.AChnl(2, pt, wir::Q_UA, "Ua");
  b.AChnl(10, pt, wir::Q_UB, "Ub");
  // Channel numbers are stored from 0 and shown from 1, padded to three places: channel 10 appears
  // as " 11 : Ub" and channel 2 as "  3 : Ua".
  b.Map(10, bus, pt, 101, wir::CRIT_VOLTAGE);
  b.Map(2, bus, pt, 101, wir::CRIT_VOLTAGE);
  ASSERT_TRUE(OpenBuilt(b, "u1_map.wirf"));
  CMultiColumnSortListCtrl& map = View()->MapList();
  EXPECT_FALSE(map.isVisible());
  // The map list is hidden at first. Alt+# pressed on the unit list brings it up.
  QTest::keyClick(View()->item(IDC_U1_UNITS), Qt::Key_NumberSign, Qt::AltModifier);
  shelltest::Drain();
  ASSERT_TRUE(map.isVisible());
  ASSERT_GE(map.GetItemCount(), 2);
  EXPECT_EQ(map.headerItem()->text(5), "FROM");
  // The row is looked up by its channel text, so the checks do not depend on the order in which
  // the list was filled.
  int rowOf11 = -1;
  for (int r = 0; r < map.GetItemCount(); ++r) {
    if (map.GetItemText(r, 3) == " 11 : Ub") rowOf11 = r;
  }
  ASSERT_GE(rowOf11, 0);
  EXPECT_EQ(map.GetItemText(rowOf11, 1), std::string("  ") + std::to_string(bus) + " : 1#母线");
  EXPECT_EQ(map.GetItemText(rowOf11, 4), "0x0001 : 电压");
  EXPECT_EQ(map.GetItemText(rowOf11, 5), FormatRoleText(101));
  EXPECT_EQ(map.GetItemText(rowOf11, 6).substr(0, 6), "  2 : ");
  // Numeric sort of the channel column: a click sorts descending first.
  QHeaderView* header = map.header();
  // Middle of column 3 in the header viewport's coordinates, which is where the click is sent.
  const int x = header->sectionViewportPosition(3) + header->sectionSize(3) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  EXPECT_EQ(map.GetItemText(0, 3), " 11 : Ub");
  // A second click on the same column reverses the order, so the lower channel number comes first.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  EXPECT_EQ(map.GetItemText(0, 3), "  3 : Ua");
  // A device refresh has to hide the map list again.
  View()->RefreshForDevice();
  EXPECT_FALSE(map.isVisible());
}

TEST_F(U1ViewTest, MapListShowsEntriesOfKindsThatAskNothingOfTheUnit) {
  wirfix::WirBuilder b;
  const uint32_t bus = b.Bus("1#母线");
  const uint32_t pt = b.PT(bus, "1#母线PT", 0, 101);
  b.AChnl(2, pt, wir::Q_UA, "Ua");
  b.Map(2, bus, pt, 101, wir::CRIT_NONE);
  // Kind 12 has no name to show, so its cell holds just the hexadecimal code 0x000C, while
  // CRIT_NONE shows a code and a name.
  b.Map(2, bus, pt, 101, 12);
  ASSERT_TRUE(OpenBuilt(b, "u1_map_kinds.wirf"));
  CMultiColumnSortListCtrl& map = View()->MapList();
  QTest::keyClick(View()->item(IDC_U1_UNITS), Qt::Key_NumberSign, Qt::AltModifier);
  shelltest::Drain();
  ASSERT_TRUE(map.isVisible());
  // Collecting the texts in a set makes the check independent of row order and of further entries
  // in the list.
  std::set<std::string> kinds;
  for (int r = 0; r < map.GetItemCount(); ++r) kinds.insert(map.GetItemText(r, 4));
  EXPECT_TRUE(kinds.count("0x0000 : NONE"));
  EXPECT_TRUE(kinds.count("0x000C"));
}

// The add buttons show their captions clear of their frames, one beside the
// other within the list's width, at the template's size and on a larger form.
TEST_F(U1ViewTest, AddButtonsFitTheirCaptionsWithinTheRow) {
  wirfix::WirBuilder b;
  ASSERT_TRUE(OpenBuilt(b, "u1_layout.wirf"));
  QWidget* units = View()->item(IDC_U1_UNITS);
  for (QSize size : {QSize(760, 520), QSize(1100, 700)}) {
    SCOPED_TRACE(size.width());
    View()->resize(size);
    // Lets the resize take effect before the geometry is read.
    QApplication::processEvents();
    // Optional aid: if the variable names a directory, a picture of the form is saved there for
    // each size. The checks do not depend on it.
    if (qEnvironmentVariableIsSet("QX_GRAB_DIR"))
      View()->grab().save(qEnvironmentVariable("QX_GRAB_DIR") + QString("/644_%1.png").arg(size.width()));
    // First pixel the next button may occupy. It starts at the list's left edge and moves past
    // each button: one at 10 with width 60 has right() 69, so the next may start at 70. A smaller
    // left edge would mean an overlap or a wrong order.
    int left = units->geometry().left();
    for (int id : {IDC_U1_ADD_BUS, IDC_U1_ADD_LINE, IDC_U1_ADD_MAINTR, IDC_U1_ADD_AUXTR, IDC_U1_ADD_EXCITR,
                   IDC_U1_ADD_GENERATOR, IDC_U1_ADD_EXCITER}) {
      SCOPED_TRACE(id);
      auto* button = qobject_cast<QPushButton*>(View()->item(id));
      const QRect r = button->geometry();
      EXPECT_GE(r.left(), left);
      left = r.right() + 1;
      // The caption is centred right of the 16-pixel icon and its margin.
      const int caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
      // Of the width left after icon, margin and caption, half lies on each side and must be at
      // least 3 pixels. With width 100 and caption 60 that is (100 - 16 - 5 - 60) / 2 = 9.
      EXPECT_GE((r.width() - 16 - 5 - caption) / 2, 3);
    }
    // After the loop, left - 1 is the right edge of the last button, which may not pass the list's
    // right edge.
    EXPECT_LE(left - 1, units->geometry().right());
  }
}

// While the form has the focus its own mnemonics go first: Alt+T and Alt+E
// add a main transformer and an exciter although the menu bar has "高级配置(&T)"
// and "编辑(&E)"; Alt+V, which no menu takes, still adds a bus.
TEST_F(U1ViewTest, FormMnemonicsGoBeforeTheMenuBar) {
  wirfix::WirBuilder b;
  ASSERT_TRUE(OpenBuilt(b, "u1_mnemonics.wirf"));
  struct Case {
    Qt::Key key;
    int dialog;
  } const cases[] = {{Qt::Key_T, 604}, {Qt::Key_E, 605}, {Qt::Key_V, 606}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    List()->setFocus();
    ASSERT_TRUE(List()->hasFocus());
    bool opened = false;
    qxfw::test::OnNextDialog(c.dialog, [&](qxfw::Dialog& d) {
      opened = true;
      qxfw::test::Press(d, qxfw::IDCANCEL);
    });
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
    // A mnemonic clicks its button as a user sees it, after the button's
    // short pressed look.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 20000));
    if (!opened) qxfw::test::ClearDialogScripts();
  }
}
