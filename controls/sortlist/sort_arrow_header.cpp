#include "controls/sortlist/sort_arrow_header.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

// The arrow bitmaps live in this library's resources; a static archive keeps
// them only when code registers them.
static void InitSortListBitmaps() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(sortlist_arrows);
    return true;
  }();
  (void)registered;
}

namespace {
constexpr int kBitmapMargin = 6;  // space before the bitmap and between it and the heading
}

CSortArrowHeader::CSortArrowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  InitSortListBitmaps();
  setSectionsClickable(true);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  connect(this, &QHeaderView::sectionClicked, this, [this](int column) {
    emit ItemClicked(column, m_releaseButton, m_releaseModifiers);
  });
}

CSortArrowHeader::~CSortArrowHeader() = default;

QPixmap CSortArrowHeader::LoadBitmapResource(uint16_t id) {
  InitSortListBitmaps();
  return QPixmap(QStringLiteral(":/qx/bitmap/%1.png").arg(id));
}

bool CSortArrowHeader::LoadBitmaps(uint16_t ascendingId, uint16_t descendingId) {
  m_ascending = LoadBitmapResource(ascendingId);
  m_descending = LoadBitmapResource(descendingId);
  m_bitmapsLoaded = (!m_ascending.isNull() && !m_descending.isNull()) ? 1 : 0;
  viewport()->update();
  return m_bitmapsLoaded != 0;
}

int CSortArrowHeader::SetSortArrow(int column, bool ascending) {
  if (column < 0 || column >= count() || !m_bitmapsLoaded) return 1;
  if (static_cast<size_t>(column) >= m_items.size()) m_items.resize(column + 1);
  m_items[column].bitmap = true;
  m_items[column].ascending = ascending;
  updateSection(column);
  return 1;
}

void CSortArrowHeader::ClearArrow(int column) {
  if (column < 0 || static_cast<size_t>(column) >= m_items.size()) return;
  m_items[column].bitmap = false;
  updateSection(column);
}

void CSortArrowHeader::ClearAllArrows() {
  for (int column = 0; column < count(); ++column) ClearArrow(column);
}

CSortArrowHeader::Arrow CSortArrowHeader::ArrowOf(int column) const {
  if (column < 0 || column >= count() || static_cast<size_t>(column) >= m_items.size() ||
      !m_items[column].bitmap || !m_bitmapsLoaded)
    return Arrow::None;
  return m_items[column].ascending ? Arrow::Ascending : Arrow::Descending;
}

void CSortArrowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const Arrow arrow = ArrowOf(logicalIndex);
  if (arrow == Arrow::None || !rect.isValid()) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  const QPixmap& bitmap = arrow == Arrow::Ascending ? m_ascending : m_descending;

  QStyleOptionHeader opt;
  initStyleOption(&opt);
  initStyleOptionForIndex(&opt, logicalIndex);
  opt.rect = rect;
  opt.sortIndicator = QStyleOptionHeader::None;
  const QString heading = opt.text;
  opt.text.clear();
  opt.icon = QIcon();

  // The style leaves the painter's clip changed after a header section.
  painter->save();
  style()->drawControl(QStyle::CE_Header, &opt, painter, this);  // the section, empty
  painter->restore();
  painter->save();
  painter->setClipRect(rect);
  const QPoint at(rect.left() + kBitmapMargin, rect.top() + (rect.height() - bitmap.height()) / 2);
  painter->drawPixmap(at, bitmap);
  opt.text = heading;
  // The label keeps the style's own margin; the bitmap gets one of ours on each side.
  const int labelMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, this);
  opt.rect = rect.adjusted(2 * kBitmapMargin + bitmap.width() - labelMargin, 0, 0, 0);
  style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
  painter->restore();
}

void CSortArrowHeader::mouseReleaseEvent(QMouseEvent* event) {
  // The base class raises sectionClicked from here, for the left button only.
  m_releaseButton = event->button();
  m_releaseModifiers = event->modifiers();
  QHeaderView::mouseReleaseEvent(event);
  m_releaseButton = Qt::NoButton;
}
