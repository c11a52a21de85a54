// CGridCtrl: geometry, scrolling, fitting and painting.
//
// Rectangles of cells follow the window system's rules: a cell spans from its
// origin to origin + size - 1; fills cover the whole span, frames and text
// stop one pixel short of the right and bottom end, where the grid line is.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

#include "controls/grid/gridctrl.h"
#include "controls/grid/gridedit.h"
#include "platform/ui/gbk.h"

using namespace gridctl;

namespace {

using qxfw::ToQColor;

// A rectangle with exclusive right and bottom, as the drawing calls take it.
struct WinRect {
  // All four are pixel edges: l and t lie inside the area, r and b are the first column and row
  // outside it. Shrinking the area means adding to l and t and taking from r and b, as the drawing
  // methods do for frames and margins.
  int l, t, r, b;
  QRect q() const { return QRect(l, t, r - l, b - t); }
};

// Translates a cell's DT_* bits into Qt flags. Vertical alignment counts only together with
// DT_SINGLELINE; without it the text starts at the top whatever DT_VCENTER or DT_BOTTOM say. An
// area used up by margins and image draws nothing.
void DrawGridText(QPainter& p, const WinRect& wr, unsigned fmt, const QString& text) {
  if (wr.r <= wr.l || wr.b <= wr.t || text.isEmpty()) return;
  int flags = 0;
  if (fmt & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (fmt & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  QString shown = text;
  if (fmt & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    if (fmt & DT_VCENTER)
      flags |= Qt::AlignVCenter;
    else if (fmt & DT_BOTTOM)
      flags |= Qt::AlignBottom;
    else
      flags |= Qt::AlignTop;
    // Measured with the painter's current font, so the caller must set the cell's font before this
    // call, or the text is shortened for the wrong width.
    if (fmt & DT_END_ELLIPSIS) shown = p.fontMetrics().elidedText(text, Qt::ElideRight, wr.r - wr.l);
  } else {
    flags |= Qt::AlignTop;
    if (fmt & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  p.drawText(wr.q(), flags, shown);
}

// Both ends are included: x0 = 3 and x1 = 5 fill three pixels. An end before its start draws
// nothing.
void FillHLine(QPainter& p, int x0, int x1, int y, const QColor& c) {
  if (x1 >= x0) p.fillRect(QRect(x0, y, x1 - x0 + 1, 1), c);
}
void FillVLine(QPainter& p, int x, int y0, int y1, const QColor& c) {
  if (y1 >= y0) p.fillRect(QRect(x, y0, 1, y1 - y0 + 1), c);
}

}  // namespace

// ---------------------------------------------------------------------------
// Geometry

QRect CGridCtrl::GetClientRect() const { return viewport()->rect(); }

// Hosts size and fit the table before the window is first shown, when the
// toolkit still holds back the resize that lays the viewport out: deliver it
// now, so that what follows measures the real client area.
void CGridCtrl::LayOutClientArea() {
  if (!testAttribute(Qt::WA_PendingResizeEvent)) return;
  // Cleared before the event goes out: resizeEvent runs ResetScrollBars, which comes back here,
  // and that nested call must find nothing pending or it would send the event again.
  setAttribute(Qt::WA_PendingResizeEvent, false);
  QResizeEvent e(size(), QSize());
  QApplication::sendEvent(this, &e);
}

int CGridCtrl::GetFixedRowHeight() const {
  int h = 0;
  for (int r = 0; r < m_nFixedRows; ++r) h += m_arRowHeights[r];
  return h;
}

int CGridCtrl::GetFixedColumnWidth() const {
  int w = 0;
  for (int c = 0; c < m_nFixedCols; ++c) w += m_arColWidths[c];
  return w;
}

int CGridCtrl::GetVirtualHeight() const {
  int h = 0;
  for (int v : m_arRowHeights) h += v;
  return h;
}

int CGridCtrl::GetVirtualWidth() const {
  int w = 0;
  for (int v : m_arColWidths) w += v;
  return w;
}

// Distance from the first non-fixed row's start to the start of `row`, independent of the scroll
// position. With one fixed row and heights of 20, row 3 gives 40; a fixed row gives 0.
int CGridCtrl::RowStartFromTop(int row) const {
  int y = 0;
  for (int r = m_nFixedRows; r < row && r < m_nRows; ++r) y += m_arRowHeights[r];
  return y;
}

int CGridCtrl::ColumnStartFromLeft(int col) const {
  int x = 0;
  for (int c = m_nFixedCols; c < col && c < m_nCols; ++c) x += m_arColWidths[c];
  return x;
}

int CGridCtrl::GetScrollPos32(int bar, bool getTrackPos) const {
  const QScrollBar* sb = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  return getTrackPos ? sb->sliderPosition() : sb->value();
}

// Clamps `pos` to the bar's range and moves the bar under m_bOwnScroll, so scrollContentsBy does
// not repaint. The caller must therefore scroll or update the viewport itself. The old flag is put
// back rather than cleared, because calls can nest.
bool CGridCtrl::SetScrollPos32(int bar, int pos) {
  QScrollBar* sb = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  const bool old = m_bOwnScroll;
  m_bOwnScroll = true;
  sb->setValue(std::clamp(pos, 0, sb->maximum()));
  m_bOwnScroll = old;
  return true;
}

int CGridCtrl::MaxScrollPos(bool vertical) const {
  return vertical ? verticalScrollBar()->maximum() : horizontalScrollBar()->maximum();
}

// Turns pixel positions into the first cell shown, rounding up to a whole cell: with columns of 50
// and hpos 60, x runs 0, 50, 100 and the second column after the first non-fixed one is returned.
// Rounding up lets the last row show whole at the end of the range. The cell found may be a hidden
// one of size 0, and with no non-fixed rows or columns the index is not a valid one.
CCellID CGridCtrl::GetTopleftNonFixedCell() const {
  const int vpos = GetScrollPos32(Qt::Vertical), hpos = GetScrollPos32(Qt::Horizontal);
  int col = m_nFixedCols, x = 0;
  while (x < hpos && col < m_nCols - 1) x += m_arColWidths[col++];
  int row = m_nFixedRows, y = 0;
  while (y < vpos && row < m_nRows - 1) y += m_arRowHeights[row++];
  return CCellID(row, col);
}

// Gives the cell's corner in viewport pixels, working out each axis by itself: fixed cells ignore
// the scroll position, others are counted from the top-left shown cell. It fails for cells
// scrolled off to the left or top and then leaves *p alone, but succeeds for cells beyond the
// right or bottom edge; IsCellVisible adds that test.
bool CGridCtrl::GetCellOrigin(int row, int col, QPoint* p) const {
  if (!IsValid(row, col) || !p) return false;
  const CCellID tl = GetTopleftNonFixedCell();
  int x = 0, y = 0;
  if (col < m_nFixedCols) {
    for (int c = 0; c < col; ++c) x += m_arColWidths[c];
  } else {
    if (col < tl.col) return false;
    x = GetFixedColumnWidth();
    for (int c = tl.col; c < col; ++c) x += m_arColWidths[c];
  }
  if (row < m_nFixedRows) {
    for (int r = 0; r < row; ++r) y += m_arRowHeights[r];
  } else {
    if (row < tl.row) return false;
    y = GetFixedRowHeight();
    for (int r = tl.row; r < row; ++r) y += m_arRowHeights[r];
  }
  *p = QPoint(x, y);
  return true;
}

bool CGridCtrl::GetCellRect(int row, int col, QRect* r) const {
  QPoint o;
  if (!r || !GetCellOrigin(row, col, &o)) return false;
  *r = QRect(o.x(), o.y(), m_arColWidths[col], m_arRowHeights[row]);
  return true;
}

// The range includes a last row or column that is only partly shown: with a client height of 100,
// a fixed height of 20 and rows of 30, the bottoms are 50, 80 and 110, so the third row ends it.
// With no non-fixed rows maxRow falls below minRow and loops over the range do not run. The
// optional rectangle starts at 0,0 and so covers the fixed cells too.
CCellRange CGridCtrl::GetVisibleNonFixedCellRange(QRect* rect) const {
  const QRect client = GetClientRect();
  const CCellID tl = GetTopleftNonFixedCell();
  int bottom = GetFixedRowHeight(), i = tl.row;
  for (; i < m_nRows; ++i) {
    bottom += m_arRowHeights[i];
    if (bottom >= client.height()) break;
  }
  const int maxRow = std::min(i, m_nRows - 1);
  int right = GetFixedColumnWidth(), j = tl.col;
  for (; j < m_nCols; ++j) {
    right += m_arColWidths[j];
    if (right >= client.width()) break;
  }
  const int maxCol = std::min(j, m_nCols - 1);
  if (rect) *rect = QRect(0, 0, std::min(right, client.width()), std::min(bottom, client.height()));
  return CCellRange(tl.row, tl.col, maxRow, maxCol);
}

bool CGridCtrl::IsCellVisible(int row, int col) const {
  QPoint o;
  if (!GetCellOrigin(row, col, &o)) return false;
  const QRect client = GetClientRect();
  return o.x() < client.width() && o.y() < client.height();
}

// QFontInfo reports the font really found, not the one asked for, which is how a face without the
// heavier weight is noticed.
QFont CGridCtrl::HeavyFont(QFont f) {
  f.setWeight(QFont::DemiBold);
  if (QFontInfo(f).weight() < QFont::DemiBold) f.setWeight(QFont::Bold);
  return f;
}

QSize CGridCtrl::GetCellExtent(int row, int col) const {
  const GRID_CELL* cell = GetCell(row, col);
  if (!cell) return QSize();
  // Fixed cells are measured in the heavy font even when drawn in the normal one, so a header
  // still fits when the focus moves to its row or column.
  const QFont f = IsCellFixed(row, col) ? HeavyFont(cell->lfFont) : cell->lfFont;
  const QFontMetrics fm(f);
  const QString text = qxfw::FromGbk(cell->strText);
  // The drawing uses one margin on either side and a third between image and text. A margin of 3
  // and a text of 40 pixels give 52.
  int w = fm.horizontalAdvance(text) + 4 * m_nMargin;
  int h = fm.height() + 2 * m_nMargin;
  if (pImageList && cell->nImage >= 0) {
    const QSize is = pImageList->GetImageSize();
    w += is.width();
    h = std::max(h, is.height());
  }
  return QSize(w, h);
}

// ---------------------------------------------------------------------------
// Scroll bars and fitting

void CGridCtrl::ResetScrollBars() {
  LayOutClientArea();
  // Showing or hiding a bar changes the client area: measure again until the
  // bars and the area agree.
  for (int pass = 0; pass < 3; ++pass) {
    const QRect client = GetClientRect();
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
    // When the fixed cells fill the window there is no area to scroll, so the ranges and page
    // steps stay as they were.
    if (fixedW >= client.width() || fixedH >= client.height()) return;
    const int visH = client.height() - fixedH, totalH = GetVirtualHeight() - fixedH;
    const int visW = client.width() - fixedW, totalW = GetVirtualWidth() - fixedW;
    // The maximum is the last content pixel, not the furthest scroll position; 0 means that
    // everything fits.
    m_nVScrollMax = visH >= totalH ? 0 : totalH - 1;
    m_nHScrollMax = visW >= totalW ? 0 : totalW - 1;
    // A bar of range 0..max with page p reaches max - p + 1.
    const bool old = m_bOwnScroll;
    // setRange can move the bar's value, which would reach scrollContentsBy as if the user had
    // dragged it.
    m_bOwnScroll = true;
    // With 500 pixels of rows and 200 visible, the maximum is 499 and the bar runs from 0 to 300,
    // the position at which the last 200 pixels show.
    horizontalScrollBar()->setRange(0, m_nHScrollMax > 0 ? m_nHScrollMax - visW + 1 : 0);
    horizontalScrollBar()->setPageStep(visW);
    verticalScrollBar()->setRange(0, m_nVScrollMax > 0 ? m_nVScrollMax - visH + 1 : 0);
    verticalScrollBar()->setPageStep(visH);
    m_bOwnScroll = old;
    // Lay the bars out now, as the window system does, so that a fit that
    // follows counts the area they leave.
    QEvent layout(QEvent::LayoutRequest);
    QApplication::sendEvent(this, &layout);
    viewport()->update();
    if (GetClientRect() == client) break;
  }
}

namespace {

// Spreads `diff` pixels over the sizes that are not 0; a size never drops
// below 1, so a window narrower than its columns does not wrap them.
void SpreadToFit(std::vector<int>& sizes, int diff) {
  // Sizes of 0 are hidden rows or columns: they get no share and stay hidden. If all are hidden
  // there is nothing to divide by.
  const int count = static_cast<int>(std::count_if(sizes.begin(), sizes.end(), [](int s) { return s != 0; }));
  if (count == 0) return;
  const int share = diff / count;
  // Division truncates toward zero, so the remainder is taken from the absolute value and handed
  // out one pixel at a time from the front. A diff of 8 over three sizes adds 3, 3, 2; a diff of
  // -7 adds -3, -2, -2.
  int extra = (diff > 0 ? diff : -diff) % count;
  for (int& s : sizes) {
    if (s == 0) continue;
    int add = share;
    if (extra > 0) {
      add += diff > 0 ? 1 : -1;
      --extra;
    }
    // A size that reached 0 would count as hidden and no later fit could widen it again.
    s = std::max(1, s + add);
  }
}

}  // namespace

// Grows or shrinks the shown columns by the difference between client width and total width. It
// changes sizes but not the scroll ranges, which ResetScrollBars sets.
void CGridCtrl::ExpandColumnsToFit() {
  LayOutClientArea();
  SpreadToFit(m_arColWidths, GetClientRect().width() - GetVirtualWidth());
  viewport()->update();
}

void CGridCtrl::ExpandRowsToFit() {
  LayOutClientArea();
  SpreadToFit(m_arRowHeights, GetClientRect().height() - GetVirtualHeight());
  viewport()->update();
}

void CGridCtrl::ExpandToFit() {
  ExpandColumnsToFit();
  ExpandRowsToFit();
  // The second pass takes up what the minimum of 1 left over. Widths 10 and 2 in a client width of
  // 4 become 6 and 1 first, then 4 and 1. When the first pass fitted exactly, the difference is 0
  // and nothing changes.
  ExpandColumnsToFit();
}

// Takes the widest cell of the column, fixed rows included, so a hidden column becomes visible
// again. Without rows the width becomes 0.
bool CGridCtrl::AutoSizeColumn(int col) {
  if (col < 0 || col >= m_nCols) return false;
  int width = 0;
  for (int r = 0; r < m_nRows; ++r) width = std::max(width, GetCellExtent(r, col).width());
  m_arColWidths[col] = width;
  ResetScrollBars();
  return true;
}

bool CGridCtrl::AutoSizeRow(int row) {
  if (row < 0 || row >= m_nRows) return false;
  int height = 0;
  for (int c = 0; c < m_nCols; ++c) height = std::max(height, GetCellExtent(row, c).height());
  m_arRowHeights[row] = height;
  ResetScrollBars();
  return true;
}

// Scrolls by line steps until the cell is shown. The range is read once and the steps are counted
// from it before each loop, since every step moves the range. A fixed column or row lies before
// the range and so scrolls that axis back to its start.
void CGridCtrl::EnsureVisible(int row, int col) {
  LayOutClientArea();
  const CCellRange vis = GetVisibleNonFixedCellRange();
  // Hidden rows and columns cost no scroll step: count the shown ones.
  auto shownCols = [this](int from, int to) {
    int n = 0;
    for (int c = std::max(from, 0); c <= to && c < m_nCols; ++c) n += m_arColWidths[c] > 0;
    return n;
  };
  auto shownRows = [this](int from, int to) {
    int n = 0;
    for (int r = std::max(from, 0); r <= to && r < m_nRows; ++r) n += m_arRowHeights[r] > 0;
    return n;
  };
  // If column 5 is the last one shown, 8 is wanted and 7 is hidden, the count is 2 and two steps
  // are made.
  for (int n = shownCols(vis.maxCol + 1, col); n > 0; --n) OnHScroll(SB_LINERIGHT);
  for (int n = col < vis.minCol ? shownCols(std::max(col, m_nFixedCols), vis.minCol - 1) : 0; n > 0; --n)
    OnHScroll(SB_LINELEFT);
  for (int n = shownRows(vis.maxRow + 1, row); n > 0; --n) OnVScroll(SB_LINEDOWN);
  for (int n = row < vis.minRow ? shownRows(std::max(row, m_nFixedRows), vis.minRow - 1) : 0; n > 0; --n)
    OnVScroll(SB_LINEUP);
  // The range counts a partly shown cell as visible, so the cell may still be cut off at the right
  // or bottom; one more step brings it further in.
  QRect rc;
  if (GetCellRect(row, col, &rc)) {
    const QRect client = GetClientRect();
    if (rc.right() >= client.width()) OnHScroll(SB_LINERIGHT);
    if (rc.bottom() >= client.height()) OnVScroll(SB_LINEDOWN);
  }
}

// ---------------------------------------------------------------------------
// Scrolling

// A scroll takes the keyboard focus, which ends an in-place edit; a host
// that scrolls while its dialog is not yet active keeps its own focus.
void CGridCtrl::OnVScroll(int sbCode) {
  EndInPlaceEditIfAny();
  TakeFocusToScroll();
  OnScroll(true, sbCode);
}

void CGridCtrl::OnHScroll(int sbCode) {
  EndInPlaceEditIfAny();
  TakeFocusToScroll();
  OnScroll(false, sbCode);
}

void CGridCtrl::TakeFocusToScroll() {
  if (hasFocus() || !isActiveWindow()) return;
  // focusInEvent runs inside setFocus; the flag tells it that a scroll brought the focus, so that
  // it chooses no focus cell.
  m_bScrollFocus = true;
  setFocus(Qt::OtherFocusReason);
  m_bScrollFocus = false;
}

void CGridCtrl::PostScroll(bool vertical, int sbCode) {
  // Runs from the event loop after the current event is done. With the grid as context object, a
  // request still waiting when the grid is destroyed is dropped.
  QTimer::singleShot(0, this, [this, vertical, sbCode] { vertical ? OnVScroll(sbCode) : OnHScroll(sbCode); });
}

void CGridCtrl::EndInPlaceEditIfAny() {
  // The editor ends when it loses the focus: give the focus to the grid.
  if (m_pEditor) setFocus(Qt::OtherFocusReason);
}

// Must run after the new position is set, with the top-left cell read before it; otherwise both
// starts are equal and nothing moves.
void CGridCtrl::ScrollPicture(bool vertical, const CCellID& oldTopLeft) {
  // The picture shows whole cells from the top-left one: it moves by the
  // change of that cell's start, whatever the scroll position did.
  const CCellID tl = GetTopleftNonFixedCell();
  const QRect client = GetClientRect();
  if (vertical) {
    // Going from a row that starts at 40 to one that starts at 60 gives -20, so the picture moves
    // up. The rectangle leaves out the fixed rows, which stay in place.
    const int dy = RowStartFromTop(oldTopLeft.row) - RowStartFromTop(tl.row);
    const int fixedH = GetFixedRowHeight();
    if (dy != 0) viewport()->scroll(0, dy, QRect(0, fixedH, client.width(), client.height() - fixedH));
  } else {
    const int dx = ColumnStartFromLeft(oldTopLeft.col) - ColumnStartFromLeft(tl.col);
    const int fixedW = GetFixedColumnWidth();
    if (dx != 0) viewport()->scroll(dx, 0, QRect(fixedW, 0, client.width() - fixedW, client.height()));
  }
}

void CGridCtrl::OnScroll(bool vertical, int sbCode) {
  LayOutClientArea();
  const int bar = vertical ? Qt::Vertical : Qt::Horizontal;
  // Position, limit and top-left cell are read before anything moves; the cases below compare with
  // them and hand `tl` to ScrollPicture.
  const int pos = GetScrollPos32(bar);
  const int maxPos = MaxScrollPos(vertical);
  const CCellID tl = GetTopleftNonFixedCell();
  const QRect client = GetClientRect();
  const std::vector<int>& sizes = vertical ? m_arRowHeights : m_arColWidths;
  const int first = vertical ? m_nFixedRows : m_nFixedCols;
  const int count = vertical ? m_nRows : m_nCols;
  const int topIndex = vertical ? tl.row : tl.col;
  const int page = vertical ? client.height() - GetFixedRowHeight() : client.width() - GetFixedColumnWidth();
  switch (sbCode) {
    case SB_LINEUP:
      if (pos > 0 && topIndex > first) {
        int i = topIndex - 1;
        while (i >= first && sizes[i] == 0) --i;  // step over hidden rows
        // If all the rows above are hidden, the step is the whole position, which takes the bar
        // back to 0.
        const int step = i >= first ? sizes[i] : pos;
        SetScrollPos32(bar, std::max(0, pos - step));
        ScrollPicture(vertical, tl);
      }
      break;
    case SB_LINEDOWN:
      if (pos < maxPos) {
        // The top cell can be a hidden one. With heights 20, 0, 30 and position 20 the top is the
        // hidden row; stepping past it gives a step of 30, where its own height of 0 would leave
        // the bar stuck.
        int i = topIndex;
        while (i < count && sizes[i] == 0) ++i;
        const int step = i < count ? sizes[i] : 0;
        if (step > 0) {
          SetScrollPos32(bar, pos + step);
          ScrollPicture(vertical, tl);
        }
      }
      break;
    case SB_PAGEUP:
      if (pos > 0) {
        SetScrollPos32(bar, std::max(0, pos - page));
        viewport()->update();
      }
      break;
    case SB_PAGEDOWN:
      if (pos < maxPos) {
        SetScrollPos32(bar, std::min(maxPos, pos + page));
        viewport()->update();
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // During a drag the slider can be ahead of the value, so the value is brought up to it. A
      // repaint is needed only when another cell becomes top-left, because the picture moves by
      // whole cells.
      SetScrollPos32(bar, GetScrollPos32(bar, true));
      if (GetTopleftNonFixedCell() != tl) viewport()->update();
      break;
    case SB_TOP:
      if (pos > 0) {
        SetScrollPos32(bar, 0);
        viewport()->update();
      }
      break;
    case SB_BOTTOM:
      if (pos < maxPos) {
        SetScrollPos32(bar, maxPos);
        viewport()->update();
      }
      break;
    default:
      break;
  }
}

void CGridCtrl::scrollContentsBy(int, int) {
  // A thumb drag (or a range change) moved a bar: repaint the cells.
  if (!m_bOwnScroll) viewport()->update();
}

void CGridCtrl::OnMouseWheel(int delta) {
  const int lines = nRowsPerWheelNotch;
  const bool pages = lines == -1;  // the setting asks for page scrolling
  // Steps of a notch's fraction add up: what is left below a whole line (or
  // page) waits for the next event, unless the wheel turns the other way.
  const int steps = pages ? delta : delta * lines;
  // A remainder from the other direction is dropped, so that turning back takes effect without
  // first working it off.
  if ((steps > 0 && m_nWheelRemainder < 0) || (steps < 0 && m_nWheelRemainder > 0)) m_nWheelRemainder = 0;
  m_nWheelRemainder += steps;
  // At 3 lines per notch a delta of 30 makes 90 steps and no scroll; a second one makes 180, which
  // is one line with 60 left. Truncation toward zero gives the same result for negative values.
  int n = m_nWheelRemainder / 120;
  m_nWheelRemainder -= n * 120;
  for (; n > 0; --n) PostScroll(true, pages ? SB_PAGEUP : SB_LINEUP);
  for (; n < 0; ++n) PostScroll(true, pages ? SB_PAGEDOWN : SB_LINEDOWN);
}

void CGridCtrl::wheelEvent(QWheelEvent* e) {
  OnMouseWheel(e->angleDelta().y());
  e->accept();
}

void CGridCtrl::resizeEvent(QResizeEvent* e) {
  static bool inSize = false;
  // ResetScrollBars can show or hide a bar, which resizes the viewport and brings another resize
  // event here while the first is still running. Its own loop already measures the new area, so
  // the nested event is dropped.
  if (inSize) return;
  inSize = true;
  EndInPlaceEditIfAny();
  QAbstractScrollArea::resizeEvent(e);
  ResetScrollBars();
  inSize = false;
}

// ---------------------------------------------------------------------------
// Painting

void CGridCtrl::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  OnDraw(p, e->rect());
  // Drawn after the cells because it inverts what is already painted; the operation ignores the
  // source colour, so the black does not show.
  if (m_nTrackerPos >= 0) {
    // The divider being dragged: an inverted 2-pixel bar.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    const QRect client = GetClientRect();
    if (m_nMouseMode == MOUSE_SIZING_COL)
      p.fillRect(QRect(m_nTrackerPos, 0, 2, client.height()), Qt::black);
    else if (m_nMouseMode == MOUSE_SIZING_ROW)
      p.fillRect(QRect(0, m_nTrackerPos, client.width(), 2), Qt::black);
  }
}

void CGridCtrl::EraseBkgnd(QPainter& p, const QRect& clip) {
  QRect vis;
  GetVisibleNonFixedCellRange(&vis);
  const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
  // The order matters: the empty background first, then the area that cells occupy, then the fixed
  // strips, which lie within that area.
  p.fillRect(clip, ToQColor(crBkColour));
  p.fillRect(vis.intersected(clip), ToQColor(crTextBkColour));
  p.fillRect(QRect(0, clip.top(), fixedW, vis.height() - clip.top()).intersected(clip), ToQColor(crFixedBkColour));
  p.fillRect(QRect(std::max(fixedW - 1, 0), 0, vis.width() - std::max(fixedW - 1, 0), fixedH).intersected(clip),
             ToQColor(crFixedBkColour));
}

// Paints the background, the fixed cells, the scrolling cells and finally the lines. The loops add
// up sizes in their step expression, so a cell skipped with `continue` still moves x or y on for
// the next one.
void CGridCtrl::OnDraw(QPainter& p, const QRect& clip) {
  if (clip.isEmpty()) return;
  EraseBkgnd(p, clip);
  QRect visRect;
  const CCellRange vis = GetVisibleNonFixedCellRange(&visRect);
  const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();

  // Top-left fixed cells.
  for (int r = 0, y = 0; r < m_nFixedRows; y += m_arRowHeights[r++])
    for (int c = 0, x = 0; c < m_nFixedCols; x += m_arColWidths[c++])
      DrawFixedCell(p, r, c, QRect(x, y, m_arColWidths[c], m_arRowHeights[r]));

  // Fixed columns of the visible rows.
  for (int r = vis.minRow, y = fixedH; r <= vis.maxRow; y += m_arRowHeights[r++]) {
    if (y > clip.bottom()) break;
    if (y + m_arRowHeights[r] - 1 < clip.top()) continue;
    for (int c = 0, x = 0; c < m_nFixedCols; x += m_arColWidths[c++]) {
      if (x > clip.right()) break;
      if (x + m_arColWidths[c] - 1 < clip.left()) continue;
      DrawFixedCell(p, r, c, QRect(x, y, m_arColWidths[c], m_arRowHeights[r]));
    }
  }
  // Fixed rows of the visible columns.
  for (int r = 0, y = 0; r < m_nFixedRows; y += m_arRowHeights[r++]) {
    if (y > clip.bottom()) break;
    if (y + m_arRowHeights[r] - 1 < clip.top()) continue;
    for (int c = vis.minCol, x = fixedW; c <= vis.maxCol; x += m_arColWidths[c++]) {
      if (x > clip.right()) break;
      if (x + m_arColWidths[c] - 1 < clip.left()) continue;
      DrawFixedCell(p, r, c, QRect(x, y, m_arColWidths[c], m_arRowHeights[r]));
    }
  }
  // Non-fixed cells.
  for (int r = vis.minRow, y = fixedH; r <= vis.maxRow; y += m_arRowHeights[r++]) {
    if (y > clip.bottom()) break;
    if (y + m_arRowHeights[r] - 1 < clip.top()) continue;
    for (int c = vis.minCol, x = fixedW; c <= vis.maxCol; x += m_arColWidths[c++]) {
      if (x > clip.right()) break;
      if (x + m_arColWidths[c] - 1 < clip.left()) continue;
      DrawCell(p, r, c, QRect(x, y, m_arColWidths[c], m_arRowHeights[r]));
    }
  }
  // Lines come last because DrawCell can fill the whole span of a cell, including the last pixel
  // column and row where the lines run.
  DrawGridLines(p, vis, visRect);
}

void CGridCtrl::DrawGridLines(QPainter& p, const CCellRange& vis, const QRect& visRect) {
  const QColor line = ToQColor(crGridLineColour);
  const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
  // 1 draws horizontal lines, 2 vertical ones, 3 both; other values draw none.
  if (nGridLines == 2 || nGridLines == 3) {
    for (int c = vis.minCol, x = fixedW; c <= vis.maxCol; ++c) {
      x += m_arColWidths[c];
      // The line takes the last pixel of the column: one from 30 with width 50 has it at 79.
      // Without the width test, a hidden first column would put a line at fixedW - 1, inside the
      // fixed columns.
      if (m_arColWidths[c] > 0) FillVLine(p, x - 1, fixedH, visRect.height() - 1, line);
    }
  }
  if (nGridLines == 1 || nGridLines == 3) {
    for (int r = vis.minRow, y = fixedH; r <= vis.maxRow; ++r) {
      y += m_arRowHeights[r];
      if (m_arRowHeights[r] > 0) FillHLine(p, fixedW, visRect.width() - 1, y - 1, line);
    }
  }
}

bool CGridCtrl::DrawCell(QPainter& p, int row, int col, QRect rect, bool) {
  // A size of 1 leaves room for the grid line alone, and 0 is a hidden cell; both count as drawn.
  if (rect.width() <= 1 || rect.height() <= 1) return true;
  const GRID_CELL* cell = GetCell(row, col);
  if (!cell) return false;
  qxfw::COLORREF bk = cell->crBack, tx = cell->crText;
  // Colours are settled in order: the modified colour if the cell is modified, then the cell's
  // own, then the grid's. As crModifiedText starts as red, a modified cell shows red text unless
  // the host changed that field.
  if (cell->nState & GVIS_MODIFIED) {
    if (cell->crModifiedBack != CLR_DEFAULT) bk = cell->crModifiedBack;
    if (cell->crModifiedText != CLR_DEFAULT) tx = cell->crModifiedText;
  }
  if (bk == CLR_DEFAULT) bk = crTextBkColour;
  if (tx == CLR_DEFAULT) tx = crTextColour;
  p.save();
  // For a cell from 10 with width 50, wr.r is 59: fills through wr end at 58 and pixel 59 is left
  // to the grid line.
  WinRect wr{rect.left(), rect.top(), rect.left() + rect.width() - 1, rect.top() + rect.height() - 1};
  QColor textColour = ToQColor(tx);
  // Focus wins over selection: a cell with both bits keeps its own background and gets the black
  // frame. The contents then move in by one pixel to stay clear of the frame.
  if (cell->nState & GVIS_FOCUSED) {
    p.fillRect(rect, ToQColor(bk));
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the given width and height, hence
    // the extra -1.
    p.drawRect(wr.l, wr.t, wr.r - wr.l - 1, wr.b - wr.t - 1);
    wr = {wr.l + 1, wr.t + 1, wr.r - 1, wr.b - 1};
  } else if (cell->nState & GVIS_SELECTED) {
    p.fillRect(wr.q(), palette().color(QPalette::Highlight));
    textColour = palette().color(QPalette::HighlightedText);
  } else {
    p.fillRect(rect, ToQColor(bk));
  }
  if (cell->nState & GVIS_DROPHILITED) {
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(wr.l, wr.t, wr.r - wr.l - 1, wr.b - wr.t - 1);
  }
  p.setFont(cell->lfFont);
  p.setPen(textColour);
  wr.l += m_nMargin;
  wr.r -= m_nMargin;
  // An index beyond the list is treated as no image, and the text then starts at the margin.
  if (pImageList && cell->nImage >= 0 && cell->nImage < pImageList->GetImageCount()) {
    pImageList->Draw(p, cell->nImage, QPoint(wr.l, wr.t));
    wr.l += m_nMargin + pImageList->GetImageSize().width();
  }
  DrawGridText(p, wr, cell->nFormat, qxfw::FromGbk(cell->strText));
  p.restore();
  return true;
}

bool CGridCtrl::DrawFixedCell(QPainter& p, int row, int col, QRect rect, bool) {
  if (rect.width() <= 1 || rect.height() <= 1) return true;
  const GRID_CELL* cell = GetCell(row, col);
  if (!cell) return false;
  const qxfw::COLORREF bk = cell->crBack == CLR_DEFAULT ? crFixedBkColour : cell->crBack;
  const qxfw::COLORREF tx = cell->crText == CLR_DEFAULT ? crFixedTextColour : cell->crText;
  WinRect wr{rect.left(), rect.top(), rect.left() + rect.width() - 1, rect.top() + rect.height() - 1};
  p.fillRect(wr.q(), ToQColor(bk));
  p.save();
  // The headers of the focus cell's row and column look pressed, in a heavier font.
  const bool pressed = m_idCurrentCell.IsValid() && (m_idCurrentCell.row == row || m_idCurrentCell.col == col);
  const QFont f = pressed ? HeavyFont(cell->lfFont) : cell->lfFont;
  const QPalette& pal = palette();
  if (pressed) {
    // Sunken inner edge around the span extended by one pixel.
    const QColor dark = pal.color(QPalette::Shadow), light = pal.color(QPalette::Midlight);
    // Here wr.r and wr.b are used as inclusive ends, so the edges fall on the last pixel of the
    // span. They separate the headers, for which DrawGridLines draws nothing.
    FillHLine(p, wr.l, wr.r, wr.t, dark);
    FillVLine(p, wr.l, wr.t, wr.b, dark);
    FillHLine(p, wr.l, wr.r, wr.b, light);
    FillVLine(p, wr.r, wr.t, wr.b, light);
  } else {
    const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Shadow);
    FillHLine(p, wr.l, wr.r, wr.t, light);
    FillVLine(p, wr.l, wr.t, wr.b - 1, light);
    FillVLine(p, wr.r, wr.t, wr.b - 1, dark);
    FillHLine(p, wr.l + 1, wr.r, wr.b, dark);
  }
  // Keeps image and text off the edge just drawn.
  wr = {wr.l + 1, wr.t + 1, wr.r - 1, wr.b - 1};
  p.setFont(f);
  p.setPen(ToQColor(tx));
  wr.l += m_nMargin;
  wr.r -= m_nMargin;
  if (pImageList && cell->nImage >= 0 && cell->nImage < pImageList->GetImageCount()) {
    pImageList->Draw(p, cell->nImage, QPoint(wr.l, wr.t));
    wr.l += m_nMargin + pImageList->GetImageSize().width();
  }
  DrawGridText(p, wr, cell->nFormat, qxfw::FromGbk(cell->strText));
  p.restore();
  return true;
}

void CGridCtrl::RedrawCell(int row, int col) {
  QRect rc;
  // Cells that are scrolled off or beyond the window need no update; they are painted when a
  // scroll brings them in.
  if (!IsCellVisible(row, col) || !GetCellRect(row, col, &rc)) return;
  // Only schedules a repaint, which paintEvent carries out later. The area reaches one pixel past
  // the cell to the right and bottom.
  viewport()->update(rc.adjusted(0, 0, 1, 1));
}

void CGridCtrl::InvalidateCellRect(const CCellID& c) {
  QRect rc;
  if (!IsCellVisible(c.row, c.col) || !GetCellRect(c.row, c.col, &rc)) return;
  viewport()->update(rc.adjusted(0, 0, 1, 1));
}
