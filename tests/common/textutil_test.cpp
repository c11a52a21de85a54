#include "common/textutil.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringList>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "model/wirfile.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "platform/ui/window.h"

namespace {

// GBK characters whose trail byte is '\' (0x5C) or '|' (0x7C).
const char kTrailBackslash[] = "\x81\x5C";  // 乗
const char kTrailBar[] = "\x81\x7C";        // 亅

std::string Expected(const std::string& name) {
  return "名称［" + name + "］中不能包含下列字符：\n\n    , < > ? * | \\ / . : \n\n如果一定要用，请换成全角字符。";
}

TEST(NameChars, AcceptedNames) {
  const std::string cases[] = {
      "1#主变高压侧",
      "A／B",                                   // full-width slash
      "电压，电流：？",                          // full-width forms of forbidden characters
      std::string("TV") + kTrailBackslash + "1",  // trail byte 0x5C is no backslash
      std::string(kTrailBar) + kTrailBar,       // trail byte 0x7C is no bar
      "a b\tc-_+=()[]#!",
      "",
  };
  for (const std::string& name : cases) {
    EXPECT_EQ(NameCharsMessage(name.c_str()), "") << name;
    qxfw::prompt::Script script;
    EXPECT_EQ(CheckNameChars(name.c_str()), 1) << name;
    EXPECT_TRUE(script.Prompts().empty()) << name;
  }
}

TEST(NameChars, EachForbiddenCharacterRejects) {
  for (char c : std::string(",<>?*|\\/.:")) {
    const std::string name = std::string("线路") + c + "1";
    qxfw::prompt::Script script({qxfw::IDOK});
    EXPECT_EQ(CheckNameChars(name.c_str()), 0) << c;
    ASSERT_EQ(script.Prompts().size(), 1u) << c;
    const qxfw::prompt::Record& box = script.Prompts()[0];
    EXPECT_EQ(box.text, Expected(name)) << c;
    EXPECT_EQ(box.style, qxfw::MB_ICONERROR) << c;
    EXPECT_EQ(box.caption, qxfw::ToGbk(qxfw::AppTitle())) << c;  // the framework's box
  }
}

TEST(NameChars, MessageQuotesTheNameAsTyped) {
  EXPECT_EQ(NameCharsMessage("A/B"), Expected("A/B"));
  // A "%s" in the name is text, not a format.
  EXPECT_EQ(NameCharsMessage("%s.%d"), Expected("%s.%d"));
  // A forbidden character after double-byte characters is still found.
  const std::string name = std::string(kTrailBackslash) + "\\";
  EXPECT_EQ(NameCharsMessage(name.c_str()), Expected(name));
}

TEST(NameChars, LeadByteBeforeTerminatorEndsTheScan) {
  // A lone lead byte at the end is one character; the scan must not step
  // over the terminator into what lies behind it.
  char buffer[8] = {'A', '\x81', '\0', '/', '\0', 0, 0, 0};
  EXPECT_EQ(NameCharsMessage(buffer), "");
  EXPECT_EQ(GbkCharSize(buffer + 1), 1u);
  EXPECT_EQ(GbkCharSize(buffer + 2), 0u);
}

TEST(TrimRight, RemovesTrailingSpacesOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"主变  ", "主变"}, {"   ", ""}, {"", ""},        {" a b ", " a b"},
      {"a\t", "a\t"},     {"a \t ", "a \t"}, {"无空格", "无空格"},
  };
  for (const auto& [in, out] : cases) {
    std::vector<char> text(in.begin(), in.end());
    text.push_back('\0');
    TrimRight(text.data());
    EXPECT_STREQ(text.data(), out.c_str()) << '[' << in << ']';
    std::string s = in;
    TrimRight(s);
    EXPECT_EQ(s, out) << '[' << in << ']';
  }
}

TEST(Lookups, FindDWord) {
  const std::vector<uint32_t> values = {7, 3, 9, 3};
  EXPECT_EQ(FindDWord(values, 3), 1);
  EXPECT_EQ(FindDWord(values, 9), 2);
  EXPECT_EQ(FindDWord(values, 4), -1);
  EXPECT_EQ(FindDWord({}, 0), -1);
}

TEST(Lookups, FindCode5WalksNativeRows) {
  const CodeTextRow rows[] = {{40, "a"}, {41, "b"}, {42, "c"}, {41, "d"}, {200, "e"}};
  EXPECT_EQ(FindCode5(rows, 5, 40), 0);
  EXPECT_EQ(FindCode5(rows, 5, 41), 1);
  EXPECT_EQ(FindCode5(rows, 5, 42), 2);
  EXPECT_EQ(FindCode5(rows, 5, 200), 4);
  EXPECT_EQ(FindCode5(rows, 4, 200), -1);    // only `count` rows are looked at
  EXPECT_EQ(FindCode5(rows, 5, 200 + 256), -1);
  EXPECT_EQ(FindCode5(rows, 0, 40), -1);
  EXPECT_EQ(FindCode5(rows, -3, 40), -1);
  EXPECT_EQ(FindCode5(nullptr, 5, 40), -1);
  // Over a real flag list.
  const CodeTextList& breaker = DigitalFlagList(2);
  EXPECT_EQ(FindCode5(breaker.rows, breaker.count, 45), 4);
  EXPECT_EQ(FindCode5(breaker.rows, breaker.count, 44), -1);
}

