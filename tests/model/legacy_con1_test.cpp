// The unmarked older variant, reached as a caller reaches it: CheckFile and
// Read, which convert it through a .con image and normalise the result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/conbuilder.h"
#include "tests/fixtures/wirbuilder.h"

using namespace fixtures::legacy;
using wirfix::TempDir;
using wirfix::WriteBytes;

namespace {

// The length is searched within the field size, since a name may fill its field without a closing
// zero. The template below takes the size from the array type, so it cannot be used on a plain
// pointer.
std::string Text(const char* field, size_t size) { return std::string(field, wir::NameLen(field, size)); }
template <size_t N>
std::string Text(const char (&field)[N]) {
  return Text(field, N);
}

// Table 1 holds the units, 2 the sensors, 3 and 4 the analog and digital channels, and 12 the map.
// The helper does not check the index, so a test asserts the count before it uses one.
const UNIT1_STRUCT& UnitAt(CWIRFile& w, int i) { return static_cast<UNIT1_STRUCT*>(w.GetUnit(1))[i]; }
const UNIT2_STRUCT& SensorAt(CWIRFile& w, int i) { return static_cast<UNIT2_STRUCT*>(w.GetUnit(2))[i]; }

// A refused read must leave nothing behind, and this covers the tables that a conversion fills.
bool IsEmptyConfig(CWIRFile& w) {
  return w.GetCount(1) == 0 && w.GetCount(2) == 0 && w.GetCount(3) == 0 && w.GetCount(4) == 0 &&
         w.GetCount(12) == 0;
}

// Channel numbers count from 1 in these entries, while GetAChnl and GetDChnl count from 0. Entry
// channel 17 is thus index 16.
Con1AEntry A(uint8_t code, const char* name, uint8_t chnl, uint8_t enabled = 1) {
  Con1AEntry e;
  e.code = code;
  e.name = name;
  e.chnl = chnl;
  e.enabled = enabled;
  return e;
}
Con1DEntry D(uint8_t code, const char* name, uint8_t chnl) {
  Con1DEntry e;
  e.code = code;
  e.name = name;
  e.chnl = chnl;
  return e;
}

// Two buses, three lines, two boards: 96 + 3 x 2712 bytes.
Con1Content Sample() {
  Con1Content s;
  s.sysFreq = 50.0f;
  s.x = 40.0f;
  s.y = 100.0f;
  s.z = 28.3f;
  s.station = "西山站";
  s.stationNo = 7;
  s.buses = 2;
  s.busU[0] = 220.0f;
  s.busU[1] = 110.0f;
  s.dsps = 2;

  Con1Line a;
  a.name = "甲线";
  a.bus = 1;
  a.length = 10.0f;
  a.ratedU = 220.0f;
  a.ratio = 120.0f;
  a.secondary = 5.0f;
  a.r1 = 0.5f, a.r0 = 1.5f, a.x1 = 2.0f, a.x0 = 6.0f, a.c1 = 0.25f, a.c0 = 0.125f, a.rm = 0.75f, a.xm = 3.0f;
  a.voltage = {A(1, "Ua", 1), A(2, "Ub", 2), A(3, "Uc", 3), A(4, "3U0", 4)};
  a.current = {A(5, "甲线Ia", 5), A(6, "甲线Ib", 6), A(7, "甲线Ic", 7), A(8, "甲线3I0", 8)};
  a.hf = {A(31, "甲线高频", 9)};
  a.digital = {D(25, "甲线跳A", 1), D(125, "甲线发信", 2)};

  Con1Line b;
  b.name = "乙线";
  b.bus = 1;
  b.ratio = 600.0f;
  b.secondary = 0.0f;  // takes the head's rated current
  b.voltage = {A(1, "乙线Ua", 17)};
  b.current = {A(5, "乙线Ia", 18)};
  b.digital = {D(29, "乙线重合", 33)};

  Con1Line c;
  c.name = "丙线";
  c.bus = 2;
  c.voltage = {A(4, "丙线3U0", 20)};
  s.lines = {a, b, c};
  return s;
}

class Con1ReaderTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // This member must follow dir_, because its initialiser uses the path. Members are built in
  // declaration order and destroyed in reverse, so the scope also ends before the directory does.
  ProgramDirScope programDir_{dir_.Path()};

