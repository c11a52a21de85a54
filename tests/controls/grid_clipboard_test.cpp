// Paste into the grid, and copy and cut with and without a selection.
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "platform/ui/gbk.h"
#include "tests/controls/control_test_util.h"
#include "tests/controls/grid_fixture.h"

using namespace gridctl;

using gridtest::GridHost;
using gridtest::Note;

namespace {

// `text` is GBK, as the literals of the system.
void Paste(GridHost& h, int row, int col, const char* text) {
  QApplication::clipboard()->setText(qxfw::FromGbk(text));
  // Moving the focus sends notifications of its own. They are dropped by Take before the paste, so
  // the notes a test reads afterwards come from the paste alone.
  h.grid->SetFocusCell(row, col);
  h.Take();
  h.grid->OnEditPaste();
}

}  // namespace

// The paste starts at (2, 3) of a 6 x 6 grid, where all the texts fit. An empty line still uses up
// a row and empties its first cell, as (3, 3) in the second case shows, while a line break at the
// very end adds no row.
TEST(GridPaste, SplittingIntoCells) {
  struct Case {
    const char* text;
    std::vector<std::pair<CCellID, std::string>> want;  // cells that change
  } cases[] = {
      {"1.5\t2.5\r\n3\t4\r\n", {{{2, 3}, "1.5"}, {{2, 4}, "2.5"}, {{3, 3}, "3"}, {{3, 4}, "4"}}},
      {"a\n\nb", {{{2, 3}, "a"}, {{3, 3}, ""}, {{4, 3}, "b"}}},
      {"a,b", {{{2, 3}, "a"}, {{2, 4}, "b"}}},
      {"x\t\t,y", {{{2, 3}, "x"}, {{2, 4}, "y"}}},        // runs of separators count as one
      {"  7  \t 8\r", {{{2, 3}, "7"}, {{2, 4}, "8"}}},    // trimmed
      {"p\tq\tr\ns\tt\tu", {{{2, 3}, "p"}, {{2, 4}, "q"}, {{2, 5}, "r"}, {{3, 3}, "s"}, {{3, 4}, "t"}, {{3, 5}, "u"}}},
  };
  for (const Case& c : cases) {
    GridHost h;
    h.Fill(6, 6);
    Paste(h, 2, 3, c.text);
    // Each changed cell announces the begin and the end of an edit before the next cell is
    // touched, row by row and left to right.
    std::vector<Note> want;
    for (const auto& [id, text] : c.want) {
      EXPECT_EQ(h.grid->GetItemText(id.row, id.col), text) << c.text << " at " << id.row << "," << id.col;
      EXPECT_TRUE(h.grid->GetCell(id.row, id.col)->IsModified());
      want.emplace_back(GN_BEGINEDIT, id.row, id.col, 0);
      want.emplace_back(GN_ENDEDIT, id.row, id.col, 0);
    }
    EXPECT_EQ(h.Take(), want) << c.text;
    // Every other cell is untouched.
    int untouched = 0;
    // Fill gives each cell its own position as text, such as "2,3". Four pasted cells must leave
    // 36 - 4 = 32 of these texts.
    for (int r = 0; r < 6; ++r)
      for (int col = 0; col < 6; ++col)
        untouched += h.grid->GetItemText(r, col) == std::to_string(r) + "," + std::to_string(col);
    EXPECT_EQ(untouched, 36 - static_cast<int>(c.want.size())) << c.text;
  }
}

// From (2, 3) in a 4 x 4 grid only column 3 and the rows 2 and 3 remain. The fields b, c, e and f
// and the whole third line have no cell to go to, and the grid does not grow for them.
TEST(GridPaste, FieldsBeyondTheGridAreDropped) {
  GridHost h;
  h.Fill(4, 4);
  Paste(h, 2, 3, "a\tb\tc\nd\te\tf\ng\th");
  EXPECT_EQ(h.grid->GetItemText(2, 3), "a");
  EXPECT_EQ(h.grid->GetItemText(3, 3), "d");
  EXPECT_EQ(h.grid->GetRowCount(), 4);
}

