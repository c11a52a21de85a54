#pragma once
// CSortArrowHeader: the column header of the sort list. It shows the up or
// down arrow bitmap on sorted columns (left of the heading, as a header item
// with a bitmap draws it) and reports clicks with their mouse button and
// keyboard modifiers.
#include <QHeaderView>
#include <QPixmap>
#include <cstdint>
#include <vector>

class CSortArrowHeader : public QHeaderView {
  Q_OBJECT

 public:
  enum class Arrow { None, Ascending, Descending };

  explicit CSortArrowHeader(QWidget* parent = nullptr);
  ~CSortArrowHeader() override;

  // Loads the ascending and descending arrow bitmaps by resource id (the
  // list's owners use 620 and 619); the arrows show only when both loaded.
  bool LoadBitmaps(uint16_t ascendingId, uint16_t descendingId);
  bool BitmapsLoaded() const { return m_bitmapsLoaded != 0; }

  // Shows the arrow of the given direction on `column` when the bitmaps are
  // loaded, else leaves the column as it is. Returns 1.
  int SetSortArrow(int column, bool ascending);
  // Removes the arrow of `column` (nothing for -1), of every column.
  void ClearArrow(int column);
  void ClearAllArrows();
  Arrow ArrowOf(int column) const;

  // Image of a bitmap resource id of the controls, null when there is none.
  static QPixmap LoadBitmapResource(uint16_t id);

 signals:
  // A click on a column heading (press and release on the same heading,
  // no resize or drag in between).
  void ItemClicked(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct ItemFormat {
    bool bitmap = false;     // the item shows its bitmap
    bool ascending = false;  // which of the two bitmaps it holds
  };

  QPixmap m_ascending;
  QPixmap m_descending;
  int m_bitmapsLoaded = 0;
  std::vector<ItemFormat> m_items;
  Qt::MouseButton m_releaseButton = Qt::NoButton;
  Qt::KeyboardModifiers m_releaseModifiers;
};
