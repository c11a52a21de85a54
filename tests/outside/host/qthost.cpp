// qthost: a Qt host of the wiring editor that knows the library only by its
// installed header <qx2wir/showwirfrm.h>.
//
//   qthost sample.wirf      opens the editor on the sample, refuses a second
//                           one and a call from another thread, closes the
//                           editor and checks message 0x0D0C
//   qthost --gui | --core   with a QGuiApplication / QCoreApplication:
//                           ShowWIRFrm returns null and the host goes on
//   qthost --no-gbk         as if the C library had no GBK converter: null
//
// Exits 0 when everything went as the header says, else 1.
#include <dlfcn.h>
#include <iconv.h>
#include <strings.h>

#include <qx2wir/showwirfrm.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

bool noGbk = false;

}  // namespace

// For --no-gbk: the program's own iconv_open, which every library of the
// process reaches first, refuses GBK as a C library without it would.
extern "C" iconv_t iconv_open(const char* to, const char* from) {
  using Open = iconv_t (*)(const char*, const char*);
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
  if (noGbk && (strcasecmp(to, "GBK") == 0 || strcasecmp(from, "GBK") == 0)) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return real(to, from);
}

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

int Finish() {
  std::printf(failures ? "qthost: %d failures\n" : "qthost: all steps passed\n", failures);
  return failures ? 1 : 0;
}

// The editor's frame: the visible top-level window that is not the host.
QWidget* EditorFrame(QWidget* host) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != host && w->isVisible() && w->isWindow()) return w;
  return nullptr;
}

int RunEditor(int argc, char** argv, const char* sample) {
  QApplication app(argc, argv);
  QWidget host;
  host.setWindowTitle("qthost");
  host.show();

  int messages = 0;
  qxfw::WPARAM applied = 99;
  qxfw::LPARAM lParam = 99;
  qxfw::OnMessage(&host, WM_WIRING_EDITOR_CLOSED, [&](qxfw::WPARAM w, qxfw::LPARAM l) -> qxfw::LRESULT {
    ++messages;
    applied = w;
    lParam = l;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return 0;
  });

  qxfw::SingleDocTemplate* editor = ShowWIRFrm(sample, SHOW_SAVE | SHOW_SAVE_AS | 0x02, qxfw::HandleOf(&host));
  Expect(editor != nullptr, "ShowWIRFrm opens the sample");
  QWidget* frame = EditorFrame(&host);
  Expect(frame != nullptr, "the editor frame shows");
  Expect(ShowWIRFrm(sample, 0x02, qxfw::HandleOf(&host)) == nullptr, "a second editor is refused");

  qxfw::SingleDocTemplate* fromThread = editor;
  std::thread([&] { fromThread = ShowWIRFrm(sample, 0x02, nullptr); }).join();
  Expect(fromThread == nullptr, "a call from another thread is refused");
  if (!frame) return Finish();

  // As a user closes it, once the event loop runs; the message ends the
  // loop, a generous bound ends it when no message comes.
  QTimer::singleShot(0, frame, [frame] { frame->close(); });
  QTimer::singleShot(30000, &app, [&] {
    std::printf("no 0x0D0C within 30 s\n");
    app.exit(1);
  });
  app.exec();
  Expect(messages == 1, "message 0x0D0C arrives once");
  Expect(applied == 0 && lParam == 0, "its wParam says closed without applying, lParam 0");
  // The template is the host's; with this header only, it stays an opaque
  // handle that the host keeps.
  return Finish();
}

template <typename App>
int RunWithout(int argc, char** argv, const char* what) {
  App app(argc, argv);
  Expect(ShowWIRFrm("", 0x3F2, nullptr) == nullptr, what);
  Expect(ShowWIRFrm("", 0x3F2, nullptr) == nullptr, "and again, said once");
  QCoreApplication::processEvents();
  return Finish();
}

int RunWithoutGbk(int argc, char** argv) {
  QApplication app(argc, argv);
  noGbk = true;
  Expect(ShowWIRFrm("", 0x3F2, nullptr) == nullptr, "without a GBK converter ShowWIRFrm returns null");
  Expect(QApplication::topLevelWidgets().isEmpty(), "and leaves no window");
  noGbk = false;
  return Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qthost sample.wirf | --gui | --core | --no-gbk\n");
    return 2;
  }
  const char* arg = argv[1];
  if (std::strcmp(arg, "--gui") == 0)
    return RunWithout<QGuiApplication>(argc, argv, "with a QGuiApplication ShowWIRFrm returns null");
  if (std::strcmp(arg, "--core") == 0)
    return RunWithout<QCoreApplication>(argc, argv, "with a QCoreApplication ShowWIRFrm returns null");
  if (std::strcmp(arg, "--no-gbk") == 0) return RunWithoutGbk(argc, argv);
  return RunEditor(argc, argv, arg);
}
