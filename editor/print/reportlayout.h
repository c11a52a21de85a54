#pragma once
// The page layout of the configuration report (lines of editor/report).
//
// Logical units are 0.1 mm with the y axis pointing up: the top edge of the
// printable area is y = 0 and points on the page have negative y. A page has
// a frame line at its top and bottom, the company name and the title above
// the top line, the print time and "page/count" below the bottom line, and
// the lines between: headings ("@<level>") on rows of their own, item lines
// two to a row.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CReportDC;

struct ReportRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

constexpr int kReportMargin = 200;     // 20 mm from each paper edge
constexpr int kReportRowHeight = 50;   // 5 mm
constexpr int kReportTextGap = 5;      // header and footer texts outside the frame lines
constexpr int kReportRuleRise = 45;    // heading rule above the row's text line

// Printer geometry in logical units (positive sizes).
struct PrinterGeometry {
  int offsetX = 0, offsetY = 0;        // the unprintable strip at the left and the top
  int paperWidth = 0, paperHeight = 0;
  int printWidth = 0, printHeight = 0;  // the printable area
};

// The page rectangle, in the coordinates of the printable area: 20 mm from
// every paper edge, or the edge of the printable area where its strip is
// wider than that.
ReportRect ComputePageRect(const PrinterGeometry& g);

// Fills `breaks`: entry p - 1 is the first line of page p, the last entry
// the number of lines; returns the page count (entries - 1). A break never
// falls between the two item lines of a row, and a heading never stands on
// or below the bottom frame line.
int PaginateLines(const std::vector<std::string>& lines, const ReportRect& r, std::vector<int32_t>& breaks);

// Draws page `page` of `count` with lines [first, end).
void DrawReportPage(CReportDC& dc, const std::vector<std::string>& lines, int first, int end, const ReportRect& r,
                    const std::tm& printTime, int page, int count);

// "%04d-%02d-%02d %02d:%02d:%02d"
std::string FormatPrintTime(const std::tm& t);

// Texts of the page head.
extern const char kReportCompany[];
extern const char kReportTitle[];
