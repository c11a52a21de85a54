// In-place editing: the single-line edit, the drop-down editors, the commit
// rules and the check boxes.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "controls/grid/gridedit.h"
#include "tests/controls/control_test_util.h"
#include "tests/controls/grid_fixture.h"

using namespace gridctl;

using gridtest::GridHost;
using gridtest::Note;

namespace {

// Null means either that no editor is open or that the open one is not a line edit, so a non-null
// result also proves which kind of editor the grid chose.
QLineEdit* OpenEdit(const GridHost& h) { return qobject_cast<QLineEdit*>(h.grid->GetInPlaceEditor()); }
// Null for the single-line edit as well as for no editor, so the list tests use it to prove that a
// drop-down editor was opened.
CGridCellList* OpenList(const GridHost& h) { return qobject_cast<CGridCellList*>(h.grid->GetInPlaceEditor()); }

// Picks entry `index` of an open list as the user would.
void Pick(CGridCellList* list, int index) {
  // Setting the index from code does not make a combo box send activated, which Qt keeps for
  // choices by the user. The index goes first, so that whatever answers the signal already finds
  // the new entry current.
  list->setCurrentIndex(index);
  emit list->activated(index);
}

// Cells are given the address of such an array, so it has to outlive the grid that uses it.
// Entries of the options and the values pair up by index: "C" at index 2 goes with 30.
const CStringArray kABC = {"A", "B", "C"};
const CDWordArray kABCValues = {10, 20, 30};
// The primary ratings of a voltage transformer, as the equipment dialogs offer them.
const CStringArray kVtPrimary = {"1000.00", "750.00", "600.00", "500.00", "300.00",
                                 "220.00",  "110.00", "35.00",  "10.00",  "6.00"};

}  // namespace

TEST(GridEdit, TypedDigitReplacesTheTextAndReturnCommits) {
  GridHost h;
  h.Fill(5, 4);
  h.grid->SetItemText(2, 2, "12");
  // Fill left "2,2" as the loaded value. It is set along with the text, so that the cell starts as
  // one loaded with "12" and not yet edited.
  h.grid->GetCell(2, 2)->strOriginal = "12";
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  // Empties the record of what the setup and the focus move sent, so the comparison further down
  // sees the notes of the edit alone.
  h.Take();
  QTest::keyClick(h.grid, Qt::Key_5);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "5");
  EXPECT_EQ(edit->property(CGridCtrl::kCtrlIdProperty).toInt(), IDC_INPLACE_CONTROL);
  QTest::keyClick(edit, Qt::Key_Return);
  const GRID_CELL* cell = h.grid->GetCell(2, 2);
  EXPECT_EQ(cell->strText, "5");
  EXPECT_TRUE(cell->IsModified());
  EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_BEGINEDIT, 2, 2, 0}, {GN_ENDEDIT, 2, 2, 0}}));
  EXPECT_TRUE(h.grid->hasFocus());
  // The text, the notes and the focus are checked before this call on purpose: the commit has to
  // be complete when the key returns, while the editor may need posted events to go away.
  gridtest::Settle();
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
}

TEST(GridEdit, MouseOpenedEditKeepsArrowsUntilCtrl) {
  GridHost h;
  h.Fill(5, 4);
  ASSERT_TRUE(h.Show());
  h.DoubleClick(3, 2);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  // An edit opened by the mouse starts with the caret behind the last character and is meant for
  // changing the text, so plain arrows belong to the edit.
  EXPECT_EQ(edit->cursorPosition(), edit->text().size());
  QTest::keyClick(edit, Qt::Key_Up);
  // Comparing the pointer, not just testing for null, rules out that the grid closed this edit and
  // opened another one.
  EXPECT_EQ(OpenEdit(h), edit);
  QTest::keyClick(edit, Qt::Key_Left);
  EXPECT_EQ(OpenEdit(h), edit);
  // With Ctrl the arrow leaves the edit: the focus goes from row 3 to row 2 of the same column,
  // and the cell reached is opened for editing in turn.
  QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(2, 2));
  QLineEdit* above = OpenEdit(h);
  ASSERT_NE(above, nullptr);
  EXPECT_NE(above, edit);
  EXPECT_EQ(above->text(), "2,2");
  EXPECT_TRUE(above->hasSelectedText());  // opened by a key: text selected
  // Opened by a key, the arrows leave at once.
  QTest::keyClick(above, Qt::Key_Down);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(3, 2));
}

