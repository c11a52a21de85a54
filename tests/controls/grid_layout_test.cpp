// The grid's geometry, fitting, scrolling and painting.
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include "tests/controls/control_test_util.h"
#include "tests/controls/grid_fixture.h"

using namespace gridctl;

using gridtest::GridHost;

namespace {

// Records the scroll requests a grid receives.
class ScrollLog : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  // Pairs of axis ('v' or 'h') and scroll code, in order of arrival. Tests compare it whole, so a
  // missing, extra or reordered request shows up.
  std::vector<std::pair<char, int>> log;
  // Logs first, then hands the code to the base class, so the grid still scrolls and a following
  // step starts from the new position.
  void OnVScroll(int code) override {
    log.emplace_back('v', code);
    CGridCtrl::OnVScroll(code);
  }
  void OnHScroll(int code) override {
    log.emplace_back('h', code);
    CGridCtrl::OnHScroll(code);
  }
};

// Hidden columns appear as 0, so the result lines up index by index with the widths a case sets.
std::vector<int> Widths(const CGridCtrl& g) {
  std::vector<int> w;
  for (int c = 0; c < g.GetColumnCount(); ++c) w.push_back(g.GetColumnWidth(c));
  return w;
}

// QRect's bottom() and right() are the last pixels inside the rectangle, hence the <= in both
// loops. The area must lie within the image.
int CountPixels(const QImage& img, const QRect& area, const std::function<bool(const QColor&)>& pred) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += pred(img.pixelColor(x, y));
  return n;
}

}  // namespace

TEST(GridLayout, ColumnFitSpreadsTheDifferenceOverShownColumns) {
  // A hidden column takes no share and stays at 0. In the last case the columns total 60 in a
  // 3-pixel window: -57 over three is -19 each, so 50 becomes 31 while both 5s stop at 1. What the
  // clamped columns could not give up is not passed on, so the result stays wider than the window.
  struct Case {
    int client;
    std::vector<int> widths, want;
  } cases[] = {
      {500, {100, 0, 150, 150}, {134, 0, 183, 183}},  // +100: share 33, one extra pixel
      {300, {107, 150, 150}, {71, 114, 115}},         // -107: share -35, first two lose 36
      {300, {0, 0, 0}, {0, 0, 0}},                    // nothing to fit
      {400, {100, 100, 200}, {100, 100, 200}},        // already fits
      // A window far narrower than its columns: no width drops below 1.
      {2, {1, 1, 300}, {1, 1, 200}},
      {3, {5, 5, 50}, {1, 1, 31}},
  };
  for (const Case& c : cases) {
    GridHost h(c.client, 100, false);
    h.grid->SetRowCount(1);
    h.grid->SetColumnCount(static_cast<int>(c.widths.size()));
    for (size_t i = 0; i < c.widths.size(); ++i) h.grid->SetColumnWidth(static_cast<int>(i), c.widths[i]);
    h.grid->ExpandColumnsToFit();
    EXPECT_EQ(Widths(*h.grid), c.want) << "client " << c.client;
  }
}

TEST(GridLayout, ExpandToFitFillsBothDirectionsAndKeepsHiddenRows) {
  GridHost h(300, 200, false);
  h.Fill(4, 3);
  h.grid->SetRowHeight(2, 0);
  h.grid->ExpandToFit();
  EXPECT_EQ(h.grid->GetVirtualWidth(), 300);
  EXPECT_EQ(h.grid->GetVirtualHeight(), 200);
  EXPECT_EQ(h.grid->GetRowHeight(2), 0);
  // Rows 20 high in a 200-pixel window, 3 shown: +140 shared 47, 47, 46.
  EXPECT_EQ(h.grid->GetRowHeight(0), 67);
  // 140 over three rows is 46 with two pixels left, which go to the first shown rows, 0 and 1. Row
  // 3 gets 46, and 67 + 67 + 0 + 66 makes the 200 checked above.
  EXPECT_EQ(h.grid->GetRowHeight(3), 66);
}

