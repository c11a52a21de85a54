/*
 * Checks the dialog that lists the transformer records of a configuration (ID 640) and deletes the
 * selected one after a question. The callback registered before DoModal clicks rows and presses
 * Delete, while a prompt script created beforehand supplies the answers in order and records each
 * question. List contents are read inside the callback, since the list belongs to the open dialog;
 * the configuration itself is checked after DoModal returns.
 */
#include <gtest/gtest.h>

#include "adv_support.h"
#include "dialogs/advanced/u2list.h"
#include "platform/ui/dialog.h"
#include "platform/ui/prompt.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using namespace qxfw;
using wirfix::WirBuilder;

// Three transformers of one bus: a PT, a CT that names the PT, a CT that
// names nothing; channel 0 on the first CT.
struct ThreeSensors {
  WirBuilder b;
  uint32_t bus = 0, pt = 0, ct = 0, ct2 = 0;
  ThreeSensors() {
    bus = b.Bus("1#母线");
    pt = b.PT(bus, "母线PT");
    ct = b.CT(bus, "出线TA");
    // Gives the remark column something to resolve: this CT's row shows the PT by name.
    b.U2(ct).Pt.dwPTID = pt;
    ct2 = b.CT(bus, "备用TA");
    b.U2(ct2).Pt.dwPTID = 999;  // names no record
    b.AChnl(0, ct, wir::Q_IA);
  }
};

// Reads the rows in the order shown, so a sort or a renumbering is visible in the result.
std::vector<std::string> Column(CMultiColumnSortListCtrl& l, int col) {
  std::vector<std::string> v;
  for (int r = 0; r < l.GetItemCount(); ++r) v.push_back(l.GetItemText(r, col));
  return v;
}

TEST(U2ListDlg, ListsEveryTransformerWithItsColumns) {
  advtest::EditorMode mode;
  ThreeSensors cfg;
  // Set by hand although the fixture maps nothing, so the 7 in the summary can only come from the
  // header field, not from counting entries.
  cfg.b.Head().nU1U2CHmaps = 7;
  std::vector<std::vector<std::string>> cols(7);
  std::string summary;
  bool deleteEnabled = true;
  test::OnNextDialog(640, [&](Dialog& d) {
    auto& dlg = dynamic_cast<CU2ListDlg&>(d);
    for (int c = 0; c < 7; ++c) cols[c] = Column(dlg.List(), c);
    summary = d.GetDlgItemText(CU2ListDlg::kSummary);
    deleteEnabled = d.item(CU2ListDlg::kDelete)->isEnabled();
    advtest::Grab(&d, "640_u2list");
    d.OnCancel();
  });
  CU2ListDlg(&cfg.b.File()).DoModal();
  using V = std::vector<std::string>;
  EXPECT_EQ(cols[0], (V{"1", "2", "3"}));
  EXPECT_EQ(cols[1], (V{"母线PT", "出线TA", "备用TA"}));
  EXPECT_EQ(cols[2], (V{"交流电压", "交流电流", "交流电流"}));
  EXPECT_EQ(cols[3], (V{"1#母线", "1#母线", "1#母线"}));
  EXPECT_EQ(cols[4], (V{std::to_string(cfg.pt), std::to_string(cfg.ct), std::to_string(cfg.ct2)}));
  EXPECT_EQ(cols[5], (V(3, std::to_string(cfg.bus))));
  // Only the middle row has a remark: the PT has no reference set, and the 999 of the last CT
  // resolves to nothing, which leaves the cell blank.
  EXPECT_EQ(cols[6], (V{"", "相关电压=母线PT", ""}));
  const ZA2VOZI_HEAD& h = cfg.b.Head();
  EXPECT_EQ(summary, "dwUID = " + std::to_string(h.dwUID) + ", nU1U2CHmaps=7, wDSP=" + std::to_string(h.wDSP) +
                         ", nADSP=1, nDDSP=1, nAC=" + std::to_string(h.nAC) + ", nDC=" + std::to_string(h.nDC));
  // Editing mode alone does not enable Delete; no row has been selected yet.
  EXPECT_FALSE(deleteEnabled);
}

TEST(U2ListDlg, EmptyConfigurationHasNoRowsAndNoDelete) {
  advtest::EditorMode mode;
  WirBuilder b;
  int rows = -1;
  bool enabled = true;
  test::OnNextDialog(640, [&](Dialog& d) {
    rows = dynamic_cast<CU2ListDlg&>(d).List().GetItemCount();
    enabled = d.item(CU2ListDlg::kDelete)->isEnabled();
    d.OnCancel();
  });
  CU2ListDlg(&b.File()).DoModal();
  EXPECT_EQ(rows, 0);
  EXPECT_FALSE(enabled);
}

