// Writes the seed corpora of the harnesses: fuzz_seeds <folder> makes
// <folder>/<harness>/ with the sample files of the fixture builders.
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
  const std::vector<wirfix::SampleFile> samples = wirfix::SampleFiles();
  // The round trip reads its bytes as choices, not as a file: the samples
  // there are merely varied starting points.
  for (const char* harness : {"fuzz_checkread", "fuzz_readforms", "fuzz_roundtrip"}) {
    const std::string dir = root + "/" + harness;
    ::mkdir(dir.c_str(), 0755);
    for (const wirfix::SampleFile& s : samples) {
      if (!wirfix::WriteBytes(dir + "/" + s.name, s.bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), s.name.c_str());
        return 1;
      }
    }
  }
  return 0;
}
