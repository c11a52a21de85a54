/*
 * Shows rows under clickable headings and reorders them by one or several columns. A left click
 * reaches SortColumn, which updates the key list and runs one SortPass per key; each pass reads
 * the cells through GetItemText and comes back through ReorderRows to move the row items. Two
 * pieces of state steer this: m_keys holds the active keys in order of weight, and m_directions
 * holds the direction each column takes next. Each cell stores its text twice, as GBK bytes for
 * sorting and reading back and as display text, so SetItemText and InsertColumn have to change
 * both together.
 */
#include "controls/sortlist/multi_column_sort_list_ctrl.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

#include "controls/flatbutton/template_item.h"
#include "controls/sortlist/list_sort_keys.h"
#include "platform/ui/gbk.h"
#include "platform/ui/liststyle.h"

namespace {
// The cell's GBK bytes, kept beside its display text so that sorting and
// reading back see exactly what the owner stored.
constexpr int kGbkTextRole = Qt::UserRole + 1;
// Kept in column 0 only. InsertColumn does not shift this role, so a row's data stays readable
// after a column is put in front.
constexpr int kItemDataRole = Qt::UserRole;
}  // namespace

CMultiColumnSortListCtrl::CMultiColumnSortListCtrl() : QTreeWidget(nullptr) {
  // KeyCount stops at the first -1, so the array has to be filled before any key is looked up.
  m_keys.fill(-1);
  m_header = new CSortArrowHeader(this);
  setHeader(m_header);
  m_header->setStretchLastSection(false);
  m_header->setSectionsMovable(false);
  m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A tree widget starts with one column; dropping it lets the first InsertColumn create column 0.
  setColumnCount(0);
  setRootIsDecorated(false);
  qxfw::ShowSelectionAlways(this);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);  // also makes the headings unclickable: undone below
  m_header->setSectionsClickable(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(m_header, &CSortArrowHeader::ItemClicked, this,
          [this](int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
            OnHeaderClicked(column, button, (modifiers & Qt::ControlModifier) != 0);
          });
}

CMultiColumnSortListCtrl::~CMultiColumnSortListCtrl() = default;

bool CMultiColumnSortListCtrl::SubclassWindow(QWidget* item) {
  if (item == this) return true;  // a later exchange finds the control in place
  if (!item || !item->parentWidget()) return false;
  // Read before the exchange below, which deletes the template widget.
  if (auto* view = qobject_cast<QAbstractItemView*>(item)) setSelectionMode(view->selectionMode());
  return qxctl::TakeTemplatePlace(item, this);
}

void CMultiColumnSortListCtrl::SetExtendedStyle(uint32_t style) {
  m_exStyle = style;
  m_header->setSectionsMovable((style & kExHeaderDragDrop) != 0);
  setAllColumnsShowFocus((style & kExFullRowSelect) != 0);
  // Grid lines are drawn by drawRow from m_exStyle alone, so a change of that bit shows only after
  // a repaint.
  viewport()->update();
}

int CMultiColumnSortListCtrl::InsertColumn(int column, const ListColumn& description) {
  const int count = columnCount();
  if (column < 0 || column > count) column = count;
  QTreeWidgetItem* head = headerItem();
  // Shift the headings right of the new column, then put the new one in.
  setColumnCount(count + 1);
  // Runs from right to left so that each column is read before it is overwritten: with 3 columns
  // and an insert at 1, column 3 takes 2, then 2 takes 1.
  for (int c = count; c > column; --c) {
    head->setText(c, head->text(c - 1));
    head->setTextAlignment(c, Qt::Alignment(head->textAlignment(c - 1)));
    m_header->resizeSection(c, m_header->sectionSize(c - 1));
    for (int row = 0; row < topLevelItemCount(); ++row) {
      QTreeWidgetItem* it = topLevelItem(row);
      it->setText(c, it->text(c - 1));
      it->setData(c, kGbkTextRole, it->data(c - 1, kGbkTextRole));
      // The next step refills this cell from its left neighbour, so in the end only the inserted
      // column stays empty.
      it->setText(c - 1, QString());
      it->setData(c - 1, kGbkTextRole, QVariant());
    }
  }
  const Qt::Alignment align = description.format == 1   ? Qt::AlignRight
                              : description.format == 2 ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
  head->setText(column, qxfw::FromGbk(description.heading ? description.heading : ""));
  head->setTextAlignment(column, align | Qt::AlignVCenter);
  m_header->resizeSection(column, description.width);
  return 1;
}

void CMultiColumnSortListCtrl::AddColumnSortType(unsigned column) {
  // A repeated column does no harm, as IsNumericColumn only asks whether it is present.
  m_numericColumns.push_back(column);
}

bool CMultiColumnSortListCtrl::IsNumericColumn(unsigned column) const {
  return std::find(m_numericColumns.begin(), m_numericColumns.end(), column) !=
         m_numericColumns.end();
}

