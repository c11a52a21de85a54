// An OK on an equipment dialog keeps what the user did not touch: stored
// numbers that the "%g" text shows only rounded, list codes the lists do not
// know, and the sensors of rows that such codes would hide.
#include "dialogs/equip/exciterdlg.h"
#include "dialogs/equip/gendlg.h"
#include "dialogs/equip/linedlg.h"
#include "dialogs/equip/trndlg.h"
#include "dialogs/equip/tvdlg.h"
#include "tests/dialogs/equip_fixture.h"

#include <QLabel>
#include <memory>

using namespace eqtest;
using qxfw::prompt::Script;

namespace {

// 10/√3 kV and 0.1/√3 kV: "%g" shows them as 5.7735 and 0.057735.
constexpr double kPhaseKV = 5.7735026918962582;
constexpr double kPhaseSecKV = 0.057735026918962581;

// A line whose stored impedances pass the dialog's checks.
uint32_t CheckedLine(wirfix::WirBuilder& b, uint32_t bus = 0, uint8_t subtype = wir::LINE_PLAIN) {
  const uint32_t line = b.Line("1#线路", bus, subtype);
  UNIT1_LINE& l = b.U1(line).Line;
  l.dR1 = l.dR0 = l.dX1 = l.dX0 = 0.1;
  b.U1(line).dRatedI = 2500;
  return line;
}

}  // namespace

TEST(KeptNumbers, BusTransformerRatingsAndRatedVoltageSurviveAnUntouchedOK) {
  wirfix::WirBuilder b;
  const uint32_t bus = b.Bus("1#母线", 220);
  const uint32_t pt = b.PT(bus, "1#母线电压", 0, 101, kPhaseKV, kPhaseSecKV);
  UNIT1_STRUCT unit = b.U1(bus);
  CTVParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(Cell(dlg, 1, 1), "5.7735");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  const UNIT2_STRUCT* s = SensorOfRole(dlg.GetSensors(), 101);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(wirfix::Val(s->dwID), pt);
  EXPECT_EQ(wirfix::Val(s->Pt.dPrimary), kPhaseKV);
  EXPECT_EQ(wirfix::Val(s->Pt.dSecondary), kPhaseSecKV);
  // The VT's primary left as loaded does not become the bus's rated voltage.
  EXPECT_EQ(wirfix::Val(unit.dRatedU), 220.0);
}

// A cell the user changed is taken as typed; its neighbour stays exact.
TEST(KeptNumbers, TypedCellIsTakenAsTypedAndItsNeighbourStaysExact) {
  wirfix::WirBuilder b;
  const uint32_t line = b.Line("1#线路");
  b.CT(line, "1#线路电流１", 0, 111, 1234.5678, 1.0);
  b.CT(line, "1#线路电流２", 0, 113, 1234.5678, 1.0);
  b.U1(line).dRatedI = 1234.5678;
  b.U1(line).dRatedU = kPhaseKV;
  UNIT1_STRUCT unit = b.U1(line);
  CLineParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(Cell(dlg, 1, 1), "1234.57");
    for (int id : {IDC_LINE_R1, IDC_LINE_R0, IDC_LINE_X1, IDC_LINE_X0}) qxfw::test::SetText(dlg, id, "0.25");
    SetCell(dlg, 2, 1, "1234.57");  // typed over with the shown text: still the loaded text
    SetCell(dlg, 2, 2, "5");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  const UNIT2_STRUCT* ct1 = SensorOfRole(dlg.GetSensors(), 111);
  const UNIT2_STRUCT* ct2 = SensorOfRole(dlg.GetSensors(), 113);
  ASSERT_TRUE(ct1 && ct2);
  EXPECT_EQ(wirfix::Val(ct1->Pt.dPrimary), 1234.5678);
  EXPECT_EQ(wirfix::Val(ct2->Pt.dPrimary), 1234.5678);
  EXPECT_EQ(wirfix::Val(ct2->Pt.dSecondary), 5.0);
  EXPECT_EQ(wirfix::Val(ct2->Pt.dRatio), 1234.5678 / 5.0);
  // The hidden ratings of the line go back as they were, not through a float.
  EXPECT_EQ(wirfix::Val(unit.dRatedI), 1234.5678);
  EXPECT_EQ(wirfix::Val(unit.dRatedU), kPhaseKV);
  EXPECT_EQ(wirfix::Val(unit.Line.dR1), 0.25f);
}

