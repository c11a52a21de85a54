// The print commands of the channel lists: print, preview and printer setup
// of the configuration report.
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "editor/globals.h"
#include "editor/print/printdialog.h"
#include "editor/print/printinfo.h"
#include "editor/print/reportdc.h"
#include "editor/print/reportlayout.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "editor/wirview.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

using namespace qxfw;

namespace {

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
// gives it on every early return, and copying is barred because a copy would restore twice.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

const char kPrintFailed[] = "无法启动打印作业。";

// Prints the pages from `from` to `to` (either way round) by `printPage`,
// with a new printer page before each but the first. False when the printer
// refused a new page.
template <class PrintPage>
bool PrintPages(QPrinter& printer, int from, int to, PrintPage printPage) {
  const int step = from <= to ? 1 : -1;
  // No loop condition: the step points towards `to`, and the test after printing ends the loop, so
  // from == to prints one page and 5 to 3 prints 5, 4, 3.
  for (int page = from;; page += step) {
    if (page != from && !printer.newPage()) return false;
    printPage(page);
    if (page == to) return true;
  }
}

}  // namespace

// Needs m_ReportLines from BuildReport and m_PageRect from the current printer; if either changes,
// the breaks are stale until this runs again.
int CWIRDoc::PaginateReport() { return PaginateLines(m_ReportLines, m_PageRect, m_PageBreaks); }

bool CWIRView::OnPreparePrinting(CPrintInfo& info) {
  if (!m_pDoc) return false;
  m_pDoc->BuildReport();
  // Must stay ahead of the dialog: the preview calls this before it has set info.printer, which
  // the dialog call dereferences.
  if (info.preview) return true;
  PrintDialogChoice choice;
  if (!ShowPrintDialog(*info.printer, this, false, choice)) return false;
  info.printToFile = choice.printToFile;
  info.outputFile = choice.fileName;
  info.fromPage = choice.fromPage;
  info.toPage = choice.toPage;
  return true;
}

void CWIRView::OnBeginPrinting(CReportDC& dc, CPrintInfo& info) {
  // The rectangle comes first because pagination reads it. Both depend on the printer's paper, so
  // they are worked out anew for every print run and every preview repaint.
  m_pDoc->m_PageRect = ComputePageRect(dc.Geometry());
  info.maxPage = m_pDoc->PaginateReport();
}

void CWIRView::OnPrint(CReportDC& dc, CPrintInfo& info) {
  const std::vector<int32_t>& breaks = m_pDoc->m_PageBreaks;
  const int count = static_cast<int>(breaks.size()) - 1;
  if (info.curPage < 1 || info.curPage > count) return;
  DrawReportPage(dc, m_pDoc->m_ReportLines, breaks[info.curPage - 1], breaks[info.curPage], m_pDoc->m_PageRect,
                 m_pDoc->m_PrintTime, info.curPage, count);
}

void CWIRView::PrintDocument(CPrintInfo& info) {
  QPrinter printer(QPrinter::HighResolution);
  ApplyAppPrinterSettings(printer);
  info.printer = &printer;
  if (!OnPreparePrinting(info)) return;
  // Asks for a name only when the print dialog chose a file without giving one; cancelling here
  // ends the command before anything is printed.
  if (info.printToFile && info.outputFile.empty()) {
    prompt::FileDialog dlg;
    dlg.open = false;
    dlg.defaultExt = "pdf";
    dlg.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    dlg.filter = "PDF 文件(*.pdf)|*.pdf|所有文件(*.*)|*.*||";
    dlg.owner = this;
    if (!prompt::GetFileName(dlg, info.outputFile)) return;
  }
  WaitCursor wait;
  printer.setDocName(FromGbk(m_pDoc->GetTitle()));
  // Format and file name have to be set before the painter begins, as Qt does not take them over
  // for a running job.
  if (info.printToFile) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(info.outputFile.c_str()));
  }
  CReportDC dc(printer);
  OnBeginPrinting(dc, info);
  if (info.maxPage <= 0) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    // Pairs the OnBeginPrinting above, although no page was drawn.
    OnEndPrinting(dc, info);
    prompt::AfxMessageBox(kPrintFailed, MB_ICONERROR);
    return;
  }
  dc.SetPainter(&painter);
  auto clamp = [&info](int p) { return p < 1 ? 1 : (p > info.maxPage ? info.maxPage : p); };
  // A bound of 0 or less means not given. With 4 pages, 0 to 9 becomes 1 to 4, and 6 to 2 becomes
  // 4 to 2, printed backwards.
  const int from = clamp(info.fromPage > 0 ? info.fromPage : 1);
  const int to = clamp(info.toPage > 0 ? info.toPage : info.maxPage);
  const bool failed = !PrintPages(printer, from, to, [&](int page) {
    info.curPage = page;
    OnPrint(dc, info);
  });
  if (failed) {
    // Aborting comes before end(), which would otherwise complete the job with the pages drawn so
    // far.
    printer.abort();
    painter.end();
  } else {
    painter.end();
  }
  OnEndPrinting(dc, info);
}

void CWIRView::OnFilePrint() {
  CMainFrameScope scope;
  CPrintInfo info;
  PrintDocument(info);
}

void CWIRView::OnFilePrintPreview() {
  if (!m_pDoc) return;
  CMainFrameScope scope;
  CPrintInfo info;
  info.preview = true;
  // Builds the lines once for the whole preview; repaints only paginate and draw them again.
  if (!OnPreparePrinting(info)) return;
  m_pDoc->HideAllViews();
  QPrinter printer(QPrinter::HighResolution);
  ApplyAppPrinterSettings(printer);
  info.printer = &printer;
  QPrintPreviewDialog dlg(&printer, g_pMainFrame.data());
  dlg.setWindowTitle(FromGbk("打印预览"));
  // The handler may hold `info` by reference because exec() below returns before `info` goes out
  // of scope, and the connection ends with the dialog.
  QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [this, &info](QPrinter* p) {
    CReportDC dc(*p);
    OnBeginPrinting(dc, info);
    QPainter painter(p);
    dc.SetPainter(&painter);
    if (info.maxPage > 0) {
      PrintPages(*p, 1, info.maxPage, [&](int page) {
        info.curPage = page;
        OnPrint(dc, info);
      });
    }
    painter.end();
    OnEndPrinting(dc, info);
  });
  dlg.exec();
  OnEndPrintPreview();
}

void CWIRView::OnEndPrintPreview() {
  if (!m_pDoc) return;
  // Hides everything first, so that the single show() at the end leaves one view of the document
  // visible. Without a frame, or without a view for the current tab, that is this view.
  m_pDoc->HideAllViews();
  // The view of the tab that is selected comes back, so that the tab, the
  // view shown and the active view agree again.
  QWidget* shown = this;
  if (CWIRFrame* frame = m_pDoc->GetFrame()) {
    if (View* v = frame->GetTabView(frame->GetCurrentTab())) shown = v;
  }
  shown->show();
}

void CWIRView::OnFilePrintSetup() {
  CMainFrameScope scope;
  QPrinter printer(QPrinter::HighResolution);
  ApplyAppPrinterSettings(printer);
  PrintDialogChoice choice;
  // Settings are stored only when the dialog is accepted; the page choice is dropped, as nothing
  // is printed here.
  if (ShowPrintDialog(printer, this, true, choice)) StoreAppPrinterSettings(printer);
}