void CMultiColumnSortListCtrl::SetDirectionBit(unsigned column, bool ascending) {
  // The modulo keeps the shift below 32, as the 32-bit mask requires; column 3 uses the value 8.
  // DirectionBit must map columns the same way.
  const uint32_t bit = 1u << (column % 32);
  m_directions = ascending ? (m_directions | bit) : (m_directions & ~bit);
}

int CMultiColumnSortListCtrl::KeyCount() const {
  int n = 0;
  while (n < kMaxSortKeys && m_keys[n] != -1) ++n;
  return n;
}

std::vector<int> CMultiColumnSortListCtrl::SortKeys() const {
  return std::vector<int>(m_keys.begin(), m_keys.begin() + KeyCount());
}

bool CMultiColumnSortListCtrl::NextSortAscending(unsigned column) const {
  return DirectionBit(column);
}

void CMultiColumnSortListCtrl::SortPass(unsigned column, bool ascending) {
  // Keys are read afresh for each pass, in the row order the previous pass left. The stable sort
  // depends on this to carry the earlier result through ties.
  CListSortKeys keys(*this, static_cast<int>(column), IsNumericColumn(column));
  keys.Sort(ascending);
}

void CMultiColumnSortListCtrl::SortColumn(unsigned column, bool multiKey) {
  // A negative column converted to unsigned becomes very large and is turned away here too.
  if (column >= static_cast<unsigned>(columnCount())) return;
  const int c = static_cast<int>(column);

  if (!multiKey) {
    m_header->ClearAllArrows();
    m_keys.fill(-1);
    m_keys[0] = c;
    const bool ascending = DirectionBit(column);
    SortPass(column, ascending);
    m_header->SetSortArrow(c, ascending);
    // Only the sorted column's bit turns. The other bits outlive the reset of the keys, so a
    // column clicked again later goes on from its own last direction.
    SetDirectionBit(column, !ascending);
    return;
  }

  int n = KeyCount();
  int* end = m_keys.begin() + n;
  int* at = std::find(m_keys.begin(), end, c);
  if (at != end) {
    // With keys 2, 0, 1 a Ctrl+click on 0 gives 2, 1, 0; the passes then run 0, 1, 2, and column 2
    // decides first.
    std::rotate(at, at + 1, end);  // to the end, the others in their order
  } else {
    if (n == kMaxSortKeys) {  // full: the first key gives way
      // The rotation moves the oldest key into the last slot, where the new column overwrites it,
      // so the count stays at kMaxSortKeys.
      std::rotate(m_keys.begin(), m_keys.begin() + 1, end);
      --n;
    }
    m_keys[n++] = c;
  }

  // Last key first: a stable sort lets each earlier pass break the ties of
  // the later ones. A key's bit holds its next direction, so the keys that
  // were not clicked re-sort in the opposite, their current one.
  for (int k = n - 1; k >= 0; --k) {
    const unsigned key = static_cast<unsigned>(m_keys[k]);
    const bool last = k == n - 1;
    // The last key is always the clicked column. Example: column 2 sorted descending has its bit
    // set to ascending; when column 0 is then added, column 2 reads the inverse and stays
    // descending.
    const bool ascending = last ? DirectionBit(key) : !DirectionBit(key);
    SortPass(key, ascending);
    if (last) {
      m_header->SetSortArrow(m_keys[k], ascending);
      SetDirectionBit(key, !ascending);
    }
  }
}

void CMultiColumnSortListCtrl::OnHeaderClicked(int column, Qt::MouseButton button, bool ctrl) {
  if (button != Qt::LeftButton || column < 0) return;
  SortColumn(static_cast<unsigned>(column), ctrl);
}

int CMultiColumnSortListCtrl::GetItemCount() const { return topLevelItemCount(); }

QTreeWidgetItem* CMultiColumnSortListCtrl::RowItem(int row) const { return topLevelItem(row); }

int CMultiColumnSortListCtrl::InsertItem(int row, const char* text, int image) {
  const int count = topLevelItemCount();
  if (row < 0 || row > count) row = count;
  auto* item = new QTreeWidgetItem();
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(0));
  insertTopLevelItem(row, item);
  // Has to follow the insertion, because SetItemText finds the item by its row number.
  SetItemText(row, 0, text);
  if (image >= 0 && image < m_images.size()) item->setIcon(0, QIcon(m_images[image]));
  return row;
}

bool CMultiColumnSortListCtrl::SetItemText(int row, int column, const char* text) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return false;
  const std::string bytes = text ? text : "";
  // The explicit size stores the bytes as they are; the display text below is only a conversion of
  // them and is not read back by GetItemText.
  item->setData(column, kGbkTextRole, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
  item->setText(column, qxfw::FromGbk(bytes));
  return true;
}

