#include "editor/sysview.h"

#include "editor/globals.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"

CSYSView::CSYSView() : FormView(601, nullptr) {
  qxfw::OnMessage(this, WM_SHOW_DEVICE_FIELDS, [this](qxfw::WPARAM w, qxfw::LPARAM l) { return OnViewsReady(w, l); });
}

void CSYSView::OnInitialUpdate() {
  FormView::OnInitialUpdate();
  if (!m_pDoc) m_pDoc = dynamic_cast<CWIRDoc*>(GetDocument());
  ShowFields();
  if (m_pDoc) {
    m_pDoc->UpdateEquipMask();
    m_pDoc->SetViewReady(0);
  }
}

qxfw::BOOL CSYSView::CommitFields(qxfw::BOOL) { return 1; }

void CSYSView::ShowFields() {}

qxfw::LRESULT CSYSView::OnViewsReady(qxfw::WPARAM, qxfw::LPARAM) {
  ShowFields();
  if (auto* frame = dynamic_cast<CWIRFrame*>(GetParentFrame())) frame->SelectTab(0);
  return 0;
}

void CSYSView::resizeEvent(QResizeEvent* e) {
  FormView::resizeEvent(e);
  if (auto* frame = dynamic_cast<CWIRFrame*>(GetParentFrame())) frame->FitActiveView();
}
