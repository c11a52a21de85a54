#include "editor/dcview.h"

#include "editor/wirdoc.h"

void CDCView::OnInitialUpdate() {
  CWIRView::OnInitialUpdate();
  if (m_pDoc) m_pDoc->SetViewReady(3);
}
