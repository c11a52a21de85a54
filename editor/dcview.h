#pragma once
// CDCView: the digital channel list, tab 3 ("开关量通道"): five columns, the
// row image by signal class, the one-channel dialog, delete all (62798),
// default definitions (62797) and the GOOSE INI import (62816).
#include "editor/wirview.h"

class CDCView : public CWIRView {
 public:
  CDCView();
  void OnInitialUpdate() override;
  void InitColumns() override;
  void FillList() override;
  int ChannelSelector() const override { return 4; }

  void OnOneChannel();      // 62771 and the double click
  void OnDeleteAll();       // 62798
  void OnDefaultAll();      // 62797
  void OnImportGooseIni();  // 62816
};
