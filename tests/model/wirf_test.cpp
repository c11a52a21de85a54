// The .wirf file: layout, round trips, validation and reading of corrupt,
// truncated and old files.
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/privatemount.h"
#include "tests/fixtures/wirbuilder.h"

using wirfix::Val;

using wirfix::Peek;
using wirfix::Poke;
using wirfix::TempDir;
using wirfix::WirBuilder;

namespace {

// Taken from the struct, so the helpers that read or blank the save time follow the field if the
// head layout moves. The field is handled as four bytes throughout.
constexpr size_t kSaveTime = offsetof(ZA2VOZI_HEAD, lSaveTime);

// A configuration with every kind of record, already in normalised form, so
// that reading it back changes nothing. Reserved bytes carry patterns that
// must survive.
void FullConfig(WirBuilder& b) {
  using namespace wir;
  // Two analog boards give channels 0 to 31 and one digital board gives channels 0 to 31. The
  // corrupt-head cases below rely on these numbers, on the five units and on the 16 extension
  // bytes, so a change here must be carried over to them.
  b.Boards(2, 1);
  ZA2VOZI_HEAD& h = b.Head();
  wir::SetName(h.szStation, "变电站");
  h.byReserved[0] = 0x5A;
  h.byReserved[125] = 0xA5;
  uint32_t bus = b.Bus("1#母线");
  uint32_t line = b.Line("线路一", bus);
  b.U1(line).byReserved[3] = 0x77;
  b.U1(line).Line.byReserved2[74] = 0x33;
  uint32_t trn = b.Transformer("主变", TRN_MAIN, WIND_AUTO, 2, 1, 2);
  uint32_t gen = b.Generator("发电机");
  uint32_t exc = b.Exciter("励磁机", gen);
  uint32_t pt = b.PT(bus, "母线PT", SIDE_BUS, ROLE_BUS_U);
  uint32_t ct = b.CT(line, "线路CT", 0, ROLE_LINE_I1);
  // Links the line's CT to the bus PT by ID, so the round trip also covers a reference from one
  // sensor to another.
  b.U2(ct).Pt.dwPTID = pt;
  b.U2(ct).byReserved[69] = 0x11;
  uint32_t tct = b.CT(trn, "高压侧CT", SIDE_HV, ROLE_TRN_HV_I1);
  uint32_t gpt = b.PT(gen, "机端PT", SIDE_TERMINAL, ROLE_GEN_U);
  uint32_t dcv = b.DC(gen, "转子电压", SENSOR_DCV, 1.0, 2.0, 3.0, "MPa");
  b.U2(dcv).byRole = ROLE_GEN_EXCI_U;
  b.U2(dcv).bySide = SIDE_EXCITATION;
  uint32_t ect = b.CT(exc, "励磁机CT", 0, ROLE_EXC_I);
  // Adding i to the first code steps through the three phases, which relies on the phase codes
  // being consecutive. The same holds for the current channels below.
  for (int i = 0; i < 3; ++i) b.AChnl(i, pt, static_cast<uint8_t>(Q_UA + i));
  b.AChnl(3, pt, Q_3U0);
  for (int i = 0; i < 3; ++i) b.AChnl(4 + i, ct, static_cast<uint8_t>(Q_IA + i));
  // Channel 16 is the first one of the second analog board (16 channels a board), so both boards
  // hold data.
  for (int i = 0; i < 3; ++i) b.AChnl(16 + i, tct, static_cast<uint8_t>(Q_IA + i));
  b.AChnl(19, gpt, Q_UA).byReserved2[27] = 0x42;
  b.AChnl(20, dcv, Q_DCV);
  b.AChnl(21, ect, Q_IA).byReversed = 1;
  b.DChnl(0, ct, DF_TRIP_A, "A相跳闸", SIG_PROTECTION);
  b.DChnl(31, ct, DF_PLAIN, "开关位置", SIG_BREAKER).byReserved2[0] = 0x99;
  // An empty, unused channel with a name.
  wir::SetName(b.File().GetAChnl(31)->szName, "备用");
  b.File().Update();  // derives the map from the channels
  // ASSERT returns only from this helper and not from the calling test, which runs on with the
  // failure recorded.
  ASSERT_GT(b.File().GetCount(12), 0);
  b.ExData({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0});
}

// Reads through a memory file, which bypasses the check that reading by path makes. The object
// comes back even when the read failed, so a caller that cares must pass result; it is never null.
std::unique_ptr<CWIRFile> ReadImage(const std::vector<uint8_t>& image, int* result = nullptr) {
  auto f = std::make_unique<CWIRFile>();
  qxcore::MemFile m(image.data(), image.size());
  int r = f->Read(m);
  if (result) *result = r;
  return f;
}

std::vector<uint8_t> SaveImage(CWIRFile& f) {
  qxcore::MemFile m;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. After a
  // failed save the caller still gets whatever was written.
  EXPECT_EQ(f.Save(m), 1);
  return m.Data();
}

// Equal but the save time.
::testing::AssertionResult SameButSaveTime(std::vector<uint8_t> a, std::vector<uint8_t> b) {
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  // Images too short to hold the save time are compared as they are, so the memset cannot run past
  // their end.
  if (a.size() >= kSaveTime + 4) {
    std::memset(a.data() + kSaveTime, 0, 4);
    std::memset(b.data() + kSaveTime, 0, 4);
  }
  // Reports the first differing offset instead of a bare mismatch, so that a failure can be traced
  // to a field of the layout.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return ::testing::AssertionFailure() << "first difference at byte " << i;
  return ::testing::AssertionSuccess();
}

}  // namespace

