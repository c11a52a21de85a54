#include "editor/wirdoc.h"

#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "editor/acview.h"
#include "editor/dcview.h"
#include "editor/fileproblem.h"
#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/sysview.h"
#include "editor/u1view.h"
#include "editor/wirframe.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

using namespace qxfw;

int CWIRDoc::s_nViewsReadyTimeout = 5000;
std::atomic<int> CWIRDoc::s_nViewsReadyWorkers{0};

namespace {

const char kSaveFilter[] = "RIzi电力故障录波分析装置配线文件(*.wirf)|*.wirf||";
const char kDiscardQuestion[] = "当前编辑的配线还没有保存，是否放弃？";
const char kNotSentQuestion[] = "当前编辑的配线不会被送到录波单元，是否放弃修改配线操作？";
const char kApplyQuestion[] = "是否确认将当前编辑的配线保存，并使其立即生效？";
const char kLegacyKept[] = "旧格式的配线文件不会被覆盖，请另选一个文件名：";
const char kApplyUnitQuestion[] = "是否确认将当前编辑的配线保存到录波单元，并使其立即生效？";

// What the worker needs, taken on the user-interface thread when it starts:
// it never looks at the document or a view object itself, so a document or
// view that is gone by the time the wait ends is never touched; a message to
// a window that is gone is dropped by the window layer.
struct ViewsReadyJob {
  std::shared_ptr<std::array<qxcore::AutoResetEvent, 4>> events;
  int content;
  HWND sysView, acView, dcView;
  int timeoutMs;
};

int WaitViewsReadyProc(ViewsReadyJob job) {
  struct Ended {
    ~Ended() { --CWIRDoc::s_nViewsReadyWorkers; }
  } ended;
  auto& ev = *job.events;
  if (!qxcore::WaitForAll({&ev[0], &ev[1], &ev[2], &ev[3]}, job.timeoutMs)) return 1;
  if (job.content == 0) {
    PostMessage(job.sysView, WM_SHOW_DEVICE_FIELDS, 0, 0);
  } else {
    PostMessage(job.acView, WM_REFILL_CHANNEL_LISTS, 0, 0);
    PostMessage(job.dcView, WM_REFILL_CHANNEL_LISTS, 0, 0);
  }
  return 0;  // WaitForAll reset the four events
}

HWND HandleOfView(View* v) { return v ? v->GetSafeHwnd() : nullptr; }

// The name offered for the .wirf copy of a legacy file: its extension
// replaced by .wirf (added when it has none). Bytes as they are: the name
// may be GBK.
std::string WirfNameFor(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const bool hasExt = dot != std::string::npos && dot > nameStart;
  return (hasExt ? path.substr(0, dot) : path) + ".wirf";
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

CWIRDoc::CWIRDoc() : m_pViewEvents(std::make_shared<Events>()) {
  AddCommands({
      {ID_FILE_SAVE, [this] { OnFileSave(); },
       [this](CmdUI& ui) { ui.Enable((g_ShowFlags & SHOW_SAVE) && IsModified()); }},
      {ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); }, [](CmdUI& ui) { ui.Enable(g_ShowFlags & SHOW_SAVE_AS); }},
      {ID_SAVE_AND_APPLY, [this] { OnSaveAndApply(); },
       [](CmdUI& ui) { ui.Enable((g_ShowFlags & SHOW_SAVE_APPLY) && g_hHostWnd && g_bChanged); }},
      // The mark marks the document modified: not while it is only viewed.
      {ID_TOGGLE_MARK, [this] { OnToggleMark(); }, [](CmdUI& ui) { ui.Enable(!IsViewingMode()); }},
  });
  AddInterchangeCommands();
  AddAdvancedCommands();
}

CWIRDoc::~CWIRDoc() = default;

CWIRFrame* CWIRDoc::GetFrame() const {
  View* v = GetFirstView();
  return v ? dynamic_cast<CWIRFrame*>(v->GetParentFrame()) : nullptr;
}

void CWIRDoc::RefreshChannelViews() {
  PostMessage(HandleOfView(FindView<CACView>()), WM_REFILL_CHANNEL_LISTS, 0, 0);
  PostMessage(HandleOfView(FindView<CDCView>()), WM_REFILL_CHANNEL_LISTS, 0, 0);
}