TEST(NamesNoCase, FoldsAsciiInSingleByteCharactersOnly) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"1#主变TA", "1#主变ta", true},
      {"abcXYZ", "ABCxyz", true},
      {"abc", "abd", false},
      {"abc", "abcd", false},
      // Trail bytes in the letter ranges are not letters.
      {"\x81\x41", "\x81\x61", false},
      {"\xB0\x5A", "\xB0\x7A", false},
      {"\x81\x41", "\x81\x41", true},
      // A lead byte at the very end is a single byte and compares as itself.
      {"A\x81", "a\x81", true},
      {"@[`{", "@[`{", true},
      {"@", "`", false},  // 0x40 and 0x60 are not a case pair
      {"[", "{", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GbkNamesEqualNoCase(c.a.c_str(), 48, c.b.c_str(), 48), c.equal) << c.a << " | " << c.b;
  }
}

TEST(NamesNoCase, StopsAtTheFieldSize) {
  char field[48];
  std::memset(field, 'x', sizeof field);  // no terminator in the field
  const std::string name(48, 'X');
  EXPECT_TRUE(GbkNamesEqualNoCase(field, sizeof field, name.c_str(), 64));
  EXPECT_FALSE(GbkNamesEqualNoCase(field, sizeof field, (name + "X").c_str(), 64));
}

unsigned StoreArg(void* arg) {
  static_cast<std::promise<int>*>(arg)->set_value(42);
  return 0;
}

TEST(BeginThread, RunsTheProcedureWithItsArgument) {
  std::promise<int> ran;
  std::future<int> result = ran.get_future();
  unsigned id = 0;
  EXPECT_NE(BeginThread(&StoreArg, &ran, 0, &id), 0u);
  EXPECT_EQ(result.get(), 42);
  EXPECT_NE(id, 0u);

  std::promise<int> again;
  std::future<int> second = again.get_future();
  EXPECT_NE(BeginThread(&StoreArg, &again, 0, nullptr), 0u);
  EXPECT_EQ(second.get(), 42);
}

TEST(BeginThread, RefusesWhatItCannotStart) {
  EXPECT_EQ(BeginThread(nullptr, nullptr, 0, nullptr), 0u);
  unsigned id = 5;
  EXPECT_EQ(BeginThread(&StoreArg, nullptr, 4 /* suspended */, &id), 0u);
  EXPECT_EQ(id, 5u);
}

QStringList GbkItems(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list << qxfw::FromGbk(item);
  return list;
}

TEST(SelectComboString, SelectsTheExactItemAndShowsTheText) {
  QComboBox box;
  box.setEditable(true);
  box.addItems(GbkItems({"500.00", "220.00", "自耦变", "ab"}));
  EXPECT_EQ(SelectComboString(&box, "自耦变"), 2);
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_EQ(qxfw::ToGbk(box.currentText()), "自耦变");

  EXPECT_EQ(SelectComboString(&box, "AB"), -1);  // the comparison keeps case
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(qxfw::ToGbk(box.currentText()), "AB");

  EXPECT_EQ(SelectComboString(&box, "220"), -1);  // no prefix match
  EXPECT_EQ(qxfw::ToGbk(box.currentText()), "220");
}

TEST(SelectComboString, EmptyAndListBoxes) {
  QComboBox empty;
  empty.setEditable(true);
  EXPECT_EQ(SelectComboString(&empty, "1000.00"), -1);
  EXPECT_EQ(qxfw::ToGbk(empty.currentText()), "1000.00");

  QComboBox list;  // drop-down list: no edit part
  list.addItems(GbkItems({"主变", "厂用变"}));
  list.setCurrentIndex(0);
  EXPECT_EQ(SelectComboString(&list, "厂用变"), 1);
  EXPECT_EQ(list.currentIndex(), 1);
  EXPECT_EQ(SelectComboString(&list, "励磁变"), -1);
  EXPECT_EQ(list.currentIndex(), -1);
}

}  // namespace

namespace {

uint32_t AddSensor(CWIRFile& file, const std::string& name) {
  UNIT2_STRUCT s{};
  s.byKind = 2;
  wir::SetName(s.szName, name.c_str());
  file.SaveUnit(s);
  return s.dwID;
}

TEST(FindU2ByName, FirstRecordWhoseNameMatchesUpToAsciiCase) {
  CWIRFile file;
  EXPECT_EQ(FindU2ByName(file, "x"), nullptr);  // no sensors at all
  const uint32_t tv = AddSensor(file, "1#母线TV");
  const uint32_t ta = AddSensor(file, "1#主变Ta");
  AddSensor(file, "1#主变TA");                          // same name but for case: found second
  const uint32_t upper = AddSensor(file, "\x81\x41" "1");  // trail byte 'A'
  const struct {
    const char* name;
    uint32_t id;  // 0: not found
  } cases[] = {
      {"1#母线TV", tv},
      {"1#母线tv", tv},
      {"1#主变ta", ta},
      {"1#主变TA", ta},
      {"\x81\x41" "1", upper},
      {"\x81\x61" "1", 0},  // differs in a trail byte only: another character
      {"1#主变", 0},
      {"1#主变TA ", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    UNIT2_STRUCT* found = FindU2ByName(file, c.name);
    EXPECT_EQ(found ? found->dwID : 0u, c.id) << c.name;
  }
}

TEST(FindU2ByName, NameFillingTheWholeField) {
  CWIRFile file;
  const uint32_t id = AddSensor(file, "x");
  UNIT2_STRUCT* s = file.GetUnit2(id);
  ASSERT_NE(s, nullptr);
  std::memset(s->szName, 'a', sizeof s->szName);  // as read from a file: no terminator
  EXPECT_EQ(FindU2ByName(file, std::string(48, 'A').c_str()), s);
  EXPECT_EQ(FindU2ByName(file, std::string(49, 'A').c_str()), nullptr);
  EXPECT_EQ(FindU2ByName(file, std::string(47, 'A').c_str()), nullptr);
}

}  // namespace
