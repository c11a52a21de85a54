#pragma once
// The print dialog and the printer setup dialog of the editor, and the
// printer settings that print setup chooses for the later print runs.
// While a PrintDialogScript lives, the dialogs are answered from its queue
// instead of being shown, so tests run the print commands unattended.
#include <deque>
#include <string>

#include "platform/ui/wintypes.h"

class QPrinter;
class QWidget;

struct PrintDialogChoice {
  bool printToFile = false;   // print to a file instead of the printer
  std::string fileName;       // the file, when the dialog chose one already
  int fromPage = 0;           // 0: all pages
  int toPage = 0;
};

// The print dialog on `printer` (setupOnly: the printer setup dialog).
// true on OK, with the choice filled in.
bool ShowPrintDialog(QPrinter& printer, QWidget* owner, bool setupOnly, PrintDialogChoice& choice);

// The application's printer: print setup stores its choice here and every
// print or preview starts from it.
void ApplyAppPrinterSettings(QPrinter& printer);
void StoreAppPrinterSettings(const QPrinter& printer);

class PrintDialogScript {
 public:
  struct Answer {
    int id = qxfw::IDOK;         // IDOK or IDCANCEL
    PrintDialogChoice choice;
  };
  struct Shown {
    bool setupOnly;
    bool answered;
  };
  explicit PrintDialogScript(std::deque<Answer> answers = {});
  ~PrintDialogScript();
  PrintDialogScript(const PrintDialogScript&) = delete;
  PrintDialogScript& operator=(const PrintDialogScript&) = delete;
  const std::deque<Shown>& Dialogs() const { return shown_; }

 private:
  friend bool ShowPrintDialog(QPrinter&, QWidget*, bool, PrintDialogChoice&);
  std::deque<Answer> answers_;
  std::deque<Shown> shown_;
  PrintDialogScript* outer_;
};
