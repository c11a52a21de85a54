#pragma once
// CGridCtrl: the table window of the editing dialogs. Rows and columns of text
// cells under leading fixed (header) rows and columns, a focus cell moved by
// mouse and keyboard, and in-place editing chosen by the cell's type.
//
// Hosts write the cell records (GRID_CELL) directly through GetCell and read
// them back when the user confirms. Cell texts are GBK bytes, as every text of
// the system; they become Unicode only to be drawn or edited.
//
// Notifications to the parent (GRID_NOTIFY) go through the virtual
// NotifyParent: the Qt signal gridNotify, then the handler table of the
// dialog that holds the grid (qxfw::Notify with the code and the record as
// data; the handler's result is the answer). A left release on a cell posts
// gridCommand and the dialog's Clicked notification of the grid's id.
#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QVector>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/command.h"
#include "platform/ui/wintypes.h"

class QMimeData;

// Colours are COLORREF values (0x00BBGGRR, qxfw::RGB); CLR_DEFAULT in a cell
// means "the grid's colour".
inline constexpr qxfw::COLORREF CLR_DEFAULT = 0xFF000000u;

// Window-system style numbers that the grid shares with other code keep to
// their own namespace: text format bits, scroll requests, mouse modes.
namespace gridctl {

// Text format bits of a cell (the drawing flags that hosts use).
enum : unsigned {
  DT_LEFT = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002, DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020,
  DT_NOPREFIX = 0x0800, DT_END_ELLIPSIS = 0x8000,
};

// Scroll requests (OnVScroll / OnHScroll).
enum : int {
  SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1,
  SB_PAGEUP = 2, SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
  SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8,
};

// Mouse modes (nMouseMode).
enum : int {
  MOUSE_NOTHING = 0, MOUSE_SELECT_ALL = 1, MOUSE_SELECT_COL = 2, MOUSE_SELECT_ROW = 3,
  MOUSE_SELECT_CELLS = 4, MOUSE_OVER_ROW_DIVIDE = 6, MOUSE_SIZING_ROW = 7,
  MOUSE_OVER_COL_DIVIDE = 8, MOUSE_SIZING_COL = 9, MOUSE_PREPARE_EDIT = 10,
};

}  // namespace gridctl

// Cell state bits; only the grid writes them.
enum : unsigned {
  GVIS_FOCUSED = 0x01, GVIS_SELECTED = 0x02, GVIS_DROPHILITED = 0x04,
  GVIS_READONLY = 0x08, GVIS_MODIFIED = 0x20,
};

// Cell types (nType).
enum : int {
  GVT_READONLY = 0, GVT_EDIT = 1, GVT_LIST = 2, GVT_COMBO = 3, GVT_CHECK = 4,
};

// GRID_ITEM mask bits.
enum : unsigned {
  GVIF_TEXT = 0x0001, GVIF_IMAGE = 0x0002, GVIF_PARAM = 0x0004, GVIF_STATE = 0x0008,
  GVIF_BKCLR = 0x0010, GVIF_FGCLR = 0x0020, GVIF_FORMAT = 0x0040, GVIF_FONT = 0x0080,
  GVIF_MODBKCLR = 0x0100, GVIF_MODFGCLR = 0x0200, GVIF_TYPE = 0x0400,
  GVIF_CURSEL = 0x0800, GVIF_OPTIONS = 0x1000, GVIF_OPTIONVALUES = 0x2000,
  GVIF_ORIGINAL = 0x4000,
};

// Notification codes.
enum : int {
  GN_FOCUSLEAVING = -100, GN_FOCUSSET = -101, GN_BEGINEDIT = -105,
  GN_ENDEDIT = -106, GN_MOUSEDOWN = -108,
};

// extra of GN_MOUSEDOWN: where the button went down.
enum : int {
  GMD_LEFT_FIXEDCOL = 100, GMD_LEFT_FIXEDROW = 101, GMD_LEFT_CELL = 102,
  GMD_RIGHT_FIXEDCOL = 103, GMD_RIGHT_FIXEDROW = 104, GMD_RIGHT_CELL = 105,
};

