#include "controls/sortlist/multi_column_sort_list_ctrl.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/sortlist/list_sort_keys.h"
#include "platform/ui/dialog.h"
#include "tests/controls/control_test_util.h"

namespace {

using Arrow = CSortArrowHeader::Arrow;

// ---- keys -----------------------------------------------------------------

struct NumberCase {
  const char* text;
  int64_t value;
};

class SortNumberKey : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SortNumberKey, ReadsTheLeadingNumberWithoutCommas) {
  EXPECT_EQ(CListSortKeys::ParseNumber(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SortNumberKey,
    ::testing::Values(NumberCase{"1,200", 1200}, NumberCase{"950", 950},
                      NumberCase{"1,2,3", 123}, NumberCase{"  -42abc", -42},
                      NumberCase{"\t+7", 7}, NumberCase{"-1,5", -15}, NumberCase{"abc", 0},
                      NumberCase{"", 0}, NumberCase{"-", 0}, NumberCase{"- 5", 0},
                      NumberCase{"0x10", 0}, NumberCase{"12.9", 12},
                      NumberCase{"  3 : 主变", 3}, NumberCase{"0x0003 : 电压", 0},
                      NumberCase{"9,223,372,036,854,775,807", INT64_MAX},
                      NumberCase{"99999999999999999999", INT64_MAX},
                      NumberCase{"-9223372036854775808", INT64_MIN},
                      NumberCase{"-99999999999999999999", INT64_MIN}));

struct TextCase {
  std::string a, b;
  int sign;
};

class SortTextKey : public ::testing::TestWithParam<TextCase> {};

TEST_P(SortTextKey, ComparesGbkCharactersWithAsciiCaseFolded) {
  const TextCase& c = GetParam();
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  EXPECT_EQ(sign(CListSortKeys::CompareGbkNoCase(c.a, c.b)), c.sign) << c.a << " : " << c.b;
  EXPECT_EQ(sign(CListSortKeys::CompareGbkNoCase(c.b, c.a)), -c.sign) << c.b << " : " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SortTextKey,
    ::testing::Values(
        TextCase{"abc", "ABC", 0}, TextCase{"Alpha", "alpha", 0}, TextCase{"a", "B", -1},
        TextCase{"", "a", -1}, TextCase{"ab", "abc", -1},
        // Letters fold to lower case: '_' (0x5F) and '[' (0x5B) sort before
        // every letter.
        TextCase{"_", "A", -1}, TextCase{"Z", "[", 1},
        // Double-byte characters: after every single byte, compared as values.
        TextCase{"甲", "乙", -1}, TextCase{"甲", "z", 1}, TextCase{"甲A", "甲a", 0},
        // A trail byte is no letter: 0x8141 and 0x8161 differ.
        TextCase{"\x81\x41", "\x81\x61", -1},
        // A lead byte without its trail ends the text, and so does a NUL.
        TextCase{"ab\x81", "ab", 0}, TextCase{std::string("a\0b", 3), "a", 0}));

// ---- the list -------------------------------------------------------------

// A record the owner keeps per row; rows carry its address as item data.
struct Record {
  int id;
  const char* name;
  const char* value;
};

const Record kRecords[] = {
    {1, "beta", "1,200"}, {2, "Alpha", "950"}, {3, "alpha", "x12"},  {4, "甲", "-5"},
    {5, "Beta", "2,000"}, {6, "abc", " 950"},  {7, "ALPHA", "950"},
};

// Column 0: the record id (numeric), 1: name (text), 2: value (numeric).
struct ListHost {
  QWidget window;
  CMultiColumnSortListCtrl list;

  explicit ListHost(bool bitmaps = true) {
    window.resize(420, 260);
    auto* layout = new QVBoxLayout(&window);
    auto* item = new QTreeWidget(&window);
    qxfw::SetControlId(item, 6007);
    layout->addWidget(item);
    EXPECT_TRUE(list.SubclassWindow(item));
    list.SetExtendedStyle(list.GetExtendedStyle() | 0x31);
    if (bitmaps) {
      EXPECT_TRUE(list.SortHeader().LoadBitmaps(620, 619));
    }
    EXPECT_EQ(list.InsertColumn(0, {"编号", 60}), 1);
    list.AddColumnSortType(0);
    EXPECT_EQ(list.InsertColumn(1, {"名称", 180}), 1);
    EXPECT_EQ(list.InsertColumn(2, {"数值", 100}), 1);
    list.AddColumnSortType(2);
    Fill();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  void Fill() {
    list.DeleteAllItems();
    for (const Record& r : kRecords) {
      const int row = list.InsertItem(list.GetItemCount(), std::to_string(r.id).c_str());
      list.SetItemText(row, 1, r.name);
      list.SetItemText(row, 2, r.value);
      list.SetItemData(row, reinterpret_cast<uintptr_t>(&r));
    }
  }

  // The ids in row order, checking that every row still carries its record.
  std::vector<int> Order() const {
    std::vector<int> ids;
    for (int row = 0; row < list.GetItemCount(); ++row) {
      const auto* r = reinterpret_cast<const Record*>(list.GetItemData(row));
      EXPECT_NE(r, nullptr);
      if (!r) continue;
      EXPECT_EQ(list.GetItemText(row, 0), std::to_string(r->id));
      EXPECT_EQ(list.GetItemText(row, 1), r->name);
      EXPECT_EQ(list.GetItemText(row, 2), r->value);
      ids.push_back(r->id);
    }
    return ids;
  }

  std::vector<Arrow> Arrows() const {
    return {list.SortHeader().ArrowOf(0), list.SortHeader().ArrowOf(1),
            list.SortHeader().ArrowOf(2)};
  }
};

struct Click {
  unsigned column;
  bool ctrl;
};

struct SortCase {
  const char* name;
  std::vector<Click> clicks;
  std::vector<int> order;
  std::vector<int> keys;
  std::vector<Arrow> arrows;
  std::vector<bool> nextAscending;
};

constexpr Arrow N = Arrow::None;
constexpr Arrow U = Arrow::Ascending;
constexpr Arrow D = Arrow::Descending;

class SortListClicks : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortListClicks, SortsAsTheClicksSay) {
  const SortCase& c = GetParam();
  ListHost host;
  for (const Click& click : c.clicks) host.list.SortColumn(click.column, click.ctrl);
  EXPECT_EQ(host.Order(), c.order);
  EXPECT_EQ(host.list.SortKeys(), c.keys);
  EXPECT_EQ(host.Arrows(), c.arrows);
  for (unsigned col = 0; col < c.nextAscending.size(); ++col)
    EXPECT_EQ(host.list.NextSortAscending(col), c.nextAscending[col]) << "column " << col;
}

// Data: id / name / value
//   1 beta 1,200   2 Alpha 950   3 alpha x12 (0)   4 甲 -5
//   5 Beta 2,000   6 abc " 950"  7 ALPHA 950
const SortCase kSortCases[] = {
        // First click descending; equal values keep their order (2, 6, 7).
        SortCase{"value_once", {{2, false}}, {5, 1, 2, 6, 7, 3, 4}, {2}, {N, N, D},
                 {false, false, true}},
        SortCase{"value_twice", {{2, false}, {2, false}}, {4, 3, 2, 6, 7, 1, 5}, {2}, {N, N, U},
                 {false, false, false}},
        // Names without regard to case; the double-byte name comes last ascending.
        SortCase{"name_once", {{1, false}}, {4, 1, 5, 2, 3, 7, 6}, {1}, {N, D, N},
                 {false, true, false}},
        SortCase{"name_twice", {{1, false}, {1, false}}, {6, 2, 3, 7, 1, 5, 4}, {1}, {N, U, N},
                 {false, false, false}},
        // A plain click on another column replaces the key and the arrow.
        SortCase{"name_then_value", {{1, false}, {2, false}}, {5, 1, 2, 7, 6, 3, 4}, {2},
                 {N, N, D}, {false, true, true}},
        // Name descending, then value descending within equal names.
        SortCase{"name_ctrl_value", {{1, false}, {2, true}}, {4, 5, 1, 2, 7, 3, 6}, {1, 2},
                 {N, D, D}, {false, true, true}},
        // Ctrl+click on the last key turns only its direction.
        SortCase{"name_ctrl_value_twice", {{1, false}, {2, true}, {2, true}},
                 {4, 1, 5, 3, 2, 7, 6}, {1, 2}, {N, D, U}, {false, true, false}},
        // Keys A, B, C and Ctrl+click on A: B, C, A; A turns to ascending (2
        // before 7 in the tie of name and value), B and C keep theirs.
        SortCase{"abc_ctrl_a", {{0, false}, {1, true}, {2, true}, {0, true}},
                 {4, 5, 1, 2, 7, 3, 6}, {1, 2, 0}, {U, D, D}, {false, true, true}},
        // The first key decides first: the ids are all different.
        SortCase{"abc", {{0, false}, {1, true}, {2, true}}, {7, 6, 5, 4, 3, 2, 1}, {0, 1, 2},
                 {D, D, D}, {true, true, true}},
        // After multi-key sorting a plain click starts over with one key and
        // one arrow; the column's direction went on from its last sort.
        SortCase{"abc_ctrl_a_then_name", {{0, false}, {1, true}, {2, true}, {0, true}, {1, false}},
                 {6, 2, 7, 3, 5, 1, 4}, {1}, {N, U, N}, {false, false, true}},
        // Ctrl+click without keys is a first key.
        SortCase{"ctrl_first", {{2, true}}, {5, 1, 2, 6, 7, 3, 4}, {2}, {N, N, D},
                 {false, false, true}},
        // A column that does not exist changes nothing.
        SortCase{"no_such_column", {{7, false}, {3, true}}, {1, 2, 3, 4, 5, 6, 7}, {}, {N, N, N},
                 {false, false, false}},
};

INSTANTIATE_TEST_SUITE_P(
    Sequences, SortListClicks, ::testing::ValuesIn(kSortCases),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(SortList, KeysAndDirectionsOutliveARefill) {
  ListHost host;
  host.list.SortColumn(2, false);
  host.Fill();
  EXPECT_EQ(host.Order(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  host.list.SortColumn(2, false);
  EXPECT_EQ(host.Order(), (std::vector<int>{4, 3, 2, 6, 7, 1, 5}));
  EXPECT_EQ(host.list.SortHeader().ArrowOf(2), Arrow::Ascending);
}

TEST(SortList, WithoutBitmapsSortsButShowsNoArrow) {
  ListHost host(false);
  host.list.SortColumn(2, false);
  EXPECT_EQ(host.Order(), (std::vector<int>{5, 1, 2, 6, 7, 3, 4}));
  EXPECT_EQ(host.Arrows(), (std::vector<Arrow>{N, N, N}));
  host.list.SortColumn(1, true);
  EXPECT_EQ(host.Arrows(), (std::vector<Arrow>{N, N, N}));
}

TEST(SortList, SortingKeepsTheSelectedRowAndReportsNoSelectionChange) {
  ListHost host;
  host.list.SelectItem(2);  // record 3
  QSignalSpy changes(&host.list, &QTreeWidget::itemSelectionChanged);
  host.list.SortColumn(2, false);
  const int row = host.list.GetSelectedItem();
  ASSERT_GE(row, 0);
  EXPECT_EQ(reinterpret_cast<const Record*>(host.list.GetItemData(row))->id, 3);
  EXPECT_EQ(host.list.currentItem(), host.list.RowItem(row));
  EXPECT_EQ(changes.count(), 0);
}

TEST(SortList, AFullKeyListGivesWayToANewKey) {
  QWidget window;
  auto* item = new QTreeWidget(&window);
  CMultiColumnSortListCtrl list;
  ASSERT_TRUE(list.SubclassWindow(item));
  for (int c = 0; c < 66; ++c) list.InsertColumn(c, {"c", 20});
  list.InsertItem(0, "b");
  list.InsertItem(1, "a");
  for (unsigned c = 0; c < 65; ++c) list.SortColumn(c, true);
  std::vector<int> expected;
  for (int c = 1; c <= 64; ++c) expected.push_back(c);
  EXPECT_EQ(list.SortKeys(), expected);
  list.SortColumn(30, true);  // an existing key still moves to the end
  EXPECT_EQ(list.SortKeys().size(), 64u);
  EXPECT_EQ(list.SortKeys().back(), 30);
}

// What an owner's refill reads and restores: the last visible row and the selection.
TEST(SortList, ReportsAndRestoresTheVisibleRowsAndTheSelection) {
  QWidget window;
  window.resize(300, 150);
  auto* layout = new QVBoxLayout(&window);
  auto* item = new QTreeWidget(&window);
  layout->addWidget(item);
  CMultiColumnSortListCtrl list;
  ASSERT_TRUE(list.SubclassWindow(item));
  list.InsertColumn(0, {"n", 60});
  for (int i = 0; i < 40; ++i) list.InsertItem(i, std::to_string(i).c_str());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(list.GetTopIndex(), 0);
  const int perPage = list.GetCountPerPage();
  EXPECT_GT(perPage, 1);
  EXPECT_LT(perPage, 40);
  list.EnsureVisible(39);
  EXPECT_GE(list.GetTopIndex() + perPage, 39);
  EXPECT_GT(list.GetTopIndex(), 0);
  EXPECT_EQ(list.GetSelectedItem(), -1);
  list.SelectItem(7);
  EXPECT_EQ(list.GetSelectedItem(), 7);
  list.SelectItem(-1);
  EXPECT_EQ(list.GetSelectedItem(), -1);
}

// ---- header clicks --------------------------------------------------------

QPoint HeadingCentre(CSortArrowHeader& header, int column) {
  return QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                header.height() / 2);
}

TEST(SortListHeader, LeftClickSortsCtrlClickAddsAKeyOtherButtonsDoNothing) {
  ListHost host;
  CSortArrowHeader& header = host.list.SortHeader();
  QWidget* vp = header.viewport();
  QTest::mouseClick(vp, Qt::RightButton, {}, HeadingCentre(header, 2));
  QTest::mouseClick(vp, Qt::MiddleButton, {}, HeadingCentre(header, 2));
  EXPECT_EQ(host.Order(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(host.list.SortKeys().empty());
  host.list.OnHeaderClicked(2, Qt::RightButton, false);
  EXPECT_TRUE(host.list.SortKeys().empty());

  QTest::mouseClick(vp, Qt::LeftButton, {}, HeadingCentre(header, 1));
  EXPECT_EQ(host.list.SortKeys(), (std::vector<int>{1}));
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, HeadingCentre(header, 2));
  EXPECT_EQ(host.list.SortKeys(), (std::vector<int>{1, 2}));
  EXPECT_EQ(host.Order(), (std::vector<int>{4, 5, 1, 2, 7, 3, 6}));
  qxtest::Shot(host.window, "sortlist_two_keys");
}

// The arrow bitmap sits left of the heading, centred in height: the
// descending one wide at the top, the ascending one wide at the bottom.
TEST(SortListHeader, DrawsTheArrowBitmapOnSortedColumns) {
  ListHost host;
  CSortArrowHeader& header = host.list.SortHeader();
  auto arrowInk = [&header](int column) {
    const QImage img = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(header.sectionViewportPosition(column), 0, 20, header.height());
    return qxtest::BoundingBox(img, [](QColor c) { return c.rgb() == qRgb(96, 96, 96); }, area);
  };
  EXPECT_TRUE(arrowInk(2).isNull());
  host.list.SortColumn(2, false);
  const QRect down = arrowInk(2);
  EXPECT_EQ(down.size(), QSize(9, 5));
  EXPECT_EQ(down.left(), header.sectionViewportPosition(2) + 6);
  EXPECT_EQ(down.top(), (header.height() - 9) / 2 + 2);
  const QImage downImg = header.grab().toImage();
  EXPECT_EQ(downImg.pixel(down.left(), down.top()), qRgb(96, 96, 96));
  EXPECT_EQ(downImg.pixel(down.center().x(), down.bottom()), qRgb(96, 96, 96));
  EXPECT_NE(downImg.pixel(down.left(), down.bottom()), qRgb(96, 96, 96));

  host.list.SortColumn(2, false);
  const QRect up = arrowInk(2);
  const QImage upImg = header.grab().toImage();
  EXPECT_EQ(up, down);
  EXPECT_EQ(upImg.pixel(up.left(), up.bottom()), qRgb(96, 96, 96));
  EXPECT_NE(upImg.pixel(up.left(), up.top()), qRgb(96, 96, 96));

  host.list.SortColumn(1, false);
  EXPECT_TRUE(arrowInk(2).isNull()) << "a plain click clears the other arrows";
  EXPECT_FALSE(arrowInk(1).isNull());
}

// ---- taking the template's place ------------------------------------------

TEST(SortListSubclass, TakesThePlaceOfTheTemplateList) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* item = new QTreeWidget(&window);
  qxfw::SetControlId(item, 6008);
  item->setSelectionMode(QAbstractItemView::SingleSelection);
  item->hide();
  layout->addWidget(item);
  CMultiColumnSortListCtrl list;
  ASSERT_TRUE(list.SubclassWindow(item));
  EXPECT_EQ(qxfw::FindControl(&window, 6008), &list);
  EXPECT_EQ(layout->indexOf(&list), 0);
  EXPECT_TRUE(list.isHidden());
  EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(window.findChildren<QTreeWidget*>().size(), 1);
}

TEST(SortListSubclass, DeleteAllItemsOnAnEmptyListIsHarmless) {
  QWidget window;
  auto* item = new QTreeWidget(&window);
  CMultiColumnSortListCtrl list;
  ASSERT_TRUE(list.SubclassWindow(item));
  list.DeleteAllItems();
  list.SortColumn(0, false);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetSelectedItem(), -1);
}

}  // namespace
