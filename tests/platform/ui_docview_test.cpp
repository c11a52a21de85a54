/*
 * Checks how a single-document template creates, reuses, refuses and destroys its document, frame
 * and view, and then how an Alt letter is shared between a form and the menu bar. The test
 * document and view append a word to g_log in their callbacks, and the template tests read the
 * order of events from it. The fixture closes a remaining document and flushes deferred deletions
 * after its tests, so a late destructor does not write into the next test's log. The mnemonic
 * tests use a shown window and two counters instead.
 */
#include "platform/ui/docview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/file.h"
#include "platform/ui/prompt.h"

namespace {

using namespace qxfw;

std::vector<std::string> g_log;

class Doc : public Document {
 public:
  std::string content;
  bool refuseClose = false;
  void DeleteContents() override {
    g_log.push_back("delete");
    content.clear();
  }
  bool OnNewDocument() override {
    g_log.push_back("new");
    return Document::OnNewDocument();
  }
  void Serialize(qxcore::File& f, bool loading) override {
    ASSERT_TRUE(loading);
    // The buffer starts zeroed and at most 63 of its 64 bytes are read, so the text always ends in
    // a zero: "hello" fills five bytes and the sixth stops the copy.
    char buf[64] = {};
    f.Read(buf, sizeof buf - 1);
    content = buf;
  }
  bool OnOpenDocument(const std::string& path) override {
    g_log.push_back("open");
    // Refuses before the base class runs, so an already loaded document keeps its content. Paths
    // such as "/x/reject" need no file behind them.
    if (path.find("reject") != std::string::npos) return false;
    return Document::OnOpenDocument(path);
  }
  bool SaveModified() override {
    g_log.push_back("savemodified");
    return !refuseClose;
  }
  ~Doc() override { g_log.push_back("~doc"); }
};

class TestView : public View {
 public:
  void OnInitialUpdate() override { g_log.push_back("initialupdate"); }
};

std::string WriteTemp(const char* name, const char* text) {
  // A folder per program: the tests run as programs side by side.
  static const std::string dir = [] {
    // The process id keeps parallel programs apart: process 1234 writes b.txt into a folder ending
    // in qxui.1234. The folder is made once, on the first call.
    std::string d = std::string(::testing::TempDir()) + "qxui." + std::to_string(::getpid());
    ::mkdir(d.c_str(), 0700);
    return d + "/";
  }();
  std::string path = dir + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs(text, f);
  std::fclose(f);
  return path;
}

struct Templ : ::testing::Test {
  // The 7 is the id of the string registered in SetUp, from which the window title takes "Editor".
  SingleDocTemplate tmpl{7, [] { return new Doc; }, [] { return new FrameWnd; }, [] { return new TestView; }};
  void SetUp() override {
    g_log.clear();
    RegisterStrings({{7, "Editor"}});
  }
  void TearDown() override {
    if (Document* d = tmpl.GetOnlyDoc()) {
      d->OnCloseDocument();
    }
    // Objects released with deleteLater live until their DeferredDelete event is delivered. No
    // event loop runs here, so the events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMainWindow(nullptr);
  }
  FrameWnd* FrameOf(Document* d) { return d->GetFirstView()->GetParentFrame(); }
};

TEST_F(Templ, NewCreatesDocumentFrameAndViewThenUpdatesTheView) {
  Document* d = tmpl.OpenDocumentFile(nullptr, false);
  ASSERT_NE(d, nullptr);
  // "new" precedes "delete" because Doc logs first and then calls the base class, which empties
  // the document. The view is updated last, when the document is ready.
  EXPECT_EQ(g_log, (std::vector<std::string>{"new", "delete", "initialupdate"}));
  EXPECT_EQ(FrameOf(d)->windowTitle(), QStringLiteral("Editor - 无标题"));
  EXPECT_FALSE(d->IsModified());
}

TEST_F(Templ, OpenReadsThroughSerializeAndTakesThePath) {
  std::string path = WriteTemp("Some.File", "hello");
  auto* d = static_cast<Doc*>(tmpl.OpenDocumentFile(path.c_str(), false));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->content, "hello");
  EXPECT_EQ(d->GetPathName(), path);  // as given: names are case-sensitive
  EXPECT_EQ(d->GetTitle(), "Some.File");
  EXPECT_FALSE(d->IsModified());
}