TEST(KeptNumbers, LineTakesTheRatedVoltageOfItsBusExactly) {
  wirfix::WirBuilder b;
  const uint32_t bus = b.Bus("1#母线", kPhaseKV);
  const uint32_t line = CheckedLine(b, bus);
  b.U1(line).dRatedU = 110;
  b.U1(line).Line.dLength = 12.3456789;
  UNIT1_STRUCT unit = b.U1(line);
  CLineParamDlg dlg(&b.File(), &unit);
  ASSERT_EQ(RunDlg(dlg, [&] { qxfw::test::Press(dlg, qxfw::IDOK); }), qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.dRatedU), kPhaseKV);
  EXPECT_EQ(wirfix::Val(unit.Line.dR1), 0.1);
  EXPECT_EQ(wirfix::Val(unit.Line.dLength), 12.3456789);
}

TEST(KeptNumbers, TransformerSideVoltagesAndCapacitySurviveAnUntouchedOK) {
  constexpr double kLowKV = 6.0621778264910713;  // 10.5/√3
  wirfix::WirBuilder b;
  const uint32_t tr = b.Transformer("1#主变");
  b.U1(tr).Trn.Side[wir::TRN_SIDE_HV].dRatedU = 230.94010767585033;
  b.U1(tr).Trn.Side[wir::TRN_SIDE_MV].dRatedU = 121.0;
  b.U1(tr).Trn.Side[wir::TRN_SIDE_LV].dRatedU = kLowKV;
  b.U1(tr).Trn.dCapacity = 123.456789;
  UNIT1_STRUCT unit = b.U1(tr);
  CMainTrnParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(dlg.GetWindingGrid()->GetItemText(3, 1), "6.06218");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_HV].dRatedU), 230.94010767585033);
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_MV].dRatedU), 121.0);
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_LV].dRatedU), kLowKV);
  EXPECT_EQ(wirfix::Val(unit.Trn.dCapacity), 123.456789);
}

TEST(KeptNumbers, GeneratorAndExciterFieldsSurviveAnUntouchedOK) {
  wirfix::WirBuilder b;
  const uint32_t gen = b.Generator("1#发电机");
  UNIT1_STRUCT& g = b.U1(gen);
  g.dRatedU = 13.8;  // no float holds 13.8
  g.dRatedI = 1234.5678;
  g.Gen.dCapacity = 333.333333333;
  g.Gen.dCosPhi = 0.85;
  g.Gen.dExciU = 412.3456789;
  g.Gen.dXd = 1.23456789;
  g.Gen.dXq = 0.7654321;
  g.Gen.fXd1 = 0.123456789f;  // a float that "%g" does not give back
  g.Gen.fTieX = 0.0987654321f;
  g.Gen.fRatedFreq = 49.876543f;
  UNIT1_STRUCT unit = g;
  CGeneratorParamDlg dlg(&b.File(), &unit);
  Script script({qxfw::IDYES});  // no related main transformer: continue
  ASSERT_EQ(RunDlg(dlg, [&] { qxfw::test::Press(dlg, qxfw::IDOK); }), qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.dRatedU), 13.8);
  EXPECT_EQ(wirfix::Val(unit.dRatedI), 1234.5678);
  EXPECT_EQ(wirfix::Val(unit.Gen.dCapacity), 333.333333333);
  EXPECT_EQ(wirfix::Val(unit.Gen.dCosPhi), 0.85);
  EXPECT_EQ(wirfix::Val(unit.Gen.dExciU), 412.3456789);
  EXPECT_EQ(wirfix::Val(unit.Gen.dXd), 1.23456789);
  EXPECT_EQ(wirfix::Val(unit.Gen.dXq), 0.7654321);
  EXPECT_EQ(wirfix::Val(unit.Gen.fXd1), 0.123456789f);
  EXPECT_EQ(wirfix::Val(unit.Gen.fTieX), 0.0987654321f);
  EXPECT_EQ(wirfix::Val(unit.Gen.fRatedFreq), 49.876543f);

  const uint32_t exc = b.Exciter("1#励磁机", gen);
  b.U1(exc).dRatedU = kPhaseKV;
  b.U1(exc).Exc.dRatedFreq = 99.87654321;
  UNIT1_STRUCT eu = b.U1(exc);
  CExciterParamDlg edlg(&b.File(), &eu);
  ASSERT_EQ(RunDlg(edlg, [&] { qxfw::test::Press(edlg, qxfw::IDOK); }), qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(eu.dRatedU), kPhaseKV);
  EXPECT_EQ(wirfix::Val(eu.Exc.dRatedFreq), 99.87654321);
}

