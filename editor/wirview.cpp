#include "editor/wirview.h"

#include <QTreeWidget>

#include "editor/globals.h"
#include "editor/wirdoc.h"

CWIRView::CWIRView() {
  qxfw::OnMessage(this, WM_REFILL_CHANNEL_LISTS,
                  [this](qxfw::WPARAM w, qxfw::LPARAM l) { return OnRefillChannelLists(w, l); });
}

void CWIRView::OnInitialUpdate() {
  ListView::OnInitialUpdate();
  if (!m_pList) {
    m_pDoc = dynamic_cast<CWIRDoc*>(GetDocument());
    m_pList = GetListCtrl();
    InitColumns();
  } else {
    m_pList->clear();
  }
}

qxfw::LRESULT CWIRView::OnRefillChannelLists(qxfw::WPARAM, qxfw::LPARAM) {
  FillList();
  return 0;
}