// Keys and first characters. A typed character is its Unicode code point; a
// navigation key is GK_NAV | virtual-key code, so a typed '!' (33) is never
// taken for Page Up (33). TAB, Return, Escape and Backspace are characters.
enum : int {
  GK_LBUTTON = 1, GK_BACK = 8, GK_TAB = 9, GK_RETURN = 13, GK_ESCAPE = 27, GK_SPACE = 32,
  GK_NAV = 0x40000000,
  GK_PRIOR = GK_NAV | 33, GK_NEXT = GK_NAV | 34, GK_END = GK_NAV | 35, GK_HOME = GK_NAV | 36,
  GK_LEFT = GK_NAV | 37, GK_UP = GK_NAV | 38, GK_RIGHT = GK_NAV | 39, GK_DOWN = GK_NAV | 40,
  GK_DELETE = GK_NAV | 46,
};
inline bool IsGridNavKey(int key) { return key >= GK_PRIOR && key <= GK_DOWN; }

// Modifier bits carried with a key that ended an edit.
enum : unsigned { GKF_SHIFT = 0x1, GKF_CONTROL = 0x2 };
inline unsigned GridKeyFlags(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? GKF_SHIFT : 0u) | ((m & Qt::ControlModifier) ? GKF_CONTROL : 0u);
}

// Identifier of the in-place editors.
constexpr int IDC_INPLACE_CONTROL = 8;

struct CCellID {
  int row = -1;
  int col = -1;
  CCellID() = default;
  CCellID(int r, int c) : row(r), col(c) {}
  bool IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CCellID& o) const { return row == o.row && col == o.col; }
  bool operator!=(const CCellID& o) const { return !(*this == o); }
  bool operator<(const CCellID& o) const { return row != o.row ? row < o.row : col < o.col; }
};

struct CCellRange {
  int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
  CCellRange() = default;
  CCellRange(int r0, int c0, int r1, int c1) : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
  bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow && minCol <= maxCol; }
  bool InRange(int r, int c) const { return r >= minRow && r <= maxRow && c >= minCol && c <= maxCol; }
  int Count() const { return IsValid() ? (maxRow - minRow + 1) * (maxCol - minCol + 1) : 0; }
};

// Option texts (GBK) and option values of list and combo cells, owned by the
// host; they must outlive the grid.
using CStringArray = std::vector<std::string>;
using CDWordArray = std::vector<std::uint32_t>;

// One cell, owned by the grid.
struct GRID_CELL {
  unsigned nState = 0;
  unsigned nFormat = 0;           // DT_* flags
  std::string strText;            // GBK
  int nImage = -1;                // index in the image list; -1 none
  qxfw::COLORREF crBack = CLR_DEFAULT;
  qxfw::COLORREF crText = CLR_DEFAULT;
  QFont lfFont;
  std::intptr_t lParam = 0;
  qxfw::COLORREF crModifiedBack = CLR_DEFAULT;
  qxfw::COLORREF crModifiedText = qxfw::RGB(255, 0, 0);
  int nType = GVT_READONLY;
  int nCurSel = -1;               // chosen index in pOptions; -1 none
  const CStringArray* pOptions = nullptr;
  const CDWordArray* pOptionValues = nullptr;
  std::string strOriginal;        // the value the host loaded (GBK)

  // The value of the chosen option: nothing when no option is chosen or the
  // index lies outside the value table (a typed value of a combo cell).
  std::optional<std::uint32_t> SelectedOptionValue() const {
    if (!pOptionValues || nCurSel < 0 || static_cast<size_t>(nCurSel) >= pOptionValues->size()) return std::nullopt;
    return (*pOptionValues)[static_cast<size_t>(nCurSel)];
  }
  bool IsModified() const { return (nState & GVIS_MODIFIED) != 0; }
};

