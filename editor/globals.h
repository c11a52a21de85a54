#pragma once
// Process-wide state of the editor: one editor runs at a time.
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "common/mode.h"
#include "editor/showwirfrm.h"
#include "platform/ui/wintypes.h"

namespace qxfw {
class SingleDocTemplate;
}
class CWIRFrame;

// Messages of the editor.
constexpr qxfw::UINT WM_SHOW_DEVICE_FIELDS = 0x0A00;    // to the device form: show the fields, tab 0
constexpr qxfw::UINT WM_REFILL_CHANNEL_LISTS = 0x0A01;  // to both channel lists: refill
// WM_WIRING_EDITOR_CLOSED (0x0D0C), to the host: editor/showwirfrm.h.

extern void* g_hLibModule;
extern qxfw::HWND g_hHostWnd;                  // receives WM_WIRING_EDITOR_CLOSED
extern qxfw::SingleDocTemplate* g_pDocTemplate;
extern QPointer<CWIRFrame> g_pMainFrame;       // null once the frame is gone
extern void* g_hGridClassInstance;

// State marks of the document (0/1).
extern int g_bChanged, g_bApplied, g_bCloseRequested, g_bInNewOpen;

// The command-enabling bits of the mode flags (SHOW_...): editor/showwirfrm.h.

// Makes the editor frame the thread's main window for the scope (around the
// command handlers' dialogs, file dialogs and framework message boxes).
class CMainFrameScope {
 public:
  CMainFrameScope();
  ~CMainFrameScope();
  CMainFrameScope(const CMainFrameScope&) = delete;
  CMainFrameScope& operator=(const CMainFrameScope&) = delete;

 private:
  QPointer<QWidget> saved_;
};

// Registers the editor's Qt resources (images of all components).
void InitEditorResources();
