/*
 * Runs the editor window's commands and checks the result in the document, on disk, in the prompts
 * and at the host. A parameterised test ties the commands' enabled states to bits of the opening
 * flags. The saving tests follow the document's path and its two modified marks, the document's
 * own and g_bChanged, through successful, cancelled and failed writes. The remaining tests cover
 * opening files, shortcuts and tabs. Prompts are answered from a Script, which has to be set up
 * before the command runs; one that recorded no prompts shows that nothing was asked.
 */
#include <QAction>
#include <QTabBar>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/resource.h"
#include "tests/fixtures/conbuilder.h"
#include "shell_fixture.h"

namespace {

using namespace shelltest;
using qxfw::IDOK;
using qxfw::IDYES;
using qxfw::prompt::Record;

// ---- enabling by the mode flags

struct EnableCase {
  // The low digit is the mode; the bits above it each enable one command: 0x010 New, 0x020 Open,
  // 0x040 Save, 0x080 Save As, 0x100 the configuration command and 0x200 save and apply.
  uint32_t flags;
  bool modified;
  // Save and apply needs a host window as well as its bit and unsaved changes; Save needs its bit
  // and changes.
  bool hostWindow;
  bool newOn, openOn, saveOn, saveAsOn, cfgOn, applyOn;
};

// Pads the flags to three hex digits, so 0x002 with both conditions gives Flags002ModifiedHost.
// The result has only letters and digits, as test names allow no spaces or signs.
std::string CaseName(const ::testing::TestParamInfo<EnableCase>& info) {
  const EnableCase& c = info.param;
  char name[64];
  std::snprintf(name, sizeof name, "Flags%03X%s%s", c.flags, c.modified ? "Modified" : "Unmodified",
                c.hostWindow ? "Host" : "NoHost");
  return name;
}

class CommandEnabling : public ShellTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(CommandEnabling, FollowsTheFlagBits) {
  const EnableCase& c = GetParam();
  // Calls ShowWIRFrm directly because the host may be null in a case; the template then goes into
  // the fixture's list by hand.
  qxfw::SingleDocTemplate* t = ShowWIRFrm("", c.flags, c.hostWindow ? qxfw::HandleOf(host.get()) : nullptr);
  ASSERT_NE(t, nullptr);
  templates.push_back(t);
  Drain();
  if (c.modified) Doc()->SetModifiedFlag(true);
  // Refreshes the enabled states after the modified flag is set; earlier ones would be those of
  // the unmodified document.
  Frame()->UpdateCmdUI();
  const std::pair<qxfw::UINT, bool> expected[] = {
      {ID_FILE_NEW, c.newOn},   {ID_FILE_OPEN, c.openOn}, {ID_FILE_SAVE, c.saveOn},
      {ID_FILE_SAVE_AS, c.saveAsOn}, {ID_OPEN_CFG, c.cfgOn}, {ID_SAVE_AND_APPLY, c.applyOn},
      {ID_APP_EXIT, true},      {ID_APP_ABOUT, true}};
  for (const auto& [id, on] : expected) {
    EXPECT_EQ(Frame()->IsCommandEnabled(id), on) << id;
    ASSERT_NE(Frame()->ActionFor(id), nullptr) << id;
    EXPECT_EQ(Frame()->ActionFor(id)->isEnabled(), on) << id;  // menu item or button
  }
}

// Three rows with 0x202 show the conditions of save and apply: without a host or without changes
// it stays off. The last row sets all the command bits in mode 1, where the mode itself takes none
// of these commands away.
INSTANTIATE_TEST_SUITE_P(
    Flags, CommandEnabling,
    ::testing::Values(EnableCase{0x002, true, true, false, false, false, false, false, false},
                      EnableCase{0x012, true, true, true, false, false, false, false, false},
                      EnableCase{0x022, true, true, false, true, false, false, false, false},
                      EnableCase{0x042, false, true, false, false, false, false, false, false},
                      EnableCase{0x042, true, true, false, false, true, false, false, false},
                      EnableCase{0x082, false, true, false, false, false, true, false, false},
                      EnableCase{0x102, false, true, false, false, false, false, true, false},
                      EnableCase{0x202, true, true, false, false, false, false, false, true},
                      EnableCase{0x202, true, false, false, false, false, false, false, false},
                      EnableCase{0x202, false, true, false, false, false, false, false, false},
                      EnableCase{0x3F1, true, true, true, true, true, true, true, true}),
    CaseName);

// ---- saving

class Saving : public ShellTest {
 protected:
  // A titled document in a folder of its own, which the test may take away.
  std::string OpenInOwnFolder(const std::string& name) {
    dir = TempPath(name + "_dir");
    ::mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + name + ".wirf";
    std::string src = WriteWiringFile(name + "_src.wirf");
    std::rename(src.c_str(), path.c_str());
    // Non-fatal, since the fatal form can only be used in functions returning void.
    EXPECT_NE(Open(path, 0x3F2), nullptr);
    return path;
  }
  // The file goes first because rmdir takes only empty folders. Afterwards a save to the old path
  // has no folder to write into.
  void RemoveFolder(const std::string& path) {
    std::remove(path.c_str());
    ::rmdir(dir.c_str());
  }
  std::string dir;
};

TEST_F(Saving, SaveOfAnUntitledDocumentAsksForAPathAndKeepsItAsTyped) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  std::string typed = TempPath("MixedCase_Station");
  // A file left by an earlier run would satisfy the CheckFile below without a save.
  std::remove((typed + ".wirf").c_str());
  qxfw::prompt::Script script({{IDOK, typed}});
  EXPECT_TRUE(Command(ID_FILE_SAVE));
  ASSERT_EQ(script.Prompts().size(), 1u);
  const Record& r = script.Prompts()[0];
  EXPECT_EQ(r.kind, Record::SaveFile);
  EXPECT_EQ(r.file.filter, "RIzi电力故障录波分析装置配线文件(*.wirf)|*.wirf||");
  EXPECT_EQ(r.file.flags, qxfw::OFN_HIDEREADONLY | qxfw::OFN_OVERWRITEPROMPT);
  // The extension is added to the typed name, and its capitals stay as they are.
  EXPECT_EQ(Doc()->GetPathName(), typed + ".wirf");
  EXPECT_EQ(CWIRFile::CheckFile((typed + ".wirf").c_str()), 1);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("QXREC配线编辑模块 - MixedCase_Station.wirf"));
  // The document's flag and the global mark must change together; later tests check the pair too.
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(g_bChanged, 0);
}

