#include "controls/flatbutton/flat_icon_button.h"

#include <QEvent>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "controls/flatbutton/sys_colors.h"
#include "controls/flatbutton/template_item.h"
#include "platform/ui/wintypes.h"

// The icons live in this library's resources; a static archive keeps them only
// when code registers them.
static void InitFlatButtonIcons() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(flatbutton_icons);
    return true;
  }();
  (void)registered;
}

namespace {

using qxctl::SysColor;

// A rectangle the way the drawing rules state it: right and bottom exclusive.
struct WinRect {
  int left, top, right, bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
  void Deflate(int d) { left += d; top += d; right -= d; bottom -= d; }
  void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
};

void FillRect(QPainter& p, const WinRect& r, const QColor& c) {
  if (r.Width() > 0 && r.Height() > 0) p.fillRect(r.ToQRect(), c);
}

// One-pixel frame along the inside of `r`.
void FrameRect(QPainter& p, const WinRect& r, const QColor& c) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  p.fillRect(QRect(r.left, r.top, r.Width(), 1), c);
  p.fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), c);
  p.fillRect(QRect(r.left, r.top, 1, r.Height()), c);
  p.fillRect(QRect(r.right - 1, r.top, 1, r.Height()), c);
}

// A pen line from `a` to `b` (horizontal or vertical) that, as the platform's
// line drawing does, leaves out its end point.
void Line(QPainter& p, QPoint a, QPoint b, const QColor& c) {
  if (a.y() == b.y()) {
    if (b.x() > a.x()) p.fillRect(QRect(a.x(), a.y(), b.x() - a.x(), 1), c);
    else if (b.x() < a.x()) p.fillRect(QRect(b.x() + 1, a.y(), a.x() - b.x(), 1), c);
  } else if (a.x() == b.x()) {
    if (b.y() > a.y()) p.fillRect(QRect(a.x(), a.y(), 1, b.y() - a.y()), c);
    else if (b.y() < a.y()) p.fillRect(QRect(a.x(), b.y() + 1, 1, a.y() - b.y()), c);
  }
}

void Polyline(QPainter& p, QPoint a, QPoint b, QPoint c, const QColor& colour) {
  Line(p, a, b, colour);
  Line(p, b, c, colour);
}

// The platform's disabled look: the shape in the highlight colour one pixel
// right and down, then in the shadow colour in place.
void DrawDisabledShape(QPainter& p, const QPoint& at, const QImage& shape) {
  QImage mask = shape.convertToFormat(QImage::Format_ARGB32);
  auto tinted = [&mask](const QColor& c) {
    QImage out(mask.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x)
        if (qAlpha(mask.pixel(x, y)) >= 128) out.setPixelColor(x, y, c);
    return out;
  };
  p.drawImage(at + QPoint(1, 1), tinted(SysColor(qxctl::kColorBtnHighlight)));
  p.drawImage(at, tinted(SysColor(qxctl::kColorBtnShadow)));
}

// Dotted frame: every other pixel inverted against the known background.
void DrawFocusRect(QPainter& p, const WinRect& r, const QColor& background) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const QColor dot(255 - background.red(), 255 - background.green(), 255 - background.blue());
  auto plot = [&](int x, int y) {
    if (((x + y) & 1) == 0) p.fillRect(QRect(x, y, 1, 1), dot);
  };
  for (int x = r.left; x < r.right; ++x) {
    plot(x, r.top);
    plot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    plot(r.left, y);
    plot(r.right - 1, y);
  }
}

}  // namespace

CFlatIconButton::CFlatIconButton() : QPushButton(nullptr) {
  InitFlatButtonIcons();
  setAttribute(Qt::WA_Hover, false);
  setMouseTracking(true);  // hovering starts with a mouse move over the button
  SetDefaultInactiveBgColor(0);
  SetDefaultInactiveFgColor(0);
  SetDefaultActiveBgColor(0);
  SetDefaultActiveFgColor(0);
}

CFlatIconButton::~CFlatIconButton() = default;

bool CFlatIconButton::SubclassWindow(QWidget* item) {
  if (item == this) return true;  // a later exchange finds the control in place
  if (!item || !item->parentWidget()) return false;
  if (auto* button = qobject_cast<QAbstractButton*>(item)) setText(button->text());
  // A button that draws itself is never a dialog's default button: Enter on
  // it goes to the dialog, as with no button focused.
  setAutoDefault(false);
  setDefault(false);
  return qxctl::TakeTemplatePlace(item, this);
}

QPixmap CFlatIconButton::LoadIconResource(uint16_t id) {
  InitFlatButtonIcons();
  return QPixmap(QStringLiteral(":/qx/icon/%1.png").arg(id));
}

void CFlatIconButton::SetIcon(uint16_t hoverIconId, uint16_t normalIconId, uint8_t width,
                              uint8_t height) {
  m_iconHover = LoadIconResource(hoverIconId);
  m_iconNormal = normalIconId != 0 ? LoadIconResource(normalIconId) : m_iconHover;
  m_iconWidth = width;
  m_iconHeight = height;
  if (isVisible()) repaint();
  else update();
}

void CFlatIconButton::SetFlat(int flat) {
  m_flat = flat;
  update();
}

void CFlatIconButton::Invalidate(int repaint) {
  if (repaint == 1) update();
}

void CFlatIconButton::SetActiveFgColor(uint32_t color, int repaint) {
  m_activeFg = color;
  Invalidate(repaint);
}

