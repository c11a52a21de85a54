// The editor shell as a user drives it: file dialogs, typed names, prompts.
#include <QAbstractButton>
#include <QLineEdit>
#include <cstdio>

#include "editor/resource.h"
#include "editor/sysview.h"
#include "platform/ui/dialog.h"
#include "shell_fixture.h"

namespace {

using namespace shelltest;
using qxfw::IDOK;

class UserShell : public ShellTest {};

// A name typed without its extension in the Open dialog opens the .wirf file
// of that name, as the dialog's default extension promises.
TEST_F(UserShell, OpenOfANameTypedWithoutExtensionFindsTheWiringFile) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  std::string path = WriteWiringFile("typed_bare.wirf");
  std::string typed = path.substr(0, path.size() - 5);
  std::remove(typed.c_str());
  qxfw::prompt::Script script({{IDOK, typed}});
  EXPECT_TRUE(Command(ID_FILE_OPEN));
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].kind, qxfw::prompt::Record::OpenFile);
  EXPECT_EQ(script.Prompts()[0].file.defaultExt, "wirf");
  EXPECT_EQ(Doc()->GetPathName(), path);
  EXPECT_EQ(Doc()->m_nContent, 1);
  EXPECT_EQ(Doc()->GetWIRFile()->GetCount(1), 1);
}

// Keys the menu only shows do nothing; Del in a name edit edits the name.
TEST_F(UserShell, MenuOnlyKeysDoNothingAndDelEditsTheName) {
  ASSERT_NE(Open(WriteWiringFile("keys.wirf"), 0x3F2), nullptr);
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  Frame()->UpdateCmdUI();
  qxfw::prompt::Script script;
  for (Qt::Key k : {Qt::Key_N, Qt::Key_O, Qt::Key_I, Qt::Key_P}) {
    QTest::keyClick(Frame(), k, Qt::ControlModifier);
    Drain();
  }
  EXPECT_TRUE(script.Prompts().empty());
  EXPECT_TRUE(EditorOpen());
  auto* form = dynamic_cast<qxfw::ControlHost*>(Frame()->GetTabView(0));
  ASSERT_NE(form, nullptr);
  auto* edit = qobject_cast<QLineEdit*>(form->item(IDC_SYS_STATION));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->setText("ABC");
  edit->setCursorPosition(0);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("BC"));
}

// A zero-drift threshold the file cannot hold (0, text that is no number,
// a number too large for it) is refused: the form keeps the value it had and shows it again,
// so the saved file does not reopen with another one.
TEST_F(UserShell, ThresholdBelowTheFilesMinimumKeepsThePreviousValue) {
  ASSERT_NE(Open(WriteWiringFile("threshold.wirf"), 0x3F2), nullptr);
  auto* form = dynamic_cast<CSYSView*>(Frame()->GetTabView(0));
  ASSERT_NE(form, nullptr);
  qobject_cast<QAbstractButton*>(form->item(IDC_SYS_ADVANCED))->click();
  auto* edit = qobject_cast<QLineEdit*>(form->item(IDC_SYS_THRESHOLD));
  ASSERT_NE(edit, nullptr);
  for (const char* typed : {"0", "abc", "", "0.00001", "1e39", "1e400"}) {
    SCOPED_TRACE(typed);
    edit->setText(typed);
    qxfw::Notify(edit, qxfw::KillFocus);
    EXPECT_EQ(form->GetHeadCopy().fZeroDrift, 10.0f);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
  }
  edit->setText("2.5");
  qxfw::Notify(edit, qxfw::KillFocus);
  EXPECT_EQ(form->GetHeadCopy().fZeroDrift, 2.5f);
}

}  // namespace
