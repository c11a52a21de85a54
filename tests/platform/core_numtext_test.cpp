// Locale-free number text.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cmath>
#include <string>

#include "platform/core/numtext.h"

namespace {

// A locale with a decimal comma: an installed one, or one compiled for the
// test into a temporary folder.
class CommaLocale {
 public:
  // The first installed locale that setlocale accepts stays in force for the whole process, and
  // dir_ stays empty. Otherwise a German locale is compiled, and active_ stays false if any step
  // of that fails.
  CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
      if (std::setlocale(LC_ALL, name)) {
        active_ = true;
        return;
      }
    char dir[] = "/tmp/qxlocale.XXXXXX";
    if (!::mkdtemp(dir)) return;
    dir_ = dir;
    const std::string cmd = "localedef -i de_DE -f ANSI_X3.4-1968 '" + dir_ + "/de_DE' >/dev/null 2>&1";
    // A non-zero status alone is no failure, since localedef can report warnings and still write
    // its output. The attempt is given up when LC_NUMERIC, the part that holds the decimal sign,
    // is absent too.
    if (std::system(cmd.c_str()) != 0 && !std::ifstream(dir_ + "/de_DE/LC_NUMERIC")) return;
    ::setenv("LOCPATH", dir_.c_str(), 1);
    // The C library looks in LOCPATH when setlocale runs, so the variable has to be set before
    // this call.
    active_ = std::setlocale(LC_ALL, "de_DE") != nullptr;
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    if (!dir_.empty()) {
      ::unsetenv("LOCPATH");
      std::system(("rm -rf '" + dir_ + "'").c_str());
    }
  }
  // Formats 1.5 to see the comma take effect, because a successful setlocale does not by itself
  // prove which decimal sign is used.
  bool active() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%g", 1.5);
    return active_ && std::string(buf) == "1,5";
  }

 private:
  bool active_ = false;
  std::string dir_;
};

// The texts follow %g with six significant digits: 123456789 rounds to 1.23457e+08, and 1000000
// needs an exponent while 100000 does not.
void CheckFormat() {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.0, "0"},          {0.5, "0.5"},         {-3.0, "-3"},          {57.735, "57.735"},
      {100000.0, "100000"}, {1000000.0, "1e+06"}, {0.0001, "0.0001"},    {0.00001, "1e-05"},
      {123456789.0, "1.23457e+08"}, {1.0 / 3.0, "0.333333"}, {2.5e-300, "2.5e-300"}, {1e100, "1e+100"},
  };
  for (const Case& c : cases) EXPECT_EQ(qxcore::FormatG(c.v), c.text);
}

// Parsing takes the longest decimal prefix after white space. "1e+" gives 1 because an exponent
// without digits is left out, "1,5" stops at the comma, and "0x10" stops after the zero.
void CheckParse() {
  struct Case {
    const char* text;
    double v;
  } cases[] = {
      {"12.5", 12.5},     {"  12.5abc", 12.5}, {"-3e2", -300.0}, {"+7", 7.0},  {".5", 0.5},
      {"5.", 5.0},        {"1e", 1.0},         {"1e+", 1.0},     {"2E-2x", 0.02}, {"1,5", 1.0},
      {"0x10", 0.0},      {"inf", 0.0},        {"nan", 0.0},     {"", 0.0},     {"abc", 0.0},
      {"-", 0.0},         {".", 0.0},          {"\t\n 8", 8.0},  {"57.735", 57.735},
  };
  for (const Case& c : cases) EXPECT_EQ(qxcore::ParseDouble(c.text), c.v) << c.text;
  EXPECT_EQ(qxcore::ParseDouble("1e400"), HUGE_VAL);
  EXPECT_EQ(qxcore::ParseDouble("-1e400"), -HUGE_VAL);
  EXPECT_EQ(qxcore::ParseDouble(nullptr), 0.0);
}

}  // namespace

TEST(CoreNumText, FormatG) { CheckFormat(); }
TEST(CoreNumText, ParseDouble) { CheckParse(); }

TEST(CoreNumText, IgnoreTheProcessLocale) {
  CommaLocale loc;
  if (!loc.active()) GTEST_SKIP() << "no locale with a decimal comma installed";
  CheckFormat();
  CheckParse();
}