// Pins the head's default values by absolute file offset instead of through the struct, so a
// shifted field shows up even if writer and reader shift together.
TEST(Wirf, EmptyConfigurationIsAHeadAlone) {
  TempDir dir;
  CWIRFile f;
  const std::string path = dir.File("empty.wirf");
  ASSERT_EQ(f.Save(path.c_str()), 1);
  std::vector<uint8_t> img = wirfix::ReadBytes(path);
  ASSERT_EQ(img.size(), 352u);
  // Building the string from a bare pointer stops at the first zero, so this also proves that a
  // terminator follows the nine characters of the marker.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.data())), "$ZA2VOZI$");
  // With no records every section is empty, so all the section offsets coincide with the end of
  // the 352-byte head.
  for (size_t off : {180, 184, 188, 192, 202}) EXPECT_EQ(Peek<uint32_t>(img, off), 352u) << off;
  EXPECT_EQ(Peek<uint32_t>(img, 196), 0u);
  EXPECT_EQ(Peek<uint16_t>(img, 200), 11);
  EXPECT_EQ(Peek<double>(img, 160), 50.0);
  EXPECT_EQ(Peek<uint16_t>(img, 168), 14);
  EXPECT_EQ(Peek<uint32_t>(img, 170), 8192u);
  EXPECT_EQ(Peek<float>(img, 216), 10.0f);
  for (size_t off : {174, 176, 178, 212, 214, 220}) EXPECT_EQ(Peek<uint16_t>(img, off), 0) << off;

  EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 1);
  CWIRFile g;
  ASSERT_EQ(g.Read(path.c_str()), 1);
  ZA2VOZI_HEAD expect = *f.GetHead();  // defaults completed by the save
  // The comparison can cover the save time as well, because g read the very file that f wrote.
  EXPECT_EQ(std::memcmp(g.GetHead(), &expect, sizeof expect), 0);
  EXPECT_EQ(g.GetCount(1) + g.GetCount(2) + g.GetCount(3) + g.GetCount(12), 0);
  EXPECT_NE(g.GetTime(), 0);
}

// Works out the layout by hand: 352 bytes of head, one unit of 384, two sensors of 256, 16 analog
// channels of 128 (2048) and 32 digital channels of 128 (4096). Each offset in the head must be
// the sum of the sizes before it.
TEST(Wirf, SectionsFollowEachOther) {
  WirBuilder b;
  uint32_t line = b.Line("line");
  b.CT(line, "ct a");
  b.CT(line, "ct b");
  std::vector<uint8_t> img = b.Image();
  EXPECT_EQ(img.size(), 352u + 384 + 512 + 2048 + 4096);
  EXPECT_EQ(Peek<uint16_t>(img, 176), 1);
  EXPECT_EQ(Peek<uint16_t>(img, 178), 2);
  EXPECT_EQ(Peek<uint32_t>(img, 180), 352u);
  EXPECT_EQ(Peek<uint32_t>(img, 184), 352u + 384);
  EXPECT_EQ(Peek<uint32_t>(img, 188), 352u + 384 + 512);
  EXPECT_EQ(Peek<uint32_t>(img, 192), 352u + 384 + 512 + 2048);
  // Offset 202 holds the position behind the map section. With no map and no extension data that
  // is the end of the file.
  EXPECT_EQ(Peek<uint32_t>(img, 202), img.size());
  EXPECT_EQ(Peek<uint16_t>(img, 174), 1) << "wDSP";
  EXPECT_EQ(b.File().GetSize(), img.size());
  // Each section is the records as they are in memory.
  EXPECT_EQ(std::memcmp(img.data() + 352, b.File().GetUnit(1), 384), 0);
  EXPECT_EQ(std::memcmp(img.data() + 736, b.File().GetUnit(2), 512), 0);
  EXPECT_EQ(std::memcmp(img.data(), b.File().GetHead(), 352), 0) << "the completed head stays in the object";
}