TEST(GridPaste, OnlyShownTextAndComboCellsTakePastedText) {
  GridHost h;
  h.Fill(4, 7);
  h.grid->GetCell(1, 2)->nType = GVT_READONLY;
  h.grid->GetCell(1, 3)->nType = GVT_LIST;
  h.grid->GetCell(1, 4)->nType = GVT_CHECK;
  h.grid->GetCell(1, 5)->nType = GVT_COMBO;
  h.grid->SetColumnWidth(6, 0);  // hidden
  h.grid->SetRowHeight(2, 0);
  // A shown cell that refuses text still uses up its field: b, c and d are lost on columns 2 to 4,
  // and e reaches the combo cell in column 5. Field f finds no shown column after that. A hidden
  // row, by contrast, uses up no line, so g and h go to row 3.
  Paste(h, 1, 1, "a\tb\tc\td\te\tf\ng\th");
  EXPECT_EQ(h.grid->GetItemText(1, 1), "a");
  EXPECT_EQ(h.grid->GetItemText(1, 2), "1,2");
  EXPECT_EQ(h.grid->GetItemText(1, 3), "1,3");
  EXPECT_EQ(h.grid->GetItemText(1, 4), "1,4");
  EXPECT_EQ(h.grid->GetItemText(1, 5), "e");
  EXPECT_EQ(h.grid->GetItemText(1, 6), "1,6");
  EXPECT_EQ(h.grid->GetItemText(2, 1), "2,1");  // hidden row: the next line goes below it
  EXPECT_EQ(h.grid->GetItemText(3, 1), "g");
  EXPECT_EQ(h.grid->GetItemText(3, 2), "h");
  EXPECT_FALSE(h.grid->GetCell(1, 3)->IsModified());
  EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_BEGINEDIT, 1, 1, 0},
                                         {GN_ENDEDIT, 1, 1, 0},
                                         {GN_BEGINEDIT, 1, 5, 0},
                                         {GN_ENDEDIT, 1, 5, 0},
                                         {GN_BEGINEDIT, 3, 1, 0},
                                         {GN_ENDEDIT, 3, 1, 0},
                                         {GN_BEGINEDIT, 3, 2, 0},
                                         {GN_ENDEDIT, 3, 2, 0}}));
}

TEST(GridPaste, ComboCellChoosesTheOptionThatEqualsThePastedText) {
  // Declared before the host because the cells keep only a pointer to it and must not outlive it.
  const CStringArray options = {"5.00", "1.00"};
  GridHost h;
  h.Fill(4, 4, GVT_COMBO);
  for (int r = 1; r < 4; ++r) {
    h.grid->GetCell(r, 1)->pOptions = &options;
    h.grid->GetCell(r, 1)->nCurSel = 0;
  }
  // "1.00" is option 1, "2" is not among the options and gives -1, and "5.00" is option 0. All
  // three cells start at 0, so the first two have to change.
  Paste(h, 1, 1, "1.00\n2\n5.00");
  EXPECT_EQ(h.grid->GetCell(1, 1)->nCurSel, 1);
  EXPECT_EQ(h.grid->GetCell(2, 1)->nCurSel, -1);
  EXPECT_EQ(h.grid->GetCell(3, 1)->nCurSel, 0);
}

TEST(GridPaste, NothingInViewingModeOrOnAReadOnlyTarget) {
  {
    // Viewing mode gives every cell the kind 0.
    GridHost h;
    h.Fill(4, 4, GVT_READONLY);
    Paste(h, 1, 1, "x\ty");
    EXPECT_EQ(h.grid->GetItemText(1, 1), "1,1");
    EXPECT_EQ(h.grid->GetItemText(1, 2), "1,2");
    EXPECT_TRUE(h.notes.empty());
  }
  GridHost h;
  h.Fill(4, 4);
  // The state bit alone makes the cell refuse, although its kind would take text.
  h.grid->GetCell(2, 2)->nState |= GVIS_READONLY;
  QMimeData data;
  data.setText("z");
  // Three reasons for refusal, each reported as false: a read-only target, a target outside the
  // grid, and data that holds no text.
  EXPECT_FALSE(h.grid->PasteTextToGrid(2, 2, &data));
  EXPECT_FALSE(h.grid->PasteTextToGrid(9, 9, &data));
  QMimeData empty;
  EXPECT_FALSE(h.grid->PasteTextToGrid(1, 1, &empty));
  // Turns off editing for the whole grid; the cell (1, 1) would still take text by itself.
  h.grid->bEditable = false;
  Paste(h, 1, 1, "x");
  EXPECT_EQ(h.grid->GetItemText(1, 1), "1,1");
}