// One cell in transit between the grid, its editors and its parent.
struct GRID_ITEM {
  int row = 0;
  int col = 0;
  unsigned mask = 0;
  unsigned nState = 0;
  unsigned nFormat = 0;
  std::string strText;
  int nImage = -1;
  qxfw::COLORREF crBack = CLR_DEFAULT;
  qxfw::COLORREF crText = CLR_DEFAULT;
  std::intptr_t lParam = 0;
  QFont lfFont;
  qxfw::COLORREF crModifiedBack = CLR_DEFAULT;
  qxfw::COLORREF crModifiedText = qxfw::RGB(255, 0, 0);
  int nType = 0;
  int nCurSel = -1;
  const CStringArray* pOptions = nullptr;
  const CDWordArray* pOptionValues = nullptr;
  std::string strOriginal;
};

class CGridCtrl;

struct GRID_NMHDR {
  CGridCtrl* hwndFrom = nullptr;  // the grid that sends it
  int idFrom = 0;
  int code = 0;
};

struct GRID_NOTIFY {
  GRID_NMHDR hdr;
  int row = 0;
  int col = 0;
  int extra = 0;
};

// End-of-edit report of an in-place editor (code GN_ENDEDIT, mask 5):
// the editor's text, the key that ended it in lParam (0: the focus was lost),
// the list's selection in nCurSel, and the modifiers held with the key.
struct GRID_DISPINFO {
  GRID_NMHDR hdr;
  GRID_ITEM item;
  unsigned keyFlags = 0;  // GKF_*
};

// Images drawn at the left of cells (the row marks and check boxes). Owned
// by the host; the grid only draws from it.
class CGridImageList {
 public:
  // Cuts a horizontal strip into images `cx` pixels wide; pixels of `mask`
  // become transparent.
  bool Create(const QPixmap& strip, int cx, const QColor& mask);
  void Add(const QPixmap& image) { m_images.push_back(image); }
  int GetImageCount() const { return m_images.size(); }
  QSize GetImageSize() const { return m_images.isEmpty() ? QSize() : m_images.front().size(); }
  bool Draw(class QPainter& p, int index, const QPoint& at) const;

 private:
  QVector<QPixmap> m_images;
};

class CGridCellEdit;
class CGridCellList;

// The grid is also a command target: the framework's edit commands
// (CGridCtrl::ID_EDIT_COPY ...) with update handlers, so a WM_COMMAND for the
// grid's window or a dialog that routes commands to it reaches them.
class CGridCtrl : public QAbstractScrollArea, public qxfw::CmdTarget {
  Q_OBJECT

 public:
  static constexpr const char* kWindowClass = "KSTNGridCtrl";
  // Name of the dynamic property that carries a control's identifier.
  static constexpr const char* kCtrlIdProperty = "ctrlId";
  static constexpr unsigned ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637,
                            ID_EDIT_SELECT_ALL = 57642;
  // Longest text (GBK bytes) that paste puts into one cell: no cell of any
  // dialog holds more than a name or a number, and a cell of megabytes
  // would freeze the window while it is drawn.
  static constexpr size_t kMaxPastedFieldBytes = 256;

