// The in-place editors and the grid's side of editing: starting an edit,
// taking its result back, list picks and check boxes.
#include "controls/grid/gridedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "platform/ui/gbk.h"

using namespace gridctl;

namespace {

// Maps a Qt key to the grid's navigation code. 0 means the key is no navigation key, so callers
// can test the result directly.
int NavKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp: return GK_PRIOR;
    case Qt::Key_PageDown: return GK_NEXT;
    case Qt::Key_Left: return GK_LEFT;
    case Qt::Key_Up: return GK_UP;
    case Qt::Key_Right: return GK_RIGHT;
    case Qt::Key_Down: return GK_DOWN;
    default: return 0;
  }
}

// Ctrl+Tab (with or without Shift) in an editor: the edit ends as when the
// focus leaves it, with no move of the focus cell, and the dialog's next
// (previous) control takes the focus.
bool LeftForTheDialog(QKeyEvent* e, QPointer<CGridCtrl> grid, const std::function<void()>& endEdit) {
  // Both key codes are tested because Qt usually reports Shift+Tab as Key_Backtab. A plain Tab or
  // Backtab returns false and is left to the caller's own key handling.
  if ((e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) || !(e->modifiers() & Qt::ControlModifier))
    return false;
  const bool forward = e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
  // Ending the edit runs the grid's and its parent's handlers, which may destroy the grid. The
  // guarded pointer, held by value, is therefore tested again before the focus moves on.
  endEdit();
  if (grid) grid->FocusNextControl(forward);
  return true;
}

// Applies the character that started an edit to a freshly filled edit field.
// `tabAndSpaceAsChars`: the combo's field takes TAB and space as typed.
void ApplyFirstChar(QLineEdit* edit, int nChar, const QString& firstText, bool tabAndSpaceAsChars) {
  // A click or Return keeps the text and puts the caret at its end, with nothing selected.
  if (nChar == GK_LBUTTON || nChar == GK_RETURN) {
    edit->end(false);
  } else if (nChar == GK_BACK) {
    // Backspace acts on the end of the old text, so a cell holding "120" opens as "12".
    edit->end(false);
    edit->backspace();
  } else if (tabAndSpaceAsChars && (nChar == GK_TAB || nChar == GK_SPACE)) {
    if (nChar == GK_SPACE) edit->insert(QStringLiteral(" "));
  } else if (nChar == GK_TAB || nChar == GK_SPACE || (nChar & GK_NAV)) {
    // Entering by TAB, space or a navigation key selects the whole text, so the next typed
    // character replaces it.
    edit->selectAll();
  } else {
    // The typed character replaces the old content: insert() overwrites the selection. firstText
    // wins when it is set, as one key event can deliver more than a single code can hold;
    // otherwise nChar is taken as one Unicode code point.
    edit->selectAll();
    edit->insert(firstText.isEmpty() ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&nChar), 1) : firstText);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// CGridCellEdit

CGridCellEdit::CGridCellEdit(CGridCtrl* grid, const QRect& rect, unsigned style, int id, int row, int col,
                             const std::string& initText, int nChar, const QString& firstText)
    : QLineEdit(grid->viewport()),
      m_pGrid(grid),
      m_strInitText(qxfw::FromGbk(initText)),
      m_nRow(row),
      m_nCol(col),
      m_nId(id),
      m_nFlags(GCE_EXPAND_WITH_TEXT | (nChar != GK_LBUTTON ? GCE_EXIT_ON_ARROWS : 0u)) {
  // The order below matters: the text has to be in place before ApplyFirstChar selects, trims or
  // replaces it. GCE_EXIT_ON_ARROWS is set above unless a click opened the edit. After a click the
  // arrows move the caret; after a key they leave the cell.
  setProperty(CGridCtrl::kCtrlIdProperty, id);
  setFont(grid->GetFont());
  setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
  setGeometry(rect);
  setText(m_strInitText);
  connect(this, &QLineEdit::textEdited, this, &CGridCellEdit::Widen);
  show();
  setFocus(Qt::OtherFocusReason);
  ApplyFirstChar(this, nChar, firstText, false);
}

bool CGridCellEdit::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // QWidget::event() would use Tab and Backtab to move the focus and never deliver them as
    // ordinary keys, so they are handed to keyPressEvent directly.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  } else if (e->type() == QEvent::ShortcutOverride) {
    // The edit takes every key; Alt combinations never reach the dialog.
    e->accept();
    return true;
  }
  return QLineEdit::event(e);
}

