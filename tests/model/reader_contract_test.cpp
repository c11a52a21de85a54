// What every reader promises, run against the .wirf reader and both legacy
// readers: the three entry points agree, the result is normalised, a damaged
// file is refused and a refused image leaves nothing half read.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/conbuilder.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

namespace lg = fixtures::legacy;
using wirfix::Snapshot;

// One bus with a PT and one line with a CT. Analog channels 0 to 3 hang on the PT and 4 to 7 on
// the CT, which gives the eight used channels that the entry point test counts on.
std::vector<uint8_t> WirfImage() {
  wirfix::WirBuilder b(wir::RT_RE3R, 1, 1);
  uint32_t bus = b.Bus("母线");
  uint32_t pt = b.PT(bus, "母线PT");
  uint32_t line = b.Line("线路", bus);
  uint32_t ct = b.CT(line, "线路CT");
  for (int i = 0; i < 4; ++i) b.AChnl(i, pt, static_cast<uint8_t>(wir::Q_UA + i));
  for (int i = 0; i < 4; ++i) b.AChnl(4 + i, ct, static_cast<uint8_t>(wir::Q_IA + i));
  b.DChnl(0, ct, wir::DF_TRIP_A, "跳A");
  b.DChnl(1, ct, wir::DF_PLAIN, "装置告警");
  b.File().Update();
  return b.Image();
}

std::vector<uint8_t> ConImage() {
  lg::ConContent s;
  s.scale[1] = 30.0;
  s.scale[4] = 120.0;
  lg::ConBus bus;
  bus.name = "母线";
  s.buses = {bus};
  lg::ConLine line;
  line.name = "线路";
  s.lines = {line};
  // The table index counts from 0 and the second field from 1: i = 3 fills analog[3] with 4 here
  // and analog[7] with 8 in the next loop.
  for (int i = 0; i < 4; ++i) s.analog[i] = {"U" + std::to_string(i), static_cast<uint8_t>(1 + i), 0x11, 0, 5774};
  for (int i = 0; i < 4; ++i) s.analog[4 + i] = {"I" + std::to_string(i), static_cast<uint8_t>(5 + i), 0x21, 0, 500};
  s.digital[0] = {"跳A", 25, 0, 0, 0};
  return lg::BuildCon(s);
}

// Here the channels belong to the line instead of a table: voltages numbered 1 to 4, currents 5 to
// 8, so this image too has eight analog channels.
std::vector<uint8_t> Con1Image() {
  lg::Con1Content s;
  s.buses = 1;
  s.dsps = 1;
  lg::Con1Line line;
  line.name = "线路";
  for (uint8_t i = 0; i < 4; ++i) line.voltage.push_back({static_cast<uint8_t>(1 + i), "U", static_cast<uint8_t>(1 + i), 1});
  for (uint8_t i = 0; i < 4; ++i) line.current.push_back({static_cast<uint8_t>(5 + i), "I", static_cast<uint8_t>(5 + i), 1});
  line.digital.push_back({25, "跳A", 1});
  s.lines = {line};
  return lg::BuildCon1(s);
}

// One test parameter. The image is kept as a function, so each test builds its own copy and may
// alter it. The name ends both the file name and the test name.
struct Format {
  const char* name;
  std::function<std::vector<uint8_t>()> image;
  bool exactLength;  // the check refuses bytes behind the last section
};

class ReaderContract : public ::testing::TestWithParam<Format> {
 protected:
  // The path depends on the format alone, so a second Put in one test aims at the same file.
  // EXPECT is used because ASSERT needs a function returning void; after a failed write the path
  // is still returned.
  std::string Put(const std::vector<uint8_t>& bytes) {
    const std::string path = dir_.File(std::string("f.") + GetParam().name);
    EXPECT_TRUE(wirfix::WriteBytes(path, bytes));
    return path;
  }
  // Empty means that the snapshot equals that of a newly constructed object, so whatever a refused
  // read leaves in the snapshot shows up.
  static bool IsEmpty(CWIRFile& f) {
    CWIRFile fresh;
    return Snapshot(f) == Snapshot(fresh);
  }
  wirfix::TempDir dir_;
};

}  // namespace

TEST_P(ReaderContract, EntryPointsAgreeAndTheResultIsNormalised) {
  const std::vector<uint8_t> img = GetParam().image();
  const std::string path = Put(img);
  ASSERT_EQ(CWIRFile::CheckFile(path.c_str()), 1);
  CWIRFile byPath, byFd, byFile;
  ASSERT_EQ(byPath.Read(path.c_str()), 1);
  EXPECT_NE(byPath.GetTime(), 0);
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // EXPECT and not ASSERT: a failed ASSERT would return from the test before the descriptor is
  // closed.
  EXPECT_EQ(byFd.Read(fd), 1);
  ::close(fd);
  qxcore::MemFile mem(img.data(), img.size());
  ASSERT_EQ(byFile.Read(mem), 1);
  EXPECT_EQ(Snapshot(byFd), Snapshot(byPath));
  EXPECT_EQ(Snapshot(byFile), Snapshot(byPath));

  EXPECT_GE(byPath.GetUsedACCount(), 8);
  EXPECT_GT(byPath.GetCount(12), 0) << "the map is derived or read";
  // A class is demanded of used channels only; an unused one may keep class 0.
  for (int i = 0; i < byPath.GetCount(4); ++i)
    if (byPath.GetDChnl(i)->byUsed) {
      EXPECT_NE(byPath.GetDChnl(i)->byClass, 0) << i;
    }
  const std::vector<uint8_t> once = Snapshot(byPath);
  byPath.Update();
  EXPECT_EQ(Snapshot(byPath), once) << "Read has normalised already";
}

