// The document's advanced-configuration commands. Each dialog but the
// pumped-storage one runs on a working copy of the configuration; the copy
// goes back into the document on IDOK; the instrument-transformer list's
// deletions are done on the document, outside viewing mode.
#include <functional>
#include <vector>

#include "dialogs/advanced/advdialogs.h"
#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "model/internal.h"
#include "platform/ui/prompt.h"

using namespace qxfw;

namespace {

// Makes `copy` a working copy of `doc`; when it cannot, says so and gives
// false, and no dialog runs.
bool MakeWorkingCopy(CWIRFile& doc, CWIRFile& copy) {
  if (copy.Copy(&doc)) return true;
  prompt::AfxMessageBox("无法为该对话框准备配置数据！", MB_OK | MB_ICONSTOP);
  return false;
}

// Runs `dialog` on a working copy of `doc`; returns its result and leaves the
// copy in `copy`.
int RunOnCopy(CWIRFile& doc, CWIRFile& copy, const std::function<int(CWIRFile*)>& dialog) {
  if (!MakeWorkingCopy(doc, copy)) return IDCANCEL;
  return dialog(&copy);
}

}  // namespace

void CWIRDoc::AddAdvancedCommands() {
  AddCommands({
      {ID_U1_CHANNELS, [this] { OnEquipChannels(); }, [this](CmdUI& ui) { OnUpdateEquipChannels(ui); }},
      {ID_LINE_CUR_DIR, [this] { OnLineSwitchDirection(); }, [this](CmdUI& ui) { OnUpdateLineSwitchDirection(ui); }},
      {ID_CHECK_MAIN_TR_DIFF, [this] { OnCheckMainTrDiff(); }, [this](CmdUI& ui) { OnUpdateCheckMainTrDiff(ui); }},
      {ID_CHECK_AUTO_TR_DIFF, [this] { OnCheckAutoTrDiff(); }, [this](CmdUI& ui) { OnUpdateCheckAutoTrDiff(ui); }},
      {ID_CHECK_STATION_TR_DIFF, [this] { OnCheckAuxTrDiff(); }, [this](CmdUI& ui) { OnUpdateCheckAuxTrDiff(ui); }},
      {ID_CHECK_EXCI_TR_DIFF, [this] { OnCheckExciTrDiff(); }, [this](CmdUI& ui) { OnUpdateCheckExciTrDiff(ui); }},
      {ID_CHECK_GEN_DIFF, [this] { OnCheckGeneratorDiff(); },
       [this](CmdUI& ui) { OnUpdateCheckGeneratorDiff(ui); }},
      {ID_CHECK_GEN_TR_DIFF, [this] { OnCheckUnitDiff(); }, [this](CmdUI& ui) { OnUpdateCheckUnitDiff(ui); }},
      {ID_PUMPED_STORAGE, [this] { OnPumpedStorageParams(); },
       [this](CmdUI& ui) { OnUpdatePumpedStorageParams(ui); }},
      {ID_U2_LIST, [this] { OnU2List(); }},  // 62773: the instrument-transformer list
  });
}

namespace {

// The working-copy pattern: the editor frame stands in as the main window,
// the dialog runs without a parent on a copy, IDOK copies it back when the
// dialog changed it (an OK that changed nothing leaves the document alone).
template <class Make>
void RunCopyCommand(CWIRDoc& doc, Make make) {
  CMainFrameScope scope;
  CWIRFile copy;
  std::vector<uint8_t> made;
  const int result = RunOnCopy(*doc.GetWIRFile(), copy, [&](CWIRFile* wir) {
    made = ContentOf(*wir);
    return make(wir);
  });
  if (result != IDOK || ContentOf(copy) == made) return;
  if (doc.GetWIRFile()->Copy(&copy)) doc.SetModifiedFlag(true);
}

}  // namespace

void CWIRDoc::OnEquipChannels() {
  RunCopyCommand(*this, [](CWIRFile* wir) { return adv::RunU1ChnlsDlg(wir, nullptr); });
}