TEST_F(Saving, SaveAsOfATitledDocumentWritesACopyAndKeepsPathAndState) {
  std::string path = WriteWiringFile("titled.wirf");
  ASSERT_NE(Open(path, 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  std::string copy = TempPath("titled_copy.wirf");
  std::remove(copy.c_str());
  qxfw::prompt::Script script({{IDOK, copy}});
  EXPECT_TRUE(Command(ID_FILE_SAVE_AS));
  EXPECT_EQ(CWIRFile::CheckFile(copy.c_str()), 1);
  // The copy is written, but the document still belongs to its first file, which lacks the
  // changes; clearing the marks here would let them be lost at the close without a question.
  EXPECT_EQ(Doc()->GetPathName(), path);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(g_bChanged, 1);
}

TEST_F(Saving, SaveAsGivesAnUntitledDocumentItsPathAndClearsTheModifiedState) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  std::string target = TempPath("adopted.wirf");
  qxfw::prompt::Script script({{IDOK, target}});
  EXPECT_TRUE(Command(ID_FILE_SAVE_AS));
  EXPECT_EQ(Doc()->GetPathName(), target);
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(g_bChanged, 0);
  // Refreshed first so that the command state reflects the cleared flag. The Save bit is set in
  // 0x3F2, so only the lack of changes can turn it off.
  Frame()->UpdateCmdUI();
  EXPECT_FALSE(Frame()->IsCommandEnabled(ID_FILE_SAVE));
}

TEST_F(Saving, AFailedSaveNamesTheFileAndKeepsEverything) {
  std::string path = OpenInOwnFolder("vanishing");
  // Removed after opening: the document is loaded and has its path, and only the write can fail.
  RemoveFolder(path);
  Doc()->SetModifiedFlag(true);
  qxfw::prompt::Script script;
  EXPECT_TRUE(Command(ID_FILE_SAVE));
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].style, 16u);
  EXPECT_NE(script.Prompts()[0].text.find(path), std::string::npos);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(g_bChanged, 1);
  EXPECT_EQ(Doc()->GetPathName(), path);
  EXPECT_TRUE(EditorOpen());
}

