// CGridCtrl: the focus cell, the mouse state machine, the auto-scroll timer,
// the keyboard and the (rarely used) range selection.
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "controls/grid/gridctrl.h"
#include "controls/grid/gridedit.h"
#include "platform/ui/dialog.h"

using namespace gridctl;

// ---------------------------------------------------------------------------
// Focus

void CGridCtrl::RedrawFixedCellsOf(int row, int col, bool rowChanged, bool colChanged) {
  // Headers are repainted per axis: the fixed rows above the cell when its column changed, the
  // fixed columns beside it when its row changed. A move from (3,2) to (3,5) therefore repaints
  // the column headings of 2 and 5 and leaves the heading of row 3 alone.
  if (colChanged && col >= 0 && col < m_nCols)
    for (int r = 0; r < m_nFixedRows; ++r) RedrawCell(r, col);
  if (rowChanged && row >= 0 && row < m_nRows)
    for (int c = 0; c < m_nFixedCols; ++c) RedrawCell(row, c);
}

// Moves the focus cell and returns the one that had it; (-1,-1) takes the focus off every cell.
// m_idCurrentCell is changed before any message goes out, so a parent that asks for the focus cell
// during GN_FOCUSLEAVING already gets the new one and must take the old one from the message's row
// and column.
CCellID CGridCtrl::SetFocusCell(int row, int col) {
  const CCellID cell(row, col);
  // Setting the same cell again sends no messages and leaves m_bFocusCellChosen as it is.
  if (cell == m_idCurrentCell) return m_idCurrentCell;
  const CCellID old = m_idCurrentCell;
  m_idCurrentCell = cell;
  // A real move ends the "chosen by the grid" state. focusInEvent relies on this order and sets
  // the flag after its own call.
  m_bFocusCellChosen = false;
  if (IsValid(old)) {
    SendMessageToParent(GN_FOCUSLEAVING, old.row, old.col);
    // The cell is looked up after the parent has handled GN_FOCUSLEAVING, and a null result is
    // skipped.
    if (GRID_CELL* c = GetCell(old.row, old.col)) c->nState &= ~GVIS_FOCUSED;
    RedrawCell(old.row, old.col);
    RedrawFixedCellsOf(old.row, old.col, old.row != row, old.col != col);
  }
  // An invalid target stops here, so clearing the focus sends GN_FOCUSLEAVING without a
  // GN_FOCUSSET.
  if (IsValid(cell)) {
    GetCell(row, col)->nState |= GVIS_FOCUSED;
    RedrawCell(row, col);
    RedrawFixedCellsOf(row, col, old.row != row, old.col != col);
    SendMessageToParent(GN_FOCUSSET, row, col);
  }
  return old;
}

// ---------------------------------------------------------------------------
// Hit tests

CCellID CGridCtrl::GetCellFromPt(const QPoint& p, bool allowFixed) const {
  // Row and column are found independently, each by adding up sizes from the fixed area or from
  // the first scrolled cell. With fixedW 30, tl.col 4 and widths 50 and 60 for columns 4 and 5,
  // p.x 85 fails against 80, passes against 140 and gives column 5.
  const CCellID tl = GetTopleftNonFixedCell();
  const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
  CCellID id;
  if (p.x() < 0) {
    id.col = -1;
  } else if (allowFixed && p.x() < fixedW) {
    int x = 0, c = 0;
    for (; c < m_nFixedCols; ++c) {
      x += m_arColWidths[c];
      // The strict comparison gives the pixel on a boundary to the next column. It also passes
      // over a column of width 0, because x does not grow there.
      if (x > p.x()) break;
    }
    id.col = c;
  } else if (p.x() >= fixedW) {
    int x = fixedW, c = tl.col;
    for (; c < m_nCols; ++c) {
      x += m_arColWidths[c];
      if (x > p.x()) break;
    }
    // Space to the right of the last column belongs to no cell.
    id.col = c >= m_nCols ? -1 : c;
  } else {
    // Reached for a point over the fixed columns when the caller does not accept fixed cells.
    id.col = -1;
  }
  if (p.y() < 0) {
    id.row = -1;
  } else if (allowFixed && p.y() < fixedH) {
    int y = 0, r = 0;
    for (; r < m_nFixedRows; ++r) {
      y += m_arRowHeights[r];
      if (y > p.y()) break;
    }
    id.row = r;
  } else if (p.y() >= fixedH) {
    int y = fixedH, r = tl.row;
    for (; r < m_nRows; ++r) {
      y += m_arRowHeights[r];
      if (y > p.y()) break;
    }
    id.row = r >= m_nRows ? -1 : r;
  } else {
    id.row = -1;
  }
  if (id.row < 0) return CCellID(-1, id.col);
  return id;
}

// Tests whether a point in the column headings is close enough to a divider to size a column. Both
// edges of the column count, except the left edge of column 0, which has no column before it.
bool CGridCtrl::MouseOverColumnResizeArea(const QPoint& p) const {
  if (p.y() >= GetFixedRowHeight()) return false;
  const CCellID cell = GetCellFromPt(p);
  QPoint o;
  if (!GetCellOrigin(cell.row, cell.col, &o)) return false;
  // For a column from x 200 that is 100 wide, with a capture range of 3, the points 200 to 203 and
  // 297 onwards count as the divider. The width is read after GetCellOrigin has accepted the cell.
  const int end = o.x() + m_arColWidths[cell.col];
  return (p.x() - o.x() <= m_nResizeCaptureRange && cell.col != 0) || end - p.x() <= m_nResizeCaptureRange;
}

