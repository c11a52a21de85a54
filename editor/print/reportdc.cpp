#include "editor/print/reportdc.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>
#include <vector>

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

// The report's lines are laid out for 宋体, which draws an ASCII character in
// half the width of a Chinese one: labels padded with blanks to a byte count
// line up their colons. A substitute face need not keep that ratio, so the
// text is placed on that grid run by run: a Chinese character takes two half
// cells, and a run of ASCII characters is scaled to one half cell each.
void CReportDC::Text(int x, int y, unsigned align, const std::string& gbk) {
  if (!painter_) return;
  const QString text = qxfw::FromGbk(gbk);
  painter_->setFont(font_);
  painter_->setPen(Qt::black);
  const QFontMetricsF fm(font_, painter_->device());
  double half = fm.horizontalAdvance(QChar(0x4E2D)) / 2;
  if (half <= 0) half = font_.pixelSize() / 2.0;
  // Runs of ASCII and of other characters, with their widths in half cells.
  struct Run {
    QString text;
    bool ascii;
    int cells;
  };
  std::vector<Run> runs;
  int cells = 0;
  for (int i = 0; i < text.size();) {
    const bool ascii = text[i].unicode() < 0x80;
    Run run{QString(), ascii, 0};
    while (i < text.size() && (text[i].unicode() < 0x80) == ascii) {
      const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      run.text += text.mid(i, n);
      run.cells += ascii ? 1 : 2;
      i += n;
    }
    cells += run.cells;
    runs.push_back(run);
  }
  double dx = ToDevX(x);
  double baseline = ToDevY(y);
  if (align & TA_RIGHT) dx -= cells * half;
  baseline += (align & TA_BOTTOM) ? -fm.descent() : fm.ascent();
  for (const Run& run : runs) {
    const double target = run.cells * half;
    const double natural = fm.horizontalAdvance(run.text);
    if (run.ascii && natural > 0 && std::fabs(natural - target) > 0.01) {
      painter_->save();
      painter_->translate(dx, baseline);
      painter_->scale(target / natural, 1.0);
      painter_->drawText(QPointF(0, 0), run.text);
      painter_->restore();
    } else {
      painter_->drawText(QPointF(dx, baseline), run.text);
    }
    dx += target;
  }
}
