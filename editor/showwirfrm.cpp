#include "editor/showwirfrm.h"

#include <dlfcn.h>

#include <QApplication>
#include <QThread>
#include <atomic>
#include <cstdio>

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

// Why a call cannot run an editor in this process, said on stderr the first
// time only: a host that retries is not flooded.
enum Refusal { kNoWidgetsApplication, kNotGuiThread, kNoGbkConverter, kRefusals };

bool Refuse(Refusal why) {
  static const char* const kWhy[kRefusals] = {
      "ShowWIRFrm: no QApplication: the editor needs a Qt Widgets application object (a QCoreApplication or "
      "QGuiApplication is not enough); nothing was opened",
      "ShowWIRFrm: called from a thread other than the GUI thread; nothing was opened",
      "ShowWIRFrm: the C library has no GBK converter (iconv); nothing was opened",
  };
  static std::atomic<bool> told[kRefusals];
  if (!told[why].exchange(true)) std::fprintf(stderr, "%s\n", kWhy[why]);
  return true;
}

// The refusal that applies to this call, if any; the thread is asked before
// anything of the editor is looked at.
bool Refused() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!qobject_cast<QApplication*>(app)) return Refuse(kNoWidgetsApplication);
  if (QThread::currentThread() != app->thread()) return Refuse(kNotGuiThread);
  if (!qxfw::HasGbkConverter()) return Refuse(kNoGbkConverter);
  return false;
}

}  // namespace

qxfw::SingleDocTemplate* ShowWIRFrm(const char* path, uint32_t flags, qxfw::HWND hostWnd) {
  if (Refused()) return nullptr;
  // One editor at a time: the globals describe one run only.
  if (EditorIsOpen()) return nullptr;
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
