#include "editor/u1view.h"

#include "editor/wirdoc.h"

CU1View::CU1View() : FormView(644, nullptr) {}

void CU1View::OnInitialUpdate() {
  FormView::OnInitialUpdate();
  if (!m_pDoc) m_pDoc = dynamic_cast<CWIRDoc*>(GetDocument());
  RefreshForDevice();
  if (m_pDoc) m_pDoc->SetViewReady(1);
}

void CU1View::RefreshForDevice() {}
