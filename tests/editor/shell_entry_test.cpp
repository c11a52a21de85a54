/*
 * Checks what ShowWIRFrm and the shell it opens do: a new configuration, a wiring file, a refused
 * file, a second call during a run, reopening after a close, viewing against editing flags, the
 * About dialog and the edit buttons' tips. The fixture's Open calls ShowWIRFrm with the host's
 * handle, drains the event queue and keeps a returned template for deletion in TearDown. The frame
 * and document are then read through g_pMainFrame. The run's state sits in process-wide globals,
 * so one editor has to close before the next can open.
 */
#include <QAction>
#include <QTabBar>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/resource.h"
#include "shell_fixture.h"

namespace {

using namespace shelltest;

class Entry : public ShellTest {};

TEST_F(Entry, EmptyPathOpensANewConfigurationMaximizedWithFourTabs) {
  qxfw::SingleDocTemplate* t = Open("", 0x3F2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t, g_pDocTemplate);
  ASSERT_TRUE(EditorOpen());
  EXPECT_TRUE(Frame()->isVisible());
  EXPECT_TRUE(Frame()->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("QXREC配线编辑模块 - 无标题"));
  QTabBar* tabs = Frame()->GetTabCtrl();
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("装置参数"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("一次设备"));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("模拟量通道"));
  EXPECT_EQ(tabs->tabText(3), QStringLiteral("开关量通道"));
  EXPECT_EQ(qxfw::ControlId(tabs), 6138);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(tabs->tabIcon(i).isNull());
  EXPECT_EQ(Frame()->GetCurrentTab(), 0);
  EXPECT_TRUE(Frame()->GetTabView(0)->isVisible());
  // The other three views exist from the start, as the count of four confirms, and are only
  // hidden.
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(Frame()->GetTabView(i)->isVisible());
  EXPECT_EQ(Doc()->GetViews().size(), 4u);
  EXPECT_EQ(Doc()->GetPathName(), "");
  EXPECT_EQ(g_ShowFlags, 0x3F2u);
  EXPECT_EQ(g_hHostWnd, qxfw::HandleOf(host.get()));
}

TEST_F(Entry, AWiringFileOpensWithItsNameAsGiven) {
  std::string path = WriteWiringFile("Station_A.wirf");
  ASSERT_NE(Open(path, 0x3F2), nullptr);
  EXPECT_EQ(Doc()->GetPathName(), path);  // no upper-casing: names are case-sensitive
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("QXREC配线编辑模块 - Station_A.wirf"));
  EXPECT_EQ(Doc()->GetWIRFile()->GetCount(1), 1);
  EXPECT_EQ(Doc()->m_nContent, 1);
  EXPECT_FALSE(Doc()->IsModified());
  // Refreshes the actions before their state is read: an unmodified file has Save off while Save
  // As stays on.
  Frame()->UpdateCmdUI();
  EXPECT_FALSE(Frame()->ActionFor(ID_FILE_SAVE)->isEnabled());
  EXPECT_TRUE(Frame()->ActionFor(ID_FILE_SAVE_AS)->isEnabled());
}

TEST_F(Entry, AFileThatIsNotAWiringFileOpensNothingAndSaysNothing) {
  std::string path = TempPath("not_wiring.wirf");
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("just some text, not a wiring file at all\n", f);
  std::fclose(f);
  qxfw::prompt::Script script;
  EXPECT_EQ(Open(path, 0x3F2), nullptr);
  EXPECT_EQ(g_pDocTemplate, nullptr);
  EXPECT_TRUE(script.Prompts().empty());
  EXPECT_FALSE(g_pMainFrame);
  // The cast gives null for other widgets such as the host, so only a frame left behind by the
  // refused open fails here.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<qxfw::FrameWnd*>(w), nullptr);
  EXPECT_EQ(Open(TempPath("missing.wirf"), 0x3F2), nullptr);  // absent: rejected by the check as well
  EXPECT_TRUE(script.Prompts().empty());
}

TEST_F(Entry, ASecondCallWhileAnEditorIsOpenReturnsNullAndLeavesItAlone) {
  qxfw::SingleDocTemplate* first = Open("", 0x3F2);
  ASSERT_NE(first, nullptr);
  CWIRFrame* frame = Frame();
  CWIRDoc* doc = Doc();
  doc->SetModifiedFlag(true);
  // File, flags and host handle all differ from the first call's, so a global overwritten by the
  // refused call shows up below.
  EXPECT_EQ(ShowWIRFrm(WriteWiringFile("other.wirf").c_str(), 0x01, nullptr), nullptr);
  Drain();
  EXPECT_EQ(g_pDocTemplate, first);
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(Doc(), doc);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(g_ShowFlags, 0x3F2u);
  EXPECT_EQ(g_hHostWnd, qxfw::HandleOf(host.get()));
}