// Runs an edit that ends with no text. The grid treats that as "put the loaded value back" and not
// as a change to an empty cell, yet the Tab that ended it still moves on.
TEST(GridEdit, EmptiedCellGetsItsLoadedValueBack) {
  GridHost h;
  h.Fill(5, 4);
  h.grid->SetItemText(2, 2, "12");
  h.grid->GetCell(2, 2)->strOriginal = "12";
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  h.grid->OnEditCell(2, 2, GK_LBUTTON);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  // One Backspace for each character of "12". This relies on GK_LBUTTON opening the edit with the
  // caret at the end; from the start of the text Backspace would remove nothing.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "");
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(h.grid->GetItemText(2, 2), "12");
  EXPECT_FALSE(h.grid->GetCell(2, 2)->IsModified());
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(2, 3));
}

TEST(GridEdit, EscapeRestoresTheOpeningTextAndSendsNothing) {
  GridHost h;
  h.Fill(5, 4);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  h.grid->OnEditCell(2, 2, GK_LBUTTON);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  // Drops the note sent on opening. The record checked after Escape is then empty only if the
  // cancelled edit sent no GN_ENDEDIT.
  h.Take();
  // The caret is at the end, so the edit now reads "2,2999". Escape has to throw that away and
  // leave the cell at "2,2".
  QTest::keyClicks(edit, "999");
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(h.grid->GetItemText(2, 2), "2,2");
  EXPECT_TRUE(h.Take().empty());
  EXPECT_FALSE(h.grid->GetCell(2, 2)->IsModified());
}

TEST(GridEdit, BackspaceStartsWithTheLastCharacterGone) {
  GridHost h;
  h.Fill(5, 4);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  // The key goes to the grid while no editor is open. It both opens the edit and acts on the text:
  // "2,2" loses its last character and the edit starts with "2,".
  QTest::keyClick(h.grid, Qt::Key_Backspace);
  ASSERT_NE(OpenEdit(h), nullptr);
  EXPECT_EQ(OpenEdit(h)->text(), "2,");
}

TEST(GridEdit, EditWidensWithItsTextUpToTheGridEdge) {
  // Without scroll bars the viewport stays exactly 300 pixels wide, which the limit at the end of
  // the test depends on.
  GridHost h(300, 200, false);
  h.Fill(5, 4);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);  // x 120..179
  QTest::keyClick(h.grid, Qt::Key_A);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->width(), 60);
  // Makes 36 characters with the "a" already there, far too many for 60 pixels. The checks are
  // bounds, not an exact width, because the width of the text depends on the font.
  QTest::keyClicks(edit, "bcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_GT(edit->width(), 60);
  // The cell starts at x 120, two columns of 60 pixels in, so the edit may grow to 180 pixels at
  // most.
  EXPECT_LE(edit->x() + edit->width(), 300);
}

