#pragma once
// CWIRView: the common base of the two channel lists.
#include "platform/ui/docview.h"

class CWIRDoc;

class CWIRView : public qxfw::ListView {
 public:
  CWIRView();
  void OnInitialUpdate() override;
  virtual void InitColumns() {}
  virtual void FillList() {}
  qxfw::LRESULT OnRefillChannelLists(qxfw::WPARAM, qxfw::LPARAM);  // WM_REFILL_CHANNEL_LISTS

 protected:
  CWIRDoc* m_pDoc = nullptr;
  QTreeWidget* m_pList = nullptr;  // null until the first initial update
};
