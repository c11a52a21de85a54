#include <gtest/gtest.h>

#include <QPainter>
#include <QRegularExpression>
#include <cstdio>

#include "editor/print/reportdc.h"
#include "editor/print/reportlayout.h"
#include "platform/ui/gbk.h"
#include "print_support.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

TEST(ReportPageRect, FrameLiesTwentyMillimetresInsideThePaperOrOnThePrintableEdge) {
  struct Case {
    const char* what;
    PrinterGeometry g;
    ReportRect expected;
  };
  const Case cases[] = {
      {"no unprintable strip", {0, 0, 2100, 2970, 2100, 2970}, {200, -200, 1900, -2770}},
      {"5 mm strips", {50, 50, 2100, 2970, 2000, 2870}, {150, -150, 1850, -2720}},
      {"25 mm at the left", {250, 0, 2100, 2970, 1850, 2970}, {0, -200, 1650, -2770}},
      {"30 mm at the bottom", {0, 0, 2100, 2970, 2100, 2670}, {200, -200, 1900, -2670}},
  };
  for (const Case& c : cases) {
    const ReportRect r = ComputePageRect(c.g);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
  }
}

std::vector<std::string> Lines(const std::string& pattern) {
  // 'i' an item line, 'h' a heading
  std::vector<std::string> lines;
  for (char c : pattern) lines.push_back(c == 'h' ? "@1head" : "item");
  return lines;
}

TEST(ReportPagination, RowsOfTwoItemsHeadingsOnTheirOwnRows) {
  const ReportRect fiveRows{0, 0, 1000, -300};  // text lines at -50 ... -250
  struct Case {
    const char* pattern;
    std::vector<int32_t> breaks;
  };
  const Case cases[] = {
      {"", {0, 0}},
      {"iiiiiiiiii", {0, 10}},                 // five full rows
      {"iiiiiiiiiii", {0, 10, 11}},            // the odd item starts page 2
      {"iiiiiiiiiiii", {0, 10, 12}},           // never between the items of a row
      {"iiiiiiiiih", {0, 9, 10}},              // the half row closes; the heading would stand on the frame
      {"iiiiiiiih", {0, 9}},                   // the heading takes the fifth row
      {"iiiiiiiiiih", {0, 10, 11}},
      {"hihihihih", {0, 5, 9}},                // a heading after a single item starts a new row
  };
  for (const Case& c : cases) {
    std::vector<int32_t> breaks{7, 7};
    const int pages = PaginateLines(Lines(c.pattern), fiveRows, breaks);
    EXPECT_EQ(breaks, c.breaks) << c.pattern;
    EXPECT_EQ(pages, static_cast<int>(c.breaks.size()) - 1) << c.pattern;
  }
}

TEST(ReportPagination, FormatPrintTime) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(FormatPrintTime(t), "2026-01-02 03:04:05");
}

