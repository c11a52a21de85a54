// Arbitrary bytes as a file on disk, through CheckFile and the path form of
// Read: any of the three formats, or none.
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = qxfuzz::ScratchPath("checkread");
  if (!qxfuzz::WriteFile(path, data, size)) return 0;
  const int checked = CWIRFile::CheckFile(path.c_str());
  CWIRFile f;
  const int read = f.Read(path.c_str());
  // A file that CheckFile refused is never read by path, and neither the
  // check nor the read writes a byte of it.
  if (read && !checked) qxfuzz::Fail("Read by path took a file that CheckFile refused");
  if (!qxfuzz::SameFile(path, data, size)) qxfuzz::Fail("checking or reading changed the file");
  if (read) {
    qxfuzz::Exercise(f);
    qxfuzz::CheckResave(f);
  }
  return 0;
}

// The scratch file goes with the process.
namespace {
struct RemoveScratch {
  ~RemoveScratch() { ::unlink(qxfuzz::ScratchPath("checkread").c_str()); }
} g_removeScratch;
}  // namespace
