#include "editor/showwirfrm.h"

#include <dlfcn.h>

#include <QApplication>

#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/sysview.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "platform/ui/docview.h"
#include "platform/ui/gbk.h"

namespace {

// The loader's entry: the module handle is the library's load address.
__attribute__((constructor)) void OnLibraryLoad() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&OnLibraryLoad), &info)) g_hLibModule = info.dli_fbase;
}

// The running editor is its frame, which the library owns; a frame that is
// closing (destroyed, not yet deleted) no longer counts. The template of an
// earlier run is never asked: the host may have deleted it.
bool EditorIsOpen() { return g_pMainFrame && qxfw::IsWindow(g_pMainFrame->GetSafeHwnd()); }

}  // namespace

qxfw::SingleDocTemplate* ShowWIRFrm(const char* path, uint32_t flags, qxfw::HWND hostWnd) {
  if (!QApplication::instance()) return nullptr;
  // One editor at a time: the globals describe one run only.
  if (EditorIsOpen()) return nullptr;
  qxfw::CheckGbkConverter();
  InitEditorResources();
  g_hGridClassInstance = g_hLibModule;

  g_ShowFlags = flags;
  g_hHostWnd = hostWnd;
  g_pDocTemplate = new qxfw::SingleDocTemplate(
      IDR_WIRFRAME, [] { return new CWIRDoc; }, [] { return new CWIRFrame; }, [] { return new CSYSView; });

  const bool viewing = (flags & 0x0F) == 1;
  g_CellKindEdit = viewing ? 0 : 1;
  g_CellKindList = viewing ? 0 : 2;
  g_CellKindCombo = viewing ? 0 : 3;
  g_CellKindCheck = viewing ? 0 : 4;

  qxfw::Document* doc = g_pDocTemplate->OpenDocumentFile(path && *path ? path : nullptr, true);
  if (doc) {
    if (qxfw::View* first = doc->GetFirstView()) {
      if (qxfw::FrameWnd* frame = first->GetParentFrame()) {
        frame->showMaximized();
        frame->update();
      }
    }
  } else {
    delete g_pDocTemplate;
    g_pDocTemplate = nullptr;
  }
  return g_pDocTemplate;
}
