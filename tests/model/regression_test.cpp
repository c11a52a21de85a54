// Faults found by the fuzz harnesses, each with the smallest configuration
// that shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/wirbuilder.h"

using wirfix::Val;
using wirfix::WirBuilder;

namespace {

std::vector<uint8_t> Image(CWIRFile& f) {
  qxcore::MemFile m;
  EXPECT_EQ(f.Save(m), 1);
  return m.Data();
}

}  // namespace

// A head without analog boards marks an old file, whose one board count
// serves both blocks, so digital boards alone would be written as a file that
// reads back without them (and that CheckFile refuses). Save refuses such a
// configuration and leaves the previous file as it was.
TEST(Regression, SaveRefusesDigitalBoardsWithoutAnAnalogBoard) {
  wirfix::TempDir dir;
  const std::string path = dir.File("wiring.wirf");
  WirBuilder kept(wir::RT_RE3R, 1, 1);
  ASSERT_TRUE(kept.WriteTo(path));
  const std::vector<uint8_t> before = wirfix::ReadBytes(path);

  WirBuilder b(wir::RT_RE3R, 0, 1);
  b.DChnl(0, 0, wir::DF_PLAIN, "开关");
  qxcore::MemFile m;
  EXPECT_EQ(b.File().Save(m), 0);
  EXPECT_EQ(b.File().Save(path.c_str()), 0);
  EXPECT_EQ(wirfix::ReadBytes(path), before);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"wiring.wirf"});

  // No boards at all, and analog boards alone, still save and read back.
  for (uint8_t a : {0, 1}) {
    WirBuilder c(wir::RT_RE3R, a, 0);
    std::vector<uint8_t> image = Image(c.File());
    CWIRFile r;
    qxcore::MemFile in(image.data(), image.size());
    ASSERT_EQ(r.Read(in), 1) << int(a);
    EXPECT_EQ(r.GetCount(10), a);
    EXPECT_EQ(r.GetCount(11), 0);
  }
}

// A bus, a line, their PT and CT with three phases each and a spare
// transducer of the line, the bus's voltages in the map (and, when asked,
// the line's phase A); then the spare takes the bus's ID, so that Update
// keeps the sensor's and renumbers the bus.
namespace {
struct BusTakenBySensor {
  WirBuilder b;
  uint32_t bus = 0, line = 0;
  explicit BusTakenBySensor(bool mapLine) {
    using namespace wir;
    bus = b.Bus("母线");
    const uint32_t pt = b.PT(bus, "母线PT", 0, ROLE_BUS_U);
    line = b.Line("线路", bus);
    const uint32_t ct = b.CT(line, "线路CT", 0, ROLE_LINE_I1);
    const uint32_t spare = b.DC(line, "直流", SENSOR_DCV);
    for (int i = 0; i < 3; ++i) b.AChnl(i, pt, static_cast<uint8_t>(Q_UA + i));
    for (int i = 0; i < 3; ++i) b.AChnl(3 + i, ct, static_cast<uint8_t>(Q_IA + i));
    b.Map(0, bus, pt, ROLE_BUS_U, CRIT_VOLTAGE);
    if (mapLine) b.Map(3, line, ct, ROLE_LINE_I1, CRIT_LINE);
    EXPECT_EQ(b.File().U1U2CHMapClean(), mapLine ? 2 : 1);
    b.U2(spare).dwID = bus;
  }
};
}  // namespace

// Map entries that were valid when read but lead nowhere once Update has
// renumbered a duplicate unit ID: the map is derived from the channels as a
// missing one is, rather than left empty for the next Update to derive.
TEST(Regression, MapLeftEmptyByRenumberingIsDerived) {
  using namespace wir;
  BusTakenBySensor s(false);
  const uint32_t line = s.line;
  WirBuilder& b = s.b;

  CWIRFile& f = b.File();
  f.Update();
  ASSERT_EQ(f.GetCount(12), 3) << "the line's three phase currents";
  const auto* e = static_cast<U1U2CH_MAP*>(f.GetUnit(12));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Val(e[i].dwU1ID), line);
    EXPECT_EQ(Val(e[i].wKind), CRIT_LINE);
  }
  const std::vector<uint8_t> once = Image(f);
  f.Update();
  EXPECT_EQ(Image(f), once) << "a second Update changes nothing";
}

// The same file read: the reader cleans the map before Update renumbers, so
// the read must clean it again after the renumbering, not trust the first
// clean.
TEST(Regression, ReadCleansTheMapAgainAfterRenumbering) {
  BusTakenBySensor s(true);
  const uint32_t line = s.line;
  const std::vector<uint8_t> image = s.b.Image();

  CWIRFile f;
  qxcore::MemFile m(image.data(), image.size());
  ASSERT_EQ(f.Read(m), 1);
  ASSERT_EQ(f.GetCount(12), 1) << "only the line's entry leads somewhere";
  EXPECT_EQ(Val(static_cast<U1U2CH_MAP*>(f.GetUnit(12))->dwU1ID), line);
  const std::vector<uint8_t> once = Image(f);
  f.Update();
  EXPECT_EQ(Image(f), once) << "the read left nothing for Update to do";
}
