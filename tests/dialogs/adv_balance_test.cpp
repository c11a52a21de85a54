/*
 * Runs the balance dialogs on wiring configurations built by WirBuilder and compares the branch
 * rows, the report, the prompts and the stored channel map with fixed expectations. A test first
 * registers a callback for a dialog id, then calls DoModal, and the callback works the dialog
 * while DoModal is running. The callback has to end the dialog, or DoModal would not return. What
 * it sees is mostly copied into locals and checked afterwards. Questions the dialog asks are
 * answered and recorded by a prompt::Script that must exist before DoModal.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include "adv_support.h"
#include "dialogs/advanced/balance.h"
#include "platform/core/numtext.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using namespace qxfw;
using advtest::Text;
using wirfix::WirBuilder;

// The whole report cell of a branch that lacks a phase. It is compared in full, so it stands in
// place of the coefficients, not next to them.
const char kIncomplete[] = "该分支无效【ABC三相通道不完整】！";

// A Y/d11 two-winding main transformer, 100 MVA, 220/22 kV, one branch per
// side, equal CT ratios 600/5 A; channels 0-2 on the HV CT and 3-5 on the LV
// CT, mapped for the differential unless `hvPhases` leaves some out.
struct Yd11 {
  WirBuilder b{wir::RT_RE3R, 1, 0};
  uint32_t t = 0, ctH = 0, ctL = 0;
  // hvPhases is a bit mask, bit p for phase p: 7 maps all three phases, 3 (binary 011) maps A and
  // B and leaves out C.
  explicit Yd11(int hvPhases = 7, const char* name = "1#主变") {
    t = b.Transformer(name, wir::TRN_MAIN, wir::WIND_TWO, 1, 1, 0);
    UNIT1_STRUCT& u = b.U1(t);
    u.Trn.dCapacity = 100.0;
    u.Trn.Side[wir::TRN_SIDE_HV].byGroup = 101;
    u.Trn.Side[wir::TRN_SIDE_LV].byGroup = 115;
    // Only the LV voltage is set here. The expected reports also count on 220 kV for the HV side.
    u.Trn.Side[wir::TRN_SIDE_LV].dRatedU = 22.0;
    ctH = b.CT(t, "高压侧TA", wir::SIDE_HV, 0, 600.0, 5.0);
    ctL = b.CT(t, "低压侧TA", wir::SIDE_LV, 0, 600.0, 5.0);
    for (int p = 0; p < 3; ++p) {
      // Phase p is channel p on the HV side and 3 + p on the LV side, so LV phase B is channel 4.
      // Adding p to Q_IA relies on consecutive phase codes.
      b.AChnl(p, ctH, uint8_t(wir::Q_IA + p));
      b.AChnl(3 + p, ctL, uint8_t(wir::Q_IA + p));
      // A phase left out keeps its channel on the CT and loses only its map entry, so the dialog
      // finds a branch with a gap, not a missing CT.
      if (hvPhases & (1 << p)) b.Map(uint16_t(p), t, ctH, 140, wir::CRIT_TRN_DIFF);
      b.Map(uint16_t(3 + p), t, ctL, 150, wir::CRIT_TRN_DIFF);
    }
  }
};

// The cast is to a reference, so a dialog of another kind throws instead of giving a null pointer.
// In the grid, row 0 is the heading, column 0 the branch label, column 4 the reversed-polarity
// check box and column 5 the report.
CGridCtrl* GridOf(Dialog& d) { return dynamic_cast<CBalanceDlgBase&>(d).Grid(); }

// Worked values: the HV matrix [1,-1,0] subtracts two phase currents, which makes the result √3
// times as large, so K = 1/√3 = 0.57735. The LV side has K = 22/220 = 0.1, as the equal CT ratios
// cancel out.
TEST(BalanceTrmDlg, ReportShowsTheComputedCoefficientsOfAYd11Transformer) {
  advtest::EditorMode mode;
  Yd11 cfg;
  prompt::Script script;
  std::string hv, lv, labelH, labelL, chnl;
  int rows = 0;
  test::OnNextDialog(642, [&](Dialog& d) {
    CGridCtrl* g = GridOf(d);
    rows = g->GetRowCount();
    labelH = Text(g, 1, 0);
    labelL = Text(g, 2, 0);
    chnl = Text(g, 1, 1);
    // The report cells are read only after this press, which computes the coefficients.
    test::Press(d, CBalanceDlgBase::kCheckButton);
    hv = Text(g, 1, 5);
    lv = Text(g, 2, 5);
    advtest::Grab(&d, "642_balancetrm");
    test::Press(d, IDCANCEL);
  });
  CBalanceTrmDlg dlg(&cfg.b.File(), wir::TRN_MAIN);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The heading and one row for each of the two branches.
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(labelH, "高压侧分支");
  EXPECT_EQ(labelL, "低压侧分支");
  // Channel 0 is listed as number 1, counted from one and with a leading blank.
  EXPECT_EQ(chnl, " 1:A0");
  EXPECT_EQ(hv, "S=100MVA,U=220KV,K=0.57735,矩阵<  Y>=[1,-1,0],极性<1>,变比=600A/5A,量程=100A");
  EXPECT_EQ(lv, "S=100MVA,U=22KV,K=0.1,矩阵<D11>=[1,0,0],极性<1>,变比=600A/5A,量程=100A");
  EXPECT_TRUE(script.Prompts().empty());
  // The report comes from the block's f32 values.
  EXPECT_EQ(dlg.Block().branch[0].K, 0.5773502588272095f);
  // The first LV branch has block index 4 even though there is only one HV branch;
  // BranchRowsFollowTheUnits shows the same index in the row's lParam. The division is done in
  // float, since the comparison is exact.
  EXPECT_EQ(dlg.Block().branch[4].K, 22.0f / 220.0f);
}

TEST(BalanceTrmDlg, IncompleteHighVoltageBranchIsReportedInRedAndRefused) {
  advtest::EditorMode mode;
  Yd11 cfg(/*hvPhases=*/3);  // phase C of HV branch 1 missing
  prompt::Script script;
  std::string hv, lv;
  COLORREF hvColour = 0, lvColour = 0;
  test::OnNextDialog(642, [&](Dialog& d) {
    CGridCtrl* g = GridOf(d);
    test::Press(d, CBalanceDlgBase::kCheckButton);
    hv = Text(g, 1, 5);
    lv = Text(g, 2, 5);
    hvColour = g->GetCell(1, 5)->crText;
    lvColour = g->GetCell(2, 5)->crText;
    test::Press(d, IDCANCEL);
  });
  CBalanceTrmDlg dlg(&cfg.b.File(), wir::TRN_MAIN);
  dlg.DoModal();
  EXPECT_EQ(hv, kIncomplete);
  EXPECT_EQ(hvColour, RGB(255, 0, 0));
  // The LV branch is complete, but with the HV branch unusable its K and matrix read zero. Its
  // colour stays the default, as only the faulty branch is marked.
  EXPECT_EQ(lv, "S=100MVA,U=22KV,K=0,矩阵<D11>=[0,0,0],极性<1>,变比=600A/5A,量程=100A");
  EXPECT_EQ(lvColour, CLR_DEFAULT);
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, "当前配置不能做纵向电流差动判据！原因请分析平衡系数结果报表！");
  EXPECT_EQ(script.Prompts()[0].caption, "");
  EXPECT_EQ(script.Prompts()[0].style, MB_ICONERROR);
}

