#pragma once
// CU1View: the primary-equipment form, tab 1.
#include "platform/ui/docview.h"

class CWIRDoc;

class CU1View : public qxfw::FormView {
 public:
  CU1View();
  void OnInitialUpdate() override;
  void RefreshForDevice();  // run when the user enters tab 1

 private:
  CWIRDoc* m_pDoc = nullptr;
};
