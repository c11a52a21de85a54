#pragma once
// Drawing on a printer page in the report's logical units: 0.1 mm, y up,
// origin at the top-left corner of the printable area.
#include <QFont>
#include <string>

#include "editor/print/reportlayout.h"

class QPainter;
class QPrinter;

class CReportDC {
 public:
  // Text alignment of the reference point.
  enum : unsigned { TA_LEFT = 0, TA_RIGHT = 2, TA_TOP = 0, TA_BOTTOM = 8 };

  explicit CReportDC(QPrinter& printer);
  // The painter that draws; null until the print job started.
  void SetPainter(QPainter* painter) { painter_ = painter; }
  QPainter* Painter() const { return painter_; }

  // The printer's paper, printable area and offset, in logical units.
  PrinterGeometry Geometry() const;

  // Fonts: face "宋体", character height in logical units, weight 400 or 700.
  void SelectFont(int height, int weight);
  void Line(int x1, int y1, int x2, int y2);
  void Text(int x, int y, unsigned align, const std::string& gbk);

 private:
  double ToDevX(double x) const { return x * dpiX_ / 254.0; }
  double ToDevY(double y) const { return -y * dpiY_ / 254.0; }

  QPrinter& printer_;
  QPainter* painter_ = nullptr;
  int dpiX_, dpiY_;
  QFont font_;
};
