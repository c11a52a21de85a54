/*
 * Holds the sensor position tables to a literal copy of every record and checks the lookups built
 * on them. Set numbers count from 1, while kSets and g_SensorPosCounts are indexed from 0. The
 * sets lie end to end in g_SensorPosTables, so a set starts where the counts before it add up to.
 * A change to the tables has to be repeated in kSets, and an added or removed record also alters
 * the total and can shift the offsets written out below.
 */
#include "dialogs/sensorpos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// `row` is the number stored in wRow, not an index: set 6 begins at row 9 and set 7 has no row 4.
// Entries are therefore matched by their place in the list.
struct Pos {
  int row, kind, side, code, group;
  const char* label;
};

// Every set with every position, in storage order.
const std::vector<std::vector<Pos>> kSets = {
    {{1, 1, 0, 101, 1, "电压"}},
    {{1, 1, 0, 102, 1, "零序电压"}},
    {{1, 2, 0, 111, 2, "电流１"}, {2, 2, 0, 113, 2, "电流２"}},
    {{1, 2, 0, 112, 2, "零序电流１"}, {2, 2, 0, 114, 2, "零序电流２"}},
    {{1, 2, 0, 140, 3, "高压侧１分支电流"},
     {2, 2, 0, 141, 3, "高压侧２分支电流"},
     {3, 2, 2, 160, 3, "中压侧１分支电流"},
     {4, 2, 2, 161, 3, "中压侧２分支电流"},
     {5, 2, 1, 150, 3, "低压侧１分支电流"},
     {6, 2, 1, 151, 3, "低压侧２分支电流"},
     {7, 2, 1, 152, 3, "低压侧３分支电流"},
     {8, 2, 0, 143, 4, "公共绕组中性点电流"}},
    {{9, 2, 0, 142, 6, "高压侧后备电流"},
     {10, 1, 0, 131, 5, "高压侧电压"},
     {11, 1, 2, 135, 6, "中压侧电压"},
     {12, 1, 1, 133, 6, "低压侧电压"}},
    {{1, 2, 0, 144, 6, "高压侧零序电流"},
     {2, 2, 2, 162, 6, "中压侧零序电流"},
     {3, 2, 2, 153, 6, "低压侧零序电流"},
     {5, 2, 0, 145, 6, "高压侧间隙零序电流"},
     {6, 2, 2, 163, 6, "中压侧间隙零序电流"},
     {7, 2, 2, 154, 6, "低压侧间隙零序电流"},
     {8, 1, 0, 132, 6, "高压侧零序电压"},
     {9, 1, 2, 136, 6, "中压侧零序电压"},
     {10, 1, 1, 134, 6, "低压侧零序电压"}},
    {{1, 2, 0, 140, 3, "高压侧电流"},
     {3, 2, 2, 160, 3, "中压侧电流"},
     {5, 2, 1, 150, 3, "低压侧１分支电流"},
     {6, 2, 1, 151, 3, "低压侧２分支电流"}},
    {{10, 1, 0, 131, 6, "高压侧电压"}, {11, 1, 2, 135, 6, "中压侧电压"}, {12, 1, 1, 133, 6, "低压侧电压"}},
    {{1, 2, 0, 144, 6, "高压侧零序电流"},
     {2, 2, 2, 162, 6, "中压侧零序电流"},
     {3, 2, 2, 153, 6, "低压侧１分支零序电流"},
     {4, 2, 2, 155, 6, "低压侧２分支零序电流"},
     {8, 1, 0, 132, 6, "高压侧零序电压"},
     {9, 1, 2, 136, 6, "中压侧零序电压"},
     {10, 1, 1, 134, 6, "低压侧零序电压"}},
    {{1, 2, 0, 140, 3, "高压侧电流"}, {5, 2, 1, 150, 3, "低压侧电流"}},
    {{10, 1, 0, 131, 6, "高压侧电压"}, {12, 1, 1, 133, 6, "低压侧电压"}},
    {{8, 1, 0, 132, 6, "高压侧零序电压"}, {10, 1, 1, 134, 6, "低压侧零序电压"}},
    {{1, 1, 0, 171, 7, "机端电压"},
     {2, 2, 0, 180, 7, "机端电流"},
     {3, 2, 1, 182, 7, "中性点第１分支组电流"},
     {4, 2, 2, 183, 7, "中性点第２分支组电流"},
     {5, 2, 3, 184, 7, "中性点第３分支组电流"},
     {6, 2, 6, 185, 7, "中性点和电流"}},
    {{1, 1, 0, 172, 7, "机端零序电压"},
     {2, 1, 4, 173, 7, "中性点零序电压"},
     {3, 1, 0, 174, 7, "纵向零序电压"},
     {4, 2, 4, 181, 7, "零序横差电流"},
     {5, 3, 5, 190, 7, "励磁电压"},
     {6, 3, 5, 191, 7, "正对地励磁电压"},
     {7, 3, 5, 192, 7, "负对地励磁电压"},
     {8, 4, 5, 193, 7, "励磁电流"}},
    {{1, 1, 0, 201, 8, "机端电压"}, {2, 2, 0, 210, 8, "机端电流"}, {3, 2, 0, 211, 8, "中性点电流"}},
    {{1, 1, 0, 202, 8, "机端零序电压"}},
};