// The counterpart for rows: the point must lie in the fixed columns, and the top edge of row 0
// does not count.
bool CGridCtrl::MouseOverRowResizeArea(const QPoint& p) const {
  if (p.x() >= GetFixedColumnWidth()) return false;
  const CCellID cell = GetCellFromPt(p);
  QPoint o;
  if (!GetCellOrigin(cell.row, cell.col, &o)) return false;
  const int end = o.y() + m_arRowHeights[cell.row];
  return (p.y() - o.y() <= m_nResizeCaptureRange && cell.row != 0) || end - p.y() <= m_nResizeCaptureRange;
}

// The column (row) that a divider press sizes: the one under the point, or,
// when the point lies just past the start of `index`, the one before it. A
// hidden column (width 0) before it is passed over: the divider the user
// sees ends the nearest shown one.
int CGridCtrl::DividerIndex(bool column, int index, int offsetFromStart) const {
  // With widths 80, 0 and 60, a press 1 pixel into column 2 starts at column 1, finds it hidden
  // and returns 0. A press near the end of column 2 has a large offset and returns 2 itself. The
  // search stops at 0 even when that one is hidden.
  if (offsetFromStart > m_nResizeCaptureRange || index <= 0) return index;
  const std::vector<int>& sizes = column ? m_arColWidths : m_arRowHeights;
  int i = index - 1;
  while (i > 0 && sizes[i] == 0) --i;
  return i;
}

// ---------------------------------------------------------------------------
// Mouse

bool CGridCtrl::viewportEvent(QEvent* e) {
  return QAbstractScrollArea::viewportEvent(e);
}

void CGridCtrl::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton)
    OnLButtonDown(e->position().toPoint(), e->modifiers());
  else if (e->button() == Qt::RightButton)
    OnRButtonDown(e->position().toPoint());
  e->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton)
    OnLButtonUp(e->position().toPoint());
  else if (e->button() == Qt::RightButton)
    OnRButtonUp(e->position().toPoint());
  e->accept();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnLButtonDblClk(e->position().toPoint());
  e->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* e) {
  OnMouseMove(e->position().toPoint(), e->buttons() & Qt::LeftButton);
  e->accept();
}

// An id of 0 means that no timer runs, so this can be called at any time and startTimer can follow
// it without leaving a second timer behind.
void CGridCtrl::StopTimer() {
  if (m_nTimerID) killTimer(m_nTimerID);
  m_nTimerID = 0;
}

void CGridCtrl::OnFixedRowClick(const CCellID& cell) {
  // The mode must be set before OnSelecting, which picks the kind of selection from it. A press in
  // the corner, where fixed rows and columns meet, selects all cells.
  m_nMouseMode = cell.col >= m_nFixedCols ? MOUSE_SELECT_COL : MOUSE_SELECT_ALL;
  OnSelecting(cell);
}

void CGridCtrl::OnFixedColumnClick(const CCellID& cell) {
  m_nMouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
  OnSelecting(cell);
}

