#pragma once
// Helpers of the control tests: images of widgets.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdlib>
#include <functional>

namespace qxtest {

inline QImage Image(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Saves an image for a look while developing when QX_SHOT_DIR is set.
inline void Shot(QWidget& w, const char* name) {
  if (const char* dir = std::getenv("QX_SHOT_DIR")) w.grab().save(QString("%1/%2.png").arg(dir, name));
}

// Bounding box of the pixels that satisfy `pick` within `area` (all when null).
inline QRect BoundingBox(const QImage& img, const std::function<bool(QColor)>& pick,
                         QRect area = QRect()) {
  if (area.isNull()) area = img.rect();
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (pick(img.pixelColor(x, y))) box = box.united(QRect(x, y, 1, 1));
  return box;
}

inline bool IsRed(QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }

}  // namespace qxtest