TEST(BalanceTrmDlg, ReversedBranchTurnsPolarityAndIsStoredOnOk) {
  advtest::EditorMode mode;
  Yd11 cfg;
  prompt::Script script;
  std::string hv, title;
  test::OnNextDialog(642, [&](Dialog& d) {
    CGridCtrl* g = GridOf(d);
    // Expert mode has to come first: until then the cells are read-only. It also adds the (*) mark
    // to the title.
    test::Press(d, CBalanceDlgBase::kExpertButton);
    title = ToGbk(d.windowTitle());
    EXPECT_EQ(g->GetCell(1, 1)->nType, GVT_LIST);
    EXPECT_TRUE(g->ToggleCheckCell(CCellID(1, 4)));
    test::Press(d, CBalanceDlgBase::kCheckButton);
    hv = Text(g, 1, 5);
    test::Press(d, IDOK);
  });
  CBalanceTrmDlg dlg(&cfg.b.File(), wir::TRN_MAIN);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(title, "校验变压器【纵向电流差动】平衡系数 - (*)");
  // Reversal turns the sign of K and the polarity; the matrix and the ratio stay as they were.
  EXPECT_EQ(hv, "S=100MVA,U=220KV,K=-0.57735,矩阵<  Y>=[1,-1,0],极性<-1>,变比=600A/5A,量程=100A");
  // One check box stands for the whole branch, so OK must write the flag to all three phase
  // entries of the HV side and leave those of the LV side at 0.
  for (uint8_t q = wir::Q_IA; q <= wir::Q_IC; ++q) {
    const U1U2CH_MAP* h = advtest::Entry(cfg.b.File(), cfg.t, 140, wir::CRIT_TRN_DIFF, q);
    const U1U2CH_MAP* l = advtest::Entry(cfg.b.File(), cfg.t, 150, wir::CRIT_TRN_DIFF, q);
    ASSERT_TRUE(h && l);
    EXPECT_EQ(h->byReversed, 1);
    EXPECT_EQ(l->byReversed, 0);
    EXPECT_EQ(wirfix::Val(h->dwU2ID), cfg.ctH);
  }
  EXPECT_TRUE(script.Prompts().empty());
}

