/*
 * Gives widgets numeric handles and delivers numbered messages to them. A handle is a key into the
 * registry, not a pointer, so a late message for a closed window simply finds no entry. A posted
 * message travels as an event to the pump object on the application's thread, which passes it to
 * SendMessage; the window is looked up only there. The mutex covers just the pump pointer, so
 * apart from PostMessage the functions that use the registry belong on the user-interface thread.
 */
#include "platform/ui/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <map>
#include <mutex>
#include <utility>

#include "platform/ui/command.h"

namespace qxfw {
namespace {

const char kDestroyed[] = "qxDestroyed";

struct Entry {
  QPointer<QWidget> widget;
  std::map<UINT, MessageHandler> handlers;
};

// A posted message on its way to the user-interface thread.
class PostedEvent : public QEvent {
 public:
  static QEvent::Type Type() {
    static const int t = QEvent::registerEventType();
    return static_cast<QEvent::Type>(t);
  }
  PostedEvent(uintptr_t h, UINT m, WPARAM w, LPARAM l) : QEvent(Type()), hwnd(h), msg(m), wParam(w), lParam(l) {}
  uintptr_t hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Lives on the user-interface thread and delivers posted messages there.
class Pump : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != PostedEvent::Type()) return QObject::event(e);
    auto* p = static_cast<PostedEvent*>(e);
    SendMessage(reinterpret_cast<HWND>(p->hwnd), p->msg, p->wParam, p->lParam);
    return true;
  }
};

struct Registry {
  std::mutex mutex;  // guards `pump` for posting threads; the maps are UI-thread only
  Pump* pump = nullptr;
  // Starts at 1 because 0 would be the null handle, and only grows, so an old handle cannot come
  // to mean another window.
  uintptr_t next = 1;
  std::map<uintptr_t, Entry> windows;
  std::map<const QObject*, uintptr_t> byWidget;
};

Registry& Reg() {
  static Registry* r = new Registry;  // never destroyed: posting threads may outlive statics
  return *r;
}

void EnsurePump() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.pump || !QCoreApplication::instance()) return;
  r.pump = new Pump;
  // The first handle may be asked for on another thread; events run on the thread their receiver
  // lives on.
  r.pump->moveToThread(QCoreApplication::instance()->thread());
  // The pump goes with the application, on its thread; a later application
  // makes a new one.
  QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
    // PostMessage holds the same mutex while it posts, so once the pointer is swapped out no
    // thread can still be posting to this pump, and it can be deleted after the lock is released.
    Pump* pump = nullptr;
    {
      std::lock_guard<std::mutex> l(Reg().mutex);
      std::swap(pump, Reg().pump);
    }
    delete pump;
  });
}

void Forget(uintptr_t id) {
  Registry& r = Reg();
  auto it = r.windows.find(id);
  // Normal after DestroyWindow: the entry went at once, and the widget's destroyed signal calls
  // again later with the same id.
  if (it == r.windows.end()) return;
  if (it->second.widget) r.byWidget.erase(it->second.widget.data());
  r.windows.erase(it);
}

QPointer<QWidget>& MainWnd() {
  static QPointer<QWidget> w;
  return w;
}

QString& Title() {
  static QString t;
  return t;
}

}  // namespace

namespace test {
namespace {
MessageSpy*& CurrentSpy() {
  static MessageSpy* s = nullptr;
  return s;
}
}  // namespace
// Spies nest: while an inner one lives, the outer one records nothing. They must end in reverse
// order.
MessageSpy::MessageSpy() : outer_(CurrentSpy()) { CurrentSpy() = this; }
MessageSpy::~MessageSpy() { CurrentSpy() = outer_; }
std::vector<Delivered> MessageSpy::To(HWND hwnd, UINT msg) const {
  std::vector<Delivered> r;
  for (const Delivered& d : messages_) {
    if (d.hwnd == hwnd && d.msg == msg) r.push_back(d);
  }
  return r;
}
}  // namespace test

QEvent::Type MessageEvent::EventType() {
  static const int t = QEvent::registerEventType();
  return static_cast<QEvent::Type>(t);
}

