#include <gtest/gtest.h>

#include <QComboBox>

#include "adv_support.h"
#include "dialogs/advanced/u1chnls.h"
#include "platform/ui/dialog.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using namespace qxfw;
using advtest::OptionOf;
using advtest::Text;
using wirfix::WirBuilder;

// A two-winding main transformer with one branch per side: channels 0-2 on
// its HV CT (mapped for the differential, reversed), 3-5 on its LV CT, 6 on
// the HV CT but not in use, 7 naming a missing transformer; a generator with
// DC transducers on channels 8 (DC voltage) and 9 (DC current, mapped as
// the excitation voltage).
struct TwoWinding {
  WirBuilder b{wir::RT_RE3R, 1, 0};
  uint32_t t = 0, ctH = 0, ctL = 0, gen = 0, dcv = 0, dci = 0;
  TwoWinding() {
    t = b.Transformer("1#主变", wir::TRN_MAIN, wir::WIND_TWO, 1, 1, 0);
    ctH = b.CT(t, "高压侧TA", wir::SIDE_HV);
    ctL = b.CT(t, "低压侧TA", wir::SIDE_LV);
    for (int p = 0; p < 3; ++p) {
      b.AChnl(p, ctH, uint8_t(wir::Q_IA + p));
      b.AChnl(3 + p, ctL, uint8_t(wir::Q_IA + p));
      b.Map(uint16_t(p), t, ctH, 140, wir::CRIT_TRN_DIFF, 1);
    }
    b.AChnl(6, ctH, wir::Q_IA).byUsed = 0;
    b.AChnl(7, ctH, wir::Q_IA).dwU2ID = 9999;
    gen = b.Generator("2#机");
    dcv = b.DC(gen, "励磁电压变送器", wir::SENSOR_DCV);
    dci = b.DC(gen, "励磁电流变送器", wir::SENSOR_DCI);
    b.AChnl(8, dcv, wir::Q_DCV);
    b.AChnl(9, dci, wir::Q_DCI);
    b.Map(9, gen, dci, 190, wir::CRIT_GENERATOR);
  }
};

// A line with its CT feeding channels 3 and 4 with the given quantities.
struct ResidualLine {
  WirBuilder b{wir::RT_RE3R, 1, 0};
  uint32_t line = 0, ct = 0;
  ResidualLine(uint8_t code3, uint8_t code4) {
    line = b.Line("线路一");
    ct = b.CT(line, "线路一TA", 0, wir::ROLE_LINE_I1);
    b.AChnl(3, ct, code3);
    b.AChnl(4, ct, code4);
  }
};

CU1ChnlsDlg& Of(Dialog& d) { return dynamic_cast<CU1ChnlsDlg&>(d); }

std::vector<std::string> ShownLabels(CGridCtrl* g) {
  std::vector<std::string> v;
  for (int r = 1; r < g->GetRowCount(); ++r) {
    if (g->GetRowHeight(r) > 0) v.push_back(Text(g, r, 0));
  }
  return v;
}

TEST(U1ChnlsDlg, TwoWindingTransformerShowsOnlyItsPositions) {
  advtest::EditorMode mode;
  TwoWinding cfg;
  std::vector<std::string> phase, single;
  std::vector<uint32_t> offered;
  std::string hvA;
  test::OnNextDialog(648, [&](Dialog& d) {
    CGridCtrl* g = Of(d).PhaseGrid();
    phase = ShownLabels(g);
    single = ShownLabels(Of(d).SingleGrid());
    const GRID_CELL* c = g->GetCell(1, 1);
    offered = *c->pOptionValues;
    hvA = c->strText;
    EXPECT_EQ(c->nType, GVT_LIST);
    EXPECT_EQ((*c->pOptions)[0], "【未配置相关通道】");
    advtest::Grab(&d, "648_u1chnls");
    test::Press(d, IDCANCEL);
  });
  EXPECT_EQ(CU1ChnlsDlg(&cfg.b.File()).DoModal(), IDCANCEL);
  EXPECT_EQ(phase, (std::vector<std::string>{"高压侧１分支电流", "低压侧１分支电流", "高压侧后备电流", "高压侧电压",
                                             "低压侧电压"}));
  EXPECT_EQ(single, (std::vector<std::string>{"高压侧零序电流", "低压侧零序电流", "高压侧间隙零序电流",
                                              "低压侧间隙零序电流", "高压侧零序电压", "低压侧零序电压"}));
  // Ia channels in use on an existing transformer only (not 6, not 7).
  EXPECT_EQ(offered, (std::vector<uint32_t>{adv::kNoChannel, 0, 3}));
  EXPECT_EQ(hvA, " 1:A0");
}

TEST(U1ChnlsDlg, SavingKeepsReversedFlagsAndRemovesClearedPhases) {
  advtest::EditorMode mode;
  TwoWinding cfg;
  CWIRFile& f = cfg.b.File();
  test::OnNextDialog(648, [&](Dialog& d) {
    CGridCtrl* g = Of(d).PhaseGrid();
    advtest::ChooseOption(g, 1, 1, 0);  // HV branch 1, phase A: none
    advtest::ChooseOption(g, 5, 1, advtest::OptionOf(g, 5, 1, 3));  // LV branch 1: channels 3-5
    advtest::ChooseOption(g, 5, 2, advtest::OptionOf(g, 5, 2, 4));
    advtest::ChooseOption(g, 5, 3, advtest::OptionOf(g, 5, 3, 5));
    test::Press(d, IDOK);
  });
  EXPECT_EQ(CU1ChnlsDlg(&f).DoModal(), IDOK);
  EXPECT_EQ(f.U1U2CHMapGet(cfg.t, 140, wir::CRIT_TRN_DIFF, wir::Q_IA), nullptr);
  for (uint8_t q : {wir::Q_IB, wir::Q_IC}) {
    const U1U2CH_MAP* e = f.U1U2CHMapGet(cfg.t, 140, wir::CRIT_TRN_DIFF, q);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->byReversed, 1);  // set by a balance check, kept
  }
  for (int p = 0; p < 3; ++p) {
    const U1U2CH_MAP* e = f.U1U2CHMapGet(cfg.t, 150, wir::CRIT_TRN_DIFF, uint8_t(wir::Q_IA + p));
    ASSERT_TRUE(e);
    EXPECT_EQ(wirfix::Val(e->wChnl), 3 + p);
    EXPECT_EQ(wirfix::Val(e->dwU2ID), cfg.ctL);
    EXPECT_EQ(e->byReversed, 0);
  }
}

TEST(U1ChnlsDlg, DcVoltageChoiceReplacesTheDcCurrentEntry) {
  advtest::EditorMode mode;
  TwoWinding cfg;
  CWIRFile& f = cfg.b.File();
  std::string before;
  test::OnNextDialog(648, [&](Dialog& d) {
    test::Choose(d, CU1ChnlsDlg::kUnitCombo, 1);  // the generator; the transformer is saved unchanged
    CGridCtrl* g = Of(d).SingleGrid();
    before = Text(g, 5, 1);
    EXPECT_EQ(Text(g, 5, 0), "励磁电压");
    advtest::ChooseOption(g, 5, 1, advtest::OptionOf(g, 5, 1, 8));
    test::Press(d, IDOK);
  });
  CU1ChnlsDlg(&f).DoModal();
  EXPECT_EQ(before, "10:A9");
  const U1U2CH_MAP* v = f.U1U2CHMapGet(cfg.gen, 190, wir::CRIT_GENERATOR, wir::Q_DCV);
  ASSERT_TRUE(v);
  EXPECT_EQ(wirfix::Val(v->wChnl), 8);
  EXPECT_EQ(v->byReversed, 0);
  EXPECT_EQ(f.U1U2CHMapGet(cfg.gen, 190, wir::CRIT_GENERATOR, wir::Q_DCI), nullptr);
  EXPECT_TRUE(f.U1U2CHMapGet(cfg.t, 140, wir::CRIT_TRN_DIFF, wir::Q_IA));
}

