// Runs a fuzz harness's entry function once over every input given: files,
// or folders whose files are taken in name order. A folder that does not
// exist holds nothing (a harness with no kept findings has no folder). A
// failing input stops the run, named on stderr just before it runs.
//
//   fuzz_replay_<harness> <file or folder>...
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fixtures/wirbuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The regular files of a folder, in name order; false when it cannot be listed.
bool ListFolder(const std::string& dir, std::vector<std::string>& out) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string path = dir + "/" + e->d_name;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(path);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  out.insert(out.end(), names.begin(), names.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <file or folder>...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (IsFolder(arg)) {
      if (!ListFolder(arg, inputs)) {
        std::fprintf(stderr, "cannot list %s\n", arg.c_str());
        return 1;
      }
    } else {
      struct stat st;
      if (::stat(arg.c_str(), &st) == 0) {
        inputs.push_back(arg);
      } else if (errno != ENOENT) {
        std::fprintf(stderr, "cannot read %s\n", arg.c_str());
        return 1;
      }
    }
  }
  for (const std::string& path : inputs) {
    const std::vector<uint8_t> bytes = wirfix::ReadBytes(path);
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