  std::string Put(const std::vector<uint8_t>& bytes, const char* name = "wiring.dat") {
    std::string path = dir_.File(name);
    // The helper returns a value, where GoogleTest does not allow an ASSERT macro, so a failed
    // write is reported and the test goes on.
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
  }
  bool Open(const Con1Content& con, CWIRFile& w) {
    std::string path = Put(BuildCon1(con));
    // Detection and reading must agree: a file that passes the check but fails to convert makes
    // the helper return false.
    return CWIRFile::CheckFile(path.c_str()) == 1 && w.Read(path.c_str()) == 1;
  }
};

// ------------------------------------------------------------ validation

TEST_F(Con1ReaderTest, HeadTestsDecideWhetherAFileIsThisVariant) {
  Con1Content base;
  base.buses = 1;
  base.dsps = 1;
  base.lines.resize(2);
  // The size is 96 + 2 x 2712. The cases below rely on it, as they place the value at +28 just
  // under and exactly at this length.
  ASSERT_EQ(BuildCon1(base).size(), 5520u);

  struct Case {
    const char* what;
    void (*change)(Con1Content&);
    int expected;
  };
  // Most pairs put one field at its limit and one step past it. A line count of 3 needs 96 + 3 x
  // 2712 = 8232 bytes, more than the 5520 present, so it is refused although 3 is an allowed
  // count.
  const Case cases[] = {
      {"2 lines, 1 bus, 1 board", [](Con1Content&) {}, 1},
      {"line count above the records", [](Con1Content& s) { s.lineCount = 3; }, 0},
      {"4 buses", [](Con1Content& s) { s.buses = 4; }, 1},
      {"5 buses", [](Con1Content& s) { s.buses = 5; }, 0},
      {"16 lines", [](Con1Content& s) { s.lines.resize(16); }, 1},
      {"17 lines", [](Con1Content& s) { s.lines.resize(17); }, 0},
      {"no line", [](Con1Content& s) { s.lines.clear(); }, 1},
      {"4 boards", [](Con1Content& s) { s.dsps = 4; }, 1},
      {"5 boards", [](Con1Content& s) { s.dsps = 5; }, 0},
      {"-1 boards", [](Con1Content& s) { s.dsps = -1; }, 0},
      {"+72 is 5", [](Con1Content& s) { s.check5 = 5; }, 1},
      {"+72 is 6", [](Con1Content& s) { s.check5 = 6; }, 0},
      {"+28 below the length", [](Con1Content& s) { s.check = 5519; }, 1},
      {"+28 equal to the length", [](Con1Content& s) { s.check = 5520; }, 0},
      {"station name of 39 bytes", [](Con1Content& s) { s.station = std::string(39, 'S'); }, 1},
      {"station name of 40 bytes", [](Con1Content& s) { s.station = std::string(40, 'S'); }, 0},
  };
  for (const Case& c : cases) {
    Con1Content s = base;
    c.change(s);
    std::string path = Put(BuildCon1(s));
    EXPECT_EQ(CWIRFile::CheckCon1(path.c_str()), c.expected) << c.what;
    EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), c.expected) << c.what;
  }

  std::vector<uint8_t> bytes = BuildCon1(base);
  bytes.push_back(0);  // bytes after the last line are allowed
  EXPECT_EQ(CWIRFile::CheckCon1(Put(bytes).c_str()), 1);
  // The lengths lie around the borders: 95 cuts the head, 96 is a head without its lines, and 5519
  // lacks one byte of the second line.
  for (size_t n : {size_t(0), size_t(1), size_t(95), size_t(96), size_t(5519)}) {
    std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + n);
    EXPECT_EQ(CWIRFile::CheckFile(Put(prefix).c_str()), 0) << n;
  }
  EXPECT_EQ(CWIRFile::CheckCon1(dir_.File("absent").c_str()), 0);
  EXPECT_EQ(CWIRFile::CheckCon1(nullptr), 0);
}