// SetFocusCell is not called here, so the paste has to choose its own target, which is (1, 1) and
// not (0, 0).
TEST(GridPaste, WithoutAFocusCellTheTopLeftCellIsTheTarget) {
  GridHost h;
  h.Fill(4, 4);
  QApplication::clipboard()->setText("first");
  h.grid->OnEditPaste();
  EXPECT_EQ(h.grid->GetItemText(1, 1), "first");
}

TEST(GridPaste, ChineseTextArrivesAsGbk) {
  GridHost h;
  h.Fill(4, 4);
  // The clipboard holds Unicode text, while cells store bytes. The literals below are GBK, so the
  // comparison fails if the paste stores another encoding.
  Paste(h, 1, 1, "电流１\t电压");
  EXPECT_EQ(h.grid->GetItemText(1, 1), "电流１");
  EXPECT_EQ(h.grid->GetItemText(1, 2), "电压");
}

TEST(GridCopy, NoSelectionLeavesTheClipboardAlone) {
  GridHost h;
  h.Fill(4, 4);
  h.grid->bEnableSelection = false;
  h.grid->ResetSelectedRange();
  // A marker text: a copy that wrote even an empty string to the clipboard would replace it.
  QApplication::clipboard()->setText("kept");
  h.grid->SetFocusCell(1, 1);
  h.grid->OnEditCopy();
  h.grid->OnEditCut();
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
  EXPECT_EQ(h.grid->GetItemText(1, 1), "1,1");
  EXPECT_FALSE(h.grid->CanCopy());
  EXPECT_FALSE(h.grid->CanSelectAll());
}

TEST(GridCopy, SelectedRangeIsCopiedAsTabbedLinesAndCutEmptiesIt) {
  GridHost h;
  h.Fill(4, 4);
  h.grid->SetSelectedRange(1, 1, 2, 2);
  // Empties one cell of the range before the cut. In the copied text it appears as two tabs before
  // "2,2", while the filled cell (1, 1) is followed by one tab. The commas belong to the cell
  // texts.
  h.grid->SetItemText(2, 1, "");
  h.grid->OnEditCut();
  EXPECT_EQ(QApplication::clipboard()->text(), "1,1\t1,2\n\t\t2,2");
  EXPECT_EQ(h.grid->GetItemText(1, 1), "");
  EXPECT_EQ(h.grid->GetItemText(2, 2), "");
  EXPECT_EQ(h.grid->GetSelectedCount(), 0);
  EXPECT_TRUE(h.grid->GetCell(1, 2)->IsModified());
}

TEST(GridCommands, EditCommandsFollowTheirUpdateRules) {
  GridHost h;
  h.Fill(4, 4);
  h.grid->bEnableSelection = false;
  QApplication::clipboard()->setText("9");
  // Stricter than OnEditPaste itself, which falls back to the top left cell when there is no focus
  // cell.
  EXPECT_FALSE(h.grid->IsCommandEnabled(CGridCtrl::ID_EDIT_PASTE));  // no focus cell
  h.grid->SetFocusCell(2, 2);
  EXPECT_TRUE(h.grid->IsCommandEnabled(CGridCtrl::ID_EDIT_PASTE));
  // Copy, cut and select all depend on the selection being enabled, paste does not: it needs a
  // focus cell and text on the clipboard.
  EXPECT_FALSE(h.grid->IsCommandEnabled(CGridCtrl::ID_EDIT_COPY));
  EXPECT_FALSE(h.grid->IsCommandEnabled(CGridCtrl::ID_EDIT_CUT));
  EXPECT_FALSE(h.grid->IsCommandEnabled(CGridCtrl::ID_EDIT_SELECT_ALL));
  EXPECT_TRUE(h.grid->ExecuteCommand(CGridCtrl::ID_EDIT_PASTE));
  EXPECT_EQ(h.grid->GetItemText(2, 2), "9");
  // The focus cell is still set, so only the missing text can disable the command now.
  QApplication::clipboard()->clear();
  EXPECT_FALSE(h.grid->IsCommandEnabled(CGridCtrl::ID_EDIT_PASTE));
}