TEST(GridEdit, ListOpensOnTheCellTextAndCommitsEachPickAtOnce) {
  GridHost h;
  h.Fill(5, 4, GVT_LIST);
  GRID_CELL* cell = h.grid->GetCell(2, 2);
  cell->pOptions = &kABC;
  cell->pOptionValues = &kABCValues;
  // The text and the index must describe the same entry: "B" stands at index 1 of kABC. The loaded
  // value is set too, so the cell starts unmodified.
  cell->strText = cell->strOriginal = "B";
  cell->nCurSel = 1;
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  h.grid->OnEditCell(2, 2, GK_LBUTTON);
  CGridCellList* list = OpenList(h);
  ASSERT_NE(list, nullptr);
  // This is what separates GVT_LIST from GVT_COMBO: both open a CGridCellList, but a list cell
  // offers a choice without free text.
  EXPECT_FALSE(list->isEditable());
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentIndex(), 1);
  h.Take();
  // A pick is committed while the editor stays open. The text, the index and the option value
  // (index 2 gives 30) all have to be in the cell at once, and the note carries the index 2 as its
  // extra.
  Pick(list, 2);
  EXPECT_EQ(OpenList(h), list);  // still open
  EXPECT_EQ(cell->strText, "C");
  EXPECT_EQ(cell->nCurSel, 2);
  EXPECT_EQ(cell->SelectedOptionValue(), 30u);
  EXPECT_TRUE(cell->IsModified());
  EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_ENDEDIT, 2, 2, 2}}));
  // Return commits again, but the cell already holds "C". Since the text does not change, no
  // second GN_ENDEDIT may go out.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(h.Take().empty());  // the text did not change again
}

TEST(GridEdit, ListCellTextThatIsNoOptionBecomesAnEntry) {
  GridHost h;
  h.Fill(5, 4, GVT_LIST);
  GRID_CELL* cell = h.grid->GetCell(2, 2);
  cell->pOptions = &kABC;
  cell->pOptionValues = &kABCValues;
  // "X" is missing from kABC. The editor must still open showing it, so it is appended behind the
  // three options, at index 3, and made current.
  cell->strText = cell->strOriginal = "X";
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  h.grid->OnEditCell(2, 2, GK_LBUTTON);
  CGridCellList* list = OpenList(h);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(list->itemText(3), "X");
  EXPECT_EQ(list->currentIndex(), 3);
  // Moves away from "X" first, since picking the current entry again would change nothing and
  // prove little.
  Pick(list, 0);
  Pick(list, 3);
  EXPECT_EQ(cell->strText, "X");
  EXPECT_EQ(cell->nCurSel, 3);
  // Two picks were committed, but the second brought back the loaded text, so the cell counts as
  // unmodified again.
  EXPECT_FALSE(cell->IsModified());
  // Index 3 has no option value: the host reads "no value".
  EXPECT_FALSE(cell->SelectedOptionValue().has_value());
}

TEST(GridEdit, DropDownPartHasOneLinePerOptionUpToEight) {
  const CStringArray twelve = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
  const CStringArray two = {"1", "2"};
  // Both option arrays are declared outside the loop because each cell points to them; the host of
  // a pass is destroyed before they are. Twelve options meet the limit of eight lines, two stay
  // below it.
  for (auto [options, lines] : std::vector<std::pair<const CStringArray*, int>>{{&twelve, 8}, {&two, 2}}) {
    GridHost h;
    h.Fill(5, 4, GVT_LIST);
    h.grid->GetCell(2, 2)->pOptions = options;
    ASSERT_TRUE(h.Show());
    h.grid->SetFocusCell(2, 2);
    h.grid->OnEditCell(2, 2, GK_LBUTTON);
    CGridCellList* list = OpenList(h);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetDropLines(), lines);
    EXPECT_EQ(list->maxVisibleItems(), lines);
    // The scroll bar's thickness differs between styles, so it is asked from the style in use and
    // not written as a number.
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Twelve options give 20 + bar + 160 pixels, two give 20 + bar + 40: the limit of eight lines
    // applies to the height as well.
    EXPECT_EQ(list->GetDroppedRect().height(), 20 + bar + lines * 20);
  }
}