// ------------------------------------------------------------ conversion

TEST_F(Con1ReaderTest, HeadBusesAndLinesBecomeTheConfiguration) {
  CWIRFile w;
  ASSERT_TRUE(Open(Sample(), w));
  const ZA2VOZI_HEAD& h = *w.GetHead();
  EXPECT_EQ(Text(h.szMagic), "$ZA2VOZI$");
  EXPECT_EQ(Text(h.szModel), "DA-2");
  EXPECT_EQ(w.GetRType(), 2);
  EXPECT_EQ(Text(h.szStation), "西山站");
  EXPECT_EQ(Text(h.szStationNo), "0007");
  // The recorder name is composed: 32 analog channels, U2 for the buses, I3 for the lines, and the
  // rated current found from the head.
  EXPECT_EQ(Text(h.szRecorder), "32/U2I3-5A录波器");
  // The unary plus makes a temporary value, so the macro does not bind a reference to the struct
  // field itself. It also turns byte fields into int, which makes a failure print a number and not
  // a character.
  EXPECT_EQ(+h.dSysFreq, 50.0);
  EXPECT_EQ(+h.nADSP, 2);
  EXPECT_EQ(+h.nDDSP, 2);
  EXPECT_EQ(w.GetCount(3), 32);
  EXPECT_EQ(w.GetCount(4), 64);

  // Buses first (unit, voltage transformer), then lines (unit, current
  // transformer).
  ASSERT_EQ(w.GetCount(1), 5);
  ASSERT_EQ(w.GetCount(2), 5);
  // One counter numbers units and sensors in turn. The buses get 1 and 3 with sensors 2 and 4, the
  // lines get 5, 7 and 9 with sensors 6, 8 and 10. The ids used further on in these tests come
  // from this order.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(+UnitAt(w, i).dwID, uint32_t(2 * i + 1)) << i;
    EXPECT_EQ(+SensorAt(w, i).dwID, uint32_t(2 * i + 2)) << i;
    EXPECT_EQ(+SensorAt(w, i).dwOwner, uint32_t(2 * i + 1)) << i;
  }

  // Each bus is named after the first line that gives it a voltage channel.
  EXPECT_EQ(Text(UnitAt(w, 0).szName), "甲线电压");
  EXPECT_EQ(Text(SensorAt(w, 0).szName), "甲线电压");
  EXPECT_EQ(Text(UnitAt(w, 1).szName), "丙线电压");
  EXPECT_EQ(+UnitAt(w, 1).dRatedU, 110.0);
  const UNIT2_STRUCT& pt = SensorAt(w, 0);
  EXPECT_EQ(+pt.byKind, 1);
  EXPECT_EQ(+pt.bySide, 0);
  EXPECT_EQ(+pt.Pt.dPrimary, 220.0);
  EXPECT_EQ(+pt.Pt.dSecondary, 0.1);
  EXPECT_DOUBLE_EQ(pt.Pt.dRatio, 2200.0);
  EXPECT_EQ(+pt.byRole, 101);
  EXPECT_EQ(+SensorAt(w, 1).byRole, 102);  // its only channel is a 3Uo

  const UNIT1_STRUCT& a = UnitAt(w, 2);
  EXPECT_EQ(Text(a.szName), "甲线");
  EXPECT_EQ(+a.byType, 2);
  EXPECT_EQ(+a.bySubType, 0);
  EXPECT_EQ(+a.dRatedU, 220.0);
  EXPECT_EQ(+a.dRatedI, 600.0);
  EXPECT_EQ(+a.Line.dwBusID, 1u);
  EXPECT_EQ(+a.Line.dLength, 10.0);
  EXPECT_EQ(+a.Line.dR1, 0.5);
  EXPECT_EQ(+a.Line.dR0, 1.5);
  EXPECT_EQ(+a.Line.dX1, 2.0);
  EXPECT_EQ(+a.Line.dX0, 6.0);
  EXPECT_EQ(+a.Line.dC1, 0.25);
  EXPECT_EQ(+a.Line.dC0, 0.125);
  EXPECT_EQ(+a.Line.dRm, 0.75);
  EXPECT_EQ(+a.Line.dXm, 3.0);
  const UNIT2_STRUCT& ct = SensorAt(w, 2);
  EXPECT_EQ(+ct.byKind, 2);
  EXPECT_EQ(+ct.Pt.dSecondary, 5.0);
  EXPECT_EQ(+ct.Pt.dPrimary, 600.0);
  EXPECT_EQ(+ct.Pt.dRatio, 120.0);
  // The line points to its bus twice: the unit holds the bus id 1, and its current transformer
  // holds that bus's voltage transformer, id 2.
  EXPECT_EQ(+ct.Pt.dwPTID, 2u);
  EXPECT_EQ(+ct.byRole, 111);

  // A secondary of 0 takes the head's rated current: 600 x 5 A.
  const UNIT2_STRUCT& ctB = SensorAt(w, 3);
  EXPECT_EQ(+ctB.Pt.dSecondary, 5.0);
  EXPECT_EQ(+ctB.Pt.dPrimary, 3000.0);
  EXPECT_EQ(+ctB.Pt.dRatio, 600.0);
  EXPECT_EQ(+UnitAt(w, 3).dRatedI, 3000.0);
}