void CWIRDoc::OnUpdateEquipChannels(CmdUI& ui) {
  switch (m_WIRFile.GetRType()) {
    case 0: case 1: case 2: case 3: case 4: case 6: case 7: case 9:
      ui.Enable(false);
      return;
    default:
      break;
  }
  ui.Enable(m_WIRFile.GetCount(1) >= 1 && m_WIRFile.GetUsedACCount() >= 1);
}

void CWIRDoc::OnLineSwitchDirection() {
  RunCopyCommand(*this, [](CWIRFile* wir) { return adv::RunLineCurDirDlg(wir, nullptr); });
}
void CWIRDoc::OnUpdateLineSwitchDirection(CmdUI& ui) { ui.Enable(m_dwEquipMask & 0x40); }

void CWIRDoc::OnCheckMainTrDiff() {
  RunCopyCommand(*this, [](CWIRFile* wir) { return adv::RunBalanceTrmDlg(wir, wir::TRN_MAIN, nullptr); });
}
void CWIRDoc::OnUpdateCheckMainTrDiff(CmdUI& ui) { ui.Enable(m_dwEquipMask & 0x01); }

void CWIRDoc::OnCheckAutoTrDiff() {
  RunCopyCommand(*this, [](CWIRFile* wir) { return adv::RunBalanceTrmcwDlg(wir, nullptr); });
}
void CWIRDoc::OnUpdateCheckAutoTrDiff(CmdUI& ui) { ui.Enable(m_dwEquipMask & 0x02); }

void CWIRDoc::OnCheckAuxTrDiff() {
  RunCopyCommand(*this,
                 [](CWIRFile* wir) { return adv::RunBalanceTrmDlg(wir, wir::TRN_STATION, nullptr); });
}
void CWIRDoc::OnUpdateCheckAuxTrDiff(CmdUI& ui) { ui.Enable(m_dwEquipMask & 0x04); }

void CWIRDoc::OnCheckExciTrDiff() {
  RunCopyCommand(*this,
                 [](CWIRFile* wir) { return adv::RunBalanceTrmDlg(wir, wir::TRN_EXCITATION, nullptr); });
}
void CWIRDoc::OnUpdateCheckExciTrDiff(CmdUI& ui) { ui.Enable(m_dwEquipMask & 0x08); }

void CWIRDoc::OnCheckGeneratorDiff() {
  RunCopyCommand(*this, [](CWIRFile* wir) { return adv::RunBalancePwrDlg(wir, nullptr); });
}
void CWIRDoc::OnUpdateCheckGeneratorDiff(CmdUI& ui) { ui.Enable(m_dwEquipMask & 0x10); }

void CWIRDoc::OnCheckUnitDiff() {
  RunCopyCommand(*this, [](CWIRFile* wir) { return adv::RunBalancePTGDlg(wir, nullptr); });
}
void CWIRDoc::OnUpdateCheckUnitDiff(CmdUI& ui) { ui.Enable(m_dwEquipMask & 0x20); }

void CWIRDoc::OnPumpedStorageParams() {
  CMainFrameScope scope;
  const std::vector<uint8_t> before = ContentOf(m_WIRFile);
  if (adv::RunPumpStorageDlg(&m_WIRFile, g_pMainFrame.data()) == IDOK && ContentOf(m_WIRFile) != before)
    SetModifiedFlag(true);
}
void CWIRDoc::OnUpdatePumpedStorageParams(CmdUI& ui) { ui.Enable(m_WIRFile.GetRType() == wir::RT_RI2Z_PUMPED); }

void CWIRDoc::OnU2List() {
  CMainFrameScope scope;
  CWIRFile copy;
  if (!MakeWorkingCopy(m_WIRFile, copy)) return;
  const std::vector<uint32_t> deleted = adv::RunU2ListDlg(&copy, nullptr);
  if (IsViewingMode() || deleted.empty()) return;
  // The user's deletions are done again on the document: the copy's own
  // tidying stays out of it.
  for (uint32_t id : deleted) m_WIRFile.RemoveUnit(id);
  CleanChannelMap(m_WIRFile);
  SetModifiedFlag(true);
  RefreshChannelViews();
}
