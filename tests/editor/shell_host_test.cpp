// The host stand-in, run as a user would start it: it loads libqx2wir.so,
// opens the editor and reports the closing message.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QProcessEnvironment>
#include <unistd.h>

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

}  // namespace
