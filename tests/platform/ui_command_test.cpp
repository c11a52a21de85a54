/*
 * Checks how a frame window routes command ids through the active view, the document and itself,
 * and how that routing also decides which menu items, buttons and accelerators are enabled. The
 * handlers only append a name to the shared g_calls, so its contents show who ran and in what
 * order. The fixture empties that log and opens a frame with one document and one view before its
 * tests run; the string lookup test at the end needs none of this.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <string>
#include <vector>

#include "platform/ui/docview.h"

namespace {

using namespace qxfw;

std::vector<std::string> g_calls;

class Doc : public Document {
 public:
  // The update handler of 100 reads this each time it runs, so after changing it a test calls
  // UpdateCmdUI before it looks at the actions.
  bool docEnables = true;
  Doc() {
    AddCommands({
        {100, [] { g_calls.push_back("doc100"); }, [this](CmdUI& ui) { ui.Enable(docEnables); }},
        {101, [] { g_calls.push_back("doc101"); }},
    });
  }
};

// Handles 101 as Doc does, so the name logged for 101 tells which of the two was asked first.
class TestView : public View {
 public:
  TestView() {
    AddCommands({{101, [] { g_calls.push_back("view101"); }}});
  }
};

// Shares 100 with Doc and alone handles 102. No class handles 103, though it has a menu item, a
// button and a key.
class Frame : public FrameWnd {
 public:
  Frame() {
    AddCommands({
        {100, [] { g_calls.push_back("frame100"); }},
        {102, [] { g_calls.push_back("frame102"); }},
    });
  }
  int OnCreate() override {
    SetMenu({MenuItem("File", {MenuItem("A\tCtrl+Q", 100), MenuItem::Separator(), MenuItem("B", 101),
                               MenuItem("Sub", {MenuItem("C", 102), MenuItem("none", 103)})})});
    AddToolBarFrom({1, QString(), 16, 15, {100, 0, 103}});
    LoadAccelTable({{QKeySequence("Ctrl+K"), 102}, {QKeySequence("Ctrl+J"), 103}});
    return 0;
  }
};

struct Fixture : ::testing::Test {
  Doc* doc = new Doc;
  Frame* frame = new Frame;
  void SetUp() override {
    g_calls.clear();
    CreateContext ctx;
    ctx.document = doc;
    ctx.newView = [] { return new TestView; };
    ASSERT_TRUE(frame->LoadFrame(0, ctx));
    frame->InitialUpdateFrame(doc, true);
  }
  void TearDown() override {
    frame->AdoptDocument(doc);
    delete frame;
  }
};

TEST_F(Fixture, CommandsGoToTheActiveViewThenTheDocumentThenTheFrame) {
  EXPECT_TRUE(frame->ExecuteCommand(101));  // view before document
  EXPECT_TRUE(frame->ExecuteCommand(100));  // document before frame
  EXPECT_TRUE(frame->ExecuteCommand(102));  // frame
  EXPECT_FALSE(frame->ExecuteCommand(103)); // nobody: disabled
  EXPECT_EQ(g_calls, (std::vector<std::string>{"view101", "doc100", "frame102"}));
}

TEST_F(Fixture, DisabledByItsUpdateHandlerMeansNotRunAndNotPassedOn) {
  doc->docEnables = false;
  EXPECT_FALSE(frame->IsCommandEnabled(100));
  EXPECT_FALSE(frame->ExecuteCommand(100));  // the frame's own 100 is not reached
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(Fixture, UpdateEnablesMenuItemsButtonsAndAccelerators) {
  doc->docEnables = false;
  frame->UpdateCmdUI();
  EXPECT_FALSE(frame->ActionFor(100)->isEnabled());
  EXPECT_TRUE(frame->ActionFor(101)->isEnabled());
  EXPECT_FALSE(frame->ActionFor(103)->isEnabled());
  EXPECT_EQ(frame->ActionFor(100)->text(), "A\tCtrl+Q");  // the menu shows the key, it binds none
  EXPECT_TRUE(frame->ActionFor(100)->shortcut().isEmpty());
  doc->docEnables = true;
  frame->UpdateCmdUI();
  EXPECT_TRUE(frame->ActionFor(100)->isEnabled());
  frame->activateWindow();
  // Qt matches window shortcuts only in the active window, so the key clicks must wait for
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame, Qt::Key_K, Qt::ControlModifier);
  QTest::keyClick(frame, Qt::Key_J, Qt::ControlModifier);  // disabled accelerator
  EXPECT_EQ(g_calls, (std::vector<std::string>{"frame102"}));
  frame->ActionFor(100)->trigger();  // the menu item and the button share one action
  EXPECT_EQ(g_calls.back(), "doc100");
}

TEST_F(Fixture, PostedCommandMessageRunsOnTheView) {
  View* view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  PostMessage(view->GetSafeHwnd(), WM_COMMAND, 101, 0);
  // The posted message runs only once the event loop turns, which this wait does for up to 20
  // seconds.
  ASSERT_TRUE(QTest::qWaitFor([] { return !g_calls.empty(); }, 20000));
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], "view101");
}

TEST(Strings, PromptAndToolTipAreTheTwoPartsOfTheString) {
  RegisterStrings({{9001, "status\ntip"}, {9002, "only"}});
  EXPECT_EQ(StatusPrompt(9001), "status");
  EXPECT_EQ(ToolTip(9001), "tip");
  // Without a line break the whole string serves as the tip.
  EXPECT_EQ(ToolTip(9002), "only");
  EXPECT_EQ(LoadString(9003), "");
}

}  // namespace