// The key and its flags must be stored before the focus moves: setFocus() normally triggers
// focusOutEvent, which runs EndEdit at once and reports them. The explicit EndEdit call then does
// nothing.
void CGridCellEdit::LeaveWithKey(int key, unsigned flags) {
  m_nLastKey = key;
  m_nKeyFlags = flags;
  if (m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
  // In a window that is not active the focus moves without a focus-out:
  // the key still ends the edit.
  EndEdit();
}

void CGridCellEdit::keyPressEvent(QKeyEvent* e) {
  const unsigned flags = GridKeyFlags(e->modifiers());
  if (e->modifiers() & Qt::AltModifier) return;  // system characters are swallowed
  if (const int nav = NavKeyOf(e->key())) {
    // Ctrl with a navigation key leaves the cell however the edit was opened. Example: after
    // typing "5" to open the edit, Left ends it; after a click, Left moves the caret and only
    // Ctrl+Left ends it.
    if ((m_nFlags & GCE_EXIT_ON_ARROWS) || (flags & GKF_CONTROL)) {
      LeaveWithKey(nav, flags);
      return;
    }
    QLineEdit::keyPressEvent(e);
    e->accept();  // never passed on to the grid
    return;
  }
  if (LeftForTheDialog(e, m_pGrid, [this] { LeaveWithKey(0, 0); })) return;
  switch (e->key()) {
    // The direction travels in GKF_SHIFT alone: cleared for Tab and set for Backtab, whatever the
    // modifiers of the event say.
    case Qt::Key_Tab: LeaveWithKey(GK_TAB, flags & ~GKF_SHIFT); return;
    case Qt::Key_Backtab: LeaveWithKey(GK_TAB, flags | GKF_SHIFT); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: LeaveWithKey(GK_RETURN, flags); return;
    case Qt::Key_Escape:
      // The starting text goes back in before the edit ends, because EndEdit reports whatever the
      // field holds at that moment.
      setText(m_strInitText);
      LeaveWithKey(GK_ESCAPE, flags);
      return;
    default:
      QLineEdit::keyPressEvent(e);
      e->accept();
      return;
  }
}

// Grows the field to the right as the user types, up to the edge of the grid's client area, and
// never shrinks it. With x 200 in a client width of 300 the limit is 100: a field 60 wide that
// needs 80 becomes 80, and one that needs 130 stops at 100.
void CGridCellEdit::Widen() {
  if (!(m_nFlags & GCE_EXPAND_WITH_TEXT) || !m_pGrid) return;
  const QFontMetrics fm(font());
  // Room for the frame and the text margins besides the text itself.
  const int chrome = width() - contentsRect().width() + 8;
  const int needed = fm.horizontalAdvance(text() + QStringLiteral("  ")) + chrome;
  if (needed <= width()) return;
  const int limit = m_pGrid->GetClientRect().width() - x();
  const int w = std::min(needed, limit);
  if (w > width()) resize(w, height());
}

void CGridCellEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // Its own context menu, or another window becoming active: the edit goes
  // on and takes the focus back with its window.
  if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  EndEdit();
}

// Reports the result to the grid exactly once, whether a key or a lost focus ended the edit. The
// flag is set first because hide() can itself cause another focus-out that comes back here.
void CGridCellEdit::EndEdit() {
  if (m_bExitDone) return;
  m_bExitDone = true;
  GRID_DISPINFO info;
  info.hdr.hwndFrom = m_pGrid;
  info.hdr.idFrom = m_nId;
  info.hdr.code = GN_ENDEDIT;
  info.item.mask = GVIF_TEXT | GVIF_PARAM;
  info.item.row = m_nRow;
  info.item.col = m_nCol;
  info.item.strText = qxfw::ToGbk(text());
  info.item.lParam = m_nLastKey;
  info.keyFlags = m_nKeyFlags;
  hide();
  // Deletion is deferred since this runs inside the widget's own event handlers, which still have
  // to return.
  deleteLater();
  if (m_pGrid) {
    // The grid hears of the closing first: OnEndInPlaceEdit may open the next editor, which then
    // becomes m_pEditor.
    m_pGrid->EditorClosed(this);
    m_pGrid->OnEndInPlaceEdit(info);
  }
}

// ---------------------------------------------------------------------------
// CGridCellList