// Saves the same two map entries under several types. Without the map the image has 352 + 384 +
// 256 + 2048 + 4096 = 7136 bytes; where it is carried, two entries of 16 bytes make it 7168.
TEST(Wirf, MapSectionOnlyForTheTypesThatCarryIt) {
  for (uint16_t rtype : {0, 1, 2, 4, 5, 6, 10, 11, 12}) {
    WirBuilder b(rtype);
    uint32_t line = b.Line("line");
    uint32_t ct = b.CT(line, "ct", 0, wir::ROLE_LINE_I1);
    b.AChnl(0, ct, wir::Q_IA);
    b.AChnl(1, ct, wir::Q_IB);
    b.Map(0, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
    b.Map(1, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
    // Taken before the save, so it is the estimate for a configuration whose head the save has not
    // completed yet.
    const uint32_t estimate = b.File().GetSize();
    std::vector<uint8_t> img = b.Image();
    const bool carries = rtype == 4 || rtype == 5 || rtype >= 10;
    const size_t base = 352 + 384 + 256 + 2048 + 4096;
    EXPECT_EQ(img.size(), base + (carries ? 32 : 0)) << rtype;
    // For a type that carries no map the count in the file must be 0 although two entries are in
    // memory; otherwise a reader would look for 32 bytes that were never written.
    EXPECT_EQ(Peek<uint16_t>(img, 220), carries ? 2 : 0) << rtype;
    EXPECT_EQ(b.File().GetCount(12), 2) << "entries stay in memory";
    // The estimate leaves out the map of type 4, which is written all the same.
    EXPECT_EQ(estimate, base + (carries && rtype != 4 ? 32 : 0)) << rtype;
  }
}

TEST(Wirf, SaveSetsTheCounterToOneAboveEveryIdTheConfigurationNames) {
  // Units 3 and 9; each case adds one more reference. A free channel's stale
  // sensor field names nothing.
  struct Case {
    const char* what;
    // The captureless lambdas in the table convert to this plain function pointer. Each adds its
    // one reference to the configuration just before the save.
    void (*refer)(WirBuilder&);
    uint32_t counter;
  };
  const Case cases[] = {
      {"units only", [](WirBuilder&) {}, 10},
      {"analog channel", [](WirBuilder& b) { b.AChnl(4, 12, wir::Q_IA); }, 13},
      {"digital channel", [](WirBuilder& b) { b.DChnl(2, 14); }, 15},
      {"free channel", [](WirBuilder& b) { b.AChnl(5, 20, wir::Q_IA).byUsed = 0; }, 10},
  };
  for (const Case& c : cases) {
    WirBuilder b;
    UNIT1_STRUCT u{};
    u.byType = wir::UNIT_BUS;
    b.Unit(u);
    b.Unit(u);
    // The IDs are written straight into the stored records, which leaves a gap between 3 and 9.
    // The counter must therefore follow the highest ID and not the number of units.
    static_cast<UNIT1_STRUCT*>(b.File().GetUnit(1))[0].dwID = 3;
    static_cast<UNIT1_STRUCT*>(b.File().GetUnit(1))[1].dwID = 9;
    // A counter that is not simply one above the units. In the first case it has to come down from
    // 12 to 10, so the save works the value out afresh instead of only raising it.
    b.Head().dwUID = 12;
    c.refer(b);
    std::vector<uint8_t> img = b.Image();
    EXPECT_EQ(Peek<uint32_t>(img, 196), c.counter) << c.what;
    // The save completes the head in memory too, so later additions to the same object number on
    // from the new value.
    EXPECT_EQ(Val(b.Head().dwUID), c.counter) << c.what;
  }
}

// A deleted line leaves its channel wired to the removed CT; the CT's ID is
// not handed out again, whether the counter comes from a Save or from a file
// whose counter is below it.
TEST(Wirf, RemovedSensorsIdStillNamedByAChannelIsNotReused) {
  for (bool fromFile : {false, true}) {
    WirBuilder b;
    const uint32_t bus = b.Bus("B");
    const uint32_t line = b.Line("L", bus);
    const uint32_t ct = b.CT(line, "CT");
    // Bus, line and CT get the IDs 1, 2 and 3. The checks below use the literal 3, so the
    // numbering is pinned first.
    ASSERT_EQ(ct, 3u);
    b.AChnl(4, ct, wir::Q_IA);
    ASSERT_EQ(b.File().RemoveUnit(ct), 1);
    ASSERT_EQ(b.File().RemoveUnit(line), 1);
    std::vector<uint8_t> img = b.Image();
    std::unique_ptr<CWIRFile> f;
    if (fromFile) {
      // With only the bus left, 2 is one above the highest remaining unit, but channel 4 still
      // names 3. Going by this counter alone, the IDs handed out would soon reach 3 again.
      Poke<uint32_t>(img, 196, 2);  // as an older Save wrote it
      f = ReadImage(img);
      ASSERT_TRUE(f) << "read";
    }
    CWIRFile& file = fromFile ? *f : b.File();
    UNIT2_STRUCT s{};
    s.byKind = wir::SENSOR_CT;
    s.dwOwner = bus;
    // The record goes in with ID 0 and SaveUnit writes the assigned ID back into it, which is what
    // the next check reads.
    ASSERT_EQ(file.SaveUnit(s), 1);
    EXPECT_GT(Val(s.dwID), 3u) << (fromFile ? "read" : "saved");
    // Adding a sensor must not rewire the channel: it goes on naming the removed CT and does not
    // pick up the new one.
    EXPECT_EQ(Val(static_cast<CHNL_STRUCT*>(file.GetUnit(3))[4].dwU2ID), 3u);
  }
}

TEST(Wirf, SaveTimeComesFromTheClock) {
  WirBuilder b;
  {
    // The fixed time holds only while this object lives. The image taken after the block must
    // carry the real clock again, with 60 seconds allowed for a slow run.
    wirfix::FixedSaveTime t(123456789);
    EXPECT_EQ(Peek<int32_t>(b.Image(), kSaveTime), 123456789);
  }
  std::vector<uint8_t> img = b.Image();
  EXPECT_NEAR(Peek<int32_t>(img, kSaveTime), static_cast<double>(time(nullptr)), 60.0);
}

// Writes an image, reads it back by path, descriptor and memory file, and saves each result again.
// This works only because the configuration is already normalised; otherwise the reader's own
// corrections would count as differences.
TEST(Wirf, RoundTripKeepsEveryByteButTheSaveTime) {
  WirBuilder b;
  FullConfig(b);
  std::vector<uint8_t> first;
  {
    wirfix::FixedSaveTime t(1000);
    first = b.Image();
  }
  TempDir dir;
  const std::string path = dir.File("full.wirf");
  ASSERT_TRUE(wirfix::WriteBytes(path, first));
  ASSERT_EQ(CWIRFile::CheckFile(path.c_str()), 1);

  CWIRFile byPath;
  ASSERT_EQ(byPath.Read(path.c_str()), 1);
  std::vector<uint8_t> second;
  {
    // Differs from the 1000 of the first save, so the check for 2000 proves that the second save
    // stamps its own time and does not keep the one it read.
    wirfix::FixedSaveTime t(2000);
    second = SaveImage(byPath);
  }
  EXPECT_TRUE(SameButSaveTime(first, second));
  EXPECT_EQ(Peek<int32_t>(second, kSaveTime), 2000);

  // The same through a descriptor and through a memory file.
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  CWIRFile byFd;
  EXPECT_EQ(byFd.Read(fd), 1);
  ::close(fd);
  EXPECT_TRUE(SameButSaveTime(first, SaveImage(byFd)));
  EXPECT_TRUE(SameButSaveTime(first, SaveImage(*ReadImage(first))));

  // Records compare whole, reserved bytes included.
  CWIRFile& orig = b.File();
  ASSERT_EQ(byPath.GetCount(1), orig.GetCount(1));
  EXPECT_EQ(std::memcmp(byPath.GetUnit(1), orig.GetUnit(1), orig.GetCount(1) * sizeof(UNIT1_STRUCT)), 0);
  EXPECT_EQ(std::memcmp(byPath.GetUnit(2), orig.GetUnit(2), orig.GetCount(2) * sizeof(UNIT2_STRUCT)), 0);
  EXPECT_EQ(std::memcmp(byPath.GetUnit(3), orig.GetUnit(3), orig.GetCount(3) * sizeof(CHNL_STRUCT)), 0);
  EXPECT_EQ(std::memcmp(byPath.GetUnit(4), orig.GetUnit(4), orig.GetCount(4) * sizeof(CHNL_STRUCT)), 0);
  EXPECT_EQ(std::memcmp(byPath.GetUnit(12), orig.GetUnit(12), orig.GetCount(12) * sizeof(U1U2CH_MAP)), 0);
  EXPECT_EQ(byPath.GetHead()->byReserved[0], 0x5A);
  uint32_t n;
  // GetExData sets n, so this line has to come before the check of the size.
  EXPECT_EQ(byPath.GetExData(n) != nullptr, true);
  EXPECT_EQ(n, 16u);
}

// Save drops the sensors that have neither an owner nor a channel; a map
// whose entries all named such a sensor is then derived from the channels,
// as reading derives a file's empty map: save, read and save give one file.
TEST(Wirf, MapEmptiedBySavingIsDerivedAsReadingDerivesIt) {
  WirBuilder b;
  const uint32_t bus = b.Bus("1#母线");
  const uint32_t pt = b.PT(bus, "1#母线PT", 0, wir::ROLE_BUS_U);
  b.AChnl(0, pt, wir::Q_UA, "Ua");
  const uint32_t orphan = b.PT(0, "无主PT");
  b.Map(0, bus, orphan, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE);
  b.File().Update();
  ASSERT_EQ(b.File().GetCount(12), 1);
  std::vector<uint8_t> first, second;
  {
    wirfix::FixedSaveTime t(1000);
    first = SaveImage(b.File());
    second = SaveImage(*ReadImage(first));
  }
  EXPECT_TRUE(SameButSaveTime(first, second));
  std::unique_ptr<CWIRFile> read = ReadImage(first);
  ASSERT_EQ(read->GetCount(12), 1);
  const U1U2CH_MAP e = static_cast<const U1U2CH_MAP*>(read->GetUnit(12))[0];
  EXPECT_EQ(Val(e.dwU2ID), pt);
  EXPECT_EQ(Val(e.wChnl), 0);
}

// A map entry that names a sensor without owner and without channel (as a
// file of another tool may hold; the entry itself is valid). Save drops the
// sensor, then the entry; the map it leaves empty is written as reading
// would derive it, so the object, the file and a second save agree.
TEST(Wirf, SaveThatEmptiesTheMapWritesTheMapReadingDerives) {
  WirBuilder b(wir::RT_RE3R);
  const uint32_t bus = b.Bus("B");
  const uint32_t pt = b.PT(bus, "PT", 0, wir::ROLE_BUS_U);
  for (int i = 0; i < 3; ++i) b.AChnl(i, pt, static_cast<uint8_t>(wir::Q_UA + i));
  UNIT2_STRUCT orphan{};
  orphan.byKind = wir::SENSOR_PT;
  const uint32_t lost = b.Sensor(orphan);
  b.Map(0, bus, lost, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE);
  CWIRFile& f = b.File();
  f.Update();
  ASSERT_EQ(f.GetCount(12), 1) << "the entry is valid while its sensor exists";
  const std::vector<uint8_t> first = SaveImage(f);
  EXPECT_EQ(f.GetCount(2), 1) << "the orphan sensor is dropped";
  EXPECT_EQ(f.GetCount(12), 3);
  EXPECT_EQ(Peek<uint16_t>(first, offsetof(ZA2VOZI_HEAD, nU1U2CHmaps)), 3);
  std::unique_ptr<CWIRFile> back = ReadImage(first);
  ASSERT_EQ(back->GetCount(12), f.GetCount(12));
  EXPECT_EQ(std::memcmp(back->GetUnit(12), f.GetUnit(12), f.GetCount(12) * sizeof(U1U2CH_MAP)), 0);
  EXPECT_TRUE(SameButSaveTime(first, SaveImage(*back)));
}

TEST(Wirf, SaveByPathStoresTheFileTime) {
  TempDir dir;
  const std::string path = dir.File("t.wirf");
  WirBuilder b;
  ASSERT_EQ(b.File().Save(path.c_str()), 1);
  qxcore::FileStatus st;
  ASSERT_TRUE(qxcore::GetFileStatus(path, st));
  // After a save by path GetTime gives the modification time of the file on disk, not the save
  // time stored in the head.
  EXPECT_EQ(b.File().GetTime(), static_cast<int32_t>(st.mtime));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"t.wirf"}) << "no temporary file left";
}

