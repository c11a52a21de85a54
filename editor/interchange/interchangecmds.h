#pragma once
// The command flows of the interchange doors: the control-block INI imports
// (analog list, digital list, document) and saving the COMTRADE extension
// file. Dialogs and messages go through the prompt service; the caller owns
// refilling its lists and the document's modified state.
#include <string>

class CWIRFile;
class QWidget;

struct CtrlBlockImportSetup {
  std::string filter;       // file dialog filter, "text|patterns||"
  std::string fileName;     // initial file name
  QWidget* owner = nullptr; // parent of the file dialog and of the view's boxes
  int mode = 0;             // CTRLBLOCK_IMPORT_SV / _GOOSE
  bool document = false;    // document command: framework boxes and the free-rest question
};

// Analog list (62817), digital list (62816) and document (62819) commands.
CtrlBlockImportSetup AnalogImportSetup(QWidget* view);
CtrlBlockImportSetup DigitalImportSetup(QWidget* view);
CtrlBlockImportSetup DocumentImportSetup(QWidget* frame);

// File dialog, open ("打开文件失败！" when that fails), for the document the
// question whether to free the channels the file leaves out, then the import.
// `mainFrame` is the thread's main window while the prompts are open. True
// when the import ran: the caller refills and sets the modified flag.
bool RunCtrlBlockImport(CWIRFile& wir, const CtrlBlockImportSetup& setup, QWidget* mainFrame);

// The save-EXT command (62779): save dialog starting at `rememberedPath`,
// which takes the chosen path; then the file is written, and a file that
// cannot be created is named in an error box. True when the file was written.
bool RunSaveExt(CWIRFile& wir, std::string& rememberedPath, QWidget* mainFrame);
