#pragma once
// Dialog 654 "设置线路开关电流方向": for one line at a time, the current
// channels of its two branches and whether each branch's CTs are wired in
// reverse (line criterion entries of the channel map). Read-only until the
// hidden expert button.
#include <QWidget>

#include "dialogs/advanced/advgrid.h"
#include "model/wirfile.h"
#include "platform/ui/dialog.h"

class CLineCurDirDlg : public qxfw::Dialog {
 public:
  static constexpr int kLineCombo = 6198, kGrid = 6199, kExpertButton = 6220;

  CLineCurDirDlg(CWIRFile* wir, QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;
  void OnSelchangeLine();
  void OnExpertMode();
  void FillGrid();
  void SaveMaps();

  CGridCtrl* Grid() const { return m_pGrid; }
  int ShownIndex() const { return m_nShown; }

 private:
  uint32_t ShownLineID() const;

  CWIRFile* m_pWIRFile;
  int m_nShown = 0;
  CGridCtrl* m_pGrid = nullptr;
  adv::OptionList m_Lists[3];
  int m_nChnlCellType = 0;
  int m_nCheckCellType = 0;
};
