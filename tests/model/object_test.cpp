// The configuration object: defaults, units and sensors, lookups, channels
// and boards, extension data, copying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/wirfile.h"
#include "tests/fixtures/wirbuilder.h"

using wirfix::Val;

using wirfix::WirBuilder;

namespace {

// The ID stays 0, which makes SaveUnit add the record under a new ID.
UNIT1_STRUCT NewUnit(uint8_t type, const char* name) {
  UNIT1_STRUCT u{};
  u.byType = type;
  wir::SetName(u.szName, name);
  return u;
}

UNIT2_STRUCT NewSensor(uint8_t kind, uint32_t owner, const char* name) {
  UNIT2_STRUCT s{};
  s.byKind = kind;
  s.dwOwner = owner;
  wir::SetName(s.szName, name);
  return s;
}

}  // namespace

// Pins the state that the other tests start from. With nothing stored, GetUnit gives null for the
// selectors that do have arrays as well, so callers must look at GetCount before they index.
TEST(Object, NewObjectIsEmptyWithHeadDefaults) {
  CWIRFile f;
  EXPECT_EQ(f.GetCount(1), 0);
  EXPECT_EQ(f.GetCount(3), 0);
  EXPECT_EQ(f.GetCount(12), 0);
  EXPECT_EQ(f.GetAChnl(0), nullptr);
  EXPECT_EQ(f.GetDChnl(0), nullptr);
  EXPECT_EQ(f.GetRType(), 11);
  // A non-zero start value shows that GetExData sets the size to 0 when there is no block.
  uint32_t size = 123;
  EXPECT_EQ(f.GetExData(size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(f.GetTime(), 0);
  for (int sel : {1, 2, 3, 4, 12, 0, 5}) EXPECT_EQ(f.GetUnit(sel), nullptr) << sel;

  const ZA2VOZI_HEAD& h = *f.GetHead();
  EXPECT_STREQ(h.szMagic, "$ZA2VOZI$");
  EXPECT_STREQ(h.szVersion, "2.00");
  EXPECT_STREQ(h.szModel, "RE-3R");
  EXPECT_STREQ(h.szStation, "1#Station");
  EXPECT_STREQ(h.szStationNo, "0001");
  EXPECT_STREQ(h.szRecorder, "1#Recorder");
  EXPECT_EQ(Val(h.dSysFreq), 50.0);
  EXPECT_EQ(Val(h.wADBits), 14);
  EXPECT_EQ(Val(h.dwADFull), 8192u);
  EXPECT_EQ(Val(h.fZeroDrift), 10.0f);
  EXPECT_EQ(Val(h.dwUID), 0u);
  // Adding the counts up is enough: as none can be negative, the sum is 0 only if each is.
  EXPECT_EQ(Val(h.nADSP) + Val(h.nDDSP) + Val(h.nAC) + Val(h.nDC) + Val(h.wDSP), 0);
  // Bytes behind the terminators are zero.
  EXPECT_EQ(h.szMagic[9] | h.szMagic[15] | h.szStation[47], 0);
}

TEST(Object, SaveUnitHandsOutIdsFromOneCounter) {
  CWIRFile f;
  f.GetHead()->dwUID = 7;
  UNIT1_STRUCT u = NewUnit(wir::UNIT_BUS, "bus");
  ASSERT_EQ(f.SaveUnit(u), 1);
  EXPECT_EQ(Val(u.dwID), 8u);
  EXPECT_EQ(Val(f.GetHead()->dwUID), 8u);
  UNIT2_STRUCT s = NewSensor(wir::SENSOR_PT, 8, "pt");
  ASSERT_EQ(f.SaveUnit(s), 1);
  EXPECT_EQ(Val(s.dwID), 9u);
  ASSERT_NE(f.GetUnit1(8), nullptr);
  EXPECT_STREQ(f.GetUnit1(8)->szName, "bus");
  EXPECT_EQ(f.GetUnit1(9), nullptr) << "only the array of the record's own kind holds it";
  ASSERT_NE(f.GetUnit2(9), nullptr);

  // An existing ID is overwritten in place, the counter stays.
  UNIT1_STRUCT other = NewUnit(wir::UNIT_LINE, "line");
  ASSERT_EQ(f.SaveUnit(other), 1);
  u.dRatedU = 220.0;
  wir::SetName(u.szName, "bus 220");
  // u still carries ID 8 from its first save, so this replaces the bus at index 0. The line stays
  // at index 1 and no ID is used up.
  ASSERT_EQ(f.SaveUnit(u), 1);
  EXPECT_EQ(f.GetCount(1), 2);
  EXPECT_EQ(Val(f.GetHead()->dwUID), 10u);
  EXPECT_EQ(Val(static_cast<UNIT1_STRUCT*>(f.GetUnit(1))[0].dRatedU), 220.0);
  EXPECT_STREQ(static_cast<UNIT1_STRUCT*>(f.GetUnit(1))[1].szName, "line");

  // An ID that no record carries is not taken over: the record gets a new one.
  UNIT1_STRUCT stray = NewUnit(wir::UNIT_BUS, "stray");
  // Neither the record nor the counter takes the 500: the next ID is 11, one above the line's 10.
  stray.dwID = 500;
  ASSERT_EQ(f.SaveUnit(stray), 1);
  EXPECT_EQ(Val(stray.dwID), 11u);
  EXPECT_EQ(f.GetUnit1(500), nullptr);
}

// ID 0 in the argument means a new record. If SaveUnit searched for it like another ID, it would
// find the stored record with ID 0 and replace it, leaving a count of 1.
TEST(Object, SaveUnitWithIdZeroNeverOverwritesARecordThatCarriesZero) {
  WirBuilder b;
  b.Bus("from file");
  static_cast<UNIT1_STRUCT*>(b.File().GetUnit(1))->dwID = 0;  // as a foreign file may have it
  UNIT1_STRUCT u = NewUnit(wir::UNIT_LINE, "new");
  ASSERT_EQ(b.File().SaveUnit(u), 1);
  ASSERT_EQ(b.File().GetCount(1), 2);
  EXPECT_STREQ(static_cast<UNIT1_STRUCT*>(b.File().GetUnit(1))[0].szName, "from file");
  EXPECT_NE(Val(u.dwID), 0u);
}

// The counter stands at its largest value, and one more would wrap to 0, the mark of a new record.
// SaveUnit returns 0 instead and leaves the caller's record, both arrays and the counter as they
// were.
TEST(Object, SaveUnitRefusesWhenNoIdIsLeft) {
  CWIRFile f;
  f.GetHead()->dwUID = 0xFFFFFFFF;
  UNIT1_STRUCT u = NewUnit(wir::UNIT_BUS, "bus");
  EXPECT_EQ(f.SaveUnit(u), 0);
  UNIT2_STRUCT s = NewSensor(wir::SENSOR_PT, 1, "pt");
  EXPECT_EQ(f.SaveUnit(s), 0);
  EXPECT_EQ(Val(u.dwID), 0u);
  EXPECT_EQ(Val(s.dwID), 0u);
  EXPECT_EQ(f.GetCount(1) + f.GetCount(2), 0);
  EXPECT_EQ(Val(f.GetHead()->dwUID), 0xFFFFFFFFu);
}

// RemoveUnit takes the ID of a unit or a sensor, which works because both come from one counter.
// It returns 0 for an ID that is not there, such as one already removed.
TEST(Object, RemoveAndGetUnit) {
  WirBuilder b;
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt");
  uint32_t line = b.Line("line");
  CWIRFile& f = b.File();

  UNIT2_STRUCT s;
  // A pattern that a real name would not start with, so a failed lookup that still wrote to the
  // record would show.
  std::memset(&s, 0xAB, sizeof s);
  EXPECT_EQ(f.GetUnit(line, s), 0) << "a unit ID is not a sensor";
  EXPECT_EQ(static_cast<unsigned char>(s.szName[0]), 0xAB) << "caller's record untouched";
  ASSERT_EQ(f.GetUnit(pt, s), 1);
  EXPECT_STREQ(s.szName, "pt");

  EXPECT_EQ(f.RemoveUnit(pt), 1);
  EXPECT_EQ(f.GetCount(2), 0);
  EXPECT_EQ(f.RemoveUnit(pt), 0);
  EXPECT_EQ(f.RemoveUnit(12345), 0);
  EXPECT_EQ(f.RemoveUnit(bus), 1);
  ASSERT_EQ(f.GetCount(1), 1);
  // Removal closes the gap, so an index or pointer into the array kept from before may mean
  // another record afterwards.
  EXPECT_EQ(Val(static_cast<UNIT1_STRUCT*>(f.GetUnit(1))->dwID), line) << "later records move up";
}

// The lookup goes from the channel to its sensor and from there to the sensor's owner. Channel 0
// has both, channel 1 has a sensor whose owner 999 is missing, and channel 2 has no sensor and
// therefore no unit either. A null channel gives null.
TEST(Object, UnitsOfAChannel) {
  WirBuilder b;
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt");
  uint32_t orphan = b.PT(999, "orphan");
  CWIRFile& f = b.File();
  const CHNL_STRUCT& c0 = b.AChnl(0, pt, wir::Q_UA);
  const CHNL_STRUCT& c1 = b.AChnl(1, orphan, wir::Q_UB);
  const CHNL_STRUCT& c2 = b.AChnl(2, 4242, wir::Q_UC);
  EXPECT_EQ(Val(f.GetUnit1(&c0)->dwID), bus);
  EXPECT_EQ(Val(f.GetUnit2(&c0)->dwID), pt);
  EXPECT_EQ(Val(f.GetUnit2(&c1)->dwID), orphan);
  EXPECT_EQ(f.GetUnit1(&c1), nullptr);
  EXPECT_EQ(f.GetUnit2(&c2), nullptr);
  EXPECT_EQ(f.GetUnit1(&c2), nullptr);
  EXPECT_EQ(f.GetUnit1(static_cast<const CHNL_STRUCT*>(nullptr)), nullptr);
  EXPECT_EQ(f.GetUnit2(static_cast<const CHNL_STRUCT*>(nullptr)), nullptr);
}

// One search covers the names of units, sensors and channels of both sorts. FindUnit1 answers with
// the unit the match belongs to and FindUnit2 with the sensor: "trip" is a digital channel of ct,
// so it gives line and ct. A unit's own name has no sensor, and names must match in full, so "bu"
// finds nothing.
TEST(Object, FindByName) {
  WirBuilder b;
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt");
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct");
  uint32_t orphan = b.CT(777, "orphan ct");
  b.AChnl(0, pt, wir::Q_UA, "Ua");
  b.AChnl(1, orphan, wir::Q_IA, "orphan chnl");
  b.AChnl(2, 4242, wir::Q_IB, "no sensor");
  b.DChnl(0, ct, wir::DF_PLAIN, "trip");
  b.AChnl(3, ct, wir::Q_IA, "free").byUsed = 0;  // channels not in use count too
  CWIRFile& f = b.File();

  struct Case {
    const char* name;
    // 0 stands for not found. A match can still give 0 where the chain ends early, as for "orphan
    // ct", whose owner 777 does not exist.
    uint32_t unit, sensor;
  } cases[] = {
      {"bus", bus, 0},           {"pt", bus, pt},           {"line", line, 0},
      {"ct", line, ct},          {"orphan ct", 0, orphan},  {"Ua", bus, pt},
      {"orphan chnl", 0, orphan}, {"no sensor", 0, 0},      {"trip", line, ct},
      {"free", line, ct},        {"absent", 0, 0},          {"", 0, 0},
      {"bu", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.FindUnit1(c.name), c.unit) << c.name;
    EXPECT_EQ(f.FindUnit2(c.name), c.sensor) << c.name;
  }
  EXPECT_EQ(f.FindUnit1(nullptr), 0u);
}

// The comparison must stop at the field's 48 bytes, since reading on to a terminator would run
// into the next field. The full 48 letters match; 47 are only a prefix and 49 are longer than the
// field can hold.
TEST(Object, NamesThatFillTheirFieldAreComparedWithinIt) {
  WirBuilder b;
  uint32_t bus = b.Bus("x");
  uint32_t pt = b.PT(bus, "y");
  CWIRFile& f = b.File();
  // Records read from a file may carry 48 name bytes and no terminator.
  std::memset(f.GetUnit1(bus)->szName, 'N', 48);
  std::memset(f.GetUnit2(pt)->szName, 'S', 48);
  CHNL_STRUCT& c = b.AChnl(0, pt, wir::Q_UA);
  std::memset(c.szName, 'C', 48);
  EXPECT_EQ(f.FindUnit1(std::string(48, 'N').c_str()), bus);
  EXPECT_EQ(f.FindUnit1(std::string(47, 'N').c_str()), 0u);
  EXPECT_EQ(f.FindUnit1(std::string(49, 'N').c_str()), 0u);
  EXPECT_EQ(f.FindUnit2(std::string(48, 'S').c_str()), pt);
  EXPECT_EQ(f.FindUnit2(std::string(48, 'C').c_str()), pt);
}

// The survivors keep their order; only the first nAC analog channels count.
TEST(Object, CleanU2DropsOnlySensorsWithoutOwnerAndAnalogChannel) {
  // Nine sensors, of which six stay. Two have an owner, fed and unused are named by analog
  // channels 0 and 1, the one with ID 0 is named by zeroed channels, and the twin shares the ID of
  // fed. The sensor on a digital channel, the one with owner 903 and the one on channel 15 go.
  WirBuilder b;
  uint32_t bus = b.Bus("bus");
  uint32_t owned = b.PT(bus, "owned");
  uint32_t zero = b.PT(904, "orphan with ID 0, named by every zeroed channel");
  uint32_t fed = b.PT(900, "orphan feeding a channel");
  uint32_t digital = b.CT(901, "orphan of a digital channel");
  uint32_t unused = b.PT(902, "orphan of a free channel");
  b.PT(903, "orphan");
  uint32_t beyond = b.PT(905, "orphan named by a channel beyond nAC");
  uint32_t last = b.CT(bus, "last");
  uint32_t twin = b.CT(906, "orphan that shares the ID of the fed one");
  b.AChnl(0, fed, wir::Q_UA);
  b.AChnl(1, unused, wir::Q_UB).byUsed = 0;
  b.AChnl(15, beyond, wir::Q_UB);
  // Leaves channels 0 to 14 in the count, so channel 15 no longer holds its sensor.
  b.Head().nAC = 15;
  b.DChnl(0, digital);
  // The IDs are changed at the end because the builder hands out distinct non-zero ones and finds
  // the records by them.
  b.U2(twin).dwID = fed;
  b.U2(zero).dwID = 0;
  CWIRFile& f = b.File();
  // The return value is the number of sensors left, not the number dropped.
  EXPECT_EQ(f.CleanU2(), 6);
  std::vector<uint32_t> kept;
  const auto* sensors = static_cast<UNIT2_STRUCT*>(f.GetUnit(2));
  for (int i = 0; i < f.GetCount(2); ++i) kept.push_back(sensors[i].dwID);
  EXPECT_EQ(kept, (std::vector<uint32_t>{owned, 0, fed, unused, last, fed}))
      << "all analog channels count, in use or not; a digital one does not";
}

// Selectors 3 and 4 count channels, 2 x 16 = 32 analog and 3 x 32 = 96 digital. Selectors 6 to 9
// split the seven sensors by kind into 2, 1, 1 and 3. Selectors outside the known range give 0.
TEST(Object, CountSelectors) {
  WirBuilder b(wir::RT_RE3R, 2, 3);
  uint32_t g = b.Generator("gen");
  b.PT(g, "pt1");
  b.PT(g, "pt2");
  uint32_t ct = b.CT(g, "ct");
  b.DC(g, "dcv", wir::SENSOR_DCV);
  b.DC(g, "dci1", wir::SENSOR_DCI);
  b.DC(g, "dci2", wir::SENSOR_DCI);
  b.DC(g, "dci3", wir::SENSOR_DCI);
  b.AChnl(0, ct, wir::Q_IA);
  b.AChnl(5, ct, wir::Q_IB);
  b.DChnl(7, ct);
  b.Map(0, g, ct, wir::ROLE_GEN_I, wir::CRIT_GENERATOR);
  CWIRFile& f = b.File();
  const int expect[][2] = {{1, 1},  {2, 7},  {3, 32}, {4, 96}, {5, 2},  {6, 2},  {7, 1},
                           {8, 1},  {9, 3},  {10, 2}, {11, 3}, {12, 1}, {0, 0},  {13, 0}, {-1, 0}};
  for (const auto& e : expect) EXPECT_EQ(f.GetCount(e[0]), e[1]) << "selector " << e[0];
  // Only channels marked as used count here, in contrast to the 32 and 96 above.
  EXPECT_EQ(f.GetUsedACCount(), 2);
  EXPECT_EQ(f.GetUsedDCCount(), 1);
}

TEST(Object, ChannelsAndBoards) {
  WirBuilder b(wir::RT_RE3R, 3, 1);
  CWIRFile& f = b.File();
  // Each record is named after its index, so the checks after a change of boards can tell whether
  // it stayed in its place.
  for (int i = 0; i < 48; ++i) wir::SetName(f.GetAChnl(i)->szName, std::to_string(i).c_str());

  // Out-of-range board counts change nothing.
  EXPECT_EQ(f.SetDSPCount(7, 1), 0);
  EXPECT_EQ(f.SetDSPCount(1, 9), 0);
  EXPECT_EQ(f.GetCount(10), 3);
  EXPECT_STREQ(f.GetAChnl(47)->szName, "47");

  // Two analog boards hold 32 channels, so nAC falls from 48 to 32. On the digital side there is
  // now room for 64, but nDC keeps the 32 of the single board before. Records that still fit keep
  // their contents.
  ASSERT_EQ(f.SetDSPCount(2, 2), 1);
  EXPECT_EQ(f.GetCount(10), 2);
  EXPECT_EQ(f.GetCount(5), 2) << "wDSP follows the analog boards";
  // The channel counts never exceed the blocks, whatever the caller sets.
  EXPECT_EQ(f.GetCount(3), 32);
  EXPECT_EQ(f.GetCount(4), 32) << "nDC stays the caller's until set";
  EXPECT_STREQ(f.GetAChnl(31)->szName, "31");
  EXPECT_EQ(f.GetAChnl(32), nullptr);
  // The head can be written directly, so the count in it may exceed the records that exist.
  // Lookups and GetCount stay within the 2 x 16 = 32 analog records, or channel 40 would be read
  // past their end.
  f.GetHead()->nAC = 200;
  EXPECT_EQ(f.GetAChnl(40), nullptr);
  EXPECT_EQ(f.GetCount(3), 32);
  f.GetHead()->nAC = 32;

  // SetAChnl copies whole records, only into existing channels.
  CHNL_STRUCT c{};
  wir::SetName(c.szName, "copied");
  c.byUsed = 1;
  c.dRange = 5.5;
  EXPECT_EQ(f.SetAChnl(3, &c), 1);
  EXPECT_EQ(std::memcmp(f.GetAChnl(3), &c, sizeof c), 0);
  EXPECT_EQ(f.SetAChnl(32, &c), 0);
  EXPECT_EQ(f.SetAChnl(-1, &c), 0);
  EXPECT_EQ(f.SetAChnl(4, nullptr), 0);
  EXPECT_STREQ(f.GetAChnl(4)->szName, "4");
  // Two digital boards have 2 x 32 = 64 records, which makes 63 the last index and 64 the first
  // one refused.
  f.GetHead()->nDC = 64;
  EXPECT_EQ(f.SetDChnl(63, &c), 1);
  EXPECT_EQ(f.SetDChnl(64, &c), 0);
  EXPECT_STREQ(f.GetDChnl(63)->szName, "copied");

  // Records follow each other: record i lies i sizes behind the first.
  EXPECT_EQ(static_cast<CHNL_STRUCT*>(f.GetUnit(3)) + 3, f.GetAChnl(3));
  EXPECT_EQ(static_cast<CHNL_STRUCT*>(f.GetUnit(4)) + 63, f.GetDChnl(63));

  ASSERT_EQ(f.SetDSPCount(0, 0), 1);
  EXPECT_EQ(f.GetAChnl(0), nullptr);
  EXPECT_EQ(f.GetUnit(3), nullptr);
  EXPECT_EQ(f.GetCount(3), 0);
}

TEST(Object, EmptyClearsEverything) {
  WirBuilder b;
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt");
  b.AChnl(0, pt, wir::Q_UA);
  b.Map(0, bus, pt, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE);
  b.ExData({1, 2, 3});
  b.Head().wRType = 2;
  // Makes sure that the map held something, so that the count of 0 after Empty means it was
  // cleared.
  ASSERT_EQ(b.File().GetCount(12), 1);
  b.File().Empty();
  CWIRFile fresh;
  // Compares the whole head, so the changed recorder type and the bytes behind the strings must be
  // back at their defaults too.
  EXPECT_EQ(std::memcmp(b.File().GetHead(), fresh.GetHead(), sizeof(ZA2VOZI_HEAD)), 0);
  for (int sel : {1, 2, 3, 4, 12}) EXPECT_EQ(b.File().GetCount(sel), 0);
  uint32_t n;
  EXPECT_EQ(b.File().GetExData(n), nullptr);
}

// Covers a block from the caller, from the object itself, from a null pointer and of size 0.
TEST(Object, ExtensionData) {
  CWIRFile f;
  const uint8_t bytes[] = {9, 8, 7, 6, 5};
  ASSERT_EQ(f.SetExData(bytes, sizeof bytes), 1);
  uint32_t n = 0;
  const uint8_t* p = static_cast<uint8_t*>(f.GetExData(n));
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(std::memcmp(p, bytes, 5), 0);

  // From its own block: the bytes survive the exchange of blocks.
  ASSERT_EQ(f.SetExData(f.GetExData(n), n), 1);
  p = static_cast<uint8_t*>(f.GetExData(n));
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(std::memcmp(p, bytes, 5), 0);
  // A source inside the old block: from 9, 8, 7, 6, 5, offset 2 and length 3 leave 7, 6, 5.
  ASSERT_EQ(f.SetExData(static_cast<uint8_t*>(f.GetExData(n)) + 2, 3), 1);
  p = static_cast<uint8_t*>(f.GetExData(n));
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(p[2], 5);

  // A null source with a size makes a block of that many zeros.
  ASSERT_EQ(f.SetExData(nullptr, 10), 1);
  p = static_cast<uint8_t*>(f.GetExData(n));
  ASSERT_EQ(n, 10u);
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(p[i], 0);

  // Size 0 removes the block even though the pointer is valid, and GetExData then returns null.
  ASSERT_EQ(f.SetExData(bytes, 0), 1);
  EXPECT_EQ(f.GetExData(n), nullptr);
  EXPECT_EQ(n, 0u);
}

TEST(Object, CopyMakesAnIndependentNormalisedCopy) {
  WirBuilder b(wir::RT_RE3R, 2, 1);
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt", 0, wir::ROLE_BUS_U);
  b.AChnl(17, pt, wir::Q_UA);
  b.DChnl(3, pt, wir::DF_PLAIN, "alarm", wir::SIG_ALARM);
  std::vector<uint8_t> ex(36);
  for (size_t i = 0; i < ex.size(); ++i) ex[i] = static_cast<uint8_t>(i + 1);
  b.ExData(ex);
  // The block has 36 bytes. A copy that went by the head's field would carry over only 4 of them.
  b.Head().dwExSize = 4;  // the head's copy of the size does not count
  CWIRFile& src = b.File();

  CWIRFile dst;
  // Gives the target more boards than the source and a unit of its own, so that anything left over
  // from before the copy shows in the counts.
  ASSERT_EQ(dst.SetDSPCount(5, 5), 1);
  UNIT1_STRUCT u = NewUnit(wir::UNIT_LINE, "old");
  dst.SaveUnit(u);
  ASSERT_EQ(dst.Copy(&src), 1);
  EXPECT_EQ(dst.GetCount(10), 2);
  EXPECT_EQ(dst.GetCount(11), 1);
  EXPECT_EQ(dst.GetCount(3), 32);
  EXPECT_EQ(dst.GetCount(1), 1);
  EXPECT_STREQ(dst.GetUnit1(bus)->szName, "bus");
  EXPECT_EQ(std::memcmp(dst.GetAChnl(17), src.GetAChnl(17), sizeof(CHNL_STRUCT)), 0);
  EXPECT_EQ(std::memcmp(dst.GetDChnl(3), src.GetDChnl(3), sizeof(CHNL_STRUCT)), 0);
  uint32_t n;
  const void* p = dst.GetExData(n);
  ASSERT_EQ(n, 36u);
  EXPECT_EQ(std::memcmp(p, ex.data(), 36), 0);
  // The source was never given a map entry. This one comes from channel 17, whose sensor has
  // ROLE_BUS_U and whose code is Q_UA.
  EXPECT_EQ(dst.GetCount(12), 1) << "Update derives the map";

  // Independent: changes to one leave the other alone.
  wir::SetName(dst.GetUnit1(bus)->szName, "changed");
  dst.GetAChnl(17)->dRange = 1.0;
  EXPECT_STREQ(src.GetUnit1(bus)->szName, "bus");
  EXPECT_EQ(Val(src.GetAChnl(17)->dRange), 100.0);

  // A source without extension data leaves the copy without.
  CWIRFile plain;
  ASSERT_EQ(dst.Copy(&plain), 1);
  EXPECT_EQ(dst.GetExData(n), nullptr);
  EXPECT_EQ(dst.GetCount(1), 0);
  EXPECT_EQ(dst.GetCount(3), 0);
}

// Copying an object onto itself returns 1 but skips the Update that a real copy runs; the sensor's
// unchanged bytes show it. A null source returns 0 and leaves the units in place.
TEST(Object, CopyFromItselfChangesNothing) {
  WirBuilder b;
  uint32_t bus = b.Bus("bus");
  b.PT(bus, "pt");  // role 0: an Update would change it
  b.ExData({1, 2, 3});
  UNIT2_STRUCT before = *static_cast<UNIT2_STRUCT*>(b.File().GetUnit(2));
  EXPECT_EQ(b.File().Copy(&b.File()), 1);
  EXPECT_EQ(std::memcmp(b.File().GetUnit(2), &before, sizeof before), 0);
  uint32_t n;
  ASSERT_NE(b.File().GetExData(n), nullptr);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(b.File().Copy(nullptr), 0);
  EXPECT_EQ(b.File().GetCount(1), 1);
}

// The range check has to come before the target is cleared, since a refused copy must leave the
// caller's configuration whole.
TEST(Object, CopyRefusesABoardCountOutOfRangeAndStaysUnchanged) {
  WirBuilder src;
  src.Bus("bus");
  src.Head().nADSP = 9;  // set through the head pointer by a careless caller
  WirBuilder dst;
  dst.Line("line");
  EXPECT_EQ(dst.File().Copy(&src.File()), 0);
  ASSERT_EQ(dst.File().GetCount(1), 1);
  EXPECT_STREQ(static_cast<UNIT1_STRUCT*>(dst.File().GetUnit(1))->szName, "line");
}

// A field of 48 bytes holds 47 and a terminator. A double-byte character is kept or dropped as a
// whole: behind 46 letters it would end at byte 48 and is dropped, behind 45 it ends at 47 and
// stays. Behind 44 letters the first of two fits, which gives 46, and the second is dropped.
TEST(Names, CutToFieldAtCharacterBoundary) {
  struct Case {
    std::string text;
    size_t stored;
  } cases[] = {
      {std::string(47, 'a'), 47},
      {std::string(48, 'a'), 47},
      {std::string(60, 'a'), 47},
      {std::string(46, 'a') + "\xB0\xA1", 46},       // a double-byte character at 46..47 does not fit
      {std::string(45, 'a') + "\xB0\xA1", 47},       // one at 45..46 does
      {std::string(44, 'a') + "\xB0\x5C\xB0\x7C", 46},  // trail bytes 0x5C and 0x7C are part of their character
      {"", 0},
  };
  for (const Case& c : cases) {
    char field[48];
    // Filled with a visible letter first, so that bytes SetName does not clear behind the text are
    // found by the loop below.
    std::memset(field, 'X', sizeof field);
    wir::SetName(field, c.text.c_str());
    EXPECT_EQ(wir::NameLen(field, sizeof field), c.stored) << c.text;
    EXPECT_EQ(std::memcmp(field, c.text.data(), c.stored), 0);
    for (size_t i = c.stored; i < sizeof field; ++i) ASSERT_EQ(field[i], 0) << "zero-filled behind the text";
  }
}
