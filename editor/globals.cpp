/*
 * Defines the editor's global state and the scope that swaps the main window and puts the old one
 * back.
 */
#include "editor/globals.h"

#include "editor/wirframe.h"
#include "platform/ui/window.h"

void* g_hLibModule = nullptr;
qxfw::HWND g_hHostWnd = nullptr;
qxfw::SingleDocTemplate* g_pDocTemplate = nullptr;
QPointer<CWIRFrame> g_pMainFrame;
void* g_hGridClassInstance = nullptr;
int g_bChanged = 0, g_bApplied = 0, g_bCloseRequested = 0, g_bInNewOpen = 0;

CMainFrameScope::CMainFrameScope() : saved_(qxfw::GetMainWindow()) {
  qxfw::SetMainWindow(g_pMainFrame.data());
}

// Restores null if the saved window was destroyed meanwhile.
CMainFrameScope::~CMainFrameScope() { qxfw::SetMainWindow(saved_.data()); }
