// ShowWIRFrm in the processes where it cannot run an editor: it opens
// nothing, returns null and says why on stderr, once; the host goes on.
// This program is built three times, for the application object that the
// host made (QX_APP_KIND: 0 QApplication, 1 QGuiApplication,
// 2 QCoreApplication).
#include <dlfcn.h>
#include <iconv.h>
#include <strings.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "editor/globals.h"
#include "editor/showwirfrm.h"
#include "platform/ui/docview.h"

namespace {

// While set, the C library's GBK converter is missing as far as this
// process can tell: opening a conversion to or from GBK fails as iconv_open
// fails where the converter module is not installed.
bool g_noGbkConverter = false;

bool IsGbk(const char* code) { return code && strcasecmp(code, "GBK") == 0; }

}  // namespace

extern "C" iconv_t iconv_open(const char* to, const char* from) {
  using Open = iconv_t (*)(const char*, const char*);
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
  if (g_noGbkConverter && (IsGbk(to) || IsGbk(from))) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return real(to, from);
}

namespace {

struct CallResult {
  qxfw::SingleDocTemplate* result;
  std::string err;
};

CallResult CallShowWIRFrm() {
  testing::internal::CaptureStderr();
  qxfw::SingleDocTemplate* r = ShowWIRFrm("", 0x3F2, nullptr);
  return {r, testing::internal::GetCapturedStderr()};
}

// The first call says why and the second one says it no more.
void ExpectRefusedOnceSaying(const char* why) {
  const CallResult first = CallShowWIRFrm();
  EXPECT_EQ(first.result, nullptr);
  EXPECT_NE(first.err.find(why), std::string::npos) << first.err;
  const CallResult second = CallShowWIRFrm();
  EXPECT_EQ(second.result, nullptr);
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(g_pDocTemplate, nullptr);
}

#if QX_APP_KIND == 0

void CloseEditor(qxfw::SingleDocTemplate* t) {
  if (t && t->GetOnlyDoc()) t->GetOnlyDoc()->OnCloseDocument();
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  delete t;
  g_pDocTemplate = nullptr;
}

TEST(EntryGuard, WithoutAGbkConverterNothingOpensAndTheNextCallWithOneWorks) {
  g_noGbkConverter = true;
  ExpectRefusedOnceSaying("GBK");
  g_noGbkConverter = false;
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  qxfw::SingleDocTemplate* t = ShowWIRFrm("", 0x3F2, nullptr);
  EXPECT_NE(t, nullptr);
  CloseEditor(t);
}

TEST(EntryGuard, FromAnotherThreadNothingOpensAndTheGuiThreadStillCan) {
  CallResult first{}, second{};
  std::thread worker([&] {
    first = CallShowWIRFrm();
    second = CallShowWIRFrm();
  });
  worker.join();
  EXPECT_EQ(first.result, nullptr);
  EXPECT_NE(first.err.find("thread"), std::string::npos) << first.err;
  EXPECT_EQ(second.result, nullptr);
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(g_pDocTemplate, nullptr);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  qxfw::SingleDocTemplate* t = ShowWIRFrm("", 0x3F2, nullptr);
  EXPECT_NE(t, nullptr);
  CloseEditor(t);
}

#else

TEST(EntryGuard, WithoutAWidgetsApplicationNothingOpens) {
  ExpectRefusedOnceSaying("QApplication");
  QCoreApplication::processEvents();
}

#endif

}  // namespace

int main(int argc, char** argv) {
#if QX_APP_KIND == 0
  QApplication app(argc, argv);
#elif QX_APP_KIND == 1
  QGuiApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