// A document read from a legacy file is never written over it: Save, the
// close prompt's Yes and save and apply all ask for a .wirf file first,
// offered under the legacy name; the document then lives in that file.
TEST_F(Saving, SaveOfALegacyDocumentRunsSaveAsAndKeepsTheLegacyFile) {
  fixtures::legacy::ConContent con;
  con.buses.resize(1);
  fixtures::legacy::Con1Content con1;
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    const char* offered;
    bool typable;  // the legacy name can be chosen as it is (it has an extension)
  } const cases[] = {
      {"station.con", fixtures::legacy::BuildCon(con), "station.wirf", true},
      {"older", fixtures::legacy::BuildCon1(con1), "older.wirf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wirfix::TempDir dir;
    const std::string legacy = dir.File(c.name);
    ASSERT_TRUE(wirfix::WriteBytes(legacy, c.image));
    ASSERT_NE(Open(legacy, 0x3F2), nullptr);
    Doc()->SetModifiedFlag(true);
    {
      // Cancelling only looks at the offered name. The extension is replaced, station.con to
      // station.wirf, or added, older to older.wirf, and the document stays modified.
      qxfw::prompt::Script script({qxfw::prompt::Answer(qxfw::IDCANCEL)});
      EXPECT_TRUE(Command(ID_FILE_SAVE));
      ASSERT_EQ(script.Prompts().size(), 1u);
      EXPECT_EQ(script.Prompts()[0].kind, Record::SaveFile);
      EXPECT_EQ(script.Prompts()[0].file.fileName, dir.File(c.offered));
      EXPECT_TRUE(Doc()->IsModified());
    }
    // Typed as it is, older would get the default extension and name a different file, so the
    // refusal can be tried only with station.con.
    if (c.typable) {
      // Choosing the legacy file itself is refused as well.
      qxfw::prompt::Script script({{IDOK, legacy}});
      EXPECT_TRUE(Command(ID_FILE_SAVE));
      ASSERT_EQ(script.Prompts().size(), 2u);
      EXPECT_EQ(script.Prompts()[1].style, 16u);
      EXPECT_TRUE(Doc()->IsModified());
    }
    EXPECT_EQ(wirfix::ReadBytes(legacy), c.image);
    {
      qxfw::prompt::Script script({{IDOK, dir.File(c.offered)}});
      EXPECT_TRUE(Command(ID_FILE_SAVE));
      EXPECT_EQ(CWIRFile::CheckWirf(dir.File(c.offered).c_str()), 1);
      EXPECT_EQ(Doc()->GetPathName(), dir.File(c.offered));
      EXPECT_FALSE(Doc()->IsModified());
    }
    EXPECT_EQ(wirfix::ReadBytes(legacy), c.image) << "the legacy file keeps its bytes";
    // Save is off for an unmodified document, so the flag is set again to see where the second
    // save goes.
    Doc()->SetModifiedFlag(true);
    {
      qxfw::prompt::Script script;
      EXPECT_TRUE(Command(ID_FILE_SAVE));  // now a .wirf document: saved in place
      EXPECT_TRUE(script.Prompts().empty());
      EXPECT_FALSE(Doc()->IsModified());
    }
    // Ends this case's editor before the next case opens its own.
    CloseEditorHard();
  }
}