CGridCellList::CGridCellList(CGridCtrl* grid, const QRect& rect, unsigned style, bool exRight, int id, int row,
                             int col, const CStringArray* options, const std::string& initText, int initCurSel,
                             int nChar, const QString& firstText)
    : QComboBox(grid->viewport()),
      m_pGrid(grid),
      m_strInitText(qxfw::FromGbk(initText)),
      m_nCellCurSel(initCurSel),
      m_nRow(row),
      m_nCol(col),
      m_nId(id) {
  setProperty(CGridCtrl::kCtrlIdProperty, id);
  const int count = options ? static_cast<int>(options->size()) : 0;
  // Between 1 and 8 lines: no options give 1, 5 give 5 and 20 give 8. With rows 20 high and a
  // scroll bar extent of 16, 5 lines extend the dropped rectangle by 16 + 100 = 116.
  m_nNumLines = std::clamp(count, 1, 8);
  const int hScroll = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  m_rcDropped = rect.adjusted(0, 0, 0, hScroll + m_nNumLines * rect.height());

  // The low two bits of the style select the kind of combo box; only CBS_DROPDOWN gets a text
  // field to type in.
  const bool editable = (style & 0x3) == CBS_DROPDOWN;
  setEditable(editable);
  if (editable) {
    auto* field = new CGridCellListEdit(this);
    setLineEdit(field);
    setCompleter(nullptr);  // no inline completion: "6" stays "6"
    if (exRight) field->setAlignment(Qt::AlignRight);
  }
  // Text confirmed with Return is not added as an entry, so list indexes keep matching option
  // indexes.
  setInsertPolicy(QComboBox::NoInsert);
  setFont(grid->GetFont());

  // List index i is option i; a cell text that is no option is one more entry.
  QStringList entries;
  if (options)
    for (const std::string& o : *options) entries << qxfw::FromGbk(o);
  addItems(entries);
  // The search is exact and takes the first of equal options. A text outside the options is
  // appended: with 3 options it gets index 3. An empty text with no empty option leaves sel at -1,
  // so no entry is chosen.
  int sel = entries.indexOf(m_strInitText);
  if (!m_strInitText.isEmpty() && sel < 0) {
    addItem(m_strInitText);
    sel = count;
  }
  const QFontMetrics fm(grid->GetFont());
  int widest = 0;
  for (int i = 0; i < this->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
  const int measured = widest + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       2 * fm.horizontalAdvance(QLatin1Char(' '));
  QRect box = rect;
  // The box only ever gets wider than the cell, so that the longest entry, the scroll bar and two
  // spaces fit.
  if (measured > box.width()) box.setWidth(measured);
  setGeometry(box);
  setMaxVisibleItems(m_nNumLines);
  view()->setMinimumWidth(measured);
  view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // The entry that equals the cell text exactly, never a mere prefix match.
  setCurrentIndex(sel);
  if (editable && sel < 0) setEditText(m_strInitText);
  m_nInitSel = sel;

  // QComboBox emits activated() for a choice made by the user, not for setCurrentIndex(), so
  // neither the setup above nor RestoreInitial reports a pick.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (m_pGrid) m_pGrid->OnInPlaceListSelChange(this);
  });
  show();
  setFocus(Qt::OtherFocusReason);
  if (editable) ApplyFirstChar(lineEdit(), nChar, firstText, true);
}

// In an editable box currentIndex() can lag behind what was typed, so the index is looked up from
// the text, with case respected; -1 means the text equals no entry. The appended entry counts too,
// so the result can be one past the last option.
int CGridCellList::CurrentSelection() const {
  if (!isEditable()) return currentIndex();
  return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

bool CGridCellList::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  } else if (e->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the key as a normal key press instead of firing a
    // shortcut of the dialog.
    e->accept();
    return true;
  }
  return QComboBox::event(e);
}

void CGridCellList::RestoreInitial() {
  // Both steps are needed in an editable box: if the index has not changed, setting it again does
  // not replace the typed text.
  setCurrentIndex(m_nInitSel);
  if (isEditable()) setEditText(m_strInitText);
}