TEST(GridEdit, OpeningAndLeavingAComboChangesNothing) {
  // "6" is no option but "600.00" begins with it: the cell must stay "6".
  for (const char* text : {"6", "6.00", "60", "1000", "35.00"}) {
    // Each text gets a fresh host. "6", "60" and "1000" are beginnings of options, "6.00" and
    // "35.00" are options themselves; none of them may be altered by opening and leaving.
    GridHost h;
    h.Fill(5, 4, GVT_COMBO);
    GRID_CELL* cell = h.grid->GetCell(2, 2);
    cell->pOptions = &kVtPrimary;
    cell->strText = cell->strOriginal = text;
    cell->nFormat = 0x8026;
    ASSERT_TRUE(h.Show());
    h.grid->SetFocusCell(2, 2);
    h.grid->OnEditCell(2, 2, GK_LBUTTON);
    CGridCellList* list = OpenList(h);
    ASSERT_NE(list, nullptr) << text;
    EXPECT_TRUE(list->isEditable());
    EXPECT_EQ(list->currentText(), QString::fromLatin1(text));
    h.Take();
    // Taking the focus from the editor ends the edit through the commit path, not through Escape.
    // The text is the same, so neither a change nor a note may come of it.
    h.grid->setFocus();  // leave the cell
    EXPECT_EQ(cell->strText, text);
    EXPECT_FALSE(cell->IsModified());
    EXPECT_TRUE(h.Take().empty()) << text;
  }
  // And a list cell the same way, by keyboard in and out.
  GridHost h;
  h.Fill(5, 4, GVT_LIST);
  const CStringArray secondary = {"5.00", "1.00"};
  GRID_CELL* cell = h.grid->GetCell(2, 2);
  cell->pOptions = &secondary;
  // "1" is the beginning of "1.00", so a search by prefix would wrongly turn it into that option.
  cell->strText = cell->strOriginal = "1";
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 1);
  // Cell (2,1) is a list cell without options, and a line edit is expected there. Opening and
  // cancelling it first means the cell under test is not the first one edited.
  QTest::keyClick(h.grid, Qt::Key_A);
  QTest::keyClick(OpenEdit(h), Qt::Key_Escape);
  h.grid->SetFocusCell(2, 2);
  // GK_TAB opens the editor as a move by keyboard would, where the earlier cases used the mouse
  // code.
  h.grid->OnEditCell(2, 2, GK_TAB);
  ASSERT_NE(OpenList(h), nullptr);
  QTest::keyClick(OpenList(h), Qt::Key_Tab);
  EXPECT_EQ(cell->strText, "1");
}

TEST(GridEdit, TypingIntoAComboIsNotCompletedFromTheOptions) {
  GridHost h;
  h.Fill(5, 4, GVT_COMBO);
  GRID_CELL* cell = h.grid->GetCell(2, 2);
  cell->pOptions = &kVtPrimary;
  cell->strText = cell->strOriginal = "500.00";
  cell->nCurSel = 3;
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  // The typed digit opens the combo with "6" in place of "500.00". Both "600.00" and "6.00" begin
  // with it, so any completion would show in the text.
  QTest::keyClick(h.grid, Qt::Key_6);
  CGridCellList* list = OpenList(h);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentText(), "6");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(cell->strText, "6");
  EXPECT_EQ(cell->nCurSel, -1);  // no option reads "6"
  EXPECT_TRUE(cell->IsModified());
  // Typing an option's exact text chooses that option.
  h.grid->OnEditCell(2, 2, GK_LBUTTON);
  // The pointer is fetched again because Return ended the previous edit; the old editor must not
  // be used any more.
  list = OpenList(h);
  ASSERT_NE(list, nullptr);
  // The edit was opened with the mouse code, so nothing is selected and the caret is at the end.
  // Without this call the typing would give "6110.00".
  list->lineEdit()->selectAll();
  QTest::keyClicks(list, "110.00");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(cell->strText, "110.00");
  EXPECT_EQ(cell->nCurSel, 6);
}

