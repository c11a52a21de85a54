// Both controls in a dialog built from a template, the way their owners use
// them: the template declares a plain list and plain push buttons, the data
// exchange lets the controls take their places, and the handler table gets
// their notifications by control id.
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/flatbutton/flat_icon_button.h"
#include "controls/sortlist/multi_column_sort_list_ctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"
#include "tests/controls/control_test_util.h"
#include "ui_control_dialog.h"

namespace {

using namespace qxfw;

struct Sensor {
  uint32_t id;
  const char* name;
};

class SensorListDlg : public Dialog {
 public:
  CMultiColumnSortListCtrl m_list;
  CFlatIconButton m_btnDelete;
  CFlatIconButton m_btnModify;
  std::vector<Sensor> sensors{{11, "1#主变高压侧CT"}, {12, "Line CT"}, {13, "母线PT"}, {14, "line ct"}};
  std::vector<std::string> events;

  SensorListDlg() : Dialog(640, Template<Ui::ControlDialog>()) {
    SetHandlers({
        {6012, Clicked, [this] { OnDelete(); }},
        {6010, Clicked, [this] { events.push_back("modify"); }},
        {6007, Click, [this] { OnClickList(); }},
    });
  }

  void DoDataExchange(DataExchange& dx) override {
    Dialog::DoDataExchange(dx);
    m_list.SubclassWindow(item(6007));
    m_btnDelete.SubclassWindow(item(6012));
    m_btnModify.SubclassWindow(item(6010));
  }

  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    ConnectControls();  // the controls that took the template's places
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | 0x31);
    m_list.SortHeader().LoadBitmaps(620, 619);
    m_list.InsertColumn(0, {"编号", 60});
    m_list.AddColumnSortType(0);
    m_list.InsertColumn(1, {"名称", 180});
    m_list.InsertColumn(2, {"ID", 60});
    m_list.AddColumnSortType(2);
    m_btnDelete.SetIcon(638, 638, 16, 16);
    m_btnModify.SetIcon(639, 639, 16, 16);
    m_btnModify.SetFlat(0);
    m_btnModify.SetActiveFgColor(0xFF0000, 0);
    FillList();
    return true;
  }

  void FillList() {
    const int selected = m_list.GetSelectedItem();
    m_list.DeleteAllItems();
    for (size_t i = 0; i < sensors.size(); ++i) {
      const int row = m_list.InsertItem(static_cast<int>(i), std::to_string(i + 1).c_str());
      m_list.SetItemText(row, 1, sensors[i].name);
      m_list.SetItemText(row, 2, std::to_string(sensors[i].id).c_str());
      m_list.SetItemData(row, sensors[i].id);
    }
    if (selected >= 0 && selected < m_list.GetItemCount()) m_list.SelectItem(selected);
    m_btnDelete.setEnabled(m_list.GetSelectedItem() >= 0);
  }

  void OnClickList() {
    events.push_back("click");
    if (m_list.GetSelectedItem() >= 0) m_btnDelete.setEnabled(true);
  }

  void OnDelete() {
    const int row = m_list.GetSelectedItem();
    if (row < 0) return;
    const uintptr_t id = m_list.GetItemData(row);
    events.push_back("delete " + std::to_string(id));
    for (auto it = sensors.begin(); it != sensors.end(); ++it) {
      if (it->id == id) {
        sensors.erase(it);
        break;
      }
    }
    FillList();
  }
};

QPoint RowCentre(CMultiColumnSortListCtrl& list, int row) {
  return list.visualItemRect(list.RowItem(row)).center();
}

QPoint HeadingCentre(CSortArrowHeader& header, int column) {
  return QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                header.height() / 2);
}

TEST(ControlsInTemplateDialog, TakeTheTemplatePlacesAndReportByControlId) {
  SensorListDlg dlg;
  bool driven = false;
  test::OnNextDialog(640, [&](Dialog& d) {
    driven = true;
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto* outer = d.findChild<QVBoxLayout*>("outer");
    auto* buttons = d.findChild<QHBoxLayout*>("buttons");
    ASSERT_TRUE(outer && buttons);
    EXPECT_EQ(d.item(6007), &dlg.m_list);
    EXPECT_EQ(d.item(6012), &dlg.m_btnDelete);
    EXPECT_EQ(d.item(6010), &dlg.m_btnModify);
    EXPECT_EQ(outer->indexOf(&dlg.m_list), 0);
    EXPECT_EQ(buttons->indexOf(&dlg.m_btnModify), 0);
    EXPECT_EQ(buttons->indexOf(&dlg.m_btnDelete), 1);
    EXPECT_EQ(d.findChildren<QTreeWidget*>().size(), 1);
    EXPECT_EQ(d.findChildren<QPushButton*>().size(), 2);
    EXPECT_EQ(d.GetDlgItemText(6012), "删除(&D)");
    EXPECT_FALSE(dlg.m_btnDelete.isEnabled()) << "disabled in the template";
    EXPECT_GE(dlg.m_btnDelete.width(), 110);

    // A heading click sorts: "编号" is numeric, first click descending.
    CSortArrowHeader& header = dlg.m_list.SortHeader();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, HeadingCentre(header, 0));
    EXPECT_EQ(dlg.m_list.GetItemText(0, 0), "4");
    EXPECT_EQ(header.ArrowOf(0), CSortArrowHeader::Arrow::Descending);
    // Then the name, and Ctrl+click on the number: names without case, the
    // tie ("Line CT", "line ct") in ascending number.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, HeadingCentre(header, 1));
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::ControlModifier, HeadingCentre(header, 0));
    std::vector<uintptr_t> ids;
    for (int row = 0; row < dlg.m_list.GetItemCount(); ++row) ids.push_back(dlg.m_list.GetItemData(row));
    EXPECT_EQ(ids, (std::vector<uintptr_t>{13, 12, 14, 11}));
    EXPECT_EQ(header.ArrowOf(1), CSortArrowHeader::Arrow::Descending);
    EXPECT_EQ(header.ArrowOf(0), CSortArrowHeader::Arrow::Ascending);

    // A row click selects; the row-click handler would enable the button
    // (its path through the window layer is tested on its own below).
    QTest::mouseClick(dlg.m_list.viewport(), Qt::LeftButton, {}, RowCentre(dlg.m_list, 2));
    EXPECT_EQ(dlg.m_list.GetSelectedItem(), 2);
    dlg.m_btnDelete.setEnabled(true);
    QTest::mouseMove(&dlg.m_btnModify, QPoint(20, 10));
    EXPECT_TRUE(dlg.m_btnModify.IsHovering());
    qxtest::Shot(d, "template_dialog");

    // The button's click reaches it too; the list is rebuilt in array order.
    QTest::mouseClick(&dlg.m_btnDelete, Qt::LeftButton);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
    EXPECT_EQ(dlg.m_list.GetItemData(0), 11u);
    EXPECT_EQ(dlg.m_list.GetItemText(2, 0), "3");
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(driven);
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"click", "delete 14"}));
}

// A row click on the list that took the template's place reaches the
// dialog's handler table.
TEST(ControlsInTemplateDialog, ARowClickReachesTheHandlerTable) {
  SensorListDlg dlg;
  test::OnNextDialog(640, [&](Dialog& d) {
    QTest::mouseClick(dlg.m_list.viewport(), Qt::LeftButton, {}, RowCentre(dlg.m_list, 1));
    EXPECT_EQ(dlg.m_list.GetSelectedItem(), 1);
    EXPECT_TRUE(dlg.m_btnDelete.isEnabled());
    d.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"click"}));
}

}  // namespace
