#pragma once
// Templates in dialog units.
//
// The templates give positions and sizes in pixels of the template font, the
// default "Sans Serif" at 12 pixels (9 pt on a 96-dpi screen). A window that
// shows a larger font is laid out in that font's units, as dialog units are:
// horizontally by its average character width (Latin letters and a Chinese
// character, whichever grew more), vertically by its line height. A font
// that is not larger keeps the template's pixels: a window never gets
// smaller than its template.
#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace qxfw {

struct DialogUnits {
  double x = 1.0;
  double y = 1.0;

  bool IsIdentity() const { return x == 1.0 && y == 1.0; }
  int X(int v) const;  // template pixels to pixels
  int Y(int v) const;
  QSize Map(const QSize& s) const { return {X(s.width()), Y(s.height())}; }
  // Edges are mapped, not sizes: controls that touched still touch.
  QRect Map(const QRect& r) const;
};

// The units of a window that shows `font`.
DialogUnits DialogUnitsOf(const QFont& font);

// Lays out a template built into `root` in `units`: the size of `root` and
// the geometry of every control of the template that no layout places
// (controls of the template are the children of `root` and of its group
// boxes). Stores the units on `root`, where TemplateUnits() finds them.
void ApplyDialogUnits(QWidget* root, const DialogUnits& units);

// The units that the template window holding `w` (or `w` itself) was laid
// out in; identity for a window that is not a template.
DialogUnits TemplateUnits(const QWidget* w);

}  // namespace qxfw
