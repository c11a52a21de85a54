#pragma once
// CAChnlGroupDlg: the dialog that edits three or four consecutive analog
// channels as one three-phase set (template 645): one kind, one related
// unit, one shared sensor, one position and one frequency for all, and per
// channel the name, rated value, range and coefficient in a grid. OK saves
// the sensor, the channels and their map entries. DoModal gives IDOK when
// anything changed (also after a delete), else IDCANCEL.
#include <string>

#include "controls/grid/gridctrl.h"
#include "model/records.h"
#include "platform/ui/dialog.h"

class CWIRFile;
class QComboBox;
struct SENSORPOS_STRUCT;

// The grid of template 645; its other controls are those both analog
// channel dialogs have (IDC_CH_*, chnlutil.h).
enum : int { IDC_GRP_GRID = 6212 };

class CAChnlGroupDlg : public qxfw::Dialog {
 public:
  static constexpr int IDD = 645;
  // Columns of the grid; row 0 holds the headers, row 1 + i channel i.
  enum Column : int { COL_NUMBER = 0, COL_PHASE, COL_NAME, COL_RATED, COL_RANGE, COL_COEF, COL_COUNT };

  // The caller guarantees that first + count (3 or 4) stays within the
  // analog channels.
  CAChnlGroupDlg(CWIRFile* file, int first, int count, QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;

  void OnKind(int button);
  void OnSelchangeUnit();
  void OnSelchangeSensor();
  void OnSelchangePosition();
  void OnKillfocusSecondary();
  void OnAutoName();
  void OnDelete();
  void OnExpert();

  CGridCtrl* Grid() const { return m_pGrid; }

 private:
  void SetupGrid();
  void ApplyKind(int button);
  void FillRows(bool valuesOnly = false);
  bool IsVoltage() const;
  bool Ticked(int row) const;  // the row's check box in COL_NUMBER

  // The steps of OK.
  bool CheckSensorFields();  // primary, secondary and frequency; a failure was shown
  // The quantity code that gives a new sensor its role: the code of the
  // only ticked row, else 0.
  uint8_t SensorRoleCode() const;
  bool CheckRows();  // name and values of the ticked rows; a failure was shown
  bool SaveChannels(const UNIT1_STRUCT* unit, uint32_t sensorID);  // true when it wrote
  void UpdateMap(const UNIT1_STRUCT* unit, const uint32_t (&oldSensors)[4], uint32_t sensorID);

  // The fields and grid as the dialog opened on a configured group: an OK
  // that finds them as they were keeps the channels as stored.
  std::string OpenState() const;
  std::string m_strOpenState;
  bool m_bStoredFreq = false;  // the next unit fill shows the group's own frequency
  std::string m_strStoredFreq;  // the frequency text shown from the channels, empty once another is shown
  // The secondary value shows the stored sensor's over the stored channels, and
  // nobody has typed or picked another: its focus-loss rule leaves the ratings.
  bool m_bSecondaryAsLoaded = false;
  int m_nAppliedKind = -1;
  int m_bNewGroup = 0;
  int m_nPosIndex = -1;
  CWIRFile* m_pFile;
  int m_nFirst;
  int m_nCount;
  CHNL_STRUCT* m_pChnls;
  CHNL_STRUCT m_Chnls[4]{};
  const SENSORPOS_STRUCT* m_pPos = nullptr;
  QComboBox *m_cbFreq = nullptr, *m_cbSecondary = nullptr, *m_cbPrimary = nullptr, *m_cbSensor = nullptr,
            *m_cbUnit = nullptr, *m_cbPosition = nullptr;
  std::string m_strNewSensor;
  int m_nUnitIndex = -1, m_nSensorIndex = -1;
  std::string m_strPrimary, m_strSecondary, m_strFreq;
  CGridImageList m_Images;
  CGridCtrl* m_pGrid = nullptr;
  CStringArray m_VoltRated, m_VoltRange, m_CurRated, m_CurRange;
};
