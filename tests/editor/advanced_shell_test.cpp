/*
 * Runs the transformer list command from the editor frame on a file with one bus and one
 * transformer, first with open flags 2, then with 1 for viewing. A dialog hook deletes the row
 * while the command runs, and a message spy counts what reaches the two channel views. Afterwards
 * the document tells whether the deletion was kept.
 */
#include <gtest/gtest.h>

#include "dialogs/advanced/u2list.h"
#include "editor/acview.h"
#include "editor/dcview.h"
#include "shell_fixture.h"
#include "tests/dialogs/adv_support.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using namespace qxfw;

class AdvancedShell : public shelltest::ShellTest {};

// Ctrl+Alt+2 in the editor: the list runs with the editor frame as the main
// window, and what it deleted is kept (channel lists refilled) unless the
// editor only views.
TEST_F(AdvancedShell, TransformerListThroughTheFrame) {
  for (uint32_t flags : {2u, 1u}) {
    SCOPED_TRACE(flags);
    wirfix::WirBuilder b;
    const uint32_t pt = b.PT(b.Bus("1#母线"), "1#母线PT");
    const std::string path = shelltest::TempPath("advanced_u2list.wirf");
    ASSERT_TRUE(b.WriteTo(path));
    ASSERT_TRUE(Open(path, flags));
    ASSERT_TRUE(Doc());
    Doc()->SetModifiedFlag(false);
    HWND ac = Doc()->FindView<CACView>()->GetSafeHwnd();
    HWND dc = Doc()->FindView<CDCView>()->GetSafeHwnd();

    prompt::Script script({IDYES});
    test::MessageSpy spy;
    QWidget* mainDuring = nullptr;
    // The hook has to be set before Command, because the dialog runs inside that call; the main
    // window is noted here since it is the host again afterwards.
    test::OnNextDialog(640, [&](Dialog& d) {
      mainDuring = GetMainWindow();
      auto& dlg = dynamic_cast<CU2ListDlg&>(d);
      advtest::ClickRow(dlg.List(), 0);
      test::Press(d, CU2ListDlg::kDelete);
      d.OnCancel();
    });
    EXPECT_TRUE(Command(62773));
    EXPECT_EQ(test::PendingDialogScripts(), 0u);
    EXPECT_EQ(mainDuring, Frame());
    EXPECT_EQ(GetMainWindow(), host.get());
    const bool viewing = flags == 1;
    EXPECT_EQ(Doc()->GetWIRFile()->GetUnit2(pt) == nullptr, !viewing);
    EXPECT_EQ(Doc()->IsModified(), !viewing);
    EXPECT_EQ(spy.To(ac, WM_REFILL_CHANNEL_LISTS).size(), viewing ? 0u : 1u);
    EXPECT_EQ(spy.To(dc, WM_REFILL_CHANNEL_LISTS).size(), viewing ? 0u : 1u);
    CloseEditorHard();
  }
}

}  // namespace
