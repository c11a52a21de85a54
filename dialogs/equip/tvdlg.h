#pragma once
// CTVParamDlg: a bus and its voltage transformer (template 606). The bus's
// rated voltage is that of its transformer; column 3 of the grid is the
// transformer's installation place (side 0 bus, 1 line).
#include "dialogs/equip/equipdlg.h"

class CTVParamDlg : public CEquipParamDlg {
 public:
  CTVParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CStringArray m_Places;
};