// A value typed into an edit replaces the stored one, even when it rounds to
// the same text as the stored value had.
TEST(KeptNumbers, TypedEditReplacesTheStoredValue) {
  wirfix::WirBuilder b;
  const uint32_t exc = b.Exciter("1#励磁机");
  b.U1(exc).dRatedU = kPhaseKV;
  UNIT1_STRUCT unit = b.U1(exc);
  CExciterParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    qxfw::test::SetText(dlg, IDC_EXC_RATED_U, "5.77");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.dRatedU), static_cast<double>(5.77f));
}

// A legacy line with rated current 0 can be confirmed: the check shows the
// edit and its label so that the user can give the value.
TEST(KeptNumbers, LineWithoutRatedCurrentShowsTheEditToGiveIt) {
  wirfix::WirBuilder b;
  const uint32_t line = CheckedLine(b);
  b.U1(line).dRatedI = 0;  // as legacy files give it
  UNIT1_STRUCT unit = b.U1(line);
  CLineParamDlg dlg(&b.File(), &unit);
  Script script;
  const int result = RunDlg(dlg, [&] {
    EXPECT_FALSE(dlg.item(IDC_LINE_RATED_I)->isVisible());
    qxfw::test::Press(dlg, qxfw::IDOK);
    ASSERT_TRUE(dlg.isVisible());
    QWidget* edit = dlg.item(IDC_LINE_RATED_I);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(FocusId(), IDC_LINE_RATED_I);
    QLabel* label = nullptr;
    for (QLabel* l : dlg.findChildren<QLabel*>())
      if (l->buddy() == edit) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), qxfw::FromGbk("*一次额定电流(A)"));
    // Shown over nothing: neither the label nor the edit covers another control.
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
      if (w == edit || w == label || !w->isVisible() || w->parentWidget() != &dlg) continue;
      EXPECT_FALSE(w->geometry().intersects(edit->geometry())) << qxfw::ControlId(w);
      EXPECT_FALSE(w->geometry().intersects(label->geometry())) << qxfw::ControlId(w);
    }
    qxfw::test::SetText(dlg, IDC_LINE_RATED_I, "600");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, "额定电流参数无效！请重新设定！");
  EXPECT_EQ(wirfix::Val(unit.dRatedI), 600.0);
}

