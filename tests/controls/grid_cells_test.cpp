// The grid's cell store and the operations hosts call.
#include <QTest>

#include "tests/controls/grid_fixture.h"

using namespace gridctl;

using gridtest::GridHost;
using gridtest::Note;

TEST(GridCells, EmptyGridHasNoCellsAndPaintsOnlyTheOutsideColour) {
  GridHost h(120, 80);
  ASSERT_TRUE(h.Show());
  CGridCtrl& g = *h.grid;
  EXPECT_EQ(g.GetRowCount(), 0);
  EXPECT_EQ(g.GetColumnCount(), 0);
  EXPECT_EQ(g.GetCell(0, 0), nullptr);
  EXPECT_FALSE(g.GetFocusCell().IsValid());
  // Assigned after the grid is shown and without asking for a repaint; grab() renders the widget
  // anew, so the colour still reaches the picture.
  g.crBkColour = qxfw::RGB(160, 220, 150);
  const QImage img = h.vp()->grab().toImage();
  const QColor want = gridtest::Ref(g.crBkColour);
  // Mismatches are counted, so a failure reports one number and not a line for each of the pixels.
  int other = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) other += img.pixelColor(x, y) != want;
  EXPECT_EQ(other, 0);
}

TEST(GridCells, GrowingCopiesTheFormatAboveAndShrinkingDropsCellsAndFocus) {
  GridHost h;
  CGridCtrl& g = *h.grid;
  g.SetColumnCount(2);
  g.SetRowCount(3);
  // The two columns get different formats, so a copy taken from the wrong column would be noticed.
  // Rows 3 and 4 must both end up with the formats of row 2.
  g.GetCell(2, 0)->nFormat = 0x8026;
  g.GetCell(2, 1)->nFormat = 0x8025;
  g.SetRowCount(5);
  for (int r = 3; r < 5; ++r) {
    EXPECT_EQ(g.GetRowHeight(r), g.GetDefCellHeight());
    EXPECT_EQ(g.GetCell(r, 0)->nFormat, 0x8026u);
    EXPECT_EQ(g.GetCell(r, 1)->nFormat, 0x8025u);
  }
  // Row 3 is among the rows 2 to 4 that the next call removes, so the focus cell goes with it.
  g.SetFocusCell(3, 1);
  g.SetRowCount(2);
  EXPECT_EQ(g.GetRowCount(), 2);
  EXPECT_EQ(g.GetCell(2, 0), nullptr);
  EXPECT_FALSE(g.GetFocusCell().IsValid());
  // The focus leaving is told to the parent.
  EXPECT_EQ(h.notes.back(), Note(GN_FOCUSLEAVING, 3, 1, 0));
}

// Fixed rows are part of the row count: one row has to become two before two can be fixed. The
// columns, not set here at all, have to reach three.
TEST(GridCells, FixedCountsGrowTheTableFirst) {
  GridHost h;
  h.grid->SetRowCount(1);
  EXPECT_TRUE(h.grid->SetFixedRowCount(2));
  EXPECT_EQ(h.grid->GetRowCount(), 2);
  EXPECT_EQ(h.grid->GetFixedRowCount(), 2);
  EXPECT_TRUE(h.grid->SetFixedColumnCount(3));
  EXPECT_EQ(h.grid->GetColumnCount(), 3);
}