void CWIRDoc::HideAllViews() {
  for (View* v : GetViews()) v->hide();
}

void CWIRDoc::SetViewReady(int view) {
  if (view >= 0 && view < 4) (*m_pViewEvents)[view].Set();
}

void CWIRDoc::UpdateEquipMask() {
  m_dwEquipMask = 0;
  switch (m_WIRFile.GetRType()) {
    case 0: case 1: case 2: case 3: case 4: case 6: case 7: case 9:
      return;
    default:
      break;
  }
  auto* units = static_cast<UNIT1_STRUCT*>(m_WIRFile.GetUnit(1));
  const int count = m_WIRFile.GetCount(1);
  for (int i = 0; units && i < count; ++i) {
    const UNIT1_STRUCT& u = units[i];
    if (u.byType == wir::UNIT_LINE) {
      m_dwEquipMask |= 0x40;
    } else if (u.byType == wir::UNIT_TRANSFORMER) {
      if (u.bySubType == wir::TRN_MAIN) {
        m_dwEquipMask |= 0x01;
        if (u.Trn.byWinding == wir::WIND_AUTO) m_dwEquipMask |= 0x02;
      } else if (u.bySubType == wir::TRN_STATION) {
        m_dwEquipMask |= 0x04;
      } else if (u.bySubType == wir::TRN_EXCITATION) {
        m_dwEquipMask |= 0x08;
      }
    } else if (u.byType == wir::UNIT_GENERATOR) {
      m_dwEquipMask |= 0x10;
      const UNIT1_STRUCT* tr = m_WIRFile.GetUnit1(u.Gen.dwMainTrID);
      if (u.Gen.dwMainTrID && tr && tr->byType == wir::UNIT_TRANSFORMER && tr->bySubType == wir::TRN_MAIN) {
        m_dwEquipMask |= 0x20;
      }
    }
  }
}

void CWIRDoc::SetModifiedFlag(bool modified) {
  if (modified) {
    g_bChanged = 1;
    ++m_nModifiedMarks;
  }
  Document::SetModifiedFlag(modified);
}

void CWIRDoc::DeleteContents() {
  m_WIRFile.Empty();
  Document::DeleteContents();
}

bool CWIRDoc::OnNewDocument() {
  if (!Document::OnNewDocument()) return false;
  m_WIRFile.Empty();
  m_nContent = 0;
  m_bLegacy = false;
  StartViewsReadyWorker();
  g_bChanged = g_bApplied = g_bCloseRequested = g_bInNewOpen = 0;
  return true;
}

bool CWIRDoc::OnOpenDocument(const std::string& path) {
  if (!CWIRFile::CheckFile(path.c_str())) return false;  // no message: the check says nothing
  // Zero bytes pass the check of the unmarked variant as a blank
  // configuration; they are what a power failure leaves of a file.
  if (IsAllZeroFile(path)) {
    ReportOpenProblem(path, kFileDamaged);
    return false;
  }
  if (!Document::OnOpenDocument(path)) return false;
  m_nContent = 1;
  m_bLegacy = !CWIRFile::CheckWirf(path.c_str());
  StartViewsReadyWorker();
  g_bCloseRequested = g_bApplied = g_bChanged = g_bInNewOpen = 0;
  return true;
}

void CWIRDoc::Serialize(qxcore::File& file, bool loading) {
  if (!loading) return;  // the editor writes through DoFileSave, never here
  m_WIRFile.Read(file);
  g_bChanged = 0;
}

void CWIRDoc::StartViewsReadyWorker() {
  ViewsReadyJob job{m_pViewEvents, m_nContent, HandleOfView(FindView<CSYSView>()),
                    HandleOfView(FindView<CACView>()), HandleOfView(FindView<CDCView>()), s_nViewsReadyTimeout};
  ++s_nViewsReadyWorkers;
  std::thread(WaitViewsReadyProc, job).detach();
}

bool CWIRDoc::CommitDeviceForm() {
  CWIRFrame* frame = GetFrame();
  if (!frame || frame->GetCurrentTab() != 0) return true;
  CSYSView* form = FindView<CSYSView>();
  return !form || form->CommitFields(TRUE);
}