TEST_F(Con1ReaderTest, EntriesBecomeChannels) {
  CWIRFile w;
  ASSERT_TRUE(Open(Sample(), w));
  // A phase voltage takes its range from y and a 3U0 channel from x, which gives about 353.55 and
  // 141.42. The current range is expected as 100, not as the 100.06 that the same formula would
  // give for 28.3.
  const double y = 100.0 / std::sqrt(2.0) * 5, x = 40.0 / std::sqrt(2.0) * 5;
  struct Expect {
    int index;
    const char* name;
    uint32_t sensor;
    uint8_t kind, code;
    double rated, range;
  };
  // The codes are not all carried over: the high-frequency entry with code 31 becomes code 32 of
  // kind 5. The sensor is that of the bus for voltages and that of the line for everything else.
  const Expect expects[] = {
      {0, "Ua", 2, 1, 1, 57.70, y},         {3, "3U0", 2, 1, 4, 57.70, x},
      {4, "甲线Ia", 6, 2, 5, 5.0, 100.0},   {7, "甲线3I0", 6, 2, 8, 5.0, 100.0},
      {8, "甲线高频", 6, 5, 32, 10.0, 10.0}, {16, "乙线Ua", 2, 1, 1, 57.70, y},
      {17, "乙线Ia", 8, 2, 5, 5.0, 100.0},  {19, "丙线3U0", 4, 1, 4, 57.70, x},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.index);
    const CHNL_STRUCT* c = w.GetAChnl(e.index);
    EXPECT_EQ(Text(c->szName), e.name);
    EXPECT_EQ(+c->byUsed, 1);
    EXPECT_EQ(+c->dwU2ID, e.sensor);
    EXPECT_EQ(+c->byKind, e.kind);
    EXPECT_EQ(+c->byCode, e.code);
    EXPECT_DOUBLE_EQ(c->dRated, e.rated);
    EXPECT_NEAR(c->dRange, e.range, 1e-4);  // the scales are singles in the file
    EXPECT_EQ(+c->dCoef, 1.0);
  }
  for (int i : {9, 15, 18, 31}) {
    EXPECT_EQ(+w.GetAChnl(i)->byUsed, 0) << i;
    EXPECT_EQ(Text(w.GetAChnl(i)->szName), "") << i;
  }

  // Digital entry 1 is the first digital channel, also with two boards.
  const CHNL_STRUCT* d = w.GetDChnl(0);
  EXPECT_EQ(Text(d->szName), "甲线跳A");
  EXPECT_EQ(+d->byUsed, 1);
  EXPECT_EQ(+d->dwU2ID, 6u);
  EXPECT_EQ(+d->byKind, 6);
  // Digital codes are translated: 25 becomes 41 and 29 becomes 45, but 125 becomes 52, so it is
  // not one fixed offset.
  EXPECT_EQ(+d->byCode, 41);
  EXPECT_EQ(+w.GetDChnl(1)->byCode, 52);
  EXPECT_EQ(+w.GetDChnl(32)->byCode, 45);
  EXPECT_EQ(+w.GetDChnl(32)->dwU2ID, 8u);

  ASSERT_NE(w.U1U2CHMapGet(1, 101, 1, 1), nullptr);
  EXPECT_EQ(+w.U1U2CHMapGet(1, 101, 1, 1)->wChnl, 0);  // channel 16 has the same key: the first stays
  ASSERT_NE(w.U1U2CHMapGet(5, 111, 2, 5), nullptr);
}