// A target that may not be written is refused with the error box and keeps
// its bytes; a link is saved through to its target and stays a link.
TEST_F(Saving, SaveRefusesAReadOnlyFileAndWritesThroughALink) {
  wirfix::TempDir dir;
  const std::string real = WriteWiringFile("link_target.wirf");
  const std::string link = dir.File("link.wirf");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  ASSERT_NE(Open(link, 0x3F2), nullptr);
  const std::vector<uint8_t> first = wirfix::ReadBytes(real);
  // A second bus makes the saved bytes differ from the first version, and the read-back below
  // finds 2 units instead of 1.
  UNIT1_STRUCT bus{};
  bus.byType = wir::UNIT_BUS;
  std::snprintf(bus.szName, sizeof bus.szName, "%s", "2#bus");
  Doc()->GetWIRFile()->SaveUnit(bus);
  Doc()->SetModifiedFlag(true);
  {
    qxfw::prompt::Script script;
    EXPECT_TRUE(Command(ID_FILE_SAVE));
    EXPECT_TRUE(script.Prompts().empty());
  }
  struct stat st;
  // lstat describes the link itself, where stat would follow it and report the target.
  EXPECT_TRUE(::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_NE(wirfix::ReadBytes(real), first) << "the link's target got the new version";
  // Read through the real path into a fresh object, so the count comes from the disk and not from
  // the open document.
  CWIRFile back;
  ASSERT_EQ(back.Read(real.c_str()), 1);
  EXPECT_EQ(back.GetCount(1), 2);

  // The file is write-protected next; these bytes include the second bus and must survive the
  // refused save.
  const std::vector<uint8_t> before = wirfix::ReadBytes(real);
  ::chmod(real.c_str(), 0444);
  Doc()->SetModifiedFlag(true);
  qxfw::prompt::Script script;
  EXPECT_TRUE(Command(ID_FILE_SAVE));
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].style, 16u);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(wirfix::ReadBytes(real), before);
  ::chmod(real.c_str(), 0644);
}

TEST_F(Saving, AFailedSaveAsKeepsAnUntitledDocumentUntitled) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  qxfw::prompt::Script script({{IDOK, "/nonexistent_folder_qx/x.wirf"}});
  EXPECT_TRUE(Command(ID_FILE_SAVE_AS));
  ASSERT_EQ(script.Prompts().size(), 2u);
  EXPECT_EQ(script.Prompts()[1].style, 16u);
  EXPECT_NE(script.Prompts()[1].text.find("/nonexistent_folder_qx/x.wirf"), std::string::npos);
  // The refused path must not stick, or the next Save would go there without asking.
  EXPECT_EQ(Doc()->GetPathName(), "");
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(Saving, AFailedSaveAndApplyKeepsTheEditorOpenAndMarksNothing) {
  std::string path = OpenInOwnFolder("apply_fails");
  RemoveFolder(path);
  Doc()->SetModifiedFlag(true);
  // Yes confirms the apply; the error box from the failed save follows as prompt 1.
  qxfw::prompt::Script script({IDYES});
  EXPECT_TRUE(Command(ID_SAVE_AND_APPLY));
  ASSERT_EQ(script.Prompts().size(), 2u);
  EXPECT_EQ(script.Prompts()[1].style, 16u);
  EXPECT_TRUE(EditorOpen());
  // Applying counts only after a successful save: otherwise the host would be told of a
  // configuration that was never written.
  EXPECT_EQ(g_bApplied, 0);
  EXPECT_EQ(g_bChanged, 1);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_TRUE(hostMessages.empty());
}