// A winding type no list item has counts as the dialog's default, in the
// rules and on OK: a main transformer keeps its medium side and current
// transformers, a station-service transformer shows and stores two windings.
TEST(KeptCodes, UnknownWindingTypeFallsBackToTheDialogsDefault) {
  for (uint8_t sub : {wir::TRN_MAIN, wir::TRN_STATION}) {
    SCOPED_TRACE(static_cast<int>(sub));
    wirfix::WirBuilder b;
    const uint32_t tr = b.Transformer("1#变", sub, 9);
    const uint32_t medium = b.CT(tr, "1#变中压侧电流", 2, 160);
    UNIT1_STRUCT unit = b.U1(tr);
    std::unique_ptr<CTrnParamDlg> dlg;
    if (sub == wir::TRN_MAIN) dlg = std::make_unique<CMainTrnParamDlg>(&b.File(), &unit);
    else dlg = std::make_unique<CAuxTrnParamDlg>(&b.File(), &unit);
    const int result = RunDlg(*dlg, [&] {
      EXPECT_EQ(dlg->itemAs<QComboBox>(IDC_TRN_WINDING)->currentIndex(), -1);
      EXPECT_EQ(RowShown(*dlg, 3), sub == wir::TRN_MAIN);
      qxfw::test::Press(*dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.Trn.byWinding), sub == wir::TRN_MAIN ? wir::WIND_THREE : wir::WIND_TWO);
    if (sub == wir::TRN_MAIN) {
      bool kept = false;
      for (const UNIT2_STRUCT& s : dlg->GetSensors())
        if (s.dwID == medium) kept = s.szName[0] != 0;
      EXPECT_TRUE(kept);
      EXPECT_NE(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_MV].dRatedU), 0.0);
    }
  }
}

// Stored list codes that no item stands for are written back unchanged.
TEST(KeptCodes, UnknownStoredCodesAreWrittenBackUnchanged) {
  wirfix::WirBuilder b;
  const uint32_t gen = b.Generator("1#发电机");
  b.U1(gen).bySubType = 7;
  b.U1(gen).Gen.byExciMode = 9;
  b.U1(gen).Gen.byTermDir = 4;
  UNIT1_STRUCT gu = b.U1(gen);
  CGeneratorParamDlg gdlg(&b.File(), &gu);
  Script script({qxfw::IDYES});
  ASSERT_EQ(RunDlg(gdlg, [&] { qxfw::test::Press(gdlg, qxfw::IDOK); }), qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(gu.bySubType), 7);
  EXPECT_EQ(wirfix::Val(gu.Gen.byExciMode), 9);
  EXPECT_EQ(wirfix::Val(gu.Gen.byTermDir), 4);

  const uint32_t line = CheckedLine(b, 0, 12);
  UNIT1_STRUCT lu = b.U1(line);
  CLineParamDlg ldlg(&b.File(), &lu);
  ASSERT_EQ(RunDlg(ldlg, [&] { qxfw::test::Press(ldlg, qxfw::IDOK); }), qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(lu.bySubType), 12);

  // A kind chosen by the user is stored.
  UNIT1_STRUCT lu2 = b.U1(line);
  CLineParamDlg ldlg2(&b.File(), &lu2);
  ASSERT_EQ(RunDlg(ldlg2, [&] {
              qxfw::test::Choose(ldlg2, IDC_EQ_KIND, 3);
              qxfw::test::Press(ldlg2, qxfw::IDOK);
            }),
            qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(lu2.bySubType), 3);
}

// Only the auxiliary exciter lacks the neutral current: an exciter of a kind
// the list does not know keeps the row, its sensor and its kind.
TEST(KeptCodes, ExciterOfUnknownKindKeepsItsNeutralCurrent) {
  wirfix::WirBuilder b;
  const uint32_t exc = b.Exciter("1#励磁机");
  b.U1(exc).bySubType = 2;
  const uint32_t neutral = b.CT(exc, "1#励磁机中性点电流", 0, 211);
  UNIT1_STRUCT unit = b.U1(exc);
  CExciterParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_TRUE(RowShown(dlg, 3));
    EXPECT_EQ(Mark(dlg, 3), MARK_GREY_TICK);
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.bySubType), 2);
  const UNIT2_STRUCT* s = SensorOfRole(dlg.GetSensors(), 211);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(wirfix::Val(s->dwID), neutral);
  EXPECT_NE(s->szName[0], 0);
}
