#pragma once
// The transformer dialogs: main (604), station-service (649) and excitation
// transformer (650). Besides the common fields they edit the three side
// records of the unit in a winding grid (6155: rows high, medium, low;
// columns rated voltage, branches, connection group); the winding type and
// the branch counts decide which sensor rows exist.
#include "dialogs/equip/equipdlg.h"

enum : int { IDC_TRN_WINDING = 6038, IDC_TRN_WGRID = 6155, IDC_TRN_SELFCOMP = 6177, IDC_TRN_CAPACITY = 6216 };

class CTrnParamDlg : public CEquipParamDlg {
 public:
  enum Variant { MAIN = 0, AUX = 1, EXCI = 2 };

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;
  void OnSelchangeWinding();
  void OnEndEditWindingGrid(int row, int col);

  CGridCtrl* GetWindingGrid() const { return m_pWGrid; }
  int WindingType() const;  // data of the selected winding-type item; none: the kind's default

 protected:
  CTrnParamDlg(Variant v, const Setup& setup, CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent);

 private:
  void ApplyWindingRule();
  void ApplyBranchRule(int windingRow);
  int Branches(int windingRow) const;  // chosen index + 1 of the row's branch cell
  void SetConnectionLists(int row, bool highIsY, bool reset, uint8_t storedCode);

  Variant m_eVariant;
  float m_fCapacity = 0;
  int m_nSelfComp = 0;
  // The medium side as stored, which a two-winding transformer confirmed as
  // two-winding keeps.
  TRN_SIDE m_StoredMV{};
  bool m_bLoadedMedium = false;
  int m_nSubType = 0;
  int m_nWinding = 0;
  CGridCtrl* m_pWGrid = nullptr;
  CStringArray m_RatedU, m_Branch2, m_Branch3, m_HighConn, m_ConnB, m_ConnC;
  CDWordArray m_HighCodes, m_CodesB, m_CodesC;
};

class CMainTrnParamDlg : public CTrnParamDlg {
 public:
  CMainTrnParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent = nullptr);
};
class CAuxTrnParamDlg : public CTrnParamDlg {
 public:
  CAuxTrnParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent = nullptr);
};
class CExciTrnParamDlg : public CTrnParamDlg {
 public:
  CExciTrnParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent = nullptr);
};
