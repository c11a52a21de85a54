#include "platform/core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace qxcore {

File::~File() = default;

namespace {
// Error codes that tests make opens fail with (0: the system answers).
std::atomic<int> g_readOpenError{0};
std::atomic<int> g_writeOpenError{0};

// The injected error of an open in that direction; sets errno with it.
bool InjectedOpenFailure(bool writing) {
  const int err = writing ? g_writeOpenError.load() : g_readOpenError.load();
  if (err == 0) return false;
  errno = err;
  return true;
}
}  // namespace

namespace test {
void InjectOpenErrors(int readError, int writeError) {
  g_readOpenError = readError;
  g_writeOpenError = writeError;
}
}  // namespace test

// ---------------------------------------------------------------- DiskFile

DiskFile::~DiskFile() { Close(); }

bool DiskFile::Open(const std::string& path, OpenMode mode) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::Write: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
  }
  if (InjectedOpenFailure(mode != OpenMode::Read)) return false;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = err;
    return false;
  }
  fd_ = fd;
  owned_ = true;
  return true;
}

void DiskFile::Attach(int fd) {
  Close();
  fd_ = fd;
  owned_ = false;
}

bool DiskFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

// A single read may return less than asked for, so the loop goes on until count, end of file or an
// error; bytes read before an error still count. Pieces stay at or below 1 GiB: 3,000,000,000
// bytes take at least three calls.
uint32_t DiskFile::Read(void* buf, uint32_t count) {
  if (fd_ < 0) return 0;
  uint32_t done = 0;
  auto* p = static_cast<uint8_t*>(buf);
  while (done < count) {
    ssize_t n = ::read(fd_, p + done, std::min<size_t>(count - done, 1u << 30));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// On false a first part of the data may already be in the file and the position moved past it.
bool DiskFile::Write(const void* buf, uint32_t count) {
  if (fd_ < 0) return false;
  uint32_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buf);
  while (done < count) {
    ssize_t n = ::write(fd_, p + done, std::min<size_t>(count - done, 1u << 30));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

int64_t DiskFile::Seek(int64_t offset, int whence) {
  if (fd_ < 0) return -1;
  off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

uint64_t DiskFile::GetLength() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint64_t DiskFile::GetPosition() const {
  if (fd_ < 0) return 0;
  off_t r = ::lseek(fd_, 0, SEEK_CUR);
  return r < 0 ? 0 : static_cast<uint64_t>(r);
}

void DiskFile::Close() {
  if (fd_ >= 0 && owned_) ::close(fd_);
  fd_ = -1;
  owned_ = false;
}

// ----------------------------------------------------------------- MemFile

MemFile::MemFile() = default;

MemFile::MemFile(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

MemFile::~MemFile() = default;

uint32_t MemFile::Read(void* buf, uint32_t count) {
  // The position may lie beyond the end after a Seek; without this test the unsigned subtraction
  // below would wrap.
  if (!open_ || pos_ >= data_.size()) return 0;
  uint64_t n = std::min<uint64_t>(count, data_.size() - pos_);
  std::memcpy(buf, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
  return static_cast<uint32_t>(n);
}

bool MemFile::Write(const void* buf, uint32_t count) {
  if (!open_) return false;
  if (count == 0) return true;
  try {
    // Writing past the end fills the gap with zeros: with 4 bytes and position 6, writing 3
    // resizes to 9, and bytes 4 and 5 are 0.
    uint64_t end = pos_ + count;
    if (end > data_.size()) data_.resize(static_cast<size_t>(end));
  } catch (const std::exception&) {
    return false;
  }
  std::memcpy(data_.data() + pos_, buf, count);
  pos_ += count;
  return true;
}

int64_t MemFile::Seek(int64_t offset, int whence) {
  if (!open_) return -1;
  int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(pos_); break;
    case SEEK_END: base = static_cast<int64_t>(data_.size()); break;
    default: return -1;
  }
  // base is never negative, so only a positive offset can overflow the sum.
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
  pos_ = static_cast<uint64_t>(base + offset);
  return static_cast<int64_t>(pos_);
}

void MemFile::Close() {
  std::vector<uint8_t>().swap(data_);
  pos_ = 0;
  open_ = false;
}

// -------------------------------------------------------------- AtomicFile

AtomicFile::~AtomicFile() { Close(); }

namespace {

// The file that a write of `path` changes: a symbolic link is followed to its
// target (also one that does not exist yet), so that the link stays a link.
std::string WriteTarget(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    // One byte more than the link's length shows truncation: a 10-character link gets 11 bytes,
    // and a result of 11 means it grew in between.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return std::string();
    std::string link(buf.data(), static_cast<size_t>(n));
    // A relative link counts from the link's own folder: /a/b pointing to c becomes /a/c.
    if (link[0] != '/') {
      const size_t slash = p.rfind('/');
      if (slash != std::string::npos) link = p.substr(0, slash + 1) + link;
    }
    p = link;
  }
  return std::string();  // a loop of links
}

}  // namespace

bool AtomicFile::Open(const std::string& path) {
  Close();
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::string targetPath = WriteTarget(path);
  if (targetPath.empty()) {
    errno = ELOOP;
    return false;
  }
  if (InjectedOpenFailure(true)) return false;
  // A file that nobody may write is not replaced, not even by a user whose
  // rights would let the rename through.
  struct stat existing;
  if (::stat(targetPath.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    if ((existing.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    if (::access(targetPath.c_str(), W_OK) != 0) return false;  // errno says why
  }
  std::string pattern = targetPath + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  // mkstemp makes 0600; take the target's permissions, or those a new file
  // would get.
  struct stat st;
  mode_t mode;
  if (::stat(targetPath.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  (void)::fchmod(fd, mode);
  temp_ = name.data();
  target_ = targetPath;
  failed_ = false;
  file_.Close();
  // Hand the descriptor to the disk file as its own.
  file_.Attach(fd);
  ownedFd_ = fd;
  return true;
}

bool AtomicFile::Write(const void* buf, uint32_t count) {
  bool ok = file_.Write(buf, count);
  if (!ok && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  return ok;
}

bool AtomicFile::Commit() {
  if (!file_.IsOpen()) return false;
  int err = failed_ ? error_ : 0;
  if (!err && !file_.Sync()) err = errno;
  file_.Close();
  if (::close(ownedFd_) != 0 && !err) err = errno;
  ownedFd_ = -1;
  if (!err && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
  if (err) ::unlink(temp_.c_str());
  temp_.clear();
  target_.clear();
  if (err) errno = err;
  return !err;
}

void AtomicFile::Close() {
  const int err = errno;  // a failure being reported keeps its error code
  if (file_.IsOpen()) {
    file_.Close();
    ::close(ownedFd_);
    ownedFd_ = -1;
    ::unlink(temp_.c_str());
  }
  temp_.clear();
  target_.clear();
  failed_ = false;
  error_ = 0;
  errno = err;
}

// -------------------------------------------------------------------- status

bool GetFileStatus(const std::string& path, FileStatus& st) {
  struct stat s;
  if (::stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
  st.size = static_cast<uint64_t>(s.st_size);
  st.mtime = static_cast<int64_t>(s.st_mtime);
  return true;
}

bool IsOpenDescriptor(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

}  // namespace qxcore