// In a 5 x 3 grid row 5 and column 3 are the first positions outside. Size 0 is accepted, as it is
// how a row or column gets hidden. The getters answer -1 outside the grid, a value that no
// accepted size can have.
TEST(GridCells, SizeSettersRefusePositionsOutsideAndNegativeSizes) {
  GridHost h;
  h.Fill(5, 3);
  CGridCtrl& g = *h.grid;
  struct Case {
    int index, size;
    bool row, ok;
  } cases[] = {
      {5, 0, true, false}, {2, -1, true, false}, {-1, 10, true, false}, {2, 0, true, true},
      {3, 10, false, false}, {1, -5, false, false}, {2, 0, false, true}, {0, 99, false, true},
  };
  for (const Case& c : cases) {
    const bool ok = c.row ? g.SetRowHeight(c.index, c.size) : g.SetColumnWidth(c.index, c.size);
    EXPECT_EQ(ok, c.ok) << (c.row ? "row " : "col ") << c.index << " size " << c.size;
    if (ok) {
      EXPECT_EQ(c.row ? g.GetRowHeight(c.index) : g.GetColumnWidth(c.index), c.size);
    }
  }
  EXPECT_EQ(g.GetColumnWidth(-1), -1);
  EXPECT_EQ(g.GetRowHeight(5), -1);
}

TEST(GridCells, GettersOutsideTheGridGiveTheirStatedValues) {
  GridHost h;
  h.Fill(3, 3);
  CGridCtrl& g = *h.grid;
  EXPECT_EQ(g.GetItemText(3, 0), "");
  EXPECT_EQ(g.GetItemFormat(-1, 0), 0u);
  EXPECT_EQ(g.GetItemImage(0, 3), -1);
  EXPECT_EQ(g.GetItemFont(9, 9), g.GetFont());
  EXPECT_FALSE(g.SetItemText(3, 3, "x"));
  GRID_ITEM item;
  // Row 4 is beyond the last row, 2, so the call fails whatever the column is.
  item.row = 4;
  EXPECT_FALSE(g.GetItem(&item));
}

TEST(GridCells, GetItemCopiesOnlyTheMaskedFields) {
  GridHost h;
  h.Fill(3, 3);
  GRID_CELL* cell = h.grid->GetCell(1, 2);
  cell->nImage = 3;
  cell->nCurSel = 2;
  cell->crBack = qxfw::RGB(225, 225, 225);
  GRID_ITEM item;
  item.row = 1;
  item.col = 2;
  // Image and background are set in the cell but left out of the mask, so the item must keep its
  // initial -1 and CLR_DEFAULT for them.
  item.mask = GVIF_TEXT | GVIF_CURSEL;
  ASSERT_TRUE(h.grid->GetItem(&item));
  EXPECT_EQ(item.strText, "1,2");
  EXPECT_EQ(item.nCurSel, 2);
  EXPECT_EQ(item.nImage, -1);
  EXPECT_EQ(item.crBack, CLR_DEFAULT);
}

TEST(GridCells, SetFontReachesEveryCellAndSetsTheMetrics) {
  GridHost h;
  h.Fill(3, 3);
  QFont other("WenQuanYi Micro Hei", 20);
  // One cell starts with a font of its own, to show that SetFont replaces that too.
  h.grid->GetCell(1, 1)->lfFont = other;
  QFont dialogFont("WenQuanYi Micro Hei", 9);
  h.grid->SetFont(dialogFont);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(h.grid->GetCell(r, c)->lfFont, dialogFont) << r << "," << c;
  const QFontMetrics fm(dialogFont);
  // With a space 4 wide, a height of 15, no leading and an average width of 7, the default cell is
  // 15 + 0 + 4 = 19 high and 2 * 4 + 12 * 7 = 92 wide.
  const int margin = fm.horizontalAdvance(QLatin1Char(' '));
  EXPECT_EQ(h.grid->GetMargin(), margin);
  EXPECT_EQ(h.grid->GetDefCellHeight(), fm.height() + fm.leading() + margin);
  EXPECT_EQ(h.grid->GetDefCellWidth(), 2 * margin + 12 * fm.averageCharWidth());
  // Existing rows keep their sizes.
  EXPECT_EQ(h.grid->GetRowHeight(1), 20);
}

