/*
 * Stores the sensor positions of all unit kinds in one flat constant table and finds the part that
 * belongs to a set or a unit. The table has no set numbers in its data: a set's place follows from
 * the sizes in g_SensorPosCounts, so record order and counts must change together. A caller first
 * gets a unit's set numbers from GetSensorPosSetsOfUnit and then each set's records from
 * GetSensorPosSet.
 */
#include "dialogs/sensorpos.h"

// Labels use full-width digits. Rows are not always consecutive within a set:
// a grid that shows such a set keeps the missing rows.
const SENSORPOS_STRUCT g_SensorPosTables[kSensorPosRecordCount] = {
    // row, kind, side, code, group, label
    // set 1
    {1, 1, 0, 101, 1, "电压"},
    // set 2
    {1, 1, 0, 102, 1, "零序电压"},
    // set 3
    {1, 2, 0, 111, 2, "电流１"},
    {2, 2, 0, 113, 2, "电流２"},
    // set 4
    {1, 2, 0, 112, 2, "零序电流１"},
    {2, 2, 0, 114, 2, "零序电流２"},
    // set 5
    {1, 2, 0, 140, 3, "高压侧１分支电流"},
    {2, 2, 0, 141, 3, "高压侧２分支电流"},
    {3, 2, 2, 160, 3, "中压侧１分支电流"},
    {4, 2, 2, 161, 3, "中压侧２分支电流"},
    {5, 2, 1, 150, 3, "低压侧１分支电流"},
    {6, 2, 1, 151, 3, "低压侧２分支电流"},
    {7, 2, 1, 152, 3, "低压侧３分支电流"},
    {8, 2, 0, 143, 4, "公共绕组中性点电流"},
    // set 6
    {9, 2, 0, 142, 6, "高压侧后备电流"},
    {10, 1, 0, 131, 5, "高压侧电压"},
    {11, 1, 2, 135, 6, "中压侧电压"},
    {12, 1, 1, 133, 6, "低压侧电压"},
    // set 7
    {1, 2, 0, 144, 6, "高压侧零序电流"},
    {2, 2, 2, 162, 6, "中压侧零序电流"},
    {3, 2, 2, 153, 6, "低压侧零序电流"},
    {5, 2, 0, 145, 6, "高压侧间隙零序电流"},
    {6, 2, 2, 163, 6, "中压侧间隙零序电流"},
    {7, 2, 2, 154, 6, "低压侧间隙零序电流"},
    {8, 1, 0, 132, 6, "高压侧零序电压"},
    {9, 1, 2, 136, 6, "中压侧零序电压"},
    {10, 1, 1, 134, 6, "低压侧零序电压"},
    // set 8
    {1, 2, 0, 140, 3, "高压侧电流"},
    {3, 2, 2, 160, 3, "中压侧电流"},
    {5, 2, 1, 150, 3, "低压侧１分支电流"},
    {6, 2, 1, 151, 3, "低压侧２分支电流"},
    // set 9
    {10, 1, 0, 131, 6, "高压侧电压"},
    {11, 1, 2, 135, 6, "中压侧电压"},
    {12, 1, 1, 133, 6, "低压侧电压"},
    // set 10
    {1, 2, 0, 144, 6, "高压侧零序电流"},
    {2, 2, 2, 162, 6, "中压侧零序电流"},
    {3, 2, 2, 153, 6, "低压侧１分支零序电流"},
    {4, 2, 2, 155, 6, "低压侧２分支零序电流"},
    {8, 1, 0, 132, 6, "高压侧零序电压"},
    {9, 1, 2, 136, 6, "中压侧零序电压"},
    {10, 1, 1, 134, 6, "低压侧零序电压"},
    // set 11
    {1, 2, 0, 140, 3, "高压侧电流"},
    {5, 2, 1, 150, 3, "低压侧电流"},
    // set 12
    {10, 1, 0, 131, 6, "高压侧电压"},
    {12, 1, 1, 133, 6, "低压侧电压"},
    // set 13
    {8, 1, 0, 132, 6, "高压侧零序电压"},
    {10, 1, 1, 134, 6, "低压侧零序电压"},
    // set 14
    {1, 1, 0, 171, 7, "机端电压"},
    {2, 2, 0, 180, 7, "机端电流"},
    {3, 2, 1, 182, 7, "中性点第１分支组电流"},
    {4, 2, 2, 183, 7, "中性点第２分支组电流"},
    {5, 2, 3, 184, 7, "中性点第３分支组电流"},
    {6, 2, 6, 185, 7, "中性点和电流"},
    // set 15
    {1, 1, 0, 172, 7, "机端零序电压"},
    {2, 1, 4, 173, 7, "中性点零序电压"},
    {3, 1, 0, 174, 7, "纵向零序电压"},
    {4, 2, 4, 181, 7, "零序横差电流"},
    {5, 3, 5, 190, 7, "励磁电压"},
    {6, 3, 5, 191, 7, "正对地励磁电压"},
    {7, 3, 5, 192, 7, "负对地励磁电压"},
    {8, 4, 5, 193, 7, "励磁电流"},
    // set 16
    {1, 1, 0, 201, 8, "机端电压"},
    {2, 2, 0, 210, 8, "机端电流"},
    {3, 2, 0, 211, 8, "中性点电流"},
    // set 17
    {1, 1, 0, 202, 8, "机端零序电压"},
};

