// Writes the seed corpora of the harnesses: fuzz_seeds <folder> makes
// <folder>/<harness>/ with the sample files of the fixture builders and the
// maximal .wirf and .con images; the round trip also starts from the inputs
// kept in tests/fuzz/findings/fuzz_roundtrip/.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/fixtures/samples.h"
#include "tests/fixtures/wirbuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  ::mkdir(root.c_str(), 0755);
  std::vector<wirfix::SampleFile> samples = wirfix::SampleFiles();
  // The largest configurations, so that the harnesses reach sizes that the
  // small samples never grow to (scripts/fuzz.sh lets inputs be as long as
  // the longest seed).
  samples.push_back({"maximal.wirf", wirfix::MaximalImage()});
  samples.push_back({"maximal.con", wirfix::MaximalConImage()});
  // The round trip reads its bytes as choices, not as a file: the samples
  // there are merely varied starting points, and the kept inputs are
  // choices made for it.
  std::vector<wirfix::SampleFile> kept;
  if (DIR* d = ::opendir(QX_ROUNDTRIP_FINDINGS)) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      const std::string name = e->d_name;
      kept.push_back({"kept-" + name, wirfix::ReadBytes(QX_ROUNDTRIP_FINDINGS "/" + name)});
    }
    ::closedir(d);
  }
  for (const char* harness : {"fuzz_checkread", "fuzz_readforms", "fuzz_roundtrip"}) {
    const std::string dir = root + "/" + harness;
    ::mkdir(dir.c_str(), 0755);
    std::vector<wirfix::SampleFile> seeds = samples;
    if (std::string(harness) == "fuzz_roundtrip") seeds.insert(seeds.end(), kept.begin(), kept.end());
    for (const wirfix::SampleFile& s : seeds) {
      if (!wirfix::WriteBytes(dir + "/" + s.name, s.bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), s.name.c_str());
        return 1;
      }
    }
  }
  return 0;
}
