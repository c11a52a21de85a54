#pragma once
// CExciterParamDlg: an exciter (template 605): kind, rated voltage and
// frequency, the related generator and the sensors of set 16. An auxiliary
// exciter has no neutral current transformer.
#include "dialogs/equip/equipdlg.h"

enum : int { IDC_EXC_RATED_U = 6021, IDC_EXC_FREQ = 6049, IDC_EXC_GENERATOR = 6217 };

class CExciterParamDlg : public CEquipParamDlg {
 public:
  CExciterParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;
  void OnSelchangeKind();

 private:
  void ApplyKindRule();
  int m_nKind = 0;
  float m_fRatedU = 0;
  std::string m_strFreq;
  double m_dStoredU = 0, m_dStoredFreq = 0;  // as stored, before the proposals
  int m_nLoadedGen = -1;                     // generator entry shown at first
};
