#pragma once
// A host window and an editor run for the shell tests, with the prompts
// scripted and the messages to the host recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "editor/globals.h"
#include "editor/showwirfrm.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "tests/fixtures/wirbuilder.h"
#include "model/wirfile.h"
#include "platform/ui/docview.h"
#include "platform/ui/prompt.h"
#include "platform/ui/window.h"

namespace shelltest {

// Lets posted messages, posted closes and deferred deletions run.
inline void Drain() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A small valid wiring file written with CWIRFile.
inline std::string WriteWiringFile(const std::string& name) {
  std::string path = wirfix::ProcessTempPath(name);
  CWIRFile f;
  f.SetDSPCount(1, 1);
  f.GetHead()->nAC = 16;
  f.GetHead()->nDC = 32;
  UNIT1_STRUCT bus{};
  bus.byType = wir::UNIT_BUS;
  std::snprintf(bus.szName, sizeof bus.szName, "%s", "1#母线");
  bus.dRatedU = 220;
  f.SaveUnit(bus);
  EXPECT_EQ(f.Save(path.c_str()), 1);
  return path;
}

inline std::string TempPath(const std::string& name) { return wirfix::ProcessTempPath(name); }

struct HostMessage {
  qxfw::WPARAM wParam;
  qxfw::LPARAM lParam;
};

class ShellTest : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
  std::vector<HostMessage> hostMessages;
  std::vector<qxfw::SingleDocTemplate*> templates;

  void SetUp() override {
    qxfw::SetAppTitle("QX2FCON");
    qxfw::SetMainWindow(host.get());
    qxfw::OnMessage(host.get(), WM_WIRING_EDITOR_CLOSED, [this](qxfw::WPARAM w, qxfw::LPARAM l) {
      hostMessages.push_back({w, l});
      return 0;
    });
  }

  void TearDown() override {
    CloseEditorHard();
    // The host owns the templates that ShowWIRFrm returned.
    for (qxfw::SingleDocTemplate* t : templates) delete t;
    g_pDocTemplate = nullptr;
    qxfw::SetMainWindow(nullptr);
    qxfw::test::ClearDialogScripts();
    CWIRDoc::s_nViewsReadyTimeout = 5000;
  }

  // Ends an editor that a test left open, answering nothing.
  void CloseEditorHard() {
    if (g_pDocTemplate && g_pDocTemplate->GetOnlyDoc()) g_pDocTemplate->GetOnlyDoc()->OnCloseDocument();
    Drain();
  }

  qxfw::SingleDocTemplate* Open(const std::string& path, uint32_t flags) {
    qxfw::SingleDocTemplate* t = ShowWIRFrm(path.c_str(), flags, qxfw::HandleOf(host.get()));
    Drain();
    if (t) templates.push_back(t);
    return t;
  }

  CWIRFrame* Frame() const { return g_pMainFrame.data(); }
  CWIRDoc* Doc() const { return Frame() ? Frame()->GetWIRDoc() : nullptr; }
  bool EditorOpen() const { return Frame() && qxfw::IsWindow(Frame()->GetSafeHwnd()); }

  // The close box: WM_CLOSE to the frame, then whatever it posts.
  void CloseBox() {
    ASSERT_TRUE(Frame());
    qxfw::SendMessage(Frame()->GetSafeHwnd(), qxfw::WM_CLOSE);
    Drain();
  }

  bool Command(qxfw::UINT id) {
    bool ran = Frame()->ExecuteCommand(id);
    Drain();
    return ran;
  }
};

}  // namespace shelltest