// The variant's lines carry no channel frequency: a 60 Hz system's
// channels record at 60 Hz, a frequency that is neither 50 nor 60 gives 50.
TEST_F(Con1ReaderTest, ACChannelsTakeTheSystemFrequency) {
  for (auto [system, expected] : {std::pair<float, float>{60.0f, 60.0f}, {50.0f, 50.0f}, {0.0f, 50.0f}}) {
    Con1Content s = Sample();
    s.sysFreq = system;
    CWIRFile w;
    ASSERT_TRUE(Open(s, w));
    for (int i : {0, 3, 4, 17, 19}) EXPECT_EQ(+w.GetAChnl(i)->fFreq, expected) << system << " " << i;
    EXPECT_EQ(+w.GetAChnl(8)->fFreq, 0.0f) << "high frequency";
  }
}

TEST_F(Con1ReaderTest, RatedCurrentFollowsTheCurrentScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Only a scale whose whole part is 28 means 5 A: 28.99 still does, 29.0 and 27.99 do not. NaN,
  // the infinities and 3e38 have no int value, and converting them would be undefined, so the
  // range has to be tested before the cast.
  const std::pair<float, const char*> cases[] = {
      {28.3f, "5A"}, {28.0f, "5A"}, {28.99f, "5A"}, {29.0f, "1A"}, {27.99f, "1A"}, {141.4f, "1A"},
      {-28.5f, "1A"}, {nan, "1A"},  {inf, "1A"},    {-inf, "1A"},  {3e38f, "1A"},
  };
  for (auto [z, suffix] : cases) {
    SCOPED_TRACE(z);
    Con1Content s = Sample();
    s.z = z;
    CWIRFile w;
    ASSERT_TRUE(Open(s, w));
    EXPECT_EQ(Text(w.GetHead()->szRecorder), std::string("32/U2I3-") + suffix + "录波器");
    const double r = suffix[0] == '5' ? 5.0 : 1.0;
    EXPECT_EQ(+SensorAt(w, 3).Pt.dSecondary, r);
    EXPECT_EQ(+w.GetAChnl(17)->dRated, r);
  }

  // With no boards, buses or lines the name still gets its zeros, and the file is a valid
  // configuration without channels.
  Con1Content s;
  s.dsps = 0;
  s.buses = 0;
  s.z = 141.4f;
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  EXPECT_EQ(Text(w.GetHead()->szRecorder), "0/U0I0-1A录波器");
  EXPECT_EQ(w.GetCount(3), 0);
}

TEST_F(Con1ReaderTest, ExtremeSecondaryValuesAreClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The upper limit is 65535 / 100, the top of a 16-bit count of hundredths. A negative value or
  // NaN ends as 0 and, unlike a stored 0, does not take the head's rated current.
  const std::pair<float, double> cases[] = {{1e9f, 655.35}, {-5.0f, 0.0}, {nan, 0.0}, {1.0f, 1.0}};
  for (auto [secondary, rated] : cases) {
    SCOPED_TRACE(secondary);
    Con1Content s = Sample();
    s.lines[0].secondary = secondary;
    CWIRFile w;
    ASSERT_TRUE(Open(s, w));
    EXPECT_DOUBLE_EQ(w.GetAChnl(4)->dRated, rated);
  }
}