TEST(GridPaste, LinesAndFieldsLandOnTheShownRowsAndColumns) {
  GridHost h;
  h.Fill(7, 6);
  h.grid->SetRowHeight(3, 0);
  h.grid->SetColumnWidth(3, 0);
  // Row 3 and column 3 are hidden and passed over without using up a line or a field: b goes from
  // column 2 on to column 4, and the second line from row 2 on to row 4. All nine fields find a
  // cell.
  Paste(h, 2, 2, "a\tb\tc\nd\te\tf\ng\th\ti");
  const std::vector<std::pair<CCellID, std::string>> want = {
      {{2, 2}, "a"}, {{2, 4}, "b"}, {{2, 5}, "c"}, {{4, 2}, "d"}, {{4, 4}, "e"},
      {{4, 5}, "f"}, {{5, 2}, "g"}, {{5, 4}, "h"}, {{5, 5}, "i"}};
  std::vector<Note> notes;
  for (const auto& [id, text] : want) {
    EXPECT_EQ(h.grid->GetItemText(id.row, id.col), text) << id.row << "," << id.col;
    notes.emplace_back(GN_BEGINEDIT, id.row, id.col, 0);
    notes.emplace_back(GN_ENDEDIT, id.row, id.col, 0);
  }
  EXPECT_EQ(h.Take(), notes);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(h.grid->GetItemText(3, c), "3," + std::to_string(c));  // hidden row
  for (int r = 0; r < 7; ++r) EXPECT_EQ(h.grid->GetItemText(r, 3), std::to_string(r) + ",3");  // hidden column
}

TEST(GridPaste, AHugeFieldIsCutToTheCellLimitAtACharacterBoundary) {
  GridHost h;
  h.Fill(4, 4);
  ASSERT_TRUE(h.Show());
  // One single-byte letter in front puts every two-byte character at an odd offset, so a cut at an
  // even number of bytes would split a character.
  std::string wide = "a";
  for (int i = 0; i < 200000; ++i) wide += "电";  // 400001 bytes
  const std::string narrow(1 << 20, '7');
  Paste(h, 1, 1, (wide + "\t" + narrow + "\n8").c_str());
  const std::string cut = h.grid->GetItemText(1, 1);
  ASSERT_LE(cut.size(), CGridCtrl::kMaxPastedFieldBytes);
  // At most one byte below the limit: a two-byte character that does not fit completely is left
  // out, and nothing more than that.
  EXPECT_GE(cut.size(), CGridCtrl::kMaxPastedFieldBytes - 1);
  EXPECT_EQ(cut, wide.substr(0, cut.size()));
  EXPECT_EQ(cut.size() % 2, 1u);  // "a", then whole two-byte characters
  // Single-byte text has a character boundary everywhere, so it is cut at exactly the limit.
  EXPECT_EQ(h.grid->GetItemText(1, 2), narrow.substr(0, CGridCtrl::kMaxPastedFieldBytes));
  // What was cut off is dropped and does not spill into other cells; the next line still starts in
  // its own row.
  EXPECT_EQ(h.grid->GetItemText(2, 1), "8");
  qxtest::Shot(*h.grid, "grid_long_paste");
}

TEST(GridCut, TheFocusCellKeepsItsFocusAndItsFrame) {
  GridHost h;
  h.Fill(4, 4);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  // The focus cell (2, 2) is also the last cell of the selected range, so the cut has to empty it
  // and end its selection without touching its focus.
  h.grid->SetSelectedRange(1, 1, 2, 2);
  // Sent as a key press, so the way from Ctrl+X to the cut command is tested as well.
  QTest::keyClick(h.grid, Qt::Key_X, Qt::ControlModifier);
  ASSERT_EQ(h.grid->GetItemText(2, 2), "");
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(2, 2));
  EXPECT_TRUE(h.grid->GetItemState(2, 2) & GVIS_FOCUSED);
  EXPECT_FALSE(h.grid->GetItemState(2, 2) & GVIS_SELECTED);
  EXPECT_TRUE(h.grid->GetCell(2, 2)->IsModified());
  QRect rc;
  ASSERT_TRUE(h.grid->GetCellRect(2, 2, &rc));
  qxtest::Shot(*h.grid, "grid_cut_focus_cell");
  const QImage img = h.vp()->grab().toImage();
  // The focus frame is looked for at the corner and in the middle of the top edge, read from a
  // fresh rendering after the cut.
  EXPECT_EQ(img.pixelColor(rc.topLeft()), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(rc.center().x(), rc.top()), QColor(Qt::black));
}
