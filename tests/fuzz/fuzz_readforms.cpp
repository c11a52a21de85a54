// Arbitrary bytes through the forms of Read that skip the path check: a
// memory file, a descriptor, and each format's reader directly.
#include <sys/mman.h>

#include "tests/fuzz/fuzz_util.h"

namespace {

// A descriptor on an anonymous file holding the bytes, at its start.
int Descriptor(const uint8_t* data, size_t size) {
  int fd = ::memfd_create("qxfuzz", 0);
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    CWIRFile f;
    qxcore::MemFile m(data, size);
    if (f.Read(m)) {
      qxfuzz::Exercise(f);
      qxfuzz::CheckResave(f);
    }
  }
  {
    CWIRFile f;
    int fd = Descriptor(data, size);
    if (fd >= 0) {
      if (f.Read(fd)) qxfuzz::Exercise(f);
      ::close(fd);
    }
  }
  // Each reader on bytes that need not carry its format's marker.
  using Reader = int (CWIRFile::*)(qxcore::File&);
  const Reader readers[] = {&CWIRFile::ReadWirf, &CWIRFile::ReadCon, &CWIRFile::ReadCon1};
  for (Reader r : readers) {
    CWIRFile f;
    qxcore::MemFile m(data, size);
    if ((f.*r)(m)) {
      f.Update();
      qxfuzz::Exercise(f);
    }
  }
  return 0;
}