TEST_F(Con1ReaderTest, BusNamesAreCutToTheirFieldAtACharacterBoundary) {
  // The bus name is the line name with two characters added, cut to 39 bytes. The expected names
  // count two bytes to a Chinese character: 35 + 4 and 37 + 2 just fit, while 38 + 2 = 40 does
  // not, so the whole character is dropped and not half of it. In the last row 18 + 11 x 2 is also
  // 40, which leaves ten characters.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(38, 'a'), std::string(38, 'a')},                  // "电" would end at byte 40
      {std::string(37, 'a'), std::string(37, 'a') + "电"},
      {std::string(35, 'a'), std::string(35, 'a') + "电压"},
      {std::string(40, 'n'), std::string(39, 'n')},                  // an unterminated line name
      {std::string(18, 'a') + "中中中中中中中中中中中", std::string(18, 'a') + "中中中中中中中中中中"},
  };
  for (const auto& [lineName, busName] : cases) {
    SCOPED_TRACE(lineName);
    Con1Content s = Sample();
    s.lines[0].name = lineName;
    CWIRFile w;
    ASSERT_TRUE(Open(s, w));
    EXPECT_EQ(Text(UnitAt(w, 0).szName), busName);
    EXPECT_EQ(Text(UnitAt(w, 2).szName), lineName);
  }
}

TEST_F(Con1ReaderTest, LinesOnAMissingBusNameNoBus) {
  // Bus numbers count from 1 and the sample has two, so 0 and 3 lie just outside the range.
  for (uint8_t bus : {0, 3, 255}) {
    SCOPED_TRACE(int(bus));
    Con1Content s = Sample();
    for (Con1Line& l : s.lines) l.bus = bus;
    CWIRFile w;
    ASSERT_TRUE(Open(s, w));
    EXPECT_EQ(Text(UnitAt(w, 0).szName), "Ⅰ段母线");
    EXPECT_EQ(Text(UnitAt(w, 1).szName), "Ⅱ段母线");
    EXPECT_EQ(+UnitAt(w, 2).Line.dwBusID, 0u);
    EXPECT_EQ(+SensorAt(w, 2).Pt.dwPTID, 0u);
    // The voltage channels belong to no bus: they keep their names, free.
    EXPECT_EQ(+w.GetAChnl(0)->byUsed, 0);
    EXPECT_EQ(Text(w.GetAChnl(0)->szName), "Ua");
    EXPECT_EQ(+w.GetAChnl(4)->byUsed, 1);  // the currents still have their line
  }
}

TEST_F(Con1ReaderTest, EntriesOutsideTheirSectionOrSwitchedOffAreSkipped) {
  Con1Content s = Sample();
  s.dsps = 1;  // analog channels 1..16, digital channels 1..32
  Con1Line& a = s.lines[0];
  // Each entry fails for a single reason: no code, not enabled, channel 0, or a channel past the
  // single board. Channel 0 matters because subtracting 1 from it would give no valid index.
  a.voltage = {A(0, "无代码", 1), A(2, "未启用", 2, 0), A(1, "零号", 0), A(3, "越界", 17)};
  a.current = {A(5, "Ia", 5), A(6, "越界", 17), A(7, "越界", 255), A(8, "零号", 0)};
  a.hf = {A(31, "零号", 0), A(31, "越界", 17)};
  a.digital = {D(25, "零号", 0), D(26, "越界", 33), D(27, "末位", 32)};
  // The other lines are emptied so that none of their entries can fill a channel that should stay
  // blank.
  s.lines[1].voltage.clear();
  s.lines[1].current.clear();
  s.lines[1].digital.clear();
  s.lines[2].voltage.clear();
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  EXPECT_EQ(w.GetCount(3), 16);
  for (int i = 0; i < 16; ++i) {
    const CHNL_STRUCT* c = w.GetAChnl(i);
    EXPECT_EQ(+c->byUsed, i == 4 ? 1 : 0) << i;
    if (i != 4) {
      // A skipped entry leaves not even its name, unlike a voltage channel whose bus does not
      // exist, which keeps the name but stays unused.
      EXPECT_EQ(Text(c->szName), "") << i;
    }
  }
  for (int i = 0; i < 32; ++i) {
    const CHNL_STRUCT* c = w.GetDChnl(i);
    EXPECT_EQ(+c->byUsed, i == 31 ? 1 : 0) << i;
    if (i != 31) {
      EXPECT_EQ(Text(c->szName), "") << i;
    }
  }
  EXPECT_EQ(+w.GetDChnl(31)->byCode, 43);
}

