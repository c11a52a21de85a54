#include "editor/acview.h"

#include "editor/wirdoc.h"

void CACView::OnInitialUpdate() {
  CWIRView::OnInitialUpdate();
  if (m_pDoc) m_pDoc->SetViewReady(2);
}
