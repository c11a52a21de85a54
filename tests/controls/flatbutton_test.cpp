/*
 * Drives a push-button control with synthetic mouse and keyboard input, then checks its reported
 * state and the pixels it paints. Most tests go through one host type, which puts a plain button
 * in a window, lets the control take its place and waits until the window is exposed before input
 * is sent. The frame and layout tests run from tables: a row describes a state, the button is
 * brought into it and rendered, and colours or ink boxes are compared with values worked out from
 * the button size. Tests that depend on the keyboard focus activate the window first. The last
 * group calls the takeover itself and checks what the control inherits from the button it
 * replaces.
 */
#include "controls/flatbutton/flat_icon_button.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/flatbutton/sys_colors.h"
#include "platform/ui/gbk.h"
#include "platform/ui/dialog.h"
#include "tests/controls/control_test_util.h"

namespace {

using qxctl::SysColor;
using qxtest::Image;

// The expected icon and caption positions are computed from this size, and Hover aims at its
// middle, (60, 15).
constexpr int kW = 120;
constexpr int kH = 30;

// A window with one template push button that the control takes over.
struct ButtonHost {
  // Declared before the button so that it is destroyed after it. The button becomes a child of
  // this window without being on the heap, so its own destructor has to detach it before the
  // window deletes its remaining children.
  QWidget window;
  CFlatIconButton button;

