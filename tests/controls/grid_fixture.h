#pragma once
// A host window with one grid, shown and active, that records every
// notification the grid sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <string>
#include <tuple>
#include <vector>

#include "controls/grid/gridctrl.h"

namespace gridtest {

using Note = std::tuple<int, int, int, int>;  // code, row, col, extra

inline QColor Ref(qxfw::COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

class GridHost {
 public:
  // A grid whose client area (viewport) is exactly w x h pixels while no
  // scroll bar shows.
  explicit GridHost(int w = 400, int h = 240, bool scrollBars = true) {
    window.resize(w + 40, h + 40);
    grid = new CGridCtrl(&window);
    grid->setFrameShape(QFrame::NoFrame);
    if (!scrollBars) {
      grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    grid->setGeometry(0, 0, w, h);
    grid->setProperty(CGridCtrl::kCtrlIdProperty, 6155);
    QObject::connect(grid, &CGridCtrl::gridNotify, &window, [this](const GRID_NOTIFY& nm) {
      notes.emplace_back(nm.hdr.code, nm.row, nm.col, nm.extra);
      last = nm;
    });
  }

  // The grid goes first: an open editor must not report to a host whose
  // records are already gone.
  ~GridHost() { delete grid; }

  bool Show() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }

  // A table of `rows` x `cols` with one fixed row and column, every cell of
  // `type` holding "r,c" texts, 20-pixel rows and 60-pixel columns.
  void Fill(int rows, int cols, int type = GVT_EDIT, int fixedRows = 1, int fixedCols = 1) {
    grid->SetRowCount(rows);
    grid->SetColumnCount(cols);
    grid->SetFixedRowCount(fixedRows);
    grid->SetFixedColumnCount(fixedCols);
    for (int r = 0; r < rows; ++r) grid->SetRowHeight(r, 20);
    for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, 60);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        GRID_CELL* cell = grid->GetCell(r, c);
        cell->strText = std::to_string(r) + "," + std::to_string(c);
        cell->strOriginal = cell->strText;
        cell->nFormat = gridctl::DT_SINGLELINE | gridctl::DT_VCENTER | gridctl::DT_END_ELLIPSIS;
        if (r >= fixedRows && c >= fixedCols) cell->nType = type;
      }
    grid->ResetScrollBars();
  }

  // A field of the window just before (or after) the grid in the tab order.
  QLineEdit* AddField(bool beforeGrid) {
    auto* field = new QLineEdit(&window);
    field->move(beforeGrid ? 0 : 200, 250);
    if (beforeGrid) QWidget::setTabOrder(field, grid);
    else QWidget::setTabOrder(grid, field);
    return field;
  }

  QWidget* vp() const { return grid->viewport(); }

  // Centre of a cell in viewport coordinates.
  QPoint Centre(int row, int col) const {
    QRect r;
    EXPECT_TRUE(grid->GetCellRect(row, col, &r)) << row << "," << col;
    return r.center();
  }

  void Click(int row, int col, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(vp(), b, {}, Centre(row, col)); }

  // A double click as the window system delivers it: press, release, double
  // click in place of the second press, release.
  void DoubleClick(int row, int col) {
    const QPoint p = Centre(row, col);
    QTest::mousePress(vp(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, p);
  }

  std::vector<Note> Take() {
    std::vector<Note> out;
    out.swap(notes);
    return out;
  }

  QWidget window;
  CGridCtrl* grid;
  std::vector<Note> notes;
  GRID_NOTIFY last{};
};

// Types `text` as the user does: each key goes to the focused widget.
inline void TypeKeys(const char* text) {
  for (const char* p = text; *p; ++p) QTest::keyClick(QApplication::focusWidget(), *p);
}

// Process the posted events (editor close, posted scrolls).
inline void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace gridtest
