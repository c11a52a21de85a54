#pragma once
// The editor's entry for the host: opens the editor on a wiring file.
#include <cstdint>

#include "platform/ui/wintypes.h"

namespace qxfw {
class SingleDocTemplate;
}

// path: the wiring file, "" for a new configuration; flags: the mode-flags
// word; hostWnd: receives WM_WIRING_EDITOR_CLOSED (0x0D0C) when the editor
// closes. Returns the editor's template, or null when nothing was opened
// (a rejected or unreadable file, or an editor that is already open).
// Runs on the host's user-interface thread; returns once the frame shows.
extern "C" __attribute__((visibility("default"))) qxfw::SingleDocTemplate* ShowWIRFrm(const char* path, uint32_t flags,
                                                                                       qxfw::HWND hostWnd);

using ShowWIRFrmProc = qxfw::SingleDocTemplate* (*)(const char*, uint32_t, qxfw::HWND);