  // Leaves 20 pixels free left of and above the button and 40 right of and below it: 120 x 30
  // gives a window of 180 x 90. The mouse needs this strip to be outside the button and still
  // inside the window.
  explicit ButtonHost(const QString& caption, int w = kW, int h = kH) {
    window.resize(w + 60, h + 60);
    auto* item = new QPushButton(caption, &window);
    item->setGeometry(20, 20, w, h);
    qxfw::SetControlId(item, 6012);
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and googletest
    // does not allow that in a constructor.
    EXPECT_TRUE(button.SubclassWindow(item));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // A widget has the keyboard focus only while its window is active, so tests that set or check
  // the focus call this before they do so.
  void Activate() {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Two moves each: the toolkit drops a move to where the mouse already is.
  void Hover() {
    // (2, 2) lies in the free strip, as the button starts at (20, 20). The second move therefore
    // enters the button from outside, even if the mouse was over it before.
    QTest::mouseMove(&window, QPoint(2, 2));
    QTest::mouseMove(&button, QPoint(kW / 2, kH / 2));
  }
  // Both points lie in the free strip and differ from the one Hover starts at, so a move is
  // delivered whichever helper ran last.
  void MoveAway() {
    QTest::mouseMove(&window, QPoint(3, 3));
    QTest::mouseMove(&window, QPoint(5, 5));
  }
};

QColor Face() { return SysColor(qxctl::kColorBtnFace); }

// ---- frames ---------------------------------------------------------------

enum class Look { Flat, ThreeD };
// One button state with the pixels that prove it. Only a few points are listed per state, so a
// pixel that is not in the table is not checked.
struct FrameCase {
  const char* name;
  Look look;
  bool hover, press, focus;
  // Expected colours at points; x or y below 0 count from the right or bottom edge.
  std::vector<std::pair<QPoint, int /*system colour index, 0 black, -1 face, -2 focus dot*/>> pixels;
};

// Maps a table point to the image: with 120 x 30 pixels (-2, 0) becomes (118, 0) and (-1, -1)
// becomes (119, 29).
QPoint At(const QImage& img, QPoint p) {
  return QPoint(p.x() < 0 ? img.width() + p.x() : p.x(), p.y() < 0 ? img.height() + p.y() : p.y());
}

// The special codes are tested before the system colours, so a system colour with index 0 cannot
// be named in the table. A focus dot is the face colour inverted channel by channel: a face of
// (240, 240, 240) would give (15, 15, 15).
QColor Expected(int code) {
  if (code == 0) return QColor(0, 0, 0);
  if (code == -1) return Face();
  if (code == -2) {
    const QColor f = Face();
    return QColor(255 - f.red(), 255 - f.green(), 255 - f.blue());
  }
  return SysColor(code);
}

class FlatButtonFrames : public ::testing::TestWithParam<FrameCase> {};

// Sets the focus, then the hover, then the press, and asserts all three states before reading a
// pixel. A failure thus shows whether the input or the drawing went wrong.
TEST_P(FlatButtonFrames, DrawsTheFrameOfItsState) {
  const FrameCase& c = GetParam();
  ButtonHost host{QString()};
  host.button.SetFlat(c.look == Look::Flat);
  host.Activate();
  // A press can give a button the focus by itself. NoFocus prevents that in the unfocused rows,
  // which would otherwise be drawn with the focus frame.
  host.button.setFocusPolicy(c.focus ? Qt::StrongFocus : Qt::NoFocus);
  if (c.focus) host.button.setFocus();
  else host.window.setFocus();
  if (c.hover) host.Hover();
  if (c.press) QTest::mousePress(&host.button, Qt::LeftButton, {}, QPoint(kW / 2, kH / 2));
  ASSERT_EQ(host.button.IsHovering(), c.hover || c.press);
  ASSERT_EQ(host.button.isDown(), c.press);
  ASSERT_EQ(host.button.hasFocus(), c.focus);
  // Rendered while the mouse button is still held; a release before this point would show the
  // raised or resting frame.
  const QImage img = Image(host.button);
  qxtest::Shot(host.button, c.name);
  for (const auto& [p, code] : c.pixels) {
    const QPoint at = At(img, p);
    // name() yields #rrggbb, which leaves alpha out of the comparison and makes a failure
    // readable.
    EXPECT_EQ(img.pixelColor(at).name(), Expected(code).name())
        << "pixel (" << at.x() << ", " << at.y() << ")";
  }
  // Pairs with the press above, so that no mouse button stays held when the next case starts.
  if (c.press) QTest::mouseRelease(&host.button, Qt::LeftButton, {}, QPoint(kW / 2, kH / 2));
}

using qxctl::kColor3dDkShadow;
using qxctl::kColor3dLight;
using qxctl::kColorBtnHighlight;
using qxctl::kColorBtnShadow;

// Points next to a corner show which line owns it: with (-2, 0) in highlight and (-1, 0) in
// shadow, the top line ends one pixel before the right edge. Of the focus dots (3, 3), (5, 3) and
// (3, 5) are set and (4, 3) is a gap, so the dots sit where x + y is even. The dot at (3, 3) is
// expected in the pressed state as well: the focus rectangle does not move with the press.
const FrameCase kFrameCases[] = {
        // A flat button at rest has no frame at all.
        FrameCase{"flat_rest", Look::Flat, false, false, false,
                  {{{0, 0}, -1}, {{-1, -1}, -1}, {{0, -1}, -1}, {{-1, 0}, -1}, {{1, 1}, -1}}},
        // Raised thin frame: highlight left and top, shadow bottom and right
        // (the shadow takes the bottom-left and top-right corners).
        FrameCase{"flat_hover", Look::Flat, true, false, false,
                  {{{0, 0}, kColorBtnHighlight}, {{-2, 0}, kColorBtnHighlight},
                   {{0, -2}, kColorBtnHighlight}, {{0, -1}, kColorBtnShadow},
                   {{-1, 0}, kColorBtnShadow}, {{-1, -1}, kColorBtnShadow}, {{1, 1}, -1}}},
        // Sunken thin frame: the same lines with the colours exchanged.
        FrameCase{"flat_pressed", Look::Flat, true, true, false,
                  {{{0, 0}, kColorBtnShadow}, {{-2, 0}, kColorBtnShadow},
                   {{0, -2}, kColorBtnShadow}, {{0, -1}, kColorBtnHighlight},
                   {{-1, 0}, kColorBtnHighlight}, {{-1, -1}, kColorBtnHighlight}, {{1, 1}, -1}}},
        // A flat button draws no focus rectangle.
        FrameCase{"flat_focus", Look::Flat, false, false, true,
                  {{{0, 0}, -1}, {{3, 3}, -1}, {{-4, -4}, -1}}},
        FrameCase{"raised", Look::ThreeD, false, false, false,
                  {{{0, 0}, kColorBtnHighlight}, {{-2, 0}, kColorBtnHighlight},
                   {{1, 1}, kColor3dLight}, {{1, -3}, kColor3dLight}, {{-3, 1}, kColor3dLight},
                   {{0, -1}, kColor3dDkShadow}, {{-1, 0}, kColor3dDkShadow},
                   {{-1, -1}, kColor3dDkShadow}, {{1, -2}, kColorBtnShadow},
                   {{-2, 1}, kColorBtnShadow}, {{-2, -2}, kColorBtnShadow}, {{2, 2}, -1},
                   {{3, 3}, -1}}},
        // Focused: a black frame, the 3-D frame one pixel inside, a dotted
        // rectangle 3 pixels inside the button.
        FrameCase{"raised_focus", Look::ThreeD, false, false, true,
                  {{{0, 0}, 0}, {{-1, -1}, 0}, {{0, -1}, 0}, {{-1, 0}, 0},
                   {{1, 1}, kColorBtnHighlight}, {{2, 2}, kColor3dLight},
                   {{-2, -2}, kColor3dDkShadow}, {{-3, -3}, kColorBtnShadow},
                   {{3, 3}, -2}, {{4, 3}, -1}, {{5, 3}, -2}, {{3, 5}, -2}}},
        FrameCase{"raised_hover", Look::ThreeD, true, false, false,
                  {{{0, 0}, kColorBtnHighlight}, {{-1, -1}, kColor3dDkShadow}}},
        FrameCase{"raised_pressed", Look::ThreeD, true, true, false,
                  {{{0, 0}, kColorBtnShadow}, {{-1, -1}, kColorBtnShadow},
                   {{0, -1}, kColorBtnShadow}, {{-1, 0}, kColorBtnShadow}, {{1, 1}, -1},
                   {{-2, -2}, -1}}},
        FrameCase{"raised_pressed_focus", Look::ThreeD, true, true, true,
                  {{{0, 0}, 0}, {{-1, -1}, 0}, {{1, 1}, kColorBtnShadow},
                   {{-2, -2}, kColorBtnShadow}, {{2, 2}, -1}, {{3, 3}, -2}}},
};

// The row name becomes part of the test name, so it has to be unique in the table and may hold
// only letters, digits and underscores. The same name labels the picture.
INSTANTIATE_TEST_SUITE_P(
    States, FlatButtonFrames, ::testing::ValuesIn(kFrameCases),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// ---- icon and caption -----------------------------------------------------

// Where the icon's own red strokes sit inside its 16 x 16 image.
QRect IconInk() {
  // Measured from the resource and not written down as numbers. The box is relative to the icon's
  // top left corner, so a test only has to translate it by the place where it expects the icon.
  return qxtest::BoundingBox(CFlatIconButton::LoadIconResource(638).toImage(), qxtest::IsRed);
}

// Lightness runs from 0 to 255. Pale pixels at the edge of smoothed glyphs are at 110 or above and
// do not count, so an ink box can be a little smaller than the glyphs.
bool IsInk(QColor c) { return c.lightness() < 110; }

struct LayoutCase {
  const char* name;
  bool caption;
  bool pressed;
};

class FlatButtonLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FlatButtonLayout, PlacesIconAndCaption) {
  const LayoutCase& c = GetParam();
  ButtonHost host(c.caption ? qxfw::FromGbk("删除(&D)") : QString());
  host.button.SetIcon(638, 638, 16, 16);
  // The resting picture is the reference for the caption: its movement is measured against its own
  // place, which avoids numbers that depend on the font.
  const QImage rest = Image(host.button);
  if (c.pressed) QTest::mousePress(&host.button, Qt::LeftButton, {}, QPoint(kW - 4, kH - 4));
  const QImage img = Image(host.button);
  qxtest::Shot(host.button, c.name);

  // Beside a caption the icon starts at x = 5; alone it is centred at (120 - 16) / 2 = 52. Its top
  // is (30 - 16) / 2 = 7 in both cases. A press moves it one pixel right and down, so the pressed
  // icon without caption sits at (53, 8).
  const int shift = c.pressed ? 1 : 0;
  const int left = c.caption ? 5 : (kW - 16) / 2;
  const int top = (kH - 16) / 2;
  // The search covers the whole image, so red drawn anywhere outside the icon's place fails here
  // too.
  EXPECT_EQ(qxtest::BoundingBox(img, qxtest::IsRed), IconInk().translated(left + shift, top + shift));

  if (c.caption) {
    // The caption lies in the part right of the icon, centred there as a
    // measured line of text, and moves with the press.
    const QRect textArea(16 + 5, 2, kW - 21 - 2, kH - 4);
    // The search area starts at x = 21, after the 5 pixel margin and the 16 pixel icon, and leaves
    // out the two outer pixels at the top, right and bottom, so that frame lines are not taken for
    // ink.
    const QRect restInk = qxtest::BoundingBox(rest, IsInk, textArea);
    const QRect ink = qxtest::BoundingBox(img, IsInk, textArea);
    // With no ink at all both boxes would be null, and the comparison below would pass for the
    // unpressed case without a caption.
    ASSERT_FALSE(restInk.isNull());
    EXPECT_EQ(ink, restInk.translated(shift, shift));
    const QFontMetrics fm(host.button.font());
    // TextShowMnemonic keeps the ampersand out of the width, since it is drawn as an underline:
    // the caption is measured as if it read (D) and not (&D).
    const QSize size = fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, host.button.text());
    // For a text of 50 x 14 this gives x = 21 + (99 - 50) / 2 = 45 and y = (30 - 14) / 2 = 8.
    const QRect measured(21 + (kW - 21 - size.width()) / 2, (kH - size.height()) / 2,
                         size.width(), size.height());
    // Ink is smaller than the line box, so it is tested for lying inside and not for equality. The
    // extra pixel on each side allows for glyph edges that reach past the measured box.
    EXPECT_TRUE(measured.adjusted(-1, -1, 1, 1).contains(restInk))
        << "ink " << restInk.x() << "," << restInk.y() << " " << restInk.width() << "x"
        << restInk.height();
  }
  if (c.pressed) QTest::mouseRelease(&host.button, Qt::LeftButton, {}, QPoint(kW - 4, kH - 4));
}

INSTANTIATE_TEST_SUITE_P(Cases, FlatButtonLayout,
                         ::testing::Values(LayoutCase{"icon_caption", true, false},
                                           LayoutCase{"icon_caption_pressed", true, true},
                                           LayoutCase{"icon_only", false, false},
                                           LayoutCase{"icon_only_pressed", false, true}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return std::string(info.param.name);
                         });

// Both remainders are odd: (41 - 16) / 2 gives 12 and (25 - 16) / 2 gives 4. An icon placed by
// rounding up, at 13 or 5, fails.
TEST(FlatButton, OddSizesCentreTheIconTruncating) {
  ButtonHost host(QString(), 41, 25);
  host.button.SetIcon(638, 0, 16, 16);
  const QImage img = Image(host.button);
  EXPECT_EQ(qxtest::BoundingBox(img, qxtest::IsRed), IconInk().translated((41 - 16) / 2, (25 - 16) / 2));
}

// The disabled look is recognised by what is missing, red and dark text, and by what must be
// there: shadow and highlight pixels at the icon, and shadow pixels at the caption.
TEST(FlatButton, DisabledButtonDrawsIconAndCaptionEmbossed) {
  ButtonHost host(qxfw::FromGbk("删除(&D)"));
  host.button.SetIcon(638, 638, 16, 16);
  host.button.setEnabled(false);
  const QImage img = Image(host.button);
  qxtest::Shot(host.button, "disabled");
  EXPECT_TRUE(qxtest::BoundingBox(img, qxtest::IsRed).isNull()) << "icon keeps its colours";
  // Nothing darker than the shadow colour: the caption is not in button text colour.
  const int shadow = SysColor(kColorBtnShadow).lightness();
  // Up to 8 steps below the shadow colour still pass: with a shadow lightness of 160 only pixels
  // under 152 count.
  EXPECT_TRUE(qxtest::BoundingBox(img, [shadow](QColor c) { return c.lightness() < shadow - 8; }).isNull());
  // Two pixels wider and higher than the icon, which leaves room for a light copy drawn offset
  // from the dark one.
  const QRect iconArea(5, (kH - 16) / 2, 18, 18);
  const QColor dark = SysColor(kColorBtnShadow), light = SysColor(kColorBtnHighlight);
  EXPECT_FALSE(qxtest::BoundingBox(img, [dark](QColor c) { return c.rgb() == dark.rgb(); }, iconArea).isNull());
  EXPECT_FALSE(qxtest::BoundingBox(img, [light](QColor c) { return c.rgb() == light.rgb(); }, iconArea).isNull());
  EXPECT_FALSE(qxtest::BoundingBox(img, [dark](QColor c) { return c.rgb() == dark.rgb(); },
                                   QRect(21, 0, kW - 21, kH)).isNull())
      << "caption drawn in the shadow colour";
}

TEST(FlatButton, HoverUsesTheActiveTextColour) {
  ButtonHost host(QStringLiteral("WWW"));
  host.button.SetFlat(0);
  host.button.SetActiveFgColor(0xFF0000, 0);  // COLORREF: blue
  // A COLORREF has red in its lowest byte, so 0xFF0000 means (0, 0, 255). The bounds are loose
  // because smoothed glyph edges mix the text colour with the face.
  auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 90 && c.green() < 90; };
  // Without this check at rest, a button that always used the active colour would pass.
  EXPECT_TRUE(qxtest::BoundingBox(Image(host.button), blue).isNull());
  host.Hover();
  const QImage img = Image(host.button);
  qxtest::Shot(host.button, "hover_blue");
  EXPECT_FALSE(qxtest::BoundingBox(img, blue).isNull());
}

// The strip from x = 0 to 19 covers nearly all of the place an icon beside a caption takes, 5 to
// 20. The button keeps its default flat look, which has no frame at rest that could count as ink.
TEST(FlatButton, MissingIconResourceDrawsNoIcon) {
  ButtonHost host(QStringLiteral("Text"));
  host.button.SetIcon(1, 0, 16, 16);
  const QImage img = Image(host.button);
  EXPECT_TRUE(qxtest::BoundingBox(img, IsInk, QRect(0, 0, 20, kH)).isNull());
}

// ---- hover tracking -------------------------------------------------------

TEST(FlatButtonHover, FollowsTheMouseInAndOut) {
  ButtonHost host(QStringLiteral("Add"));
  EXPECT_FALSE(host.button.IsHovering());
  host.Hover();
  EXPECT_TRUE(host.button.IsHovering());
  host.MoveAway();
  EXPECT_FALSE(host.button.IsHovering());
}

TEST(FlatButtonHover, DraggingOutEndsTheLookButKeepsTheGrab) {
  ButtonHost host(QStringLiteral("Add"));
  int clicks = 0;
  QObject::connect(&host.button, &QPushButton::clicked, [&clicks] { ++clicks; });
  host.Hover();
  QTest::mousePress(&host.button, Qt::LeftButton, {}, QPoint(10, 10));
  // x = 135 is past the button's last column, 119, but at 155 of 180 in the window. The move still
  // reaches the button because a pressed widget holds the mouse grab.
  QTest::mouseMove(&host.button, QPoint(kW + 15, 10));  // outside, left button held
  EXPECT_FALSE(host.button.IsHovering());
  EXPECT_FALSE(host.button.isDown());
  // The button still gets the moves: coming back in presses it again, but the
  // hover look does not come back while the left button is held.
  QTest::mouseMove(&host.button, QPoint(10, 10));
  EXPECT_TRUE(host.button.isDown());
  EXPECT_FALSE(host.button.IsHovering());
  // Out again before the release: a push button emits clicked only when it is released with the
  // mouse inside it.
  QTest::mouseMove(&host.button, QPoint(kW + 15, 10));
  QTest::mouseRelease(&host.button, Qt::LeftButton, {}, QPoint(kW + 15, 10));
  EXPECT_EQ(clicks, 0);
  host.MoveAway();
  EXPECT_FALSE(host.button.IsHovering());
  host.Hover();
  EXPECT_TRUE(host.button.IsHovering()) << "a plain move over it lights it again";
}

struct FocusCase {
  bool flat;
  bool hoverAfterFocusLoss;
};

class FlatButtonFocusLoss : public ::testing::TestWithParam<FocusCase> {};

// The mouse does not move between the two hover checks, so a difference can only come from the
// focus change.
TEST_P(FlatButtonFocusLoss, EndsTheHoverOfAFlatButtonOnly) {
  ButtonHost host(QStringLiteral("Add"));
  auto* other = new QPushButton("other", &host.window);
  // Starts at y = 55, below the button's last row at 49, so it does not cover the point that Hover
  // uses.
  other->setGeometry(20, kH + 25, 60, 20);
  other->show();
  host.button.SetFlat(GetParam().flat);
  host.Activate();
  host.button.setFocus();
  host.Hover();
  ASSERT_TRUE(host.button.IsHovering());
  other->setFocus();
  EXPECT_EQ(host.button.IsHovering(), GetParam().hoverAfterFocusLoss);
}

INSTANTIATE_TEST_SUITE_P(Looks, FlatButtonFocusLoss,
                         ::testing::Values(FocusCase{true, false}, FocusCase{false, true}));

TEST(FlatButtonHover, AModalDialogOpenedByTheButtonTakesTheHoverAway) {
  ButtonHost host(QStringLiteral("Open"));
  host.Activate();
  // Starts as true so that the test fails if the timer below never runs.
  bool litDuringDialog = true;
  QColor cornerDuringDialog;
  // clicked is emitted while the button still handles the mouse release, and exec() runs a nested
  // event loop inside that. The button has to look at rest before its own release handling has
  // returned.
  QObject::connect(&host.button, &QPushButton::clicked, [&] {
    QDialog dialog(&host.window);
    dialog.resize(120, 80);
    // A timer with no delay fires once the dialog's event loop runs. It reads the button while the
    // dialog is open and then rejects the dialog, without which exec() would not return.
    QTimer::singleShot(0, &dialog, [&] {
      litDuringDialog = host.button.IsHovering();
      cornerDuringDialog = Image(host.button).pixelColor(0, 0);
      QTest::mouseMove(&dialog, QPoint(10, 10));  // the user moves on, into the dialog
      dialog.reject();
    });
    dialog.exec();
  });
  host.Hover();
  ASSERT_TRUE(host.button.IsHovering());
  QTest::mouseClick(&host.button, Qt::LeftButton, {}, QPoint(kW / 2, kH / 2));
  EXPECT_FALSE(litDuringDialog);
  EXPECT_EQ(cornerDuringDialog.name(), Face().name()) << "a flat button at rest has no frame";
  // Checked again after the dialog: the rest of the release handling must not light the button
  // once more, as the mouse has moved on.
  EXPECT_FALSE(host.button.IsHovering());
  EXPECT_EQ(Image(host.button).pixelColor(0, 0).name(), Face().name());
}

TEST(FlatButtonHover, DisablingOrHidingEndsIt) {
  ButtonHost host(QStringLiteral("Delete"));
  host.Hover();
  ASSERT_TRUE(host.button.IsHovering());
  host.button.setEnabled(false);
  EXPECT_FALSE(host.button.IsHovering());
  host.button.setEnabled(true);
  // Leaves to the free strip and enters again, because disabling ended the hover and hiding needs
  // a lit button to start from.
  host.Hover();
  QTest::mouseMove(&host.button, QPoint(12, 12));
  ASSERT_TRUE(host.button.IsHovering());
  host.button.hide();
  EXPECT_FALSE(host.button.IsHovering());
}

// ---- taking the template's place ------------------------------------------

TEST(FlatButtonSubclass, TakesThePlaceOfTheTemplateButton) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* before = new QPushButton("before", &window);
  auto* item = new QPushButton(qxfw::FromGbk("修改(&M)"), &window);
  auto* after = new QPushButton("after", &window);
  qxfw::SetControlId(item, 6010);
  item->setObjectName("button6010");
  // State, tool tip and object name all get values a new button would not have, so that a property
  // left behind shows up below.
  item->setEnabled(false);
  item->setToolTip("tip");
  layout->addWidget(before);
  layout->addWidget(item);
  layout->addWidget(after);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Read after the window is exposed, when the layout has placed the buttons. The control must
  // take over exactly this rectangle.
  const QRect geometry = item->geometry();

