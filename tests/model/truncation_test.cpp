// Every prefix of a sample file of each format: refused by CheckFile, and
// read by no form of Read as the whole configuration; only the whole file
// reads whole. Run under the sanitizers (scripts/asan.sh) this also shows
// that no prefix is read out of bounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/conbuilder.h"
#include "tests/fixtures/samples.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

// The image that Save writes, with the save time cleared.
std::vector<uint8_t> Image(CWIRFile& f) {
  qxcore::MemFile m;
  if (!f.Save(m)) return {};
  std::vector<uint8_t> image = m.Data();
  if (image.size() >= wir::kHeadSize) std::memset(image.data() + offsetof(ZA2VOZI_HEAD, lSaveTime), 0, 4);
  return image;
}

class Truncation : public ::testing::TestWithParam<wirfix::SampleFile> {
 protected:
  wirfix::TempDir dir_;
  fixtures::legacy::ProgramDirScope programDir_{dir_.Path()};  // no correction table
};

TEST_P(Truncation, OnlyTheWholeFileReadsWhole) {
  const wirfix::SampleFile& sample = GetParam();
  const std::string path = dir_.File(sample.name);

  // The whole file, by path and from memory: the same configuration.
  ASSERT_TRUE(wirfix::WriteBytes(path, sample.bytes));
  ASSERT_EQ(CWIRFile::CheckFile(path.c_str()), 1);
  CWIRFile whole;
  ASSERT_EQ(whole.Read(path.c_str()), 1);
  const std::vector<uint8_t> expected = Image(whole);
  ASSERT_FALSE(expected.empty());
  EXPECT_GT(whole.GetCount(1), 0);
  EXPECT_GT(whole.GetCount(3), 0);
  {
    CWIRFile f;
    qxcore::MemFile m(sample.bytes.data(), sample.bytes.size());
    ASSERT_EQ(f.Read(m), 1);
    EXPECT_EQ(Image(f), expected);
  }

  std::vector<size_t> accepted, readWhole;
  for (size_t n = 0; n < sample.bytes.size(); ++n) {
    const std::vector<uint8_t> prefix(sample.bytes.begin(), sample.bytes.begin() + static_cast<std::ptrdiff_t>(n));
    // A new file each time: rewriting one in place makes some file systems
    // flush it on every close.
    ::unlink(path.c_str());
    ASSERT_TRUE(wirfix::WriteBytes(path, prefix));
    if (CWIRFile::CheckFile(path.c_str())) accepted.push_back(n);
    CWIRFile byPath;
    if (byPath.Read(path.c_str()) && Image(byPath) == expected) readWhole.push_back(n);
    CWIRFile fromMemory;
    qxcore::MemFile m(prefix.data(), prefix.size());
    if (fromMemory.Read(m) && Image(fromMemory) == expected) readWhole.push_back(n);
  }
  EXPECT_TRUE(accepted.empty()) << accepted.size() << " prefixes pass CheckFile, the first of " << accepted[0]
                                << " bytes";
  EXPECT_TRUE(readWhole.empty()) << "a prefix of " << readWhole[0] << " bytes reads as the whole file";
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, Truncation, ::testing::ValuesIn(wirfix::SampleFiles()),
                         [](const ::testing::TestParamInfo<wirfix::SampleFile>& info) {
                           std::string name;
                           for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