// A residual position holds one channel under either code of its pair:
// choosing a channel of the other code replaces the entry.
TEST(U1ChnlsDlg, ResidualChoiceReplacesTheEntryOfTheOtherCode) {
  struct Case {
    const char* what;
    uint8_t oldCode, newCode;
  } cases[] = {{"3Io by In", wir::Q_3I0, wir::Q_IN}, {"In by 3Io", wir::Q_IN, wir::Q_3I0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    advtest::EditorMode mode;
    ResidualLine cfg(c.oldCode, c.newCode);
    WirBuilder& b = cfg.b;
    const uint32_t line = cfg.line;
    b.Map(3, line, cfg.ct, wir::ROLE_LINE_ZSI1, wir::CRIT_LINE);
    CWIRFile& f = b.File();
    int row = -1;
    test::OnNextDialog(648, [&](Dialog& d) {
      CGridCtrl* g = Of(d).SingleGrid();
      for (int r = 1; r < g->GetRowCount(); ++r)
        if (g->GetRowHeight(r) > 0 && OptionOf(g, r, 1, 3) >= 0 && g->GetCell(r, 1)->nCurSel == OptionOf(g, r, 1, 3))
          row = r;
      ASSERT_GT(row, 0);
      advtest::ChooseOption(g, row, 1, OptionOf(g, row, 1, 4));
      test::Press(d, IDOK);
    });
    CU1ChnlsDlg(&f).DoModal();
    const U1U2CH_MAP* e = f.U1U2CHMapGet(line, wir::ROLE_LINE_ZSI1, wir::CRIT_LINE, c.newCode);
    ASSERT_TRUE(e);
    EXPECT_EQ(wirfix::Val(e->wChnl), 4);
    EXPECT_EQ(f.U1U2CHMapGet(line, wir::ROLE_LINE_ZSI1, wir::CRIT_LINE, c.oldCode), nullptr);
  }
}

TEST(U1ChnlsDlg, AutotransformerDifferentialBranchesAlsoFeedTheSplitSideCriterion) {
  advtest::EditorMode mode;
  WirBuilder b{wir::RT_RE3R, 1, 0};
  const uint32_t t = b.Transformer("自耦变", wir::TRN_MAIN, wir::WIND_AUTO, 1, 1, 1);
  const uint32_t ct = b.CT(t, "TA");
  for (int p = 0; p < 3; ++p) b.AChnl(p, ct, uint8_t(wir::Q_IA + p));
  b.Map(0, t, ct, 140, wir::CRIT_AUTO_DIFF, 1);  // an earlier split-side entry, reversed
  test::OnNextDialog(648, [&](Dialog& d) {
    CGridCtrl* g = Of(d).PhaseGrid();
    for (int c = 1; c <= 3; ++c) advtest::ChooseOption(g, 1, c, 1);
    test::Press(d, IDOK);
  });
  CU1ChnlsDlg(&b.File()).DoModal();
  for (int p = 0; p < 3; ++p) {
    const U1U2CH_MAP* d3 = b.File().U1U2CHMapGet(t, 140, wir::CRIT_TRN_DIFF, uint8_t(wir::Q_IA + p));
    const U1U2CH_MAP* d4 = b.File().U1U2CHMapGet(t, 140, wir::CRIT_AUTO_DIFF, uint8_t(wir::Q_IA + p));
    ASSERT_TRUE(d3 && d4);
    EXPECT_EQ(d3->byReversed, 0);
    EXPECT_EQ(d4->byReversed, p == 0 ? 1 : 0);
  }
}

// OK keeps the map entries of positions the user left as they opened, also
// those the grids cannot show as they stand: a residual position with
// entries under both codes of its pair (an import makes such), a reversed
// single entry.
TEST(U1ChnlsDlg, UntouchedPositionsKeepTheirEntries) {
  struct Case {
    const char* what;
    bool visitOtherUnit;  // show the second unit, then come back
  } cases[] = {{"OK at once", false}, {"after showing another unit", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    advtest::EditorMode mode;
    ResidualLine cfg(wir::Q_3I0, wir::Q_IN);
    WirBuilder& b = cfg.b;
    b.Bus("1#母线");
    b.Map(3, cfg.line, cfg.ct, wir::ROLE_LINE_ZSI1, wir::CRIT_LINE, 1);
    b.Map(4, cfg.line, cfg.ct, wir::ROLE_LINE_ZSI1, wir::CRIT_LINE);
    CWIRFile& f = b.File();
    const std::vector<uint8_t> before = wirfix::Snapshot(f);
    test::OnNextDialog(648, [&](Dialog& d) {
      if (c.visitOtherUnit) {
        test::Choose(d, CU1ChnlsDlg::kUnitCombo, 1);
        test::Choose(d, CU1ChnlsDlg::kUnitCombo, 0);
      }
      test::Press(d, IDOK);
    });
    CU1ChnlsDlg(&f).DoModal();
    EXPECT_EQ(wirfix::Snapshot(f), before);
  }
}

TEST(U1ChnlsDlg, ViewingModeIsReadOnly) {
  advtest::EditorMode mode(1);
  TwoWinding cfg;
  test::OnNextDialog(648, [&](Dialog& d) {
    EXPECT_FALSE(d.item(IDOK)->isEnabled());
    EXPECT_EQ(Of(d).PhaseGrid()->GetCell(1, 1)->nType, GVT_READONLY);
    // A click that would open the drop-down list opens nothing.
    Of(d).PhaseGrid()->OnEditCell(1, 1, GK_LBUTTON);
    EXPECT_EQ(Of(d).PhaseGrid()->GetInPlaceEditor(), nullptr);
    test::Press(d, IDCANCEL);
  });
  EXPECT_EQ(CU1ChnlsDlg(&cfg.b.File()).DoModal(), IDCANCEL);
}

}  // namespace
