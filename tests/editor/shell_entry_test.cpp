#include <QAction>
#include <QTabBar>
#include <cstdio>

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
  EXPECT_EQ(ShowWIRFrm(WriteWiringFile("other.wirf").c_str(), 0x01, nullptr), nullptr);
  Drain();
  EXPECT_EQ(g_pDocTemplate, first);
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(Doc(), doc);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(g_ShowFlags, 0x3F2u);
  EXPECT_EQ(g_hHostWnd, qxfw::HandleOf(host.get()));
}

TEST_F(Entry, ViewingRunMakesEveryCellKindReadOnlyAndTheNextEditingRunRestoresThem) {
  ASSERT_NE(Open("", 0x01), nullptr);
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
