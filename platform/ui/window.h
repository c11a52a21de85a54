#pragma once
// Window handles and messages by number.
//
// A widget gets a handle with HandleOf(); the handle stays valid (IsWindow)
// until the widget is destroyed or DestroyWindow() is called, and is never
// reused. Messages are delivered on the user-interface thread: PostMessage
// queues one (safe from any thread; lost when the window is gone by the time
// it is delivered), SendMessage delivers at once (user-interface thread only).
// A window answers a message through a handler added with OnMessage(); without
// one, WM_CLOSE closes the widget, WM_COMMAND runs the command on a command
// target (command.h), and anything else is sent to the widget as MessageEvent.
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/wintypes.h"

namespace qxfw {

class MessageEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  MessageEvent(UINT msg, WPARAM w, LPARAM l) : QEvent(EventType()), message(msg), wParam(w), lParam(l) {}
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
};

using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

HWND HandleOf(QWidget* widget);          // creates the handle on first use; null for null and after DestroyWindow
QWidget* FromHandle(HWND hwnd);          // null when the window is gone
bool IsWindow(HWND hwnd);
void DestroyWindow(HWND hwnd);           // ends the handle at once; the widget is deleted later

// The window's handler of message `msg` (replaces an earlier one).
void OnMessage(QWidget* widget, UINT msg, MessageHandler handler);
// The handler that OnMessage gave the window for `msg`; empty when none.
MessageHandler MessageHandlerOf(QWidget* widget, UINT msg);

// Queues the message and returns true for any handle that is not null, also
// one whose window is gone: whether the window exists is looked at only when
// the message is delivered, and then it is dropped. False for a null handle
// and before any window has a handle (nothing could receive it).
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// The thread's main window: owner of message boxes and of dialogs that have
// no parent; the single-document template reuses it as the frame.
QWidget* GetMainWindow();
void SetMainWindow(QWidget* window);

// Sets the main window for the life of the scope and restores the previous
// one on every way out.
class MainWindowScope {
 public:
  explicit MainWindowScope(QWidget* window);
  ~MainWindowScope();
  MainWindowScope(const MainWindowScope&) = delete;
  MainWindowScope& operator=(const MainWindowScope&) = delete;

 private:
  QPointer<QWidget> saved_;
};

namespace test {
// Records every message delivered while it lives (posted ones when they
// arrive), before the window's handler runs.
struct Delivered {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
class MessageSpy {
 public:
  MessageSpy();
  ~MessageSpy();
  MessageSpy(const MessageSpy&) = delete;
  MessageSpy& operator=(const MessageSpy&) = delete;
  const std::vector<Delivered>& Messages() const { return messages_; }
  std::vector<Delivered> To(HWND hwnd, UINT msg) const;  // those of one window and number
  void Clear() { messages_.clear(); }

 private:
  friend LRESULT qxfw::SendMessage(HWND, UINT, WPARAM, LPARAM);
  std::vector<Delivered> messages_;
  MessageSpy* outer_;
};
}  // namespace test

// Title of the application: the caption of the framework's message boxes.
QString AppTitle();
void SetAppTitle(const QString& title);

}  // namespace qxfw