// Makes Save fail in three ways: in the middle of writing, before any file could hold the records,
// and for want of a folder. After the first two the old file must be unchanged byte for byte, and
// an object keeps the time of its last good save.
TEST(Wirf, FailedSaveLeavesThePreviousFile) {
  TempDir dir;
  const std::string path = dir.File("keep.wirf");
  WirBuilder small;
  ASSERT_TRUE(small.WriteTo(path));
  const std::vector<uint8_t> before = wirfix::ReadBytes(path);
  const int32_t time = small.File().GetTime();

  // The disk fills up in the middle of the write.
  WirBuilder big(wir::RT_RE3R, 6, 8);
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit lim = old;
  lim.rlim_cur = 8192;
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored the write fails with an error that Save can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  const int r = big.File().Save(path.c_str());
  // Limit and handler belong to the whole process, so both are restored before any check runs.
  // Otherwise the rest of the tests would run under the 8192-byte limit.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(wirfix::ReadBytes(path), before);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"keep.wirf"});
  EXPECT_EQ(big.File().GetTime(), 0);

  // More records than the head can count.
  WirBuilder many;
  UNIT1_STRUCT u{};
  u.byType = wir::UNIT_BUS;
  // SaveUnit fills in the ID it assigned; setting it back to 0 makes the next call add a unit
  // instead of updating the last one. 65536 units are one more than the 16-bit count in the head
  // can hold.
  for (int i = 0; i < 65536; ++i) many.File().SaveUnit(u), u.dwID = 0;
  EXPECT_EQ(many.File().Save(path.c_str()), 0);
  EXPECT_EQ(wirfix::ReadBytes(path), before);

  // No folder to write into.
  EXPECT_EQ(small.File().Save(dir.File("missing/x.wirf").c_str()), 0);
  EXPECT_EQ(small.File().Save(""), 0);
  EXPECT_EQ(small.File().GetTime(), time);
}

