// The grid's focus cell, mouse and keyboard, with real events on an active window.
#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include <functional>

#include "controls/grid/gridedit.h"
#include "tests/controls/control_test_util.h"
#include "tests/controls/grid_fixture.h"

using namespace gridctl;

using gridtest::GridHost;
using gridtest::Note;

namespace {

// Gives null both when no editor is open and when the open one is no QLineEdit, such as the list
// of a combo cell, so a test that needs a text edit asserts the result before using it.
QLineEdit* OpenEdit(const GridHost& h) { return qobject_cast<QLineEdit*>(h.grid->GetInPlaceEditor()); }

// The timers that the object has running.
int TimerCount(QObject* o) { return static_cast<int>(QAbstractEventDispatcher::instance()->registeredTimers(o).size()); }

}  // namespace

TEST(GridMouse, PressOnAHeaderMovesTheFocusIntoItsColumn) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(-1, -1);  // the one it chose as the shown window gave it the focus
  // Showing the window and clearing the focus cell may both have recorded notes; they are dropped
  // here so that the comparison below sees just those of the press.
  h.Take();
  QTest::mousePress(h.vp(), Qt::LeftButton, {}, h.Centre(0, 3));
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(1, 3));
  // The focus moves first and the mouse note follows. The mouse note names the pressed header cell
  // (0,3), while the focus note names the first row below the header, (1,3). No GN_FOCUSLEAVING
  // appears because there was no focus cell to leave.
  EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_FOCUSSET, 1, 3, 0}, {GN_MOUSEDOWN, 0, 3, GMD_LEFT_FIXEDROW}}));
  QTest::mouseRelease(h.vp(), Qt::LeftButton, {}, h.Centre(0, 3));
  // A press on a row header: kind 100, focus into that row.
  QTest::mousePress(h.vp(), Qt::LeftButton, {}, h.Centre(4, 0));
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(4, 1));
  // Compared with the last note alone, since the focus move from (1,3) to (4,1) records notes of
  // its own ahead of the mouse note.
  EXPECT_EQ(h.notes.back(), Note(GN_MOUSEDOWN, 4, 0, GMD_LEFT_FIXEDCOL));
  QTest::mouseRelease(h.vp(), Qt::LeftButton, {}, h.Centre(4, 0));
  // The top-left corner counts as a fixed-row cell.
  QTest::mousePress(h.vp(), Qt::LeftButton, {}, h.Centre(0, 0));
  EXPECT_EQ(h.notes.back(), Note(GN_MOUSEDOWN, 0, 0, GMD_LEFT_FIXEDROW));
  QTest::mouseRelease(h.vp(), Qt::LeftButton, {}, h.Centre(0, 0));
}

TEST(GridMouse, SecondClickOnTheFocusCellEdits) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  // Each release on a cell also posts the command message.
  int commands = 0;
  // The comparison adds 1 for the number that GridHost stored under kCtrlIdProperty and 0 for any
  // other, so a command sent with a wrong id would leave the count short of 2.
  QObject::connect(h.grid, &CGridCtrl::gridCommand, [&](int id) { commands += id == 6155; });
  h.Click(2, 2);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(2, 2));
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
  h.Click(2, 2);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "2,2");
  EXPECT_EQ(edit->cursorPosition(), 3);  // opened by the mouse: caret at the end
  EXPECT_EQ(commands, 0);  // posted, not sent
  // The two queued commands, one for each click, are delivered when the event loop runs; before
  // this call the count has to be still 0.
  gridtest::Settle();
  EXPECT_EQ(commands, 2);
}

TEST(GridMouse, DraggingMovesTheFocusThroughThePassedCells) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  QTest::mousePress(h.vp(), Qt::LeftButton, {}, h.Centre(2, 2));
  h.Take();
  // The repeated (3,2) is a move inside the cell that already has the focus and must send nothing:
  // four moves, three focus changes, six notes.
  for (auto [r, c] : std::vector<std::pair<int, int>>{{3, 2}, {3, 2}, {4, 2}, {4, 3}}) {
    // Built by hand so that the event says what a drag says: no button changed with this event,
    // but the left one is held. sendEvent handles it before returning, so the notes keep the order
    // of the path.
    QMouseEvent move(QEvent::MouseMove, h.Centre(r, c), h.vp()->mapToGlobal(h.Centre(r, c)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.vp(), &move);
  }
  // The release happens in the cell reached last, (4,3), and adds no note to the list.
  QTest::mouseRelease(h.vp(), Qt::LeftButton, {}, h.Centre(4, 3));
  EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_FOCUSLEAVING, 2, 2, 0},
                                         {GN_FOCUSSET, 3, 2, 0},
                                         {GN_FOCUSLEAVING, 3, 2, 0},
                                         {GN_FOCUSSET, 4, 2, 0},
                                         {GN_FOCUSLEAVING, 4, 2, 0},
                                         {GN_FOCUSSET, 4, 3, 0}}));
}