bool CWIRDoc::WriteTo(const std::string& path) {
  if (!path.empty() && m_WIRFile.Save(path.c_str())) return true;
  const int err = path.empty() ? ENOENT : errno;
  prompt::AfxMessageBox("配线文件保存失败：" + ShownPath(path) + "\n" + WriteProblemOf(err), MB_OK | MB_ICONERROR);
  return false;
}

bool CWIRDoc::DoFileSave() {
  if (!CommitDeviceForm()) return false;
  if (!GetPathName().empty() && !m_bLegacy) return WriteTo(GetPathName());
  return SaveAsDialog();
}

void CWIRDoc::OnFileSave() {
  if (!CommitDeviceForm()) return;
  if (!DoFileSave()) return;
  SetModifiedFlag(false);
  g_bChanged = 0;
}

void CWIRDoc::OnFileSaveAs() {
  if (!CommitDeviceForm()) return;
  const bool moves = GetPathName().empty() || m_bLegacy;
  if (SaveAsDialog() && moves) {
    // The document now lives in the file that was just written.
    SetModifiedFlag(false);
    g_bChanged = 0;
  }
}

// A document read from a legacy file moves to the .wirf file it is saved
// into, offered under the legacy file's name; the legacy file itself, which
// older tools still read, is never written.
bool CWIRDoc::SaveAsDialog() {
  CMainFrameScope scope;
  const bool hadPath = !GetPathName().empty();
  prompt::FileDialog dlg;
  dlg.open = false;
  dlg.defaultExt = "wirf";  // names are case-sensitive here: the extension the filter shows
  dlg.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  dlg.filter = kSaveFilter;
  dlg.owner = g_pMainFrame.data();
  if (m_bLegacy) dlg.fileName = WirfNameFor(GetPathName());
  std::string path;
  if (!prompt::GetFileName(dlg, path)) return false;
  if (m_bLegacy && SameFile(path, GetPathName())) {
    prompt::AfxMessageBox(kLegacyKept + ShownPath(path), MB_OK | MB_ICONERROR);
    return false;
  }
  if (!WriteTo(path)) return false;
  if (!hadPath || m_bLegacy) SetPathName(path);
  m_bLegacy = false;
  return true;
}

void CWIRDoc::OnSaveAndApply() {
  const char* question = EditorMode() == 4 ? kApplyUnitQuestion : kApplyQuestion;
  if (prompt::AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!CommitDeviceForm()) return;
  if (GetPathName().empty() || m_bLegacy) {
    if (!SaveAsDialog()) return;  // asks for the path and writes there
  } else if (!WriteTo(GetPathName())) {
    return;
  }
  SetModifiedFlag(false);
  g_bChanged = 0;
  g_bApplied = 1;
  if (CWIRFrame* frame = GetFrame()) PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

void CWIRDoc::OnToggleMark() {
  m_bStarMark = !m_bStarMark;
  if (m_bStarMark) SetModifiedFlag(true);
  if (g_pMainFrame) g_pMainFrame->SetStatusText(1, m_bStarMark ? "*" : "");
}

void CWIRDoc::PostClose() {
  if (!IsWindow(g_hHostWnd)) return;
  if (CWIRFrame* frame = GetFrame()) PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
  PostMessage(g_hHostWnd, WM_WIRING_EDITOR_CLOSED, static_cast<WPARAM>(g_bApplied), 0);
}

bool CWIRDoc::SaveModified() {
  CMainFrameScope scope;
  const uint32_t m = EditorMode();
  bool r = true;
  if (m == 2 || m == 3) {
    if (!g_bChanged) {
      r = Document::SaveModified();
    } else {
      if (prompt::AfxMessageBox(kDiscardQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        g_bCloseRequested = 0;  // a refused close must not end a later New or Open
        return false;
      }
      if (!g_bCloseRequested) return true;
      PostClose();
      return true;
    }
  } else if (m == 4) {
    if (g_bApplied || !g_bChanged) {
      r = Document::SaveModified();
    } else {
      if (prompt::AfxMessageBox(kNotSentQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        g_bCloseRequested = 0;
        return false;
      }
      if (!g_bInNewOpen) PostClose();  // discarding for New or Open keeps the editor
      return true;
    }
  }
  if (!r) {
    g_bCloseRequested = 0;
    return false;
  }
  if (!g_bInNewOpen) PostClose();
  return true;
}