  explicit CGridCtrl(QWidget* parent = nullptr);
  CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent = nullptr);
  ~CGridCtrl() override;

  static bool RegisterWindowClass();

  // --- fields that hosts write directly after attachment -----------------
  qxfw::COLORREF crTextColour;
  qxfw::COLORREF crTextBkColour;
  qxfw::COLORREF crBkColour;
  qxfw::COLORREF crFixedTextColour;
  qxfw::COLORREF crFixedBkColour;
  qxfw::COLORREF crGridLineColour;
  int nGridLines = 3;
  bool bEditable = true;
  bool bAllowDragDrop = false;
  bool bEnableSelection = true;
  bool bSortOnClick = true;
  bool bAllowRowResize = true;
  bool bAllowColumnResize = true;
  const CGridImageList* pImageList = nullptr;
  int nRowsPerWheelNotch;

  // --- table size -----------------------------------------------------------
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  bool SetRowCount(int nRows);
  bool SetColumnCount(int nCols);
  bool SetFixedRowCount(int nFixedRows);
  bool SetFixedColumnCount(int nFixedCols);
  int GetRowHeight(int row) const;
  bool SetRowHeight(int row, int height);
  int GetColumnWidth(int col) const;
  bool SetColumnWidth(int col, int width);
  int GetDefCellWidth() const { return m_nDefCellWidth; }
  int GetDefCellHeight() const { return m_nDefCellHeight; }
  int GetMargin() const { return m_nMargin; }

  // --- cells -------------------------------------------------------------------
  GRID_CELL* GetCell(int row, int col) const;
  bool IsValid(int row, int col) const { return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols; }
  bool IsValid(const CCellID& c) const { return IsValid(c.row, c.col); }
  bool IsValidRange(const CCellRange& r) const;
  virtual std::string GetItemText(int row, int col) const;
  bool SetItemText(int row, int col, const std::string& text);
  unsigned GetItemState(int row, int col) const;
  bool SetItemState(int row, int col, unsigned state);
  unsigned GetItemFormat(int row, int col) const;
  int GetItemImage(int row, int col) const;
  QFont GetItemFont(int row, int col) const;
  bool SetItemFont(int row, int col, const QFont& font);
  bool GetItem(GRID_ITEM* item) const;
  bool IsCellEditable(int row, int col) const;
  bool IsCellFixed(int row, int col) const { return row < m_nFixedRows || col < m_nFixedCols; }
  void DeleteAllItems();

  void SetModified(bool bModified = true, int row = -1, int col = -1);
  bool GetModified() const { return m_bModified; }

  // --- font (the window's font message) ---------------------------------------
  void SetFont(const QFont& font, bool redraw = true);
  QFont GetFont() const { return m_gridFont; }

  // --- layout -------------------------------------------------------------------
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  int GetVirtualHeight() const;
  int GetVirtualWidth() const;
  void ResetScrollBars();
  void ExpandColumnsToFit();
  void ExpandRowsToFit();
  void ExpandToFit();
  bool AutoSizeColumn(int col);
  bool AutoSizeRow(int row);
  void EnsureVisible(int row, int col);
  void EnsureVisible(const CCellID& c) { EnsureVisible(c.row, c.col); }
  CCellID GetTopleftNonFixedCell() const;
  bool GetCellOrigin(int row, int col, QPoint* p) const;
  bool GetCellRect(int row, int col, QRect* r) const;
  CCellRange GetVisibleNonFixedCellRange(QRect* r = nullptr) const;
  bool IsCellVisible(int row, int col) const;
  virtual QSize GetCellExtent(int row, int col) const;
  // The heavier font (weight 600) of fixed cells and of the focus headers;
  // emboldened when the face has no such weight.
  static QFont HeavyFont(QFont f);
  int GetScrollPos32(int bar, bool getTrackPos = false) const;  // bar: Qt::Horizontal / Qt::Vertical
  bool SetScrollPos32(int bar, int pos);
  int GetVScrollMax() const { return m_nVScrollMax; }
  int GetHScrollMax() const { return m_nHScrollMax; }
  // Scroll requests, as the scroll bars send them.
  virtual void OnVScroll(int sbCode);
  virtual void OnHScroll(int sbCode);
  void RedrawCell(int row, int col);
  void InvalidateCellRect(const CCellID& c);
  // Client area (the viewport).
  QRect GetClientRect() const;

  // --- focus, mouse, keyboard -------------------------------------------------
  CCellID SetFocusCell(int row, int col);
  CCellID SetFocusCell(const CCellID& c) { return SetFocusCell(c.row, c.col); }
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  CCellID GetCellFromPt(const QPoint& p, bool allowFixed = true) const;
  bool MouseOverColumnResizeArea(const QPoint& p) const;
  bool MouseOverRowResizeArea(const QPoint& p) const;
  int GetMouseMode() const { return m_nMouseMode; }
  static int GetMouseScrollLines();
  // The grid's key-down handling (arrows, TAB, paging, Delete, Ctrl shortcuts).
  void OnKeyDown(int key, unsigned keyFlags);
  // Mouse wheel of `delta` (120 per notch): posts line or page scrolls. Deltas
  // too small for a line (touchpads, smooth wheels) add up across events.
  void OnMouseWheel(int delta);
  // Ctrl+Tab and Ctrl+Shift+Tab: ends any in-place edit and gives the focus
  // to the next (previous) control of the dialog.
  void FocusNextControl(bool forward);

  // --- selection (every host switches it off) --------------------------------
  void ResetSelectedRange();
  void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false);
  CCellRange GetSelectedCellRange() const;
  void SelectAllCells();
  void SelectColumns(CCellID current);
  void SelectRows(CCellID current);
  void SelectCells(CCellID current);
  void OnSelecting(const CCellID& current);
  int GetSelectedCount() const { return static_cast<int>(m_SelectedCells.size()); }

  // --- editing ---------------------------------------------------------------------
  virtual void OnEditCell(int row, int col, int nChar);
  virtual bool OnEndEditCell(GRID_ITEM* item);
  virtual bool ToggleCheckCell(const CCellID& cell);
  void OnEndInPlaceEdit(const GRID_DISPINFO& info);
  void OnInPlaceListSelChange(CGridCellList* list);
  // The open in-place editor, or null.
  QWidget* GetInPlaceEditor() const { return m_pEditor.data(); }
  // Called by an editor as it ends.
  void EditorClosed(QWidget* editor) {
    if (m_pEditor == editor) m_pEditor = nullptr;
  }

  // --- clipboard -------------------------------------------------------------------
  virtual void OnEditCopy();
  virtual void OnEditCut();
  virtual void OnEditPaste();
  virtual void OnEditSelectAll();
  virtual QMimeData* CopyTextFromGrid();
  virtual void CutSelectedText();
  virtual bool PasteTextToGrid(int row, int col, const QMimeData* data);
  bool CanCopy() const;
  bool CanCut() const;
  bool CanPaste() const;
  bool CanSelectAll() const { return bEnableSelection; }

  // --- notifications ---------------------------------------------------------------
  int GetDlgCtrlID() const;
  long SendMessageToParent(int code, int row, int col, int extra = 0);
  // The tracker bar shown while a divider is dragged (-1 none).
  int GetTrackerPos() const { return m_nTrackerPos; }

 signals:
  // A notification to the parent (GN_*).
  void gridNotify(const GRID_NOTIFY& nm);
  // A left-button release on a cell (posted, as the command message was).
  void gridCommand(int ctrlId);

 protected:
  // Delivers a notification: gridNotify, then the holding dialog's handler.
  virtual long NotifyParent(const GRID_NOTIFY& nm);

  virtual void OnDraw(QPainter& p, const QRect& clip);
  virtual bool DrawFixedCell(QPainter& p, int row, int col, QRect rect, bool erase = false);
  virtual bool DrawCell(QPainter& p, int row, int col, QRect rect, bool erase = false);
  virtual GRID_CELL* CreateCell(int row, int col);
  virtual void EmptyCell(GRID_CELL* cell, int row, int col);
  virtual QWidget* CreateInPlaceEditControl(const QRect& rect, unsigned style, int id, int row, int col,
                                            GRID_CELL* cell, int nChar);
  virtual QWidget* CreateInPlaceListControl(const QRect& rect, unsigned style, bool exRight, int id, int row,
                                            int col, GRID_CELL* cell, int nChar);
  virtual void OnFixedRowClick(const CCellID& cell);
  virtual void OnFixedColumnClick(const CCellID& cell);

  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Taking the keyboard focus without a focus cell (by Tab, as the window
  // becomes active or from code; not from a click or a scroll) makes the
  // first editable shown cell the focus cell: the keys then act as after a
  // click. The user's first press on that cell selects it as a press on
  // any other cell would, without starting an edit.
  void focusInEvent(QFocusEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  friend class CGridCellEdit;
  friend class CGridCellList;

  void Construct(int nRows, int nCols, int nFixedRows, int nFixedCols);
  void PreSubclassWindow();
  void OnSysColorChange();
  void OnLButtonDown(const QPoint& p, Qt::KeyboardModifiers mods);
  void OnLButtonUp(const QPoint& p);
  void OnLButtonDblClk(const QPoint& p);
  void OnRButtonDown(const QPoint& p);
  void OnRButtonUp(const QPoint& p);
  void OnMouseMove(const QPoint& p, bool leftHeld);
  void OnChar(int nChar, unsigned keyFlags);
  void OnCtrlShortcut(int key, int focusType);
  bool NextCellForKey(int key, bool shift, CCellID* next, bool* wrap);
  void DeleteFocusCellText();
  void MoveFocusByKey(const CCellID& next, int key, bool shift, bool wrap);
  bool IsCellWhollyVisible(int row, int col) const;
  int DividerIndex(bool column, int index, int offsetFromStart) const;
  void LayOutClientArea();
  void StartEditWithText(const QString& text);
  void OnScroll(bool vertical, int sbCode);
  void PostScroll(bool vertical, int sbCode);
  void EraseBkgnd(QPainter& p, const QRect& clip);
  void DrawGridLines(QPainter& p, const CCellRange& vis, const QRect& clip);
  void RedrawFixedCellsOf(int row, int col, bool rowChanged, bool colChanged);
  void StopTimer();
  void EndInPlaceEditIfAny();
  void TakeFocusToScroll();
  CCellID FirstFocusableCell() const;
  bool TakeChosenFocusCell();
  void ScrollPicture(bool vertical, const CCellID& oldTopLeft);
  int MaxScrollPos(bool vertical) const;
  int ColumnStartFromLeft(int col) const;  // x of a non-fixed column in content pixels
  int RowStartFromTop(int row) const;

  int m_nRows = 0, m_nFixedRows = 0, m_nCols = 0, m_nFixedCols = 0;
  std::vector<int> m_arRowHeights;
  std::vector<int> m_arColWidths;
  std::vector<std::vector<GRID_CELL*>> m_RowData;
  int m_nMargin = 0;
  int m_nDefCellWidth = 30;
  int m_nDefCellHeight = 8;
  int m_nVScrollMax = 0;
  int m_nHScrollMax = 0;
  QFont m_Logfont;     // font of new cells
  QFont m_gridFont;    // measuring and the in-place editors
  bool m_bModified = false;

  // System colours the grid colours were taken from.
  qxfw::COLORREF m_crWindowText, m_crWindowColour, m_cr3DFace, m_crShadow;

  int m_nMouseMode = gridctl::MOUSE_NOTHING;
  QPoint m_LastMousePoint, m_LeftClickDownPoint, m_RightClickDownPoint;
  CCellID m_LeftClickDownCell, m_RightClickDownCell, m_SelectionStartCell, m_idCurrentCell;
  int m_nTimerID = 0;
  int m_nTimerInterval = 25;
  int m_nResizeCaptureRange = 3;
  bool m_bCaptured = false;
  int m_nTrackerPos = -1;       // x (column sizing) or y (row sizing) of the tracker bar
  int m_nSizingIndex = -1;      // the column or row being sized
  std::set<CCellID> m_SelectedCells;
  std::set<CCellID> m_PrevSelectedCells;
  bool m_bOwnScroll = false;    // scroll bar values set by the grid's own handlers
  bool m_bDestroying = false;   // no notification leaves a grid being destroyed
  bool m_bScrollFocus = false;  // the focus comes with a scroll: no focus cell of its own
  bool m_bFocusCellChosen = false;  // the focus cell is the one focusInEvent chose
  int m_nWheelRemainder = 0;    // delta x lines not yet scrolled, from small wheel steps
  QPointer<QWidget> m_pEditor;
  QString m_strFirstText;       // text of an input-method commit that starts an edit
};

Q_DECLARE_METATYPE(GRID_NOTIFY)