// Starts one of three gestures: an edit when the press is on the focus cell, sizing when it is on
// a divider, otherwise a selection. The gesture is kept in m_nMouseMode, which OnMouseMove follows
// and OnLButtonUp completes and resets.
void CGridCtrl::OnLButtonDown(const QPoint& p, Qt::KeyboardModifiers mods) {
  m_LeftClickDownPoint = p;
  // Stored even when the press hits no cell: the moves and the release that follow test it and
  // then do nothing for a cell.
  m_LeftClickDownCell = GetCellFromPt(p);
  if (!IsValid(m_LeftClickDownCell)) return;
  // The anchor must be taken before SetFocusCell below replaces m_idCurrentCell. If Shift is held
  // while there is no focus cell, the anchor is invalid and the row, column and cell selections do
  // nothing.
  m_SelectionStartCell = (mods & Qt::ShiftModifier) ? m_idCurrentCell : m_LeftClickDownCell;
  setFocus(Qt::MouseFocusReason);  // ends an in-place edit
  // The flag is consumed only when the press is on the focus cell. If the grid had chosen that
  // cell itself, the press goes on as an ordinary first press; otherwise the edit waits for the
  // button's release.
  if (m_LeftClickDownCell == m_idCurrentCell && !TakeChosenFocusCell()) {
    m_nMouseMode = MOUSE_PREPARE_EDIT;
    return;
  }
  if (m_nMouseMode != MOUSE_OVER_COL_DIVIDE && m_nMouseMode != MOUSE_OVER_ROW_DIVIDE) {
    // Clearing first defeats the early return in SetFocusCell, so the parent gets GN_FOCUSSET even
    // when the target is already the focus cell. A press on a heading focuses the nearest
    // scrollable cell: with one fixed row and column, (0,3) becomes (1,3). A press on a divider
    // leaves the focus alone.
    SetFocusCell(-1, -1);
    SetFocusCell(std::max(m_LeftClickDownCell.row, m_nFixedRows), std::max(m_LeftClickDownCell.col, m_nFixedCols));
  }
  m_bCaptured = true;
  // The divider modes normally come from an earlier move of the mouse; this catches a press that
  // no move preceded.
  if (m_nMouseMode == MOUSE_NOTHING) {
    if (bAllowColumnResize && MouseOverColumnResizeArea(p)) {
      viewport()->setCursor(Qt::SizeHorCursor);
      m_nMouseMode = MOUSE_OVER_COL_DIVIDE;
    } else if (bAllowRowResize && MouseOverRowResizeArea(p)) {
      viewport()->setCursor(Qt::SizeVerCursor);
      m_nMouseMode = MOUSE_OVER_ROW_DIVIDE;
    }
  }
  if (m_nMouseMode == MOUSE_OVER_COL_DIVIDE) {
    m_nMouseMode = MOUSE_SIZING_COL;
    QPoint o;
    if (!GetCellOrigin(0, m_LeftClickDownCell.col, &o)) return;
    // The column to size may lie before the pressed one, so its index is kept separately for the
    // release.
    m_nSizingIndex = DividerIndex(true, m_LeftClickDownCell.col, p.x() - o.x());
    m_nTrackerPos = p.x();
    viewport()->update();
  } else if (m_nMouseMode == MOUSE_OVER_ROW_DIVIDE) {
    m_nMouseMode = MOUSE_SIZING_ROW;
    QPoint o;
    if (!GetCellOrigin(m_LeftClickDownCell.row, 0, &o)) return;
    m_nSizingIndex = DividerIndex(false, m_LeftClickDownCell.row, p.y() - o.y());
    m_nTrackerPos = p.y();
    viewport()->update();
  } else {
    m_PrevSelectedCells.clear();
    // With Ctrl the cells selected so far are remembered, and SetSelectedRange then leaves them
    // selected while the new range changes.
    if (mods & Qt::ControlModifier) m_PrevSelectedCells = m_SelectedCells;
    int kind;
    if (!IsCellFixed(m_LeftClickDownCell.row, m_LeftClickDownCell.col)) {
      m_nMouseMode = MOUSE_SELECT_CELLS;
      OnSelecting(m_LeftClickDownCell);
      kind = GMD_LEFT_CELL;
    } else if (m_LeftClickDownCell.col < m_nFixedCols && m_LeftClickDownCell.row >= m_nFixedRows) {
      OnFixedColumnClick(m_LeftClickDownCell);
      kind = GMD_LEFT_FIXEDCOL;
    } else {
      OnFixedRowClick(m_LeftClickDownCell);
      kind = GMD_LEFT_FIXEDROW;
    }
    SendMessageToParent(GN_MOUSEDOWN, m_LeftClickDownCell.row, m_LeftClickDownCell.col, kind);
    // The timer scrolls the grid while a selection is dragged past its edge. It is not started for
    // sizing or for a pending edit.
    StopTimer();
    m_nTimerID = startTimer(m_nTimerInterval);
  }
  m_LastMousePoint = p;
}

void CGridCtrl::OnLButtonUp(const QPoint& p) {
  // A press that only prepared an edit returned before the capture was set, so there is no timer
  // to stop for it.
  if (m_bCaptured) {
    m_bCaptured = false;
    StopTimer();
  }
  if (m_nMouseMode == MOUSE_PREPARE_EDIT) {
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GK_LBUTTON);
  } else if (m_nMouseMode == MOUSE_SIZING_COL) {
    m_nTrackerPos = -1;
    viewport()->update();
    QPoint o;
    // Releasing at the very point of the press changes nothing, so a plain click on a divider
    // keeps the size. Otherwise the width is the distance from the sized column's own left edge:
    // with an origin of 120, a release at 200 gives 80 and one at 90 gives 0, which hides the
    // column.
    if (p != m_LeftClickDownPoint && GetCellOrigin(0, m_nSizingIndex, &o)) {
      SetColumnWidth(m_nSizingIndex, std::max(0, p.x() - o.x()));
      ResetScrollBars();
    }
  } else if (m_nMouseMode == MOUSE_SIZING_ROW) {
    m_nTrackerPos = -1;
    viewport()->update();
    QPoint o;
    if (p != m_LeftClickDownPoint && GetCellOrigin(m_nSizingIndex, 0, &o)) {
      SetRowHeight(m_nSizingIndex, std::max(0, p.y() - o.y()));
      ResetScrollBars();
    }
  }
  m_nMouseMode = MOUSE_NOTHING;
  viewport()->setCursor(Qt::ArrowCursor);
  // Here the press cell decides, not the cell under the release.
  if (IsValid(m_LeftClickDownCell)) {
    // Posted, as the command message of a control to its dialog was.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Runs from the event loop after this handler has returned. Because the grid is the
          // context object, Qt drops the call if the grid is destroyed first.
          emit gridCommand(GetDlgCtrlID());
          qxfw::Notify(this, qxfw::Clicked);
        },
        Qt::QueuedConnection);
    // Comes before the queued notification is delivered, so a handler of gridCommand runs after
    // the toggle.
    ToggleCheckCell(m_LeftClickDownCell);
  }
}

