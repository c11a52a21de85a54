// The document's interchange commands.
#include "editor/acview.h"
#include "editor/dcview.h"
#include "editor/globals.h"
#include "editor/interchange/interchangecmds.h"
#include "editor/resource.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"

using namespace qxfw;

void CWIRDoc::AddInterchangeCommands() {
  AddCommands({
      // An import changes the configuration: none in viewing mode.
      {ID_IMPORT_DAU, [this] { OnImportDau(); }, [](CmdUI& ui) { ui.Enable(!IsViewingMode()); }},
      {ID_SAVE_EXT, [this] { OnSaveExt(); }, [this](CmdUI& ui) { OnUpdateSaveExt(ui); }},
      {ID_AUTO_MATCH, [] {}, [this](CmdUI& ui) { OnUpdateAutoMatch(ui); }},
  });
}

void CWIRDoc::OnImportDau() {
  QWidget* frame = g_pMainFrame.data();
  // A cancelled dialog or a failed open leaves the lists and the modified flag untouched.
  if (!RunCtrlBlockImport(m_WIRFile, DocumentImportSetup(frame), frame)) return;
  // Either view may be absent, hence the tests. Both are refilled because the document setup
  // imports SV and GOOSE blocks in one run.
  if (CACView* view = FindView<CACView>()) view->FillList();
  if (CDCView* view = FindView<CDCView>()) view->FillList();
  SetModifiedFlag(true);
}

// The path member goes in by reference and so carries the last choice to the next save. The result
// can be dropped, since RunSaveExt reports a failed write itself.
void CWIRDoc::OnSaveExt() { RunSaveExt(m_WIRFile, m_strExtPath, g_pMainFrame.data()); }

void CWIRDoc::OnUpdateSaveExt(CmdUI& ui) { ui.Enable(m_WIRFile.GetSize() != 0); }

void CWIRDoc::OnUpdateAutoMatch(CmdUI& ui) { ui.Enable(false); }
