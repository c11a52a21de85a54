#pragma once
// CACView: the analog channel list, tab 2.
#include "editor/wirview.h"

class CACView : public CWIRView {
 public:
  void OnInitialUpdate() override;
};