TEST(GridMouse, DividerDragSizesTheColumnLeftOfIt) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  ASSERT_TRUE(h.grid->bAllowColumnResize);
  // Column 2 starts at x 120: a press 2 pixels right of it sizes column 1.
  const QPoint press(122, 10);
  // The hover comes before the press because the mode it sets, MOUSE_OVER_COL_DIVIDE, is what the
  // press is expected to turn into MOUSE_SIZING_COL.
  QTest::mouseMove(h.vp(), press);
  EXPECT_EQ(h.grid->GetMouseMode(), MOUSE_OVER_COL_DIVIDE);
  QTest::mousePress(h.vp(), Qt::LeftButton, {}, press);
  EXPECT_EQ(h.grid->GetMouseMode(), MOUSE_SIZING_COL);
  QTest::mouseRelease(h.vp(), Qt::LeftButton, {}, press);
  // Column 1 starts at x 60, so taking the release position as the new edge would give 122 - 60 =
  // 62. A press and release without a drag must leave the 60 alone.
  EXPECT_EQ(h.grid->GetColumnWidth(1), 60);  // released where pressed
  QTest::mouseMove(h.vp(), press);
  QTest::mousePress(h.vp(), Qt::LeftButton, {}, press);
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 10), h.vp()->mapToGlobal(QPointF(150, 10)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.vp(), &move);
  EXPECT_EQ(h.grid->GetTrackerPos(), 150);
  QTest::mouseRelease(h.vp(), Qt::LeftButton, {}, QPoint(150, 10));
  // The new width is the distance from the column's left edge to the release, 150 - 60 = 90, and
  // not the old width plus the distance dragged, which would be 60 + 28 = 88. Column 2 keeps its
  // width and just shifts right.
  EXPECT_EQ(h.grid->GetColumnWidth(1), 90);
  EXPECT_EQ(h.grid->GetColumnWidth(2), 60);
  EXPECT_EQ(h.grid->GetMouseMode(), MOUSE_NOTHING);
}

TEST(GridMouse, DoubleClickOnADividerFitsTheColumnToItsWidestCell) {
  GridHost h;
  h.Fill(6, 5);
  h.grid->SetItemText(0, 2, "a header wider than sixty pixels");
  ASSERT_TRUE(h.Show());
  // This point lies inside column 2, left of the border, while the drag test presses 2 pixels
  // right of one: the divider can be caught from both sides, and either way the column on its left
  // is sized.
  const QPoint divider(178, 10);  // column 2 ends at 179
  QTest::mouseMove(h.vp(), divider);
  QTest::mouseDClick(h.vp(), Qt::LeftButton, {}, divider);
  // The widest text stands in the header row, so the expected width is measured in the heavy font;
  // the plain font would give a different figure. Four margins are added to the text's advance.
  const QFont bold = CGridCtrl::HeavyFont(h.grid->GetFont());
  EXPECT_EQ(h.grid->GetColumnWidth(2),
            QFontMetrics(bold).horizontalAdvance("a header wider than sixty pixels") + 4 * h.grid->GetMargin());
}

TEST(GridMouse, RightClickMovesTheFocusAndTypingThenStartsAnEdit) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  h.Take();
  h.Click(3, 2, Qt::RightButton);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(3, 2));
  EXPECT_EQ(h.notes.back(), Note(GN_MOUSEDOWN, 3, 2, GMD_RIGHT_CELL));
  // A right click must not leave the mouse captured or a drag mode set, or later mouse events
  // would still be taken as part of it.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(h.grid->GetMouseMode(), MOUSE_NOTHING);
  QTest::keyClick(h.grid, Qt::Key_7);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "7");
  QTest::keyClick(edit, Qt::Key_Escape);
  // A right click on the focus cell itself, then typing.
  h.Click(3, 2, Qt::RightButton);
  // A second left click on the focus cell opens an editor on the old text. After a right click the
  // typed character has to replace that text instead, giving "8" and not "3,28".
  QTest::keyClick(h.grid, Qt::Key_8);
  ASSERT_NE(OpenEdit(h), nullptr);
  EXPECT_EQ(OpenEdit(h)->text(), "8");
}