TEST(GridEdit, EscapeInAListRestoresTextAndSelection) {
  struct Case {
    const char* text;
    // The index before the edit; -1 goes with a text that is not among the options.
    int curSel;
  } cases[] = {{"B", 1}, {"X", -1}};  // an option, and a text that is none
  for (const Case& c : cases) {
    GridHost h;
    h.Fill(5, 4, GVT_LIST);
    GRID_CELL* cell = h.grid->GetCell(2, 2);
    cell->pOptions = &kABC;
    cell->pOptionValues = &kABCValues;
    cell->strText = cell->strOriginal = c.text;
    cell->nCurSel = c.curSel;
    ASSERT_TRUE(h.Show());
    h.grid->SetFocusCell(2, 2);
    h.grid->OnEditCell(2, 2, GK_LBUTTON);
    CGridCellList* list = OpenList(h);
    ASSERT_NE(list, nullptr);
    // The pick has already reached the cell when Escape is pressed, so Escape has to undo a
    // finished commit and not merely drop the editor's text.
    Pick(list, 2);
    ASSERT_EQ(cell->strText, "C");
    h.Take();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(cell->strText, c.text);
    // For "X" the editor had added an entry at index 3. The index must go back to the -1 from
    // before the edit, not to that entry.
    EXPECT_EQ(cell->nCurSel, c.curSel) << c.text;
    EXPECT_FALSE(cell->IsModified());
    // Unlike a cancelled line edit, this one does send a note: the host was already told of "C"
    // and has to learn that the old text is back. The extra is 0 for "B" too, although its index
    // is 1.
    EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_ENDEDIT, 2, 2, 0}}));
  }
}

TEST(GridEdit, ComboWithoutOptionsUsesTheSingleLineEdit) {
  GridHost h;
  h.Fill(5, 4, GVT_COMBO);
  // An index left over from an earlier choice. Committing typed text without options to match must
  // reset it to -1, or the cell would still claim a selection.
  h.grid->GetCell(2, 2)->nCurSel = 4;
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  // The cell is GVT_COMBO with no options set, so there is nothing to drop down and the digit has
  // to open a line edit.
  QTest::keyClick(h.grid, Qt::Key_9);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(h.grid->GetItemText(2, 2), "9");
  EXPECT_EQ(h.grid->GetCell(2, 2)->nCurSel, -1);
}

TEST(GridEdit, CheckBoxesToggleOnEveryRelease) {
  GridHost h;
  h.Fill(5, 4, GVT_CHECK);
  GRID_CELL* cell = h.grid->GetCell(2, 2);
  cell->nImage = 0;
  ASSERT_TRUE(h.Show());
  h.Take();
  h.Click(2, 2);
  EXPECT_EQ(cell->nImage, 1);
  h.Click(2, 2);
  EXPECT_EQ(cell->nImage, 0);
  // A double click contains two releases, and each one toggles: 0 becomes 1 and then 0 again. Were
  // the second press of the pair ignored, the box would end at 1.
  h.DoubleClick(2, 2);
  EXPECT_EQ(cell->nImage, 0);  // toggled twice
  // The state of the box lives in nImage, while the text and its modified state stay out of it.
  // Hosts have to read nImage to see a change.
  EXPECT_FALSE(cell->IsModified());
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
  // Clicks may send focus and mouse notes, so the loop looks only at the code, the first field,
  // and rules out the end of an edit.
  for (const Note& n : h.Take()) EXPECT_NE(std::get<0>(n), GN_ENDEDIT);
}

TEST(GridEdit, NotificationOrderWhenTabbingThroughCells) {
  GridHost h;
  h.Fill(4, 4);
  // Stops the chain of editors at (1,3), the last column, so that the following Tab starts from a
  // cell without an open editor.
  h.grid->GetCell(1, 3)->nType = GVT_READONLY;
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(1, 1);
  h.Take();
  QTest::keyClick(h.grid, Qt::Key_4);
  QTest::keyClick(OpenEdit(h), Qt::Key_Tab);  // commit and move on, editing (1,2)
  QLineEdit* next = OpenEdit(h);
  ASSERT_NE(next, nullptr);
  // Cell (1,2) was opened but not changed, so it sends GN_BEGINEDIT without a GN_ENDEDIT. Hosts
  // cannot count on the two coming in pairs.
  QTest::keyClick(next, Qt::Key_Tab);  // unchanged; (1,3) is read-only
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
  QTest::keyClick(h.grid, Qt::Key_Tab);  // wrap to (2,1): no edit without a typed key
  // Tab out of an editor tries to edit the next cell, so even the read-only (1,3) reports
  // GN_BEGINEDIT although no editor opens. Tab from the grid itself just moves, and (2,1) gets
  // GN_FOCUSSET alone. The commit of (1,1) comes before its GN_FOCUSLEAVING, so a host handling
  // the leaving already reads the new text.
  EXPECT_EQ(h.Take(), (std::vector<Note>{
                          {GN_BEGINEDIT, 1, 1, 0},
                          {GN_ENDEDIT, 1, 1, 0},
                          {GN_FOCUSLEAVING, 1, 1, 0},
                          {GN_FOCUSSET, 1, 2, 0},
                          {GN_BEGINEDIT, 1, 2, 0},
                          {GN_FOCUSLEAVING, 1, 2, 0},
                          {GN_FOCUSSET, 1, 3, 0},
                          {GN_BEGINEDIT, 1, 3, 0},
                          {GN_FOCUSLEAVING, 1, 3, 0},
                          {GN_FOCUSSET, 2, 1, 0},
                      }));
  EXPECT_EQ(h.grid->GetItemText(1, 1), "4");
}