TEST(GridCells, ModifiedMarksFollowTheGridWideFlag) {
  GridHost h;
  h.Fill(5, 5);
  CGridCtrl& g = *h.grid;
  g.SetModified(true, 1, 1);
  g.SetModified(true, 2, 3);
  // While the grid-wide flag is set, clearing one cell touches that cell alone: (1, 1) keeps its
  // mark and the grid stays modified.
  g.SetModified(false, 2, 3);
  EXPECT_FALSE(g.GetCell(2, 3)->IsModified());
  EXPECT_TRUE(g.GetCell(1, 1)->IsModified());
  EXPECT_TRUE(g.GetModified());
  g.SetModified(false);
  EXPECT_FALSE(g.GetModified());
  EXPECT_FALSE(g.GetCell(1, 1)->IsModified());
  // With the grid-wide flag clear, clearing one cell clears them all.
  g.GetCell(3, 3)->nState |= GVIS_MODIFIED;
  g.SetModified(false, 1, 2);
  EXPECT_FALSE(g.GetCell(3, 3)->IsModified());
}

TEST(GridCells, NotificationsCarryTheGridAndItsIdentifier) {
  GridHost h;
  h.Fill(3, 3);
  h.grid->SetFocusCell(1, 1);
  EXPECT_EQ(h.last.hdr.hwndFrom, h.grid);
  EXPECT_EQ(h.last.hdr.idFrom, 6155);
  EXPECT_EQ(h.last.hdr.code, GN_FOCUSSET);
  // A grid without a parent window sends nothing.
  CGridCtrl orphan;
  int seen = 0;
  // Connected before the first change, so signals from resizing would be counted as well as those
  // from the focus move.
  QObject::connect(&orphan, &CGridCtrl::gridNotify, [&](const GRID_NOTIFY&) { ++seen; });
  orphan.SetRowCount(2);
  orphan.SetColumnCount(2);
  orphan.SetFocusCell(1, 1);
  EXPECT_EQ(seen, 0);
}

TEST(GridCells, EditRequestOnCellsWithoutEditorStillAnnouncesTheEdit) {
  GridHost h;
  h.Fill(3, 3, GVT_READONLY);
  ASSERT_TRUE(h.Show());
  h.grid->GetCell(1, 2)->nType = GVT_LIST;  // no option list
  // Empties the list of notes, so that the next Take holds only what the two edit requests caused.
  h.Take();
  h.grid->OnEditCell(1, 1, GK_LBUTTON);
  h.grid->OnEditCell(1, 2, GK_LBUTTON);
  EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_BEGINEDIT, 1, 1, 0}, {GN_BEGINEDIT, 1, 2, 0}}));
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
}

TEST(GridCells, ViewingModeCheckBoxesDoNotToggle) {
  // In viewing mode hosts give their check-box cells the kind 0.
  GridHost h;
  h.Fill(3, 3, GVT_READONLY);
  ASSERT_TRUE(h.Show());
  h.grid->GetCell(1, 1)->nImage = 0;
  // An odd number of clicks: a cell that toggled on each would end at 1 and not come back to 0
  // unnoticed.
  for (int i = 0; i < 3; ++i) h.Click(1, 1);
  EXPECT_EQ(h.grid->GetCell(1, 1)->nImage, 0);
}

// The table has three entries, so index 3 is the first one outside, and -1 stands for no choice.
// The optional result keeps "no value" apart from a table value of 0.
TEST(GridCells, SelectedOptionValueSaysNoValueOutsideTheTable) {
  const CDWordArray values = {101, 102, 103};
  GRID_CELL cell;
  EXPECT_FALSE(cell.SelectedOptionValue());  // no table
  // The cell only points to the table, which therefore has to outlive its use.
  cell.pOptionValues = &values;
  struct Case {
    int sel;
    std::optional<uint32_t> want;
  } cases[] = {{-1, std::nullopt}, {0, 101u}, {2, 103u}, {3, std::nullopt}, {100, std::nullopt}};
  for (const Case& c : cases) {
    cell.nCurSel = c.sel;
    EXPECT_EQ(cell.SelectedOptionValue(), c.want) << "index " << c.sel;
  }
}
