/*
 * Runs the import and export commands without a user: a prompt script supplies the answers in
 * order and records every prompt shown. Each test prepares a configuration, creates the script
 * before calling the command, and then compares the return value, the recorded prompts and the
 * resulting channels or file. Cancelled, refused and empty imports must leave the configuration as
 * it was.
 */
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "editor/interchange/ctrlblockini.h"
#include "editor/interchange/extfile.h"
#include "editor/interchange/interchangecmds.h"
#include "interchange_support.h"
#include "platform/ui/prompt.h"
#include "platform/ui/wintypes.h"

namespace {

using namespace qxfw;
using qxtest::Config;
using qxtest::TempFile;

// Defines one analog entry, a1, and one digital entry, d1. The word Picked matters: the same lines
// with Skipped in its place import nothing, as a later test shows.
const char kIni[] =
    "[SVCB]\nDO=d,Picked,a1,A,ACC,600,1,600,463,0,50\n"
    "[GOCB]\nDO=d,Picked,d1,x,Other,Normal\n";

// Fills every channel, so that a freed or overwritten one shows. With Config(1, 1) the used counts
// start at 16 analog and 32 digital.
void ConfigureAll(Config& c) {
  for (int i = 0; i < c.wir.GetCount(3); ++i) c.Analog(i, "ana", 1, 1, 0);
  for (int i = 0; i < c.wir.GetCount(4); ++i) c.Digital(i, "dig", 1, 40, 0);
}

TEST(CtrlBlockImportCommand, DocumentAsksWhetherToFreeTheRest) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer);
    Config c(1, 1);
    ConfigureAll(c);
    TempFile ini(kIni);
    // The answers are taken in order: first the path for the file dialog, then the reply to the
    // question.
    prompt::Script script({prompt::Answer(IDOK, ini.path()), answer});
    EXPECT_TRUE(RunCtrlBlockImport(c.wir, DocumentImportSetup(nullptr), nullptr));

    // Must be an ASSERT, since the lines below index both records.
    ASSERT_EQ(script.Prompts().size(), 2u);
    const prompt::Record& file = script.Prompts()[0];
    EXPECT_EQ(file.kind, prompt::Record::OpenFile);
    EXPECT_EQ(file.file.defaultExt, "INI");
    EXPECT_EQ(file.file.fileName, "");
    EXPECT_EQ(file.file.flags, OFN_HIDEREADONLY);
    EXPECT_EQ(file.file.filter, "报文集中器配置文件(*.ini)|*.ini||");
    const prompt::Record& question = script.Prompts()[1];
    EXPECT_EQ(question.text, "是否清除多余的已配置通道?");
    EXPECT_EQ(question.style, MB_YESNO | MB_ICONQUESTION);

    // The file defines one channel of each kind. Yes frees the others, so 1 and 1 stay in use; No
    // leaves them configured, so the counts remain 16 and 32 and only channel 0 of each kind is
    // replaced.
    EXPECT_EQ(c.wir.GetUsedACCount(), answer == IDYES ? 1 : 16);
    EXPECT_EQ(c.wir.GetUsedDCCount(), answer == IDYES ? 1 : 32);
    EXPECT_EQ(std::string(c.wir.GetAChnl(0)->szName), "0x0000 a1");
    EXPECT_EQ(std::string(c.wir.GetDChnl(0)->szName), "0x0000 d1");
  }
}

// Both imports work on the same configuration, so the digital one starts from what the analog one
// left. Each script has its own block, which gives each command a fresh prompt record.
TEST(CtrlBlockImportCommand, ListCommandsImportTheirKindOnly) {
  Config c(1, 1);
  ConfigureAll(c);
  TempFile ini(kIni);
  {
    prompt::Script script({prompt::Answer(IDOK, ini.path())});
    EXPECT_TRUE(RunCtrlBlockImport(c.wir, AnalogImportSetup(nullptr), nullptr));
    ASSERT_EQ(script.Prompts().size(), 1u);  // no question
    EXPECT_EQ(script.Prompts()[0].file.filter, "采样值集中器配置文件(*.ini)|*.ini||");
  }
  EXPECT_EQ(std::string(c.wir.GetAChnl(0)->szName), "0x0000 a1");
  // The file also holds a digital entry, but the analog command must not touch it.
  EXPECT_EQ(std::string(c.wir.GetDChnl(0)->szName), "dig");
  // With no question asked nothing is freed: channel 0 was replaced and the other 15 are still in
  // use.
  EXPECT_EQ(c.wir.GetUsedACCount(), 16);
  {
    prompt::Script script({prompt::Answer(IDOK, ini.path())});
    EXPECT_TRUE(RunCtrlBlockImport(c.wir, DigitalImportSetup(nullptr), nullptr));
    EXPECT_EQ(script.Prompts()[0].file.fileName, "QXP405RGOOSE.INI");
    EXPECT_EQ(script.Prompts()[0].file.filter, "QXP405RGOOSE配置文件(*.ini)|*.ini||");
  }
  EXPECT_EQ(std::string(c.wir.GetDChnl(0)->szName), "0x0000 d1");
}