TEST(GridKeys, TabMovesAlongTheRowAndWraps) {
  struct Case {
    CCellID from;
    bool shift;
    CCellID want;
  } cases[] = {
      {{4, 2}, false, {4, 3}}, {{4, 4}, false, {5, 1}}, {{5, 4}, false, {5, 4}},  // last cell: no move
      {{4, 3}, true, {4, 2}},  {{4, 1}, true, {3, 4}},  {{1, 1}, true, {1, 1}},   // first cell: no move
  };
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  for (const Case& c : cases) {
    h.grid->SetFocusCell(c.from);
    h.grid->setFocus();
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so the backward cases send
    // that key rather than Tab.
    QTest::keyClick(h.grid, c.shift ? Qt::Key_Backtab : Qt::Key_Tab, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(h.grid->GetFocusCell(), c.want) << c.from.row << "," << c.from.col << (c.shift ? " shift" : "");
    // Matters most for the two cases without a move: at the last and first cell the key stays with
    // the grid and does not pass the focus on to a neighbouring widget.
    EXPECT_TRUE(h.grid->hasFocus());
  }
}

TEST(GridKeys, ArrowsPagingAndEnds) {
  GridHost h(300, 200, false);
  h.Fill(41, 5);
  ASSERT_TRUE(h.Show());
  // The header row leaves 200 - 20 = 180 pixels for scrolling rows, which is nine rows of 20. A
  // page down from row 1 therefore lands on row 10. The arrows stop at the table's edges and do
  // not wrap as Tab does.
  struct Case {
    CCellID from;
    Qt::Key key;
    CCellID want;
  } cases[] = {
      {{1, 1}, Qt::Key_Up, {1, 1}},      {{1, 1}, Qt::Key_Left, {1, 1}},  {{5, 4}, Qt::Key_Right, {5, 4}},
      {{40, 2}, Qt::Key_Down, {40, 2}},  {{5, 2}, Qt::Key_Down, {6, 2}},  {{5, 2}, Qt::Key_End, {40, 2}},
      {{40, 3}, Qt::Key_Home, {1, 3}},   {{1, 2}, Qt::Key_PageDown, {10, 2}},
  };
  for (const Case& c : cases) {
    // Each case starts from the top, then scrolls just far enough to show its own start cell;
    // otherwise the scroll position of the case before would carry over, as all cases share one
    // grid.
    h.grid->OnVScroll(SB_TOP);
    h.grid->SetFocusCell(c.from);
    h.grid->EnsureVisible(c.from);
    QTest::keyClick(h.grid, c.key);
    EXPECT_EQ(h.grid->GetFocusCell(), c.want) << c.from.row << "," << c.from.col << " key " << c.key;
    EXPECT_TRUE(h.grid->IsCellVisible(c.want.row, c.want.col));
  }
}

TEST(GridKeys, NavigationPassesOverHiddenRowsAndColumns) {
  GridHost h;
  h.Fill(8, 6);
  // A height or width of 0 hides the row or column. With rows 3 and 4 gone, Down from row 2 goes
  // to row 5, and Up from there comes back to row 2.
  h.grid->SetRowHeight(3, 0);
  h.grid->SetRowHeight(4, 0);
  h.grid->SetColumnWidth(5, 0);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 2);
  QTest::keyClick(h.grid, Qt::Key_Down);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(5, 2));
  QTest::keyClick(h.grid, Qt::Key_Up);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(2, 2));
  h.grid->SetFocusCell(2, 4);
  QTest::keyClick(h.grid, Qt::Key_Tab);  // column 5 is hidden: wrap
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(5, 1));
  h.grid->SetFocusCell(7, 4);
  // Column 5 is the sole column to the right and is hidden, so Right has nowhere to go and stays,
  // whereas Tab from column 4 wrapped to the next shown row.
  QTest::keyClick(h.grid, Qt::Key_Right);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(7, 4));
}

TEST(GridKeys, DeleteEmptiesOnlyTextAndComboCells) {
  struct Case {
    int type;
    bool empties;
  } cases[] = {{GVT_READONLY, false}, {GVT_EDIT, true}, {GVT_LIST, false}, {GVT_COMBO, true}, {GVT_CHECK, false}};
  for (const Case& c : cases) {
    GridHost h;
    h.Fill(4, 4, c.type);
    // With an empty original, text and original are equal after the deletion and differ when
    // nothing was deleted, yet IsModified is expected the other way round. The cell must count as
    // modified because it was edited, not because its two texts differ.
    h.grid->GetCell(2, 2)->strOriginal.clear();
    // Set to a real index so that the reset to -1 in the emptied cells can be told from a value
    // that was there before.
    h.grid->GetCell(2, 2)->nCurSel = 1;
    ASSERT_TRUE(h.Show());
    h.grid->SetFocusCell(2, 2);
    h.Take();
    QTest::keyClick(h.grid, Qt::Key_Delete);
    const GRID_CELL* cell = h.grid->GetCell(2, 2);
    EXPECT_EQ(cell->strText, c.empties ? "" : "2,2") << "type " << c.type;
    EXPECT_EQ(cell->IsModified(), c.empties) << "type " << c.type;
    EXPECT_EQ(cell->nCurSel, c.empties ? -1 : 1);
    // Deleting counts as a complete edit: begin and end are both sent although no editor opens. A
    // cell type that ignores the key sends neither.
    const std::vector<Note> sent = {{GN_BEGINEDIT, 2, 2, 0}, {GN_ENDEDIT, 2, 2, 0}};
    EXPECT_EQ(h.Take(), c.empties ? sent : std::vector<Note>()) << "type " << c.type;
    EXPECT_EQ(h.grid->GetFocusCell(), CCellID(2, 2));
  }
}

