// What opening and saving do to files and tell the user: a file is never
// written by looking at it, every refusal names the file as given and says
// the true reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/fileproblem.h"
#include "editor/interchange/interchangecmds.h"
#include "editor/resource.h"
#include "platform/core/file.h"
#include "shell_fixture.h"

namespace {

using namespace shelltest;
using qxfw::IDNO;
using qxfw::IDOK;
using qxfw::prompt::Record;

// Every open for reading or writing fails with the given codes while it lives.
struct InjectedOpenErrors {
  // The codes are global state behind a test hook, so tying them to an object's lifetime clears
  // them even when a failed ASSERT leaves the test early. A zero injects nothing for that
  // direction: (0, EROFS) refuses writes while reads still work.
  InjectedOpenErrors(int read, int write) { qxcore::test::InjectOpenErrors(read, write); }
  ~InjectedOpenErrors() { qxcore::test::InjectOpenErrors(0, 0); }
};

// Content alone would miss a rewrite with identical bytes; the modification time reveals it.
struct Stamp {
  std::vector<uint8_t> bytes;
  timespec mtime{};
};

Stamp StampOf(const std::string& path) {
  Stamp s;
  s.bytes = wirfix::ReadBytes(path);
  struct stat st {};
  // When stat fails the time stays zero, which will not match the stamp of a file that was there
  // before.
  if (::stat(path.c_str(), &st) == 0) s.mtime = st.st_mtim;
  return s;
}

// Take the stamp before the action under test. The nanoseconds matter because a rewrite within the
// same second leaves tv_sec equal.
void ExpectUntouched(const std::string& path, const Stamp& before) {
  const Stamp now = StampOf(path);
  EXPECT_EQ(now.bytes, before.bytes) << path;
  EXPECT_EQ(now.mtime.tv_sec, before.mtime.tv_sec) << path;
  EXPECT_EQ(now.mtime.tv_nsec, before.mtime.tv_nsec) << path;
}

class Files : public ShellTest {
 protected:
  wirfix::TempDir dir;
  // A failed write is reported with EXPECT, since ASSERT returns without a value and cannot be
  // used in a function that returns a string.
  std::string OldFile(const std::string& name) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(wirfix::WriteBytes(path, wirfix::ImageSizedByWDSP()));
    return path;
  }
};

// ---- looking at a file never changes it

TEST_F(Files, LookingAtAFileSizedByWDSPLeavesItByteForByte) {
  const std::string old = OldFile("old.wirf");
  const Stamp before = StampOf(old);
  // Viewing, and editing without a change.
  for (uint32_t flags : {0x3F1u, 0x3F2u}) {
    SCOPED_TRACE(flags);
    ASSERT_NE(Open(old, flags), nullptr);
    // The two counts show that the file was really decoded, so the unchanged stamp below is not
    // that of a file nobody read.
    EXPECT_EQ(Doc()->GetWIRFile()->GetCount(3), 32);
    EXPECT_EQ(Doc()->GetWIRFile()->GetCount(4), 64);
    qxfw::prompt::Script script;
    CloseBox();
    EXPECT_FALSE(EditorOpen());
    ExpectUntouched(old, before);
  }
  // Chosen in Open while the current edits are kept: No at the question.
  ASSERT_NE(Open(WriteWiringFile("current.wirf"), 0x3F2), nullptr);
  // The modified flag is what brings up the second prompt. The script answers in order: IDOK picks
  // the file, then IDNO declines to give up the current edits, so the document keeps its own path.
  Doc()->SetModifiedFlag(true);
  {
    qxfw::prompt::Script script({{IDOK, old}, {IDNO}});
    EXPECT_TRUE(Command(ID_FILE_OPEN));
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_EQ(script.Prompts()[1].text, "当前编辑的配线还没有保存，是否放弃？");
    EXPECT_NE(Doc()->GetPathName(), old);
  }
  ExpectUntouched(old, before);
  // A refused Open: the same head on a file one byte too long.
  std::vector<uint8_t> longer = wirfix::ImageSizedByWDSP();
  longer.push_back(0);
  const std::string bad = dir.File("long.wirf");
  ASSERT_TRUE(wirfix::WriteBytes(bad, longer));
  const Stamp badBefore = StampOf(bad);
  {
    qxfw::prompt::Script script({{IDOK, bad}, {IDOK}});
    EXPECT_TRUE(Command(ID_FILE_OPEN));
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_NE(script.Prompts()[1].text.find("文件已损坏或不完整。"), std::string::npos);
  }
  ExpectUntouched(bad, badBefore);
}

