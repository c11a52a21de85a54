/*
 * Prints and previews the report through the editor's commands and reads the resulting PDF back as
 * text. Printing to a file takes two scripted steps, the print dialog and then the prompt for the
 * file name, so a test sets up one script for each before it issues the command. The expected page
 * count comes from the document's page breaks and is read after the command has run. Page footers
 * of the form "2/5" show which report page landed on which PDF page.
 */
#include <QFile>
#include <cstdlib>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <fstream>

#include "editor/print/printdialog.h"
#include "editor/print/reportlayout.h"
#include "editor/sysview.h"
#include "lists_fixture.h"
#include "print_support.h"

namespace {

using namespace liststest;
using qxfw::FromGbk;

// A configuration whose report runs over several pages.
struct LongConfig : SmallConfig {
  // Three analog boards make room for channels 16 to 39, whose entries lengthen the report. The
  // codes cycle through three successive values from Q_IA; channel 16 gets Q_IA + 1, since 16 % 3
  // is 1.
  LongConfig() : SmallConfig(3) {
    for (int i = 16; i < 40; ++i) b.AChnl(i, ct, static_cast<uint8_t>(wir::Q_IA + i % 3));
  }
};

// With both pages left at 0 the whole report is printed. The dialog's result keeps its default,
// which accepts.
PrintDialogScript::Answer ToFile(int from = 0, int to = 0) {
  PrintDialogScript::Answer a;
  a.choice.printToFile = true;
  a.choice.fromPage = from;
  a.choice.toPage = to;
  return a;
}

class ReportPrinting : public ListsTest {
 protected:
  printtest::A4WithoutMargins a4;
  // The breaks hold the start of each page plus a final end, so {0, 10, 11} means two pages. The
  // cast comes before the subtraction so that an empty list gives -1 and not a huge unsigned
  // value.
  int PageCount() const { return static_cast<int>(Doc()->m_PageBreaks.size()) - 1; }
};

// The README's sample prints real values: ratings, ratios and names, no
// zero-volt sides.
TEST_F(ReportPrinting, TheSamplePrintsItsRealValues) {
  ASSERT_NE(Open(QX_SAMPLE_FILE, 0x3F2), nullptr);
  ShowTab(2);
  const std::string pdf = dir.File("sample.pdf");
  PrintDialogScript dialogs({ToFile()});
  qxfw::prompt::Script files({{qxfw::IDOK, pdf}});
  ASSERT_TRUE(Command(ID_FILE_PRINT));
  const QString text = printtest::PdfText(pdf);
  // With QX_SHOTS set, the PDF is also kept in that folder for viewing. QFile::copy does not
  // overwrite, so an older sample.pdf there stays as it is.
  if (const char* keep = std::getenv("QX_SHOTS")) QFile::copy(QString::fromStdString(pdf), QString(keep) + "/sample.pdf");
  for (const char* shown : {"东湖一线", "1#主变", "1#发电机", "1200", "10000", "220", "35", "10.5"})
    EXPECT_TRUE(text.contains(FromGbk(shown))) << shown;
}

TEST_F(ReportPrinting, PrintToFileCarriesHeadFootAndTheReportOnEveryPage) {
  LongConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  const std::string pdf = dir.File("report.pdf");
  PrintDialogScript dialogs({ToFile()});
  qxfw::prompt::Script files({{qxfw::IDOK, pdf}});
  ASSERT_TRUE(Command(ID_FILE_PRINT));
  ASSERT_EQ(dialogs.Dialogs().size(), 1u);
  EXPECT_FALSE(dialogs.Dialogs()[0].setupOnly);
  ASSERT_EQ(files.Prompts().size(), 1u);
  EXPECT_EQ(files.Prompts()[0].kind, qxfw::prompt::Record::SaveFile);

  const int pages = PageCount();
  // At least three pages, so that there is a page between the first and the last to check.
  ASSERT_GE(pages, 3);
  ASSERT_EQ(printtest::PdfPages(pdf), pages);
  // The time is taken from the document, not from the clock, so a second passing during the print
  // cannot break the comparison.
  const QString time = QString::fromStdString(FormatPrintTime(Doc()->m_PrintTime));
  for (int p = 1; p <= pages; ++p) {
    const QString text = printtest::PdfText(pdf, p, p);
    EXPECT_TRUE(text.contains("Kestrana")) << p;
    EXPECT_TRUE(text.contains(FromGbk("RIzi故障录波分析装置 — 配线清单"))) << p;
    EXPECT_TRUE(text.contains(time)) << p;
    EXPECT_TRUE(text.contains(QString("%1/%2").arg(p).arg(pages))) << p;
  }
  const QString all = printtest::PdfText(pdf);
  for (const char* line : {"一．装置信息", "二．一次设备信息", "1#母线", "互感器清单", "三．模拟量通道信息", "四．开关量通道信息",
                           "重合闸出口", "A39"})
    EXPECT_TRUE(all.contains(FromGbk(line))) << line;
  // The lines of the last page are the report's last lines.
  auto squeezed = [](QString s) { return s.remove(' ').remove('\n'); };
  EXPECT_TRUE(squeezed(printtest::PdfText(pdf, pages, pages)).contains(squeezed(FromGbk(Doc()->m_ReportLines.back()))));
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ReportPrinting, PageRangesPrintTheirPagesInTheirOrder) {
  LongConfig c;
  OpenConfig(c.b);
  ShowTab(3);  // the digital list prints the same report
  struct Case {
    int from, to;
    std::vector<int> pages;
  };
  // A single page, a reversed range that prints backwards, and an end beyond the report that is
  // cut to its last page. The last case leaves its pages empty because the page count is not known
  // yet.
  const Case cases[] = {{2, 2, {2}}, {3, 1, {3, 2, 1}}, {2, 99, {}}};
  for (const Case& k : cases) {
    const std::string pdf = dir.File("range" + std::to_string(k.from) + std::to_string(k.to) + ".pdf");
    PrintDialogScript dialogs({ToFile(k.from, k.to)});
    qxfw::prompt::Script files({{qxfw::IDOK, pdf}});
    ASSERT_TRUE(Command(ID_FILE_PRINT));
    std::vector<int> expected = k.pages;
    // Filled in only now, after the command: pages 2 up to the real last page.
    if (expected.empty())
      for (int p = 2; p <= PageCount(); ++p) expected.push_back(p);
    ASSERT_EQ(printtest::PdfPages(pdf), static_cast<int>(expected.size())) << k.from << "-" << k.to;
    for (size_t i = 0; i < expected.size(); ++i) {
      // The footer keeps the page's number within the report, not its place in the PDF. For the
      // range 3 to 1, the first PDF page must carry 3 before the slash.
      const QString footer = QString("%1/%2").arg(expected[i]).arg(PageCount());
      EXPECT_TRUE(printtest::PdfText(pdf, int(i) + 1, int(i) + 1).contains(footer)) << footer.toStdString();
    }
  }
}

TEST_F(ReportPrinting, CancellingEitherDialogPrintsNothing) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  const std::string pdf = dir.File("cancelled.pdf");
  {
    // Cancelling here must end the command before it asks for a file; the scripted file answer
    // stays unused.
    PrintDialogScript dialogs({PrintDialogScript::Answer{qxfw::IDCANCEL, {}}});
    qxfw::prompt::Script files({{qxfw::IDOK, pdf}});
    ASSERT_TRUE(Command(ID_FILE_PRINT));
    EXPECT_TRUE(files.Prompts().empty());
  }
  {
    PrintDialogScript dialogs({ToFile()});
    // Here the print dialog is accepted and the file prompt is cancelled, which must also leave no
    // file.
    qxfw::prompt::Script files({qxfw::IDCANCEL});
    ASSERT_TRUE(Command(ID_FILE_PRINT));
    EXPECT_EQ(files.Prompts().size(), 1u);
  }
  EXPECT_FALSE(std::ifstream(pdf).good());
}