TEST(GridKeys, CtrlShortcutsActByTheFocusCellType) {
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  struct Case {
    int type;
    Qt::Key key;
    bool pastes;
  } cases[] = {{GVT_CHECK, Qt::Key_V, false}, {GVT_LIST, Qt::Key_V, false}, {GVT_READONLY, Qt::Key_V, false},
               {GVT_EDIT, Qt::Key_V, true},   {GVT_COMBO, Qt::Key_V, true}, {GVT_LIST, Qt::Key_X, false},
               {GVT_EDIT, Qt::Key_X, false},  {GVT_EDIT, Qt::Key_C, false}};
  for (const Case& c : cases) {
    GridHost h;
    h.Fill(4, 4, c.type);
    // Without selection the focus cell is not a selected cell, so Ctrl+C and Ctrl+X find nothing
    // to copy. Paste works on the focus cell and still goes through.
    h.grid->bEnableSelection = false;
    ASSERT_TRUE(h.Show());
    h.grid->SetFocusCell(2, 2);
    QTest::keyClick(h.grid, c.key, Qt::ControlModifier);
    EXPECT_EQ(h.grid->GetItemText(2, 2), c.pastes ? "pasted" : "2,2") << "type " << c.type << " key " << c.key;
    // With no selected cell, copy and cut leave the clipboard alone.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("pasted"));
    EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
  }
}

TEST(GridKeys, TypedCharactersStartAnEditAndAreNeverNavigation) {
  // '!' to '(' share their codes with the paging and arrow keys.
  for (char ch : std::string("!#$%&'(")) {
    // Each character gets a new grid, so the key always meets a cell with its original text "3,2"
    // and no open editor.
    GridHost h;
    h.Fill(6, 5);
    ASSERT_TRUE(h.Show());
    h.grid->SetFocusCell(3, 2);
    QTest::keyClick(h.grid, ch);
    EXPECT_EQ(h.grid->GetFocusCell(), CCellID(3, 2)) << ch;
    QLineEdit* edit = OpenEdit(h);
    ASSERT_NE(edit, nullptr) << ch;
    EXPECT_EQ(edit->text(), QString(QLatin1Char(ch)));
    // Typing the same characters into the open edit keeps it open.
    QTest::keyClicks(edit, "!#$%&'(");
    // The same pointer is required, not just some editor: closing the edit and opening another on
    // one of these characters would also leave an editor, but would lose the text typed so far.
    ASSERT_EQ(OpenEdit(h), edit) << ch;
    EXPECT_EQ(edit->text(), QString(QLatin1Char(ch)) + "!#$%&'(");
    QTest::keyClick(edit, Qt::Key_Return);
    // For '!' the cell ends as "!!#$%&'(": the character that opened the edit, then the seven
    // typed into it.
    EXPECT_EQ(h.grid->GetItemText(3, 2), std::string(1, ch) + "!#$%&'(");
  }
}

TEST(GridKeys, InputMethodCommitStartsAnEdit) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 3);
  QInputMethodEvent ime;
  ime.setCommitString(QStringLiteral("电流"));
  // Text from an input method arrives as a commit string and not as key presses, so the grid has
  // to open the editor from this event as well and hand it the whole string.
  QApplication::sendEvent(h.grid, &ime);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("电流"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(h.grid->GetItemText(2, 3), "电流");  // GBK bytes, as every system text
}

TEST(GridKeys, ReturnAndEscapeStayWithTheDialog) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 3);
  // The event is made here rather than by QTest so that its accepted flag can be read afterwards.
  // Its text "\r" must not be taken for a typed character that starts an edit.
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(h.grid, &ret);
  // An event left unaccepted travels on to the parent widget, which is how a dialog gets Return
  // for its default button.
  EXPECT_FALSE(ret.isAccepted());
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
}

