/*
 * Compares the code-to-text tables and their lookup functions with expected values written out by
 * hand, so a lost, changed or reordered row fails a test. Most expected texts are ordinary
 * literals of this source, which match only if they are compiled to the same bytes as the tables;
 * the first test pins those bytes down with hex escapes. The lookups are also given codes outside
 * their tables, where the fallback is checked. The tests only read the tables, so they can run in
 * any order.
 */
#include "common/codetexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/textutil.h"

namespace {

// A fixed-size text field: terminated inside the field, zero behind it.
void ExpectCleanField(const char* field, size_t size, const char* text) {
  // Strictly less, because the terminator needs a byte too: the five bytes of "DU-3R" need a field
  // of at least six. A failure here leaves only this helper; the calling test goes on.
  ASSERT_LT(std::strlen(text), size) << text;
  EXPECT_STREQ(field, text);
  // Starts at the terminator and runs to the end of the field. The string comparison above stops
  // at the first zero and would not notice bytes left behind it.
  for (size_t i = std::strlen(text); i < size; ++i) EXPECT_EQ(field[i], '\0') << text << " byte " << i;
}

// Comparing with a plain Chinese literal would also pass if table and test were both compiled to
// UTF-8. Hex escapes are not converted by the compiler, so they fix the actual bytes.
TEST(CodeTexts, TextsAreGbkBytes) {
  // The tables are compiled from UTF-8 sources; what the program holds must
  // be GBK, including full-width digits and Roman numerals.
  EXPECT_STREQ(QuantityName(63), "\xC6\xE4\xCB\xFB");  // 其他
  EXPECT_STREQ(DigitalFlagText(1, 54), "\xA2\xF1\xB6\xCE");  // Ⅰ段
  EXPECT_STREQ(CodeText(g_CodeTexts.trSubclass, 3), "\xD7\xD4\xC5\xBA\xB1\xE4");  // 自藕变
  // Searches for a part only, since a role format also holds the number conversion and the rest of
  // the text.
  EXPECT_NE(std::string(GetRoleFormat(143)).find("\xD7\xD4\xF1\xEE"), std::string::npos);  // 自耦
  EXPECT_NE(std::string(GetRoleFormat(150)).find("\xA3\xB1"), std::string::npos);  // １
}

// The position of a row matters as well as its content, because FindDevModel() returns the row
// index: type 5 gives 0, type 11 gives 1 and type 0 gives 5.
TEST(CodeTexts, DeviceModelTableRowsInListOrder) {
  struct Row {
    uint16_t type;
    const char* code;
    const char* description;
  };
  const Row expected[] = {
      {5, "VA-3", "VA-3嵌入式线路故障录波分析装置(2.X版)"},
      {11, "RE-3R", "RE-3R嵌入式发变组故障录波装置(2.X版)"},
      {12, "DU-3R", "DU-3R嵌入式主变故障录波装置(2.X版)"},
      {4, "VA-3.", "VA-3嵌入式线路故障录波分析装置(1.X版)"},
      {2, "DA-2", "DA-2线路故障录波分析装置"},
      {0, "RI-2Z", "RI-2Z/DA-2BE一般发变组故障录波分析装置"},
      {10, "VU-701", "VU-701嵌入式电力系统同步连续记录装置"},
      {6, "RU-101", "RU-101便携式故障录波分析装置-32A32D(增强版)"},
      {1, "RI-2Z+", "RI-2Z+抽水蓄能发变组故障录波分析装置"},
  };
  // Makes the loop below cover both lists exactly; a row added to the table stops the build until
  // it is added here.
  static_assert(std::size(expected) == kDevModelCount);
  for (int i = 0; i < kDevModelCount; ++i) {
    // Adds the row index to each failure, including those reported from inside ExpectCleanField().
    SCOPED_TRACE(i);
    EXPECT_EQ(g_DevModelTable[i].wType, expected[i].type);
    // The code is copied whole into the head's model field.
    ExpectCleanField(g_DevModelTable[i].szCode, sizeof g_DevModelTable[i].szCode, expected[i].code);
    ExpectCleanField(g_DevModelTable[i].szDescription, sizeof g_DevModelTable[i].szDescription,
                     expected[i].description);
    // This also proves that no type occurs twice, as one type cannot return two different indexes.
    EXPECT_EQ(FindDevModel(expected[i].type), i);
  }
}

TEST(CodeTexts, FindDevModelMissesTypesWithoutRow) {
  // A miss has to be -1, because 0 is the index of a real row. The small values are gaps between
  // types in use.
  for (uint16_t type : {3, 7, 8, 9, 13, 255, 0xFFFF}) EXPECT_EQ(FindDevModel(type), -1) << type;
}

TEST(CodeTexts, QuantityNamesByCode) {
  const std::vector<std::pair<int, const char*>> named = {
      {1, "Ua"},        {2, "Ub"},        {3, "Uc"},      {4, "3Uo"},     {5, "Ia"},
      {6, "Ib"},        {7, "Ic"},        {8, "3Io"},     {9, "中性点Un"}, {10, "中性点In"},
      {16, "直流电压"}, {24, "直流电流"}, {32, "高频"},   {33, "角度"},   {34, "频率"},
      {35, "线电压"},   {36, "线电流"},   {40, "开关量"}, {41, "A跳"},    {42, "B跳"},
      {43, "C跳"},      {44, "三跳"},     {45, "重合闸"}, {46, "永跳"},   {47, "相间"},
      {48, "加速"},     {49, "接地"},     {50, "零序"},   {51, "收信"},   {52, "发信"},
      {53, "母差"},     {54, "I段"},      {55, "II段"},   {56, "III段"},  {57, "方向"},
      {58, "单相跳"},   {59, "差动"},     {60, "TV断线"}, {61, "TA断线"}, {62, "通道故障"},
      {63, "其他"},
  };
  // Remembers which codes have a name, so that the second loop can require empty text for all the
  // others, such as 0, 11 to 15 and 37 to 39. Every code in the list must be below
  // kQuantityNameCount, since the index is not checked.
  std::vector<bool> seen(kQuantityNameCount, false);
  for (const auto& [code, text] : named) {
    EXPECT_STREQ(QuantityName(code), text) << code;
    seen[code] = true;
  }
  for (int code = 0; code < kQuantityNameCount; ++code) {
    if (!seen[code]) {
      EXPECT_STREQ(QuantityName(code), "") << code;
    }
  }
}

TEST(CodeTexts, LookupsOutsideTheirTablesGiveEmptyText) {
  // Code bytes read from a file can hold any value.
  for (int code : {-1, 64, 100, 255, 256, 100000}) EXPECT_STREQ(QuantityName(code), "") << code;
  for (int kind : {-1, 7, 255}) EXPECT_STREQ(ChannelKindName(kind), "") << kind;
  // Class 0 lies inside the table but its text is empty; 6 is the first class past the end.
  for (int cls : {-1, 0, 6, 255}) EXPECT_STREQ(SignalTypeName(cls), "") << cls;
  const CodeTextTable* tables[] = {
      &g_CodeTexts.unitClass,      &g_CodeTexts.sensorKind,  &g_CodeTexts.trSubclass,
      &g_CodeTexts.windingType,    &g_CodeTexts.windingSide, &g_CodeTexts.turbine,
      &g_CodeTexts.excitationMode, &g_CodeTexts.exciterSubclass, &g_CodeTexts.lineSubclass,
  };
  for (const CodeTextTable* table : tables) {
    // Taking the count from the table tests the exact edge of each one: turbine has two texts, so
    // code 2 is the first that must give empty text.
    for (int code : {-1, table->count, 255}) EXPECT_STREQ(CodeText(*table, code), "") << code;
  }
}

TEST(CodeTexts, ChannelKindAndSignalTypeNames) {
  const char* kinds[] = {"空通道", "交流电压", "交流电流", "直流电压", "直流电流", "高频", "开关量"};
  // The loop is bounded by the program's constant, so the expected array must have an entry for
  // each kind.
  for (int k = 0; k < kChannelKindCount; ++k) EXPECT_STREQ(ChannelKindName(k), kinds[k]) << k;
  const char* types[] = {"", "保护动作", "开关状态", "刀闸位置", "装置告警", "其他"};
  for (int t = 0; t < kSignalTypeCount; ++t) EXPECT_STREQ(SignalTypeName(t), types[t]) << t;
}

TEST(CodeTexts, DigitalFlagListsInStoredOrder) {
  struct Expected {
    std::vector<int> codes;
    std::vector<const char*> texts;
  };
  // Entry 0 belongs to signal class 1, entry 1 to class 2, and so on. Rows are not sorted by code:
  // 58 stands between 43 and 44 in the first list.
  const Expected lists[] = {
      {{40, 41, 42, 43, 58, 44, 45, 46, 47, 48, 49, 53, 57, 59, 54, 55, 56},
       {"动作", "跳A相", "跳B相", "跳C相", "跳单相", "跳三相", "重合闸", "永跳", "相间", "加速",
        "接地", "母差", "方向", "差动", "Ⅰ段", "Ⅱ段", "Ⅲ段"}},
      {{40, 41, 42, 43, 45}, {"状态", "A相跳闸", "B相跳闸", "C相跳闸", "重合闸"}},
      {{40, 49}, {"位置", "接地"}},
      {{40, 60, 61, 62}, {"告警", "TV断线", "TA断线", "通道故障"}},
      {{40, 51, 52}, {"信号", "收信", "发信"}},
  };
  for (int l = 0; l < kDigitalFlagListCount; ++l) {
    SCOPED_TRACE(l);
    const CodeTextList& list = g_DigitalFlagLists[l];
    // Must stop the test on a mismatch, because the loop uses the table's count to index the
    // expected vectors.
    ASSERT_EQ(list.count, static_cast<int>(lists[l].codes.size()));
    for (int r = 0; r < list.count; ++r) {
      EXPECT_EQ(list.rows[r].code, lists[l].codes[r]) << r;
      EXPECT_STREQ(list.rows[r].text, lists[l].texts[r]) << r;
    }
  }
}

// The cases fix the order of the search: the list of the class, then the general name of the code,
// then the first row of the list. Code 44 gives 跳三相 in class 1, whose list has it, but 三跳 in class
// 2, where QuantityName() supplies it. Code 64 has neither and gives 动作. Classes 0, 6 and 255 have
// no list of their own and use that of class 1.
TEST(CodeTexts, DigitalFlagTextByClassAndCode) {
  struct Case {
    int signalClass;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {3, 41, "A跳"},      // not in the disconnector list: the code's own name
      {3, 49, "接地"},
      {0, 44, "跳三相"},   // no class yet: the protection-action list
      {1, 44, "跳三相"},
      {2, 45, "重合闸"},
      {2, 44, "三跳"},     // not a breaker code
      {1, 50, "零序"},     // in no list
      {2, 63, "其他"},
      {1, 64, "动作"},     // a code without a name: the list's first row
      {4, 62, "通道故障"},
      {5, 52, "发信"},
      {6, 41, "跳A相"},    // a class past the lists reads the protection list
      {255, 56, "Ⅲ段"},
      {1, 0, "动作"},
      {1, 255, "动作"},
      {1, 40 + 256, "动作"},  // never matched by its low byte
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(DigitalFlagText(c.signalClass, c.code), c.text) << c.signalClass << "/" << c.code;
  }
}

TEST(CodeTexts, UnitAndSensorCodeTexts) {
  struct Case {
    const CodeTextTable* table;
    std::vector<const char*> texts;
  };
  // A text's position is its code, counted from 0, so inserting one in the middle would shift the
  // meaning of all later codes.
  const Case cases[] = {
      {&g_CodeTexts.unitClass, {"其他设备", "电压", "线路", "变压器", "发电机", "励磁机", "其他设备"}},
      {&g_CodeTexts.sensorKind, {"其他设备", "交流电压", "交流电流", "直流电压", "直流电流"}},
      {&g_CodeTexts.trSubclass, {"主变", "厂用变", "励磁变", "自藕变"}},
      {&g_CodeTexts.windingType, {"", "自藕变", "两卷变", "三卷变"}},
      {&g_CodeTexts.windingSide, {"高压侧", "低压侧", "中压侧"}},
      {&g_CodeTexts.turbine, {"汽轮机", "水轮机"}},
      {&g_CodeTexts.excitationMode, {"励磁变", "励磁机", "励磁变+励磁机"}},
      {&g_CodeTexts.exciterSubclass, {"主励磁机", "副励磁机"}},
      {&g_CodeTexts.lineSubclass,
       {"线路", "旁路", "母联", "电铁线路(AB)", "电铁线路(BC)", "电铁线路(CA)", "两相线路(AB)",
        "两相线路(BC)", "两相线路(CA)"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.table->count, static_cast<int>(c.texts.size()));
    for (int i = 0; i < c.table->count; ++i) EXPECT_STREQ(CodeText(*c.table, i), c.texts[i]) << i;
  }
  EXPECT_STREQ(CodeText(g_CodeTexts.lineSubclass, 4), "电铁线路(BC)");
}

// The empty results sit at the edges of the runs in use: 103 follows 102, 116 follows 115, and 129
// and 136 enclose 130 to 135. Higher bits are dropped: 0x100 + 110 is 366, whose low byte is 110,
// hence Y12.
TEST(CodeTexts, WindingTexts) {
  const std::pair<unsigned, const char*> cases[] = {
      {101, "Y"},  {102, "D"},   {110, "Y12"}, {111, "Y6"},  {112, "D1"},  {113, "D5"},
      {114, "D7"}, {115, "D11"}, {130, "Y1"},  {131, "Y5"},  {132, "Y7"},  {133, "Y11"},
      {134, "D12"}, {135, "D6"},
      {103, ""},   {0, ""},      {116, ""},    {129, ""},    {136, ""},    {255, ""},
      {0x100 + 110, "Y12"},  // only the low byte of the code counts
      {0xFFFFFF00u + 101, "Y"},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(GetWindingText(code), text) << code;
}

// The number is padded to three places, so role 5 reads as two spaces and a 5. A role without text
// shows the number alone, with no colon.
TEST(CodeTexts, RoleTexts) {
  const std::pair<int, const char*> cases[] = {
      {100, "100 : UNKNOWN"},
      {101, "101 : 电压"},
      {112, "112 : 线路零序电流"},
      {143, "143 : 自耦变公共绕组中性点电流"},
      {150, "150 : 变压器低压侧１分支电流"},
      {163, "163 : 变压器中压侧间隙零序电流"},
      {113, "113"},  // a role without text
      {171, "171"},
      {5, "  5"},
      {0, "  0"},
  };
  for (const auto& [role, text] : cases) EXPECT_EQ(FormatRoleText(role), text) << role;
  for (const RoleFormatRow& row : g_RoleFormats) {
    const std::string format = row.format;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(format.rfind("%3d : ", 0), 0u) << row.role;
    // The search begins after the leading %, so any hit is a second one, which would call for a
    // value that the role number alone cannot supply.
    EXPECT_EQ(format.find('%', 1), std::string::npos) << row.role;  // exactly one conversion
  }
}

}  // namespace