TEST_F(Saving, SaveAndApplyOfAnUntitledDocumentAsksForThePathFirst) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  std::string target = TempPath("applied_new.wirf");
  std::remove(target.c_str());
  // The order matters: first the confirmation, then the file dialog, as the script hands out its
  // answers in turn.
  qxfw::prompt::Script script({IDYES, {IDOK, target}});
  EXPECT_TRUE(Command(ID_SAVE_AND_APPLY));
  ASSERT_EQ(script.Prompts().size(), 2u);
  EXPECT_EQ(script.Prompts()[1].kind, Record::SaveFile);
  EXPECT_EQ(CWIRFile::CheckFile(target.c_str()), 1);
  EXPECT_FALSE(EditorOpen());
  ASSERT_EQ(hostMessages.size(), 1u);
  EXPECT_EQ(hostMessages[0].wParam, 1u);
}

TEST_F(Saving, SaveAndApplyAnsweredNoChangesNothing) {
  std::string path = WriteWiringFile("apply_no.wirf");
  ASSERT_NE(Open(path, 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  qxfw::prompt::Script script({qxfw::IDNO});
  EXPECT_TRUE(Command(ID_SAVE_AND_APPLY));
  EXPECT_TRUE(EditorOpen());
  EXPECT_EQ(g_bApplied, 0);
  EXPECT_TRUE(Doc()->IsModified());
}

// ---- New, Open, keys, tabs

class FrameCommands : public ShellTest {};

// A chosen file that cannot be read is reported, naming the file and what is
// wrong, before the current edits are given up: the document, its path and
// its modified state stay.
TEST_F(FrameCommands, OpenOfAnUnreadableFileSaysWhyAndKeepsTheDocument) {
  std::string good = WriteWiringFile("keep_me.wirf");
  ASSERT_NE(Open(good, 0x3F2), nullptr);
  wirfix::TempDir dir;
  std::vector<uint8_t> whole = wirfix::ReadBytes(good);
  // Keeps the beginning of a good file, so it is recognised as a wiring file and then found
  // incomplete; the foreign file fails at recognition, and the two give different messages.
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  ASSERT_TRUE(wirfix::WriteBytes(dir.File("foreign.wirf"), {'n', 'o', ' ', 'w', 'i', 'r', 'i', 'n', 'g'}));
  ASSERT_TRUE(wirfix::WriteBytes(dir.File("cut.wirf"), cut));
  struct Case {
    std::string path;
    const char* why;
  } const cases[] = {
      {dir.File("missing.wirf"), "文件不存在。"},
      {dir.File("foreign.wirf"), "不是配线文件。"},
      {dir.File("cut.wirf"), "文件已损坏或不完整。"},
      {dir.Path(), "不是配线文件。"},
  };
  // Kept to compare: a failed open must leave the same document object, not an equal new one.
  CWIRDoc* doc = Doc();
  doc->SetModifiedFlag(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    qxfw::prompt::Script script({{IDOK, c.path}, {IDOK}});
    EXPECT_TRUE(Command(ID_FILE_OPEN));
    ASSERT_EQ(script.Prompts().size(), 2u) << "no question about the current edits";
    EXPECT_EQ(script.Prompts()[0].file.filter, "RIzi录波装置配线文件(*.wirf, *.con)|*.wirf;*.con||");
    const Record& box = script.Prompts()[1];
    EXPECT_EQ(box.style, 16u);
    EXPECT_NE(box.text.find(c.path), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(c.why), std::string::npos) << box.text;
    EXPECT_EQ(Doc(), doc);
    EXPECT_EQ(Doc()->GetPathName(), good);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->GetWIRFile()->GetCount(1), 1);
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(g_bInNewOpen, 0);
  }
}

TEST_F(FrameCommands, OpenReusesTheFrameAndItsTab) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  CWIRFrame* frame = Frame();
  // Not the first tab, so a frame that went back to its starting tab on opening would show.
  Frame()->SelectTab(3);
  std::string other = WriteWiringFile("reuse.wirf");
  qxfw::prompt::Script script({{IDOK, other}});
  EXPECT_TRUE(Command(ID_FILE_OPEN));
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(Doc()->GetPathName(), other);
  EXPECT_EQ(Frame()->GetCurrentTab(), 3);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("QXREC配线编辑模块 - reuse.wirf"));
}