std::string CMultiColumnSortListCtrl::GetItemText(int row, int column) const {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return std::string();
  const QByteArray bytes = item->data(column, kGbkTextRole).toByteArray();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool CMultiColumnSortListCtrl::SetItemData(int row, uintptr_t data) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return false;
  item->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(data));
  return true;
}

uintptr_t CMultiColumnSortListCtrl::GetItemData(int row) const {
  QTreeWidgetItem* item = topLevelItem(row);
  // A missing row gives 0, the same as a row whose data was never set.
  return item ? static_cast<uintptr_t>(item->data(0, kItemDataRole).toULongLong()) : 0;
}

void CMultiColumnSortListCtrl::DeleteAllItems() {
  // Removes the rows only: headings, sort keys and directions remain for the rows added next.
  if (topLevelItemCount() > 0) clear();
}

void CMultiColumnSortListCtrl::SetImageList(const QList<QPixmap>& images) {
  // Rows already inserted keep their icons, since an image is looked up only in InsertItem.
  m_images = images;
  int w = 0, h = 0;
  for (const QPixmap& p : images) {
    w = std::max(w, p.width());
    h = std::max(h, p.height());
  }
  if (w > 0) setIconSize(QSize(w, h));
}

int CMultiColumnSortListCtrl::GetSelectedItem() const {
  // Where several rows are selected, the topmost one is returned.
  for (int row = 0; row < topLevelItemCount(); ++row)
    if (topLevelItem(row)->isSelected()) return row;
  return -1;
}

void CMultiColumnSortListCtrl::SelectItem(int row) {
  QTreeWidgetItem* item = topLevelItem(row);
  // Any row out of range clears the selection, not just -1.
  if (!item) {
    clearSelection();
    return;
  }
  setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int CMultiColumnSortListCtrl::GetTopIndex() const {
  const QModelIndex top = indexAt(QPoint(1, 1));
  // An empty list also gives 0, so the result does not prove that a row exists.
  return top.isValid() ? top.row() : 0;
}

int CMultiColumnSortListCtrl::GetCountPerPage() const {
  // Row heights are uniform, so row 0 stands for all of them. A viewport of 200 with rows of 18
  // gives 11; a partly visible row is not counted.
  int rowHeight = topLevelItemCount() > 0 ? sizeHintForRow(0) : 0;
  if (rowHeight <= 0) rowHeight = fontMetrics().height() + 4;
  return std::max(1, viewport()->height() / rowHeight);
}

void CMultiColumnSortListCtrl::EnsureVisible(int row) {
  if (QTreeWidgetItem* item = topLevelItem(row)) scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void CMultiColumnSortListCtrl::ReorderRows(const std::vector<QTreeWidgetItem*>& order) {
  // Only the count is checked. The caller must still pass each current row exactly once, because
  // the rows are detached below and only those in the order come back.
  if (order.size() != static_cast<size_t>(topLevelItemCount())) return;
  // Current row, selection and scroll position are noted first, because detaching the rows loses
  // them.
  QTreeWidgetItem* current = currentItem();
  const QList<QTreeWidgetItem*> selected = selectedItems();
  const int scroll = verticalScrollBar()->value();
  {
    // The rows only change places: no selection change is reported.
    const QSignalBlocker blockList(this);
    const QSignalBlocker blockSelection(selectionModel());
    // Detaches the items without deleting them, so the pointers in the order, the selection and
    // the current row stay valid.
    invisibleRootItem()->takeChildren();
    addTopLevelItems(QList<QTreeWidgetItem*>(order.begin(), order.end()));
    // NoUpdate moves the current row without touching the selection, which is restored separately
    // in the next step.
    if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : selected) item->setSelected(true);
  }
  verticalScrollBar()->setValue(scroll);
  // The selection model's signals were blocked, so the view did not hear of the changes and is
  // repainted as a whole.
  viewport()->update();
}

void CMultiColumnSortListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  // The row is painted first so that the grid lines lie on top of its contents.
  QTreeWidget::drawRow(painter, option, index);
  if (!(m_exStyle & kExGridLines)) return;
  const int hint = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
  painter->save();
  painter->setPen(QColor::fromRgba(static_cast<QRgb>(hint)));
  const QRect r = option.rect;
  painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  for (int visual = 0; visual < header()->count(); ++visual) {
    const int logical = header()->logicalIndex(visual);
    if (header()->isSectionHidden(logical)) continue;
    // Positions are looked up by logical index, as headings may have been dragged. The line takes
    // the section's last pixel: one starting at 100 with width 60 gets it at 159.
    const int x = header()->sectionViewportPosition(logical) + header()->sectionSize(logical) - 1;
    painter->drawLine(x, r.top(), x, r.bottom());
  }
  painter->restore();
}
