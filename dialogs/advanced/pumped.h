#pragma once
// Dialog 616 "抽水蓄能发变组录波器的专用参数": the digital channel, contact
// state and in-service mark of each of the five operating states of a
// pumped-storage unit, and the transformers whose phase A and C data are
// exchanged in pumping operation. Stored as the extension data block:
//   0 + 3s  u8  digital channel of state s (0-based), 255 none
//   1 + 3s  u8  in service 0/1
//   2 + 3s  u8  contact state 0 closed, 1 open
//   15      u8  n, at most 128
//   16 + 4k u32 unit ID of the k-th exchanged transformer
#include <QWidget>
#include <cstdint>
#include <vector>

#include "model/wirfile.h"
#include "platform/ui/dialog.h"

class CPumpStorageDlg : public qxfw::Dialog {
 public:
  static constexpr int kStates = 5;
  static constexpr int kMaxExchanged = 128;
  static constexpr int kTransformerList = 6131;
  static constexpr int kChannelCombo[kStates] = {6116, 6117, 6122, 6125, 6128};
  static constexpr int kInServiceCheck[kStates] = {6119, 6121, 6124, 6127, 6130};
  static constexpr int kContactCombo[kStates] = {6118, 6139, 6123, 6126, 6129};

  CPumpStorageDlg(CWIRFile* wir, QWidget* parent = nullptr);
  ~CPumpStorageDlg() override;

  void DoDataExchange(qxfw::DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int m_nInService[kStates] = {};
  int m_nChannel[kStates] = {};
  int m_nContact[kStates] = {};
  CWIRFile* m_pWIRFile;
  std::vector<uint8_t> m_Stored;  // the block as it was when the dialog opened
};
