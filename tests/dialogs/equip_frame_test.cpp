// The shared frame of the equipment dialogs, run through the bus, line and
// exciter dialogs: sensors loaded or created per position, the name checks,
// the rated-value checks, hidden rows, the question without sensors and
// viewing mode.
#include "dialogs/equip/exciterdlg.h"
#include "dialogs/equip/linedlg.h"
#include "dialogs/equip/tvdlg.h"
#include "tests/dialogs/equip_fixture.h"

#include <QImage>
#include <QPainter>

using namespace eqtest;
using qxfw::prompt::Script;

TEST(EquipFrame, UnitWithoutSensorsShowsDefaultRatingsPerKind) {
  wirfix::WirBuilder b;
  b.Bus("1#母线");
  UNIT1_STRUCT line = NewUnit(b.File(), wir::UNIT_LINE);
  CLineParamDlg dlg(&b.File(), &line);
  // The drive never presses OK, so RunDlg cancels, and the sensor records read afterwards are
  // those made when the dialog opened.
  RunDlg(dlg, [&] {
    EXPECT_EQ(Text(dlg, IDC_EQ_NAME), wirfix::Val(std::to_string(line.dwID) + "#线路"));
    EXPECT_EQ(Text(dlg, IDC_EQ_ID), wirfix::Val(std::to_string(line.dwID)));
    // Row 0 holds the column titles, so sensor rows start at 1.
    for (int row = 1; row <= 2; ++row) {
      EXPECT_EQ(Cell(dlg, row, 1), "2500");
      EXPECT_EQ(Cell(dlg, row, 2), "1");
      EXPECT_EQ(Mark(dlg, row), MARK_GREY_TICK);
    }
    EXPECT_EQ(Cell(dlg, 1, 0), "电流１（A）");
    EXPECT_EQ(Cell(dlg, 0, 1), "原边额定值");
  });
  ASSERT_EQ(dlg.GetSensors().size(), 2u);
  // Index 1 is the record behind grid row 2. Its ID of 0 tells it from a stored sensor, which
  // keeps its own ID, while the owner is already the unit's ID although the unit has not been
  // added to the configuration.
  const UNIT2_STRUCT& s = dlg.GetSensors()[1];
  EXPECT_EQ(wirfix::Val(s.dwID), 0u);
  EXPECT_EQ(wirfix::Val(s.byKind), wir::SENSOR_CT);
  EXPECT_EQ(wirfix::Val(s.byRole), 113);
  EXPECT_EQ(wirfix::Val(s.dwOwner), wirfix::Val(line.dwID));
  EXPECT_EQ(wirfix::Val(s.Pt.dRatio), 0.0);  // until OK
}

TEST(EquipFrame, FirstOfTwoMatchingSensorsIsEditedTheOtherLeftAlone) {
  wirfix::WirBuilder b;
  const uint32_t bus = b.Bus("1#母线");
  // Both transformers have the same owner, side 0 and role 101, so nothing but their order decides
  // which one the row takes.
  const uint32_t first = b.PT(bus, "第一", 0, 101, 110.0, 0.1);
  b.PT(bus, "第二", 0, 101, 35.0, 0.1);
  // The dialog works on this copy; the unit in the builder's file is a separate record.
  UNIT1_STRUCT unit = *b.File().GetUnit1(bus);
  CTVParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(Cell(dlg, 1, 1), "110");
    SetCell(dlg, 1, 1, "220.00");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  // One position gives one record: the second match is not in the list at all, which is how it
  // stays untouched.
  ASSERT_EQ(dlg.GetSensors().size(), 1u);
  EXPECT_EQ(wirfix::Val(dlg.GetSensors()[0].dwID), first);
  EXPECT_EQ(wirfix::Val(dlg.GetSensors()[0].Pt.dPrimary), 220.0);
  // The ratio follows the typed primary: 220 / 0.1 = 2200, where the stored pair gave 1100.
  EXPECT_DOUBLE_EQ(wirfix::Val(dlg.GetSensors()[0].Pt.dRatio), 2200.0);
  EXPECT_EQ(Name(dlg.GetSensors()[0].szName), "第一");  // name kept: the unit's name did not change
}

