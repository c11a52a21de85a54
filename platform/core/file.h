#pragma once
// File objects of the framework stand-in: an abstract file, a disk file on a
// POSIX descriptor, a memory file, a disk file that replaces its target only
// when committed, and the file status query.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qxcore {

enum class OpenMode {
  Read,       // existing file, reading only
  Write,      // create or truncate, writing only
  ReadWrite,  // existing file, reading and writing, not truncated
};

// The framework's file object. Operations report failure by their result;
// none throws.
class File {
 public:
  virtual ~File();
  // Bytes read into buf; fewer than count at the end of the file, 0 on error.
  virtual uint32_t Read(void* buf, uint32_t count) = 0;
  // True when all count bytes were written.
  virtual bool Write(const void* buf, uint32_t count) = 0;
  // whence is SEEK_SET, SEEK_CUR or SEEK_END; the new position or -1.
  virtual int64_t Seek(int64_t offset, int whence) = 0;
  virtual uint64_t GetLength() const = 0;
  virtual uint64_t GetPosition() const = 0;
  // True while the object can be read or written.
  virtual bool IsOpen() const = 0;
  // Harmless when already closed.
  virtual void Close() = 0;
};

// A file on disk, by path or on a descriptor that the caller owns.
class DiskFile : public File {
 public:
  DiskFile() = default;
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  // Closes what was open first. Write creates or truncates (mode 0666 less
  // the umask); Read and ReadWrite need an existing file.
  bool Open(const std::string& path, OpenMode mode);
  // Works on a descriptor without owning it: Close() only detaches.
  void Attach(int fd);
  bool IsOpen() const override { return fd_ >= 0; }
  int Handle() const { return fd_; }
  // Writes the data through to the device.
  bool Sync();

  uint32_t Read(void* buf, uint32_t count) override;
  bool Write(const void* buf, uint32_t count) override;
  int64_t Seek(int64_t offset, int whence) override;
  uint64_t GetLength() const override;
  uint64_t GetPosition() const override;
  void Close() override;

 private:
  int fd_ = -1;
  bool owned_ = false;
};

// The framework's memory file: a growable byte buffer with a position. It is
// open from construction until Close(), which drops the data.
class MemFile : public File {
 public:
  MemFile();
  MemFile(const void* data, size_t size);
  ~MemFile() override;

  const std::vector<uint8_t>& Data() const { return data_; }

  uint32_t Read(void* buf, uint32_t count) override;
  bool Write(const void* buf, uint32_t count) override;
  int64_t Seek(int64_t offset, int whence) override;
  uint64_t GetLength() const override { return data_.size(); }
  uint64_t GetPosition() const override { return pos_; }
  bool IsOpen() const override { return open_; }
  void Close() override;

 private:
  std::vector<uint8_t> data_;
  uint64_t pos_ = 0;
  bool open_ = true;
};

// Writes a new version of a file: the data goes to a temporary file in the
// target's folder, and Commit() renames it over the target. Until then, and
// whenever anything fails, the target stays as it was; an uncommitted
// temporary file is removed by Close() and by the destructor. A symbolic link
// is written through: its target gets the new version and the link stays.
// Open refuses an existing target that has no write permission (no write bit,
// or not writable by this process) and one that is not a plain file. Every
// failure of Open, Write and Commit leaves errno saying why (EACCES, EROFS,
// ENOSPC, ENOENT, ELOOP, EISDIR; EINVAL for a target that is neither a plain
// file nor a folder).
class AtomicFile : public File {
 public:
  AtomicFile() = default;
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool Open(const std::string& path);
  // Syncs, closes and renames over the target; false (target untouched) when
  // any write failed or any of these steps fails.
  bool Commit();

  uint32_t Read(void* buf, uint32_t count) override { return file_.Read(buf, count); }
  bool Write(const void* buf, uint32_t count) override;
  int64_t Seek(int64_t offset, int whence) override { return file_.Seek(offset, whence); }
  uint64_t GetLength() const override { return file_.GetLength(); }
  uint64_t GetPosition() const override { return file_.GetPosition(); }
  bool IsOpen() const override { return file_.IsOpen(); }
  // Discards the temporary file.
  void Close() override;

 private:
  DiskFile file_;  // attached to ownedFd_
  int ownedFd_ = -1;
  std::string target_;
  std::string temp_;
  bool failed_ = false;
  int error_ = 0;  // errno of the first failed write
};

struct FileStatus {
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since 1970-01-01 00:00 UTC
};
// False when the path does not name an existing regular file.
bool GetFileStatus(const std::string& path, FileStatus& st);

// True when `fd` is an open file descriptor of this process.
bool IsOpenDescriptor(int fd);

namespace test {
// Makes every DiskFile::Open for reading fail with readError, and every open
// for writing (DiskFile Write and ReadWrite, AtomicFile) with writeError,
// errno set to it; 0 lets the system answer again. For tests of what a user
// is told when the machine refuses a file.
void InjectOpenErrors(int readError, int writeError);
}  // namespace test

}  // namespace qxcore
