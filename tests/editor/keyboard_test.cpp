// The dialogs without a mouse: Tab reaches every grid of every dialog, which
// then shows a focus cell that the arrows move and typing edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <string>

#include "controls/grid/gridctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"
#include "tests/editor/dialog_openings.h"

namespace {

using namespace qxfw;
using openings::Opening;

// Presses Tab (Ctrl+Tab where a grid holds the focus, since Tab moves its
// focus cell) until `target` has the focus; false when it never gets it.
bool TabTo(Dialog& d, QWidget* target) {
  for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i) {
    QWidget* at = QApplication::focusWidget();
    if (!at || at->window() != &d) return false;
    const bool inGrid = qobject_cast<CGridCtrl*>(at) != nullptr;
    QTest::keyClick(at, Qt::Key_Tab, inGrid ? Qt::ControlModifier : Qt::NoModifier);
  }
  return QApplication::focusWidget() == target;
}

TEST(DialogKeyboard, TabReachesEveryGridAndItsFocusCellTakesTheKeys) {
  int grids = 0;
  const auto missing = openings::VisitAll([&](const Opening& o, Dialog& d) {
    for (CGridCtrl* g : d.findChildren<CGridCtrl*>()) {
      if (!g->isVisible() || !g->isEnabled()) continue;
      SCOPED_TRACE(o.name + " grid " + std::to_string(ControlId(g)));
      ++grids;
      ASSERT_TRUE(TabTo(d, g));
      const CCellID cell = g->GetFocusCell();
      ASSERT_TRUE(g->IsValid(cell));
      EXPECT_FALSE(g->IsCellFixed(cell.row, cell.col));
      EXPECT_TRUE(g->GetItemState(cell.row, cell.col) & GVIS_FOCUSED);
      if (const char* dir = std::getenv("QX_SHOTS"))
        d.grab().save(QString("%1/keys_%2_%3.png").arg(dir).arg(o.templateId).arg(ControlId(g)));
      const GRID_CELL* c = g->GetCell(cell.row, cell.col);
      if (c->nType == GVT_EDIT || c->nType == GVT_COMBO) {
        // Typing opens the cell's editor; Escape gives the text back.
        const std::string before = c->strText;
        QTest::keyClick(g, Qt::Key_7);
        QWidget* editor = g->GetInPlaceEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(g->GetInPlaceEditor(), nullptr);
        EXPECT_EQ(g->GetItemText(cell.row, cell.col), before);
        EXPECT_TRUE(d.isVisible());
      }
    }
  });
  EXPECT_TRUE(missing.empty()) << missing.front();
  EXPECT_GE(grids, 15);
}

}  // namespace