TEST(GridMouse, HoldingTheButtonBelowTheCellsScrollsRowByRow) {
  GridHost h(300, 200, false);
  h.Fill(41, 4);
  ASSERT_TRUE(h.Show());
  // Counted before the press, since the grid may have other timers running; the test then looks at
  // the difference of one.
  const int idleTimers = TimerCount(h.grid);
  QTest::mousePress(h.vp(), Qt::LeftButton, {}, h.Centre(5, 1));
  ASSERT_EQ(h.grid->GetFocusCell(), CCellID(5, 1));
  EXPECT_EQ(TimerCount(h.grid), idleTimers + 1);  // the press starts the scroll timer
  // The cursor leaves the window below the cells while the button is held.
  QCursor::setPos(h.vp()->mapToGlobal(QPoint(70, 260)));
  // It moves the focus down and scrolls after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.grid->GetScrollPos32(Qt::Vertical) > 0; }, 20000));
  const int row = h.grid->GetFocusCell().row;
  // Rows 1 to 9 fit below the header, 180 pixels of 20 each, and the press was on row 5. The focus
  // has to run well past its start before any scrolling is needed.
  EXPECT_GT(row, 6);
  EXPECT_TRUE(h.grid->IsCellVisible(row, 1));
  QTest::mouseRelease(h.vp(), Qt::LeftButton, {}, QPoint(70, 190));
  EXPECT_EQ(TimerCount(h.grid), idleTimers);  // the release stops it
}

TEST(GridMouse, ScrollBarClicksStepByCells) {
  GridHost h(300, 200);
  h.Fill(41, 12);
  ASSERT_TRUE(h.Show());
  QScrollBar* v = h.grid->verticalScrollBar();
  QScrollBar* hz = h.grid->horizontalScrollBar();
  ASSERT_TRUE(v->isVisible());
  // Unequal rows make the step visible: the first shown row is row 2 with 35 pixels, so one click
  // must scroll 35. A fixed step of 20, or one taken from hidden row 1, would fail.
  h.grid->SetRowHeight(1, 0);
  h.grid->SetRowHeight(2, 35);
  h.grid->ResetScrollBars();
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the arrow: one shown row
  EXPECT_EQ(v->value(), 35);
  EXPECT_EQ(h.grid->GetTopleftNonFixedCell().row, 3);
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(v->value(), 35 + v->pageStep());
  v->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(v->value(), 0);
  hz->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(hz->value(), 60);
  // Dragging the thumb moves the cells with it.
  v->setSliderPosition(200);
  EXPECT_EQ(h.grid->GetScrollPos32(Qt::Vertical), 200);
  // The offset 200 cuts through row 11, which starts at 35 + 8 * 20 = 195. The expected top row is
  // the next one, which starts at 215, so a row that is partly scrolled away does not count.
  EXPECT_EQ(h.grid->GetTopleftNonFixedCell().row, 12);  // rows 2..11 span 0..195
}

TEST(GridMouse, WheelTurnScrollsThreeRows) {
  GridHost h(300, 200, false);
  h.Fill(41, 4);
  ASSERT_TRUE(h.Show());
  // Starts away from the top, as a positive angle of 120 scrolls up and would have no room at
  // position 0.
  h.grid->SetScrollPos32(Qt::Vertical, 200);
  QWheelEvent wheel(QPointF(50, 50), h.vp()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(h.vp(), &wheel);
  gridtest::Settle();
  EXPECT_EQ(h.grid->GetScrollPos32(Qt::Vertical), 200 - 3 * 20);
}

TEST(GridLook, SystemColourChangeMovesOnlyTheColoursNobodySet) {
  GridHost h;
  const QPalette saved = QApplication::palette();
  h.grid->crFixedBkColour = qxfw::RGB(166, 196, 236);  // set by the host
  QPalette pal = saved;
  pal.setColor(QPalette::Base, QColor(250, 240, 200));
  // The button colour changes as well, so the check on crFixedBkColour shows that the host's value
  // wins over a system colour that really moved.
  pal.setColor(QPalette::Button, QColor(10, 20, 30));
  QApplication::setPalette(pal);
  gridtest::Settle();
  EXPECT_EQ(h.grid->crTextBkColour, qxfw::RGB(250, 240, 200));
  EXPECT_EQ(h.grid->crFixedBkColour, qxfw::RGB(166, 196, 236));
  // Put back for the tests that follow, as the palette belongs to the whole application. It is
  // also a second change: crTextBkColour must follow again, so having followed once must not mark
  // it as set by the host.
  QApplication::setPalette(saved);
  gridtest::Settle();
  EXPECT_EQ(h.grid->crTextBkColour, qxfw::FromQColor(saved.color(QPalette::Base)));
}

TEST(GridKeys, CtrlTabMovesToTheNextControlOfTheDialog) {
  // From the grid itself and from each kind of in-place editor.
  const CStringArray options = {"5.00", "1.00"};
  // Going back is tried with both keys, since Shift may come with Backtab or with a plain Tab, and
  // both have to reach the control before the grid.
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool forward;
  } keys[] = {{Qt::Key_Tab, Qt::ControlModifier, true},
              {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false},
              {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, false}};
  struct Start {
    const char* name;
    int type;
    bool edit;  // an editor is open and holds the focus
  } starts[] = {{"grid", GVT_EDIT, false}, {"edit", GVT_EDIT, true}, {"list", GVT_LIST, true},
                {"combo", GVT_COMBO, true}};
  for (const Start& s : starts)
    for (const Key& k : keys) {
      GridHost h;
      h.Fill(6, 5, s.type);
      // List and combo cells offer these options when they are edited. The cells keep a pointer to
      // the array, which is declared outside the loops and so outlives each grid.
      for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 5; ++c) h.grid->GetCell(r, c)->pOptions = &options;
      auto* before = new QLineEdit(&h.window);
      auto* after = new QLineEdit(&h.window);
      before->move(0, 250);
      after->move(200, 250);
      QWidget::setTabOrder(before, h.grid);
      QWidget::setTabOrder(h.grid, after);
      ASSERT_TRUE(h.Show());
      h.grid->setFocus();
      h.grid->SetFocusCell(2, 2);
      if (s.edit) {
        h.grid->OnEditCell(2, 2, GK_LBUTTON);
        ASSERT_NE(h.grid->GetInPlaceEditor(), nullptr) << s.name;
      }
      // The key goes to whatever holds the focus, the grid or its open editor, because Ctrl+Tab
      // has to work from inside an editor without closing it first.
      QWidget* target = QApplication::focusWidget();
      QTest::keyClick(target, k.key, k.mods);
      gridtest::Settle();
      const std::string what = std::string(s.name) + (k.forward ? " forward" : " back");
      EXPECT_EQ(QApplication::focusWidget(), k.forward ? after : before) << what;
      EXPECT_EQ(h.grid->GetFocusCell(), CCellID(2, 2)) << what;
      EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr) << what;
    }
}