// Qt sends this event in place of the second press, so OnLButtonDown does not run again and
// m_LeftClickDownCell still holds the cell of the first press.
void CGridCtrl::OnLButtonDblClk(const QPoint& p) {
  if (m_nMouseMode == MOUSE_OVER_COL_DIVIDE) {
    const CCellID cell = GetCellFromPt(p);
    QPoint o;
    if (GetCellOrigin(0, cell.col, &o)) {
      // DividerIndex is used as in a drag, so a double click fits the same column that dragging
      // this divider would size.
      AutoSizeColumn(DividerIndex(true, cell.col, p.x() - o.x()));
      viewport()->update();
    }
  } else if (m_nMouseMode == MOUSE_OVER_ROW_DIVIDE) {
    const CCellID cell = GetCellFromPt(p);
    QPoint o;
    if (GetCellOrigin(cell.row, 0, &o)) {
      AutoSizeRow(DividerIndex(false, cell.row, p.y() - o.y()));
      viewport()->update();
    }
  } else if (m_nMouseMode == MOUSE_NOTHING) {
    // The first press has already moved the focus to the clicked cell, which is why the focus cell
    // is edited. Headings are left out because a press on them focuses a different cell.
    if (IsValid(m_LeftClickDownCell) && !IsCellFixed(m_LeftClickDownCell.row, m_LeftClickDownCell.col))
      OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GK_LBUTTON);
  }
}

// Follows the left press in focus, selection and GN_MOUSEDOWN, but starts no sizing and no timer,
// and keeps the existing selection anchor.
void CGridCtrl::OnRButtonDown(const QPoint& p) {
  m_RightClickDownPoint = p;
  m_RightClickDownCell = GetCellFromPt(p);
  if (!IsValid(m_RightClickDownCell)) return;
  setFocus(Qt::MouseFocusReason);
  if (m_RightClickDownCell == m_idCurrentCell && !TakeChosenFocusCell()) {
    // This return also skips GN_MOUSEDOWN: a right press on the cell that already has the focus is
    // not reported. OnRButtonUp then resets the mode without editing.
    m_nMouseMode = MOUSE_PREPARE_EDIT;
    return;
  }
  if (m_nMouseMode != MOUSE_OVER_COL_DIVIDE && m_nMouseMode != MOUSE_OVER_ROW_DIVIDE) {
    SetFocusCell(-1, -1);
    SetFocusCell(std::max(m_RightClickDownCell.row, m_nFixedRows), std::max(m_RightClickDownCell.col, m_nFixedCols));
  }
  m_bCaptured = true;
  int kind;
  if (!IsCellFixed(m_RightClickDownCell.row, m_RightClickDownCell.col)) {
    m_nMouseMode = MOUSE_SELECT_CELLS;
    OnSelecting(m_RightClickDownCell);
    kind = GMD_RIGHT_CELL;
  } else if (m_RightClickDownCell.col < m_nFixedCols && m_RightClickDownCell.row >= m_nFixedRows) {
    OnFixedColumnClick(m_RightClickDownCell);
    kind = GMD_RIGHT_FIXEDCOL;
  } else {
    OnFixedRowClick(m_RightClickDownCell);
    kind = GMD_RIGHT_FIXEDROW;
  }
  SendMessageToParent(GN_MOUSEDOWN, m_RightClickDownCell.row, m_RightClickDownCell.col, kind);
  m_LastMousePoint = p;
}

void CGridCtrl::OnRButtonUp(const QPoint&) {
  m_bCaptured = false;
  // No edit follows a right click, and typing right after it must start one.
  m_nMouseMode = MOUSE_NOTHING;
}

void CGridCtrl::OnMouseMove(const QPoint& p, bool leftHeld) {
  // Points outside the client area are left to timerEvent, which scrolls and extends the selection
  // from there.
  if (!GetClientRect().contains(p)) return;
  if (leftHeld && m_nMouseMode != MOUSE_NOTHING) {
    if (!IsValid(m_LeftClickDownCell)) {
      m_LastMousePoint = p;
      return;
    }
    switch (m_nMouseMode) {
      case MOUSE_SELECT_COL:
      case MOUSE_SELECT_ROW:
      case MOUSE_SELECT_CELLS: {
        const CCellID cell = GetCellFromPt(p);
        // Moves within the current focus cell are ignored, so the range is not rebuilt for each
        // pixel.
        if (IsValid(cell) && cell != m_idCurrentCell) {
          OnSelecting(cell);
          // Over a heading the selection follows but the focus stays, since fixed cells do not
          // take it.
          if (!IsCellFixed(cell.row, cell.col)) SetFocusCell(cell);
        }
        break;
      }
      case MOUSE_SIZING_ROW:
        // A drag only moves the tracker line; the size itself changes on release.
        m_nTrackerPos = p.y();
        viewport()->update();
        break;
      case MOUSE_SIZING_COL:
        m_nTrackerPos = p.x();
        viewport()->update();
        break;
      // MOUSE_PREPARE_EDIT lands here, so a slight movement between press and release does not
      // cancel the edit.
      default:
        break;
    }
    m_LastMousePoint = p;
    return;
  }
  // Hovering sets the divider mode that the next press or double click reads. A mode left over
  // from a gesture whose release did not arrive is reset here too.
  if (!leftHeld) {
    if (bAllowColumnResize && MouseOverColumnResizeArea(p)) {
      viewport()->setCursor(Qt::SizeHorCursor);
      m_nMouseMode = MOUSE_OVER_COL_DIVIDE;
    } else if (bAllowRowResize && MouseOverRowResizeArea(p)) {
      viewport()->setCursor(Qt::SizeVerCursor);
      m_nMouseMode = MOUSE_OVER_ROW_DIVIDE;
    } else if (m_nMouseMode != MOUSE_NOTHING) {
      viewport()->setCursor(Qt::ArrowCursor);
      m_nMouseMode = MOUSE_NOTHING;
    }
  }
  m_LastMousePoint = p;
}

