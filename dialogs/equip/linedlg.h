#pragma once
// CLineParamDlg: a line (template 607): kind, feeding bus, double-circuit
// partner, per-kilometre parameters, shunt reactor and the current
// transformers of its two branches. On OK it ties the current transformers
// to the bus's voltage transformer and keeps the partnership symmetric on
// the configuration's other lines.
#include "dialogs/equip/equipdlg.h"

enum : int {
  IDC_LINE_BUS = 6019, IDC_LINE_RATED_U = 6021, IDC_LINE_RATED_I = 6023, IDC_LINE_R1 = 6028, IDC_LINE_R0 = 6031,
  IDC_LINE_X1 = 6034, IDC_LINE_X0 = 6037, IDC_LINE_RM = 6048, IDC_LINE_XM = 6052, IDC_LINE_G1 = 6056,
  IDC_LINE_G0 = 6057, IDC_LINE_LENGTH = 6058, IDC_LINE_REACTOR_X = 6059, IDC_LINE_C0 = 6097, IDC_LINE_C1 = 6099,
  IDC_LINE_PARTNER = 6115, IDC_LINE_REACTOR = 6158,
};

// The voltage transformer that a line's current transformers go with: the
// first of the bus's voltage transformers of role 101; 0 when it has none.
uint32_t LineBusVT(CWIRFile& file, uint32_t busID);

class CLineParamDlg : public CEquipParamDlg {
 public:
  CLineParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;
  void OnSelchangeBus();
  void OnSelchangeKind();

 private:
  int m_nKind = 0;
  int m_nBus = 0;
  int m_nLoadedBus = -1, m_nLoadedPartner = -1;  // list entries shown at first
  float m_fLength, m_fR1, m_fR0, m_fX1, m_fX0, m_fC1, m_fC0, m_fG1, m_fG0, m_fRm, m_fXm;
  int m_nReactor = 0;
  float m_fReactorX, m_fRatedI, m_fRatedU;
};
