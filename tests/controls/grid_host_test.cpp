// A dialog template that places the grid as a custom widget, set up and read
// back the way the equipment dialogs do it.
#include <QDialog>
#include <QPainter>
#include <QTest>

#include <functional>

#include "controls/grid/gridedit.h"
#include "platform/ui/gbk.h"
#include "platform/ui/dialog.h"
#include "tests/controls/control_test_util.h"
#include "tests/controls/grid_fixture.h"
#include "ui_grid_host.h"

using namespace gridctl;

namespace {

// Four 16-pixel row marks: empty box, green tick, red cross, grey tick, on
// a green mask.
QPixmap MarkStrip() {
  QPixmap strip(64, 16);
  strip.fill(QColor(0, 255, 0));
  QPainter p(&strip);
  const QColor ticks[] = {Qt::transparent, QColor(0, 160, 0), QColor(200, 0, 0), QColor(128, 128, 128)};
  for (int i = 0; i < 4; ++i) {
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(i * 16 + 2, 2, 11, 11);
    if (i == 0) continue;
    p.setPen(QPen(ticks[i], 2));
    if (i == 2) {
      p.drawLine(i * 16 + 4, 4, i * 16 + 11, 11);
      p.drawLine(i * 16 + 11, 4, i * 16 + 4, 11);
    } else {
      p.drawLine(i * 16 + 4, 8, i * 16 + 7, 11);
      p.drawLine(i * 16 + 7, 11, i * 16 + 12, 4);
    }
  }
  return strip;
}

const CStringArray kCtPrimary = {"3000.00", "2500.00", "2000.00", "1250.00", "1200.00",
                                 "1000.00", "800.00",  "600.00",  "500.00",  "300.00"};
const CStringArray kCtSecondary = {"5.00", "1.00"};

// The sensor grid of an equipment dialog, on the window layer's dialog.
class CLineGridDlg : public qxfw::Dialog {
 public:
  static constexpr int kTemplate = 9607;
  CLineGridDlg() : Dialog(kTemplate, qxfw::Template<Ui::GridHostDialog>()) {
    SetHandlers({{6154, GN_ENDEDIT, [this](qxfw::Notification& n) {
                   const auto* nm = static_cast<const GRID_NOTIFY*>(n.data);
                   endEdits.emplace_back(nm->row, nm->col, nm->extra);
                 }}});
  }

  bool OnInitDialog() override {
    grid = itemAs<CGridCtrl>(6154);
    marks.Create(MarkStrip(), 16, QColor(0, 255, 0));
    grid->pImageList = &marks;
    grid->SetFont(font());
    grid->crTextColour = qxfw::RGB(0, 0, 0);
    grid->crTextBkColour = qxfw::RGB(255, 255, 255);
    grid->crBkColour = qxfw::RGB(160, 220, 150);
    grid->crFixedTextColour = qxfw::RGB(0, 0, 255);
    grid->crFixedBkColour = qxfw::RGB(166, 196, 236);
    grid->crGridLineColour = qxfw::RGB(0, 0, 128);
    grid->bAllowRowResize = grid->bAllowColumnResize = false;
    grid->bSortOnClick = false;
    grid->bEnableSelection = false;
    grid->ResetSelectedRange();
    grid->bAllowDragDrop = false;
    grid->SetRowCount(3);
    grid->SetFixedRowCount(1);
    grid->SetColumnCount(3);
    grid->SetFixedColumnCount(1);
    const int widths[] = {160, 80, 80};
    for (int c = 0; c < 3; ++c) grid->SetColumnWidth(c, widths[c]);
    grid->ResetScrollBars();
    grid->ExpandToFit();
    const char* headers[] = {"互感器", "原边额定值", "副边额定值"};
    for (int c = 0; c < 3; ++c) {
      grid->GetCell(0, c)->strText = headers[c];
      grid->GetCell(0, c)->nFormat = 0x8025;
    }
    const char* labels[] = {"电流１（A）", "电流２（A）"};
    const char* values[2][2] = {{"2500", "1"}, {"600", "5"}};
    for (int r = 1; r <= 2; ++r) {
      GRID_CELL* head = grid->GetCell(r, 0);
      head->strText = labels[r - 1];
      head->nFormat = 0x8024;
      head->nImage = 3;
      for (int c = 1; c <= 2; ++c) {
        GRID_CELL* cell = grid->GetCell(r, c);
        cell->nFormat = 0x8026;
        cell->nType = GVT_COMBO;  // g_CellKindCombo while editing
        cell->pOptions = c == 1 ? &kCtPrimary : &kCtSecondary;
        cell->strText = cell->strOriginal = values[r - 1][c - 1];
      }
    }
    return Dialog::OnInitDialog();
  }