void CGridCtrl::timerEvent(QTimerEvent* e) {
  // Timers of the base class must still reach it.
  if (e->timerId() != m_nTimerID) {
    QAbstractScrollArea::timerEvent(e);
    return;
  }
  if (!m_bCaptured) return;
  // The cursor is polled because a pointer held still outside the grid sends no move events, yet
  // scrolling must go on.
  const QPoint pt = viewport()->mapFromGlobal(QCursor::pos());
  const QRect client = GetClientRect();
  const int right = client.width(), bottom = client.height();
  const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
  if (pt.y() > bottom) {
    // The key handler moves the focus and scrolls. It leaves the selection alone while a mouse
    // mode is active, so the range is extended by the OnSelecting call that follows. The two axes
    // are tested separately: a pointer past the lower right corner moves down and right in one
    // tick.
    OnKeyDown(GK_DOWN, 0);
    OnSelecting(GetCellFromPt(QPoint(std::clamp(pt.x(), 0, right), bottom)));
  } else if (pt.y() < fixedH) {
    OnKeyDown(GK_UP, 0);
    // One pixel below the fixed rows hits the first scrolled row instead of a heading.
    OnSelecting(GetCellFromPt(QPoint(std::clamp(pt.x(), 0, right), fixedH + 1)));
  }
  if (pt.x() > right) {
    OnKeyDown(GK_RIGHT, 0);
    OnSelecting(GetCellFromPt(QPoint(right, std::clamp(pt.y(), 0, bottom))));
  } else if (pt.x() < fixedW) {
    OnKeyDown(GK_LEFT, 0);
    OnSelecting(GetCellFromPt(QPoint(fixedW + 1, std::clamp(pt.y(), 0, bottom))));
  }
}

// ---------------------------------------------------------------------------
// Keyboard

bool CGridCtrl::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Handled here because QWidget::event would use a plain Tab to change the focus widget before
    // keyPressEvent saw it. Qt reports Shift+Tab as Key_Backtab.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      if (k->modifiers() & Qt::ControlModifier) {
        // Ctrl+Tab belongs to the dialog's focus chain.
        FocusNextControl(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
      } else {
        // TAB moves the focus cell: the dialog never sees it.
        keyPressEvent(k);
      }
      return true;
    }
  } else if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    if ((k->modifiers() & Qt::ControlModifier) &&
        (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X)) {
      // Accepting the override tells Qt to deliver the combination as a normal key press instead
      // of triggering a shortcut such as a menu's Copy.
      e->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void CGridCtrl::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  const Qt::FocusReason reason = e->reason();
  // After a mouse press the pressed cell takes the focus, so choosing one here would interfere; a
  // closing popup leaves the state as it was.
  if (IsValid(m_idCurrentCell) || m_bScrollFocus || reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason)
    return;
  const CCellID first = FirstFocusableCell();
  if (!IsValid(first)) return;
  SetFocusCell(first);
  // Must follow SetFocusCell, which clears the flag.
  m_bFocusCellChosen = true;
  EnsureVisible(first);
}

// Whether the focus cell is still the one the grid chose as it took the
// focus, untouched by the user; a press on it then only confirms it, as a
// first press on a cell does, and does not start an edit.
bool CGridCtrl::TakeChosenFocusCell() {
  const bool chosen = m_bFocusCellChosen;
  m_bFocusCellChosen = false;
  return chosen;
}

// The first shown non-fixed cell that the user can edit, by rows; the first
// shown one when none is editable; (-1,-1) when no cell is shown.
CCellID CGridCtrl::FirstFocusableCell() const {
  CCellID shown;
  for (int r = m_nFixedRows; r < m_nRows; ++r) {
    if (m_arRowHeights[r] <= 0) continue;
    for (int c = m_nFixedCols; c < m_nCols; ++c) {
      if (m_arColWidths[c] <= 0) continue;
      // Remembered as the fallback while the scan goes on; the first editable cell ends it at
      // once.
      if (!shown.IsValid()) shown = CCellID(r, c);
      if (GetCell(r, c)->nType != GVT_READONLY && IsCellEditable(r, c)) return CCellID(r, c);
    }
  }
  return shown;
}

void CGridCtrl::FocusNextControl(bool forward) {
  // The grid takes the focus first, so that an open editor loses it and finishes, and the step to
  // the next control then starts from the grid.
  if (m_pEditor || !hasFocus()) setFocus(Qt::OtherFocusReason);  // ends the edit
  focusNextPrevChild(forward);
}