TEST_F(FrameCommands, StarMarkTogglesThePaneAndMarksModified) {
  ASSERT_NE(Open(WriteWiringFile("star.wirf"), 0x3F2), nullptr);
  // Shortcuts reach only the active window, so the test waits for activation before sending keys.
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  Frame()->UpdateCmdUI();
  QTest::keyClick(Frame(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Frame()->StatusText(1), "*");
  EXPECT_TRUE(Doc()->IsModified());
  QTest::keyClick(Frame(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Frame()->StatusText(1), "");
  // Toggling back removes the star but not the modified state: a second press counts as another
  // edit.
  EXPECT_TRUE(Doc()->IsModified());
}

// Viewing mode changes nothing, the modified state neither: the mark is off.
TEST_F(FrameCommands, StarMarkIsOffInViewingMode) {
  ASSERT_NE(Open(WriteWiringFile("star_view.wirf"), 0x3F1), nullptr);
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  Frame()->UpdateCmdUI();
  EXPECT_FALSE(Doc()->IsCommandEnabled(ID_TOGGLE_MARK));
  // The key is sent although the command is off, to show that the shortcut is off with it.
  QTest::keyClick(Frame(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  Drain();
  EXPECT_EQ(Frame()->StatusText(1), "");
  EXPECT_FALSE(Doc()->IsModified());
  qxfw::prompt::Script script;
  CloseBox();  // and the close asks nothing
  EXPECT_TRUE(script.Prompts().empty());
  EXPECT_FALSE(EditorOpen());
}

TEST_F(FrameCommands, CtrlSIsNotSave) {
  std::string path = WriteWiringFile("ctrl_s.wirf");
  ASSERT_NE(Open(path, 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  // With the file gone, a save to this path would create it again, so its absence after the key
  // press proves that none took place.
  std::remove(path.c_str());
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  Frame()->UpdateCmdUI();
  qxfw::prompt::Script script;
  QTest::keyClick(Frame(), Qt::Key_S, Qt::ControlModifier);
  Drain();
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // nothing was written
  EXPECT_TRUE(script.Prompts().empty());
}

TEST_F(FrameCommands, UserTabSwitchShowsTheViewInTheDeviceFormsPlaceAndFollowsResizing) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  QTabBar* tabs = Frame()->GetTabCtrl();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
  Drain();
  EXPECT_EQ(Frame()->GetCurrentTab(), 2);
  EXPECT_EQ(Frame()->GetActiveView(), Frame()->GetTabView(2));
  EXPECT_TRUE(Frame()->GetTabView(2)->isVisible());
  EXPECT_FALSE(Frame()->GetTabView(0)->isVisible());
  // Compared although view 0 is hidden: it keeps its geometry and gives the others their place.
  EXPECT_EQ(Frame()->GetTabView(2)->geometry(), Frame()->GetTabView(0)->geometry());
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(3).center());
  Drain();
  Frame()->showNormal();
  Frame()->resize(640, 420);
  Drain();
  // Both views must have followed the new size, the hidden one included, which also has to fill
  // the client area.
  EXPECT_EQ(Frame()->GetTabView(3)->geometry(), Frame()->GetTabView(0)->geometry());
  EXPECT_EQ(Frame()->GetTabView(0)->geometry().size(), Frame()->ClientArea()->size());
  // The tab that code selects raises no user notification and still swaps.
  Frame()->SelectTab(1);
  EXPECT_EQ(Frame()->GetCurrentTab(), 1);
  EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(FrameCommands, OpenCfgIsEnabledByItsBitAndDoesNothing) {
  // 0x102 is mode 2 with only the bit of this command. Command still returns true, so a command
  // without effect counts as handled.
  ASSERT_NE(Open("", 0x102), nullptr);
  qxfw::prompt::Script script;
  EXPECT_TRUE(Command(ID_OPEN_CFG));
  EXPECT_TRUE(script.Prompts().empty());
  EXPECT_TRUE(EditorOpen());
}

}  // namespace
