#pragma once
// libqx2wir.so, the editor: ShowWIRFrm opens the wiring editor inside a Qt
// Widgets program on Linux, and message 0x0D0C tells the program how it
// closed. Installed as <qx2wir/showwirfrm.h>; link libqx2wir.so and
// libqxfw.so, the window framework that the program and the editor share
// (CMake: find_package(QX2WIR) and QX2WIR::qx2wir; pkg-config: qx2wir).
// This header needs the standard library only.
//
// The host's part
// - A QApplication must exist (a QCoreApplication or a QGuiApplication is not
//   enough), ShowWIRFrm is called on its thread, the GUI thread, and that
//   thread's event loop runs while the editor is open: the editor has no loop
//   of its own. ShowWIRFrm returns as soon as the editor frame shows.
// - One editor at a time: a call while one is open returns null and leaves
//   that one alone.
// - Texts are GBK bytes, the recorders' code page, not UTF-8: the path is
//   passed to the system byte for byte, and the files hold GBK texts.
//
// Receiving 0x0D0C
//   QWidget host;  host.show();
//   qxfw::OnMessage(&host, WM_WIRING_EDITOR_CLOSED,
//                   [](qxfw::WPARAM applied, qxfw::LPARAM) { ...; return 0; });
//   ShowWIRFrm(path, 0x3F2, qxfw::HandleOf(&host));
// The message is posted, so it arrives through the event loop after the
// editor frame has begun to close. wParam is 1 when the configuration was
// saved and applied in this editor (the file is written by then), else 0;
// lParam is 0. It goes to hostWnd only while that window exists; a window
// destroyed meanwhile receives nothing, and nothing fails.
#include <cstdint>
#include <functional>

class QWidget;

namespace qxfw {

// Window handles and messages of the framework in libqxfw.so.
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HWND = struct HWND__*;
using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

// The handle of a widget, made on first use; it names the widget until the
// widget is destroyed and is never reused. Null for null.
HWND HandleOf(QWidget* widget);
// Whether the handle still names a window.
bool IsWindow(HWND hwnd);
// The widget's handler of message `msg`, run on the GUI thread when the
// message arrives (replaces an earlier one).
void OnMessage(QWidget* widget, UINT msg, MessageHandler handler);

// The editor's document template, as ShowWIRFrm returns it.
class SingleDocTemplate;

}  // namespace qxfw

// Posted to the host window when the editor closes; wParam 1 saved and
// applied, else 0; lParam 0.
constexpr qxfw::UINT WM_WIRING_EDITOR_CLOSED = 0x0D0C;

// The mode-flags word. The low four bits choose the mode: 1 viewing (nothing
// can be changed, closing asks nothing); 2 or 3 editing, closing with unsaved
// changes asks whether to drop them; 4 editing the recorder unit's
// configuration, closing without save and apply asks whether to drop the
// changes; 0 and 5 to 15 editing, closing asks nothing. The bits above enable
// commands:
constexpr uint32_t SHOW_NEW = 0x10,         // New
    SHOW_OPEN = 0x20,                       // Open
    SHOW_SAVE = 0x40,                       // Save, when the document is modified
    SHOW_SAVE_AS = 0x80,                    // Save As
    SHOW_CFG = 0x100,                       // the COMTRADE CFG commands
    SHOW_SAVE_APPLY = 0x200;                // save and apply, with a host window and unsaved changes

// Opens the editor on the wiring file `path` (a .wirf, .con or older
// variant file; "" or null for a new configuration) in the mode `flags`, and
// returns its template; hostWnd (may be null) receives WM_WIRING_EDITOR_CLOSED.
//
// Null when nothing was opened: a file that is not a wiring file (refused
// without a message), a file that cannot be read (the editor says so), an
// editor already open; and, said once on stderr, a process without a
// QApplication, a call from another thread than the GUI thread, a C library
// without a GBK converter (iconv).
//
// The template belongs to the host: the library never deletes it. Here it is
// an opaque handle, which the host keeps (a few hundred bytes a run); a host
// built with the framework's own headers (platform/ui/docview.h of the
// source tree, not installed) may delete it, but only after the editor has
// closed (after WM_WIRING_EDITOR_CLOSED arrived, or once the editor frame is
// gone): the editor uses it until its frame is destroyed.
extern "C" __attribute__((visibility("default"))) qxfw::SingleDocTemplate* ShowWIRFrm(const char* path, uint32_t flags,
                                                                                       qxfw::HWND hostWnd);

// For a host that looks the function up with dlsym.
using ShowWIRFrmProc = qxfw::SingleDocTemplate* (*)(const char*, uint32_t, qxfw::HWND);
