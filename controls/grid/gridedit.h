#pragma once
// The grid's in-place editors: a single-line edit over a text cell, and a
// drop-down list or drop-down combo over a list or combo cell. Each lives
// until it loses the focus, reports its result to the grid (GRID_DISPINFO,
// GN_ENDEDIT) and then deletes itself.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRect>

#include <string>

#include "controls/grid/gridctrl.h"

namespace gridctl {
// Styles passed to the editors' creation.
enum : unsigned {
  ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002,
  CBS_DROPDOWN = 0x0002, CBS_DROPDOWNLIST = 0x0003,
};
}  // namespace gridctl

// Flags of CGridCellEdit.
enum : unsigned { GCE_EXIT_ON_ARROWS = 0x1, GCE_EXPAND_WITH_TEXT = 0x2 };

class CGridCellEdit : public QLineEdit {
  Q_OBJECT
 public:
  CGridCellEdit(CGridCtrl* grid, const QRect& rect, unsigned style, int id, int row, int col,
                const std::string& initText, int nChar, const QString& firstText = QString());
  unsigned GetFlags() const { return m_nFlags; }
  int GetLastKey() const { return m_nLastKey; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void EndEdit();
  void Widen();
  void LeaveWithKey(int key, unsigned flags);

  QPointer<CGridCtrl> m_pGrid;
  QString m_strInitText;
  int m_nRow, m_nCol, m_nId;
  int m_nLastKey = 0;
  unsigned m_nKeyFlags = 0;
  unsigned m_nFlags;
  bool m_bExitDone = false;
};

// The editable field of a drop-down combo.
class CGridCellListEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CGridCellListEdit(QWidget* parent) : QLineEdit(parent) {}
};

class CGridCellList : public QComboBox {
  Q_OBJECT
 public:
  CGridCellList(CGridCtrl* grid, const QRect& rect, unsigned style, bool exRight, int id, int row, int col,
                const CStringArray* options, const std::string& initText, int initCurSel, int nChar,
                const QString& firstText = QString());
  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }
  // Lines of the drop-down part (1 to 8) and the rectangle with it dropped.
  int GetDropLines() const { return m_nNumLines; }
  QRect GetDroppedRect() const { return m_rcDropped; }
  // Index of the chosen entry: for the drop-down combo, the entry whose text
  // equals the typed text (-1 when none does).
  int CurrentSelection() const;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void EndEdit();
  void LeaveWithKey(int key, unsigned flags);
  void RestoreInitial();

  QPointer<CGridCtrl> m_pGrid;
  QString m_strInitText;
  int m_nInitSel = -1;   // the entry shown when the list opened
  int m_nCellCurSel;     // the cell's chosen index then, given back by Escape
  int m_nRow, m_nCol, m_nId;
  int m_nNumLines = 1;
  QRect m_rcDropped;
  int m_nLastKey = 0;
  unsigned m_nKeyFlags = 0;
  bool m_bExitDone = false;
};
