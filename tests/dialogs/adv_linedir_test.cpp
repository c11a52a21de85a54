/*
 * Drives the dialog that sets the current direction of a line's branches (ID 654), checking what
 * its grid shows and what OK writes to the channel map. A test picks the editor mode, builds a
 * configuration and registers a callback before DoModal, because the callback works the controls
 * while the dialog is open and has to close it. Values needed later are copied into locals there
 * and compared once DoModal has returned, when the map can be checked as well.
 */
#include <gtest/gtest.h>

#include "adv_support.h"
#include "dialogs/advanced/linedir.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using namespace qxfw;
using advtest::Text;
using wirfix::WirBuilder;

// Two lines: "1#线" with Ia/Ib/Ic of both branches mapped (channels 0-5),
// "2#线" with nothing; channel 6 is an Ia on a PT, channel 7 a 3I0 on a CT.
struct Lines {
  WirBuilder b{wir::RT_RE3R, 1, 0};
  uint32_t l1 = 0, l2 = 0, ct1 = 0, ct2 = 0;
  Lines() {
    // Created before "1#线" on purpose: the dialog must open on "1#线", which then proves sorting
    // and not creation order.
    l2 = b.Line("2#线");
    l1 = b.Line("1#线");
    ct1 = b.CT(l1, "分支1TA");
    ct2 = b.CT(l1, "分支2TA");
    for (int p = 0; p < 3; ++p) {
      // The phase codes are consecutive, so p = 2 puts Ic on channel 2 for the first branch and on
      // channel 5 for the second.
      b.AChnl(p, ct1, uint8_t(wir::Q_IA + p));
      b.AChnl(3 + p, ct2, uint8_t(wir::Q_IA + p));
      // Both branches share line, criterion and phase codes; only the roles 111 and 113 keep their
      // entries apart.
      b.Map(uint16_t(p), l1, ct1, 111, wir::CRIT_LINE);
      b.Map(uint16_t(3 + p), l1, ct2, 113, wir::CRIT_LINE);
    }
    b.AChnl(6, b.PT(l1, "线路PT"), wir::Q_IA);
    b.AChnl(7, ct1, wir::Q_3I0);
  }
};

// The reference cast throws std::bad_cast if another dialog opened, so a test cannot go on with
// the wrong type.
CLineCurDirDlg& Of(Dialog& d) { return dynamic_cast<CLineCurDirDlg&>(d); }

TEST(LineCurDirDlg, ShowsTheSortedFirstLineReadOnly) {
  advtest::EditorMode mode;
  Lines cfg;
  std::string line, label1, label2, b2c, check;
  std::vector<uint32_t> offered;
  int type = -1;
  test::OnNextDialog(654, [&](Dialog& d) {
    CGridCtrl* g = Of(d).Grid();
    line = d.GetDlgItemText(CLineCurDirDlg::kLineCombo);
    label1 = Text(g, 1, 0);
    label2 = Text(g, 2, 0);
    b2c = Text(g, 2, 3);
    check = Text(g, 1, 4);
    offered = *g->GetCell(1, 1)->pOptionValues;
    type = g->GetCell(1, 1)->nType;
    // The row carries its role in the high word: branch 2 gives 113 * 65536 + 1 = 7405569.
    EXPECT_EQ(g->GetCell(2, 0)->lParam, (113 << 16) | 1);
    advtest::Grab(&d, "654_linecurdir");
    test::Press(d, IDCANCEL);
  });
  CLineCurDirDlg(&cfg.b.File()).DoModal();
  EXPECT_EQ(line, "1#线");
  EXPECT_EQ(label1, "分支1");
  EXPECT_EQ(label2, "分支2");
  // Row 2, column 3 is phase C of branch 2: channel 3 + 2 = 5, shown with its one-based number 6
  // first.
  EXPECT_EQ(b2c, " 6:A5");
  EXPECT_EQ(check, "TA反向");
  EXPECT_EQ(type, GVT_READONLY);
  // Only Ia channels on current transformers: not the PT's, not the 3I0.
  EXPECT_EQ(offered, (std::vector<uint32_t>{adv::kNoChannel, 0, 3}));
}

