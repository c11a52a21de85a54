// The rules of each recorder type code, as the device form and the writer
// apply them: one row per code, and a code past the last.
#include <gtest/gtest.h>

#include "model/records.h"

namespace {

using wir::RTypeModelBoards;

// The expected answers for one type code. Rows are filled by position, so moving a member here
// shifts the meaning of the columns in the table below.
struct TypeRow {
  uint16_t type;
  int analog, digital;      // boards the lists offer, head version below 3
  int analog3, digital3;    // the same, version 3 and above
  uint8_t defaultBoards;
  bool digitalFollows, analogSetsDigital, writesMap;
  RTypeModelBoards onModel;
};

TEST(RecorderTypes, EachCodeHasItsBoardListsCouplingDefaultsAndMap) {
  using M = RTypeModelBoards;
  // Only types 4 and 7 change with the head version, from 5 boards to 6. Type 3 is the one row
  // where digital follows analog but the analog count does not set the digital one. Code 13 gets
  // empty lists, yet still 4 default boards.
  const TypeRow rows[] = {
      {0, 6, 6, 6, 6, 4, true, true, false, M::DigitalAsAnalog},
      {1, 6, 6, 6, 6, 4, true, true, false, M::DigitalAsAnalog},
      {2, 6, 6, 6, 6, 4, true, true, false, M::DigitalAsAnalog},
      {3, 1, 1, 1, 1, 1, true, false, false, M::OneEach},
      {4, 5, 5, 6, 6, 4, true, true, true, M::DigitalAsAnalog},
      {5, 6, 8, 6, 8, 4, false, false, true, M::Kept},
      {6, 2, 2, 2, 2, 1, true, true, false, M::OneEachBeyondTwo},
      {7, 5, 5, 6, 6, 4, false, false, false, M::DigitalAsAnalog},
      {8, 6, 8, 6, 8, 4, false, false, false, M::Kept},
      {9, 6, 6, 6, 6, 4, true, true, false, M::DigitalAsAnalog},
      {10, 6, 8, 6, 8, 4, false, false, true, M::Kept},
      {11, 6, 8, 6, 8, 4, false, false, true, M::Kept},
      {12, 6, 8, 6, 8, 4, false, false, true, M::Kept},
      {13, 0, 0, 0, 0, 4, false, false, false, M::Kept},
  };
  for (const TypeRow& r : rows) {
    // All rows share the same EXPECT lines, so the trace is what tells which type failed. A failed
    // EXPECT lets the remaining rules and rows run.
    SCOPED_TRACE(testing::Message() << "type " << r.type);
    // The second argument picks the head version: false for the columns below 3, true for those
    // from 3 on.
    EXPECT_EQ(wir::RTypeBoardLists(r.type, false).analog, r.analog);
    EXPECT_EQ(wir::RTypeBoardLists(r.type, false).digital, r.digital);
    EXPECT_EQ(wir::RTypeBoardLists(r.type, true).analog, r.analog3);
    EXPECT_EQ(wir::RTypeBoardLists(r.type, true).digital, r.digital3);
    EXPECT_EQ(wir::RTypeDefaultBoards(r.type), r.defaultBoards);
    EXPECT_EQ(wir::RTypeDigitalFollowsAnalog(r.type), r.digitalFollows);
    EXPECT_EQ(wir::RTypeAnalogCountSetsDigital(r.type), r.analogSetsDigital);
    EXPECT_EQ(wir::RTypeWritesMap(r.type), r.writesMap);
    EXPECT_EQ(wir::RTypeModelBoardsRule(r.type), r.onModel);
  }
}

}  // namespace
