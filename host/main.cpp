// qx2fcon: the host stand-in. It loads libqx2wir.so, shows its own window,
// opens the editor with ShowWIRFrm and reports what the editor's closing
// message (0x0D0C) said.
//
//   qx2fcon [options] [file] [flags]
//
// file: the wiring file, its bytes passed on as given; none (or "") for a new
// configuration. flags: the mode-flags word, decimal or 0x hex; default 0x3F2
// (editing, every command enabled). Options: --tab N shows tab N (0 to 3)
// first; --screenshot out.png saves the editor frame as PNG after --delay ms
// (default 800) and quits; --close-after ms sends the editor frame WM_CLOSE;
// --quit-on-close ends the host when 0x0D0C arrives; --help, --version.
// A bad command line prints the usage and exits with 2.
#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/showwirfrm.h"
#include "platform/ui/dialog.h"
#include "platform/ui/docview.h"
#include "platform/ui/window.h"

namespace {

constexpr qxfw::UINT kEditorClosed = 0x0D0C;
constexpr int kTabControl = 6138;
constexpr int kDeviceForm = 59648;            // the frame's first view
constexpr qxfw::UINT kShowDeviceFields = 0x0A00;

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


// The command line's positional arguments as the bytes that were given: a
// file name need not be valid text in any encoding (a GBK name, say), and
// decoding it to QString and back would change it.
std::vector<std::string> PositionalBytes(int argc, char** argv, const QStringList& withValue) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      for (++i; i < argc; ++i) out.emplace_back(argv[i]);
      break;
    }
    if (a.size() > 1 && a[0] == '-') {
      const QString name = QString::fromLocal8Bit(a.c_str()).section('=', 0, 0).remove(QRegularExpression("^-+"));
      if (withValue.contains(name) && a.find('=') == std::string::npos) ++i;  // the option's value
      continue;
    }
    out.push_back(a);
  }
  return out;
}

void LoadChineseTranslations(QApplication& app) {
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
    auto* t = new QTranslator(&app);
    if (t->load(QString::fromLatin1(name), dir)) {
      QApplication::installTranslator(t);
      return;
    }
    delete t;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("QX2FCON");
  QApplication::setApplicationVersion("1.0");
  qxfw::SetAppTitle("QX2FCON");
  // The editor speaks Chinese: so do the toolkit's own dialogs.
  LoadChineseTranslations(app);

  QCommandLineParser parser;
  parser.setApplicationDescription("Host stand-in: opens the wiring editor of libqx2wir.so on a file.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("file", "wiring file to open; none or \"\" for a new configuration", "[file]");
  parser.addPositionalArgument("flags", "mode-flags word, decimal or 0x hex (default 0x3F2)", "[flags]");
  const QCommandLineOption tabOpt("tab", "show tab N (0 to 3) first", "N");
  const QCommandLineOption shotOpt("screenshot", "save the editor frame as PNG and quit", "out.png");
  const QCommandLineOption delayOpt("delay", "wait ms before the screenshot (default 800)", "ms", "800");
  const QCommandLineOption closeOpt("close-after", "send the editor frame WM_CLOSE after ms", "ms");
  const QCommandLineOption quitOpt("quit-on-close", "end the host when 0x0D0C arrives");
  parser.addOptions({tabOpt, shotOpt, delayOpt, closeOpt, quitOpt});
  const QStringList withValue = {"tab", "screenshot", "delay", "close-after"};

  auto usageError = [&](const QString& message) {
    std::fprintf(stderr, "qx2fcon: %s\n\n%s", qPrintable(message), qPrintable(parser.helpText()));
    return 2;
  };
  if (!parser.parse(QApplication::arguments())) return usageError(parser.errorText());
  if (parser.isSet("help")) parser.showHelp(0);
  if (parser.isSet("version")) parser.showVersion();

  const std::vector<std::string> positional = PositionalBytes(argc, argv, withValue);
  if (positional.size() > 2) return usageError("too many arguments");
  const std::string path = positional.empty() ? std::string() : positional[0];
  uint32_t flags = 0x3F2;
  if (positional.size() > 1) {
    bool ok = false;
    flags = QString::fromStdString(positional[1]).toUInt(&ok, 0);
    if (!ok) return usageError("bad mode flags " + QString::fromStdString(positional[1]));
  }
  auto number = [&](const QCommandLineOption& opt, int low, int high, int& value) {
    if (!parser.isSet(opt)) return true;
    bool ok = false;
    value = parser.value(opt).toInt(&ok);
    return ok && value >= low && value <= high;
  };
  int tab = -1, delay = 800, closeAfter = -1;
  if (!number(tabOpt, 0, 3, tab)) return usageError("--tab takes 0, 1, 2 or 3");
  if (!number(delayOpt, 0, INT_MAX, delay)) return usageError("--delay takes a number of ms");
  if (!number(closeOpt, 0, INT_MAX, closeAfter)) return usageError("--close-after takes a number of ms");
  const QString screenshot = parser.value(shotOpt);
  const bool quitOnClose = parser.isSet(quitOpt);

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

  status->setText(QString("ShowWIRFrm(\"%1\", 0x%2)").arg(QFile::decodeName(path.c_str())).arg(flags, 0, 16));
  qxfw::SingleDocTemplate* tmpl = show(path.c_str(), flags, qxfw::HandleOf(&host));
  if (!tmpl) {
    std::printf("ShowWIRFrm returned null\n");
    std::fflush(stdout);
    status->setText("ShowWIRFrm returned null: the file was not opened");
    if (!screenshot.isEmpty() || quitOnClose) return 1;
  }

  if (tab >= 0) {
    // As a user picks it: the tab control of the frame's tab bar.
    auto pickTab = [tmpl, tab] {
      if (auto* tabs = qobject_cast<QTabBar*>(qxfw::FindControl(EditorFrame(tmpl), kTabControl)))
        tabs->setCurrentIndex(tab);
    };
    pickTab();
    // A new configuration shows its device fields, and with them tab 0, once
    // the editor's views are ready, which a message tells the form after
    // ShowWIRFrm has returned: the tab is picked again right after it.
    QWidget* form = path.empty() ? qxfw::FindControl(EditorFrame(tmpl), kDeviceForm) : nullptr;
    if (qxfw::MessageHandler shown = form ? qxfw::MessageHandlerOf(form, kShowDeviceFields) : nullptr) {
      qxfw::OnMessage(form, kShowDeviceFields, [form, shown, pickTab](qxfw::WPARAM w, qxfw::LPARAM l) {
        const qxfw::LRESULT r = shown(w, l);
        qxfw::OnMessage(form, kShowDeviceFields, shown);  // once: a later New starts at tab 0
        pickTab();
        return r;
      });
    }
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