  void OnOK() override {
    for (int r = 1; r <= 2; ++r) read.push_back({grid->GetItemText(r, 1), grid->GetItemText(r, 2)});
    Dialog::OnOK();
  }

  CGridCtrl* grid = nullptr;
  CGridImageList marks;
  std::vector<std::tuple<int, int, int>> endEdits;  // row, col, extra
  std::vector<std::pair<std::string, std::string>> read;
};

// Runs the dialog modally with `user` acting on it once it is active; the
// dialog's result.
int RunDialog(CLineGridDlg& dlg, const std::function<void(qxfw::Dialog&)>& user) {
  bool driven = false;
  qxfw::test::OnNextDialog(CLineGridDlg::kTemplate, [&](qxfw::Dialog& d) {
    driven = true;
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    user(d);
  });
  const int result = dlg.DoModal();
  EXPECT_TRUE(driven);
  return result;
}

// A click on a cell, then typing: the editor opens with the typed text.
void ClickAndType(CGridCtrl* grid, int row, int col, const char* text) {
  QRect rc;
  ASSERT_TRUE(grid->GetCellRect(row, col, &rc));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rc.center());
  gridtest::TypeKeys(text);
}

}  // namespace

TEST(GridHost, TemplateGridIsFilledEditedAndReadBack) {
  CLineGridDlg dlg;
  EXPECT_EQ(RunDialog(dlg, [&](qxfw::Dialog& d) {
    CGridCtrl* grid = dlg.grid;
    EXPECT_EQ(grid->GetDlgCtrlID(), 6154);
    EXPECT_EQ(grid->property("windowClass").toString(), QString::fromLatin1(CGridCtrl::kWindowClass));
    EXPECT_EQ(grid->GetVirtualWidth(), grid->viewport()->width());

    // The user clicks the primary rating of the first transformer, types 1200
    // and moves on with TAB to the secondary rating.
    ClickAndType(grid, 1, 1, "1200");
    auto* list = qobject_cast<CGridCellList*>(grid->GetInPlaceEditor());
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Tab);
    list = qobject_cast<CGridCellList*>(grid->GetInPlaceEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "1");
    // "1" is no option: it is entry 2; Up twice walks to "1.00" and "5.00",
    // each step reaching the cell at once.
    EXPECT_EQ(list->currentIndex(), 2);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(grid->GetItemText(1, 2), "1.00");
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(grid->GetItemText(1, 2), "5.00");
    qxtest::Shot(d, "grid_line_dialog");
    QTest::keyClick(list, Qt::Key_Tab);
    // Return belongs to the dialog: OK.
    QTest::keyClick(grid, Qt::Key_Return);
  }), qxfw::IDOK);
  using Row = std::pair<std::string, std::string>;
  EXPECT_EQ(dlg.read, (std::vector<Row>{{"1200", "5.00"}, {"600", "5"}}));
  EXPECT_EQ(dlg.grid->GetCell(1, 2)->nCurSel, 0);
  EXPECT_FALSE(dlg.grid->GetCell(2, 1)->IsModified());
  EXPECT_EQ(dlg.grid->GetItemText(1, 0), "电流１（A）");
  // The dialog's handler table saw every change, the list picks with their index.
  EXPECT_EQ(dlg.endEdits, (std::vector<std::tuple<int, int, int>>{{1, 1, 0}, {1, 2, 1}, {1, 2, 0}}));
}

TEST(GridHost, CtrlTabFromAnEditorGoesOnToTheDialogsButtons) {
  CLineGridDlg dlg;
  EXPECT_EQ(RunDialog(dlg, [&](qxfw::Dialog& d) {
    CGridCtrl* grid = dlg.grid;
    ClickAndType(grid, 1, 1, "1200");
    ASSERT_NE(grid->GetInPlaceEditor(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(grid->GetInPlaceEditor(), nullptr);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 1));
    QWidget* ok = d.item(1);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    // Back into the grid, which keeps its focus cell, and on to OK again.
    QTest::keyClick(ok, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Space);
  }), qxfw::IDOK);
  EXPECT_EQ(dlg.read.at(0).first, "1200");
}
