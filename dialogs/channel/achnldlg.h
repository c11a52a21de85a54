#pragma once
// CAChnlDlg: the dialog that edits one analog channel (template 646): its
// kind, related unit, sensor, measuring position, quantity code, name and
// ratings. It changes the configuration in place: the sensor (a new one when
// asked for), the channel record and the channel map. DoModal gives IDOK when
// anything changed (also after a delete), else IDCANCEL.
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/ui/dialog.h"

class CWIRFile;
class QComboBox;
struct SENSORPOS_STRUCT;
namespace chnldlg {
struct KindPreset;
}

// Controls of template 646 beside those both analog channel dialogs have
// (IDC_CH_*, chnlutil.h).
enum : int {
  IDC_ACH_NAME = 6011,
  IDC_ACH_ZERO_DRIFT = 6016,
  IDC_ACH_SLOPE = 6025,  // Y1 = A x Y2 + B of the DC kinds
  IDC_ACH_INTERCEPT = 6026,
  IDC_ACH_TEST_INPUT = 6028,
  IDC_ACH_UNIT_TEXT = 6032,
  IDC_ACH_RATED = 6047,
  IDC_ACH_QUANTITY = 6063,
  IDC_ACH_UNIT_FLAG = 6069,
  IDC_ACH_RANGE = 6100,
  IDC_ACH_REVERSED = 6140,  // not visible
  IDC_ACH_COEF = 6176,
  IDC_ACH_CONV_LABEL = 6208,
  IDC_ACH_SLOPE_LABEL = 6210,
  IDC_ACH_INTERCEPT_LABEL = 6211,
  IDC_ACH_TEST_LABEL = 6212,
  IDC_ACH_PREVIEW = 6213,
};

class CAChnlDlg : public qxfw::Dialog {
 public:
  static constexpr int IDD = 646;

  // `index` must name an existing analog channel of `file`.
  CAChnlDlg(CWIRFile* file, int index, QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;

  // Handlers.
  void OnKind(int button);
  void OnSelchangeUnit();
  void OnSelchangeSensor();
  void OnSelchangePosition();
  void OnKillfocusSecondary();
  void OnKillfocusTestInput();
  void OnUnitFlag();
  void OnAutoName();
  void OnExpert();
  void OnDelete();

 private:
  const chnldlg::KindPreset* AppliedRow() const;
  void ApplyKind(int button);
  // Takes what the user typed into the plain text fields, before a step
  // puts all values back into the controls.
  void KeepTypedTexts();
  void EnableUnitText();
  bool Shown(int id) const;

  // The steps of OK.
  bool CheckFields();  // the name and the values; a failure was shown
  void TakeSensorValues(UNIT2_STRUCT& s) const;
  bool SaveChannel(const UNIT1_STRUCT* unit, uint8_t code, uint32_t sensorID);  // true when it wrote
  void UpdateMap(const UNIT1_STRUCT* unit, uint32_t oldSensorID, uint32_t sensorID);

  int m_nAppliedKind = -1;
  // The fields as the dialog opened on a configured channel: an OK that
  // finds them all as they were keeps the channel as stored (also when its
  // sensor could not be listed and the new-sensor item stood in for it).
  std::string m_strOpenState;
  bool m_bStoredFreq = false;  // the next unit fill shows the channel's own frequency
  // The secondary value shows the stored sensor's over the stored channel, and
  // nobody has typed or picked another: its focus-loss rule leaves the rating.
  bool m_bSecondaryAsLoaded = false;
  int m_nPosIndex = -1;
  CWIRFile* m_pFile;
  int m_nChnl;
  CHNL_STRUCT* m_pChnl;
  CHNL_STRUCT m_Chnl{};
  const SENSORPOS_STRUCT* m_pPos = nullptr;
  QComboBox *m_cbFreq = nullptr, *m_cbSensor = nullptr, *m_cbUnit = nullptr, *m_cbSecondary = nullptr,
            *m_cbPrimary = nullptr, *m_cbPosition = nullptr, *m_cbQuantity = nullptr;
  int m_nUnitIndex = -1;
  int m_nSensorIndex = -1;
  std::string m_strPrimary, m_strSecondary;
  std::string m_strNewSensor;
  double m_dA = 1.0, m_dB = 0.0;
  int m_nQuantity = -1;
  std::string m_strName;
  double m_dRated = 0, m_dRange = 0, m_dCoef = 0, m_dZeroDrift = 0;
  int m_nReversed = 0;
  int m_nUnitFlag = 0;
  std::string m_strUnitText;
  std::string m_strFreq;
};