TEST(GridKeys, CtrlTabFromAnEditKeepsWhatWasTyped) {
  GridHost h;
  h.Fill(6, 5);
  auto* after = new QLineEdit(&h.window);
  after->move(200, 250);
  QWidget::setTabOrder(h.grid, after);
  ASSERT_TRUE(h.Show());
  h.grid->setFocus();
  h.grid->SetFocusCell(2, 2);
  QTest::keyClick(h.grid, Qt::Key_5);
  ASSERT_NE(OpenEdit(h), nullptr);
  // Drops the notes of the focus move and of the edit's start, leaving just what Ctrl+Tab itself
  // causes.
  h.Take();
  QTest::keyClick(OpenEdit(h), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(h.grid->GetItemText(2, 2), "5");
  EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_ENDEDIT, 2, 2, 0}}));  // no move, no next editor
  EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST(GridMouse, SmallWheelStepsAddUpToWholeLines) {
  // 3 lines of 20 pixels per notch of 120.
  struct Case {
    const char* name;
    // A line takes 120 / 3 = 40 units, and the remainder waits for the next event. Two events of
    // -60 give one line with 20 left over, then 80 units for two more: 3 lines, 60 pixels. In the
    // reversal the kept 30 is dropped, so -30 and -30 make -60, one line down; kept, it would
    // leave -30 and no scrolling.
    std::vector<int> deltas;
    int scrolled;  // pixels up (negative: down)
  } cases[] = {
      {"one notch", {120}, 60},
      {"eight touchpad steps of 15", {15, 15, 15, 15, 15, 15, 15, 15}, 60},
      {"one step of 15", {15}, 0},
      {"half notches down", {-60, -60}, -60},
      {"a step of 40 is one line", {40}, 20},
      {"a reversal drops what was left", {30, -30, -30}, -20},
  };
  for (const Case& c : cases) {
    // A new grid for each case, so no remainder of wheel units is carried from one case into the
    // next.
    GridHost h(300, 200, false);
    h.Fill(41, 4);
    ASSERT_TRUE(h.Show());
    h.grid->SetScrollPos32(Qt::Vertical, 200);
    for (int d : c.deltas) {
      QWheelEvent wheel(QPointF(50, 50), h.vp()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, d), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(h.vp(), &wheel);
      gridtest::Settle();
    }
    EXPECT_EQ(h.grid->GetScrollPos32(Qt::Vertical), 200 - c.scrolled) << c.name;
  }
}

