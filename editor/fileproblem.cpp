#include "editor/fileproblem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "model/records.h"
#include "model/wirfile.h"
#include "platform/core/file.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

const char kFileMissing[] = "文件不存在。";
const char kFileNotWiring[] = "不是配线文件。";
const char kFileDamaged[] = "文件已损坏或不完整。";

namespace {

const char kNoReadPermission[] = "没有读取该文件的权限。";
const char kNoWritePermission[] = "没有写入该文件的权限。";
const char kLinkLoop[] = "文件的符号链接构成了循环。";
const char kUnreadable[] = "文件无法读取。";
const char kUnwritable[] = "文件无法写入。";
const char kFolderMissing[] = "文件所在的文件夹不存在。";
const char kReadOnlyDisk[] = "文件所在的磁盘是只读的。";
const char kDiskFull[] = "磁盘已满。";
const char kNotPlain[] = "不是普通文件。";

// Reads up to count bytes at the current position; -1 with errno on error.
ssize_t ReadSome(int fd, char* buf, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, buf + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool AllZero(const char* p, size_t n) {
  return std::all_of(p, p + n, [](char c) { return c == 0; });
}

// The bytes from `from` to `to` are all zero.
bool ZeroSpan(int fd, off_t from, off_t to) {
  std::vector<char> buf(1 << 20);
  if (::lseek(fd, from, SEEK_SET) != from) return false;
  while (from < to) {
    const size_t want = static_cast<size_t>(std::min<off_t>(to - from, static_cast<off_t>(buf.size())));
    const ssize_t n = ReadSome(fd, buf.data(), want);
    if (n <= 0) return n == 0;  // the file ended early: what was read was zero
    if (!AllZero(buf.data(), static_cast<size_t>(n))) return false;
    from += n;
  }
  return true;
}

}  // namespace

std::string ShownPath(const std::string& path) { return qxfw::ToGbk(qxfw::FromPathBytes(path)); }

const char* ReadProblemOf(int err) {
  switch (err) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: return kFileMissing;
    case EACCES: case EPERM: return kNoReadPermission;
    case ELOOP: return kLinkLoop;
    case EISDIR: case EINVAL: return kFileNotWiring;
    default: return kUnreadable;
  }
}

const char* WriteProblemOf(int err) {
  switch (err) {
    case ENOSPC: case EDQUOT: case EFBIG: return kDiskFull;
    case EROFS: return kReadOnlyDisk;
    case EACCES: case EPERM: case ETXTBSY: return kNoWritePermission;
    case EISDIR: case EINVAL: return kNotPlain;
    case ELOOP: return kLinkLoop;
    case ENOENT: case ENOTDIR: return kFolderMissing;
    default: return kUnwritable;
  }
}

bool IsAllZeroFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool zero = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  // Most files show a non-zero byte at once: look at the first bytes alone.
  char lead[512];
  const ssize_t n = zero ? ReadSome(fd, lead, sizeof lead) : 0;
  if (n < 0 || !AllZero(lead, static_cast<size_t>(n))) zero = false;
  off_t pos = 0;
  while (zero && pos < st.st_size) {
    // Only the data between holes is read: a sparse file of gigabytes of
    // holes costs nothing.
    off_t data = ::lseek(fd, pos, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // holes to the end
      data = pos;                 // no hole information: read it all
    }
    off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0 || hole <= data) hole = st.st_size;
    zero = ZeroSpan(fd, data, hole);
    pos = hole;
  }
  ::close(fd);
  return zero;
}

std::string OpenProblem(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return ReadProblemOf(errno);
  if (!S_ISREG(st.st_mode)) return kFileNotWiring;
  qxcore::DiskFile f;
  if (!f.Open(path, qxcore::OpenMode::Read)) return ReadProblemOf(errno);
  // The head that the checks read: a read that fails is a read problem, not
  // damaged bytes.
  char head[sizeof(ZA2VOZI_HEAD)] = {};
  const ssize_t n = ReadSome(f.Handle(), head, sizeof head);
  if (n < 0) return ReadProblemOf(errno);
  f.Close();
  if (n > 0 && AllZero(head, static_cast<size_t>(n)) && IsAllZeroFile(path)) return kFileDamaged;
  if (CWIRFile::CheckFile(path.c_str())) return std::string();
  auto marked = [&](const char* marker) {
    const size_t len = std::strlen(marker);
    return static_cast<size_t>(n) >= len && std::memcmp(head, marker, len) == 0;
  };
  if (marked(wir::kWirfMagic) || marked(wir::kConMagic)) return kFileDamaged;
  return kFileNotWiring;
}

void ReportOpenProblem(const std::string& path, const std::string& problem) {
  qxfw::prompt::AfxMessageBox("无法打开配线文件“" + ShownPath(path) + "”：\n" + problem,
                              qxfw::MB_OK | qxfw::MB_ICONERROR);
}