TEST(GridLayout, ClientAreaWithinTheFixedCellsKeepsTheScrollRanges) {
  GridHost h(200, 200, false);
  h.Fill(30, 3);
  // With a maximum of 0 the final comparison could hold without proving anything.
  ASSERT_GT(h.grid->GetVScrollMax(), 0);
  const int before = h.grid->GetVScrollMax();
  // The fixed row has to outgrow the window before rows are added; with room left for scrolled
  // cells, 60 rows would give a new range.
  h.grid->SetRowHeight(0, 250);  // the fixed row alone is taller than the window
  h.grid->SetRowCount(60);
  EXPECT_EQ(h.grid->GetVScrollMax(), before);
}

TEST(GridLayout, ScrollLimitsAndPaging) {
  // 1 fixed row and 20 rows of 20 pixels in 200 pixels: 180 shown of 400,
  // maximum 399, the last position 220.
  GridHost h(300, 200, false);
  h.Fill(21, 3);
  // This maximum is the last pixel of the 400, not the last position: 399 - 180 + 1 = 220.
  ASSERT_EQ(h.grid->GetVScrollMax(), 399);
  // A line is one 20-pixel row and a page is the 180 pixels below the fixed row. Targets are held
  // within 0 to 220: a page down from 100 would reach 280 and stops at 220, a page up from 100
  // stops at 0.
  struct Case {
    int from, code, want;
  } cases[] = {
      {0, SB_LINEDOWN, 20}, {220, SB_LINEDOWN, 220}, {0, SB_LINEUP, 0},      {40, SB_LINEUP, 20},
      {0, SB_PAGEDOWN, 180}, {100, SB_PAGEDOWN, 220}, {100, SB_PAGEUP, 0},  {200, SB_PAGEUP, 20},
      {0, SB_BOTTOM, 220},  {120, SB_TOP, 0},
  };
  for (const Case& c : cases) {
    // Each case sets its own start, so none depends on where the one before it ended.
    h.grid->SetScrollPos32(Qt::Vertical, c.from);
    h.grid->OnVScroll(c.code);
    EXPECT_EQ(h.grid->GetScrollPos32(Qt::Vertical), c.want) << "from " << c.from << " code " << c.code;
  }
  // The top row follows the position.
  h.grid->SetScrollPos32(Qt::Vertical, 40);
  // Position 40 has passed rows 1 and 2, so row 3 is on top. The horizontal position was not
  // touched, which leaves column 1, the first one after the fixed column.
  EXPECT_EQ(h.grid->GetTopleftNonFixedCell(), CCellID(3, 1));
}

TEST(GridLayout, LineScrollStepsOverHiddenRowsAndColumns) {
  GridHost h(300, 200, false);
  h.Fill(21, 12);
  for (int r : {1, 2, 5, 6, 7}) h.grid->SetRowHeight(r, 0);
  for (int c : {1, 3}) h.grid->SetColumnWidth(c, 0);
  h.grid->ResetScrollBars();
  std::vector<int> tops;
  for (int i = 0; i < 4; ++i) {
    h.grid->OnVScroll(SB_LINEDOWN);
    // The reported top cell can be a hidden one. After row 4 goes by the top is row 5, which has
    // no height; the next step crosses 5, 6 and 7 for free and passes row 8, giving 9.
    tops.push_back(h.grid->GetTopleftNonFixedCell().row);
  }
  // Each step passes exactly one shown row: 3, 4, 8, 9 go by.
  EXPECT_EQ(tops, (std::vector<int>{4, 5, 9, 10}));
  // Four steps up undo the four steps down, 80 pixels in all, so hidden rows cost no step in this
  // direction either.
  for (int i = 0; i < 4; ++i) h.grid->OnVScroll(SB_LINEUP);
  EXPECT_EQ(h.grid->GetScrollPos32(Qt::Vertical), 0);
  h.grid->OnHScroll(SB_LINERIGHT);
  // Column 2 went by, 60 pixels wide, and the top is now the hidden column 3. The next step
  // crosses it and passes column 4, ending at 5.
  EXPECT_EQ(h.grid->GetTopleftNonFixedCell().col, 3);
  EXPECT_EQ(h.grid->GetScrollPos32(Qt::Horizontal), 60);
  h.grid->OnHScroll(SB_LINERIGHT);
  EXPECT_EQ(h.grid->GetTopleftNonFixedCell().col, 5);
}