// Yes means going back to mend the errors, so the dialog stays open and the later Cancel gives
// IDCANCEL. No ends it with IDOK although nothing is stored, so a caller can't take IDOK as proof
// of a change.
TEST(BalanceTrmDlg, OkOnAnInvalidUnitAsksAndNoEndsWithoutStoring) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer);
    advtest::EditorMode mode;
    Yd11 cfg(3);
    const auto before = wirfix::Snapshot(cfg.b.File());
    prompt::Script script({answer});
    bool stillOpen = false;
    test::OnNextDialog(642, [&](Dialog& d) {
      CGridCtrl* g = GridOf(d);
      test::Press(d, CBalanceDlgBase::kExpertButton);
      // A change of the invalid unit that must not reach the map.
      g->ToggleCheckCell(CCellID(2, 4));
      test::Press(d, IDOK);
      stillOpen = d.isVisible();
      if (stillOpen) {
        // The check button was not pressed here: OK itself has filled in the report.
        EXPECT_EQ(Text(g, 1, 5), kIncomplete);
        test::Press(d, IDCANCEL);
      }
    });
    CBalanceTrmDlg dlg(&cfg.b.File(), wir::TRN_MAIN);
    const int result = dlg.DoModal();
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "当前的配置有错误，不能保存，是否要修改这些错误？");
    EXPECT_EQ(script.Prompts()[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(stillOpen, answer == IDYES);
    EXPECT_EQ(result, answer == IDYES ? IDCANCEL : IDOK);
    EXPECT_EQ(wirfix::Snapshot(cfg.b.File()), before);
  }
}

// Yes keeps the invalid unit, and the combo box has to go back to it; No moves on to the chosen
// unit and drops the edits.
TEST(BalanceTrmDlg, SwitchingAwayFromAnInvalidUnit) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer);
    advtest::EditorMode mode;
    Yd11 cfg(3, "1#主变");
    const uint32_t second = cfg.b.Transformer("2#主变", wir::TRN_MAIN, wir::WIND_TWO, 1, 1, 0);
    const auto before = wirfix::Snapshot(cfg.b.File());
    prompt::Script script({answer});
    int shown = -1;
    std::string label, comboText;
    test::OnNextDialog(642, [&](Dialog& d) {
      auto& dlg = dynamic_cast<CBalanceDlgBase&>(d);
      test::Press(d, CBalanceDlgBase::kExpertButton);
      // An edit on the complete LV row, which would change the snapshot if switching stored it.
      dlg.Grid()->ToggleCheckCell(CCellID(2, 4));
      test::Choose(d, CBalanceDlgBase::kUnitCombo, 1);
      shown = dlg.ShownIndex();
      comboText = d.GetDlgItemText(CBalanceDlgBase::kUnitCombo);
      label = Text(dlg.Grid(), 1, 5);
      // Cancel asks nothing even with an invalid unit shown, so one scripted answer is enough and
      // the prompt count stays at 1.
      test::Press(d, IDCANCEL);
    });
    CBalanceTrmDlg dlg(&cfg.b.File(), wir::TRN_MAIN);
    dlg.DoModal();
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(shown, answer == IDYES ? 0 : 1);
    EXPECT_EQ(comboText, answer == IDYES ? "1#主变" : "2#主变");
    if (answer == IDYES) {
      EXPECT_EQ(label, kIncomplete);  // the report of the kept unit
    }
    EXPECT_EQ(wirfix::Snapshot(cfg.b.File()), before);  // nothing of the old unit stored
    (void)second;
  }
}