// A head without analog boards marks an old file, whose one board count
// serves both blocks, so digital boards alone would be written as a file that
// reads back without them (and that CheckFile refuses). Save refuses such a
// configuration and leaves the previous file as it was.
TEST(Wirf, SaveRefusesDigitalBoardsWithoutAnAnalogBoard) {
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
    std::vector<uint8_t> image = SaveImage(c.File());
    CWIRFile r;
    qxcore::MemFile in(image.data(), image.size());
    // The cast to int makes the message print a number, since a uint8_t would be streamed as a
    // character.
    ASSERT_EQ(r.Read(in), 1) << int(a);
    EXPECT_EQ(r.GetCount(10), a);
    EXPECT_EQ(r.GetCount(11), 0);
  }
}

// Turns a current image into an old head by clearing both board bytes and both channel counts.
// wDSP = 2 then stands for both blocks: 2 * 16 = 32 analog and 2 * 32 = 64 digital channels.
TEST(Wirf, OldHeadTakesItsBoardsFromWDSP) {
  WirBuilder b(wir::RT_RE3R, 2, 2);
  std::vector<uint8_t> img = b.Image();
  Poke<uint8_t>(img, 210, 0);
  Poke<uint8_t>(img, 211, 0);
  Poke<uint16_t>(img, 212, 0);
  Poke<uint16_t>(img, 214, 0);
  // Five bytes, so that the terminator is written along with the four characters. The reader
  // replaces this version in the object, while the file on disk keeps it.
  std::memcpy(img.data() + 16, "1.50\0", 5);
  TempDir dir;
  const std::string path = dir.File("old.wirf");
  ASSERT_TRUE(wirfix::WriteBytes(path, img));
  EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 1);
  EXPECT_EQ(wirfix::ReadBytes(path), img) << "a consistent old head is not rewritten";
  CWIRFile f;
  ASSERT_EQ(f.Read(path.c_str()), 1);
  EXPECT_EQ(f.GetCount(10), 2);
  EXPECT_EQ(f.GetCount(11), 2);
  EXPECT_EQ(f.GetCount(3), 32);
  EXPECT_EQ(f.GetCount(4), 64);
  EXPECT_STREQ(f.GetHead()->szVersion, "2.00");
}

// An old head (both board bytes zero) is sized by wDSP alone: the check
// accepts it on that size, and the reader must then take its channel counts
// from wDSP too, whatever the channel count fields hold.
TEST(Wirf, OldHeadIsReadWithTheSectionsItWasCheckedWith) {
  WirBuilder b(wir::RT_RE3R, 1, 1);
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct", 0, wir::ROLE_LINE_I1);
  // Channel 15 is the last analog record and digital channel 0 the first one behind it, so the two
  // names sit on either side of the border between the blocks. Sized by a count of 12, the digital
  // block would be looked for 4 * 128 = 512 bytes too early.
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

using wirfix::ImageSizedByWDSP;

// Checking and reading such a file never writes it: the head is corrected in
// memory, through every read entry, and reaches the disk only through Save.
TEST(Wirf, HeadSizedByWDSPIsCorrectedInMemoryOnly) {
  TempDir dir;
  const std::string path = dir.File("wdsp.wirf");
  const std::vector<uint8_t> img = ImageSizedByWDSP();
  ASSERT_TRUE(wirfix::WriteBytes(path, img));
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 1);
  EXPECT_EQ(CWIRFile::CheckWirf(path.c_str()), 1);
  CWIRFile byPath;
  ASSERT_EQ(byPath.Read(path.c_str()), 1);
  EXPECT_EQ(wirfix::ReadBytes(path), img) << "looking at the file changed it";
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(byPath.GetTime(), static_cast<int32_t>(before.st_mtime));

  qxcore::MemFile m1(img.data(), img.size()), m2(img.data(), img.size());
  CWIRFile byFile, raw;
  ASSERT_EQ(byFile.Read(m1), 1);
  ASSERT_EQ(raw.ReadWirf(m2), 1);
  for (CWIRFile* f : {&byPath, &byFile, &raw}) {
    EXPECT_EQ(f->GetCount(10), 2);
    EXPECT_EQ(f->GetCount(11), 2);
    EXPECT_EQ(f->GetCount(3), 32);
    EXPECT_EQ(f->GetCount(4), 64);
    ASSERT_NE(f->GetAChnl(20), nullptr);
    EXPECT_EQ(f->GetAChnl(20)->byCode, wir::Q_UA);
  }

  ASSERT_EQ(byPath.Save(path.c_str()), 1);
  const std::vector<uint8_t> saved = wirfix::ReadBytes(path);
  ASSERT_GE(saved.size(), 352u);
  EXPECT_EQ(saved[210], 2);
  EXPECT_EQ(saved[211], 2);
  EXPECT_EQ(Peek<uint16_t>(saved, 212), 32);
  EXPECT_EQ(Peek<uint16_t>(saved, 214), 64);
  EXPECT_EQ(Peek<uint32_t>(saved, 192), Peek<uint32_t>(saved, 188) + 2 * 2048u);
}