TEST(CtrlBlockImportCommand, CancelAndOpenFailure) {
  Config c(1, 1);
  ConfigureAll(c);
  {
    prompt::Script script({IDCANCEL});
    EXPECT_FALSE(RunCtrlBlockImport(c.wir, DocumentImportSetup(nullptr), nullptr));
    // Cancelling the file dialog ends the command silently, with no message box after it.
    EXPECT_EQ(script.Prompts().size(), 1u);
  }
  for (bool document : {false, true}) {
    // Only the file dialog gets an answer; the message box that follows is still recorded as the
    // second prompt.
    prompt::Script script({prompt::Answer(IDOK, "/nonexistent-folder/x.ini")});
    EXPECT_FALSE(RunCtrlBlockImport(c.wir, document ? DocumentImportSetup(nullptr) : AnalogImportSetup(nullptr),
                                    nullptr));
    ASSERT_EQ(script.Prompts().size(), 2u);
    const prompt::Record& box = script.Prompts()[1];
    EXPECT_EQ(box.text, "打开文件失败！");
    EXPECT_EQ(box.style, MB_ICONINFORMATION);
    if (!document) {
      EXPECT_EQ(box.caption, "");  // the view's own box
    }
  }
  // Checked after the cancel and both failed openings, which share this configuration, so none of
  // them may have changed it.
  EXPECT_EQ(c.wir.GetUsedACCount(), 16);
  EXPECT_EQ(std::string(c.wir.GetAChnl(0)->szName), "ana");
}

// Only a plain file is read: a device, a pipe or a folder is refused before
// anything is read (reading /dev/zero or a pipe never ends), with nothing
// asked and nothing changed.
TEST(CtrlBlockImportCommand, RefusesWhatIsNotAPlainFile) {
  TempFile fifo("");
  // The temporary file serves only to get a unique name; mkfifo fails if the path already exists.
  unlink(fifo.path().c_str());
  ASSERT_EQ(mkfifo(fifo.path().c_str(), 0600), 0);
  // An endless device, one that reads as empty, a pipe without a writer, and a folder. Opening
  // such a pipe for reading normally blocks, so the kind has to be checked before that.
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"), fifo.path(), std::string("/tmp")}) {
    for (bool document : {false, true}) {
      SCOPED_TRACE(path + (document ? " document" : " list"));
      Config c(1, 1);
      ConfigureAll(c);
      // The yes is there as a trap: if the command did ask whether to free the rest, channels
      // would be freed and the counts below would drop from 16 and 32.
      prompt::Script script({prompt::Answer(IDOK, path), IDYES});
      EXPECT_FALSE(RunCtrlBlockImport(c.wir, document ? DocumentImportSetup(nullptr) : AnalogImportSetup(nullptr),
                                      nullptr));
      ASSERT_EQ(script.Prompts().size(), 2u);
      EXPECT_EQ(script.Prompts()[1].text, "无法打开文件“" + path + "”：\n不是普通文件。");
      EXPECT_EQ(script.Prompts()[1].style, MB_ICONERROR);
      EXPECT_EQ(c.wir.GetUsedACCount(), 16);
      EXPECT_EQ(c.wir.GetUsedDCCount(), 32);
    }
  }
  unlink(fifo.path().c_str());
}

// A file that defines no channel says so and changes nothing; the document
// command does not ask the question that would free every channel.
TEST(CtrlBlockImportCommand, AFileWithNothingToImportSaysSoAndChangesNothing) {
  // An empty file, binary data, an INI file with an unrelated section, and both known sections
  // with no picked entry. The binary literal is split after \x7f because the E of ELF is a hex
  // digit and would be read as part of the escape.
  const char* const files[] = {
      "",
      "\x7f" "ELF\x02\x01\x01 binary bytes\n",
      "[General]\nname=not a concentrator\n",
      "[SVCB]\nDO=d,Skipped,a1,A,ACC,600,1,600,463,0,50\n[GOCB]\nDO=d,Skipped,d1,x,Other,Normal\n",
  };
  for (const char* text : files) {
    for (bool document : {false, true}) {
      SCOPED_TRACE(std::string(text) + (document ? " document" : " list"));
      Config c(1, 1);
      ConfigureAll(c);
      TempFile ini(text);
      // As above, a yes to a question that should not come would show in the counts.
      prompt::Script script({prompt::Answer(IDOK, ini.path()), IDYES});
      EXPECT_FALSE(RunCtrlBlockImport(c.wir, document ? DocumentImportSetup(nullptr) : AnalogImportSetup(nullptr),
                                      nullptr));
      ASSERT_EQ(script.Prompts().size(), 2u);
      EXPECT_EQ(script.Prompts()[1].text, "文件“" + ini.path() + "”中没有可以导入的通道。");
      EXPECT_EQ(script.Prompts()[1].style, MB_ICONINFORMATION);
      EXPECT_EQ(c.wir.GetUsedACCount(), 16);
      EXPECT_EQ(c.wir.GetUsedDCCount(), 32);
      EXPECT_EQ(std::string(c.wir.GetAChnl(0)->szName), "ana");
    }
  }
}