TEST(BalanceTrmDlg, ViewingModeLeavesOnlyCancel) {
  advtest::EditorMode mode(1);
  Yd11 cfg;
  cfg.b.Head().wRType = wir::RT_DU3R;
  prompt::Script script;
  // The starting values are the opposite of what is expected, so a callback that never ran would
  // fail the checks.
  bool calcEnabled = true, okEnabled = true, noteShown = true;
  std::string titleBefore, titleAfter;
  int cellType = -1;
  test::OnNextDialog(642, [&](Dialog& d) {
    calcEnabled = d.item(CBalanceDlgBase::kCheckButton)->isEnabled();
    okEnabled = d.item(IDOK)->isEnabled();
    // isVisibleTo asks whether the note itself is hidden within the dialog, whether or not the
    // dialog is on screen.
    noteShown = d.item(6223)->isVisibleTo(&d);
    titleBefore = ToGbk(d.windowTitle());
    test::Press(d, CBalanceDlgBase::kExpertButton);
    titleAfter = ToGbk(d.windowTitle());
    cellType = GridOf(d)->GetCell(1, 1)->nType;
    test::Press(d, IDOK);  // disabled: nothing happens
    EXPECT_TRUE(d.isVisible());
    test::Press(d, IDCANCEL);
  });
  CBalanceTrmDlg dlg(&cfg.b.File(), wir::TRN_MAIN);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(calcEnabled);
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(noteShown);  // recorder type 12 has no generator-transformer note
  EXPECT_EQ(titleAfter, titleBefore);
  EXPECT_EQ(cellType, GVT_READONLY);
}

// The second press must undo all of the first: the title mark goes, and both a channel cell and
// the check box cell are read-only again.
TEST(BalanceTrmDlg, ExpertButtonTwiceGivesBackTheReadOnlyDialog) {
  advtest::EditorMode mode;
  Yd11 cfg;
  std::string title;
  int chnlType = -1, checkType = -1;
  bool noteShown = false;
  test::OnNextDialog(642, [&](Dialog& d) {
    noteShown = d.item(6223)->isVisibleTo(&d);
    test::Press(d, CBalanceDlgBase::kExpertButton);
    test::Press(d, CBalanceDlgBase::kExpertButton);
    title = ToGbk(d.windowTitle());
    chnlType = GridOf(d)->GetCell(1, 2)->nType;
    checkType = GridOf(d)->GetCell(1, 4)->nType;
    test::Press(d, IDCANCEL);
  });
  CBalanceTrmDlg dlg(&cfg.b.File(), wir::TRN_MAIN);
  dlg.DoModal();
  EXPECT_TRUE(noteShown);
  EXPECT_EQ(title, "校验变压器【纵向电流差动】平衡系数");
  EXPECT_EQ(chnlType, GVT_READONLY);
  EXPECT_EQ(checkType, GVT_READONLY);
}

TEST(BalanceTrmDlg, ListsOnlyTransformersOfItsSubtypeSortedByName) {
  advtest::EditorMode mode;
  WirBuilder b;
  // Added in the order B, main, A, so the expected A, B needs both the subtype filter and the
  // sorting.
  b.Transformer("B厂用变", wir::TRN_STATION);
  b.Transformer("主变", wir::TRN_MAIN);
  b.Transformer("A厂用变", wir::TRN_STATION);
  QStringList items;
  test::OnNextDialog(642, [&](Dialog& d) {
    auto* combo = d.itemAs<QComboBox>(CBalanceDlgBase::kUnitCombo);
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    test::Press(d, IDCANCEL);
  });
  CBalanceTrmDlg dlg(&b.File(), wir::TRN_STATION);
  dlg.DoModal();
  EXPECT_EQ(items, (QStringList{FromGbk("A厂用变"), FromGbk("B厂用变")}));
}

