#include "editor/print/reportdc.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "platform/ui/gbk.h"

CReportDC::CReportDC(QPrinter& printer)
    : printer_(printer), dpiX_(printer.logicalDpiX()), dpiY_(printer.logicalDpiY()) {
  if (dpiX_ <= 0) dpiX_ = 72;
  if (dpiY_ <= 0) dpiY_ = 72;
}

PrinterGeometry CReportDC::Geometry() const {
  const QRectF paper = printer_.paperRect(QPrinter::DevicePixel);
  const QRectF page = printer_.pageRect(QPrinter::DevicePixel);
  auto lx = [this](double px) { return static_cast<int>(std::lround(std::fabs(px) * 254.0 / dpiX_)); };
  auto ly = [this](double px) { return static_cast<int>(std::lround(std::fabs(px) * 254.0 / dpiY_)); };
  PrinterGeometry g;
  g.offsetX = lx(page.left() - paper.left());
  g.offsetY = ly(page.top() - paper.top());
  g.paperWidth = lx(paper.width());
  g.paperHeight = ly(paper.height());
  g.printWidth = lx(page.width());
  g.printHeight = ly(page.height());
  return g;
}

void CReportDC::SelectFont(int height, int weight) {
  QFont f;
  // 宋体 draws an ASCII character half as wide as a Chinese one, which the
  // padded labels of the report rely on; the substitutes keep that.
  f.setFamilies({qxfw::FromGbk("宋体"), "SimSun", "NSimSun", "WenQuanYi Micro Hei Mono", "WenQuanYi Micro Hei"});
  f.setStyleStrategy(QFont::PreferDefault);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(height * dpiY_ / 254.0))));
  f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
  font_ = f;
  if (painter_) painter_->setFont(font_);
}

void CReportDC::Line(int x1, int y1, int x2, int y2) {
  if (!painter_) return;
  QPen pen(Qt::black);
  pen.setWidthF(std::max(1.0, dpiX_ / 254.0));  // 1 logical unit
  painter_->setPen(pen);
  painter_->drawLine(QPointF(ToDevX(x1), ToDevY(y1)), QPointF(ToDevX(x2), ToDevY(y2)));
}

void CReportDC::Text(int x, int y, unsigned align, const std::string& gbk) {
  if (!painter_) return;
  const QString text = qxfw::FromGbk(gbk);
  painter_->setFont(font_);
  painter_->setPen(Qt::black);
  const QFontMetricsF fm(font_, painter_->device());
  double dx = ToDevX(x);
  double baseline = ToDevY(y);
  if (align & TA_RIGHT) dx -= fm.horizontalAdvance(text);
  baseline += (align & TA_BOTTOM) ? -fm.descent() : fm.ascent();
  painter_->drawText(QPointF(dx, baseline), text);
}