TEST(GridLayout, ScrolledPictureMatchesAFreshPaint) {
  GridHost h(300, 200, false);
  h.Fill(21, 3);
  for (int r : {3, 4}) h.grid->SetRowHeight(r, 0);
  h.grid->ResetScrollBars();
  ASSERT_TRUE(h.Show());
  // What the window shows of the grid, and what a full repaint draws.
  auto shown = [&h] {
    const QImage window = h.window.screen()->grabWindow(h.window.winId()).toImage();
    return window.copy(QRect(h.vp()->mapTo(&h.window, QPoint(0, 0)), h.vp()->size()))
        .convertToFormat(QImage::Format_RGB32);
  };
  auto fresh = [&h] { return h.vp()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == fresh(); }, 20000));  // the first paint is shown
  for (int code : {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_BOTTOM, SB_LINEUP}) {
    h.grid->OnVScroll(code);
    QApplication::processEvents();
    // What the window shows after the shift equals a full repaint.
    EXPECT_EQ(shown(), fresh()) << "after code " << code;
  }
}

TEST(GridLayout, EnsureVisibleScrollsOnlyWhenNeeded) {
  GridHost base(1, 1);
  ScrollLog g(&base.window);
  g.setFrameShape(QFrame::NoFrame);
  // Without bars or a frame the cells get the full 250 by 190 pixels that the numbers below count
  // on.
  g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g.setGeometry(0, 0, 250, 190);
  g.SetRowCount(20);
  g.SetColumnCount(8);
  g.SetFixedRowCount(1);
  g.SetFixedColumnCount(1);
  for (int r = 0; r < 20; ++r) g.SetRowHeight(r, 20);
  for (int c = 0; c < 8; ++c) g.SetColumnWidth(c, 60);
  g.ResetScrollBars();
  g.EnsureVisible(2, 2);  // fully shown
  EXPECT_TRUE(g.log.empty());
  g.EnsureVisible(5, 3);  // column 3 ends at 240 (shown), row 5 ends at 120
  EXPECT_TRUE(g.log.empty());
  g.EnsureVisible(9, 2);  // row 9 is cut at the bottom (180..199 in 190)
  // One line down moves row 9 to 160..179, which fits, so a second request would be one too many.
  // The request reaches the log because EnsureVisible scrolls through the virtual OnVScroll.
  EXPECT_EQ(g.log, (std::vector<std::pair<char, int>>{{'v', SB_LINEDOWN}}));
  g.log.clear();
  g.EnsureVisible(12, 2);
  EXPECT_FALSE(g.log.empty());
  EXPECT_TRUE(g.IsCellVisible(12, 2));
  QRect r;
  ASSERT_TRUE(g.GetCellRect(12, 2, &r));
  EXPECT_LE(r.bottom(), 190);
}

TEST(GridLayout, WheelNotchesPostLineScrolls) {
  GridHost base(1, 1);
  // The number of requests is delta * lines / 120, truncated toward zero: 30 * 3 = 90 gives none.
  // A positive delta scrolls up. A line count of -1 asks for one page per notch instead.
  struct Case {
    int delta, lines;
    std::vector<std::pair<char, int>> want;
  } cases[] = {
      {120, 3, {{'v', SB_LINEUP}, {'v', SB_LINEUP}, {'v', SB_LINEUP}}},
      {-60, 3, {{'v', SB_LINEDOWN}}},  // -180 / 120 truncates to -1
      {-240, 1, {{'v', SB_LINEDOWN}, {'v', SB_LINEDOWN}}},
      {30, 3, {}},
      {-120, -1, {{'v', SB_PAGEDOWN}}},  // page scrolling
  };
  for (const Case& c : cases) {
    ScrollLog g(&base.window);
    g.nRowsPerWheelNotch = c.lines;
    g.OnMouseWheel(c.delta);
    // The requests wait in the event queue, so the log fills only once Settle lets events run.
    EXPECT_TRUE(g.log.empty()) << "posted, not sent";
    gridtest::Settle();
    EXPECT_EQ(g.log, c.want) << "delta " << c.delta << " lines " << c.lines;
  }
  EXPECT_EQ(CGridCtrl::GetMouseScrollLines(), QApplication::wheelScrollLines());
}

