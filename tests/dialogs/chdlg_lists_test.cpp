// The channel lists open the channel dialogs: the group that a double click
// chooses reaches the group dialog, and what the dialogs change shows in the
// lists and marks the document.
#include <gtest/gtest.h>

#include "controls/grid/gridctrl.h"
#include "platform/ui/dialog.h"
#include "tests/editor/lists_fixture.h"

namespace {

class ChannelListDialogs : public liststest::ListsTest {
 protected:
  void DoubleClick(CWIRView* v, int row, int col) {
    QTreeWidget* list = v->GetListCtrl();
    Select(v, row);
    list->scrollTo(list->model()->index(row, col));
    const QRect r = list->visualRect(list->model()->index(row, col));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    shelltest::Drain();
  }
};

std::vector<std::string> NumberColumn(qxfw::Dialog& d) {
  std::vector<std::string> out;
  CGridCtrl* g = d.itemAs<CGridCtrl>(6212);
  for (int r = 1; g && r < g->GetRowCount(); ++r) out.push_back(g->GetItemText(r, 0));
  return out;
}

}  // namespace

TEST_F(ChannelListDialogs, DoubleClickedGroupOpensAndItsChangeShowsInTheList) {
  liststest::SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  struct Case {
    int row, col;
    std::vector<std::string> numbers;  // the group's channel numbers
  };
  const Case cases[] = {
      {6, 0, {"5", "6", "7", "8"}},  // number cell: the aligned group of four
      {6, 1, {"5", "6", "7", "8"}},  // name of an Ic: back two
      {2, 2, {"1", "2", "3"}},       // rated value of a Uc: back two, three channels
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row * 10 + k.col);
    std::vector<std::string> seen;
    qxfw::test::OnNextDialog(645, [&](qxfw::Dialog& d) {
      seen = NumberColumn(d);
      qxfw::test::Press(d, qxfw::IDCANCEL);
    });
    DoubleClick(AC(), k.row, k.col);
    EXPECT_EQ(seen, k.numbers);
  }
  EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
  EXPECT_FALSE(Doc()->IsModified());

  qxfw::test::OnNextDialog(645, [](qxfw::Dialog& d) {
    d.itemAs<CGridCtrl>(6212)->SetItemText(2, 2, "L1 B相");
    qxfw::test::Press(d, qxfw::IDOK);
  });
  DoubleClick(AC(), 4, 0);
  EXPECT_EQ(Cell(AC(), 5, 1), qxfw::FromGbk("L1 B相"));
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(ChannelListDialogs, OneChannelDialogsChangeTheDocumentsRecords) {
  liststest::SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  qxfw::test::OnNextDialog(646, [](qxfw::Dialog& d) {
    EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral("[10#模拟量通道]")));
    qxfw::test::SetText(d, 6011, QStringLiteral("直流母线电压"));
    qxfw::test::Press(d, qxfw::IDOK);
  });
  Select(AC(), 9);
  ASSERT_TRUE(Command(ID_ONE_CHANNEL));
  EXPECT_EQ(Cell(AC(), 9, 1), QStringLiteral("直流母线电压"));
  EXPECT_TRUE(Doc()->IsModified());

  ShowTab(3);
  qxfw::test::OnNextDialog(614, [](qxfw::Dialog& d) {
    qxfw::test::SetText(d, 6011, QStringLiteral("L1合位"));
    qxfw::test::Press(d, qxfw::IDOK);
  });
  DoubleClick(DC(), 0, 2);
  EXPECT_EQ(Cell(DC(), 0, 1), QStringLiteral("L1合位"));
  EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
}
