#pragma once
// Dialog 648 "配置一次设备相关通道": ties analog channels to the measuring
// positions of one primary unit at a time. The phase grid shows the
// three-phase positions, the single grid the single ones; every choice is a
// channel map entry of the position's role and criterion group. Saving
// writes only the cells the user changed: a position left as it was shown
// keeps its entries, also those the grid cannot show.
#include <QWidget>
#include <map>
#include <utility>

#include "dialogs/advanced/advgrid.h"
#include "dialogs/sensorpos.h"
#include "model/wirfile.h"
#include "platform/ui/dialog.h"

class CU1ChnlsDlg : public qxfw::Dialog {
 public:
  static constexpr int kUnitCombo = 6198, kPhaseGrid = 6215, kSingleGrid = 6199;

  CU1ChnlsDlg(CWIRFile* wir, QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnSelchangeU1();

  void FillPhaseGrid();
  void FillSingleGrid();
  void SavePhaseGrid();
  void SaveSingleGrid();

  CGridCtrl* PhaseGrid() const { return m_pPhaseGrid; }
  CGridCtrl* SingleGrid() const { return m_pSingleGrid; }
  int ShownIndex() const { return m_nShown; }

 private:
  UNIT1_STRUCT* ShownUnit() const;
  void SetupGrid(CGridCtrl& grid, int cols, const char* const* headers, const int* widths);

  CWIRFile* m_pWIRFile;
  int m_nShown = -1;
  CGridCtrl* m_pPhaseGrid = nullptr;
  CGridCtrl* m_pSingleGrid = nullptr;
  adv::OptionList m_PhaseU[3], m_PhaseI[3], m_ResidualU, m_ResidualI, m_DC;
  std::map<int, const SENSORPOS_STRUCT*> m_PhaseRows, m_SingleRows;
  // The channel each cell of the shown unit showed when filled, by (row, column).
  std::map<std::pair<int, int>, uint32_t> m_PhaseShown, m_SingleShown;
};
