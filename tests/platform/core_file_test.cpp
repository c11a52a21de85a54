// File objects of the framework stand-in.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/file.h"

namespace {

// A scratch directory for one test, deleted with its contents by the destructor. Declared first in
// a test, it is destroyed last, after the file objects that work inside it.
class Folder {
 public:
  Folder() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/qxcore.XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~Folder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string File(const char* name) const { return path_ + "/" + name; }
  // Counts directory entries, with -A so that hidden names are included but "." and ".." are not;
  // a leftover temporary file shows up even if its name starts with a dot. Gives -1 when the
  // output is not a number.
  int Count() const {
    int n = 0;
    std::string cmd = "ls -A '" + path_ + "' | wc -l";
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      if (std::fscanf(p, "%d", &n) != 1) n = -1;
      ::pclose(p);
    }
    return n;
  }

 private:
  std::string path_;
};

std::string Contents(const std::string& path) {
  qxcore::DiskFile f;
  if (!f.Open(path, qxcore::OpenMode::Read)) return "<none>";
  std::string s(static_cast<size_t>(f.GetLength()), '\0');
  // Cuts the string to the bytes actually read, so a short read shows as shorter text and not as
  // trailing zeros.
  s.resize(f.Read(&s[0], static_cast<uint32_t>(s.size())));
  return s;
}

}  // namespace

TEST(CoreFile, MemFileReadsWritesAndSeeks) {
  qxcore::MemFile m;
  EXPECT_TRUE(m.IsOpen());
  EXPECT_TRUE(m.Write("hello", 5));
  EXPECT_EQ(m.GetLength(), 5u);
  EXPECT_EQ(m.Seek(1, SEEK_SET), 1);
  char buf[8] = {};
  // Five bytes less the one skipped leaves four. The buffer began as zeros, so the text is
  // terminated for the string comparison below.
  EXPECT_EQ(m.Read(buf, 8), 4u) << "short at the end";
  EXPECT_STREQ(buf, "ello");
  EXPECT_EQ(m.Read(buf, 8), 0u);
  EXPECT_EQ(m.Seek(-2, SEEK_END), 3);
  EXPECT_EQ(m.Seek(-1, SEEK_CUR), 2);
  // From position 2, going back 3 would land at -1; the seek is refused and the position stays at
  // 2.
  EXPECT_EQ(m.Seek(-3, SEEK_CUR), -1);
  EXPECT_EQ(m.GetPosition(), 2u);
  EXPECT_EQ(m.Seek(10, SEEK_SET), 10);
  // One byte at position 10 makes the length 11, and the gap from 5 to 9 reads as zero.
  EXPECT_TRUE(m.Write("!", 1));
  EXPECT_EQ(m.GetLength(), 11u) << "writing past the end fills with zeros";
  EXPECT_EQ(m.Data()[7], 0);
  m.Close();
  m.Close();
  EXPECT_FALSE(m.IsOpen());
  EXPECT_EQ(m.Read(buf, 1), 0u);
  EXPECT_FALSE(m.Write("x", 1));
  EXPECT_EQ(m.Seek(0, SEEK_SET), -1);

  const uint8_t bytes[] = {1, 2, 3};
  qxcore::MemFile from(bytes, 3);
  EXPECT_EQ(from.GetPosition(), 0u);
  EXPECT_EQ(from.Read(buf, 3), 3u);
  EXPECT_EQ(buf[2], 3);
}

TEST(CoreFile, DiskFileModes) {
  Folder dir;
  const std::string path = dir.File("a");
  qxcore::DiskFile f;
  // Neither Read nor ReadWrite creates a missing file; of the three modes, only Write does.
  EXPECT_FALSE(f.Open(path, qxcore::OpenMode::Read));
  EXPECT_FALSE(f.Open(path, qxcore::OpenMode::ReadWrite));
  EXPECT_FALSE(f.IsOpen());
  ASSERT_TRUE(f.Open(path, qxcore::OpenMode::Write));
  EXPECT_TRUE(f.Write("abcdef", 6));
  EXPECT_EQ(f.GetLength(), 6u);
  f.Close();
  f.Close();
  ASSERT_TRUE(f.Open(path, qxcore::OpenMode::ReadWrite));
  EXPECT_EQ(f.Seek(2, SEEK_SET), 2);
  EXPECT_TRUE(f.Write("XY", 2));
  f.Close();
  EXPECT_EQ(Contents(path), "abXYef") << "ReadWrite does not truncate";
  ASSERT_TRUE(f.Open(path, qxcore::OpenMode::Write));
  f.Close();
  EXPECT_EQ(Contents(path), "") << "Write truncates";
  // An empty name gives the path of the scratch directory itself, with a trailing slash.
  EXPECT_FALSE(f.Open(dir.File(""), qxcore::OpenMode::Read)) << "a folder is no file";

  qxcore::FileStatus st;
  EXPECT_TRUE(qxcore::GetFileStatus(path, st));
  EXPECT_EQ(st.size, 0u);
  EXPECT_GT(st.mtime, 0);
  EXPECT_FALSE(qxcore::GetFileStatus(dir.File("none"), st));
  EXPECT_FALSE(qxcore::GetFileStatus(dir.File(""), st));
}