// On a read-only file system, and on a full one, such a file is checked and
// read as anywhere else; Save fails, says why in errno, and the file stays.
TEST(Wirf, OnAReadOnlyOrFullDiskTheFileReadsAndSaveSaysWhyItCannotWrite) {
  const std::vector<uint8_t> img = ImageSizedByWDSP();
  const struct {
    wirfix::MountKind kind;
    int err;
    const char* name;
  } cases[] = {{wirfix::MountKind::ReadOnly, EROFS, "read-only"}, {wirfix::MountKind::Full, ENOSPC, "full"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const wirfix::PrivateMountResult r = wirfix::RunOnPrivateMount(
        c.kind, [&](const std::string& dir) { return wirfix::WriteBytes(dir + "/w.wirf", img); },
        [&](const std::string& dir, std::string& report) {
          const std::string path = dir + "/w.wirf";
          CWIRFile f;
          if (CWIRFile::CheckFile(path.c_str()) != 1) report += "CheckFile refused it; ";
          if (f.Read(path.c_str()) != 1) report += "Read refused it; ";
          if (f.GetCount(3) != 32) report += "not read with 2 analog boards; ";
          f.SetDSPCount(6, 8);  // more than the full disk has room for
          errno = 0;
          if (f.Save(path.c_str()) != 0) report += "Save wrote; ";
          if (errno != c.err) report += std::string("Save left errno ") + std::strerror(errno) + "; ";
          if (wirfix::ReadBytes(path) != img) report += "the file changed; ";
          return report.empty();
        });
    if (!r.ran) GTEST_SKIP() << "no private mount namespace on this machine: " << r.why;
    EXPECT_TRUE(r.passed) << r.why;
  }
}

TEST(Wirf, HeadSizedByWDSPThatStillFailsIsNotTouched) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<uint8_t>&);
  } cases[] = {
      {"one byte short", [](std::vector<uint8_t>& i) { i.pop_back(); }},
      {"one byte long", [](std::vector<uint8_t>& i) { i.push_back(0); }},
      {"wDSP of 7 boards",
       [](std::vector<uint8_t>& i) {
         Poke<uint16_t>(i, 174, 7);
         Poke<uint32_t>(i, 192, Peek<uint32_t>(i, 188) + 7 * 2048);
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("x.wirf");
    std::vector<uint8_t> img = ImageSizedByWDSP();
    c.spoil(img);
    ASSERT_TRUE(wirfix::WriteBytes(path, img));
    EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 0) << c.what;
    EXPECT_EQ(wirfix::ReadBytes(path), img) << c.what;
  }
}

TEST(Wirf, CorruptHeadsAreRefused) {
  WirBuilder b;
  FullConfig(b);
  const std::vector<uint8_t> good = b.Image();
  const uint32_t digital = Peek<uint32_t>(good, 192);
  // Each case changes a single field, and width selects the type it is written with. Many values
  // are just one off: 33 and 31 against 32 analog channels, 6 units against 5, 17 extension bytes
  // against 16. For the marker, offset 8 is its last character and offset 9 the terminating zero.
  struct Case {
    const char* what;
    size_t offset;
    int width;
    uint32_t value;
  } cases[] = {
      {"magic", 8, 1, '%'},
      {"magic without terminator", 9, 1, 'X'},
      {"7 analog boards", 210, 1, 7},
      {"9 digital boards", 211, 1, 9},
      {"unit offset", 180, 4, 353},
      {"sensor offset", 184, 4, 352},
      {"analog offset", 188, 4, Peek<uint32_t>(good, 188) + 128},
      {"digital offset", 192, 4, digital + 128},
      {"unit count", 176, 2, 6},
      {"sensor count", 178, 2, 0},
      {"more analog channels than boards", 212, 2, 33},
      {"fewer analog channels than boards", 212, 2, 31},
      {"more digital channels than boards", 214, 2, 33},
      {"map count", 220, 2, static_cast<uint32_t>(Peek<uint16_t>(good, 220) + 1)},
      {"extension size", 206, 4, 17},
      {"huge extension size", 206, 4, 0xFFFFFFF0u},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::vector<uint8_t> img = good;
    if (c.width == 1) Poke<uint8_t>(img, c.offset, static_cast<uint8_t>(c.value));
    if (c.width == 2) Poke<uint16_t>(img, c.offset, static_cast<uint16_t>(c.value));
    if (c.width == 4) Poke<uint32_t>(img, c.offset, c.value);
    const std::string path = dir.File("bad.wirf");
    ASSERT_TRUE(wirfix::WriteBytes(path, img));
    EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 0) << c.what;
    CWIRFile f;
    EXPECT_EQ(f.Read(path.c_str()), 0) << c.what;
    // A refused file must not be altered by an attempted repair, neither by the check nor by the
    // read.
    EXPECT_EQ(wirfix::ReadBytes(path), img) << c.what;
    ReadImage(img);  // whatever it gives, it stays inside its buffers
  }
}

// The full image has 352 + 2048 + 4096 = 6496 bytes and is cut to 6396. The extension size is 2^32
// - 100, so a sum kept in 32 bits would wrap to exactly 6396 and the file would pass.
TEST(Wirf, SizesAddUpInSixtyFourBits) {
  // A file cut short by 100 bytes whose extension size makes a 32-bit sum
  // come out right.
  WirBuilder b;
  std::vector<uint8_t> img = b.Image();
  img.resize(img.size() - 100);
  Poke<uint32_t>(img, 206, 0xFFFFFFFFu - 99);
  TempDir dir;
  const std::string path = dir.File("wrap.wirf");
  ASSERT_TRUE(wirfix::WriteBytes(path, img));
  EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 0);
  int r = 1;
  ReadImage(img, &r);
  EXPECT_EQ(r, 0);
}