  CFlatIconButton button;
  ASSERT_TRUE(button.SubclassWindow(item));
  EXPECT_EQ(qxfw::FindControl(&window, 6010), &button);
  // Three and not four: the template button must no longer be a child of the window once the
  // control stands in its place.
  EXPECT_EQ(window.findChildren<QPushButton*>().size(), 3);
  EXPECT_EQ(layout->indexOf(&button), 1);
  EXPECT_EQ(button.geometry(), geometry);
  EXPECT_EQ(button.objectName(), "button6010");
  EXPECT_EQ(button.text(), qxfw::FromGbk("修改(&M)"));
  EXPECT_EQ(qxfw::ToGbk(button.text()), std::string("修改(&M)"));
  EXPECT_FALSE(button.isEnabled());
  EXPECT_TRUE(button.isVisible());
  EXPECT_EQ(button.toolTip(), "tip");
  // Both neighbours are checked, so the control has to be linked into the tab order in both
  // directions.
  EXPECT_EQ(before->nextInFocusChain(), &button);
  EXPECT_EQ(button.nextInFocusChain(), after);

  // The control took over the disabled state, and a disabled button ignores clicks.
  button.setEnabled(true);
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

// Enter on the focused button goes to the dialog's default button, as it does
// when no button has the focus; Space clicks the button.
TEST(FlatButtonSubclass, IsNeverTheDefaultButtonOfADialog) {
  QDialog dialog;
  auto* layout = new QHBoxLayout(&dialog);
  auto* item = new QPushButton("Delete", &dialog);
  auto* ok = new QPushButton("OK", &dialog);
  ok->setDefault(true);
  layout->addWidget(item);
  layout->addWidget(ok);
  CFlatIconButton button;
  ASSERT_TRUE(button.SubclassWindow(item));
  int clicks = 0, oks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  // Counts only and does not accept the dialog, so the dialog is still open for the Space key
  // below.
  QObject::connect(ok, &QPushButton::clicked, [&oks] { ++oks; });
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  button.setFocus();
  // Qt turns autoDefault on for push buttons in a dialog, and such a button answers Enter itself
  // while it has the focus. With it off the key passes on to the dialog, which clicks OK.
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(oks, 1);
  EXPECT_FALSE(button.autoDefault());
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
}

// The control takes the place of a child within its parent, so a button without a parent is
// refused, and null likewise; both calls report it by returning false.
TEST(FlatButtonSubclass, RefusesAWidgetWithoutParent) {
  QPushButton orphan("x");
  CFlatIconButton button;
  EXPECT_FALSE(button.SubclassWindow(&orphan));
  EXPECT_FALSE(button.SubclassWindow(nullptr));
}

}  // namespace
