/*
 * Checks message boxes and file dialogs in two ways. With a prompt::Script alive, no window opens:
 * requests are recorded and answered from the script's list in order, with fixed fallbacks once it
 * is empty. Without a script the real Qt dialogs open, and a callback queued beforehand inspects
 * and ends them. Text passed to the boxes is GBK bytes, while the labels read from Qt are Unicode.
 */
#include "platform/ui/prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "platform/ui/window.h"

namespace {

using namespace qxfw;

TEST(PromptScript, RecordsEveryBoxAndAnswersInOrder) {
  SetAppTitle("QX2FCON");
  prompt::Script script({IDNO, IDYES});
  EXPECT_EQ(prompt::AfxMessageBox("\xCA\xC7\xB7\xF1\xA3\xBF", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(prompt::MessageBox(nullptr, "b", "", MB_YESNO | MB_ICONQUESTION), IDYES);
  // The two answers are used up, so this box falls back to its own button and is recorded as not
  // answered.
  EXPECT_EQ(prompt::MessageBox(nullptr, "c", "", MB_ICONERROR), IDOK);  // none left: the only button
  ASSERT_EQ(script.Prompts().size(), 3u);
  const auto& p = script.Prompts();
  EXPECT_EQ(p[0].text, "\xCA\xC7\xB7\xF1\xA3\xBF");
  EXPECT_EQ(p[0].caption, "QX2FCON");  // the framework's boxes carry the application title
  // The style is the sum of the flags: 4 for MB_YESNO plus 32 for MB_ICONQUESTION. The record also
  // holds the two parts separately.
  EXPECT_EQ(p[0].style, 36u);
  EXPECT_EQ(p[0].icon, MB_ICONQUESTION);
  EXPECT_EQ(p[0].buttons, MB_YESNO);
  EXPECT_EQ(p[1].caption, "");
  EXPECT_TRUE(p[1].answered);
  EXPECT_FALSE(p[2].answered);
  EXPECT_EQ(p[2].style, 16u);
}

// With an empty script the fallback is the negative choice: No for yes/no, Cancel where there is
// one. A refused file dialog returns false and leaves the caller's path alone.
TEST(PromptScript, UnansweredQuestionsAreRefused) {
  prompt::Script script;
  EXPECT_EQ(prompt::AfxMessageBox("q", MB_YESNO), IDNO);
  EXPECT_EQ(prompt::AfxMessageBox("q", MB_YESNOCANCEL), IDCANCEL);
  std::string path = "unchanged";
  prompt::FileDialog open;
  EXPECT_FALSE(prompt::GetFileName(open, path));
  EXPECT_EQ(path, "unchanged");
}

// Saving adds the default extension to a name without one; opening does the
// same unless the name as typed is an existing file.
TEST(PromptScript, FileDialogsGetTheDefaultExtensionWhenTheNameHasNone) {
  // This file must really exist, since opening tests the typed name on disk before it adds an
  // extension.
  const std::string bare = ::testing::TempDir() + "prompt_bare_file";
  FILE* f = std::fopen(bare.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The order of the answers matters: the first two serve the save dialog and the other four the
  // open dialog.
  prompt::Script script({{IDOK, "/tmp/a"}, {IDOK, "/tmp/b.wirf"}, {IDOK, "/tmp/qx_no_such_c"}, {IDOK, bare},
                         {IDOK, "/tmp/d.con"}, IDCANCEL});
  prompt::FileDialog save;
  save.open = false;
  save.defaultExt = "wirf";
  save.filter = "W(*.wirf)|*.wirf||";
  std::string path;
  ASSERT_TRUE(prompt::GetFileName(save, path));
  EXPECT_EQ(path, "/tmp/a.wirf");
  ASSERT_TRUE(prompt::GetFileName(save, path));
  EXPECT_EQ(path, "/tmp/b.wirf");
  prompt::FileDialog open;
  open.defaultExt = "wirf";
  ASSERT_TRUE(prompt::GetFileName(open, path));
  // No such file exists, so "wirf" is added. The next answer names the file made above and is
  // therefore returned without an extension.
  EXPECT_EQ(path, "/tmp/qx_no_such_c.wirf");
  ASSERT_TRUE(prompt::GetFileName(open, path));
  EXPECT_EQ(path, bare);
  ASSERT_TRUE(prompt::GetFileName(open, path));
  // A name with an extension of its own keeps it, even though it differs from the default.
  EXPECT_EQ(path, "/tmp/d.con");
  EXPECT_FALSE(prompt::GetFileName(open, path));
  ASSERT_EQ(script.Prompts().size(), 6u);
  EXPECT_EQ(script.Prompts()[0].kind, prompt::Record::SaveFile);
  EXPECT_EQ(script.Prompts()[0].file.filter, "W(*.wirf)|*.wirf||");
  EXPECT_EQ(script.Prompts()[2].kind, prompt::Record::OpenFile);
  std::remove(bare.c_str());
}

// The input alternates description and patterns, split by bars and ended by two. Each pair becomes
// "description (patterns)", semicolons between patterns turn into spaces, and pairs are joined by
// two semicolons.
TEST(PromptFilter, FrameworkFilterBecomesQtFilter) {
  EXPECT_EQ(prompt::QtFilter("A(*.wirf, *.con)|*.wirf;*.con|B|*.ext||"),
            QString("A(*.wirf, *.con) (*.wirf *.con);;B (*.ext)"));
}

// Runs `look` on the modal window that the next call opens, which `look` ends.
void OnNextModal(std::function<void(QWidget*)> look) {
  // The zero timer cannot fire until an event loop runs, and the next one is the dialog's own,
  // when it is already the active modal widget. If the callback left the dialog open, the blocked
  // call would not return.
  QTimer::singleShot(0, [look] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    look(w);
  });
}

TEST(PromptBox, ButtonsAreLabelledAsOnAChineseSystem) {
  struct Case {
    UINT buttons;
    QStringList labels;
  } const cases[] = {
      {MB_YESNO, {QStringLiteral("是(Y)"), QStringLiteral("否(N)")}},
      {MB_YESNOCANCEL, {QStringLiteral("是(Y)"), QStringLiteral("否(N)"), QStringLiteral("取消")}},
      {MB_OKCANCEL, {QStringLiteral("确定"), QStringLiteral("取消")}},
      {MB_OK, {QStringLiteral("确定")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    QStringList shown;
    OnNextModal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      // Qt may keep an ampersand in the text to mark the shortcut letter, so it is removed before
      // comparing.
      for (QAbstractButton* b : box->buttons()) shown << b->text().remove('&');
      box->buttons().last()->click();
    });
    prompt::MessageBox(nullptr, "x", "", c.buttons | MB_ICONQUESTION);
    // The order of the buttons depends on the platform style, so both lists are sorted and the
    // labels alone are compared.
    shown.sort();
    QStringList expected = c.labels;
    expected.sort();
    EXPECT_EQ(shown, expected);
  }
}

TEST(PromptFileDialog, FileTypesShowTheirDescriptionsAsTheyStand) {
  QStringList types;
  OnNextModal([&](QWidget* w) {
    auto* dlg = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dlg, nullptr);
    // The combo is found by the object name that Qt's own file dialog gives it. If it is not
    // there, types stays empty and the final comparison fails.
    if (auto* combo = dlg->findChild<QComboBox*>("fileTypeCombo")) {
      for (int i = 0; i < combo->count(); ++i) types << combo->itemText(i);
    }
    dlg->reject();
  });
  prompt::FileDialog request;
  request.open = true;
  request.filter = "A(*.wirf, *.con)|*.wirf;*.con|B|*.ext||";
  std::string path;
  EXPECT_FALSE(prompt::GetFileName(request, path));
  EXPECT_EQ(types, (QStringList{"A(*.wirf, *.con)", "B"}));
}

}  // namespace