TEST(GridKeys, MovesBringACutOffCellWhollyIntoView) {
  // Rows of 20 and columns of 60 pixels under a fixed row and column: in
  // 290 x 190, row 9 (y 180) and column 4 (x 240) are cut off at the edges;
  // in 290 x 199 row 9 lacks only its last pixel line.
  struct Case {
    int height;
    CCellID from;
    Qt::Key key;
    CCellID want;
  } cases[] = {
      {190, {8, 2}, Qt::Key_Down, {9, 2}},
      {190, {2, 3}, Qt::Key_Right, {2, 4}},
      {190, {2, 3}, Qt::Key_Tab, {2, 4}},
      {199, {8, 2}, Qt::Key_Down, {9, 2}},
  };
  for (const Case& c : cases) {
    GridHost h(290, c.height, false);
    h.Fill(41, 5);
    ASSERT_TRUE(h.Show());
    h.grid->SetFocusCell(c.from);
    QTest::keyClick(h.grid, c.key);
    ASSERT_EQ(h.grid->GetFocusCell(), c.want) << c.key;
    // Taken after the key, when the grid has scrolled. The rectangle must lie wholly within the
    // viewport; at height 199 row 9 would cover y 180 to 199 unscrolled, while the last visible
    // line is 198.
    QRect rc;
    ASSERT_TRUE(h.grid->GetCellRect(c.want.row, c.want.col, &rc)) << c.key;
    EXPECT_TRUE(h.vp()->rect().contains(rc)) << c.key << ": cell at " << rc.x() << "," << rc.y();
    qxtest::Shot(*h.grid, ("grid_moved_into_view_" + std::to_string(c.key) + "_" + std::to_string(c.height)).c_str());
  }
}

TEST(GridMouse, DividerAfterAHiddenColumnSizesTheShownColumnLeftOfIt) {
  GridHost h;
  h.Fill(6, 5);
  h.grid->SetColumnWidth(2, 0);
  ASSERT_TRUE(h.Show());
  // Columns 1 and 3 meet at x 120 with hidden column 2 between them.
  const QPoint press(122, 10);
  QTest::mouseMove(h.vp(), press);
  ASSERT_EQ(h.grid->GetMouseMode(), MOUSE_OVER_COL_DIVIDE);
  QTest::mousePress(h.vp(), Qt::LeftButton, {}, press);
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 10), h.vp()->mapToGlobal(QPointF(150, 10)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.vp(), &move);
  QTest::mouseRelease(h.vp(), Qt::LeftButton, {}, QPoint(150, 10));
  // Hidden column 2 also ends at the divider, and sizing it would bring it into view. The drag
  // must go to column 1, from its left edge at 60 to 150, which makes 90.
  EXPECT_EQ(h.grid->GetColumnWidth(1), 90);
  EXPECT_EQ(h.grid->GetColumnWidth(2), 0);
  EXPECT_EQ(h.grid->GetColumnWidth(3), 60);
  // A double click there fits column 1, and column 2 stays hidden.
  h.grid->SetItemText(0, 1, "a header wider than sixty pixels");
  // After the drag column 1 ends at x 150, so this is again 2 pixels right of the border.
  const QPoint divider(152, 10);
  QTest::mouseMove(h.vp(), divider);
  ASSERT_EQ(h.grid->GetMouseMode(), MOUSE_OVER_COL_DIVIDE);
  QTest::mouseDClick(h.vp(), Qt::LeftButton, {}, divider);
  const QFont bold = CGridCtrl::HeavyFont(h.grid->GetFont());
  EXPECT_EQ(h.grid->GetColumnWidth(1),
            QFontMetrics(bold).horizontalAdvance("a header wider than sixty pixels") + 4 * h.grid->GetMargin());
  EXPECT_EQ(h.grid->GetColumnWidth(2), 0);
}

// Tab from the control before the grid gives the grid the keyboard focus;
// the grid then makes its first editable shown cell the focus cell (the
// first shown cell when none is editable), so that the keys work at once.
TEST(GridKeys, TabIntoTheGridMakesTheFirstEditableCellTheFocusCell) {
  struct Case {
    const char* name;
    // Runs on the filled grid before the window is shown, so the grid already has its read-only or
    // hidden cells when it first picks a focus cell.
    std::function<void(CGridCtrl*)> setUp;
    CCellID want;
  } const cases[] = {
      {"all editable", [](CGridCtrl*) {}, {1, 1}},
      {"first cell read-only", [](CGridCtrl* g) { g->GetCell(1, 1)->nType = GVT_READONLY; }, {1, 2}},
      {"first row hidden", [](CGridCtrl* g) { g->SetRowHeight(1, 0); }, {2, 1}},
      {"read-only state", [](CGridCtrl* g) { g->SetItemState(1, 1, GVIS_READONLY); }, {1, 2}},
      {"nothing editable",
       [](CGridCtrl* g) {
         for (int r = 1; r < g->GetRowCount(); ++r)
           for (int c = 1; c < g->GetColumnCount(); ++c) g->GetCell(r, c)->nType = GVT_READONLY;
       },
       {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridHost h;
    h.Fill(6, 5);
    c.setUp(h.grid);
    QLineEdit* before = h.AddField(true);
    ASSERT_TRUE(h.Show());
    before->setFocus();
    // Showing the window may already have given the grid the focus and a focus cell. Clearing the
    // cell while the field has the focus makes the Tab below the one event that chooses it.
    h.grid->SetFocusCell(-1, -1);
    h.Take();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), h.grid);
    EXPECT_EQ(h.grid->GetFocusCell(), c.want);
    EXPECT_TRUE(h.grid->GetItemState(c.want.row, c.want.col) & GVIS_FOCUSED);
    EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_FOCUSSET, c.want.row, c.want.col, 0}}));
    // The arrows move on from there.
    QTest::keyClick(h.grid, Qt::Key_Down);
    EXPECT_EQ(h.grid->GetFocusCell(), CCellID(c.want.row + 1, c.want.col));
  }
}

