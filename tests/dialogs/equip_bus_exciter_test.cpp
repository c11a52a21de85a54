// The bus voltage transformer dialog and the exciter dialog.
#include "dialogs/equip/exciterdlg.h"
#include "dialogs/equip/tvdlg.h"
#include "tests/dialogs/equip_fixture.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

using namespace eqtest;
using qxfw::prompt::Script;

TEST(BusDialog, RatedVoltageFollowsTheTransformerAndThePlaceIsStoredAsSide) {
  wirfix::WirBuilder b;
  for (int i = 0; i < 6; ++i) b.Bus("其它");  // the next ID is 7
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_BUS);
  // OK must overwrite this preset: the grid opens with a default primary of 500, and the 110.00
  // typed there ends up as the unit's rated voltage.
  unit.dRatedU = 220.0;  // the view's preset
  CTVParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(Text(dlg, IDC_EQ_NAME), "7#母线");
    EXPECT_EQ(Cell(dlg, 1, 0), "电压（kV）");
    EXPECT_EQ(Cell(dlg, 1, 1), "500");
    EXPECT_EQ(Cell(dlg, 1, 2), "0.1");
    EXPECT_EQ(Cell(dlg, 1, 3), "母线侧");
    EXPECT_EQ(Cell(dlg, 0, 3), "安装位置");
    // A pick from the list cell is imitated by writing both of its halves, the index and the text,
    // because no in-place editor runs here. The stored side is expected to be 1, the index of the
    // second entry.
    GRID_CELL* place = dlg.GetSensorGrid()->GetCell(1, 3);
    place->nCurSel = 1;  // the user picks the second entry
    place->strText = "线路侧";
    SetCell(dlg, 1, 1, "110.00");
    qxfw::test::SetText(dlg, IDC_EQ_SYSID, "12");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.dRatedU), 110.0);
  EXPECT_EQ(wirfix::Val(unit.dwSysID), 12u);
  EXPECT_EQ(Name(unit.szName), "7#母线");
  const UNIT2_STRUCT& pt = dlg.GetSensors()[0];
  EXPECT_EQ(wirfix::Val(pt.bySide), 1);
  EXPECT_EQ(wirfix::Val(pt.byRole), 101);
  EXPECT_EQ(Name(pt.szName), "7#母线电压");
  // The ratio is worked out on OK from the typed primary and the untouched default secondary: 110
  // / 0.1 = 1100.
  EXPECT_DOUBLE_EQ(wirfix::Val(pt.Pt.dRatio), 1100.0);
}

TEST(BusDialog, SystemIdTakesDigitsOnlyAndTheUnitIdIsReadOnly) {
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_BUS);
  CTVParamDlg dlg(&b.File(), &unit);
  RunDlg(dlg, [&] {
    auto* sys = dlg.itemAs<QLineEdit>(IDC_EQ_SYSID);
    sys->setFocus();
    sys->selectAll();
    // The text goes in as single keystrokes so that the edit can filter each one: of 4, a, - and 2
    // the letter and the dash are dropped, leaving 42. The selection made before lets the first
    // key replace the initial text.
    QTest::keyClicks(sys, "4a-2");
    EXPECT_EQ(sys->text(), "42");
    EXPECT_TRUE(dlg.itemAs<QLineEdit>(IDC_EQ_ID)->isReadOnly());
  });
}

TEST(ExciterDialog, NewExciterOpensWithItsDefaultsAndStoresThem) {
  wirfix::WirBuilder b;
  const uint32_t gen = b.Generator("1#发电机");
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_EXCITER);
  CExciterParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(Text(dlg, IDC_EXC_RATED_U), "10");
    // "100" picks the list entry it begins, as the framework's exchange does.
    EXPECT_EQ(Text(dlg, IDC_EXC_FREQ), "100.00");
    auto* gens = dlg.itemAs<QComboBox>(IDC_EXC_GENERATOR);
    // One entry for "none" plus the one generator, so index 1 below is the generator. A failed
    // ASSERT here leaves only the lambda; RunDlg then cancels the dialog and the check of the
    // result ends the test.
    ASSERT_EQ(gens->count(), 2);
    EXPECT_EQ(gens->currentText(), qxfw::FromGbk("〈未关联任何发电机〉"));
    EXPECT_EQ(Cell(dlg, 1, 0), "机端电压（kV）");
    EXPECT_EQ(Cell(dlg, 2, 1), "2500");
    qxfw::test::Choose(dlg, IDC_EXC_GENERATOR, 1);
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.dRatedU), 10.0);
  EXPECT_EQ(wirfix::Val(unit.Exc.dRatedFreq), 100.0);
  EXPECT_EQ(wirfix::Val(unit.Exc.dwGenID), gen);
  EXPECT_EQ(wirfix::Val(unit.bySubType), 0);
}

