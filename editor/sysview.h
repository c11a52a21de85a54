#pragma once
// CSYSView: the device-parameter form, tab 0 and the template's first view.
#include "platform/ui/docview.h"

class CWIRDoc;

class CSYSView : public qxfw::FormView {
 public:
  CSYSView();

  void OnInitialUpdate() override;
  // Validates and commits the form; false: a name is missing or invalid, the
  // message was shown and the focus is in the offending edit.
  qxfw::BOOL CommitFields(qxfw::BOOL hide);
  void ShowFields();
  qxfw::LRESULT OnViewsReady(qxfw::WPARAM, qxfw::LPARAM);  // WM_SHOW_DEVICE_FIELDS

 protected:
  void resizeEvent(QResizeEvent* e) override;  // OnSize: the frame fits the shown view

 private:
  CWIRDoc* m_pDoc = nullptr;
};