TEST(EquipFrame, RenamingRenamesEveryConfiguredSensorKeepingOnlyNamesEmpty) {
  struct Case {
    const char* typed;
    const char* first;   // name of the stored first CT afterwards
    const char* second;  // name of the second CT, which the user adds
  } const cases[] = {
      {"2#线路", "2#线路电流１", "2#线路电流２"},
      {"1#线路", "自己的名字", "1#线路电流２"},
  };
  // The first case changes the unit's name, so even the CT with a name of its own is renamed to
  // unit name plus row label. The second types the name the unit already has: the own name stays,
  // and just the new CT, which had no name, gets a composed one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    wirfix::WirBuilder b;
    const uint32_t line = b.Line("1#线路");
    b.CT(line, "自己的名字", 0, 111, 600.0, 5.0);
    UNIT1_STRUCT unit = *b.File().GetUnit1(line);
    // A line with rated current 0 is refused on OK, so the record needs a positive value before
    // the dialog opens.
    unit.dRatedI = 600;
    CLineParamDlg dlg(&b.File(), &unit);
    Script script({qxfw::IDYES});
    const int result = RunDlg(dlg, [&] {
      // An ordinary line has its four impedances checked on OK; left unset they could stop it
      // before the sensors are named.
      for (int id : {IDC_LINE_R1, IDC_LINE_R0, IDC_LINE_X1, IDC_LINE_X0}) qxfw::test::SetText(dlg, id, "0.1");
      qxfw::test::SetText(dlg, IDC_EQ_NAME, qxfw::FromGbk(c.typed));
      SetCell(dlg, 2, 1, "2000.00");
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(Name(dlg.GetSensors()[0].szName), c.first);
    EXPECT_EQ(Name(dlg.GetSensors()[1].szName), c.second);
    EXPECT_EQ(Name(unit.szName), c.typed);
  }
}

TEST(EquipFrame, LongUnitNameGivesSensorNamesCutAtCharacterBoundary) {
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_BUS);
  CTVParamDlg dlg(&b.File(), &unit);
  // 22 double-byte characters (44 bytes) and the label "电压": the name field
  // holds 47 bytes, so the sensor name ends after 23 characters.
  const QString name = QString(22, QChar(0x6BCD));
  const int result = RunDlg(dlg, [&] {
    qxfw::test::SetText(dlg, IDC_EQ_NAME, name);
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  const std::string sensor = Name(dlg.GetSensors()[0].szName);
  // Unit name and label need 44 + 4 = 48 bytes, one more than fits. Cutting at 47 would leave half
  // of the label's second character, so the name ends at 44 + 2 = 46.
  EXPECT_EQ(sensor.size(), 46u);
  // 0x7535 is the first character of the label. Converting back from GBK also shows that no stray
  // half character is left at the end.
  EXPECT_EQ(qxfw::FromGbk(sensor), name + QChar(0x7535));
}

TEST(EquipFrame, NameChecksKeepTheDialogOpenWithFocusOnTheName) {
  struct Case {
    const char* typed;
    const char* message;
    qxfw::UINT icon;
  } const cases[] = {
      {"   ", "设备名无效！请指定设备名！", qxfw::MB_ICONINFORMATION},
      {"1#母线?", nullptr, qxfw::MB_ICONERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_BUS);
    // Kept to prove that a refused OK writes nothing into the caller's record.
    const UNIT1_STRUCT before = unit;
    CTVParamDlg dlg(&b.File(), &unit);
    Script script;
    RunDlg(dlg, [&] {
      qxfw::test::SetText(dlg, IDC_EQ_NAME, qxfw::FromGbk(c.typed));
      SetCell(dlg, 2, 1, "2000.00");
      qxfw::test::Press(dlg, qxfw::IDOK);
      EXPECT_TRUE(dlg.isVisible());
      // Checked while the dialog is still up, since RunDlg cancels it as soon as the drive
      // returns.
      EXPECT_EQ(FocusId(), IDC_EQ_NAME);
    });
    ASSERT_EQ(script.Prompts().size(), 1u);
    // For the name with the question mark the wording is left open; the number of prompts and the
    // icon are still checked.
    if (c.message) {
      EXPECT_EQ(script.Prompts()[0].text, c.message);
      EXPECT_EQ(script.Prompts()[0].caption, "");
    }
    EXPECT_EQ(script.Prompts()[0].icon, c.icon);
    // The comparison covers the whole record, so a typed name copied in before the check failed
    // would be noticed as well.
    EXPECT_EQ(std::memcmp(&unit, &before, sizeof unit), 0);
  }
}

TEST(EquipFrame, RatedValueThatIsNoPositiveNumberIsRefusedNamingTheRow) {
  struct Case {
    int col;
    const char* text;
    const char* message;
  } const cases[] = {
      {1, "abc", "【电流２】互感器的【原边额定值】= 【0】无效！请重新设置！"},
      {1, "0", "【电流２】互感器的【原边额定值】= 【0】无效！请重新设置！"},
      {2, "-1", "【电流２】互感器的【副边额定值】= 【-1】无效！请重新设置！"},
  };
  // The message quotes the number as read, not the text as typed: "abc" reads as 0 and is reported
  // like a typed 0, whereas -1 is quoted as -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_LINE);
    // With a valid rated current and a kind without impedance checks, the sensor row is the one
    // thing left to refuse, so exactly one prompt is expected.
    unit.dRatedI = 2500;
    unit.bySubType = wir::LINE_BYPASS;  // no R/X checks
    CLineParamDlg dlg(&b.File(), &unit);
    Script script;
    const int result = RunDlg(dlg, [&] {
      // Row 1 keeps its valid defaults, so the message has to name row 2, and the column decides
      // between primary and secondary.
      SetCell(dlg, 2, c.col, c.text);
      qxfw::test::Press(dlg, qxfw::IDOK);
      EXPECT_TRUE(dlg.isVisible());
    });
    EXPECT_EQ(result, qxfw::IDCANCEL);
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, c.message);
    EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONINFORMATION);
  }
}

