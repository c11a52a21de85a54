#pragma once
// CDCView: the digital channel list, tab 3.
#include "editor/wirview.h"

class CDCView : public CWIRView {
 public:
  void OnInitialUpdate() override;
};