TEST(ExciterDialog, FieldChecksPutTheFocusOnTheField) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  } const cases[] = {
      {IDC_EXC_FREQ, "0", "额定频率参数无效！请重新设置！"},
      {IDC_EXC_FREQ, "abc", "额定频率参数无效！请重新设置！"},
      {IDC_EXC_RATED_U, "0", "一次额定电压参数无效！请重新设置！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_EXCITER);
    CExciterParamDlg dlg(&b.File(), &unit);
    Script script;
    const int result = RunDlg(dlg, [&] {
      // The frequency is an editable combo, so its edit text is set directly; the rated voltage is
      // a plain edit.
      if (c.id == IDC_EXC_FREQ) {
        dlg.itemAs<QComboBox>(IDC_EXC_FREQ)->setEditText(c.text);
      } else {
        qxfw::test::SetText(dlg, c.id, c.text);
      }
      qxfw::test::Press(dlg, qxfw::IDOK);
      // The focus has to be read inside the modal loop, before RunDlg cancels the dialog.
      EXPECT_EQ(FocusId(), c.id);
    });
    // RunDlg cancels a dialog that is still open after the drive, so IDCANCEL shows that the
    // refused OK did not close it.
    EXPECT_EQ(result, qxfw::IDCANCEL);
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, c.message);
  }
}

TEST(ExciterDialog, VanishedGeneratorLeavesNoneSelectedAndStoresZero) {
  wirfix::WirBuilder b;
  b.Generator("1#发电机");
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_EXCITER);
  // No unit of this configuration has ID 99; the single generator got another one.
  unit.Exc.dwGenID = 99;
  CExciterParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(dlg.itemAs<QComboBox>(IDC_EXC_GENERATOR)->currentIndex(), 0);
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  // The stale ID is not carried over: index 0 stands for no generator and is stored as 0.
  EXPECT_EQ(wirfix::Val(unit.Exc.dwGenID), 0u);
}

// The related-generator list is wide enough for its items, the first
// "〈未关联任何发电机〉" included, and its drop-down for the longest name.
TEST(ExciterDialog, GeneratorListShowsItsItemsWhole) {
  wirfix::WirBuilder b;
  b.Generator("1#发电机");
  // This name is longer than the "none" entry, so the field and the drop-down have different
  // widths to satisfy.
  b.Generator("一号机组汽轮发电机组（扩建工程）");
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_EXCITER);
  CExciterParamDlg dlg(&b.File(), &unit);
  RunDlg(dlg, [&] {
    auto* list = dlg.itemAs<QComboBox>(IDC_EXC_GENERATOR);
    ASSERT_EQ(list->count(), 3);
    QStyleOptionComboBox opt;
    // The style computes the edit field from the option's rectangle, which initFrom copies from
    // the widget; a bare option would give a meaningless field.
    opt.initFrom(list);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
    const QFontMetrics fm(list->font());
    // The closed list has to hold entry 0 whole; longer names need to fit just the drop-down,
    // which is measured below.
    EXPECT_GE(field.width(), fm.horizontalAdvance(list->itemText(0)));
    // The upper bound on the widening: the list may not reach past the right edge of the sensor
    // grid.
    EXPECT_LE(list->geometry().right(), dlg.GetSensorGrid()->geometry().right());
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(list->itemText(i)));
    EXPECT_GE(list->view()->minimumWidth(), widest);
  });
}
