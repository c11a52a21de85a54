#pragma once
// CListSortKeys: one sort pass of the sort list over one column. It reads
// every row's key once (a number or the cell's GBK text), sorts the keys
// stably and puts the rows in the new order. The rows themselves move whole,
// so every row keeps its item data, texts, image and selection.
#include <QTreeWidgetItem>
#include <cstdint>
#include <string>
#include <vector>

class CMultiColumnSortListCtrl;

class CListSortKeys {
 public:
  struct NumberKey {
    int64_t value;
    QTreeWidgetItem* row;
  };
  struct TextKey {
    std::string text;  // GBK
    QTreeWidgetItem* row;
  };

  CListSortKeys(CMultiColumnSortListCtrl& list, int column, bool numeric);
  ~CListSortKeys();
  CListSortKeys(const CListSortKeys&) = delete;
  CListSortKeys& operator=(const CListSortKeys&) = delete;

  // Puts the list's rows in the keys' order; equal keys keep their order.
  void Sort(bool ascending);

  // Negative, 0 or positive, as the first key sorts before, with or after the second.
  static int CompareTextAsc(const TextKey& a, const TextKey& b);
  static int CompareTextDesc(const TextKey& a, const TextKey& b);
  static int CompareNumberAsc(const NumberKey& a, const NumberKey& b);
  static int CompareNumberDesc(const NumberKey& a, const NumberKey& b);

  // GBK texts compared character by character up to the first NUL, ASCII
  // letters without regard to case: a single byte is its lower-case value, a
  // double-byte character (lead 0x81-0xFE and its trail) the 16-bit value
  // lead * 256 + trail; a lead byte without trail ends the text.
  static int CompareGbkNoCase(const std::string& a, const std::string& b);

  // The cell's number: every "," removed, then leading blanks, an optional
  // sign and the decimal digits up to the first other character; 0 when there
  // are none. Values beyond the 64-bit range stop at its limits.
  static int64_t ParseNumber(const std::string& text);

 private:
  CMultiColumnSortListCtrl& m_list;
  int m_column;
  bool m_numeric;
  std::vector<NumberKey> m_numbers;
  std::vector<TextKey> m_texts;
};
