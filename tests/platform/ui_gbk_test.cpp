// GBK <-> QString: the text of every conversion, one after another, whatever
// the conversion before it met (a damaged byte, a cut character, a long text).
#include "platform/ui/gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using qxfw::FromGbk;
using qxfw::ToGbk;

struct FromCase {
  std::string gbk;
  size_t size;
  std::u16string text;
};

TEST(Gbk, FromGbkTextsInARow) {
  const std::string longText(5000, 'A');
  const std::vector<FromCase> cases = {
      {"Ua", std::string::npos, u"Ua"},
      {"\xD7\xB0\xD6\xC3", std::string::npos, u"\u88C5\u7F6E"},   // 装置
      {"\xB0", std::string::npos, u"\uFFFD"},                      // a lead byte cut at the end
      {"\xB0\xA1", std::string::npos, u"\u554A"},                  // 啊, after the cut one
      {"1#\xC4\xB8\xCF\xDF", std::string::npos, u"1#\u6BCD\u7EBF"},  // 1#母线
      {"a\x80z", std::string::npos, u"a\u20ACz"},                  // the euro sign of code page 936
      {"a\xFFz", std::string::npos, u"a\uFFFDz"},                  // a byte that is no GBK
      {"\xFF\xB0\xA1", std::string::npos, u"\uFFFD\u554A"},
      {"\xB0\xA1\xB0\xA1", 3, u"\u554A\uFFFD"},                    // the field ends inside a character
      {std::string("ab\0cd", 5), 5, u"ab"},                        // up to the first NUL
      {"abc", 2, u"ab"},
      {"", std::string::npos, u""},
      {longText, std::string::npos, std::u16string(5000, u'A')},
      {"\xD7\xB0", std::string::npos, u"\u88C5"},
  };
  for (int round = 0; round < 2; ++round)
    for (const FromCase& c : cases) {
      const size_t size = c.size == std::string::npos ? c.gbk.size() : c.size;
      EXPECT_EQ(FromGbk(c.gbk.data(), size), QString::fromStdU16String(c.text))
          << "bytes \"" << c.gbk.substr(0, 16) << "\" of " << size;
    }
  EXPECT_EQ(FromGbk(static_cast<const char*>(nullptr), 4), QString());
  EXPECT_EQ(FromGbk("\xD7\xB0"), QString::fromStdU16String(u"\u88C5")) << "to the terminator";
}

TEST(Gbk, ToGbkTextsInARow) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ToGbk(QString::fromStdU16String(u"\u88C5\u7F6E")), "\xD7\xB0\xD6\xC3");
    EXPECT_EQ(ToGbk(QString::fromStdU16String(u"a\U0001F600b")), "a??b") << "no GBK form: one '?' a unit";
    EXPECT_EQ(ToGbk(QStringLiteral("Ua")), "Ua");
    EXPECT_EQ(ToGbk(QString()), "");
    EXPECT_EQ(qxfw::GbkLength(QString::fromStdU16String(u"1#\u6BCD\u7EBF")), 6u);
  }
}

// Conversions on other threads at the same time give their own texts.
TEST(Gbk, ConversionsOnSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 500; ++i) {
        if (FromGbk(t % 2 ? "\xD7\xB0" : "\xB0") != QString::fromStdU16String(t % 2 ? u"\u88C5" : u"\uFFFD"))
          ++wrong[t];
        if (ToGbk(QString::fromStdU16String(u"\u554A")) != "\xB0\xA1") ++wrong[t];
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
