/*
 * Runs import, export and report through CWIRDoc and checks what they do to the document. Where a
 * command opens dialogs, a prompt::Script has to exist before it runs, because the script supplies
 * the answers in order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/interchange/extfile.h"
#include "editor/resource.h"
#include "editor/wirdoc.h"
#include "interchange_support.h"
#include "tests/dialogs/adv_support.h"
#include "platform/ui/prompt.h"

namespace {

using namespace qxfw;
using qxtest::TempFile;

void Boards(CWIRFile& wir) {
  wir.SetDSPCount(1, 1);
  wir.GetHead()->nAC = 16;
  wir.GetHead()->nDC = 32;
}

// The import changes the configuration: viewing mode has it disabled.
TEST(DocumentInterchange, CommandStates) {
  for (uint32_t flags : {2u, 1u}) {
    SCOPED_TRACE(flags);
    advtest::EditorMode mode(flags);
    CWIRDoc doc;
    EXPECT_EQ(doc.IsCommandEnabled(ID_IMPORT_DAU), flags != 1);
    EXPECT_TRUE(doc.IsCommandEnabled(ID_SAVE_EXT));
    EXPECT_FALSE(doc.IsCommandEnabled(ID_AUTO_MATCH));
  }
}

TEST(DocumentInterchange, ImportFillsBothKindsAndMarksModified) {
  advtest::EditorMode mode;
  CWIRDoc doc;
  Boards(doc.m_WIRFile);
  // Channel 5 is in use but not in the file. The count of 1 after the import shows that it was
  // freed; keeping it would give 2.
  doc.m_WIRFile.GetAChnl(5)->byUsed = 1;
  TempFile ini(
      "[SVCB]\nDO=d,Picked,a1,A,ACC,600,1,600,463,0,50\n"
      "[GOCB]\nDO=d,Picked,d1,x,Other,Normal\n");
  prompt::Script script({prompt::Answer(IDOK, ini.path()), IDYES});
  EXPECT_TRUE(doc.ExecuteCommand(ID_IMPORT_DAU));
  // With no answer left over, both the file dialog and the yes-or-no question must have come up.
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.m_WIRFile.GetUsedACCount(), 1);
  EXPECT_EQ(doc.m_WIRFile.GetUsedDCCount(), 1);
  EXPECT_EQ(std::string(doc.m_WIRFile.GetDChnl(0)->szName), "0x0000 d1");

  // A cancelled dialog changes nothing.
  CWIRDoc other;
  prompt::Script cancel({IDCANCEL});
  other.ExecuteCommand(ID_IMPORT_DAU);
  EXPECT_FALSE(other.IsModified());
}

TEST(DocumentInterchange, SaveExtKeepsTheDocumentState) {
  CWIRDoc doc;
  Boards(doc.m_WIRFile);
  // This file only lends a unique name. The export is written beside it, so the destructor does
  // not remove it and the test has to.
  TempFile folder;
  const std::string path = folder.path() + ".ext";
  {
    prompt::Script script({prompt::Answer(IDOK, path)});
    EXPECT_TRUE(doc.ExecuteCommand(ID_SAVE_EXT));
    EXPECT_EQ(script.Prompts().at(0).file.fileName, "");
  }
  EXPECT_EQ(doc.m_strExtPath, path);
  EXPECT_EQ(qxtest::FileText(path), BuildExtText(doc.m_WIRFile));
  EXPECT_FALSE(doc.IsModified());
  {
    prompt::Script script({IDCANCEL});
    doc.ExecuteCommand(ID_SAVE_EXT);
    EXPECT_EQ(script.Prompts().at(0).file.fileName, path);  // the remembered path
  }
  remove(path.c_str());
}

TEST(DocumentInterchange, BuildReportRefillsTheLines) {
  CWIRDoc doc;
  // The old line must go: added to the new ones it would make 11.
  doc.m_ReportLines = {"stale"};
  EXPECT_EQ(doc.BuildReport(), 10);
  ASSERT_EQ(doc.m_ReportLines.size(), 10u);
  EXPECT_EQ(doc.m_ReportLines.front(), "@0一．装置信息");
  EXPECT_EQ(doc.m_ReportLines.back(), "@0四．开关量通道信息");
  // tm_year counts from 1900, so a value above 100 means a year after 2000.
  EXPECT_GT(doc.m_PrintTime.tm_year, 100);  // taken from the clock, not left at zero
}

}  // namespace
