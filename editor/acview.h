#pragma once
// CACView: the analog channel list, tab 2 ("模拟量通道"): eleven columns, rows
// banded by groups of four channels, the one-channel and channel-group
// dialogs and the sampled-value INI import (62817).
#include "editor/wirview.h"

class CACView : public CWIRView {
 public:
  CACView();
  void OnInitialUpdate() override;
  void InitColumns() override;
  void FillList() override;
  int ChannelSelector() const override { return 3; }

  void OnDblClk(int row, int column);  // the list's double click, by column
  void OnOneChannel();                 // 62771
  // 62772: the aligned group of four, or the configured three-phase set it
  // begins with when its fourth channel is free or belongs elsewhere.
  void OnChannelGroup() { EditChannelGroup(4); }
  // The group dialog on the group around the selected row: code 4 the
  // aligned group of four (or the configured set of three it begins with,
  // as above), -4 four ending at the selected phase, 3 three.
  void EditChannelGroup(int groupCode);
  void OnImportSvIni();                // 62817
};
