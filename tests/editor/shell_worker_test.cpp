#include <QTabBar>

#include "editor/acview.h"
#include "editor/dcview.h"
#include "editor/sysview.h"
#include "shell_fixture.h"

namespace {

using namespace shelltest;
using qxfw::test::MessageSpy;

// A generous bound for what takes milliseconds on an idle machine.
constexpr int kLongWait = 20000;

// Every view-ready worker has ended, waiting for it under the bound.
bool WorkersEnded() {
  return QTest::qWaitFor([] { return CWIRDoc::s_nViewsReadyWorkers == 0; }, kLongWait);
}

class ViewsReady : public ShellTest {
 protected:
  qxfw::HWND View(int tab) { return Frame()->GetTabView(tab)->GetSafeHwnd(); }
};

TEST_F(ViewsReady, ANewDocumentShowsTheDeviceFieldsAndSelectsTabZero) {
  MessageSpy spy;
  templates.push_back(ShowWIRFrm("", 0x3F2, qxfw::HandleOf(host.get())));
  ASSERT_NE(templates.back(), nullptr);
  Frame()->SelectTab(2);  // the posted message has not arrived yet
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.To(View(0), WM_SHOW_DEVICE_FIELDS).empty(); }, kLongWait));
  EXPECT_EQ(spy.To(View(0), WM_SHOW_DEVICE_FIELDS).size(), 1u);
  Drain();
  EXPECT_EQ(Frame()->GetCurrentTab(), 0);
  EXPECT_EQ(Frame()->GetTabCtrl()->currentIndex(), 0);
  // The worker consumed the four events.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Doc()->ViewEvent(i).IsSet());
}

TEST_F(ViewsReady, AnOpenedFileRefillsBothChannelLists) {
  MessageSpy spy;
  templates.push_back(ShowWIRFrm(WriteWiringFile("ready.wirf").c_str(), 0x3F2, qxfw::HandleOf(host.get())));
  ASSERT_NE(templates.back(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.To(View(3), WM_REFILL_CHANNEL_LISTS).empty(); }, kLongWait));
  EXPECT_EQ(spy.To(View(3), WM_REFILL_CHANNEL_LISTS).size(), 1u);
  Drain();
  ASSERT_EQ(spy.To(View(2), WM_REFILL_CHANNEL_LISTS).size(), 1u);
  EXPECT_TRUE(spy.To(View(0), WM_SHOW_DEVICE_FIELDS).empty());
  // The analog list first, then the digital list.
  std::vector<qxfw::HWND> order;
  for (const auto& m : spy.Messages()) {
    if (m.msg == WM_REFILL_CHANNEL_LISTS) order.push_back(m.hwnd);
  }
  EXPECT_EQ(order, (std::vector<qxfw::HWND>{View(2), View(3)}));
}

TEST_F(ViewsReady, AfterTheTimeOutNothingIsPostedAndTheEventsAreLeftAlone) {
  CWIRDoc::s_nViewsReadyTimeout = 150;
  MessageSpy spy;
  ASSERT_NE(Open("", 0x3F2), nullptr);
  ASSERT_TRUE(WorkersEnded());  // the first run's worker posted
  ASSERT_EQ(spy.To(View(0), WM_SHOW_DEVICE_FIELDS).size(), 1u);
  spy.Clear();
  ASSERT_TRUE(Doc()->OnNewDocument());  // a worker whose views never report
  Doc()->SetViewReady(0);
  Doc()->SetViewReady(1);
  ASSERT_TRUE(WorkersEnded());  // it timed out on the two missing views
  Doc()->SetViewReady(2);
  Doc()->SetViewReady(3);
  Drain();
  EXPECT_TRUE(spy.To(View(0), WM_SHOW_DEVICE_FIELDS).empty());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Doc()->ViewEvent(i).IsSet());
}

TEST_F(ViewsReady, AWorkerOutlivingItsDocumentTouchesNothing) {
  CWIRDoc::s_nViewsReadyTimeout = 2000;
  ASSERT_NE(Open("", 0x01), nullptr);
  ASSERT_TRUE(Doc()->OnNewDocument());
  qxfw::HWND form = View(0);
  for (int i = 0; i < 4; ++i) Doc()->SetViewReady(i);  // the worker may post at once
  MessageSpy spy;
  CloseBox();  // frame, views and document go before the post is delivered
  ASSERT_FALSE(EditorOpen());
  ASSERT_TRUE(WorkersEnded());
  Drain();
  EXPECT_TRUE(spy.To(form, WM_SHOW_DEVICE_FIELDS).empty());
  // A worker still waiting when its document is gone only times out.
  ASSERT_NE(Open("", 0x01), nullptr);
  CWIRDoc::s_nViewsReadyTimeout = 100;
  ASSERT_TRUE(Doc()->OnNewDocument());
  CloseBox();
  ASSERT_TRUE(WorkersEnded());
  Drain();
}

}  // namespace