TEST(LineCurDirDlg, ReversingBranchTwoRewritesItsEntries) {
  advtest::EditorMode mode;
  Lines cfg;
  CWIRFile& f = cfg.b.File();
  std::string title;
  test::OnNextDialog(654, [&](Dialog& d) {
    CGridCtrl* g = Of(d).Grid();
    // Cells open read-only even in editing mode; this press turns the check column into check
    // cells before one is toggled.
    test::Press(d, CLineCurDirDlg::kExpertButton);
    title = ToGbk(d.windowTitle());
    EXPECT_TRUE(g->ToggleCheckCell(CCellID(2, 4)));
    advtest::ChooseOption(g, 1, 1, 0);  // "none" for branch 1 phase A: the entry stays
    test::Press(d, IDOK);
  });
  EXPECT_EQ(CLineCurDirDlg(&f).DoModal(), IDOK);
  EXPECT_EQ(title, "设置线路开关电流方向 - (*)");
  // One tick reverses all three phases of branch 2. Branch 1 keeps channel p for each phase, also
  // for p = 0, where "none" was chosen.
  for (int p = 0; p < 3; ++p) {
    const U1U2CH_MAP* e1 = f.U1U2CHMapGet(cfg.l1, 111, wir::CRIT_LINE, uint8_t(wir::Q_IA + p));
    const U1U2CH_MAP* e2 = f.U1U2CHMapGet(cfg.l1, 113, wir::CRIT_LINE, uint8_t(wir::Q_IA + p));
    ASSERT_TRUE(e1 && e2);
    EXPECT_EQ(e1->byReversed, 0);
    EXPECT_EQ(wirfix::Val(e1->wChnl), p);
    EXPECT_EQ(e2->byReversed, 1);
    EXPECT_EQ(wirfix::Val(e2->dwU2ID), cfg.ct2);
  }
}

TEST(LineCurDirDlg, LineWithoutEntriesStoresNothing) {
  advtest::EditorMode mode;
  Lines cfg;
  const auto before = wirfix::Snapshot(cfg.b.File());
  std::vector<std::string> cells;
  test::OnNextDialog(654, [&](Dialog& d) {
    // Index 1 of the sorted combo is "2#线", which has no map entries.
    test::Choose(d, CLineCurDirDlg::kLineCombo, 1);
    for (int r = 1; r <= 2; ++r) {
      for (int c = 1; c <= 3; ++c) cells.push_back(Text(Of(d).Grid(), r, c));
      EXPECT_EQ(Of(d).Grid()->GetCell(r, 4)->nImage, 0);
    }
    test::Press(d, IDOK);
  });
  CLineCurDirDlg(&cfg.b.File()).DoModal();
  EXPECT_EQ(cells, std::vector<std::string>(6, "【不选择通道】"));
  EXPECT_EQ(wirfix::Snapshot(cfg.b.File()), before);
}

TEST(LineCurDirDlg, ExpertButtonTogglesAndDoesNothingInViewingMode) {
  for (uint32_t flags : {2u, 1u}) {
    SCOPED_TRACE(flags);
    // Scoped to the loop body, so the previous flags and cell kinds are restored before the next
    // round sets its own.
    advtest::EditorMode mode(flags);
    Lines cfg;
    std::string once, twice;
    int typeOnce = -1, checkOnce = -1, typeTwice = -1;
    bool okEnabled = true;
    test::OnNextDialog(654, [&](Dialog& d) {
      okEnabled = d.item(IDOK)->isEnabled();
      test::Press(d, CLineCurDirDlg::kExpertButton);
      once = ToGbk(d.windowTitle());
      typeOnce = Of(d).Grid()->GetCell(1, 2)->nType;
      checkOnce = Of(d).Grid()->GetCell(1, 4)->nType;
      test::Press(d, CLineCurDirDlg::kExpertButton);
      twice = ToGbk(d.windowTitle());
      typeTwice = Of(d).Grid()->GetCell(1, 2)->nType;
      test::Press(d, IDCANCEL);
    });
    CLineCurDirDlg(&cfg.b.File()).DoModal();
    const bool viewing = flags == 1;
    EXPECT_EQ(okEnabled, !viewing);
    EXPECT_EQ(once, viewing ? "设置线路开关电流方向" : "设置线路开关电流方向 - (*)");
    EXPECT_EQ(typeOnce, viewing ? GVT_READONLY : GVT_LIST);
    EXPECT_EQ(checkOnce, viewing ? GVT_READONLY : GVT_CHECK);
    // The second press undoes the first when editing; when viewing, neither press had an effect,
    // so one expectation serves both modes.
    EXPECT_EQ(twice, "设置线路开关电流方向");
    EXPECT_EQ(typeTwice, GVT_READONLY);
  }
}

}  // namespace