TEST(SensorPos, EverySetWithEveryPosition) {
  // Ends the test on a mismatch, since kSets[set - 1] could otherwise read past the end.
  ASSERT_EQ(kSets.size(), static_cast<size_t>(kSensorPosSetCount));
  for (int set = 1; set <= kSensorPosSetCount; ++set) {
    SCOPED_TRACE(set);
    const std::vector<Pos>& expected = kSets[set - 1];
    uint32_t count = 0;
    const SENSORPOS_STRUCT* records = GetSensorPosSet(set, &count);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(count, expected.size());
    EXPECT_EQ(g_SensorPosCounts[set - 1], expected.size());
    for (uint32_t i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      const SENSORPOS_STRUCT& r = records[i];
      EXPECT_EQ(r.wRow, expected[i].row);
      EXPECT_EQ(r.nKind, expected[i].kind);
      EXPECT_EQ(r.nSide, expected[i].side);
      EXPECT_EQ(r.wCode, expected[i].code);
      EXPECT_EQ(r.wGroup, expected[i].group);
      // Compares bytes, so the literals in kSets must compile to the GBK encoding of the table
      // labels.
      EXPECT_STREQ(r.szLabel, expected[i].label);
    }
  }
}

TEST(SensorPos, SetStartsFollowFromTheCounts) {
  uint32_t total = 0;
  for (uint32_t n : g_SensorPosCounts) total += n;
  EXPECT_EQ(total, 65u);
  // Pairs of set and start: sets 1 to 4 hold 1 + 1 + 2 + 2 = 6 records, so set 5 starts at 6. Set
  // 17 starts at 64 and its single record is the last of the 65.
  const std::pair<int, int> starts[] = {{1, 0}, {5, 6}, {14, 47}, {17, 64}};
  for (const auto& [set, start] : starts) {
    // The count pointer is optional; null asks for the records alone.
    EXPECT_EQ(GetSensorPosSet(set, nullptr), g_SensorPosTables + start) << set;
  }
}

TEST(SensorPos, SetNumbersOutsideTheTables) {
  for (int set : {0, -1, 18, 255}) {
    // Starts at 99 so that the 0 below proves the lookup wrote it for a refused number.
    uint32_t count = 99;
    EXPECT_EQ(GetSensorPosSet(set, &count), nullptr) << set;
    EXPECT_EQ(count, 0u) << set;
  }
}

TEST(SensorPos, LabelsAreCleanGbkFieldsWithFullWidthDigits) {
  for (const SENSORPOS_STRUCT& r : g_SensorPosTables) {
    const size_t len = strnlen(r.szLabel, sizeof r.szLabel);
    // Strictly shorter, so each label keeps at least one terminating zero inside its field.
    ASSERT_LT(len, sizeof r.szLabel) << r.wCode;
    for (size_t i = len; i < sizeof r.szLabel; ++i) EXPECT_EQ(r.szLabel[i], '\0') << r.wCode;
    // Double-byte text only: every digit is the full-width form.
    ASSERT_EQ(len % 2, 0u) << r.wCode;
    for (size_t i = 0; i < len; i += 2) {
      // Looks at the first byte of each pair: GBK lead bytes start at 0x81, so an ASCII digit such
      // as 0x31 fails here.
      EXPECT_GE(static_cast<unsigned char>(r.szLabel[i]), 0x81) << r.wCode;
    }
  }
  // Record 2 opens set 3, after one record each in sets 1 and 2. Its first two characters take 4
  // bytes, which puts the full-width 1 at offset 4.
  EXPECT_EQ(std::memcmp(g_SensorPosTables[2].szLabel + 4, "\xA3\xB1", 2), 0);  // 电流１
}

TEST(SensorPos, SetsOfEachUnit) {
  struct Case {
    int type, subtype;
    std::vector<int> sets;
  };
  // Type 2 gives the same sets for subtypes 0 and 7, whereas type 3 picks them by subtype and has
  // none for subtype 3.
  const Case cases[] = {
      {1, 0, {1, 2}},        {2, 0, {3, 4}},      {2, 7, {3, 4}},     {3, 0, {5, 6, 7}},
      {3, 1, {8, 9, 10}},    {3, 2, {11, 12, 13}}, {4, 1, {14, 15}},  {5, 1, {16, 17}},
      {3, 3, {}},            {0, 0, {}},          {6, 0, {}},         {255, 255, {}},
  };
  for (const Case& c : cases) {
    int sets[3] = {0, 0, 0};
    const int n = GetSensorPosSetsOfUnit(c.type, c.subtype, sets);
    // Only the first n slots are compared, so a unit without sets must return 0 to match the empty
    // list.
    EXPECT_EQ(std::vector<int>(sets, sets + n), c.sets) << c.type << "/" << c.subtype;
  }
}

}  // namespace
