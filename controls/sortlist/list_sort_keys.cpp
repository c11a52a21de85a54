/*
 * Runs one sort pass on a snapshot: the constructor pairs each row's item pointer with a key from
 * one column, and Sort orders those pairs and hands the bare pointers to the list's ReorderRows.
 * The list itself does not change until that last call. Number keys come from ParseNumber, so a
 * cell is parsed once per row and not once per comparison, while text keys are compared through
 * CompareGbkNoCase.
 */
#include "controls/sortlist/list_sort_keys.h"

#include <algorithm>
#include <limits>

#include "controls/sortlist/multi_column_sort_list_ctrl.h"

CListSortKeys::CListSortKeys(CMultiColumnSortListCtrl& list, int column, bool numeric)
    : m_list(list), m_column(column), m_numeric(numeric) {
  const int rows = list.GetItemCount();
  // Only the vector that matches the flag is filled, and Sort picks its branch by the same flag.
  if (numeric) m_numbers.reserve(rows);
  else m_texts.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    QTreeWidgetItem* item = list.RowItem(row);
    std::string text = list.GetItemText(row, column);
    if (numeric) m_numbers.push_back({ParseNumber(text), item});
    else m_texts.push_back({std::move(text), item});
  }
}

CListSortKeys::~CListSortKeys() = default;

void CListSortKeys::Sort(bool ascending) {
  std::vector<QTreeWidgetItem*> order;
  if (m_numeric) {
    auto compare = ascending ? &CompareNumberAsc : &CompareNumberDesc;
    std::stable_sort(m_numbers.begin(), m_numbers.end(),
                     [compare](const NumberKey& a, const NumberKey& b) { return compare(a, b) < 0; });
    for (const NumberKey& k : m_numbers) order.push_back(k.row);
  } else {
    auto compare = ascending ? &CompareTextAsc : &CompareTextDesc;
    std::stable_sort(m_texts.begin(), m_texts.end(),
                     [compare](const TextKey& a, const TextKey& b) { return compare(a, b) < 0; });
    for (const TextKey& k : m_texts) order.push_back(k.row);
  }
  m_list.ReorderRows(order);
}

int CListSortKeys::CompareTextAsc(const TextKey& a, const TextKey& b) {
  return CompareGbkNoCase(a.text, b.text);
}

int CListSortKeys::CompareTextDesc(const TextKey& a, const TextKey& b) {
  // Swapping the arguments, instead of reversing a sorted result, keeps ties at 0, so the stable
  // sort leaves equal rows in place in this direction too.
  return CompareGbkNoCase(b.text, a.text);
}

int CListSortKeys::CompareNumberAsc(const NumberKey& a, const NumberKey& b) {
  return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
}

int CListSortKeys::CompareNumberDesc(const NumberKey& a, const NumberKey& b) {
  return CompareNumberAsc(b, a);
}

namespace {

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Next character of a GBK text at `i` (advanced past it); 0 at the end.
unsigned NextChar(const std::string& s, size_t& i) {
  if (i >= s.size()) return 0;
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c == 0) {
    i = s.size();
    return 0;
  }
  // Taking lead and trail together keeps a trail byte between A and Z from being lower-cased as a
  // letter. The pair's value is at least 0x8101, so it sorts after any single byte.
  if (IsGbkLead(c)) {
    if (i >= s.size() || s[i] == '\0') {
      i = s.size();
      return 0;
    }
    return (static_cast<unsigned>(c) << 8) | static_cast<unsigned char>(s[i++]);
  }
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

}  // namespace

int CListSortKeys::CompareGbkNoCase(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  for (;;) {
    const unsigned ca = NextChar(a, i);
    const unsigned cb = NextChar(b, j);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both texts ended together. Had only one ended, its 0 would have differed above and put it
    // first, as "ab" before "abc".
    if (ca == 0) return 0;
  }
}

int64_t CListSortKeys::ParseNumber(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c == '\0') break;
    if (c != ',') s.push_back(c);
  }
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Accumulate toward the sign so that the most negative value fits.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const int digit = s[i] - '0';
    if (negative) {
      // Tested before multiplying, so nothing overflows: at -922337203685477580 a digit 8 still
      // fits and gives kMin exactly, while a 9 returns kMin here.
      if (value < (kMin + digit) / 10) return kMin;
      value = value * 10 - digit;
    } else {
      if (value > (kMax - digit) / 10) return kMax;
      value = value * 10 + digit;
    }
  }
  return value;
}