// A file that cannot be opened for writing (a read-only mount, no write
// permission) opens in both modes; Save then says why it cannot write.
TEST_F(Files, AFileThatCannotBeWrittenOpensInBothModesAndSaveSaysWhy) {
  const std::string old = OldFile("readonly.wirf");
  const Stamp before = StampOf(old);
  InjectedOpenErrors refuseWrites(0, EROFS);
  for (uint32_t flags : {0x3F1u, 0x3F2u}) {
    SCOPED_TRACE(flags);
    qxfw::prompt::Script script;
    ASSERT_NE(Open(old, flags), nullptr);
    EXPECT_TRUE(script.Prompts().empty());
    EXPECT_EQ(Doc()->GetWIRFile()->GetCount(10), 2);
    // The viewing pass closes its editor, while the editing pass leaves it open because the save
    // below needs that document.
    if (flags == 0x3F1u) CloseBox();
  }
  Doc()->SetModifiedFlag(true);
  qxfw::prompt::Script script;
  EXPECT_TRUE(Command(ID_FILE_SAVE));
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, "配线文件保存失败：" + old + "\n文件所在的磁盘是只读的。");
  // A failed save must leave the document modified, otherwise the edits would count as stored
  // although the file still has its old content.
  EXPECT_TRUE(Doc()->IsModified());
  ExpectUntouched(old, before);
}

// ---- the true reason

TEST_F(Files, OpenSaysWhyAFileCannotBeOpened) {
  ASSERT_NE(Open(WriteWiringFile("kept.wirf"), 0x3F2), nullptr);
  const std::string good = WriteWiringFile("good.wirf");
  const std::string old = OldFile("old.wirf");
  const std::string loop = dir.File("loop.wirf");
  // A link that points to itself makes the system's own open fail with ELOOP, so this case needs
  // no injected code.
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  struct Case {
    std::string path;
    int readError, writeError;  // injected
    const char* why;            // null: it opens
  } const cases[] = {
      {good, EACCES, 0, "没有读取该文件的权限。"},
      {good, EIO, 0, "文件无法读取。"},
      {loop, 0, 0, "文件的符号链接构成了循环。"},
      {old, 0, EROFS, nullptr},
      {old, 0, EACCES, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.readError) + " " + std::to_string(c.writeError));
    // Constructed per case, so its destructor also runs on the `continue` path and no code leaks
    // into the next case.
    InjectedOpenErrors inject(c.readError, c.writeError);
    // The second IDOK is for the error box. Where the file opens it goes unused, and the prompt
    // count is 1 instead of 2.
    qxfw::prompt::Script script({{IDOK, c.path}, {IDOK}});
    EXPECT_TRUE(Command(ID_FILE_OPEN));
    if (!c.why) {
      EXPECT_EQ(script.Prompts().size(), 1u);
      EXPECT_EQ(Doc()->GetPathName(), c.path);
      continue;
    }
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_EQ(script.Prompts()[1].text, "无法打开配线文件“" + c.path + "”：\n" + c.why);
  }
}