void CGridCtrl::keyPressEvent(QKeyEvent* e) {
  unsigned flags = GridKeyFlags(e->modifiers());
  // Backtab stands for Shift+Tab, so the flag is set whatever the modifiers say.
  if (e->key() == Qt::Key_Backtab) flags |= GKF_SHIFT;
  int key = 0;
  switch (e->key()) {
    case Qt::Key_Tab: key = GK_TAB; break;
    case Qt::Key_Backtab: key = GK_TAB; break;
    case Qt::Key_PageUp: key = GK_PRIOR; break;
    case Qt::Key_PageDown: key = GK_NEXT; break;
    case Qt::Key_End: key = GK_END; break;
    case Qt::Key_Home: key = GK_HOME; break;
    case Qt::Key_Left: key = GK_LEFT; break;
    case Qt::Key_Up: key = GK_UP; break;
    case Qt::Key_Right: key = GK_RIGHT; break;
    case Qt::Key_Down: key = GK_DOWN; break;
    case Qt::Key_Delete: key = GK_DELETE; break;
    case Qt::Key_F2:
      // F2 edits the focus cell as a click on it does.
      if (IsValid(m_idCurrentCell) && m_nMouseMode == MOUSE_NOTHING)
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GK_LBUTTON);
      e->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Return and Escape belong to the dialog (default and cancel buttons).
      e->ignore();
      return;
    default:
      // Ctrl with a letter becomes a key code of its own, so OnCtrlShortcut can tell it from a
      // typed letter.
      if ((flags & GKF_CONTROL) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) key = GK_NAV | e->key();
      break;
  }
  if (key) {
    OnKeyDown(key, flags);
    e->accept();
    return;
  }
  const QString text = e->text();
  // Text produced with Ctrl or Alt is not typing and goes to the base class.
  if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const char32_t ch = text.toUcs4().value(0);
    if (ch) {
      // OnChar carries a single UTF-16 unit. An emoji takes two units, so it goes through
      // StartEditWithText, which passes the whole text on.
      if (text.size() > 1 || ch > 0xFFFF) {
        if (m_nMouseMode == MOUSE_NOTHING) StartEditWithText(text);
      } else {
        OnChar(static_cast<int>(ch), flags);
      }
      e->accept();
      return;
    }
  }
  QAbstractScrollArea::keyPressEvent(e);
}

void CGridCtrl::inputMethodEvent(QInputMethodEvent* e) {
  // Text committed by an input method starts an edit as a typed character.
  const QString text = e->commitString();
  if (!text.isEmpty() && m_nMouseMode == MOUSE_NOTHING) StartEditWithText(text);
  e->accept();
}

void CGridCtrl::StartEditWithText(const QString& text) {
  if (!IsValid(m_idCurrentCell) || text.isEmpty()) return;
  // The full text is held in the member only while OnEditCell runs, because its argument carries
  // just the first character. Clearing it keeps the text out of the next edit.
  m_strFirstText = text;
  OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, static_cast<int>(text.toUcs4().value(0)));
  m_strFirstText.clear();
}

void CGridCtrl::OnChar(int nChar, unsigned keyFlags) {
  // Typing is ignored while a mouse gesture is under way.
  if ((keyFlags & GKF_CONTROL) || m_nMouseMode != MOUSE_NOTHING) return;
  if (nChar == GK_TAB) return;
  OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, nChar);
}

// Serves both the keyboard and the auto-scroll timer. Without a focus cell no key does anything.
void CGridCtrl::OnKeyDown(int key, unsigned keyFlags) {
  if (!IsValid(m_idCurrentCell)) return;
  const bool shift = keyFlags & GKF_SHIFT;
  if (keyFlags & GKF_CONTROL) OnCtrlShortcut(key, GetCell(m_idCurrentCell.row, m_idCurrentCell.col)->nType);
  if (key == GK_DELETE) {
    DeleteFocusCellText();
    return;
  }
  CCellID next = m_idCurrentCell;
  bool wrap = false;
  // At the edge of the grid the key yields the same cell, for example Down on the last shown row,
  // and neither focus nor selection is touched.
  if (!NextCellForKey(key, shift, &next, &wrap) || next == m_idCurrentCell) return;
  MoveFocusByKey(next, key, shift, wrap);
}

// Ctrl+A, C, V and X act by the type of the focus cell; a check box takes none.
void CGridCtrl::OnCtrlShortcut(int key, int type) {
  const bool text = type == GVT_EDIT || type == GVT_COMBO;
  const bool shown = type == GVT_READONLY || type == GVT_LIST;  // text the user cannot type into
  switch (key) {
    case GK_NAV | Qt::Key_A:
      if (text || shown) OnEditSelectAll();
      break;
    case GK_NAV | Qt::Key_C:
      if (text || shown) OnEditCopy();
      break;
    case GK_NAV | Qt::Key_V:
      if (text) OnEditPaste();
      break;
    case GK_NAV | Qt::Key_X:
      // Cut falls back to copying where the text may not be changed.
      if (text)
        OnEditCut();
      else if (shown)
        OnEditCopy();
      break;
    default:
      break;
  }
}

// Delete empties a text or combo focus cell; the focus stays.
void CGridCtrl::DeleteFocusCellText() {
  const CCellID c = m_idCurrentCell;
  GRID_CELL* cell = GetCell(c.row, c.col);
  if ((cell->nType != GVT_EDIT && cell->nType != GVT_COMBO) || !IsCellEditable(c.row, c.col)) return;
  // The two messages bracket the change as they would for a typed edit: the parent hears
  // GN_BEGINEDIT while the old text is still there, and GN_ENDEDIT once the cell is empty and
  // marked modified.
  SendMessageToParent(GN_BEGINEDIT, c.row, c.col);
  cell->strText.clear();
  cell->nCurSel = -1;
  SetModified(true, c.row, c.col);
  SendMessageToParent(GN_ENDEDIT, c.row, c.col);
  RedrawCell(c.row, c.col);
}