TEST(Wirf, CraftedCountsNeverReachPastTheBlocks) {
  // Read by descriptor and by file object skips the path's check, so the
  // reader must refuse these itself.
  WirBuilder b;
  FullConfig(b);
  const std::vector<uint8_t> good = b.Image();
  struct Case {
    const char* what;
    size_t offset;
    uint16_t value;
  } cases[] = {
      {"analog channels beyond the block", 212, 1000},
      {"digital channels beyond the block", 214, 65535},
      {"units beyond the file", 176, 65535},
      {"sensors beyond the file", 178, 65535},
      {"map entries beyond the file", 220, 65535},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::vector<uint8_t> img = good;
    Poke<uint16_t>(img, c.offset, c.value);
    int r = 1;
    // r starts at 1, so the check fails if ReadImage does not store a refusal.
    ReadImage(img, &r);
    EXPECT_EQ(r, 0) << c.what;
    const std::string path = dir.File("crafted.wirf");
    ASSERT_TRUE(wirfix::WriteBytes(path, img));
    int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    CWIRFile f;
    EXPECT_EQ(f.Read(fd), 0) << c.what;
    ::close(fd);
  }
  std::vector<uint8_t> img = good;
  // The largest positive signed 32-bit value, so a test for a negative size would not catch it; it
  // has to be compared with what the file really holds.
  Poke<uint32_t>(img, 206, 0x7FFFFFFF);
  int r = 1;
  ReadImage(img, &r);
  EXPECT_EQ(r, 0) << "an extension larger than the file is not allocated";
}

TEST(Wirf, EveryTruncationIsRefused) {
  WirBuilder b;
  b.Boards(1, 0);
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt", 0, wir::ROLE_BUS_U);
  b.AChnl(0, pt, wir::Q_UA);
  b.AChnl(1, pt, wir::Q_UB);
  b.File().Update();
  // Extension data ends the file, so the cuts pass through every kind of section: extension, map,
  // channels, sensors, units and finally the head.
  b.ExData({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7, 0, 0, 0});
  const std::vector<uint8_t> img = b.Image();
  ASSERT_EQ(Peek<uint16_t>(img, 220), 2);
  TempDir dir;
  const std::string path = dir.File("cut.wirf");
  ASSERT_TRUE(wirfix::WriteBytes(path, img));
  // The decrement happens in the condition, so the body sees each length from one byte short of
  // the full image down to 0. As the lengths only fall, truncating the same file again is enough
  // and it need not be rewritten.
  for (size_t len = img.size(); len-- > 0;) {
    std::vector<uint8_t> cut(img.begin(), img.begin() + static_cast<std::ptrdiff_t>(len));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(len)), 0);
    ASSERT_EQ(CWIRFile::CheckFile(path.c_str()), 0) << len;
    int r = 1;
    ReadImage(cut, &r);
    ASSERT_EQ(r, 0) << len;
  }
  // Control case: the uncut image reads well, so the refusals above come from the missing bytes.
  int r = 0;
  ReadImage(img, &r);
  EXPECT_EQ(r, 1);
}