// The same reason from the machine itself: a file this user may not read.
// As root the check runs in a child process that has become user nobody.
TEST_F(Files, AFileThisUserMayNotReadIsReportedAsSuch) {
  const std::string path = dir.File("private.wirf");
  ASSERT_TRUE(wirfix::WriteBytes(path, wirfix::ImageSizedByWDSP()));
  // User nobody must be able to pass through the directory; otherwise the refusal could come from
  // the directory and not from the file's own mode.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  // Root ignores permission bits, so for root the file is closed to others (0600) and checked as
  // another user. An ordinary user owns the file and must be shut out himself, hence 0000.
  ASSERT_EQ(::chmod(path.c_str(), ::geteuid() == 0 ? 0600 : 0000), 0);
  const std::string expected = "没有读取该文件的权限。";
  if (::geteuid() != 0) {
    EXPECT_EQ(OpenProblem(path), expected);
    return;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process may no longer change it. A failed
    // EXPECT in the child would not reach the parent, so the result travels as exit status: 0 for
    // the expected text, 1 for another, 77 when the user could not be changed. _exit skips the
    // exit handlers and buffered output inherited from the parent.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    ::_exit(OpenProblem(path) == expected ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // WEXITSTATUS means something only after a normal exit; a child killed by a signal fails here.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this root may not become user nobody (setuid 65534 failed)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the box would not say that the file may not be read";
}

// ---- zero bytes are damaged

TEST_F(Files, AFileOfZeroBytesIsRefusedAsDamaged) {
  struct Case {
    const char* name;
    off_t size;
  } const cases[] = {{"z16.wirf", 16}, {"z96.wirf", 96}, {"z5520", 5520}, {"z2g.wirf", off_t(2) << 30}};
  ASSERT_NE(Open(WriteWiringFile("before_zero.wirf"), 0x3F2), nullptr);
  // Kept to check by address that a refused open leaves the same document object in place, not an
  // equal replacement.
  CWIRDoc* doc = Doc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // These two sizes get real zero bytes. The others are extended with ftruncate, whose hole
    // reads back as zeros, so the 2 GiB case needs hardly any disk space.
    if (c.size == 96 || c.size == 5520) {
      const std::vector<char> zeros(static_cast<size_t>(c.size), 0);
      ASSERT_EQ(::write(fd, zeros.data(), zeros.size()), c.size);
    } else {
      ASSERT_EQ(::ftruncate(fd, c.size), 0);  // a sparse file
    }
    ::close(fd);
    qxfw::prompt::Script script({{IDOK, path}, {IDOK}});
    EXPECT_TRUE(Command(ID_FILE_OPEN));
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_EQ(script.Prompts()[1].text, "无法打开配线文件“" + path + "”：\n文件已损坏或不完整。");
    EXPECT_EQ(Doc(), doc);
    EXPECT_EQ(Doc()->GetWIRFile()->GetCount(1), 1);
  }
  // The format's own rule stays for other callers.
  EXPECT_EQ(CWIRFile::CheckFile(dir.File("z96.wirf").c_str()), 1);
  // With the editor gone, the next Open has no document to fall back on: it must return null and
  // leave no editor behind. The path is passed directly, so the error box is the single prompt.
  CloseEditorHard();

  qxfw::prompt::Script script({IDOK});
  EXPECT_EQ(Open(dir.File("z5520"), 0x3F2), nullptr);
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, "无法打开配线文件“" + dir.File("z5520") + "”：\n文件已损坏或不完整。");
  EXPECT_EQ(script.Prompts()[0].style, 16u);
  EXPECT_FALSE(EditorOpen());
}

// ---- saving says why it failed