TEST_F(Templ, FirstOpenThatFailsLeavesNoDocumentAndNoWindow) {
  Document* d = tmpl.OpenDocumentFile("/nonexistent/reject", false);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(tmpl.GetOnlyDoc(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Doc's destructor has to be the last entry, which it can be only after the deferred deletions
  // above are sent.
  EXPECT_EQ(g_log.back(), "~doc");
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<FrameWnd*>(w), nullptr);
}

TEST_F(Templ, UnreadableFileGetsTheFrameworkMessage) {
  // Collects the prompts shown while it lives. This path lacks "reject", so the open gets past
  // Doc's own refusal and fails in the base class.
  prompt::Script script;
  EXPECT_EQ(tmpl.OpenDocumentFile("/nonexistent/file.wirf", false), nullptr);
  ASSERT_EQ(script.Prompts().size(), 1u);
}

TEST_F(Templ, SecondOpenReusesDocumentAndMainWindowFrameAfterSaveModified) {
  auto* d = static_cast<Doc*>(tmpl.OpenDocumentFile(nullptr, false));
  FrameWnd* frame = FrameOf(d);
  std::string path = WriteTemp("b.txt", "second");
  g_log.clear();
  {
    // Makes the existing frame the main window during the call, and the template must then reuse
    // it rather than create another.
    MainWindowScope scope(frame);
    EXPECT_EQ(tmpl.OpenDocumentFile(path.c_str(), false), d);
  }
  EXPECT_EQ(FrameOf(d), frame);
  EXPECT_EQ(d->content, "second");
  EXPECT_EQ(g_log.front(), "savemodified");
  // Refused: nothing changes.
  d->refuseClose = true;
  g_log.clear();
  {
    MainWindowScope scope(frame);
    EXPECT_EQ(tmpl.OpenDocumentFile(nullptr, false), nullptr);
  }
  // A single entry proves that the refusal came before any "new" or "delete", so the content was
  // never touched.
  EXPECT_EQ(g_log, (std::vector<std::string>{"savemodified"}));
  EXPECT_EQ(d->content, "second");
  d->refuseClose = false;
}

TEST_F(Templ, RejectedOpenOfAnExistingDocumentKeepsItsContentsAndState) {
  auto* d = static_cast<Doc*>(tmpl.OpenDocumentFile(WriteTemp("c.txt", "keep").c_str(), false));
  // Set by hand so that the check below can tell a kept flag from one that the failed open
  // cleared.
  d->SetModifiedFlag(true);
  MainWindowScope scope(FrameOf(d));
  EXPECT_EQ(tmpl.OpenDocumentFile("/x/reject", false), nullptr);
  EXPECT_EQ(d->content, "keep");
  EXPECT_TRUE(d->IsModified());
  EXPECT_EQ(tmpl.GetOnlyDoc(), d);
}

TEST_F(Templ, CloseAsksTheDocumentAndDestroysFrameAndDocumentOnYes) {
  auto* d = static_cast<Doc*>(tmpl.OpenDocumentFile(nullptr, true));
  FrameWnd* frame = FrameOf(d);
  // Taken while the frame exists, because the frame pointer must not be used after the close,
  // whereas the handle can still be asked about.
  HWND h = frame->GetSafeHwnd();
  d->refuseClose = true;
  frame->close();
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(tmpl.GetOnlyDoc(), d);
  d->refuseClose = false;
  // Posted, not called: the frame goes away only when the event loop handles the message, hence
  // the wait that follows.
  PostMessage(h, WM_CLOSE);
  ASSERT_TRUE(QTest::qWaitFor([h] { return !IsWindow(h); }, 20000));
  EXPECT_EQ(tmpl.GetOnlyDoc(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(g_log.back(), "~doc");
}

}  // namespace

namespace {

// A main window with a menu "高级(&T)" and a form with its own "添加(&T)"
// and an edit.
struct MnemonicWindow {
  QMainWindow window;
  // Has no parent at first; the layout in the constructor hands it to the central widget, which
  // the window owns. It must be declared before the button and the edit, whose initialisers use it
  // as their parent.
  FormView* form = new FormView(0, nullptr);
  QPushButton* add = new QPushButton(QStringLiteral("添加(&T)"), form);
  QLineEdit* formEdit = new QLineEdit(form);
  QMenu* menu = nullptr;
  int clicks = 0, menuShown = 0;
  MnemonicWindow() {
    menu = window.menuBar()->addMenu(QStringLiteral("高级(&T)"));
    menu->addAction(QStringLiteral("项"));
    QObject::connect(menu, &QMenu::aboutToShow, [this] { ++menuShown; });
    QObject::connect(add, &QPushButton::clicked, [this] { ++clicks; });
    // The form has no layout of its own, so the edit is moved down by hand, clear of the button.
    formEdit->move(0, 40);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(form);
    window.setCentralWidget(central);
    window.resize(300, 200);
    window.show();
  }
  void AltT(QWidget* focus) {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_T, Qt::AltModifier);
    (void)QTest::qWaitFor([this] { return clicks != 0 || menuShown != 0; }, 20000);
    // An open menu would take the keys of the next call.
    menu->hide();
  }
};

}  // namespace

TEST(FormViewMnemonics, FormButtonGoesFirstWhileTheFormHasTheFocus) {
  MnemonicWindow w;
  w.AltT(w.formEdit);
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(w.menuShown, 0);
  // A disabled button leaves the letter to the menu bar.
  w.add->setEnabled(false);
  w.AltT(w.formEdit);
  // The counters run on across both calls, so a count still at 1 means the second key press did
  // not click the disabled button.
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(w.menuShown, 1);
}
