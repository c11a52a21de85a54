// The tabs and the channel lists without a mouse: after a tab change the
// shown view's list (or the form's first field) has the keyboard focus, the
// arrows move the row, and Return opens the row's channel dialog.
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <vector>

#include "editor/dialog_hooks.h"
#include "editor/sysview.h"
#include "editor/u1view.h"
#include "lists_fixture.h"

namespace {

using namespace liststest;

struct Call {
  ChannelDialog dialog;
  int first, count;
  bool operator==(const Call& o) const { return dialog == o.dialog && first == o.first && count == o.count; }
};

class ListKeys : public ListsTest {
 protected:
  // Opens the small configuration in an active frame and stands in for the
  // channel dialogs.
  void SetUp() override {
    ListsTest::SetUp();
    SmallConfig c;
    OpenConfig(c.b);
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  }
  // Chooses tab `tab` with a click on the tab bar, as the user does.
  void ClickTab(int tab) {
    QTabBar* tabs = Frame()->GetTabCtrl();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    shelltest::Drain();
    ASSERT_EQ(Frame()->GetCurrentTab(), tab);
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  std::vector<Call> calls;
  ChannelDialogStandIn standIn{[this](ChannelDialog d, CWIRFile&, int first, int count) {
    calls.push_back({d, first, count});
    return qxfw::IDCANCEL;
  }};
};

// After the tab bar switched to a list, the arrows move the list's row at
// once; on the form tabs the first field has the focus.
TEST_F(ListKeys, TabChangeGivesTheShownViewsListTheFocus) {
  for (int tab : {2, 3}) {
    SCOPED_TRACE(tab);
    ClickTab(tab);
    QTreeWidget* list = static_cast<CWIRView*>(Frame()->GetTabView(tab))->GetListCtrl();
    ASSERT_EQ(Focus(), list);
    Select(static_cast<CWIRView*>(Frame()->GetTabView(tab)), 2);
    QTest::keyClick(Focus(), Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 3);
    EXPECT_EQ(static_cast<CWIRView*>(Frame()->GetTabView(tab))->GetSelectedRow(), 3);
  }
  ClickTab(1);
  auto* form = dynamic_cast<CU1View*>(Frame()->GetTabView(1));
  EXPECT_EQ(Focus(), form->item(IDC_U1_UNITS));
  ClickTab(0);
  auto* device = dynamic_cast<CSYSView*>(Frame()->GetTabView(0));
  ASSERT_NE(Focus(), nullptr);
  EXPECT_TRUE(device->isAncestorOf(Focus()));
  EXPECT_TRUE(qobject_cast<QLineEdit*>(Focus()));
  QTest::keyClick(Focus(), Qt::Key_End);
  QTest::keyClicks(Focus(), "x");
  EXPECT_TRUE(qobject_cast<QLineEdit*>(Focus())->text().endsWith('x'));
}

// Return (and the keypad's Enter) on a row opens the channel dialog that a
// double click on the row's name opens; Ctrl+Return the group dialog of the
// row's group of four on the analog list.
TEST_F(ListKeys, ReturnOnARowOpensItsChannelDialog) {
  struct Case {
    int tab, row;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<Call> want;
  } const cases[] = {
      {2, 6, Qt::Key_Return, Qt::NoModifier, {{ChannelDialog::Analog, 6, 1}}},
      {2, 5, Qt::Key_Enter, Qt::KeypadModifier, {{ChannelDialog::Analog, 5, 1}}},
      {2, 11, Qt::Key_Return, Qt::NoModifier, {{ChannelDialog::Analog, 11, 1}}},  // a free channel
      {2, 6, Qt::Key_Return, Qt::ControlModifier, {{ChannelDialog::AnalogGroup, 4, 4}}},
      {2, 6, Qt::Key_Return, Qt::AltModifier, {}},
      {3, 1, Qt::Key_Return, Qt::NoModifier, {{ChannelDialog::Digital, 1, 1}}},
      {3, 0, Qt::Key_Enter, Qt::KeypadModifier, {{ChannelDialog::Digital, 0, 1}}},
      {3, 1, Qt::Key_Return, Qt::ControlModifier, {}},  // no groups of digital channels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tab << " row " << c.row << " key " << c.key << " mods " << c.mods);
    calls.clear();
    ClickTab(c.tab);
    auto* view = static_cast<CWIRView*>(Frame()->GetTabView(c.tab));
    Select(view, c.row);
    view->GetListCtrl()->setFocus();
    ASSERT_EQ(Focus(), view->GetListCtrl());
    QTest::keyClick(Focus(), c.key, c.mods);
    shelltest::Drain();
    EXPECT_EQ(calls, c.want);
  }
  // Without a selected row Return opens nothing.
  calls.clear();
  ClickTab(2);
  Select(AC(), -1);
  AC()->GetListCtrl()->setFocus();
  QTest::keyClick(AC()->GetListCtrl(), Qt::Key_Return);
  shelltest::Drain();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(Doc()->IsModified());
}

}  // namespace