TEST(U2ListDlg, DeletingKeepsTheSelectionAtThePosition) {
  struct Case {
    int row;
    int selectedAfter;
    bool enabledAfter;
  };
  // Deleting row 2 of three leaves no row at that position, so the selection goes to -1 and Delete
  // is disabled. Deleting row 0 moves the next record up to position 0, which stays selected with
  // Delete enabled.
  for (const Case& c : {Case{2, -1, false}, Case{0, 0, true}}) {
    SCOPED_TRACE(c.row);
    advtest::EditorMode mode;
    ThreeSensors cfg;
    prompt::Script script({IDYES});
    // Not -1, because that is a real result here, meaning no selection.
    int selected = -2;
    bool enabled = false;
    std::vector<std::string> names;
    test::OnNextDialog(640, [&](Dialog& d) {
      auto& dlg = dynamic_cast<CU2ListDlg&>(d);
      advtest::ClickRow(dlg.List(), c.row);
      EXPECT_TRUE(d.item(CU2ListDlg::kDelete)->isEnabled());
      test::Press(d, CU2ListDlg::kDelete);
      selected = dlg.List().GetSelectedItem();
      enabled = d.item(CU2ListDlg::kDelete)->isEnabled();
      names = Column(dlg.List(), 1);
      d.OnCancel();
    });
    CU2ListDlg(&cfg.b.File()).DoModal();
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, c.row == 2 ? "确认将要删除：备用TA" : "确认将要删除：母线PT");
    EXPECT_EQ(script.Prompts()[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(script.Prompts()[0].caption, "");
    EXPECT_EQ(selected, c.selectedAfter);
    EXPECT_EQ(enabled, c.enabledAfter);
    EXPECT_EQ(names.size(), 2u);
  }
}

TEST(U2ListDlg, DeleteRemovesOnlyTheRecordAndRenumbersAfterASort) {
  advtest::EditorMode mode;
  ThreeSensors cfg;
  // Answers are used in order: the first press of Delete gets No, the second Yes.
  prompt::Script script({IDNO, IDYES});
  std::vector<std::string> sortedNumbers, numbers, names;
  test::OnNextDialog(640, [&](Dialog& d) {
    auto& dlg = dynamic_cast<CU2ListDlg&>(d);
    dlg.List().SortColumn(0, false);  // "编号" descending
    sortedNumbers = Column(dlg.List(), 0);
    advtest::ClickRow(dlg.List(), 1);  // "出线TA"
    test::Press(d, CU2ListDlg::kDelete);  // No: nothing happens
    EXPECT_EQ(dlg.List().GetItemCount(), 3);
    // Pressed without a new click: the selection has to survive the refused question.
    test::Press(d, CU2ListDlg::kDelete);
    numbers = Column(dlg.List(), 0);
    names = Column(dlg.List(), 1);
    d.OnCancel();
  });
  CU2ListDlg(&cfg.b.File()).DoModal();
  EXPECT_EQ(sortedNumbers, (std::vector<std::string>{"3", "2", "1"}));
  // After the delete the rows are back in file order, numbered from 1 without a gap; the
  // descending sort no longer applies.
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(names, (std::vector<std::string>{"母线PT", "备用TA"}));
  EXPECT_EQ(cfg.b.File().GetUnit2(cfg.ct), nullptr);
  // The channel that named the record keeps its reference.
  EXPECT_EQ(wirfix::Val(cfg.b.File().GetAChnl(0)->dwU2ID), cfg.ct);
}

TEST(U2ListDlg, ViewingModeNeverEnablesDelete) {
  advtest::EditorMode mode(1);
  ThreeSensors cfg;
  // Holds no answers, as no question may come up; the empty prompt list below confirms it.
  prompt::Script script;
  bool enabled = true;
  test::OnNextDialog(640, [&](Dialog& d) {
    auto& dlg = dynamic_cast<CU2ListDlg&>(d);
    // Selects a row first, so that a disabled Delete is due to the viewing mode and not to a
    // missing selection.
    advtest::ClickRow(dlg.List(), 0);
    enabled = d.item(CU2ListDlg::kDelete)->isEnabled();
    test::Press(d, CU2ListDlg::kDelete);
    d.OnCancel();
  });
  CU2ListDlg(&cfg.b.File()).DoModal();
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(script.Prompts().empty());
  // All three transformer records are still there after the press on the disabled button.
  EXPECT_EQ(cfg.b.File().GetCount(2), 3);
}

}  // namespace