TEST_F(ReportPrinting, APrintJobThatCannotStartIsReported) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  PrintDialogScript dialogs({ToFile()});
  // The folder does not exist, so the PDF cannot be created. The file prompt takes the one
  // scripted answer, and the message box that follows is recorded as a second prompt.
  qxfw::prompt::Script prompts({{qxfw::IDOK, dir.File("no/such/folder/report.pdf")}});
  ASSERT_TRUE(Command(ID_FILE_PRINT));
  ASSERT_EQ(prompts.Prompts().size(), 2u);
  EXPECT_EQ(prompts.Prompts()[1].kind, qxfw::prompt::Record::Box);
  EXPECT_EQ(prompts.Prompts()[1].icon, 16u);
  EXPECT_FALSE(prompts.Prompts()[1].text.empty());
}

TEST_F(ReportPrinting, TheDeviceFormPassesPrintOnToTheAnalogList) {
  SmallConfig c;
  OpenConfig(c.b);
  // No tab is chosen here: the editor opens on the device form, and the print command has to work
  // from there.
  ASSERT_EQ(Frame()->GetCurrentTab(), 0);
  EXPECT_FALSE(Enabled(ID_FILE_PRINT_SETUP));  // print setup lives in the lists only
  const std::string pdf = dir.File("fromform.pdf");
  PrintDialogScript dialogs({ToFile()});
  qxfw::prompt::Script files({{qxfw::IDOK, pdf}});
  ASSERT_TRUE(Command(ID_FILE_PRINT));
  EXPECT_EQ(printtest::PdfPages(pdf), PageCount());
  EXPECT_TRUE(printtest::PdfText(pdf).contains(QString("1/%1").arg(PageCount())));
}