TEST(Wirf, LaterMapEntryWithTheSameKeyWins) {
  WirBuilder b;
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct", 0, wir::ROLE_LINE_I1);
  b.AChnl(0, ct, wir::Q_IA);
  // Uses the same code as channel 0, so the entry appended below points to a channel that is
  // really in use for that quantity.
  b.AChnl(5, ct, wir::Q_IA);
  b.Map(0, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
  std::vector<uint8_t> img = b.Image();
  ASSERT_EQ(Peek<uint16_t>(img, 220), 1);
  // Append a second entry with the same key and another channel.
  std::vector<uint8_t> entry(img.end() - 16, img.end());
  Poke<uint16_t>(entry, 0, 5);
  img.insert(img.end(), entry.begin(), entry.end());
  Poke<uint16_t>(img, 220, 2);
  // The position behind the map moves with the added entry. Count, offset and file length must
  // agree, or the file would be refused before the duplicate is looked at.
  Poke<uint32_t>(img, 202, Peek<uint32_t>(img, 202) + 16);
  TempDir dir;
  const std::string path = dir.File("dup.wirf");
  ASSERT_TRUE(wirfix::WriteBytes(path, img));
  CWIRFile f;
  ASSERT_EQ(f.Read(path.c_str()), 1);
  ASSERT_EQ(f.GetCount(12), 1);
  EXPECT_EQ(Val(static_cast<U1U2CH_MAP*>(f.GetUnit(12))->wChnl), 5);
  // The count in the head is reduced along with the map, from the 2 in the file to 1.
  EXPECT_EQ(Val(f.GetHead()->nU1U2CHmaps), 1);
}

// Entries A, B, A' (A' with A's key): A' takes A's place, B stays second.
TEST(Wirf, LaterMapEntryReplacesTheEarlierOneInItsPlace) {
  WirBuilder b;
  uint32_t line = b.Line("line");
  uint32_t ct = b.CT(line, "ct", 0, wir::ROLE_LINE_I1);
  b.AChnl(0, ct, wir::Q_IA);
  b.AChnl(1, ct, wir::Q_IB);
  b.AChnl(5, ct, wir::Q_IA);
  b.Map(0, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
  b.Map(1, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
  std::vector<uint8_t> img = b.Image();
  ASSERT_EQ(Peek<uint16_t>(img, 220), 2);
  // The map's two entries are the last 32 bytes, so the first 16 of these are entry A. Only its
  // channel is changed, from 0 to 5, which leaves the key as it was.
  std::vector<uint8_t> entry(img.end() - 32, img.end() - 16);  // A
  ASSERT_EQ(Peek<uint16_t>(entry, 0), 0);
  Poke<uint16_t>(entry, 0, 5);
  img.insert(img.end(), entry.begin(), entry.end());
  Poke<uint16_t>(img, 220, 3);
  Poke<uint32_t>(img, 202, Peek<uint32_t>(img, 202) + 16);
  CWIRFile f;
  qxcore::MemFile m(img.data(), img.size());
  ASSERT_EQ(f.Read(m), 1);
  ASSERT_EQ(f.GetCount(12), 2);
  const auto* e = static_cast<U1U2CH_MAP*>(f.GetUnit(12));
  EXPECT_EQ(Val(e[0].wChnl), 5);
  EXPECT_EQ(Val(e[0].byCode), wir::Q_IA);
  EXPECT_EQ(Val(e[1].wChnl), 1);
  EXPECT_EQ(Val(e[1].byCode), wir::Q_IB);
}

// A value of 0.00005 is replaced by the default of 10 while 0.5 is kept, so the minimum lies
// between them. Each value goes through a save and a read, and the test does not tell which of the
// two restores it.
TEST(Wirf, ZeroDriftThresholdBelowTheMinimumIsRestored) {
  for (float v : {0.0f, 0.00005f, -3.0f}) {
    WirBuilder b;
    b.Head().fZeroDrift = v;
    EXPECT_EQ(Val(ReadImage(b.Image())->GetHead()->fZeroDrift), 10.0f) << v;
  }
  WirBuilder b;
  b.Head().fZeroDrift = 0.5f;
  EXPECT_EQ(Val(ReadImage(b.Image())->GetHead()->fZeroDrift), 0.5f);
}

TEST(Wirf, EntryPointsRefuseWhatTheyCannotRead) {
  TempDir dir;
  CWIRFile f;
  EXPECT_EQ(CWIRFile::CheckFile(dir.File("absent.wirf").c_str()), 0);
  EXPECT_EQ(CWIRFile::CheckFile(dir.Path().c_str()), 0) << "a folder";
  EXPECT_EQ(CWIRFile::CheckFile(nullptr), 0);
  EXPECT_EQ(f.Read(dir.File("absent.wirf").c_str()), 0);
  EXPECT_EQ(f.Read(-1), 0);
  EXPECT_EQ(f.ReadWirf(-1), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(f.Read(fds[0]), 0) << "a closed descriptor";

  // A pipe cannot go back to the start after the marker: refused, whole
  // image written or not.
  {
    const std::vector<uint8_t> image = WirBuilder().Image();
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    // The image is small enough to fit into a pipe's buffer, so the write does not block although
    // nobody is reading yet. The write end is then closed so that a reader meets the end of the
    // data instead of waiting for more.
    ASSERT_EQ(::write(p[1], image.data(), image.size()), ssize_t(image.size()));
    ::close(p[1]);
    EXPECT_EQ(f.Read(p[0]), 0) << "a pipe";
    ::close(p[0]);
  }

  // A closed file object; closing it again after a failed read is harmless.
  WirBuilder b;
  qxcore::MemFile m(b.Image().data(), 352);
  m.Close();
  EXPECT_EQ(f.Read(m), 0);
  EXPECT_EQ(f.ReadWirf(m), 0);
  m.Close();
  // Never opened, unlike the memory file above, which was opened and closed. Both must be refused,
  // and closing this one must do no harm either.
  qxcore::DiskFile d;
  EXPECT_EQ(f.Read(d), 0);
  d.Close();

  // Short of the 16 lead bytes by descriptor.
  const std::string path = dir.File("short");
  ASSERT_TRUE(wirfix::WriteBytes(path, {'$', 'Z', 'A'}));
  int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_EQ(f.Read(fd), 0);
  ::close(fd);
  EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 0);
}

// Reads a small file into an object that already holds units, sensors, a map, two analog boards
// and extension data. Anything left over from before would show in the counts or the extension
// pointer.
TEST(Wirf, ReadStartsFromAnEmptyObject) {
  WirBuilder small;
  small.Bus("only");
  std::vector<uint8_t> img = small.Image();
  WirBuilder b;
  FullConfig(b);
  qxcore::MemFile m(img.data(), img.size());
  ASSERT_EQ(b.File().Read(m), 1);
  EXPECT_EQ(b.File().GetCount(1), 1);
  EXPECT_EQ(b.File().GetCount(2), 0);
  EXPECT_EQ(b.File().GetCount(12), 0);
  EXPECT_EQ(b.File().GetCount(10), 1);
  uint32_t n;
  EXPECT_EQ(b.File().GetExData(n), nullptr);
}

TEST(Wirf, FieldsAtOddOffsetsAreTheirFourLittleEndianBytes) {
  WirBuilder b;
  uint32_t bus = b.Bus("bus");
  uint32_t pt = b.PT(bus, "pt");
  b.U2(pt).dwOwner = 0x11223344;                  // +53 of the sensor record
  b.AChnl(0, pt, wir::Q_UA);                      // keeps the ownerless sensor
  CHNL_STRUCT& c1 = b.AChnl(1, pt, wir::Q_UB);
  // All four bytes differ, so a wrong byte order or a shift by one byte cannot go unnoticed. The
  // same goes for the owner above.
  c1.dwU2ID = 0xA1B2C3D4;  // +49 of the channel record
  c1.byU1Type = wir::UNIT_BUS;
  b.U1(bus).dRatedU = -2.0;                       // +6 of the unit record
  const std::vector<uint8_t> img = b.Image();
  // The sensor starts at 352 + 384 = 736 and analog channel 1 at 736 + 256 + 128 = 1120. The owner
  // is thus at byte 789 and the channel's sensor ID at 1169, neither of them a multiple of four.
  const size_t unit = 352, sensor = unit + 384, chnl1 = sensor + 256 + 128;
  const std::vector<uint8_t> owner(img.begin() + sensor + 53, img.begin() + sensor + 57);
  const std::vector<uint8_t> id(img.begin() + chnl1 + 49, img.begin() + chnl1 + 53);
  EXPECT_EQ(owner, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(id, (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));
  EXPECT_EQ(Peek<double>(img, unit + 6), -2.0);
  // The bytes next to the fields are checked too, since a write that was rounded to an aligned
  // address or was too wide would spill into them.
  EXPECT_EQ(img[sensor + 52], 0) << "the name's last byte is untouched";
  EXPECT_EQ(img[sensor + 57], 0) << "the side byte is untouched";
  EXPECT_EQ(img[chnl1 + 53], wir::UNIT_BUS) << "the unit type byte behind the ID";
}