TEST_F(Con1ReaderTest, EntryCountsAboveTheArraysTakeTheArrays) {
  Con1Content s = Sample();
  s.lines.resize(1);
  Con1Line& a = s.lines[0];
  a.digital.clear();
  for (int k = 0; k < 32; ++k) a.digital.push_back(D(25, "跳闸", uint8_t(k + 1)));
  // The stored count promises 255 entries, but the array of a line has 32, or 16 for high
  // frequency. The reader must stop at the array, or it would take the following bytes of the
  // record for entries.
  a.digitalCount = 255;
  a.hf.clear();
  for (int k = 0; k < 16; ++k) a.hf.push_back(A(31, "高频", uint8_t(k + 9)));
  a.hfCount = 255;
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(+w.GetDChnl(i)->byUsed, 1) << i;
  for (int i = 8; i < 24; ++i) EXPECT_EQ(+w.GetAChnl(i)->byKind, 5) << i;
}

TEST_F(Con1ReaderTest, EntryNamesStopAtTheirField) {
  Con1Content s = Sample();
  s.lines[0].voltage[0].name = std::string(40, 'V');
  // The last byte is the first half of a two-byte character whose second half no longer fits. It
  // must be dropped, as it would otherwise join with whatever follows the name.
  s.lines[0].digital[0].name = std::string(39, 'D') + "\xC4";
  s.station = std::string(39, 'S');
  CWIRFile w;
  ASSERT_TRUE(Open(s, w));
  EXPECT_EQ(Text(w.GetAChnl(0)->szName), std::string(40, 'V'));
  EXPECT_EQ(Text(w.GetDChnl(0)->szName), std::string(39, 'D'));
  EXPECT_EQ(Text(w.GetHead()->szStation), std::string(39, 'S'));
}

// ------------------------------------------------- entry points, damage

// A file object whose length promises more bytes than it delivers, as a file
// cut short while it is read.
class ShortFile : public qxcore::MemFile {
 public:
  // The base class gets only the delivered bytes and the larger length is kept beside them. The
  // delivered count must not exceed the size of the vector, which in turn must outlive this
  // object.
  ShortFile(const std::vector<uint8_t>& bytes, size_t delivered, uint64_t length)
      : qxcore::MemFile(bytes.data(), delivered), length_(length) {}
  uint64_t GetLength() const override { return length_; }

 private:
  uint64_t length_;
};

TEST_F(Con1ReaderTest, PathDescriptorAndFileObjectGiveTheSameConfiguration) {
  std::vector<uint8_t> bytes = BuildCon1(Sample());
  std::string path = Put(bytes);
  CWIRFile byPath, byFd, byFile;
  ASSERT_EQ(byPath.Read(path.c_str()), 1);
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(byFd.Read(fd), 1);
  ::close(fd);
  qxcore::MemFile mem(bytes.data(), bytes.size());
  ASSERT_EQ(byFile.Read(mem), 1);
  for (CWIRFile* w : {&byFd, &byFile}) {
    ASSERT_EQ(w->GetCount(1), 5);
    ASSERT_EQ(w->GetCount(12), byPath.GetCount(12));
    // The tables are compared byte by byte, so this also requires that bytes which no field test
    // looks at come out the same from each entry point.
    EXPECT_EQ(std::memcmp(w->GetUnit(1), byPath.GetUnit(1), 5 * sizeof(UNIT1_STRUCT)), 0);
    EXPECT_EQ(std::memcmp(w->GetUnit(2), byPath.GetUnit(2), 5 * sizeof(UNIT2_STRUCT)), 0);
    EXPECT_EQ(std::memcmp(w->GetUnit(3), byPath.GetUnit(3), 32 * sizeof(CHNL_STRUCT)), 0);
    EXPECT_EQ(std::memcmp(w->GetUnit(4), byPath.GetUnit(4), 64 * sizeof(CHNL_STRUCT)), 0);
  }

  // Read from the middle of a file: the variant starts at the position.
  std::vector<uint8_t> shifted(7 + bytes.size(), 0xAB);
  std::copy(bytes.begin(), bytes.end(), shifted.begin() + 7);
  qxcore::MemFile at7(shifted.data(), shifted.size());
  // The reader has to count its offsets from the current position. From the start of the file it
  // would find the filler bytes in place of the head.
  ASSERT_EQ(at7.Seek(7, SEEK_SET), 7);
  CWIRFile w;
  EXPECT_EQ(w.ReadCon1(at7), 1);
  EXPECT_EQ(w.GetCount(1), 5);
}