// The cell a navigation key moves the focus to; false for a key that moves
// nothing. Hidden rows and columns (size 0) are passed over: the focus never
// rests on a cell the user cannot see. `wrap`: TAB went on to another row.
bool CGridCtrl::NextCellForKey(int key, bool shift, CCellID* next, bool* wrap) {
  auto rowShown = [this](int r) { return m_arRowHeights[r] > 0; };
  auto colShown = [this](int c) { return m_arColWidths[c] > 0; };
  auto firstShownRow = [&](int from, int dir) {
    // The bounds keep the search out of the fixed rows; -1 means that no shown row lies in that
    // direction.
    for (int i = from; i >= m_nFixedRows && i < m_nRows; i += dir)
      if (rowShown(i)) return i;
    return -1;
  };
  auto firstShownCol = [&](int from, int dir) {
    for (int i = from; i >= m_nFixedCols && i < m_nCols; i += dir)
      if (colShown(i)) return i;
    return -1;
  };
  auto stepRow = [&](int r, int dir) {
    const int i = firstShownRow(r + dir, dir);
    // With nowhere to go the row stays the same, which OnKeyDown treats as no move.
    return i < 0 ? r : i;
  };
  auto stepCol = [&](int c, int dir) {
    const int i = firstShownCol(c + dir, dir);
    return i < 0 ? c : i;
  };
  // Nearest shown row to `r`, looking in `dir` first.
  auto shownRowNear = [&](int r, int dir) {
    int i = firstShownRow(r, dir);
    if (i < 0) i = firstShownRow(r, -dir);
    return i < 0 ? r : i;
  };

  switch (key) {
    case GK_TAB: {
      // Along the row; past its end on to the next row (Shift: backwards).
      const int dir = shift ? -1 : 1;
      // Say columns 1 to 4 scroll and 4 is hidden. Tab at (2,3) finds nothing further right and
      // goes to (3,1); Shift+Tab at (2,1) goes back to (1,3).
      const int c = firstShownCol(next->col + dir, dir);
      if (c >= 0) {
        next->col = c;
      } else {
        const int r = firstShownRow(next->row + dir, dir);
        const int c0 = firstShownCol(shift ? m_nCols - 1 : m_nFixedCols, dir);
        // Past the last shown row, or before the first, the cell is left unchanged, so Tab stays
        // put instead of leaving the grid.
        if (r >= 0 && c0 >= 0) *next = CCellID(r, c0), *wrap = true;
      }
      return true;
    }
    case GK_PRIOR: {
      // A page up; the row moves by as many rows as the top row did.
      const int oldTop = GetTopleftNonFixedCell().row;
      OnVScroll(SB_PAGEUP);
      const int moved = oldTop - GetTopleftNonFixedCell().row;
      // If the top row went from 21 to 11, a focus on row 25 moves to 15. If nothing scrolled, the
      // view was already at the top and the focus goes to the first shown row.
      next->row = shownRowNear(moved ? std::max(m_nFixedRows, next->row - moved) : m_nFixedRows, 1);
      return true;
    }
    case GK_NEXT: {
      const int oldTop = GetTopleftNonFixedCell().row;
      OnVScroll(SB_PAGEDOWN);
      const int moved = GetTopleftNonFixedCell().row - oldTop;
      // The mirror image: a page that could not scroll sends the focus to the last shown row, and
      // the search looks upwards first.
      next->row = shownRowNear(moved ? std::min(m_nRows - 1, next->row + moved) : m_nRows - 1, -1);
      return true;
    }
    case GK_END:
      OnVScroll(SB_BOTTOM);
      next->row = shownRowNear(m_nRows - 1, -1);
      return true;
    case GK_HOME:
      OnVScroll(SB_TOP);
      next->row = shownRowNear(m_nFixedRows, 1);
      return true;
    case GK_LEFT: next->col = stepCol(next->col, -1); return true;
    case GK_RIGHT: next->col = stepCol(next->col, 1); return true;
    case GK_UP: next->row = stepRow(next->row, -1); return true;
    case GK_DOWN: next->row = stepRow(next->row, 1); return true;
    default: return false;
  }
}

bool CGridCtrl::IsCellWhollyVisible(int row, int col) const {
  QRect rc;
  return IsCellVisible(row, col) && GetCellRect(row, col, &rc) && GetClientRect().contains(rc);
}

