// The host stand-in, run as a user would start it: it loads libqx2wir.so,
// opens the editor and reports the closing message.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

QString Qx2fcon() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return QString();
  buf[n] = '\0';
  // <build>/tests/editor/editor_tests -> <build>/host/qx2fcon
  return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath() + "/../../host/qx2fcon";
}

struct HostRun {
  int exitCode;
  QString out;
};

HostRun RunHost(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(Qx2fcon(), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput())};
}

// Runs qx2fcon with arguments as raw bytes (they need not be valid text).
HostRun RunHostBytes(const std::vector<std::string>& args) {
  const std::string exe = QFile::encodeName(Qx2fcon()).toStdString();
  int out[2];
  if (::pipe(out) != 0) return {-1, QString()};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, QString::fromLocal8Bit(text.c_str())};
}

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo::exists(Qx2fcon())) GTEST_SKIP() << "qx2fcon is not built";
  }
};

TEST_F(Host, ScriptedRunSavesAPictureOfTheEditorFrame) {
  const std::string file = shelltest::WriteWiringFile("host_run.wirf");
  const QString png = QString::fromStdString(shelltest::TempPath("host_frame.png"));
  QFile::remove(png);
  HostRun r = RunHost({QString::fromStdString(file), "0x3F2", "--screenshot", png, "--delay", "300"});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  QImage img(png);
  ASSERT_FALSE(img.isNull());
  EXPECT_GE(img.width(), 400);
  EXPECT_GE(img.height(), 300);
  // Not a blank picture: the bars put more than one colour into the top rows.
  QSet<QRgb> colours;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
  EXPECT_GT(colours.size(), 10);
}

TEST_F(Host, NewConfigurationClosedWithoutChangesTellsTheHostNotApplied) {
  HostRun r = RunHost({"", "0x3F2", "--close-after", "300", "--quit-on-close"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.contains("0x0D0C wParam=0 lParam=0")) << r.out.toStdString();
}

TEST_F(Host, AFileThatIsNotAWiringFileOpensNothing) {
  const std::string bad = shelltest::TempPath("host_bad.wirf");
  FILE* f = std::fopen(bad.c_str(), "wb");
  std::fputs("plain text", f);
  std::fclose(f);
  HostRun r = RunHost({QString::fromStdString(bad), "--quit-on-close"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.contains("ShowWIRFrm returned null"));
}

// --help and --version print and end; a bad command line prints the usage
// and ends with 2, before any editor opens.
TEST_F(Host, CommandLineHelpVersionAndMistakes) {
  struct Case {
    QStringList args;
    int exitCode;
    QString printed;  // on standard output
  } const cases[] = {
      {{"--help"}, 0, "--screenshot"},
      {{"--help"}, 0, QStringLiteral("用法")},  // the toolkit's own texts in Chinese
      {{"--version"}, 0, "1.0"},
      {{"--no-such-option"}, 2, ""},
      {{"--tab", "4", "--quit-on-close"}, 2, ""},
      {{"--tab", "x", "--quit-on-close"}, 2, ""},
      {{"a.wirf", "0x3F2", "extra"}, 2, ""},
      {{"a.wirf", "zero"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(Qx2fcon(), c.args);
    ASSERT_TRUE(p.waitForFinished(20000)) << "the host did not end";
    EXPECT_EQ(p.exitCode(), c.exitCode);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(c.printed));
    if (c.exitCode == 2) {
      EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains("--tab"));
    }
  }
}

// A file name that is not valid UTF-8 (here GBK bytes) reaches the library as
// given and opens.
TEST_F(Host, AFileNameInGbkOpens) {
  wirfix::TempDir dir;
  const std::string gbkName = dir.File("\xC5\xE4\xCF\xDF.wirf");  // 配线.wirf in GBK
  ASSERT_EQ(std::rename(shelltest::WriteWiringFile("host_gbk.wirf").c_str(), gbkName.c_str()), 0);
  const std::string png = dir.File("shot.png");
  HostRun r = RunHostBytes({gbkName, "--screenshot", png, "--delay", "200"});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains("returned null")) << r.out.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(png)));
}

// A file on a read-only mount, whose head an older version sized by wDSP,
// opens in viewing and in editing mode: opening writes nothing. The mount is
// made in a private user and mount namespace (unshare -rm) of the run.
TEST_F(Host, AnOldFileOnAReadOnlyMountOpensInBothModes) {
  if (QProcess::execute("unshare", {"-rm", "true"}) != 0)
    GTEST_SKIP() << "no private mount namespace here (unshare -rm true failed)";
  wirfix::TempDir dir;
  const std::string source = dir.File("old.wirf");
  const std::vector<uint8_t> image = wirfix::ImageSizedByWDSP();
  ASSERT_TRUE(wirfix::WriteBytes(source, image));
  const std::string mount = dir.File("ro");
  ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
  for (const char* flags : {"0x3F1", "0x3F2"}) {
    SCOPED_TRACE(flags);
    const std::string png = dir.File(std::string("ro_") + flags + ".png");
    const QString script = QString(
        "mount -t tmpfs tmpfs \"$1\" && cp \"$2\" \"$1/old.wirf\" && mount -o remount,ro \"$1\" && "
        "\"$3\" \"$1/old.wirf\" \"$4\" --screenshot \"$5\" --delay 300");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start("unshare", {"-rm", "sh", "-c", script, "sh", QString::fromStdString(mount), QString::fromStdString(source),
                        Qx2fcon(), flags, QString::fromStdString(png)});
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string out = p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out;
    EXPECT_EQ(out.find("returned null"), std::string::npos) << out;
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull()) << out;
  }
  EXPECT_EQ(wirfix::ReadBytes(source), image);
}

// --tab chooses the tab that the screenshot shows, for a file and for a new
// configuration.
TEST_F(Host, TabOptionChoosesTheTabOfTheScreenshot) {
  const std::string file = shelltest::WriteWiringFile("host_tabs.wirf");
  wirfix::TempDir dir;
  for (const std::string& opened : {file, std::string()}) {
    SCOPED_TRACE(opened.empty() ? "new configuration" : opened);
    std::vector<QImage> shots;
    for (const char* tab : {"0", "2", "3"}) {
      const QString png = QString::fromStdString(dir.File(std::string("tab") + tab + ".png"));
      QStringList args{"--tab", tab, "--screenshot", png, "--delay", "300"};
      if (!opened.empty()) args.prepend(QString::fromStdString(opened));
      HostRun r = RunHost(args);
      EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
      shots.emplace_back(png);
      ASSERT_FALSE(shots.back().isNull());
    }
    EXPECT_NE(shots[0], shots[1]);
    EXPECT_NE(shots[0], shots[2]);
    EXPECT_NE(shots[1], shots[2]);
  }
}

}  // namespace