// Rows of the four dialogs: labels, roles and block indexes.
TEST(BalanceDialogs, BranchRowsFollowTheUnits) {
  advtest::EditorMode mode;
  WirBuilder b;
  // The last three arguments are the HV, LV and MV branch counts: 2, 3, 1 gives two HV rows, three
  // LV rows and one MV row. A side with a single branch has no number in its label.
  const uint32_t tr3 = b.Transformer("主变", wir::TRN_MAIN, wir::WIND_THREE, 2, 3, 1);
  const uint32_t autoTr = b.Transformer("自耦变", wir::TRN_MAIN, wir::WIND_AUTO, 1, 1, 2);
  // Three LV branches, of which the generator-transformer dialog lists only the second and third.
  const uint32_t ptgTr = b.Transformer("主变2", wir::TRN_MAIN, wir::WIND_TWO, 1, 3, 0);
  const uint32_t gen = b.Generator("1#机");
  b.U1(gen).Gen.byNeutralGroups = 2;
  const uint32_t gen2 = b.Generator("2#机");
  b.U1(gen2).Gen.byNeutralGroups = 1;
  // This link makes generator and transformer one unit, shown under both names in the combo box.
  // The first generator has no such link.
  b.U1(gen2).Gen.dwMainTrID = ptgTr;
  (void)tr3;
  (void)autoTr;

  auto rowsOf = [](Dialog& d) {
    std::vector<std::string> rows;
    CGridCtrl* g = GridOf(d);
    for (int r = 1; r < g->GetRowCount(); ++r) {
      // lParam packs the role into the high 16 bits and the block index into the low 16:
      // 0x00970007 is role 151, index 7. The index belongs to the dialog's own block, so role 151
      // is 5 in one dialog and 7 in another.
      const auto lp = g->GetCell(r, 0)->lParam;
      rows.push_back(Text(g, r, 0) + "/" + std::to_string(lp >> 16) + "/" + std::to_string(lp & 0xFFFF));
    }
    return rows;
  };
  std::vector<std::string> trm, cw, pwr, ptg;
  test::OnNextDialog(642, [&](Dialog& d) { trm = rowsOf(d); test::Press(d, IDCANCEL); });
  CBalanceTrmDlg(&b.File(), wir::TRN_MAIN).DoModal();
  test::OnNextDialog(647, [&](Dialog& d) { cw = rowsOf(d); test::Press(d, IDCANCEL); });
  CBalanceTrmcwDlg(&b.File()).DoModal();
  test::OnNextDialog(652, [&](Dialog& d) { pwr = rowsOf(d); test::Press(d, IDCANCEL); });
  CBalancePwrDlg(&b.File()).DoModal();
  test::OnNextDialog(653, [&](Dialog& d) {
    ptg = rowsOf(d);
    EXPECT_EQ(d.GetDlgItemText(CBalanceDlgBase::kUnitCombo), "2#机＋主变2");
    advtest::Grab(&d, "653_balanceptg");
    test::Press(d, IDCANCEL);
  });
  CBalancePTGDlg(&b.File()).DoModal();

  // "主变" sorts first among the main transformers.
  EXPECT_EQ(trm, (std::vector<std::string>{"高压侧1分支/140/0", "高压侧2分支/141/1", "中压侧分支/160/2",
                                           "低压侧1分支/150/4", "低压侧2分支/151/5", "低压侧3分支/152/6"}));
  EXPECT_EQ(cw, (std::vector<std::string>{"高压侧分支/140/0", "中压侧1分支/160/2", "中压侧2分支/161/3",
                                          "公共绕组中性点分支/143/4"}));
  EXPECT_EQ(pwr, (std::vector<std::string>{"机端电流分支/180/0", "中性点第1分支组/182/1", "中性点第2分支组/183/2"}));
  EXPECT_EQ(ptg, (std::vector<std::string>{"主变高压侧分支/140/0", "主变低压侧2分支/151/7", "主变低压侧3分支/152/8",
                                           "发电机中性点分支/182/4"}));
}

TEST(BalancePwrDlg, TwoCompleteNeutralGroupsShowTheirBranchFactor) {
  advtest::EditorMode mode;
  WirBuilder b;
  const uint32_t gen = b.Generator("1#机");
  b.U1(gen).Gen.byNeutralGroups = 2;
  b.U1(gen).Gen.wBranches[0] = 2;
  b.U1(gen).Gen.wBranches[1] = 2;
  const uint16_t roles[3] = {180, 182, 183};
  for (int br = 0; br < 3; ++br) {
    const uint32_t ct = b.CT(gen, "TA", uint8_t(br), 0, 10000.0, 5.0);
    for (int p = 0; p < 3; ++p) {
      // Three channels to a branch: branch 2, phase B is channel 3 * 2 + 1 = 7.
      b.AChnl(3 * br + p, ct, uint8_t(wir::Q_IA + p));
      b.Map(uint16_t(3 * br + p), gen, ct, roles[br], wir::CRIT_GENERATOR);
    }
  }
  std::vector<std::string> lines;
  prompt::Script script;
  test::OnNextDialog(652, [&](Dialog& d) {
    test::Press(d, CBalanceDlgBase::kCheckButton);
    for (int r = 1; r <= 3; ++r) lines.push_back(Text(GridOf(d), r, 5));
    test::Press(d, IDCANCEL);
  });
  CBalancePwrDlg dlg(&b.File());
  dlg.DoModal();
  ASSERT_EQ(lines.size(), 3u);
  // The expected K is formatted from the dialog's own block, so this ties the report to the block
  // and not to a fixed number.
  const std::string k = qxcore::FormatG(dlg.Block().branch[1].K);
  // rfind with position 0 can match only at the start, so a result of 0 means the line begins with
  // this text.
  EXPECT_EQ(lines[1].rfind("K=" + k + ",N=2,极性<1>,变比=10000A/5A,量程=100A", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("K=", 0), 0u);
  EXPECT_NE(lines[2].find(",N=2,"), std::string::npos) << lines[2];
  EXPECT_TRUE(script.Prompts().empty());
}

}  // namespace

