#pragma once
// Dialog 640 "互感设备列表": every instrument-transformer record of a
// configuration in a sortable list; single records can be deleted. It has no
// OK button: the close box, Esc and Enter close it.
#include <QWidget>
#include <string>
#include <vector>

#include "controls/flatbutton/flat_icon_button.h"
#include "controls/sortlist/multi_column_sort_list_ctrl.h"
#include "model/wirfile.h"
#include "platform/ui/dialog.h"

class CU2ListDlg : public qxfw::Dialog {
 public:
  static constexpr int kList = 6007, kDelete = 6012, kSummary = 6219;

  explicit CU2ListDlg(CWIRFile* wir, QWidget* parent = nullptr);
  ~CU2ListDlg() override;

  void DoDataExchange(qxfw::DataExchange& dx) override;
  bool OnInitDialog() override;
  void FillList();
  void OnDelete();
  void OnClickList(qxfw::Notification& n);

  CMultiColumnSortListCtrl& List() { return m_List; }
  const std::string& Summary() const { return m_strSummary; }
  // The IDs of the records deleted, in the order the user deleted them.
  const std::vector<uint32_t>& Deleted() const { return m_Deleted; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CMultiColumnSortListCtrl m_List;
  CFlatIconButton m_btnDelete;
  std::string m_strSummary;
  QList<QPixmap> m_Images;  // bitmap 618: image k for transformer kind k
  CWIRFile* m_pWIRFile;
  bool m_bSubclassed = false;
  std::vector<uint32_t> m_Deleted;
};