void CGridCellList::LeaveWithKey(int key, unsigned flags) {
  m_nLastKey = key;
  m_nKeyFlags = flags;
  if (m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
  // In a window that is not active the focus moves without a focus-out:
  // the key still ends the edit.
  EndEdit();
}

void CGridCellList::keyPressEvent(QKeyEvent* e) {
  const unsigned flags = GridKeyFlags(e->modifiers());
  if (e->modifiers() & Qt::AltModifier) return;
  if (const int nav = NavKeyOf(e->key())) {
    // Without Ctrl the navigation keys stay in the box, where they step through the entries, so
    // this editor has no exit on plain arrows.
    if (flags & GKF_CONTROL) {
      LeaveWithKey(nav, flags);
      return;
    }
    QComboBox::keyPressEvent(e);
    e->accept();
    return;
  }
  if (LeftForTheDialog(e, m_pGrid, [this] { LeaveWithKey(0, 0); })) return;
  switch (e->key()) {
    case Qt::Key_Escape:
      RestoreInitial();
      LeaveWithKey(GK_ESCAPE, flags);
      return;
    case Qt::Key_Tab: LeaveWithKey(GK_TAB, flags & ~GKF_SHIFT); return;
    case Qt::Key_Backtab: LeaveWithKey(GK_TAB, flags | GKF_SHIFT); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: LeaveWithKey(GK_RETURN, flags); return;
    default:
      QComboBox::keyPressEvent(e);
      e->accept();
      return;
  }
}

void CGridCellList::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  // The list dropping down takes the focus into its own window: the edit
  // goes on, and the focus comes back when the list closes.
  QWidget* popup = view()->window();
  // The comparison with window() matters while the view has no popup window of its own; the
  // visible grid window would otherwise pass for an open list.
  if (popup != window() && popup->isVisible()) return;
  // Focus moving between the box, its text field and its popup stays inside the same edit.
  if (QWidget* f = QApplication::focusWidget(); f && (f == this || isAncestorOf(f) || f->window() == popup)) return;
  EndEdit();
}

void CGridCellList::EndEdit() {
  // The same once-only sequence as in CGridCellEdit, with the chosen index reported as well.
  if (m_bExitDone) return;
  m_bExitDone = true;
  GRID_DISPINFO info;
  info.hdr.hwndFrom = m_pGrid;
  info.hdr.idFrom = m_nId;
  info.hdr.code = GN_ENDEDIT;
  info.item.mask = GVIF_TEXT | GVIF_PARAM;
  info.item.row = m_nRow;
  info.item.col = m_nCol;
  info.item.strText = qxfw::ToGbk(currentText());
  info.item.lParam = m_nLastKey;
  // Escape gives back what the cell held: its text and its chosen index.
  info.item.nCurSel = m_nLastKey == GK_ESCAPE ? m_nCellCurSel : CurrentSelection();
  info.keyFlags = m_nKeyFlags;
  hide();
  deleteLater();
  if (m_pGrid) {
    m_pGrid->EditorClosed(this);
    m_pGrid->OnEndInPlaceEdit(info);
  }
}

// ---------------------------------------------------------------------------
// The grid's side

QWidget* CGridCtrl::CreateInPlaceEditControl(const QRect& rect, unsigned style, int id, int row, int col,
                                             GRID_CELL* cell, int nChar) {
  // m_strFirstText carries the text of the key that started the edit; ApplyFirstChar prefers it to
  // nChar.
  return new CGridCellEdit(this, rect, style, id, row, col, cell->strText, nChar, m_strFirstText);
}

QWidget* CGridCtrl::CreateInPlaceListControl(const QRect& rect, unsigned style, bool exRight, int id, int row,
                                             int col, GRID_CELL* cell, int nChar) {
  return new CGridCellList(this, rect, style, exRight, id, row, col, cell->pOptions, cell->strText, cell->nCurSel,
                           nChar, m_strFirstText);
}

void CGridCtrl::OnEditCell(int row, int col, int nChar) {
  GRID_CELL* cell = GetCell(row, col);
  if (!cell) return;
  m_bFocusCellChosen = false;
  // Scrolling comes before the visibility test and the rectangle, since both depend on the scroll
  // position.
  EnsureVisible(row, col);
  QRect rect;
  if (!IsCellEditable(row, col) || !IsCellVisible(row, col) || !GetCellRect(row, col, &rect)) return;
  // The parent is told before any editor exists, and also for a cell that ends up without one,
  // such as a hidden cell or a list without options.
  SendMessageToParent(GN_BEGINEDIT, row, col);
  // A hidden cell (size 0) gets no editor: nothing the user cannot see changes.
  if (rect.width() <= 0 || rect.height() <= 0) return;
  const bool hasOptions = cell->pOptions && !cell->pOptions->empty();
  const unsigned align = (cell->nFormat & DT_RIGHT) ? ES_RIGHT : (cell->nFormat & DT_CENTER) ? ES_CENTER : ES_LEFT;
  const bool exRight = (cell->nFormat & DT_RIGHT) != 0;
  QWidget* editor = nullptr;
  switch (cell->nType) {
    case GVT_EDIT:
      editor = CreateInPlaceEditControl(rect, align, IDC_INPLACE_CONTROL, row, col, cell, nChar);
      break;
    case GVT_LIST:
      // A list cell without options gets no editor, as there is nothing to pick. A combo cell
      // without options falls back to the plain edit, because its text can still be typed.
      if (hasOptions)
        editor = CreateInPlaceListControl(rect, CBS_DROPDOWNLIST, exRight, IDC_INPLACE_CONTROL, row, col, cell, nChar);
      break;
    case GVT_COMBO:
      editor = hasOptions
                   ? CreateInPlaceListControl(rect, CBS_DROPDOWN, exRight, IDC_INPLACE_CONTROL, row, col, cell, nChar)
                   : CreateInPlaceEditControl(rect, align, IDC_INPLACE_CONTROL, row, col, cell, nChar);
      break;
    default:
      break;
  }
  if (editor) m_pEditor = editor;
}