// An import that gives mapped channels other definitions leaves no map entry
// behind that names them for their old sensor, in each of the three commands
// that read analog channels.
TEST(CtrlBlockImportCommand, LeavesOnlyValidMapEntries) {
  for (bool document : {false, true}) {
    SCOPED_TRACE(document);
    Config c(1, 1);
    c.wir.GetHead()->wRType = wir::RT_RE3R;
    uint32_t line = c.Unit(wir::UNIT_LINE, 0, "L1");
    uint32_t ct = c.Transformer(2, line, "L1CT", 600, 5);
    // Gives the three channels the consecutive quantities from Q_IA on, all tied to the same
    // current sensor.
    for (int i = 0; i < 3; ++i) c.Analog(i, "ia", 2, static_cast<uint8_t>(wir::Q_IA + i), ct);
    c.wir.Update();
    // Makes sure that there are map entries before the import; otherwise the validity loop could
    // pass without having had anything stale to find.
    ASSERT_GT(c.wir.GetCount(12), 0);
    // Channel 0 becomes a voltage channel; the document's import frees the
    // two others.
    TempFile ini("[SVCB]\nDO=d,Picked,u1,A,ACV,600,1,600,463,0,50\n");
    prompt::Script script({prompt::Answer(IDOK, ini.path()), IDYES});
    EXPECT_TRUE(RunCtrlBlockImport(c.wir, document ? DocumentImportSetup(nullptr) : AnalogImportSetup(nullptr),
                                   nullptr));
    // Fetched after the import so that the loop sees the table as the import left it. The table
    // may be empty by then, hence the null check.
    auto* maps = static_cast<U1U2CH_MAP*>(c.wir.GetUnit(12));
    for (int i = 0; maps && i < c.wir.GetCount(12); ++i) {
      SCOPED_TRACE(maps[i].wChnl);
      EXPECT_TRUE(c.wir.U1U2CHMapIsValid(&maps[i]));
    }
  }
}

// The remembered path runs through all three steps: each save dialog must propose what the step
// before left in it.
TEST(SaveExtCommand, RemembersThePathAndReportsAFileThatCannotBeCreated) {
  Config c(1, 0);
  std::string remembered = "/tmp/start.ext";
  {
    prompt::Script script({IDCANCEL});
    EXPECT_FALSE(RunSaveExt(c.wir, remembered, nullptr));
    ASSERT_EQ(script.Prompts().size(), 1u);
    const prompt::Record& file = script.Prompts()[0];
    EXPECT_EQ(file.kind, prompt::Record::SaveFile);
    EXPECT_EQ(file.file.defaultExt, "EXT");
    EXPECT_EQ(file.file.fileName, "/tmp/start.ext");
    EXPECT_EQ(file.file.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(file.file.filter, "COMTRADE扩展文件(*.ext)|*.ext||");
    // Cancelling keeps the old path.
    EXPECT_EQ(remembered, "/tmp/start.ext");
  }
  TempFile folder;  // a unique name; the file itself gets the extension
  const std::string target = folder.path() + ".ext";
  {
    prompt::Script script({prompt::Answer(IDOK, target)});
    EXPECT_TRUE(RunSaveExt(c.wir, remembered, nullptr));
    EXPECT_EQ(script.Prompts().size(), 1u);
  }
  EXPECT_EQ(remembered, target);
  {
    // The expected text is built from the same configuration, which must therefore not change
    // between the save and this check.
    EXPECT_EQ(qxtest::FileText(target), BuildExtText(c.wir));
    // The temporary file object knows only the name without the extension, so the saved file is
    // removed here.
    unlink(target.c_str());
  }
  {
    prompt::Script script({prompt::Answer(IDOK, "/nonexistent-folder/y.ext")});
    EXPECT_FALSE(RunSaveExt(c.wir, remembered, nullptr));
    ASSERT_EQ(script.Prompts().size(), 2u);
    EXPECT_EQ(script.Prompts()[1].text, "无法创建文件：/nonexistent-folder/y.ext\n文件所在的文件夹不存在。");
    EXPECT_EQ(script.Prompts()[1].style, MB_ICONERROR);
    EXPECT_EQ(script.Prompts()[0].file.fileName, target);
  }
  // The chosen path is remembered even though the file could not be created, so it replaces the
  // last path that worked.
  EXPECT_EQ(remembered, "/nonexistent-folder/y.ext");
}

}  // namespace
