#pragma once
// CMultiColumnSortListCtrl: a report list whose rows the user sorts by
// clicking column headings. A plain click sorts by that column alone,
// descending first, then alternating; a Ctrl+click adds the column as a
// further key or, when it is a key already, moves it to the end and turns its
// direction. Numeric columns compare as 64-bit integers read from the cell
// (thousands commas removed), the others as GBK text without regard to ASCII
// case. Equal keys keep their order, so the first key decides first.
//
// Owner's use (a view or dialog whose template declares a plain list):
//   CMultiColumnSortListCtrl m_list;                      // member, no window yet
//   m_list.SubclassWindow(item(6007));                     // in DoDataExchange
//   ConnectControls();                                     // after the first exchange
//   m_list.SetExtendedStyle(m_list.GetExtendedStyle() | 0x31);  // grid, drag, full row
//   m_list.SortHeader().LoadBitmaps(620, 619);             // arrow bitmaps
//   m_list.InsertColumn(0, {"编号", 60});  m_list.AddColumnSortType(0);
//   int row = m_list.InsertItem(m_list.GetItemCount(), "1", image);
//   m_list.SetItemText(row, 1, name);  m_list.SetItemData(row, id);
// Texts are GBK bytes. Item data is pointer-sized and stays with its row.
#include <QList>
#include <QPixmap>
#include <QTreeWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/sortlist/sort_arrow_header.h"

// A column as the owner inserts it; format 0 left, 1 right, 2 centre.
struct ListColumn {
  const char* heading;  // GBK
  int width;
  int format = 0;
};

class CMultiColumnSortListCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  static constexpr uint32_t kExGridLines = 0x01;
  static constexpr uint32_t kExHeaderDragDrop = 0x10;
  static constexpr uint32_t kExFullRowSelect = 0x20;
  static constexpr int kMaxSortKeys = 64;

  CMultiColumnSortListCtrl();
  ~CMultiColumnSortListCtrl() override;

  // Takes the place of the template's list `item` (see
  // qxctl::TakeTemplatePlace) with its selection mode when it is an item
  // view. The template widget is deleted. True at once when `item` is the
  // control itself (a later exchange); false when `item` has no parent.
  bool SubclassWindow(QWidget* item);

  CSortArrowHeader& SortHeader() { return *m_header; }
  const CSortArrowHeader& SortHeader() const { return *m_header; }

  uint32_t GetExtendedStyle() const { return m_exStyle; }
  void SetExtendedStyle(uint32_t style);

  // Appends or inserts a column; returns 1.
  int InsertColumn(int column, const ListColumn& description);
  // Declares `column` numeric for sorting.
  void AddColumnSortType(unsigned column);
  bool IsNumericColumn(unsigned column) const;

  // Sorts by `column`: alone, or with `multiKey` as a further key (see above).
  void SortColumn(unsigned column, bool multiKey);
  // A heading click: the left button sorts, with Ctrl as a further key.
  void OnHeaderClicked(int column, Qt::MouseButton button, bool ctrl);

  // The sort keys, first to last, and the direction the next sort of a
  // column takes (true: ascending).
  std::vector<int> SortKeys() const;
  bool NextSortAscending(unsigned column) const;

  // Rows.
  int GetItemCount() const;
  // Inserts a row at `row` (clamped to the end) with the first column's text
  // and an image of the image list (-1 none); returns its index.
  int InsertItem(int row, const char* text, int image = -1);
  bool SetItemText(int row, int column, const char* text);
  std::string GetItemText(int row, int column) const;
  bool SetItemData(int row, uintptr_t data);
  uintptr_t GetItemData(int row) const;
  void DeleteAllItems();
  void SetImageList(const QList<QPixmap>& images);

  int GetSelectedItem() const;  // -1 when none
  void SelectItem(int row);     // selects and focuses `row`; -1 clears the selection
  int GetTopIndex() const;
  int GetCountPerPage() const;
  void EnsureVisible(int row);

  // Used by a sort pass.
  QTreeWidgetItem* RowItem(int row) const;
  // Puts the rows in `order` (each current row once), keeping selection,
  // current row and scroll position.
  void ReorderRows(const std::vector<QTreeWidgetItem*>& order);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  bool DirectionBit(unsigned column) const { return (m_directions >> (column % 32)) & 1u; }
  void SetDirectionBit(unsigned column, bool ascending);
  int KeyCount() const;
  void SortPass(unsigned column, bool ascending);

  uint32_t m_directions = 0;  // bit (column mod 32) set: next sort ascending
  std::array<int, kMaxSortKeys> m_keys;  // keys before the first -1
  std::vector<unsigned> m_numericColumns;
  CSortArrowHeader* m_header;  // owned by the view
  uint32_t m_exStyle = 0;
  QList<QPixmap> m_images;
};
