/*
 * Declares the control ids and the dialog that edits one generator; its members hold the control
 * values between the constructor's load and OnOK's store.
 */
#pragma once
// CGeneratorParamDlg: a generator (template 603): ratings, reactances,
// excitation, the neutral branch groups, the related main transformer and
// the sensors of set 14.
#include "dialogs/equip/equipdlg.h"

// The ids of branch lists 1, 2 and 3 are 6143, 6149 and 6144, so one cannot be computed from
// another by group number.
enum : int {
  IDC_GEN_RATED_U = 6021, IDC_GEN_ROTOR_I = 6023, IDC_GEN_CAPACITY = 6029, IDC_GEN_SHUNT = 6036,
  IDC_GEN_XD = 6041, IDC_GEN_XD1 = 6042, IDC_GEN_TIEX = 6043, IDC_GEN_XQ = 6044, IDC_GEN_EXCI_U = 6047,
  IDC_GEN_NOLOAD_U = 6051, IDC_GEN_COSPHI = 6066, IDC_GEN_FREQ = 6141, IDC_GEN_EXCI_MODE = 6142,
  IDC_GEN_BRANCH1 = 6143, IDC_GEN_BRANCH3 = 6144, IDC_GEN_MAINTR = 6145, IDC_GEN_DIRECTION = 6146,
  IDC_GEN_BRANCH2 = 6149, IDC_GEN_GROUPS = 6150, IDC_GEN_SUMCT = 6222,
};

class CGeneratorParamDlg : public CEquipParamDlg {
 public:
  CGeneratorParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;
  void OnSelchangeGroups();

 private:
  void ApplyGroupRule();
  void ApplySumCurrentRule();

  int m_nSubType = 0;
  // No initializers here: the constructor must assign each of these before the first exchange
  // reads them.
  float m_fRatedU, m_fRotorI, m_fCapacity, m_fShunt, m_fCosPhi, m_fExciU, m_fNoLoadU, m_fXd, m_fXq, m_fXd1, m_fTieX;
  std::string m_strFreq;
  int m_nExciMode = 0, m_nGroups = 0, m_nBranch1 = 0, m_nBranch2 = 0, m_nBranch3 = 0, m_nDirection = 0;
  int m_nSumCT = 0;
};