// Makes `next` the focus cell and scrolls it into view.
void CGridCtrl::MoveFocusByKey(const CCellID& next, int key, bool shift, bool wrap) {
  if (m_nMouseMode == MOUSE_NOTHING) {
    m_PrevSelectedCells.clear();
    // The mode is borrowed because OnSelecting does nothing without one. It must go back to
    // MOUSE_NOTHING, or OnChar would ignore the next typed character.
    m_nMouseMode = MOUSE_SELECT_CELLS;
    // Shift keeps the old anchor, so the range grows from it. Shift+Tab is a backward move rather
    // than an extension, so it sets a new anchor.
    if (!shift || key == GK_TAB) m_SelectionStartCell = next;
    OnSelecting(next);
    m_nMouseMode = MOUSE_NOTHING;
  }
  SetFocusCell(next);
  if (IsCellWhollyVisible(next.row, next.col)) return;
  // A cell that starts inside the window but is cut off at its edge only
  // needs bringing in; one that lies outside scrolls a line further on.
  const bool cutOff = IsCellVisible(next.row, next.col);
  // cutOff has to be read before this call, which changes what is visible.
  EnsureVisible(next);
  if (!cutOff) {
    switch (key) {
      case GK_TAB:
        if (wrap) {
          // A wrapped Tab moves one line vertically and then shows the start of the row, or its
          // end when going backwards.
          OnVScroll(shift ? SB_LINEUP : SB_LINEDOWN);
          SetScrollPos32(Qt::Horizontal, shift ? MaxScrollPos(false) : 0);
        } else {
          OnHScroll(shift ? SB_LINELEFT : SB_LINERIGHT);
        }
        break;
      case GK_LEFT: OnHScroll(SB_LINELEFT); break;
      case GK_RIGHT: OnHScroll(SB_LINERIGHT); break;
      case GK_UP: OnVScroll(SB_LINEUP); break;
      case GK_DOWN: OnVScroll(SB_LINEDOWN); break;
      // Page Up, Page Down, Home and End have already scrolled in NextCellForKey.
      default: break;
    }
  }
  viewport()->update();
}

// ---------------------------------------------------------------------------
// Range selection (off in every host)

void CGridCtrl::ResetSelectedRange() {
  for (const CCellID& c : m_SelectedCells)
    if (GRID_CELL* cell = GetCell(c.row, c.col)) {
      cell->nState &= ~GVIS_SELECTED;
      RedrawCell(c.row, c.col);
    }
  m_SelectedCells.clear();
  // Dropping the selection also leaves the grid without a focus cell.
  SetFocusCell(-1, -1);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool) {
  const CCellRange range(minRow, minCol, maxRow, maxCol);
  std::set<CCellID> keep = m_PrevSelectedCells;
  for (auto it = m_SelectedCells.begin(); it != m_SelectedCells.end();) {
    // Cells outside the new range lose their mark unless Ctrl preserved them. With the anchor at
    // (2,2), dragging to (5,2) and back to (3,2) unmarks rows 4 and 5.
    if (!range.InRange(it->row, it->col) && !keep.count(*it)) {
      if (GRID_CELL* cell = GetCell(it->row, it->col)) cell->nState &= ~GVIS_SELECTED;
      it = m_SelectedCells.erase(it);
    } else {
      ++it;
    }
  }
  // An invalid range adds nothing, but the old selection has already been dropped.
  if (IsValidRange(range))
    for (int r = minRow; r <= maxRow; ++r)
      for (int c = minCol; c <= maxCol; ++c) {
        GetCell(r, c)->nState |= GVIS_SELECTED;
        m_SelectedCells.insert(CCellID(r, c));
      }
  viewport()->update();
}

CCellRange CGridCtrl::GetSelectedCellRange() const {
  if (m_SelectedCells.empty()) return CCellRange();
  // The bounds start beyond both ends so that the first cell replaces all four. The result is the
  // enclosing rectangle: (2,1) and (5,4) give rows 2 to 5 and columns 1 to 4, including cells
  // between them that are not selected.
  CCellRange r(m_nRows, m_nCols, -1, -1);
  for (const CCellID& c : m_SelectedCells) {
    r.minRow = std::min(r.minRow, c.row);
    r.minCol = std::min(r.minCol, c.col);
    r.maxRow = std::max(r.maxRow, c.row);
    r.maxCol = std::max(r.maxCol, c.col);
  }
  return r;
}

void CGridCtrl::SelectAllCells() {
  if (!bEnableSelection) return;
  SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

void CGridCtrl::SelectColumns(CCellID current) {
  if (!bEnableSelection || current.col < m_nFixedCols || !IsValid(m_SelectionStartCell)) return;
  // min and max let the drag go to either side of the anchor.
  SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, current.col), m_nRows - 1,
                   std::max(m_SelectionStartCell.col, current.col));
}

void CGridCtrl::SelectRows(CCellID current) {
  if (!bEnableSelection || current.row < m_nFixedRows || !IsValid(m_SelectionStartCell)) return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, current.row), m_nFixedCols,
                   std::max(m_SelectionStartCell.row, current.row), m_nCols - 1);
}

void CGridCtrl::SelectCells(CCellID current) {
  if (!bEnableSelection || IsCellFixed(current.row, current.col) || !IsValid(m_SelectionStartCell)) return;
  // The anchor may be a heading cell, so the lower bounds are raised to the first scrollable row
  // and column. The upper bounds need no such limit, because `current` is not fixed.
  SetSelectedRange(std::max(m_nFixedRows, std::min(m_SelectionStartCell.row, current.row)),
                   std::max(m_nFixedCols, std::min(m_SelectionStartCell.col, current.col)),
                   std::max(m_SelectionStartCell.row, current.row), std::max(m_SelectionStartCell.col, current.col));
}

void CGridCtrl::OnSelecting(const CCellID& current) {
  // With bEnableSelection off, callers can go through here freely and no cell is marked.
  if (!bEnableSelection || !IsValid(current)) return;
  switch (m_nMouseMode) {
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COL: SelectColumns(current); break;
    case MOUSE_SELECT_ROW: SelectRows(current); break;
    case MOUSE_SELECT_CELLS: SelectCells(current); break;
    default: break;
  }
}
