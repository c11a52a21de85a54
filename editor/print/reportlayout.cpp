/*
 * Turns finished report lines into pages: ComputePageRect finds the frame, PaginateLines records
 * where each page starts, and DrawReportPage draws one such range. The last two walk the lines
 * with the same row and column steps but share no code, so a change to row or heading handling in
 * one must be made in the other, or text runs past the bottom line. In both, the column state
 * after a line is -1 for a fresh row, 1 for a left item waiting for its partner and 0 for a
 * completed row.
 */
#include "editor/print/reportlayout.h"

#include <algorithm>
#include <cstdio>

#include "editor/print/reportdc.h"

const char kReportCompany[] = "Kestrana";
const char kReportTitle[] = "RIzi故障录波分析装置 — 配线清单";

namespace {

bool IsHeading(const std::string& line) { return !line.empty() && line[0] == '@'; }

struct FontChoice {
  int height, weight;
};
constexpr FontChoice kHeaderFont{32, 400};
constexpr FontChoice kItemFont{32, 400};
constexpr FontChoice kHeadingFonts[3] = {{36, 700}, {32, 700}, {32, 400}};

}  // namespace

// Takes the unprintable strip of each side off the 20 mm margin, never going below 0. Paper 2100 x
// 2970 with a print area of 2000 x 2870 and offsets of 50 leaves insets of 150, so the frame runs
// from (150, -150) to (1850, -2720).
ReportRect ComputePageRect(const PrinterGeometry& g) {
  int left = kReportMargin - g.offsetX;
  int top = kReportMargin - g.offsetY;
  int right = kReportMargin - (g.paperWidth - g.printWidth - g.offsetX);
  int bottom = kReportMargin - (g.paperHeight - g.offsetY - g.printHeight);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::max(right, 0);
  bottom = std::max(bottom, 0);
  ReportRect r;
  r.left = left;
  r.top = -top;
  r.right = g.printWidth - right;
  r.bottom = bottom - g.printHeight;
  return r;
}

int PaginateLines(const std::vector<std::string>& lines, const ReportRect& r, std::vector<int32_t>& breaks) {
  breaks.clear();
  breaks.push_back(0);
  int y = r.top - kReportRowHeight;
  int col = -1;
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    // y drops only when a row is complete, so this test cannot come true between a left item and
    // its partner.
    if (y <= r.bottom) {
      breaks.push_back(i);
      y = r.top - kReportRowHeight;
    }
    if (IsHeading(lines[i])) {
      if (col == 1) y -= kReportRowHeight;  // close the half-filled row
      if (y <= r.bottom) {
        breaks.push_back(i);
        y = r.top - kReportRowHeight;
      }
      y -= kReportRowHeight;
      col = -1;
    } else if (col == 1) {
      y -= kReportRowHeight;
      col = 0;
    } else {
      col = 1;
    }
  }
  // Closes the last page. An empty list gives {0, 0}: one page with just the frame and its texts.
  breaks.push_back(n);
  return static_cast<int>(breaks.size()) - 1;
}

std::string FormatPrintTime(const std::tm& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

void DrawReportPage(CReportDC& dc, const std::vector<std::string>& lines, int first, int end, const ReportRect& r,
                    const std::tm& printTime, int page, int count) {
  dc.SelectFont(kHeaderFont.height, kHeaderFont.weight);
  dc.Line(r.left, r.top, r.right, r.top);
  dc.Text(r.left, r.top + kReportTextGap, CReportDC::TA_BOTTOM | CReportDC::TA_LEFT, kReportCompany);
  dc.Text(r.right, r.top + kReportTextGap, CReportDC::TA_BOTTOM | CReportDC::TA_RIGHT, kReportTitle);
  dc.Line(r.left, r.bottom, r.right, r.bottom);
  dc.Text(r.left, r.bottom - kReportTextGap, CReportDC::TA_TOP | CReportDC::TA_LEFT, FormatPrintTime(printTime));
  dc.Text(r.right, r.bottom - kReportTextGap, CReportDC::TA_TOP | CReportDC::TA_RIGHT,
          std::to_string(page) + "/" + std::to_string(count));

  int y = r.top - kReportRowHeight;
  int rule = y + kReportRuleRise;
  int col = -1;
  const int x0 = r.left;
  const int x1 = (r.left + r.right) / 2;
  first = std::max(first, 0);
  end = std::min(end, static_cast<int>(lines.size()));
  for (int i = first; i < end; ++i) {
    const std::string& line = lines[i];
    if (IsHeading(line)) {
      if (col == 1) {
        y -= kReportRowHeight;
        rule -= kReportRowHeight;
      }
      // A bare "@" counts as level 2; a character outside 0 to 2 falls back to the item font and
      // gets no rule.
      const int level = line.size() > 1 ? line[1] - '0' : 2;
      const FontChoice f = (level >= 0 && level <= 2) ? kHeadingFonts[level] : kItemFont;
      dc.SelectFont(f.height, f.weight);
      dc.Text(x0, y, CReportDC::TA_BOTTOM | CReportDC::TA_LEFT, line.size() > 2 ? line.substr(2) : std::string());
      if (level == 0 || level == 1) dc.Line(x0, rule, r.right, rule);
      y -= kReportRowHeight;
      rule -= kReportRowHeight;
      col = -1;
    } else {
      if (col == -1) col = 0;
      // Selected for every item, since a heading before it may have left its bold font in the
      // device.
      dc.SelectFont(kItemFont.height, kItemFont.weight);
      dc.Text(col == 0 ? x0 : x1, y, CReportDC::TA_BOTTOM | CReportDC::TA_LEFT, line);
      if (col == 1) {
        y -= kReportRowHeight;
        rule -= kReportRowHeight;
      }
      col = 1 - col;
    }
  }
}