TEST_F(ReportPrinting, PreviewShowsThePagesAndGivesBackTheViewOfTheTab) {
  LongConfig c;
  OpenConfig(c.b);
  for (int tab : {0, 3}) {
    SCOPED_TRACE(tab);
    ShowTab(tab);
    // Starting values that fail the checks below, in case the preview never appears.
    int previewPages = -1;
    bool viewsHidden = false;
    // The preview is modal and blocks inside Command, so the checks run from a timer that its
    // event loop keeps serving. The timer must be started before the command.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // No modal window is up yet; the timer keeps running and tries again.
      if (!modal) return;
      poll.stop();
      if (auto* dlg = dynamic_cast<QPrintPreviewDialog*>(modal)) {
        if (auto* w = dlg->findChild<QPrintPreviewWidget*>()) previewPages = w->pageCount();
        viewsHidden = true;
        // Stays true only if all four tab views are hidden while the preview is open.
        for (int t = 0; t < 4; ++t) viewsHidden = viewsHidden && !Frame()->GetTabView(t)->isVisible();
        dlg->reject();
      } else if (modal) {
        // Some other modal window is closed as well, since Command would otherwise never return.
        // The page count then stays at -1 and the check fails.
        modal->close();
      }
    });
    poll.start();
    ASSERT_TRUE(Command(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(previewPages, PageCount());
    EXPECT_TRUE(viewsHidden);
    // After the preview exactly one view may be visible, that of the tab it was started from.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Frame()->GetTabView(t)->isVisible(), t == tab) << t;
    EXPECT_EQ(Frame()->GetCurrentTab(), tab);
  }
}

TEST_F(ReportPrinting, PrintSetupShowsTheSetupDialog) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  PrintDialogScript dialogs({PrintDialogScript::Answer{}});
  ASSERT_TRUE(Command(ID_FILE_PRINT_SETUP));
  ASSERT_EQ(dialogs.Dialogs().size(), 1u);
  EXPECT_TRUE(dialogs.Dialogs()[0].setupOnly);
}

}  // namespace