// A descriptor is read from where it stands: an image behind other bytes
// reads as the file alone and leaves the descriptor after it; bytes that do
// not begin an image are refused and the descriptor stays where it was, also
// when it cannot seek (a pipe).
TEST_P(ReaderContract, ReadByDescriptorStartsWhereItStandsAndEndsAfterTheImageOrStays) {
  // The image read on its own through memory is the reference for the embedded read below.
  const std::vector<uint8_t> img = GetParam().image();
  CWIRFile alone;
  qxcore::MemFile mem(img.data(), img.size());
  ASSERT_EQ(alone.Read(mem), 1);
  const off_t at = 100;
  std::vector<uint8_t> bytes(at, 0xEE);
  bytes.insert(bytes.end(), img.begin(), img.end());
  const std::vector<uint8_t> tail = {'t', 'a', 'i', 'l'};
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  const std::string path = Put(bytes);

  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, at, SEEK_SET), at);
  CWIRFile embedded;
  EXPECT_EQ(embedded.Read(fd), 1);
  // The end is counted from the start of the image: with 1000 bytes of image the descriptor must
  // stand at 1100, before the four tail bytes. This holds also for the formats whose file check
  // refuses bytes behind the last section.
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), at + off_t(img.size()));
  EXPECT_EQ(Snapshot(embedded), Snapshot(alone));

  // Inside the image, and inside the bytes before it: refused, not moved.
  for (off_t pos : {off_t(1), at + 1}) {
    // Position 1 lies in the 0xEE filler and 101 is the second byte of the image, so neither is
    // where an image begins.
    ASSERT_EQ(::lseek(fd, pos, SEEK_SET), pos);
    CWIRFile f;
    EXPECT_EQ(f.Read(fd), 0) << pos;
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), pos) << pos;
    EXPECT_TRUE(IsEmpty(f)) << pos;
  }
  ::close(fd);

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // 64 bytes fit into the pipe at once, so the write returns although nobody is reading yet.
  ASSERT_EQ(::write(pipeFds[1], img.data(), 64), 64);
  CWIRFile piped;
  EXPECT_EQ(piped.Read(pipeFds[0]), 0);
  uint8_t left[64];
  EXPECT_EQ(::read(pipeFds[0], left, sizeof left), 64) << "nothing taken from the pipe";
  EXPECT_EQ(std::vector<uint8_t>(left, left + 64), std::vector<uint8_t>(img.begin(), img.begin() + 64));
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

// The target starts with another recorder type, more boards, five generators and extra data. Its
// snapshot must then equal that of a fresh object given the same image, so anything carried over
// from the old configuration fails the comparison.
TEST_P(ReaderContract, ReadReplacesThePreviousConfiguration) {
  wirfix::WirBuilder other(wir::RT_RI2Z_PUMPED, 6, 8);
  for (int i = 0; i < 5; ++i) other.Generator("old");
  other.ExData({1, 2, 3});
  const std::vector<uint8_t> img = GetParam().image();
  CWIRFile expect;
  qxcore::MemFile a(img.data(), img.size());
  ASSERT_EQ(expect.Read(a), 1);
  qxcore::MemFile b(img.data(), img.size());
  ASSERT_EQ(other.File().Read(b), 1);
  EXPECT_EQ(Snapshot(other.File()), Snapshot(expect));
}

TEST_P(ReaderContract, EveryTruncationIsRefusedAndLeavesNothingHalfRead) {
  const std::vector<uint8_t> img = GetParam().image();
  const std::string path = Put(img);
  CWIRFile f;
  // The length is tested before it is lowered, so an image of 3 bytes is tried at 2, 1 and 0.
  // Going downwards lets truncate cut the same file further each time; growing it again would fill
  // it with zeros instead of the image's bytes.
  for (size_t len = img.size(); len-- > 0;) {
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(len)), 0);
    ASSERT_EQ(CWIRFile::CheckFile(path.c_str()), 0) << len;
    ASSERT_EQ(f.Read(path.c_str()), 0) << len;
    // The whole image is loaded before each cut one, so that the object is full when the refusal
    // comes. Without this it would still be empty from the round before and IsEmpty would prove
    // nothing.
    qxcore::MemFile whole(img.data(), img.size());
    ASSERT_EQ(f.Read(whole), 1);
    qxcore::MemFile cut(img.data(), len);
    ASSERT_EQ(f.Read(cut), 0) << len;
    ASSERT_TRUE(IsEmpty(f)) << len;
  }
}

TEST_P(ReaderContract, BytesBehindTheLastSection) {
  std::vector<uint8_t> img = GetParam().image();
  img.push_back(0);
  // The added zero byte turns the answer to 0 for wirf and con, while con1 still gets 1.
  EXPECT_EQ(CWIRFile::CheckFile(Put(img).c_str()), GetParam().exactLength ? 0 : 1);
}

// The lambda supplies the last part of the test name, so the name of a new format must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, ReaderContract,
                         ::testing::Values(Format{"wirf", WirfImage, true}, Format{"con", ConImage, true},
                                           Format{"con1", Con1Image, false}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });
