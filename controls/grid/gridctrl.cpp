// CGridCtrl: construction, the cell store and the operations hosts call.
#include "controls/grid/gridctrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QSet>

#include "controls/grid/gridedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"

using namespace gridctl;

namespace {

using qxfw::FromQColor;

// Class names registered by grids of this process.
QSet<QString>& RegisteredClasses() {
  // A function-local static is built on first use, so the set is ready even when a grid registers
  // during static initialisation.
  static QSet<QString> classes;
  return classes;
}

}  // namespace

// Rebuilds the list from scratch: the old images are gone even when the new strip is rejected. The
// result is false for a null strip, a width of zero or less, or a strip narrower than one image.
bool CGridImageList::Create(const QPixmap& strip, int cx, const QColor& mask) {
  m_images.clear();
  if (strip.isNull() || cx <= 0) return false;
  QImage img = strip.toImage().convertToFormat(QImage::Format_ARGB32);
  // Forcing alpha to 255 here and in the pixel test makes the match depend on red, green and blue
  // alone. Matching pixels become 0, which is fully transparent in ARGB32.
  const QRgb maskRgb = mask.rgb() | 0xFF000000u;
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] | 0xFF000000u) == maskRgb) line[x] = 0;
  }
  // A remainder narrower than `cx` is dropped: a strip 50 pixels wide with cx 16 gives images at x
  // 0, 16 and 32, and the last 2 pixels are ignored.
  for (int x = 0; x + cx <= img.width(); x += cx) m_images.push_back(QPixmap::fromImage(img.copy(x, 0, cx, img.height())));
  return !m_images.isEmpty();
}

bool CGridImageList::Draw(QPainter& p, int index, const QPoint& at) const {
  // Index -1, which a cell uses for "no image", ends here with false and nothing drawn.
  if (index < 0 || index >= m_images.size()) return false;
  p.drawPixmap(at, m_images[index]);
  return true;
}

CGridCtrl::CGridCtrl(QWidget* parent) : QAbstractScrollArea(parent) { Construct(0, 0, 0, 0); }

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent)
    : QAbstractScrollArea(parent) {
  Construct(nRows, nCols, nFixedRows, nFixedCols);
}

// Shared body of both constructors. The order matters: font and system colours first, because new
// cells and the colour fields copy them, then the table, and the font metrics last.
void CGridCtrl::Construct(int nRows, int nCols, int nFixedRows, int nFixedCols) {
  // Lets the record travel through queued signal connections, which need a registered type.
  qRegisterMetaType<GRID_NOTIFY>();
  RegisterWindowClass();
  setProperty("windowClass", QString::fromLatin1(kWindowClass));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Qt no longer clears the viewport before a paint, so the grid's own drawing has to cover every
  // exposed pixel.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events must arrive with no button held too, or the pointer could not be noticed over a
  // divider before a press.
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Scroll bar actions become the same SB_* requests that code can pass to OnVScroll. The call is
  // virtual, so a derived grid's override sees them as well.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: OnVScroll(SB_LINEDOWN); break;
      case QAbstractSlider::SliderSingleStepSub: OnVScroll(SB_LINEUP); break;
      case QAbstractSlider::SliderPageStepAdd: OnVScroll(SB_PAGEDOWN); break;
      case QAbstractSlider::SliderPageStepSub: OnVScroll(SB_PAGEUP); break;
      case QAbstractSlider::SliderToMinimum: OnVScroll(SB_TOP); break;
      case QAbstractSlider::SliderToMaximum: OnVScroll(SB_BOTTOM); break;
      default: return;  // thumb moves arrive through scrollContentsBy
    }
    // The slider applies its own step after this signal: keep the grid's.
    verticalScrollBar()->setSliderPosition(GetScrollPos32(Qt::Vertical));
  });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: OnHScroll(SB_LINERIGHT); break;
      case QAbstractSlider::SliderSingleStepSub: OnHScroll(SB_LINELEFT); break;
      case QAbstractSlider::SliderPageStepAdd: OnHScroll(SB_PAGERIGHT); break;
      case QAbstractSlider::SliderPageStepSub: OnHScroll(SB_PAGELEFT); break;
      case QAbstractSlider::SliderToMinimum: OnHScroll(SB_LEFT); break;
      case QAbstractSlider::SliderToMaximum: OnHScroll(SB_RIGHT); break;
      default: return;
    }
    horizontalScrollBar()->setSliderPosition(GetScrollPos32(Qt::Horizontal));
  });

  // The system colours are remembered apart from the colours in use, so that OnSysColorChange can
  // tell which of the latter still follow the system.
  const QPalette pal = QApplication::palette();
  m_crWindowText = FromQColor(pal.color(QPalette::Text));
  m_crWindowColour = FromQColor(pal.color(QPalette::Base));
  m_cr3DFace = FromQColor(pal.color(QPalette::Button));
  m_crShadow = FromQColor(pal.color(QPalette::Dark));
  nRowsPerWheelNotch = GetMouseScrollLines();
  // Must precede SetRowCount and SetColumnCount, since CreateCell copies this font into each new
  // cell.
  m_Logfont = QApplication::font();

  // With no columns yet, this makes empty rows; SetColumnCount then fills them with cells. Sizes
  // come from the member defaults (height 8, width 30), because the font is measured only in
  // PreSubclassWindow.
  SetRowCount(nRows);
  SetColumnCount(nCols);
  // The fixed counts come after the table counts because they enlarge a table that is too small:
  // sizes 0, 0, 1, 1 end as a table of one row and one column.
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);

  crTextColour = m_crWindowText;
  crTextBkColour = m_crWindowColour;
  crBkColour = m_crShadow;
  crFixedTextColour = m_crWindowText;
  crFixedBkColour = m_cr3DFace;
  crGridLineColour = qxfw::RGB(192, 192, 192);

  // Each entry pairs a command with its action and an update handler that enables it according to
  // the matching Can... test.
  AddCommands({
      {ID_EDIT_COPY, [this] { OnEditCopy(); }, [this](qxfw::CmdUI& ui) { ui.Enable(CanCopy()); }},
      {ID_EDIT_CUT, [this] { OnEditCut(); }, [this](qxfw::CmdUI& ui) { ui.Enable(CanCut()); }},
      {ID_EDIT_PASTE, [this] { OnEditPaste(); }, [this](qxfw::CmdUI& ui) { ui.Enable(CanPaste()); }},
      {ID_EDIT_SELECT_ALL, [this] { OnEditSelectAll(); }, [this](qxfw::CmdUI& ui) { ui.Enable(CanSelectAll()); }},
  });
  PreSubclassWindow();
}

CGridCtrl::~CGridCtrl() {
  // The parent may be half gone: tell it nothing from here on.
  blockSignals(true);
  // Blocked signals silence gridNotify, but the dialog's handler table is called directly, so
  // SendMessageToParent needs this flag as well.
  m_bDestroying = true;
  if (m_pEditor) delete m_pEditor.data();
  StopTimer();
  DeleteAllItems();
}

bool CGridCtrl::RegisterWindowClass() {
  RegisteredClasses().insert(QString::fromLatin1(kWindowClass));
  return true;
}

// Measures the font and sets the default cell sizes for rows and columns added later; those
// already made keep their sizes.
void CGridCtrl::PreSubclassWindow() {
  SetFont(m_Logfont, false);
  ResetScrollBars();
}

int CGridCtrl::GetMouseScrollLines() { return QApplication::wheelScrollLines(); }

int CGridCtrl::GetDlgCtrlID() const {
  // A property that is unset or not a number gives identifier 0.
  bool ok = false;
  int id = property(kCtrlIdProperty).toInt(&ok);
  return ok ? id : 0;
}

// ---------------------------------------------------------------------------
// Table size

GRID_CELL* CGridCtrl::CreateCell(int row, int col) {
  auto* cell = new GRID_CELL;
  cell->lfFont = m_Logfont;
  // A new cell takes the text format of the cell above it, so a format set on the last row carries
  // on into appended rows. This relies on callers creating rows from top to bottom.
  if (row > 0 && IsValid(row - 1, col) && static_cast<size_t>(row - 1) < m_RowData.size() &&
      static_cast<size_t>(col) < m_RowData[row - 1].size() && m_RowData[row - 1][col])
    cell->nFormat = m_RowData[row - 1][col]->nFormat;
  return cell;
}

// Empties the text and drops the state bits, except the focus: the focus
// cell stays the focus cell, and keeps its frame, when a cut empties it.
void CGridCtrl::EmptyCell(GRID_CELL* cell, int row, int col) {
  // Goes through SetItemState so that m_SelectedCells loses the cell too. The cell must still lie
  // inside the table, or the lookup fails and the state stays as it was.
  SetItemState(row, col, cell->nState & GVIS_FOCUSED);
  cell->strText.clear();
}

// Shrinking deletes cells from the bottom, growing appends new ones; surviving rows keep their
// cells and heights. Pointers obtained from GetCell for removed rows become invalid.
bool CGridCtrl::SetRowCount(int nRows) {
  if (nRows < 0) return false;
  if (nRows == m_nRows) return true;
  if (nRows < m_nFixedRows) m_nFixedRows = nRows;
  // Done while the old count still holds, so the cell losing the focus can still be found through
  // GetCell.
  if (m_idCurrentCell.row >= nRows) SetFocusCell(-1, -1);
  const int oldRows = m_nRows;
  for (int r = nRows; r < oldRows; ++r) {
    for (int c = 0; c < m_nCols; ++c) {
      GRID_CELL* cell = m_RowData[r][c];
      if (!cell) continue;
      EmptyCell(cell, r, c);
      delete cell;
      m_RowData[r][c] = nullptr;
    }
  }
  // Removed rows leave no selected cell behind.
  for (auto it = m_SelectedCells.begin(); it != m_SelectedCells.end();) it = it->row >= nRows ? m_SelectedCells.erase(it) : std::next(it);
  // The count changes only after the removed cells were emptied, since IsValid checks against it.
  // It must change before CreateCell runs, which looks up the row above through the same check.
  m_nRows = nRows;
  // The rows hold raw pointers, so resizing frees no cells; the loop above has already deleted
  // them.
  m_RowData.resize(nRows);
  m_arRowHeights.resize(nRows);
  for (int r = oldRows; r < nRows; ++r) {
    m_arRowHeights[r] = m_nDefCellHeight;
    m_RowData[r].assign(m_nCols, nullptr);
    for (int c = 0; c < m_nCols; ++c) m_RowData[r][c] = CreateCell(r, c);
  }
  ResetScrollBars();
  viewport()->update();
  return true;
}

// The counterpart of SetRowCount, with the same order of steps: clear the focus, empty and delete
// cells under the old count, then change the count and create.
bool CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return false;
  if (nCols == m_nCols) return true;
  if (nCols < m_nFixedCols) m_nFixedCols = nCols;
  if (m_idCurrentCell.col >= nCols) SetFocusCell(-1, -1);
  const int oldCols = m_nCols;
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = nCols; c < oldCols; ++c) {
      GRID_CELL* cell = m_RowData[r][c];
      if (!cell) continue;
      EmptyCell(cell, r, c);
      delete cell;
      m_RowData[r][c] = nullptr;
    }
  }
  for (auto it = m_SelectedCells.begin(); it != m_SelectedCells.end();) it = it->col >= nCols ? m_SelectedCells.erase(it) : std::next(it);
  m_nCols = nCols;
  m_arColWidths.resize(nCols);
  for (int c = oldCols; c < nCols; ++c) m_arColWidths[c] = m_nDefCellWidth;
  for (int r = 0; r < m_nRows; ++r) {
    // Each row is widened and filled before the next one, so CreateCell finds the finished cell
    // above and copies its format.
    m_RowData[r].resize(nCols, nullptr);
    for (int c = oldCols; c < nCols; ++c) m_RowData[r][c] = CreateCell(r, c);
  }
  ResetScrollBars();
  viewport()->update();
  return true;
}

bool CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return false;
  // Asking for more header rows than there are rows grows the table. The reverse holds in
  // SetRowCount, which lowers the fixed count, so fixed rows never exceed rows.
  if (nFixedRows > m_nRows && !SetRowCount(nFixedRows)) return false;
  // A focus cell that would become a header gives up the focus. Row -1 means there is no focus
  // cell and needs no call.
  if (m_idCurrentCell.row >= 0 && m_idCurrentCell.row < nFixedRows) SetFocusCell(-1, -1);
  m_nFixedRows = nFixedRows;
  viewport()->update();
  return true;
}

bool CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return false;
  if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols)) return false;
  if (m_idCurrentCell.col >= 0 && m_idCurrentCell.col < nFixedCols) SetFocusCell(-1, -1);
  m_nFixedCols = nFixedCols;
  viewport()->update();
  return true;
}

// The answer -1 marks a row outside the table, as 0 is a height that SetRowHeight accepts.
int CGridCtrl::GetRowHeight(int row) const { return row >= 0 && row < m_nRows ? m_arRowHeights[row] : -1; }

// Stores the height and nothing more: scroll bars and picture stay as they are until the caller
// refreshes them, for example with ResetScrollBars.
bool CGridCtrl::SetRowHeight(int row, int height) {
  if (row < 0 || row >= m_nRows || height < 0) return false;
  m_arRowHeights[row] = height;
  return true;
}

int CGridCtrl::GetColumnWidth(int col) const { return col >= 0 && col < m_nCols ? m_arColWidths[col] : -1; }

bool CGridCtrl::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= m_nCols || width < 0) return false;
  m_arColWidths[col] = width;
  return true;
}

void CGridCtrl::DeleteAllItems() {
  // Runs while the cells still exist, because the selection is also recorded in their state bits.
  ResetSelectedRange();
  m_PrevSelectedCells.clear();
  for (int r = 0; r < static_cast<int>(m_RowData.size()); ++r)
    for (int c = 0; c < static_cast<int>(m_RowData[r].size()); ++c)
      if (GRID_CELL* cell = m_RowData[r][c]) {
        EmptyCell(cell, r, c);
        delete cell;
      }
  m_RowData.clear();
  m_arRowHeights.clear();
  m_arColWidths.clear();
  m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
  // Assigned directly instead of through SetFocusCell, since the cell that had the focus is
  // already deleted.
  m_idCurrentCell = CCellID();
  ResetScrollBars();
}

// ---------------------------------------------------------------------------
// Cells

GRID_CELL* CGridCtrl::GetCell(int row, int col) const {
  // The accessors below depend on this null for positions outside the table. The grid keeps
  // ownership of the returned cell.
  if (!IsValid(row, col)) return nullptr;
  return m_RowData[row][col];
}

bool CGridCtrl::IsValidRange(const CCellRange& r) const {
  return r.minRow >= 0 && r.minCol >= 0 && r.maxRow >= 0 && r.maxCol >= 0 && r.maxRow < m_nRows &&
         r.maxCol < m_nCols && r.minRow <= r.maxRow && r.minCol <= r.maxCol;
}

std::string CGridCtrl::GetItemText(int row, int col) const {
  const GRID_CELL* cell = GetCell(row, col);
  // An empty string can mean a blank cell or a position outside the table; GetCell tells them
  // apart.
  return cell ? cell->strText : std::string();
}

bool CGridCtrl::SetItemText(int row, int col, const std::string& text) {
  GRID_CELL* cell = GetCell(row, col);
  if (!cell) return false;
  // Neither marks the cell as modified nor repaints it; both are up to the caller.
  cell->strText = text;
  return true;
}

unsigned CGridCtrl::GetItemState(int row, int col) const {
  const GRID_CELL* cell = GetCell(row, col);
  return cell ? cell->nState : 0;
}

bool CGridCtrl::SetItemState(int row, int col, unsigned state) {
  GRID_CELL* cell = GetCell(row, col);
  if (!cell) return false;
  // Replaces the whole state and keeps m_SelectedCells in step with the selected bit. To add a
  // bit, pass the old state too: on a cell with 0x09 (focused, read-only), passing only
  // GVIS_SELECTED leaves 0x02.
  if (state & GVIS_SELECTED)
    m_SelectedCells.insert(CCellID(row, col));
  else
    m_SelectedCells.erase(CCellID(row, col));
  cell->nState = state;
  return true;
}

unsigned CGridCtrl::GetItemFormat(int row, int col) const {
  const GRID_CELL* cell = GetCell(row, col);
  return cell ? cell->nFormat : 0;
}

int CGridCtrl::GetItemImage(int row, int col) const {
  const GRID_CELL* cell = GetCell(row, col);
  return cell ? cell->nImage : -1;
}

QFont CGridCtrl::GetItemFont(int row, int col) const {
  const GRID_CELL* cell = GetCell(row, col);
  return cell ? cell->lfFont : m_Logfont;
}

bool CGridCtrl::SetItemFont(int row, int col, const QFont& font) {
  GRID_CELL* cell = GetCell(row, col);
  if (!cell) return false;
  cell->lfFont = font;
  return true;
}

// The caller fills in row, col and mask; fields whose bit is not set keep their previous content.
// Mask 0x0005, for instance, fetches just the text and lParam.
bool CGridCtrl::GetItem(GRID_ITEM* item) const {
  if (!item) return false;
  const GRID_CELL* cell = GetCell(item->row, item->col);
  if (!cell) return false;
  const unsigned m = item->mask;
  // Read through the virtual GetItemText, so a derived grid that computes its texts is respected
  // here.
  if (m & GVIF_TEXT) item->strText = GetItemText(item->row, item->col);
  if (m & GVIF_IMAGE) item->nImage = cell->nImage;
  if (m & GVIF_PARAM) item->lParam = cell->lParam;
  if (m & GVIF_STATE) item->nState = cell->nState;
  if (m & GVIF_BKCLR) item->crBack = cell->crBack;
  if (m & GVIF_FGCLR) item->crText = cell->crText;
  if (m & GVIF_FORMAT) item->nFormat = cell->nFormat;
  if (m & GVIF_FONT) item->lfFont = cell->lfFont;
  if (m & GVIF_MODBKCLR) item->crModifiedBack = cell->crModifiedBack;
  if (m & GVIF_MODFGCLR) item->crModifiedText = cell->crModifiedText;
  if (m & GVIF_TYPE) item->nType = cell->nType;
  if (m & GVIF_CURSEL) item->nCurSel = cell->nCurSel;
  // Copies the pointer, not the options; the array still belongs to the host.
  if (m & GVIF_OPTIONS) item->pOptions = cell->pOptions;
  if (m & GVIF_OPTIONVALUES) item->pOptionValues = cell->pOptionValues;
  if (m & GVIF_ORIGINAL) item->strOriginal = cell->strOriginal;
  return true;
}

bool CGridCtrl::IsCellEditable(int row, int col) const {
  return bEditable && !(GetItemState(row, col) & GVIS_READONLY);
}

// A negative row or column addresses the whole grid. Marking one cell also marks the grid, but
// clearing one cell leaves the grid's flag set, as other cells may still be modified.
void CGridCtrl::SetModified(bool bModified, int row, int col) {
  if (row < 0 || col < 0) {
    m_bModified = bModified;
  } else if (GRID_CELL* cell = GetCell(row, col)) {
    if (bModified) {
      cell->nState |= GVIS_MODIFIED;
      m_bModified = true;
    } else {
      cell->nState &= ~GVIS_MODIFIED;
    }
  }
  // A grid that is not modified holds no modified cell, so SetModified(false) without a position
  // wipes the mark from every cell.
  if (!m_bModified)
    for (auto& rowCells : m_RowData)
      for (GRID_CELL* cell : rowCells)
        if (cell) cell->nState &= ~GVIS_MODIFIED;
}

// ---------------------------------------------------------------------------
// Font

void CGridCtrl::SetFont(const QFont& font, bool redraw) {
  // Overwrites fonts given to single cells with SetItemFont as well, and becomes the font of cells
  // created later.
  m_Logfont = font;
  for (auto& rowCells : m_RowData)
    for (GRID_CELL* cell : rowCells)
      if (cell) cell->lfFont = font;
  m_gridFont = font;
  QAbstractScrollArea::setFont(font);
  const QFontMetrics fm(m_gridFont);
  // The margin is measured first because both default sizes contain it. With a space 4 wide,
  // height 15, leading 0 and average character width 6, a cell becomes 4 + 15 = 19 high and 2 * 4
  // + 12 * 6 = 80 wide.
  m_nMargin = fm.horizontalAdvance(QLatin1Char(' '));
  m_nDefCellHeight = fm.height() + fm.leading() + m_nMargin;
  m_nDefCellWidth = 2 * m_nMargin + 12 * fm.averageCharWidth();
  if (redraw) viewport()->update();
}

// ---------------------------------------------------------------------------
// Notifications

long CGridCtrl::SendMessageToParent(int code, int row, int col, int extra) {
  // Without a parent, or during destruction, the answer is 0 and nobody is notified.
  if (!parentWidget() || m_bDestroying) return 0;
  GRID_NOTIFY nm;
  nm.hdr.hwndFrom = this;
  nm.hdr.idFrom = GetDlgCtrlID();
  nm.hdr.code = code;
  nm.row = row;
  nm.col = col;
  nm.extra = extra;
  return NotifyParent(nm);
}

long CGridCtrl::NotifyParent(const GRID_NOTIFY& nm) {
  // Directly connected slots run before the dialog's handler, and only that handler's result is
  // returned. The dialog gets a pointer to the caller's record, valid just for the duration of the
  // call.
  emit gridNotify(nm);
  // The dialog that holds the grid: its handler table, with the record as data.
  return static_cast<long>(qxfw::Notify(this, nm.hdr.code, &nm));
}

void CGridCtrl::changeEvent(QEvent* e) {
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) OnSysColorChange();
  QAbstractScrollArea::changeEvent(e);
}

// Moves the grid to the new system colours but leaves alone those a host has chosen.
void CGridCtrl::OnSysColorChange() {
  const QPalette pal = QApplication::palette();
  const qxfw::COLORREF text = FromQColor(pal.color(QPalette::Text));
  const qxfw::COLORREF window = FromQColor(pal.color(QPalette::Base));
  const qxfw::COLORREF face = FromQColor(pal.color(QPalette::Button));
  const qxfw::COLORREF shadow = FromQColor(pal.color(QPalette::Dark));
  // A colour equal to the old system value counts as not chosen by the host and follows the
  // change. If both are black and the system text turns white, the cell text turns white; a red
  // set by the host stays red.
  if (crTextColour == m_crWindowText) crTextColour = text;
  if (crFixedTextColour == m_crWindowText) crFixedTextColour = text;
  if (crTextBkColour == m_crWindowColour) crTextBkColour = window;
  if (crBkColour == m_crShadow) crBkColour = shadow;
  if (crFixedBkColour == m_cr3DFace) crFixedBkColour = face;
  // Updated only after the comparisons, which need the old values, and ready for the next change.
  m_crWindowText = text;
  m_crWindowColour = window;
  m_cr3DFace = face;
  m_crShadow = shadow;
  viewport()->update();
}
