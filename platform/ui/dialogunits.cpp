/*
 * Compares a window's font with the template font and scales a template's geometry by the two
 * ratios. DialogUnitsOf turns a font into ratios of at least 1, ApplyDialogUnits records them as
 * properties on the root and scales its controls, and TemplateUnits reads them back by walking up
 * the parents.
 */
#include "platform/ui/dialogunits.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QLayout>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qxfw {
namespace {

const char kUnitsX[] = "dialogUnitsX";
const char kUnitsY[] = "dialogUnitsY";

struct FontSize {
  double letter;  // average width of the Latin letters
  double cjk;     // width of a Chinese character
  double line;    // line height
};

FontSize Measure(const QFont& font) {
  const QFontMetricsF fm(font);
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return {fm.horizontalAdvance(letters) / letters.size(), fm.horizontalAdvance(QChar(0x56FD)), fm.height()};
}

const FontSize& TemplateFont() {
  static const FontSize size = [] {
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(12);
    return Measure(f);
  }();
  return size;
}

double Ratio(double v, double base) { return base > 0 ? v / base : 1.0; }

void ScaleControls(QWidget* parent, const DialogUnits& u) {
  if (parent->layout()) return;  // a layout places them
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    w->setGeometry(u.Map(w->geometry()));
    // Geometry inside a group box is relative to the box, so its children need a pass of their
    // own.
    if (qobject_cast<QGroupBox*>(w)) ScaleControls(w, u);
  }
}

}  // namespace

int DialogUnits::X(int v) const { return static_cast<int>(std::lround(v * x)); }
int DialogUnits::Y(int v) const { return static_cast<int>(std::lround(v * y)); }

// With x = 1.5, neighbours at 0..5 and 5..10 become 0..8 and 8..15. Rounding the widths instead
// would give 8 and 8, and the second would end at 16.
QRect DialogUnits::Map(const QRect& r) const {
  const int left = X(r.x()), top = Y(r.y());
  return QRect(left, top, X(r.x() + r.width()) - left, Y(r.y() + r.height()) - top);
}

DialogUnits DialogUnitsOf(const QFont& font) {
  const FontSize& base = TemplateFont();
  const FontSize size = Measure(font);
  DialogUnits u;
  u.x = std::max({1.0, Ratio(size.letter, base.letter), Ratio(size.cjk, base.cjk)});
  u.y = std::max(1.0, Ratio(size.line, base.line));
  return u;
}

void ApplyDialogUnits(QWidget* root, const DialogUnits& units) {
  // Stored before the identity return, so a form at 1.0 inside a scaled window still answers for
  // itself.
  root->setProperty(kUnitsX, units.x);
  root->setProperty(kUnitsY, units.y);
  if (units.IsIdentity()) return;
  root->resize(units.Map(root->size()));
  ScaleControls(root, units);
}

DialogUnits TemplateUnits(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const QVariant x = w->property(kUnitsX);
    if (x.isValid()) return {x.toDouble(), w->property(kUnitsY).toDouble()};
    // A dialog does not take over the units of its owner window.
    if (w->isWindow()) break;
  }
  return {};
}

}  // namespace qxfw
