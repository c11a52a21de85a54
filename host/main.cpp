// qx2fcon: the host stand-in. It loads libqx2wir.so, shows its own window,
// opens the editor with ShowWIRFrm and reports what the editor's closing
// message (0x0D0C) said.
//
//   qx2fcon [file.wirf] [flags] [--screenshot out.png] [--delay ms]
//           [--close-after ms] [--quit-on-close]
//
// file: the wiring file; none (or "") for a new configuration. flags: the
// mode-flags word, decimal or 0x hex; default 0x3F2 (editing, every command
// enabled). --screenshot saves the editor frame as PNG after --delay ms
// (default 800) and quits. --close-after sends the editor frame WM_CLOSE after
// that many ms; --quit-on-close ends the host when 0x0D0C arrives.
#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

#include "editor/showwirfrm.h"
#include "platform/ui/docview.h"
#include "platform/ui/window.h"

namespace {

constexpr qxfw::UINT kEditorClosed = 0x0D0C;

QString ExeDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return QDir::currentPath();
  buf[n] = '\0';
  return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

// The library from the program's own folder, else from the build's editor folder.
void* LoadEditor(std::string& error) {
  const QStringList places = {ExeDir() + "/libqx2wir.so", QStringLiteral(QX_EDITOR_DIR "/libqx2wir.so")};
  for (const QString& p : places) {
    if (!QFileInfo::exists(p)) continue;
    if (void* h = dlopen(QFile::encodeName(p).constData(), RTLD_NOW | RTLD_LOCAL)) return h;
    error = dlerror();
  }
  if (error.empty()) error = "libqx2wir.so not found";
  return nullptr;
}

QWidget* EditorFrame(qxfw::SingleDocTemplate* tmpl) {
  if (!tmpl || !tmpl->GetOnlyDoc() || !tmpl->GetOnlyDoc()->GetFirstView()) return nullptr;
  return tmpl->GetOnlyDoc()->GetFirstView()->GetParentFrame();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("QX2FCON");
  qxfw::SetAppTitle("QX2FCON");

  QString file, screenshot;
  uint32_t flags = 0x3F2;
  int delay = 800;
  bool quitOnClose = false;
  int closeAfter = -1;
  int positional = 0;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--screenshot" && i + 1 < args.size()) {
      screenshot = args[++i];
    } else if (a == "--delay" && i + 1 < args.size()) {
      delay = args[++i].toInt();
    } else if (a == "--close-after" && i + 1 < args.size()) {
      closeAfter = args[++i].toInt();
    } else if (a == "--quit-on-close") {
      quitOnClose = true;
    } else if (positional == 0) {
      file = a;
      ++positional;
    } else if (positional == 1) {
      bool ok = false;
      flags = a.toUInt(&ok, 0);
      if (!ok) {
        std::fprintf(stderr, "qx2fcon: bad mode flags %s\n", qPrintable(a));
        return 2;
      }
      ++positional;
    }
  }

  std::string error;
  void* lib = LoadEditor(error);
  if (!lib) {
    std::fprintf(stderr, "qx2fcon: %s\n", error.c_str());
    return 1;
  }
  auto show = reinterpret_cast<ShowWIRFrmProc>(dlsym(lib, "ShowWIRFrm"));
  if (!show) {
    std::fprintf(stderr, "qx2fcon: no ShowWIRFrm in libqx2wir.so\n");
    return 1;
  }

  QMainWindow host;
  host.setWindowTitle("QX2FCON");
  auto* status = new QLabel(&host);
  status->setMargin(12);
  host.setCentralWidget(status);
  host.resize(480, 160);
  host.show();
  qxfw::SetMainWindow(&host);
  qxfw::OnMessage(&host, kEditorClosed, [&](qxfw::WPARAM w, qxfw::LPARAM l) -> qxfw::LRESULT {
    const QString text = QString("0x0D0C wParam=%1 lParam=%2: %3")
                             .arg(w)
                             .arg(l)
                             .arg(w == 1 ? "saved and applied" : "closed without applying");
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
    status->setText(text);
    if (quitOnClose) QTimer::singleShot(0, &app, &QApplication::quit);
    return 0;
  });

  const QByteArray path = QFile::encodeName(file);
  status->setText(QString("ShowWIRFrm(\"%1\", 0x%2)").arg(file).arg(flags, 0, 16));
  qxfw::SingleDocTemplate* tmpl = show(path.constData(), flags, qxfw::HandleOf(&host));
  if (!tmpl) {
    std::printf("ShowWIRFrm returned null\n");
    std::fflush(stdout);
    status->setText("ShowWIRFrm returned null: the file was not opened");
    if (!screenshot.isEmpty() || quitOnClose) return 1;
  }

  if (closeAfter >= 0) {
    QTimer::singleShot(closeAfter, &app, [tmpl] {
      if (QWidget* frame = EditorFrame(tmpl)) qxfw::PostMessage(qxfw::HandleOf(frame), qxfw::WM_CLOSE);
    });
  }
  if (!screenshot.isEmpty()) {
    QTimer::singleShot(delay, &app, [&] {
      QWidget* frame = EditorFrame(tmpl);
      const bool ok = frame && frame->grab().save(screenshot, "PNG");
      std::printf(ok ? "screenshot %s\n" : "no screenshot %s\n", qPrintable(screenshot));
      std::fflush(stdout);
      app.exit(ok ? 0 : 1);
    });
  }
  return app.exec();
}