TEST(GridLayout, AutoSizeTakesTheWidestCellWithFixedRowsInBold) {
  GridHost h;
  h.Fill(3, 3);
  h.grid->SetItemText(0, 1, "a much longer header text");
  h.grid->AutoSizeColumn(1);
  const QFont bold = CGridCtrl::HeavyFont(h.grid->GetCell(0, 1)->lfFont);
  // Row 0 is fixed and drawn in the heavy font, so the text must be measured in that font; the
  // normal one would give a different width. The width adds four margins, the row height below
  // only two.
  const int want = QFontMetrics(bold).horizontalAdvance("a much longer header text") + 4 * h.grid->GetMargin();
  EXPECT_EQ(h.grid->GetColumnWidth(1), want);
  EXPECT_TRUE(h.grid->AutoSizeRow(2));
  EXPECT_EQ(h.grid->GetRowHeight(2), QFontMetrics(h.grid->GetFont()).height() + 2 * h.grid->GetMargin());
  // The grid has columns 0 to 2, so column 3 is out of range and the call reports failure.
  EXPECT_FALSE(h.grid->AutoSizeColumn(3));
}

TEST(GridLayout, FocusHeadersLookPressedAndBold) {
  GridHost h(400, 200, false);
  h.Fill(6, 5);
  // Every header carries the same text, so a difference in ink below can come only from the font.
  for (int c = 0; c < 5; ++c) h.grid->SetItemText(0, c, "WW");
  for (int r = 0; r < 6; ++r) h.grid->SetItemText(r, 0, "WW");
  h.grid->crFixedTextColour = qxfw::RGB(0, 0, 255);
  h.grid->SetFocusCell(3, 2);
  const QImage img = h.vp()->grab().toImage();
  const QColor light = h.grid->palette().color(QPalette::Light);
  const QColor shadow = h.grid->palette().color(QPalette::Shadow);
  auto rectOf = [&](int r, int c) {
    QRect rc;
    EXPECT_TRUE(h.grid->GetCellRect(r, c, &rc));
    return rc;
  };
  // The limits are loose so that softened glyph edges count as text too, while grey header faces
  // and edges do not.
  auto blue = [](const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
  // Pressed headers: a dark top-left edge; raised ones a light one.
  for (auto [r, c, pressed] : std::vector<std::tuple<int, int, bool>>{
           {0, 2, true}, {3, 0, true}, {0, 1, false}, {0, 3, false}, {2, 0, false}, {4, 0, false}, {0, 0, false}}) {
    const QRect rc = rectOf(r, c);
    EXPECT_EQ(img.pixelColor(rc.left() + 2, rc.top()).rgb(), (pressed ? shadow : light).rgb()) << r << "," << c;
  }
  // The same text in a heavier font covers more pixels.
  const QRect inner(0, 0, 55, 18);
  // The inner area is smaller than the 60 by 20 cell, which keeps the right and bottom edges out
  // of the count.
  const int inkPressed = CountPixels(img, inner.translated(rectOf(0, 2).topLeft()), blue);
  const int inkRaised = CountPixels(img, inner.translated(rectOf(0, 3).topLeft()), blue);
  EXPECT_GT(inkPressed, inkRaised);
  EXPECT_GT(CountPixels(img, inner.translated(rectOf(3, 0).topLeft()), blue),
            CountPixels(img, inner.translated(rectOf(4, 0).topLeft()), blue));
  qxtest::Shot(*h.vp(), "grid_focus_headers");
}

TEST(GridLayout, ModifiedCellTextIsRedOnTheNormalBackground) {
  GridHost h(300, 120, false);
  h.Fill(3, 3);
  h.grid->SetItemText(1, 1, "8888");
  h.grid->SetItemText(1, 2, "8888");
  // Both cells hold the same text, so the modified flag is the only difference between them.
  h.grid->SetModified(true, 1, 1);
  const QImage img = h.vp()->grab().toImage();
  auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  QRect mod, plain;
  h.grid->GetCellRect(1, 1, &mod);
  h.grid->GetCellRect(1, 2, &plain);
  EXPECT_GT(CountPixels(img, mod.adjusted(1, 1, -2, -2), red), 5);
  EXPECT_EQ(CountPixels(img, plain.adjusted(1, 1, -2, -2), red), 0);
  // A pixel just inside the corner, clear of the text, shows that the flag leaves the background
  // alone.
  EXPECT_EQ(img.pixelColor(mod.left() + 1, mod.top() + 1), gridtest::Ref(h.grid->crTextBkColour));
}

TEST(GridLayout, GridLinesSitOnTheLastPixelOfEachCell) {
  GridHost h(300, 120, false);
  h.Fill(3, 3);
  h.grid->crGridLineColour = qxfw::RGB(0, 0, 128);
  h.grid->crTextBkColour = qxfw::RGB(255, 255, 255);
  // Empty texts keep glyphs away from the sampled points, which must show plain line or
  // background.
  for (int r = 1; r < 3; ++r)
    for (int c = 1; c < 3; ++c) h.grid->SetItemText(r, c, "");
  const QImage img = h.vp()->grab().toImage();
  const QColor line = gridtest::Ref(h.grid->crGridLineColour);
  // Column 1 spans 60..119, row 1 spans 20..39.
  EXPECT_EQ(img.pixelColor(119, 30), line);
  EXPECT_EQ(img.pixelColor(90, 39), line);
  EXPECT_EQ(img.pixelColor(90, 30), QColor(255, 255, 255));
  // Outside the cells: the background colour.
  EXPECT_EQ(img.pixelColor(250, 100), gridtest::Ref(h.grid->crBkColour));
}

TEST(GridLayout, ABarThatAppearsShrinksTheAreaTheOtherBarCounts) {
  // Ten rows fill 200 pixels exactly; twelve columns need the horizontal bar,
  // which then takes height from the rows.
  GridHost h(300, 200);
  ASSERT_TRUE(h.Show());
  h.Fill(10, 12);
  gridtest::Settle();
  const int clientH = h.grid->GetClientRect().height();
  ASSERT_LT(clientH, 200);
  EXPECT_TRUE(h.grid->horizontalScrollBar()->isVisible());
  // Qt's maximum is the last position, unlike GetVScrollMax: 200 pixels of rows less the height
  // left above the horizontal bar.
  EXPECT_EQ(h.grid->verticalScrollBar()->maximum(), 200 - clientH);
  h.grid->OnVScroll(SB_BOTTOM);
  h.grid->EnsureVisible(9, 1);
  QRect last;
  ASSERT_TRUE(h.grid->GetCellRect(9, 1, &last));
  // At the bottom the last row must end above the horizontal bar, not behind it.
  EXPECT_LE(last.bottom(), clientH);
}

TEST(GridLayout, FitBeforeTheFirstShowLeavesRoomForTheVerticalBar) {
  // A host's initialisation: rows that need the vertical bar, reset, fit,
  // then the dialog shows.
  GridHost h(420, 130);
  // Seven rows of 20 make 140 pixels, more than the 130 available, so the vertical bar is needed.
  h.Fill(7, 6);
  for (int c = 0; c < 6; ++c) h.grid->SetColumnWidth(c, 50);
  h.grid->ResetScrollBars();
  // The fit must already subtract the vertical bar, though nothing is shown yet. Columns stretched
  // to the full 420 would overflow once the bar takes its width, and a horizontal bar would
  // appear.
  h.grid->ExpandColumnsToFit();
  h.grid->ResetScrollBars();
  ASSERT_TRUE(h.Show());
  gridtest::Settle();
  EXPECT_TRUE(h.grid->verticalScrollBar()->isVisible());
  EXPECT_FALSE(h.grid->horizontalScrollBar()->isVisible());
  EXPECT_EQ(h.grid->GetVirtualWidth(), h.grid->GetClientRect().width());
}