void CFlatIconButton::SetDefaultInactiveBgColor(int repaint) {
  m_inactiveBg = qxfw::FromQColor(SysColor(qxctl::kColorBtnFace));
  Invalidate(repaint);
}

void CFlatIconButton::SetDefaultInactiveFgColor(int repaint) {
  m_inactiveFg = qxfw::FromQColor(SysColor(qxctl::kColorBtnText));
  Invalidate(repaint);
}

void CFlatIconButton::SetDefaultActiveBgColor(int repaint) {
  m_activeBg = qxfw::FromQColor(SysColor(qxctl::kColorBtnFace));
  Invalidate(repaint);
}

void CFlatIconButton::SetDefaultActiveFgColor(int repaint) {
  m_activeFg = qxfw::FromQColor(SysColor(qxctl::kColorBtnText));
  Invalidate(repaint);
}

void CFlatIconButton::SetHovering(int hovering) {
  if (m_hovering == hovering) return;
  m_hovering = hovering;
  update();
}

// Hover tracking. The toolkit keeps the mouse grab itself while the left
// button is held after a press on the button, and reports leaving the button
// otherwise; so the look follows the mouse moves, the leave, and every way the
// button loses the mouse (a modal window, deactivation, hiding, disabling).
void CFlatIconButton::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  const bool leftDown = (event->buttons() & Qt::LeftButton) != 0;
  if (leftDown && !m_hovering) return;
  const bool inside = rect().contains(event->position().toPoint());
  if (!m_hovering) {
    if (inside) SetHovering(1);
  } else if (!inside) {
    SetHovering(0);  // with the left button held the grab stays until release
  }
}

void CFlatIconButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  SetHovering(0);
}

void CFlatIconButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  if (m_flat && m_hovering) SetHovering(0);
}

void CFlatIconButton::hideEvent(QHideEvent* event) {
  QPushButton::hideEvent(event);
  SetHovering(0);
}

void CFlatIconButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !isEnabled()) SetHovering(0);
}

bool CFlatIconButton::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowBlocked:     // a modal window took the mouse
    case QEvent::WindowDeactivate:  // another window did
      SetHovering(0);
      break;
    default:
      break;
  }
  return QPushButton::event(event);
}

void CFlatIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

void CFlatIconButton::DrawItem(QPainter& p) {
  using namespace qxctl;
  const bool pressed = isDown();
  const bool focused = hasFocus();
  const bool disabled = !isEnabled();
  const bool lit = m_hovering || pressed;

  const WinRect item{0, 0, width(), height()};
  WinRect r = item;
  if (!m_flat && focused) {
    FrameRect(p, r, QColor(0, 0, 0));
    r.Deflate(1);
  }
  const QColor background = qxfw::ToQColor(lit ? m_activeBg : m_inactiveBg);
  FillRect(p, r, background);

  const QColor highlight = SysColor(kColorBtnHighlight);
  const QColor shadow = SysColor(kColorBtnShadow);
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  if (pressed) {
    if (m_flat) {
      if (m_drawBorder) {
        Polyline(p, {L, B - 1}, {L, T}, {R, T}, shadow);
        Polyline(p, {L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}, highlight);
      }
    } else {
      FrameRect(p, r, shadow);
    }
  } else if (m_flat) {
    if (m_hovering && m_drawBorder) {
      Polyline(p, {L, B - 1}, {L, T}, {R, T}, highlight);
      Polyline(p, {L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}, shadow);
    }
  } else {
    Polyline(p, {L, B - 1}, {L, T}, {R, T}, highlight);
    Polyline(p, {L + 1, B - 1}, {L + 1, T + 1}, {R, T + 1}, SysColor(kColor3dLight));
    Polyline(p, {L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}, SysColor(kColor3dDkShadow));
    Polyline(p, {L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T}, shadow);
  }

  const QString caption = m_showText ? text() : QString();
  WinRect c = item;
  WinRect i = item;
  if (!m_iconHover.isNull()) {
    if (!caption.isEmpty()) {
      i.left += 5;
      c.left += m_iconWidth + 5;
    } else {
      i.left += (i.Width() - m_iconWidth) / 2;
    }
    i.top += (i.Height() - m_iconHeight) / 2;
    if (pressed) i.Offset(1, 1);
    const QPixmap& icon = lit ? m_iconHover : m_iconNormal;
    if (!icon.isNull()) {
      if (disabled) DrawDisabledShape(p, QPoint(i.left, i.top), icon.toImage());
      else p.drawPixmap(i.left, i.top, icon);
    }
  }

  if (!caption.isEmpty()) {
    if (pressed) c.Offset(1, 1);
    const int flags = Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop |
                      (style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)
                           ? Qt::TextShowMnemonic
                           : Qt::TextHideMnemonic);
    p.setFont(font());
    const QSize size = p.fontMetrics().size(flags, caption);
    const QRect at(c.left + (c.Width() - size.width()) / 2,
                   c.top + (c.Height() - size.height()) / 2, size.width(), size.height());
    if (disabled) {
      p.setPen(highlight);
      p.drawText(at.translated(1, 1), flags, caption);
      p.setPen(shadow);
      p.drawText(at, flags, caption);
    } else {
      p.setPen(qxfw::ToQColor(lit ? m_activeFg : m_inactiveFg));
      p.drawText(at, flags, caption);
    }
  }

  if (!m_flat && focused) {
    WinRect f = item;
    f.Deflate(3);
    DrawFocusRect(p, f, background);
  }
}