namespace {

// Whether every cell of the column shows its whole text (and image).
bool ColumnShowsItsTexts(CGridCtrl* g, int col) {
  // Starts at row 0, so the heading has to fit as well.
  for (int r = 0; r < g->GetRowCount(); ++r)
    if (g->GetCellExtent(r, col).width() > g->GetColumnWidth(col)) return false;
  return true;
}

int ColumnsWidth(CGridCtrl* g) {
  int w = 0;
  for (int c = 0; c < g->GetColumnCount(); ++c) w += g->GetColumnWidth(c);
  return w;
}

}  // namespace

// The labels and the report are shown whole; a wider and taller dialog gives
// the grid the room, the report column its width, and keeps the buttons at
// the bottom right corner.
TEST(BalanceDialogs, GridFollowsTheDialogAndTheReportTakesTheRoom) {
  advtest::EditorMode mode;
  WirBuilder b;
  b.Transformer("自耦变", wir::TRN_MAIN, wir::WIND_AUTO, 1, 1, 2);
  Yd11 cfg;
  int widths[6] = {};
  test::OnNextDialog(647, [&](Dialog& d) {
    CGridCtrl* g = GridOf(d);
    for (int c = 0; c < 6; ++c) widths[c] = g->GetColumnWidth(c);
    EXPECT_TRUE(ColumnShowsItsTexts(g, 0));  // "公共绕组中性点分支"
    test::Press(d, IDCANCEL);
  });
  CBalanceTrmcwDlg(&b.File()).DoModal();
  // Columns 1 and 4 have fixed widths; columns 0 and 5 have only a lower bound, as they may grow
  // with their texts or the dialog.
  EXPECT_GE(widths[0], 118);
  EXPECT_EQ(widths[1], 182);
  EXPECT_EQ(widths[4], 88);
  EXPECT_GE(widths[5], 568);

  test::OnNextDialog(642, [&](Dialog& d) {
    CGridCtrl* g = GridOf(d);
    test::Press(d, CBalanceDlgBase::kCheckButton);
    EXPECT_TRUE(ColumnShowsItsTexts(g, CBalanceDlgBase::kReportCol));
    advtest::Grab(&d, "642_before_resize");
    const QSize start = d.size();
    const QRect grid = g->geometry();
    QWidget* ok = d.item(IDOK);
    QWidget* check = d.item(CBalanceDlgBase::kCheckButton);
    const QPoint okAt = ok->pos(), checkAt = check->pos();
    d.resize(start + QSize(900, 200));
    // Lets pending layout events run before the new geometry is read.
    QApplication::processEvents();
    advtest::Grab(&d, "642_resized");
    EXPECT_EQ(g->geometry().size(), grid.size() + QSize(900, 200));
    EXPECT_EQ(ok->pos(), okAt + QPoint(900, 200));
    // The check button keeps its distance from the left edge and moves down only, while OK follows
    // the corner.
    EXPECT_EQ(check->pos(), checkAt + QPoint(0, 200));
    // No empty band right of the last column: the report column took it.
    EXPECT_GE(ColumnsWidth(g), g->viewport()->width());
    // A channel column keeps its width, so the 900 extra pixels did not go there.
    EXPECT_EQ(g->GetColumnWidth(1), 182);
    // Smaller than the template it does not go.
    d.resize(start - QSize(300, 100));
    QApplication::processEvents();
    EXPECT_GE(d.width(), start.width());
    EXPECT_GE(d.height(), start.height());
    test::Press(d, IDCANCEL);
  });
  CBalanceTrmDlg(&cfg.b.File(), wir::TRN_MAIN).DoModal();
}