// A host may delete the template once the editor has closed; the next call
// must not look at it. The host's next allocations take the freed block and
// fill it with other bytes.
TEST_F(Entry, AHostThatDeletesTheClosedEditorsTemplateCanOpenAgain) {
  // Called directly because Open would put the template into templates, and TearDown would then
  // delete it a second time.
  qxfw::SingleDocTemplate* first = ShowWIRFrm("", 0x3F2, qxfw::HandleOf(host.get()));
  ASSERT_NE(first, nullptr);
  Drain();
  CloseBox();
  ASSERT_FALSE(EditorOpen());
  // The address is kept as a number, since the pointer itself must not be used after the delete.
  const auto freedAt = reinterpret_cast<std::uintptr_t>(first);
  delete first;
  std::vector<std::unique_ptr<char[]>> reuse;
  bool reused = false;
  for (int i = 0; i < 4096 && !reused; ++i) {
    // The vector keeps each block allocated, so the allocator has to hand out a different one
    // every time until the freed address comes up.
    reuse.emplace_back(new char[sizeof(qxfw::SingleDocTemplate)]);
    std::memset(reuse.back().get(), 0x5A, sizeof(qxfw::SingleDocTemplate));
    asm volatile("" : : "r"(reuse.back().get()) : "memory");  // the bytes are really written
    reused = reinterpret_cast<std::uintptr_t>(reuse.back().get()) == freedAt;
  }
  qxfw::SingleDocTemplate* second = Open(WriteWiringFile("again.wirf"), 0x3F2);
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(EditorOpen());
}

TEST_F(Entry, ViewingRunMakesEveryCellKindReadOnlyAndTheNextEditingRunRestoresThem) {
  ASSERT_NE(Open("", 0x01), nullptr);
  // One sum covers all four kinds; an editing run would give 1 + 2 + 3 + 4 = 10. The kinds are
  // globals that outlive the run, so the next one has to set them again.
  EXPECT_EQ(g_CellKindEdit + g_CellKindList + g_CellKindCombo + g_CellKindCheck, 0);
  CloseBox();
  ASSERT_FALSE(EditorOpen());
  ASSERT_NE(Open("", 0x02), nullptr);
  EXPECT_EQ(g_CellKindEdit, 1);
  EXPECT_EQ(g_CellKindList, 2);
  EXPECT_EQ(g_CellKindCombo, 3);
  EXPECT_EQ(g_CellKindCheck, 4);
}

TEST_F(Entry, AboutBoxOpensOwnedByTheFrameAndClosesWithEscape) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  QString caption;
  QWidget* parent = nullptr;
  // The script must be registered before the command that opens the dialog. A pending count of
  // zero afterwards proves that the dialog really appeared.
  qxfw::test::OnNextDialog(IDD_ABOUTBOX, [&](qxfw::Dialog& d) {
    caption = d.windowTitle();
    parent = d.parentWidget();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_TRUE(Command(ID_APP_ABOUT));
  EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
  EXPECT_EQ(caption, QStringLiteral("关于"));
  EXPECT_EQ(parent, Frame());
  qxfw::test::OnNextDialog(IDD_ABOUTBOX, [](qxfw::Dialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
  EXPECT_TRUE(Command(ID_APP_ABOUT));
  EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
}

}  // namespace

namespace {

// The edit buttons carry the framework's prompt strings: a status prompt and
// a short tool tip, not the menu text.
TEST_F(Entry, EditButtonsShowTheFrameworksPromptStrings) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  struct Case {
    qxfw::UINT id;
    QString tip, status;
  } const cases[] = {
      {57635, QStringLiteral("剪切"), QStringLiteral("剪切选定内容并将其放到剪贴板上")},
      {57634, QStringLiteral("复制"), QStringLiteral("复制选定内容并将其放到剪贴板上")},
      {57637, QStringLiteral("粘贴"), QStringLiteral("插入剪贴板内容")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QAction* a = Frame()->ActionFor(c.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->toolTip(), c.tip);
    EXPECT_EQ(a->statusTip(), c.status);
  }
}

}  // namespace