// Stores an edit result in the cell. Clearing a cell that has an original value brings that value
// back: with original "12", an empty result stores "12" and the cell counts as unmodified.
bool CGridCtrl::OnEndEditCell(GRID_ITEM* item) {
  GRID_CELL* cell = item ? GetCell(item->row, item->col) : nullptr;
  if (!cell) return false;
  const bool restore = !cell->strOriginal.empty() && item->strText.empty();
  cell->strText = restore ? cell->strOriginal : item->strText;
  if (cell->nType == GVT_LIST || cell->nType == GVT_COMBO) {
    cell->nCurSel = item->nCurSel;
    // The reported index belongs to the emptied text, so it is searched anew. The first equal
    // option wins, and -1 stays if none matches.
    if (restore) {
      // Back to the loaded value: back to its option too.
      cell->nCurSel = -1;
      if (cell->pOptions)
        for (size_t i = 0; i < cell->pOptions->size(); ++i)
          if ((*cell->pOptions)[i] == cell->strText) {
            cell->nCurSel = static_cast<int>(i);
            break;
          }
    }
  }
  // The mark follows the comparison with the original, not the fact of an edit: typing the
  // original value again clears it.
  SetModified(cell->strText != cell->strOriginal, item->row, item->col);
  return true;
}

void CGridCtrl::OnEndInPlaceEdit(const GRID_DISPINFO& info) {
  const int row = info.item.row, col = info.item.col;
  GRID_CELL* cell = GetCell(row, col);
  if (!cell) return;
  // An unchanged text is neither stored nor reported. A list pick already written by
  // OnInPlaceListSelChange therefore causes no second GN_ENDEDIT here, while Escape after such a
  // pick differs from the cell and puts the former text back.
  if (cell->strText != info.item.strText) {
    GRID_ITEM item = info.item;
    OnEndEditCell(&item);
    InvalidateCellRect(CCellID(row, col));
    SendMessageToParent(GN_ENDEDIT, row, col, 0);
  }
  const int key = static_cast<int>(info.item.lParam);
  if (key == GK_TAB || IsGridNavKey(key)) {
    // The key that ended the edit is replayed on the grid to move the focus cell. Editing then
    // goes on in m_idCurrentCell, which must be read after the move; passing the key as nChar
    // makes a plain edit there open with its text selected.
    OnKeyDown(key, info.keyFlags);
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, key);
  }
}

// Writes a pick to the cell at once, while the editor stays open, so the parent learns of it
// before the edit ends. Picking the text the cell already holds does nothing.
void CGridCtrl::OnInPlaceListSelChange(CGridCellList* list) {
  if (!list) return;
  const int row = list->GetRow(), col = list->GetCol();
  GRID_CELL* cell = GetCell(row, col);
  if (!cell) return;
  const std::string text = qxfw::ToGbk(list->currentText());
  const int sel = list->CurrentSelection();
  if (cell->strText == text) return;
  GRID_ITEM item;
  item.row = row;
  item.col = col;
  item.mask = GVIF_TEXT | GVIF_PARAM;
  item.strText = text;
  item.nCurSel = sel;
  OnEndEditCell(&item);
  InvalidateCellRect(CCellID(row, col));
  SendMessageToParent(GN_ENDEDIT, row, col, sel);
}

bool CGridCtrl::ToggleCheckCell(const CCellID& id) {
  GRID_CELL* cell = GetCell(id.row, id.col);
  // Only images 0 and 1 take part in the toggle; a check cell showing another image stays as it is
  // and the caller gets false.
  if (!cell || cell->nType != GVT_CHECK || (cell->nImage != 0 && cell->nImage != 1)) return false;
  cell->nImage = 1 - cell->nImage;
  InvalidateCellRect(id);
  return true;
}
