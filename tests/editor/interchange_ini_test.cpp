/*
 * Checks the INI reader from the bottom up: parsing, trimming and splitting a text in place, then
 * reading items from a CFileStream, then the stream by itself. Names, values and fields come back
 * as pointers into the caller's buffer, so they last only until it is reused or freed. The helpers
 * Split and ReadItems copy them into strings for that reason.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/interchange/filestream.h"
#include "editor/interchange/ini.h"
#include "interchange_support.h"

namespace {

using qxtest::TempFile;

struct ParseCase {
  const char* line;
  int kind;
  const char* name;
  const char* value;
};

// A section survives a missing closing bracket, and text after the first bracket is dropped. A
// pair splits at the first equals sign, so k=v=w has the value v=w, and a line with nothing on one
// side of the sign is noise.
TEST(IniParseLine, ClassifiesSectionsKeysAndNoise) {
  const ParseCase cases[] = {
      {"  [ SVCB ]  ", INI_SECTION, "SVCB", nullptr},
      {"[]", INI_NONE, nullptr, nullptr},
      {"[ ]", INI_NONE, nullptr, nullptr},
      {"[GOCB", INI_SECTION, "GOCB", nullptr},
      {"[GO]CB]", INI_SECTION, "GO", nullptr},
      {"a=b", INI_KEYVALUE, "a", "b"},
      {" key\t=  some value \r\n", INI_KEYVALUE, "key", "some value"},
      {"k=v=w", INI_KEYVALUE, "k", "v=w"},
      {"ab=", INI_NONE, nullptr, nullptr},
      {"=ab", INI_NONE, nullptr, nullptr},
      {"abc", INI_NONE, nullptr, nullptr},
      {"ab", INI_NONE, nullptr, nullptr},
      {"  ab  \r\n", INI_NONE, nullptr, nullptr},
      {"", INI_NONE, nullptr, nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The parser writes terminators into the text, so it gets a writable copy; the + 1 takes the
    // final NUL along.
    std::vector<char> buf(c.line, c.line + strlen(c.line) + 1);
    // Address 1 is neither null nor usable. It reveals an output that was not set, as noise must
    // set both pointers to null.
    char* name = reinterpret_cast<char*>(1);
    char* value = reinterpret_cast<char*>(1);
    EXPECT_EQ(IniParseLine(buf.data(), &name, &value), c.kind);
    if (c.name) {
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.name);
    } else {
      EXPECT_EQ(name, nullptr);
    }
    if (c.value) {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, c.value);
    } else {
      EXPECT_EQ(value, nullptr);
    }
    // Results point into the caller's buffer.
    if (name) {
      EXPECT_GE(name, buf.data());
      EXPECT_LT(name, buf.data() + buf.size());
    }
  }
}

// Nothing is moved: the result points to offset 3, behind the leading blanks, and the last letter
// at offset 6 gets its terminator at 7. Blanks alone give an empty string, not null.
TEST(IniTrim, TrimsInPlace) {
  char text[] = " \t ab c \r\n";
  char* start = nullptr;
  IniTrim(text, &start);
  EXPECT_EQ(start, text + 3);
  EXPECT_STREQ(start, "ab c");
  EXPECT_EQ(text[7], 0);  // terminator written behind the last non-blank

  char blanks[] = " \r\n\t ";
  IniTrim(blanks, &start);
  EXPECT_STREQ(start, "");
}

// The maximum must not exceed the 80 entries of the local array.
std::vector<std::string> Split(const char* text, int maximum, bool trim) {
  std::vector<char> buf(text, text + strlen(text) + 1);
  char* fields[80];
  int n = trim ? IniSplitTrim(buf.data(), fields, maximum, ',')
               : IniSplit(buf.data(), fields, maximum, ',');
  return std::vector<std::string>(fields, fields + n);
}

// Text beyond the maximum is dropped, not left in the last field: with 3, "a,b,c,d" ends in "c"
// and not "c,d". A null argument or a maximum of 0 gives no fields.
TEST(IniSplit, SplitsAtSeparatorUpToMaximum) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("a, b ,c", 80, true), (V{"a", "b", "c"}));
  EXPECT_EQ(Split("a, b ,c", 80, false), (V{"a", " b ", "c"}));
  EXPECT_EQ(Split("a,b,c,d", 3, false), (V{"a", "b", "c"}));
  EXPECT_EQ(Split("a,b,c", 3, false), (V{"a", "b", "c"}));
  EXPECT_EQ(Split("abc", 80, false), (V{"abc"}));
  EXPECT_EQ(Split("", 80, false), (V{""}));
  EXPECT_EQ(Split(",,", 80, true), (V{"", "", ""}));
  EXPECT_EQ(Split("a,b", 1, false), (V{"a"}));

  char text[] = "a,b";
  char* fields[4];
  EXPECT_EQ(IniSplit(text, fields, 0, ','), 0);
  EXPECT_EQ(IniSplit(nullptr, fields, 4, ','), 0);
  EXPECT_EQ(IniSplit(text, nullptr, 4, ','), 0);
}

// Every item of a file as "kind:name=value" texts, with the line counter.
std::vector<std::string> ReadItems(const std::string& content, int bufferSize, int* lines) {
  TempFile file(content);
  CFileStream stream;
  EXPECT_TRUE(stream.Open(file.path().c_str(), "r"));
  std::vector<std::string> items;
  std::vector<char> buffer(static_cast<size_t>(bufferSize));
  *lines = 0;
  // The bound ends the loop even if INI_END never comes.
  for (int guard = 0; guard < 1000; ++guard) {
    char* name;
    char* value;
    int kind = IniReadItem(lines, stream, buffer.data(), bufferSize, &name, &value);
    if (kind == INI_END) {
      EXPECT_EQ(name, nullptr);
      break;
    }
    std::string item = std::to_string(kind) + ":" + name;
    if (value) item += std::string("=") + value;
    items.push_back(item);
  }
  return items;
}

// The count is 8 and not 9 because the last line has no line end: reading it already reaches the
// end of the file, so no further read is counted.
TEST(IniReadItem, ReadsItemsAndSkipsCommentsAndNoise) {
  int lines = 0;
  std::vector<std::string> items = ReadItems(
      "// comment\r\n"
      "[SVCB]\r\n"
      "key = value // note\r\n"
      "a=1//2\r\n"
      "\r\n"
      "ab\r\n"
      "garbage line\r\n"
      "last=line",  // no line end
      1024, &lines);
  EXPECT_EQ(items, (std::vector<std::string>{"1:SVCB", "2:key=value", "2:a=1", "2:last=line"}));
  EXPECT_EQ(lines, 8);
}

// The text with the NUL byte is built with an explicit length of 9, since a std::string made from
// the bare literal would stop at that byte.
TEST(IniReadItem, EndsOnEmptyStreamAndOnCommentOnlyTail) {
  int lines = 0;
  EXPECT_TRUE(ReadItems("", 1024, &lines).empty());
  EXPECT_TRUE(ReadItems("// only\n\n  \n", 1024, &lines).empty());
  EXPECT_EQ(lines, 4);  // three lines and the read that finds the end
  // A line starting with a NUL byte is noise, not the end of the file.
  EXPECT_EQ(ReadItems(std::string("\0x=y\nk=v\n", 9), 1024, &lines),
            (std::vector<std::string>{"2:k=v"}));
}

TEST(IniReadItem, LongLineArrivesInPieces) {
  int lines = 0;
  // With a 16-byte buffer, 15 bytes per read: "abcdefgh=123456" and "789=xyz\n".
  std::vector<std::string> items = ReadItems("abcdefgh=123456789=xyz\n", 16, &lines);
  EXPECT_EQ(items, (std::vector<std::string>{"2:abcdefgh=123456", "2:789=xyz"}));
  // Two pieces and the read that finds the end. Each piece is parsed as a line of its own, which
  // is how 789 becomes a key.
  EXPECT_EQ(lines, 3);
}

// The buffer starts with "x" so that ReadLine can be seen to empty it. Without a file even a
// ReadAll of 0 bytes fails, though it succeeds on an open one.
TEST(CFileStream, WithoutFile) {
  CFileStream s;
  char buf[8] = "x";
  EXPECT_TRUE(s.IsEOF());
  EXPECT_EQ(s.Read(buf, 4), -1);
  EXPECT_EQ(s.Write(buf, 4), -1);
  EXPECT_FALSE(s.ReadAll(buf, 0));
  EXPECT_EQ(s.Seek(0, 0), -1);
  EXPECT_EQ(s.GetLength(), -1);
  EXPECT_EQ(s.GetPosition(), -1);
  EXPECT_EQ(s.ReadLine(buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(s.Close(), 0);
  EXPECT_FALSE(s.Attach(nullptr));
  EXPECT_FALSE(s.Open("/nonexistent/dir/file.ini", "r"));
}

// Binary mode keeps the line ends as they are, so the length is 10 + 7 + 1 = 18 bytes.
TEST(CFileStream, ReadsSeeksAndMeasures) {
  TempFile file("line one\r\nsecond\n3");
  CFileStream s;
  ASSERT_TRUE(s.Open(file.path().c_str(), "rb"));
  char buf[64];
  EXPECT_TRUE(s.ReadAll(buf, 0));
  EXPECT_FALSE(s.ReadAll(buf, -1));
  EXPECT_EQ(s.Read(buf, 0), 0);
  EXPECT_EQ(s.GetLength(), 18);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.ReadLine(buf, sizeof buf), 10);
  EXPECT_STREQ(buf, "line one\r\n");
  EXPECT_EQ(s.Seek(2, 0), 10);  // returns the old position
  EXPECT_EQ(s.GetPosition(), 2);
  EXPECT_EQ(s.Read(buf, 100), 16);  // short at the end
  EXPECT_TRUE(s.IsEOF());
  EXPECT_EQ(s.SeekToBegin(), 18);
  // The failed call has still consumed the 18 bytes it found, as the old position returned next
  // shows.
  EXPECT_FALSE(s.ReadAll(buf, 19));  // not all bytes there
  EXPECT_EQ(s.SeekToBegin(), 18);
  EXPECT_TRUE(s.ReadAll(buf, 18));
  EXPECT_EQ(memcmp(buf, "line one\r\nsecond\n3", 18), 0);

  FILE* raw = s.Detach();
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(s.IsEOF());
  EXPECT_TRUE(s.Attach(raw));  // takes ownership again; the destructor closes
  // The position belongs to the FILE, so detaching and attaching leave it at 18.
  EXPECT_EQ(s.SeekToBegin(), 18);
  EXPECT_EQ(s.ReadLine(buf, 5), 4);  // a piece of at most size - 1 bytes
  EXPECT_STREQ(buf, "line");
}

TEST(CFileStream, WritesLinesAndFormattedText) {
  TempFile file("");
  {
    CFileStream s;
    ASSERT_TRUE(s.Open(file.path().c_str(), "wb"));
    s.Printf("%d,%s", 12, "ab");
    s.NewLine();
    EXPECT_TRUE(s.WriteAll("xyz", 3));
    EXPECT_EQ(s.Write("!", 1), 1);
    EXPECT_EQ(s.Close(), 0);
  }
  CFileStream r;
  ASSERT_TRUE(r.Open(file.path().c_str(), "rb"));
  char buf[32] = {};
  // Printf wrote 5 bytes, NewLine 2, WriteAll 3 and Write 1. Closing the writer first puts
  // buffered output into the file before it is opened again.
  EXPECT_EQ(r.Read(buf, sizeof buf), 11);
  EXPECT_STREQ(buf, "12,ab\r\nxyz!");
}

}  // namespace
