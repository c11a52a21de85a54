#pragma once
// Shared pieces of the advanced-configuration dialog tests: the editing or
// viewing mode of the editor while a test runs, and the cells of dialog
// grids.
#include <QImage>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <string>

#include "common/mode.h"
#include "controls/grid/gridctrl.h"
#include "controls/sortlist/multi_column_sort_list_ctrl.h"
#include "model/wirfile.h"

namespace advtest {

// Sets the mode flags and the cell kinds as the editor's entry does, and
// restores them afterwards.
class EditorMode {
 public:
  explicit EditorMode(uint32_t flags = 2) : flags_(g_ShowFlags) {
    kinds_[0] = g_CellKindEdit;
    kinds_[1] = g_CellKindList;
    kinds_[2] = g_CellKindCombo;
    kinds_[3] = g_CellKindCheck;
    g_ShowFlags = flags;
    const bool viewing = (flags & 0x0F) == 1;
    g_CellKindEdit = viewing ? 0 : 1;
    g_CellKindList = viewing ? 0 : 2;
    g_CellKindCombo = viewing ? 0 : 3;
    g_CellKindCheck = viewing ? 0 : 4;
  }
  ~EditorMode() {
    g_ShowFlags = flags_;
    g_CellKindEdit = kinds_[0];
    g_CellKindList = kinds_[1];
    g_CellKindCombo = kinds_[2];
    g_CellKindCheck = kinds_[3];
  }

 private:
  uint32_t flags_;
  int kinds_[4];
};

inline std::string Text(CGridCtrl* g, int row, int col) {
  const GRID_CELL* c = g ? g->GetCell(row, col) : nullptr;
  return c ? c->strText : std::string("<no cell>");
}

// Chooses option `option` of a channel cell, as its drop-down list does.
inline void ChooseOption(CGridCtrl* g, int row, int col, int option) {
  GRID_CELL* c = g->GetCell(row, col);
  c->nCurSel = option;
  c->strText = (*c->pOptions)[static_cast<size_t>(option)];
}

// The option of a channel cell that offers channel `chnl`; -1 when absent.
inline int OptionOf(CGridCtrl* g, int row, int col, uint32_t chnl) {
  const GRID_CELL* c = g->GetCell(row, col);
  if (!c || !c->pOptionValues) return -1;
  for (size_t i = 0; i < c->pOptionValues->size(); ++i) {
    if ((*c->pOptionValues)[i] == chnl) return static_cast<int>(i);
  }
  return -1;
}

// Saves a picture of a window for looking at it (QX_GRAB_DIR set).
inline void Grab(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("QX_GRAB_DIR");
  if (dir.isEmpty() || !w) return;
  w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromLatin1(name) + ".png");
}

// A left click on a row of a list, as the user makes it.
inline void ClickRow(CMultiColumnSortListCtrl& list, int row) {
  const QRect r = list.visualItemRect(list.RowItem(row));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

inline const U1U2CH_MAP* Entry(CWIRFile& f, uint32_t unit, uint16_t role, uint16_t kind, uint8_t code) {
  return f.U1U2CHMapGet(unit, role, kind, code);
}

}  // namespace advtest