// Back into the grid the focus cell stays where the user left it; a click
// puts it where the click is, not first on the first cell.
TEST(GridKeys, ReturningFocusKeepsTheFocusCellAndAClickSetsItsOwn) {
  GridHost h;
  h.Fill(6, 5);
  QLineEdit* after = h.AddField(false);
  ASSERT_TRUE(h.Show());
  after->setFocus();
  h.grid->SetFocusCell(-1, -1);
  h.Take();
  h.Click(3, 2);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(3, 2));
  // A single GN_FOCUSSET, for the clicked cell. The click also gives the grid the keyboard focus,
  // and a note for (1,1) here would mean that the grid had picked its first cell before handling
  // the click.
  EXPECT_EQ(h.Take(), (std::vector<Note>{{GN_FOCUSSET, 3, 2, 0}, {GN_MOUSEDOWN, 3, 2, GMD_LEFT_CELL}}));
  QTest::keyClick(h.grid, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(QApplication::focusWidget(), after);
  QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), h.grid);
  EXPECT_EQ(h.grid->GetFocusCell(), CCellID(3, 2));
}

// A wheel turn over a grid without a focus cell scrolls it and leaves the
// focus cell to the user.
TEST(GridMouse, WheelTurnOverAGridWithoutFocusCellOnlyScrolls) {
  GridHost h(300, 200);
  h.Fill(41, 5);
  QLineEdit* before = h.AddField(true);
  ASSERT_TRUE(h.Show());
  before->setFocus();
  h.grid->SetFocusCell(-1, -1);
  const QPoint at = h.Centre(2, 2);
  // The negative angle scrolls down by three rows, so the top row goes from 1 to 4.
  QWheelEvent wheel(at, h.vp()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(h.vp(), &wheel);
  gridtest::Settle();
  EXPECT_EQ(h.grid->GetTopleftNonFixedCell().row, 4);
  EXPECT_FALSE(h.grid->GetFocusCell().IsValid());
}

// F2 edits the focus cell as a click on it does: the editor opens with the
// cell's text and the caret at its end.
TEST(GridKeys, F2EditsTheFocusCell) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  h.grid->SetFocusCell(2, 3);
  h.grid->setFocus();
  QTest::keyClick(h.grid, Qt::Key_F2);
  QLineEdit* edit = OpenEdit(h);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "2,3");
  // With the text selected the 9 would replace it; with the caret at the end it is appended and
  // the cell becomes "2,39".
  EXPECT_FALSE(edit->hasSelectedText());
  EXPECT_EQ(edit->cursorPosition(), 3);
  QTest::keyClick(edit, Qt::Key_9);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(h.grid->GetItemText(2, 3), "2,39");
}

// The cell the grid chose as the shown window gave it the focus is not yet
// the user's: a first press on it selects it, as on any other cell, and
// typing then replaces its text; the next press edits it.
TEST(GridMouse, FirstPressOnTheChosenFocusCellOnlySelectsIt) {
  GridHost h;
  h.Fill(6, 5);
  ASSERT_TRUE(h.Show());
  ASSERT_EQ(QApplication::focusWidget(), h.grid);
  ASSERT_EQ(h.grid->GetFocusCell(), CCellID(1, 1));
  h.Click(1, 1);
  EXPECT_EQ(h.grid->GetInPlaceEditor(), nullptr);
  QTest::keyClick(h.grid, Qt::Key_5);
  ASSERT_NE(OpenEdit(h), nullptr);
  EXPECT_EQ(OpenEdit(h)->text(), "5");
  // Escape drops the typed 5, so the cell is back at "1,1", and the events run next let the editor
  // finish closing. The following click is then the second on a cell the user has chosen, and
  // opens the editor on the old text.
  QTest::keyClick(OpenEdit(h), Qt::Key_Escape);
  gridtest::Settle();
  h.Click(1, 1);
  ASSERT_NE(OpenEdit(h), nullptr);
  EXPECT_EQ(OpenEdit(h)->text(), "1,1");
}