TEST_F(Files, SaveSaysWhyTheFileCannotBeWritten) {
  const std::string readOnly = dir.File("readonly.wirf");
  ASSERT_TRUE(wirfix::WriteBytes(readOnly, {1, 2, 3}));
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string folder = dir.File("folder.wirf");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string loop = dir.File("loop.wirf");
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  // A zero writeError means that the file system itself refuses the path; the read-only disk and
  // the full disk are injected.
  struct Case {
    std::string path;
    int writeError;  // injected
    const char* why;
  } const cases[] = {
      {readOnly, 0, "没有写入该文件的权限。"},
      {folder, 0, "不是普通文件。"},
      {loop, 0, "文件的符号链接构成了循环。"},
      {dir.File("missing/x.wirf"), 0, "文件所在的文件夹不存在。"},
      {dir.File("x.wirf"), EROFS, "文件所在的磁盘是只读的。"},
      {dir.File("x.wirf"), ENOSPC, "磁盘已满。"},
  };
  ASSERT_NE(Open("", 0x3F2), nullptr);
  CWIRFile& wir = *Doc()->GetWIRFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    InjectedOpenErrors inject(0, c.writeError);
    {
      // The inner block ends this script before the next one starts, so each save command gets its
      // own answers and its own prompt count.
      qxfw::prompt::Script script({{IDOK, c.path}, {IDOK}});
      EXPECT_TRUE(Command(ID_FILE_SAVE_AS));
      ASSERT_EQ(script.Prompts().size(), 2u);
      EXPECT_EQ(script.Prompts()[1].text, "配线文件保存失败：" + c.path + "\n" + c.why);
      // A failed Save As must not adopt the chosen name; the document stays untitled for the next
      // case.
      EXPECT_EQ(Doc()->GetPathName(), "");
    }
    std::string remembered;
    qxfw::prompt::Script script({{IDOK, c.path}, {IDOK}});
    EXPECT_FALSE(RunSaveExt(wir, remembered, Frame()));
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_EQ(script.Prompts()[1].text, "无法创建文件：" + c.path + "\n" + c.why);
  }
  // The refused saves must not have truncated the existing file on the way to their error.
  EXPECT_EQ(wirfix::ReadBytes(readOnly), (std::vector<uint8_t>{1, 2, 3}));
}

// ---- names as the user gave them

TEST_F(Files, BoxesNameAGbkFileAsItIsNamed) {
  const std::string gbkDir = dir.File("变电站");  // GBK bytes: not UTF-8
  // Linux takes a path as plain bytes, so a GBK name works unconverted, and the boxes below are
  // compared with those same bytes.
  ASSERT_EQ(::mkdir(gbkDir.c_str(), 0755), 0);
  const std::string foreign = gbkDir + "/配线.wirf";
  // Three bytes of text give the reason "not a wiring file", unlike the zero-filled files above,
  // which are reported as damaged.
  ASSERT_TRUE(wirfix::WriteBytes(foreign, {'n', 'o', 't'}));
  ASSERT_NE(Open("", 0x3F2), nullptr);
  {
    qxfw::prompt::Script script({{IDOK, foreign}, {IDOK}});
    EXPECT_TRUE(Command(ID_FILE_OPEN));
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_EQ(script.Prompts()[1].text, "无法打开配线文件“" + foreign + "”：\n不是配线文件。");
  }
  // The folder in the middle is not created, so both saves fail. The name has no extension: Save
  // As reports it with .wirf added, while the second command gets .ext typed out and reports it
  // unchanged.
  const std::string missing = gbkDir + "/无/配线";
  {
    qxfw::prompt::Script script({{IDOK, missing}, {IDOK}});
    EXPECT_TRUE(Command(ID_FILE_SAVE_AS));
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_EQ(script.Prompts()[1].text, "配线文件保存失败：" + missing + ".wirf\n文件所在的文件夹不存在。");
  }
  {
    std::string remembered;
    qxfw::prompt::Script script({{IDOK, missing + ".ext"}, {IDOK}});
    EXPECT_FALSE(RunSaveExt(*Doc()->GetWIRFile(), remembered, Frame()));
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_EQ(script.Prompts()[1].text, "无法创建文件：" + missing + ".ext\n文件所在的文件夹不存在。");
  }
  // The document takes the name as given, and shows it in its title.
  const std::string saved = gbkDir + "/配线";
  qxfw::prompt::Script script({{IDOK, saved}});
  EXPECT_TRUE(Command(ID_FILE_SAVE_AS));
  EXPECT_EQ(Doc()->GetPathName(), saved + ".wirf");
  // Looking the file up by its raw bytes shows that it was created under the GBK name and not
  // under a converted one.
  EXPECT_EQ(CWIRFile::CheckFile((saved + ".wirf").c_str()), 1);
  EXPECT_EQ(Doc()->GetTitle(), "配线.wirf");
}

}  // namespace
