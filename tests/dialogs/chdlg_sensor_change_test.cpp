// Choices the user made in the channel dialogs survive a later change of the
// sensor: the sensor step puts its own values into the controls and must not
// take back a quantity or a frequency that was picked before.
#include <gtest/gtest.h>

#include "dialogs/channel/achnldlg.h"
#include "dialogs/channel/achnlgroupdlg.h"
#include "platform/ui/prompt.h"
#include "tests/dialogs/chdlg_util.h"
#include "tests/fixtures/wirbuilder.h"

using namespace chdlgtest;
using qxfw::test::Choose;
using qxfw::test::Press;

namespace {

// A bus whose PT feeds channels 0 to 3 (Ua, Ub, Uc, 3Uo) and a second PT of
// the same bus that feeds nothing yet.
struct TwoPTs {
  wirfix::WirBuilder b;
  uint32_t bus, pt, pt2;
  TwoPTs() {
    bus = b.Bus("1#母线");
    pt = b.PT(bus, "1#母线PT");
    pt2 = b.PT(bus, "1#母线备用PT");
    const char* names[] = {"母线Ua", "母线Ub", "母线Uc", "母线3Uo"};
    for (int i = 0; i < 4; ++i) b.AChnl(i, pt, static_cast<uint8_t>(wir::Q_UA + i), names[i]);
  }
  CWIRFile& f() { return b.File(); }
  CHNL_STRUCT& ch(int i) { return *b.File().GetAChnl(i); }
};

int Index(qxfw::Dialog& d, int id, const char* gbk) { return Combo(d, id)->findText(qxfw::FromGbk(gbk)); }

}  // namespace

TEST(ChannelSensorChange, SensorChangeKeepsThePickedQuantityAndFrequency) {
  ScopedMode mode(false);
  TwoPTs s;
  CAChnlDlg dlg(&s.f(), 1);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    ASSERT_EQ(Text(d, 6063), "Ub");
    Choose(d, 6063, Index(d, 6063, "Uc"));
    TypeCombo(d, 6141, "60");
    Choose(d, 6022, Index(d, 6022, "1#母线备用PT"));
    EXPECT_EQ(Text(d, 6063), "Uc");
    EXPECT_EQ(Text(d, 6141), "60");
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  // Fields of a packed record are copied out before gtest binds them.
  const uint8_t code = s.ch(1).byCode;
  const uint32_t sensor = s.ch(1).dwU2ID;
  const float freq = s.ch(1).fFreq;
  EXPECT_EQ(code, wir::Q_UC);
  EXPECT_EQ(sensor, s.pt2);
  EXPECT_FLOAT_EQ(freq, 60.0f);
}

TEST(ChannelSensorChange, GroupSensorChangeKeepsTheTypedFrequency) {
  ScopedMode mode(false);
  TwoPTs s;
  CAChnlGroupDlg dlg(&s.f(), 0, 3);
  const int rc = RunDialog(dlg, [&](qxfw::Dialog& d) {
    ASSERT_EQ(Text(d, 6022), "1#母线PT");
    TypeCombo(d, 6141, "60");
    Choose(d, 6022, Index(d, 6022, "1#母线备用PT"));
    EXPECT_EQ(Text(d, 6141), "60");
    Press(d, qxfw::IDOK);
  });
  ASSERT_EQ(rc, qxfw::IDOK);
  for (int i = 0; i < 3; ++i) {
    const float freq = s.ch(i).fFreq;
    const uint32_t sensor = s.ch(i).dwU2ID;
    EXPECT_FLOAT_EQ(freq, 60.0f) << i;
    EXPECT_EQ(sensor, s.pt2) << i;
  }
}