HWND HandleOf(QWidget* widget) {
  if (!widget || widget->property(kDestroyed).toBool()) return nullptr;
  EnsurePump();
  Registry& r = Reg();
  auto found = r.byWidget.find(widget);
  if (found != r.byWidget.end()) return reinterpret_cast<HWND>(found->second);
  uintptr_t id = r.next++;
  r.windows[id].widget = widget;
  r.byWidget[widget] = id;
  QObject::connect(widget, &QObject::destroyed, [id] { Forget(id); });
  return reinterpret_cast<HWND>(id);
}

QWidget* FromHandle(HWND hwnd) {
  auto it = Reg().windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == Reg().windows.end()) return nullptr;
  return it->second.widget.data();
}

bool IsWindow(HWND hwnd) { return FromHandle(hwnd) != nullptr; }

void DestroyWindow(HWND hwnd) {
  QWidget* w = FromHandle(hwnd);
  if (!w) return;
  w->setProperty(kDestroyed, true);  // no new handle for a window on its way out
  // Children lose their handles with their window.
  for (QWidget* child : w->findChildren<QWidget*>()) {
    auto it = Reg().byWidget.find(child);
    if (it != Reg().byWidget.end()) Forget(it->second);
    child->setProperty(kDestroyed, true);
  }
  Forget(reinterpret_cast<uintptr_t>(hwnd));
  w->hide();
  // Deferred, so that a handler of this window can destroy it and still return through the
  // widget's own code.
  w->deleteLater();
}

void OnMessage(QWidget* widget, UINT msg, MessageHandler handler) {
  HWND h = HandleOf(widget);
  Reg().windows[reinterpret_cast<uintptr_t>(h)].handlers[msg] = std::move(handler);
}

// Only looks: unlike OnMessage, it does not give the widget a handle.
MessageHandler MessageHandlerOf(QWidget* widget, UINT msg) {
  auto found = Reg().byWidget.find(widget);
  if (found == Reg().byWidget.end()) return MessageHandler();
  const auto& handlers = Reg().windows[found->second].handlers;
  auto h = handlers.find(msg);
  return h == handlers.end() ? MessageHandler() : h->second;
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return false;
  Registry& r = Reg();
  // Held until the event is queued, so the pump cannot be deleted between the check and the post.
  std::lock_guard<std::mutex> lock(r.mutex);
  if (!r.pump) return false;
  QCoreApplication::postEvent(r.pump, new PostedEvent(reinterpret_cast<uintptr_t>(hwnd), msg, wParam, lParam));
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Reg().windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == Reg().windows.end() || !it->second.widget) return 0;
  QPointer<QWidget> widget = it->second.widget;
  // Comes after the lookup, so messages dropped for a missing window are not recorded.
  if (test::MessageSpy* spy = test::CurrentSpy()) spy->messages_.push_back({hwnd, msg, wParam, lParam});
  auto h = it->second.handlers.find(msg);
  if (h != it->second.handlers.end()) {
    MessageHandler handler = h->second;  // a copy: the handler may end the window
    return handler(wParam, lParam);
  }
  if (msg == WM_CLOSE) {
    widget->close();
    return 0;
  }
  if (msg == WM_COMMAND) {
    // A cross-cast: QWidget and CmdTarget are unrelated bases that classes such as FrameWnd and
    // View combine. A widget that is no command target falls through and gets the message as an
    // event. The command id is the low 16 bits: 0x00018001 runs 0x8001.
    if (auto* target = dynamic_cast<CmdTarget*>(widget.data())) {
      target->ExecuteCommand(LOWORD(wParam));
      return 0;
    }
  }
  MessageEvent e(msg, wParam, lParam);
  // Runs before returning, so the event can live on the stack; the result stays 0 unless the
  // widget sets it.
  QCoreApplication::sendEvent(widget, &e);
  return e.result;
}


QWidget* GetMainWindow() { return MainWnd().data(); }
void SetMainWindow(QWidget* window) { MainWnd() = window; }

// The old window is saved before the new one is set. saved_ is a QPointer, so if that window is
// deleted during the scope, null is restored instead of a dangling pointer.
MainWindowScope::MainWindowScope(QWidget* window) : saved_(GetMainWindow()) { SetMainWindow(window); }
MainWindowScope::~MainWindowScope() { SetMainWindow(saved_); }

// Setting an empty title brings back the application name.
QString AppTitle() { return Title().isEmpty() ? QCoreApplication::applicationName() : Title(); }
void SetAppTitle(const QString& title) { Title() = title; }

}  // namespace qxfw
