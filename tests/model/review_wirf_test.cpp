// .wirf files: what the check accepts is read as the check measured it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/wirfile.h"
#include "tests/fixtures/wirbuilder.h"

using wirfix::TempDir;
using wirfix::WirBuilder;

// An old head (both board bytes zero) is sized by wDSP alone: the check
// accepts it on that size, and the reader must then take its channel counts
// from wDSP too, whatever the channel count fields hold.
TEST(ReviewWirf, OldHeadIsReadWithTheSectionsItWasCheckedWith) {
  WirBuilder b(wir::RT_RE3R, 1, 1);
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct", 0, wir::ROLE_LINE_I1);
  b.AChnl(15, ct, wir::Q_IC, "ic");
  b.DChnl(0, ct, wir::DF_TRIP_A, "trip", wir::SIG_PROTECTION);
  const std::vector<uint8_t> written = b.Image();
  // Channel counts that the old head does not go by: within the boards (the
  // sections would be read from the wrong offsets) and beyond them.
  const uint16_t counts[][2] = {{12, 32}, {12, 40}, {0, 20}};
  for (const auto& c : counts) {
    SCOPED_TRACE(testing::Message() << "nAC " << c[0] << ", nDC " << c[1]);
    std::vector<uint8_t> img = written;
    wirfix::Poke<uint8_t>(img, 210, 0);
    wirfix::Poke<uint8_t>(img, 211, 0);
    wirfix::Poke<uint16_t>(img, 212, c[0]);
    wirfix::Poke<uint16_t>(img, 214, c[1]);
    TempDir dir;
    const std::string path = dir.File("old.wirf");
    ASSERT_TRUE(wirfix::WriteBytes(path, img));
    ASSERT_EQ(CWIRFile::CheckFile(path.c_str()), 1);
    CWIRFile f;
    ASSERT_EQ(f.Read(path.c_str()), 1);
    EXPECT_EQ(f.GetCount(3), 16);
    EXPECT_EQ(f.GetCount(4), 32);
    ASSERT_NE(f.GetAChnl(15), nullptr);
    EXPECT_STREQ(f.GetAChnl(15)->szName, "ic");
    ASSERT_NE(f.GetDChnl(0), nullptr);
    EXPECT_STREQ(f.GetDChnl(0)->szName, "trip");
  }
}