TEST(GridEdit, FocusMovingToAnotherControlEndsTheEdit) {
  GridHost h;
  h.Fill(4, 4);
  // Placed at y 250, below the 240-pixel grid. The window owns the button and deletes it.
  auto* ok = new QPushButton("OK", &h.window);
  ok->move(10, 250);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(1, 1);
  QTest::keyClick(h.grid, Qt::Key_7);
  ASSERT_NE(OpenEdit(h), nullptr);
  ok->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(h.grid->GetItemText(1, 1), "7");
  // Return gives the focus back to the grid, but here the commit must not: the control the user
  // went to has to keep it.
  EXPECT_TRUE(ok->hasFocus());
}

TEST(GridEdit, HiddenCellsOpenNoEditor) {
  GridHost h;
  h.Fill(4, 4);
  // A height of 0 is how a row is hidden. The focus can still be set into it from code, so typing
  // has to be refused separately.
  h.grid->SetRowHeight(2, 0);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 1);
  QTest::keyClick(h.grid, Qt::Key_7);
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
  EXPECT_EQ(h.grid->GetItemText(2, 1), "2,1");
}

TEST(GridEdit, ListEditorLooksRight) {
  GridHost h(360, 160);
  h.Fill(5, 4, GVT_LIST);
  GRID_CELL* cell = h.grid->GetCell(2, 2);
  cell->pOptions = &kVtPrimary;
  cell->strText = "500.00";
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  h.grid->OnEditCell(2, 2, GK_LBUTTON);
  ASSERT_NE(OpenList(h), nullptr);
  // The editor opens on strText; strOriginal still holds the "2,2" from Fill and must not show up
  // here.
  EXPECT_EQ(OpenList(h)->currentText(), "500.00");
  qxtest::Shot(h.window, "grid_list_editor");
}

TEST(GridEdit, PickingFromTheDroppedListKeepsTheEditorAndCommits) {
  GridHost h;
  h.Fill(5, 4, GVT_LIST);
  GRID_CELL* cell = h.grid->GetCell(2, 2);
  cell->pOptions = &kABC;
  cell->strText = cell->strOriginal = "A";
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  h.grid->OnEditCell(2, 2, GK_LBUTTON);
  CGridCellList* list = OpenList(h);
  ASSERT_NE(list, nullptr);
  list->showPopup();
  QAbstractItemView* view = list->view();
  // The popup may appear with a delay, and keys sent to the view before it is visible could get
  // lost.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
  EXPECT_EQ(OpenList(h), list);  // the popup took the focus, the edit goes on
  // The list starts on "A", index 0, so two steps down reach "C". The keys go to the view, which
  // holds the popup's entries, and not to the combo box.
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);  // picks the entry and closes the list
  gridtest::Settle();
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(cell->strText, "C");
  EXPECT_EQ(cell->nCurSel, 2);
  EXPECT_EQ(OpenList(h), list);
  // With the popup closed, this second Return goes to the combo box and ends the edit; the first
  // one ended just the choice.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
  EXPECT_EQ(cell->strText, "C");
}
