/*
 * Exercises window handles, their messages, the main-window pointer and colour conversion on top
 * of Qt widgets. A handle obtained from a widget leads back to it until that widget is deleted or
 * destroyed. Sent messages return the handler's result directly, while posted ones wait until the
 * test lets Qt process events.
 */
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <thread>
#include <vector>

namespace {

using namespace qxfw;

struct Received {
  UINT msg;
  WPARAM w;
  LPARAM l;
  bool onUiThread;
};

TEST(Window, HandleEndsWithTheWidgetAndIsNotReused) {
  auto* w = new QWidget;
  HWND h = HandleOf(w);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(HandleOf(w), h);
  EXPECT_EQ(FromHandle(h), w);
  delete w;
  EXPECT_FALSE(IsWindow(h));
  auto* other = new QWidget;
  // The allocator may put this widget at the freed address, so a handle derived from the address
  // alone could match the old one.
  EXPECT_NE(HandleOf(other), h);
  delete other;
  EXPECT_FALSE(IsWindow(nullptr));
}

TEST(Window, PostedFromAnotherThreadArrivesOnTheUiThreadInOrder) {
  QWidget w;
  std::vector<Received> got;
  for (UINT m : {0x0A00u, 0x0A01u, 0x0D0Cu}) {
    OnMessage(&w, m, [&got, m](WPARAM wp, LPARAM lp) {
      got.push_back({m, wp, lp, QThread::currentThread() == qApp->thread()});
      return 0;
    });
  }
  HWND h = HandleOf(&w);
  // Captures the handle by value; the widget itself isn't touched off the UI thread.
  std::thread t([h] {
    PostMessage(h, 0x0A00);
    PostMessage(h, 0x0A01, 0, 0);
    PostMessage(h, 0x0D0C, 1, 0);
  });
  t.join();
  EXPECT_TRUE(got.empty());  // posted, not sent
  // Waiting runs the event loop, which delivers the posts; the exact count afterwards catches
  // duplicates.
  ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() >= 3; }, 20000));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].msg, 0x0A00u);
  EXPECT_EQ(got[1].msg, 0x0A01u);
  EXPECT_EQ(got[2].msg, 0x0D0Cu);
  EXPECT_EQ(got[2].w, 1u);
  for (const auto& r : got) EXPECT_TRUE(r.onUiThread);
}

TEST(Window, MessageToAWindowGoneBeforeDeliveryIsLost) {
  int count = 0;
  auto* w = new QWidget;
  OnMessage(w, 0x0A01, [&count](WPARAM, LPARAM) { return ++count; });
  HWND h = HandleOf(w);
  EXPECT_TRUE(PostMessage(h, 0x0A01));
  delete w;
  QCoreApplication::processEvents();
  EXPECT_EQ(count, 0);
  // A handler call would return 1 here, so 0 also shows that none ran.
  EXPECT_EQ(SendMessage(h, 0x0A01), 0);
}

TEST(Window, SendReturnsTheResultAndCloseClosesByDefault) {
  QWidget w;
  OnMessage(&w, 0x0A00, [](WPARAM wp, LPARAM lp) { return static_cast<LRESULT>(wp + lp); });
  EXPECT_EQ(SendMessage(HandleOf(&w), 0x0A00, 2, 3), 5);
  w.show();
  SendMessage(HandleOf(&w), WM_CLOSE);
  EXPECT_FALSE(w.isVisible());
}

TEST(Window, DestroyWindowEndsHandlesOfTheWindowAndItsChildren) {
  auto* top = new QWidget;
  auto* child = new QWidget(top);
  HWND ht = HandleOf(top), hc = HandleOf(child);
  DestroyWindow(ht);
  EXPECT_FALSE(IsWindow(ht));
  EXPECT_FALSE(IsWindow(hc));
  EXPECT_EQ(HandleOf(top), nullptr);  // not revived while it waits for deletion
  EXPECT_EQ(HandleOf(child), nullptr);
  QPointer<QWidget> gone(top);
  // Deferred deletes are flushed explicitly, since no event loop is running to do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

TEST(Window, MainWindowScopeRestoresOnEveryWayOut) {
  QWidget host, frame;
  SetMainWindow(&host);
  try {
    MainWindowScope scope(&frame);
    EXPECT_EQ(GetMainWindow(), &frame);
    // Unwinding destroys the scope before the catch body, restoring &host.
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(GetMainWindow(), &host);
  SetMainWindow(nullptr);
}

TEST(Colour, ColorrefIsBlueGreenRed) {
  EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(RGB(160, 220, 150)), QColor(160, 220, 150));
  // Blue 128 is 0x80 in the high byte, giving 0x800000.
  EXPECT_EQ(FromQColor(QColor(0, 0, 128)), 0x800000u);
}

}  // namespace