TEST_F(Con1ReaderTest, InvalidHandlesAndClosedFilesAreRefused) {
  CWIRFile w;
  EXPECT_EQ(w.ReadCon1(-1), 0);
  // This is a plausible but unopened descriptor number, so the refusal must come from the failing
  // call and not only from a test for negative values.
  EXPECT_EQ(w.ReadCon1(1 << 20), 0);
  qxcore::MemFile closed;
  closed.Close();
  EXPECT_EQ(w.ReadCon1(closed), 0);
}

TEST_F(Con1ReaderTest, EveryTruncatedImageIsRefusedByBothForms) {
  Con1Content con = Sample();
  con.lines.resize(2);
  const std::vector<uint8_t> bytes = BuildCon1(con);
  CWIRFile w;
  qxcore::MemFile whole(bytes.data(), bytes.size());
  // The object holds a full configuration before the loop starts. The first refusal therefore also
  // shows that a failed read removes the earlier contents.
  ASSERT_EQ(w.ReadCon1(whole), 1);

  for (size_t n = 0; n < bytes.size(); ++n) {
    qxcore::MemFile mem(bytes.data(), n);
    ASSERT_EQ(w.ReadCon1(mem), 0) << n;
    ASSERT_TRUE(IsEmptyConfig(w)) << n;
    // The same prefix behind a length that promises the whole file: the
    // short read itself refuses it.
    ShortFile cut(bytes, n, bytes.size());
    ASSERT_EQ(w.ReadCon1(cut), 0) << n;
    ASSERT_TRUE(IsEmptyConfig(w)) << n;
    // A new file object is used because the earlier attempt may have moved the position of the
    // first one.
    qxcore::MemFile again(bytes.data(), n);
    ASSERT_EQ(w.Read(again), 0) << n;
  }

  const std::string path = Put(bytes);
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // The length goes downwards so that each step only cuts the file. Growing it again with
  // ftruncate would fill the end with zeros and no longer give a prefix of the image.
  for (size_t n = bytes.size(); n-- > 0;) {
    ASSERT_EQ(::ftruncate(fd, off_t(n)), 0);
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    ASSERT_EQ(w.ReadCon1(fd), 0) << n;
    ASSERT_TRUE(IsEmptyConfig(w)) << n;
    // Cutting the file does not move the descriptor's offset, but reading does, so each attempt
    // starts with a return to the beginning.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    ASSERT_EQ(w.Read(fd), 0) << n;
  }
  ::close(fd);
}

// Head bytes set to every value, one field at a time: a file is either
// refused or read, never read out of bounds.
TEST_F(Con1ReaderTest, EveryValueOfTheCountFieldsIsSafe) {
  const size_t fields[] = {2, 28, 29, 72, 74, 75, 92};
  const std::vector<uint8_t> base = BuildCon1(Sample());
  for (size_t at : fields) {
    // Each field byte runs through its 256 values on a fresh copy, so the changes do not add up.
    for (int v = 0; v < 256; ++v) {
      std::vector<uint8_t> bytes = base;
      bytes[at] = uint8_t(v);
      qxcore::MemFile mem(bytes.data(), bytes.size());
      CWIRFile w;
      if (w.ReadCon1(mem)) {
        // Four boards of 16 analog channels are the most the head may announce, so an accepted
        // image cannot give more than 64.
        EXPECT_LE(w.GetCount(3), 64) << at << " " << v;
      } else {
        EXPECT_TRUE(IsEmptyConfig(w)) << at << " " << v;
      }
    }
  }
}

}  // namespace
