// The inputs kept in tests/fuzz/findings/fuzz_roundtrip/ (the smallest
// configuration of each fault the round trip found, and the fuzzer's own
// findings) replayed through the harness's Save, Read and Save.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "tests/fixtures/wirbuilder.h"

#ifdef QX_FUZZ_PROVIDER_HEADER
#include "tests/fuzz/roundtrip_case.h"
#endif

TEST(RoundTripFindings, EveryKeptInputSavesReadsAndSavesTheSameBytes) {
#ifndef QX_FUZZ_PROVIDER_HEADER
  GTEST_SKIP() << "fuzzer/FuzzedDataProvider.h (clang) was not found when this was configured";
#else
  const std::string dir = QX_ROUNDTRIP_FINDINGS;
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
  }
  ASSERT_FALSE(names.empty()) << "no inputs in " << dir;
  for (const std::string& name : names) {
    const std::vector<uint8_t> bytes = wirfix::ReadBytes(dir + "/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    const char* failure = qxfuzz::RoundTripCase(bytes.data(), bytes.size(), true);
    EXPECT_TRUE(failure == nullptr) << name << ": " << (failure ? failure : "");
  }
#endif
}
