#pragma once
// CDChnlDlg: the dialog that edits one digital channel (template 614): its
// signal type, function code, name, normal state and related unit. OK writes
// the fields over the stored record and keeps the stored bytes the dialog
// does not show; the sensor field follows the unit only when the user picked
// another unit, and goes with the unit copy when he confirms "no unit".
// DoModal gives IDOK when the record was changed or deleted, else IDCANCEL.
#include <string>

#include "model/records.h"
#include "platform/ui/dialog.h"

class CWIRFile;
class QComboBox;
class QLineEdit;

// Controls of template 614.
enum : int {
  IDC_DCH_NAME = 6011,
  IDC_DCH_DELETE = 6012,
  IDC_DCH_UNIT = 6018,
  IDC_DCH_AUTONAME = 6027,
  IDC_DCH_FLAG = 6063,  // the function code
  IDC_DCH_SIGNAL = 6064,
  IDC_DCH_NORMAL = 6114,
};

class CDChnlDlg : public qxfw::Dialog {
 public:
  static constexpr int IDD = 614;

  // `index` must name an existing digital channel of `file`.
  CDChnlDlg(CWIRFile* file, int index, QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;

  void OnSelchangeSignalType();
  void OnAutoName();
  void OnDelete();

 private:
  CWIRFile* m_pFile;
  CHNL_STRUCT* m_pChnl;
  int m_nChnl;
  QComboBox *m_cbSignal = nullptr, *m_cbNormal = nullptr, *m_cbUnit = nullptr, *m_cbFlag = nullptr;
  QLineEdit* m_edName = nullptr;
  int m_nFlag = 0;
  int m_nUnit = 0;
  int m_nOpenedUnit = 0;  // the unit entry the dialog opened with
  std::string m_strName;
  int m_nNormal = 0;
  int m_nSignal;  // also the signal type the flag list was last filled for
};