// Word boxes of a PDF page: "word" -> xMin, yMin in points.
struct Box {
  double x = -1, y = -1, xMax = -1;
};
Box Find(const std::string& bbox, const QString& word, int nth = 0) {
  const QString text = QString::fromUtf8(bbox);
  QRegularExpression re(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    auto m = it.next();
    if (m.captured(4) == word && nth-- == 0) return {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
  }
  return {};
}

TEST(ReportPage, HeadFootAndTwoColumnsOnTheMetricGrid) {
  wirfix::TempDir dir;
  const std::string path = dir.File("page.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  CReportDC dc(printer);
  const ReportRect r = ComputePageRect(dc.Geometry());
  // The device's whole pixels round the sizes by up to a unit.
  EXPECT_NEAR(r.left, 200, 1);
  EXPECT_NEAR(r.right, 1900, 1);
  EXPECT_NEAR(r.top, -200, 1);
  EXPECT_NEAR(r.bottom, -2770, 1);
  const std::vector<std::string> lines = {"@0Section", "one", "two", "three", "@1Item", "four"};
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 18;
  QPainter painter(&printer);
  dc.SetPainter(&painter);
  DrawReportPage(dc, lines, 0, 6, r, t, 2, 5);
  painter.end();

  const std::string bbox = printtest::Run("pdftotext -bbox '" + path + "' - 2>/dev/null");
  const double mm = 72.0 / 25.4;
  auto near = [mm](double pt, double millimetres) { return std::abs(pt / mm - millimetres) < 1.0; };
  const Box company = Find(bbox, "Kestrana");
  EXPECT_TRUE(near(company.x, 20)) << company.x / mm;
  EXPECT_LT(company.y / mm, 20);
  const Box page = Find(bbox, "2/5");
  EXPECT_TRUE(near(page.xMax, 190)) << page.xMax / mm;
  EXPECT_GT(page.y / mm, 277);
  const Box time = Find(bbox, "2026-12-18");
  EXPECT_TRUE(near(time.x, 20));
  EXPECT_GT(time.y / mm, 277);
  const QString title = qxfw::FromGbk(kReportTitle);
  EXPECT_TRUE(QString::fromUtf8(printtest::Run("pdftotext '" + path + "' - 2>/dev/null")).contains(title));

  const Box section = Find(bbox, "Section"), one = Find(bbox, "one"), two = Find(bbox, "two"),
            three = Find(bbox, "three"), item = Find(bbox, "Item"), four = Find(bbox, "four");
  // Rows of 5 mm below the frame at 20 mm: the section on the first row, then
  // "one" and "two" side by side, "three" alone, the item heading, "four".
  EXPECT_TRUE(near(section.x, 20));
  EXPECT_TRUE(near(one.x, 20));
  EXPECT_TRUE(near(two.x, 105));
  EXPECT_NEAR(one.y, two.y, 0.5);
  EXPECT_NEAR((one.y - section.y) / mm, 5, 0.5);
  EXPECT_TRUE(near(three.x, 20));
  EXPECT_NEAR((three.y - one.y) / mm, 5, 0.5);
  EXPECT_NEAR((item.y - three.y) / mm, 5, 0.5);
  EXPECT_NEAR((four.y - item.y) / mm, 5, 0.5);
}

// The item lines pad their labels to 20 bytes, a Chinese character being two:
// the colons after the labels line up only when an ASCII character takes half
// the width of a Chinese one, whichever face the printer's fonts provide.
TEST(ReportPage, PaddedLabelsLineUpTheirColons) {
  wirfix::TempDir dir;
  const std::string path = dir.File("labels.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  CReportDC dc(printer);
  const ReportRect r = ComputePageRect(dc.Geometry());
  struct Row {
    const char* label;
    const char* value;
  };
  const Row rows[] = {{"主分类", "v1"}, {"模拟量通道数", "v2"}, {"系统ID", "v3"}, {"TV变比", "v4"},
                      {"实际值换算公式", "v5"}, {"Ua", "v6"}};
  std::vector<std::string> lines = {"@0Labels"};
  for (const Row& row : rows) {
    char line[128];
    std::snprintf(line, sizeof line, "%s%-20s：%s", "    ", row.label, row.value);
    lines.push_back(line);
  }
  std::tm t{};
  QPainter painter(&printer);
  dc.SetPainter(&painter);
  DrawReportPage(dc, lines, 0, static_cast<int>(lines.size()), r, t, 1, 1);
  painter.end();

  const std::string bbox = printtest::Run("pdftotext -bbox '" + path + "' - 2>/dev/null");
  const double mm = 72.0 / 25.4;
  // Left column and right column: the colons of each column at one x, 24
  // half-width cells (4 blanks and 20 label bytes) from the column's start.
  const double cell = 3.2 / 2 * mm;
  for (int i = 0; i < 6; ++i) {
    const Box colon = Find(bbox, qxfw::FromGbk("：") + QString("v%1").arg(i + 1));
    ASSERT_GE(colon.x, 0) << i;
    const double start = (i % 2 == 0 ? r.left : (r.left + r.right) / 2) / 10.0 * mm;
    EXPECT_NEAR(colon.x, start + 24 * cell, 0.3) << qxfw::FromGbk(rows[i].label).toStdString();
  }
}

}  // namespace