TEST(EquipFrame, HiddenRowMarksItsStoredSensorForRemoval) {
  wirfix::WirBuilder b;
  const uint32_t exc = b.Exciter("1#励磁机");
  // Role 211 is the neutral current in row 3, the row that the auxiliary exciter does not have.
  const uint32_t neutral = b.CT(exc, "中性点", 0, 211, 2500.0, 1.0);
  UNIT1_STRUCT unit = *b.File().GetUnit1(exc);
  CExciterParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_TRUE(RowShown(dlg, 3));
    qxfw::test::Choose(dlg, IDC_EQ_KIND, 1);  // auxiliary exciter
    // The row disappears as soon as the kind is chosen, not first on OK.
    EXPECT_FALSE(RowShown(dlg, 3));
    EXPECT_EQ(Mark(dlg, 3), MARK_CROSS);
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  // Looked up by role, so the test does not depend on the order of the records.
  const UNIT2_STRUCT* s = SensorOfRole(dlg.GetSensors(), 211);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(wirfix::Val(s->dwID), neutral);
  // An empty name on a record that keeps its ID is the mark for removal; the record itself stays
  // in the list.
  EXPECT_EQ(s->szName[0], 0);
  EXPECT_EQ(wirfix::Val(unit.bySubType), 1);
}

namespace {
// An exciter dialog whose rows a test hides, to reach the no-sensor question.
class BareExciterDlg : public CExciterParamDlg {
 public:
  using CExciterParamDlg::CExciterParamDlg;
  // Gives the three rows of the exciter the same state as a row hidden by its kind: height zero
  // and a cross.
  void HideAll() {
    for (int r = 1; r <= 3; ++r) ShowSensorRow(r, false, MARK_CROSS);
  }
};
}  // namespace