TEST(CoreFile, AttachedDescriptorStaysOpen) {
  Folder dir;
  const std::string path = dir.File("b");
  FILE* p = std::fopen(path.c_str(), "w+");
  ASSERT_NE(p, nullptr);
  int fd = fileno(p);
  {
    // The inner scope destroys the DiskFile before the descriptor is probed, so the check below
    // covers its destructor.
    qxcore::DiskFile f;
    f.Attach(fd);
    EXPECT_EQ(f.Handle(), fd);
    EXPECT_TRUE(f.Write("xyz", 3));
  }
  EXPECT_NE(::lseek(fd, 0, SEEK_CUR), -1) << "the owner's descriptor is not closed";
  std::fclose(p);
}

TEST(CoreFile, AtomicFileReplacesOnlyOnCommit) {
  Folder dir;
  const std::string path = dir.File("target");
  {
    qxcore::DiskFile f;
    ASSERT_TRUE(f.Open(path, qxcore::OpenMode::Write));
    f.Write("old", 3);
  }
  ::chmod(path.c_str(), 0640);
  {
    // Leaving this scope without Commit is the case under test: the destructor has to drop the new
    // content.
    qxcore::AtomicFile a;
    ASSERT_TRUE(a.Open(path));
    EXPECT_TRUE(a.Write("new content", 11));
    EXPECT_EQ(Contents(path), "old");
    // The target and the temporary file, which therefore lies in the same directory while writing
    // is under way.
    EXPECT_EQ(dir.Count(), 2);
  }
  EXPECT_EQ(Contents(path), "old") << "no commit, no change";
  EXPECT_EQ(dir.Count(), 1) << "the temporary file is gone";
  {
    qxcore::AtomicFile a;
    ASSERT_TRUE(a.Open(path));
    EXPECT_TRUE(a.Write("new", 3));
    EXPECT_TRUE(a.Commit());
    // The first Commit finishes the job; a second has nothing left to put in place and reports
    // failure.
    EXPECT_FALSE(a.Commit());
  }
  EXPECT_EQ(Contents(path), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits. The mode was set on the old file, so the replacement must
  // have taken it over.
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the target keeps its permissions";
  EXPECT_EQ(dir.Count(), 1);

  qxcore::AtomicFile bad;
  EXPECT_FALSE(bad.Open(dir.File("missing/x")));
  EXPECT_FALSE(bad.Open(""));
  EXPECT_FALSE(bad.Commit());
}

// A link is written through to its target and stays a link; a target that
// may not be written is refused and keeps its bytes.
TEST(CoreFile, AtomicFileWritesThroughLinksAndRefusesReadOnlyTargets) {
  Folder dir;
  // True only when open, write and commit all succeed, stopping at the first failure. The
  // AtomicFile dies on return, so a failed attempt also runs its cleanup before the entries are
  // counted at the end.
  auto write = [](const std::string& path, const char* text) {
    qxcore::AtomicFile a;
    return a.Open(path) && a.Write(text, static_cast<uint32_t>(std::strlen(text))) && a.Commit();
  };
  // Makes a file holding "old" and returns its full path; the DiskFile closes as the lambda
  // returns.
  auto plain = [&](const char* name) {
    qxcore::DiskFile f;
    EXPECT_TRUE(f.Open(dir.File(name), qxcore::OpenMode::Write));
    f.Write("old", 3);
    return dir.File(name);
  };
  // Uses lstat, which looks at the link itself; stat would follow it and report the target.
  auto isLink = [](const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  };

  const std::string real = plain("real");
  // A relative link target is resolved from the directory of the link, not from the working
  // directory. The next link holds an absolute path, so both forms are followed.
  ASSERT_EQ(::symlink("real", dir.File("relative").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("relative").c_str(), dir.File("chain").c_str()), 0);
  ASSERT_EQ(::symlink("fresh", dir.File("dangling").c_str()), 0);
  // This link names itself, so following it never reaches a file.
  ASSERT_EQ(::symlink("loop", dir.File("loop").c_str()), 0);

  EXPECT_TRUE(write(dir.File("relative"), "one"));
  EXPECT_TRUE(isLink(dir.File("relative")));
  EXPECT_EQ(Contents(real), "one");
  EXPECT_TRUE(write(dir.File("chain"), "two")) << "a link to a link";
  EXPECT_TRUE(isLink(dir.File("chain")));
  EXPECT_EQ(Contents(real), "two");
  EXPECT_TRUE(write(dir.File("dangling"), "new")) << "a link whose target is still to be made";
  EXPECT_TRUE(isLink(dir.File("dangling")));
  EXPECT_EQ(Contents(dir.File("fresh")), "new");
  EXPECT_FALSE(write(dir.File("loop"), "x"));

  const std::string locked = plain("locked");
  ::chmod(locked.c_str(), 0444);
  ASSERT_EQ(::symlink("locked", dir.File("to-locked").c_str()), 0);
  // Renaming over a file needs write permission on its directory, not on the file, so the rename
  // alone would not stop this. The refusal has to come from looking at the target.
  EXPECT_FALSE(write(locked, "x"));
  EXPECT_FALSE(write(dir.File("to-locked"), "x"));
  EXPECT_EQ(Contents(locked), "old");
  ::mkdir(dir.File("folder").c_str(), 0755);
  EXPECT_FALSE(write(dir.File("folder"), "x")) << "a folder is not replaced by a file";
  // The nine are real, relative, chain, dangling, loop, fresh, locked, to-locked and folder;
  // "fresh" was made by writing through the dangling link.
  EXPECT_EQ(dir.Count(), 9) << "no temporary file is left";
}