namespace {

// Evaluated at compile time, so a count that no longer fits the table size stops the build.
constexpr uint32_t TotalCount() {
  uint32_t total = 0;
  for (uint32_t n : g_SensorPosCounts) total += n;
  return total;
}
// Checks the sum alone. Moving a record from one set to its neighbour keeps the sum at 65, so both
// counts then have to be adjusted by hand.
static_assert(TotalCount() == kSensorPosRecordCount, "the set counts cover every record");

}  // namespace

const SENSORPOS_STRUCT* GetSensorPosSet(int set, uint32_t* count) {
  // Checked first because set numbers start at 1 while the count array starts at 0. `count` may be
  // null in either case.
  if (set < 1 || set > kSensorPosSetCount) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  uint32_t start = 0;
  // Adds up the sizes of the sets before this one. For set 5 that is 1 + 1 + 2 + 2 = 6, so the
  // result points at record 6, the first high-side branch current. The pointer leads into the
  // constant table and needs no release.
  for (int k = 1; k < set; ++k) start += g_SensorPosCounts[k - 1];
  if (count != nullptr) *count = g_SensorPosCounts[set - 1];
  return g_SensorPosTables + start;
}

int GetSensorPosSetsOfUnit(int unitType, int subtype, int sets[3]) {
  int n = 0;
  // Relies on the sets of one unit having consecutive numbers. The longest ranges are those of the
  // transformers, such as 5 to 7, which just fill the caller's three places; a fourth set would
  // need a larger array everywhere.
  auto add = [&](int first, int last) {
    for (int s = first; s <= last; ++s) sets[n++] = s;
  };
  switch (unitType) {
    case 1: add(kPosBusPhase, kPosBusZeroSeq); break;
    case 2: add(kPosLinePhase, kPosLineZeroSeq); break;
    case 3:
      if (subtype == 0) add(kPosMainTrPhase, kPosMainTrSingle);
      else if (subtype == 1) add(kPosAuxTrPhase, kPosAuxTrSingle);
      else if (subtype == 2) add(kPosExciTrPhase, kPosExciTrSingle);
      // A transformer with another subtype adds nothing and so returns 0, like an unknown unit
      // type.
      break;
    case 4: add(kPosGenPhase, kPosGenSingle); break;
    case 5: add(kPosExciterPhase, kPosExciterSingle); break;
    default: break;
  }
  return n;
}