TEST(EquipFrame, NoConfiguredRowAsksAndYesMarksEverySensorForRemoval) {
  // No leaves the dialog open, so RunDlg cancels it and the result is IDCANCEL; Yes lets the same
  // OK go through.
  for (int answer : {qxfw::IDNO, qxfw::IDYES}) {
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_EXCITER);
    BareExciterDlg dlg(&b.File(), &unit);
    Script script({answer});
    const int result = RunDlg(dlg, [&] {
      dlg.HideAll();
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "没有给该设备配置任何传感器参数，是否确认保存当前配置并退出该画面？");
    EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONQUESTION);
    EXPECT_EQ(script.Prompts()[0].buttons, qxfw::MB_YESNO);
    EXPECT_EQ(result, answer == qxfw::IDYES ? qxfw::IDOK : qxfw::IDCANCEL);
    if (answer == qxfw::IDYES) {
      // Yes applies the removal mark to the whole list, the empty name again.
      for (const UNIT2_STRUCT& s : dlg.GetSensors()) EXPECT_EQ(s.szName[0], 0);
    }
  }
}

TEST(EquipFrame, ViewingModeMakesCellsReadOnlyAndDisablesOk) {
  // Declared before the dialog so that the flags and cell kinds are in place when the grid is
  // built, and so that editing mode returns for later tests even if an ASSERT leaves early.
  ViewingMode viewing;
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_BUS);
  CTVParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_FALSE(dlg.item(qxfw::IDOK)->isEnabled());
    EXPECT_TRUE(dlg.item(qxfw::IDCANCEL)->isEnabled());
    EXPECT_FALSE(dlg.item(IDC_EQ_NAME)->isEnabled());
    CGridCtrl* grid = dlg.GetSensorGrid();
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(grid->GetCell(1, c)->nType, GVT_READONLY) << c;
      QRect rc;
      ASSERT_TRUE(grid->GetCellRect(1, c, &rc));
      // The read-only type alone does not prove that the grid obeys it, so each cell gets a real
      // double click at its centre, and no editor may open.
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rc.center());
      EXPECT_EQ(grid->GetInPlaceEditor(), nullptr) << c;
    }
    // Pressing the disabled OK must do nothing; the dialog stays open and RunDlg's Cancel gives
    // the result.
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  EXPECT_EQ(result, qxfw::IDCANCEL);
}

// The row marks are drawn on a transparent ground: drawn on the white row
// header, the empty box, the cross and the grey tick show no green at all
// (antialiased edges on a colour key would leave a green fringe).
TEST(EquipFrame, RowMarksHaveNoGreenFringe) {
  CGridImageList images;
  // The strip is cut into images 16 pixels wide, with pure green as the colour that becomes
  // transparent.
  ASSERT_TRUE(images.Create(CEquipParamDlg::RowMarkStrip(), 16, QColor(0, 255, 0)));
  ASSERT_EQ(images.GetImageCount(), 4);
  for (int mark : {MARK_EMPTY, MARK_CROSS, MARK_GREY_TICK}) {
    SCOPED_TRACE(mark);
    QImage shown(16, 16, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    {
      // The inner scope ends the painter before the pixels are read from the image it paints on.
      QPainter p(&shown);
      images.Draw(p, mark, QPoint(0, 0));
    }
    int greenish = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QColor c = shown.pixelColor(x, y);
        // Greenish means that green exceeds both red and blue by more than 30. White and grey have
        // equal parts and never count, while an edge pixel halfway between the key and white,
        // about (127, 255, 127), does.
        if (c.green() > c.red() + 30 && c.green() > c.blue() + 30) ++greenish;
      }
    EXPECT_EQ(greenish, 0);
  }
}
