// .wirf files the system writes itself must read back as they were written.
#include <gtest/gtest.h>

#include <string>

#include "model/wirfile.h"
#include "tests/fixtures/wirbuilder.h"

using wirfix::TempDir;
using wirfix::WirBuilder;

// A head without analog boards but with digital ones is a current head, not
// one of the old single-count heads (those have both board bytes zero).
TEST(ReviewWirf, DigitalBoardsWithoutAnalogBoardsSurviveARoundTrip) {
  WirBuilder b(wir::RT_RE3R, 0, 1);
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct", 0, wir::ROLE_LINE_I1);
  b.DChnl(5, ct, wir::DF_TRIP_A, "trip", wir::SIG_PROTECTION);
  TempDir dir;
  const std::string path = dir.File("digital.wirf");
  ASSERT_EQ(b.File().Save(path.c_str()), 1);
  EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 1);
  CWIRFile f;
  ASSERT_EQ(f.Read(path.c_str()), 1);
  EXPECT_EQ(f.GetCount(10), 0);
  EXPECT_EQ(f.GetCount(11), 1);
  EXPECT_EQ(f.GetCount(3), 0);
  EXPECT_EQ(f.GetCount(4), 32);
  ASSERT_NE(f.GetDChnl(5), nullptr);
  EXPECT_STREQ(f.GetDChnl(5)->szName, "trip");
}
