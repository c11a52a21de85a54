/*
 * Shows the Qt print dialog or, while a PrintDialogScript lives, takes the answer from its queue.
 * A static pointer names the current script, and each script remembers the one before it, which
 * makes nesting possible. Separately, one static AppPrinter keeps the name and page layout that
 * StoreAppPrinterSettings saves and ApplyAppPrinterSettings puts on later printers.
 */
#include "editor/print/printdialog.h"

#include <QFile>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace {

PrintDialogScript*& CurrentScript() {
  static PrintDialogScript* s = nullptr;
  return s;
}

struct AppPrinter {
  bool stored = false;
  QString name;
  QPageLayout layout;
};
AppPrinter& App() {
  static AppPrinter p;
  return p;
}

}  // namespace

PrintDialogScript::PrintDialogScript(std::deque<Answer> answers)
    : answers_(std::move(answers)), outer_(CurrentScript()) {
  CurrentScript() = this;
}
// Nested scripts must end in reverse order of creation, or the pointer would name the wrong one.
PrintDialogScript::~PrintDialogScript() { CurrentScript() = outer_; }

bool ShowPrintDialog(QPrinter& printer, QWidget* owner, bool setupOnly, PrintDialogChoice& choice) {
  if (PrintDialogScript* s = CurrentScript()) {
    // An empty queue acts as a cancel but is recorded as unanswered, which tells it apart from a
    // scripted IDCANCEL.
    if (s->answers_.empty()) {
      s->shown_.push_back({setupOnly, false});
      return false;
    }
    PrintDialogScript::Answer a = s->answers_.front();
    s->answers_.pop_front();
    s->shown_.push_back({setupOnly, true});
    if (a.id != qxfw::IDOK) return false;
    choice = a.choice;
    return true;
  }
  QPrintDialog dlg(&printer, owner);
  if (setupOnly) {
    dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
  } else {
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  }
  if (dlg.exec() != QDialog::Accepted) return false;
  // Clears what the caller passed in, so without a page range both pages stay 0, meaning all.
  choice = PrintDialogChoice();
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    choice.printToFile = true;
    choice.fileName = QFile::encodeName(printer.outputFileName()).toStdString();
  }
  if (printer.printRange() == QPrinter::PageRange) {
    choice.fromPage = printer.fromPage();
    choice.toPage = printer.toPage();
  }
  return true;
}

void ApplyAppPrinterSettings(QPrinter& printer) {
  const AppPrinter& a = App();
  // Before the first store the layout is only a default one and must not replace the printer's
  // own.
  if (!a.stored) return;
  if (!a.name.isEmpty()) printer.setPrinterName(a.name);
  printer.setPageLayout(a.layout);
}

void StoreAppPrinterSettings(const QPrinter& printer) {
  AppPrinter& a = App();
  a.stored = true;
  // For other output formats the name stays empty, and applying the settings then changes only the
  // layout.
  a.name = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
  a.layout = printer.pageLayout();
}
