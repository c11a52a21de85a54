#pragma once
// CEquipParamDlg: what the seven equipment dialogs share. A dialog works on
// the caller's copy of one primary unit and on its own array of sensor
// records, one per position of the dialog's position set; it writes the
// unit's fields and the sensors' ratings and names on OK and never touches
// the configuration (the line dialog alone, see CLineParamDlg). A sensor whose
// name is empty after OK is one the caller drops (or, without an ID, does not
// add: a row of a stored unit that has no stored sensor and whose ratings the
// user left as shown adds none).
//
// Common controls: 6011 name, 6017 unit ID (read-only), 6018 system ID,
// 6154 sensor grid (column 0 the position's label with its row mark,
// columns 1 and 2 the primary and secondary rated values).
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "controls/grid/gridctrl.h"
#include "dialogs/sensorpos.h"
#include "model/records.h"
#include "platform/core/numtext.h"  // qxcore::FormatG, the texts of the number fields
#include "platform/ui/dialog.h"

class CWIRFile;

// Row marks of the sensor grid (images of the row header cells).
enum : int { MARK_NONE = -1, MARK_EMPTY = 0, MARK_TICK = 1, MARK_CROSS = 2, MARK_GREY_TICK = 3 };

// Control ids shared by the equipment dialogs.
enum : int { IDC_EQ_NAME = 6011, IDC_EQ_ID = 6017, IDC_EQ_SYSID = 6018, IDC_EQ_KIND = 6053, IDC_EQ_GRID = 6154 };

class CEquipParamDlg : public qxfw::Dialog {
 public:
  struct Setup {
    int templateId;
    qxfw::TemplateSetup ui;
    int posSet;                // position set of the sensor grid
    const char* nameFormat;    // default name with the unit ID, e.g. "%lu#母线"
    double ctPrimary;          // default primary of a new current transformer, A
    bool vtWith1000;           // the VT primary list starts with "1000.00"
  };
  CEquipParamDlg(const Setup& setup, CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent);

  // The sensor array after IDOK: one record per position, in set order.
  const std::vector<UNIT2_STRUCT>& GetSensors() const { return m_Sensors; }
  std::vector<UNIT2_STRUCT>& GetSensors() { return m_Sensors; }
  const SENSORPOS_STRUCT* GetPosSet(uint32_t* count) const {
    if (count) *count = m_nPosCount;
    return m_pPos;
  }
  CGridCtrl* GetSensorGrid() const { return m_pGrid; }
  const CGridImageList& GetImages() const { return m_Images; }

  void DoDataExchange(qxfw::DataExchange& dx) override;
  bool OnInitDialog() override;  // the exchange; the system ID edit takes digits only

 protected:
  // Notes which sensor rows the dialog opened with configured, once the
  // dialog's own OnInitDialog has shown or hidden them.
  void showEvent(QShowEvent* e) override;

 public:

  // The four row-mark pictures of bitmap 625 (empty box, green tick, red
  // cross, grey tick), 16 pixels each, on the transparent colour RGB(0,255,0).
  static QPixmap RowMarkStrip();

 protected:
  // Grid look of the equipment dialogs: colours, switches, fixed row and
  // column, counts and widths.
  void SetupGridLook(CGridCtrl* grid, int rows, int cols, std::initializer_list<int> widths);
  // The sensor grid: look, header row, one row per record with its label and
  // mark 3 and the value cells of its sensor. `fitRows`: ExpandToFit,
  // otherwise ExpandColumnsToFit.
  void SetupSensorGrid(int rows, int cols, std::initializer_list<int> widths, bool fitRows);
  int RowOf(uint32_t record) const { return m_pPos ? m_pPos[record].wRow : 0; }
  // Shows a row (height of row 1, mark 3) or hides it (height 0, `hiddenMark`).
  void ShowSensorRow(int row, bool shown, int hiddenMark);
  bool IsRowConfigured(int row) const;

  // OK steps. CheckName: trailing blanks, empty name, name characters; notes
  // whether the name changed. StoreSensors: the ratings and names of the
  // configured rows, empty names for the others; false after a message.
  // ConfirmSensors: the question when no sensor is configured.
  bool CheckName();
  bool StoreSensors();
  bool ConfirmSensors();
  void StoreCommon();  // name and system ID into the unit
  void DisableForViewing(std::initializer_list<int> ids);  // OK included
  // Information box with the empty caption, then the focus to `focusId` (0: none).
  void Refuse(const std::string& gbk, int focusId = 0);
  double CellNumber(CGridCtrl* grid, int row, int col) const;
  // Stored numbers are shown rounded ("%g"); while the text of their control
  // is still the text it was loaded with, OK writes the stored value back
  // exactly. KeepNumber notes the present text of edit or combo `id` with the
  // value it stands for (call it once the control is filled); KeptNumber
  // gives that value while the text is unchanged, else `typed`. CellValue is
  // the same for a grid cell, whose loaded text is its strOriginal.
  void KeepNumber(int id, double stored);
  double KeptNumber(int id, double typed) const;
  double CellValue(CGridCtrl* grid, int row, int col, double stored) const;
  // True once the user changed the cell's text from the one it was loaded with.
  bool CellTouched(CGridCtrl* grid, int row, int col) const;
  // Puts a stored value into an editable combo: the entry of the same value
  // when there is one, else the text itself (an entry that the text only
  // begins, "400.00" for "40", is not taken).
  void ShowComboValue(int id, const std::string& gbk);

  CWIRFile* m_pWIRFile;
  UNIT1_STRUCT* m_pUnit;
  std::string m_strName;
  uint32_t m_dwID = 0;
  uint32_t m_dwSysID = 0;
  bool m_bNameChanged = false;
  // The unit is one of the configuration (not one being added): an OK on
  // fields left as loaded must then leave it and its sensors as they are.
  bool m_bStoredUnit = false;
  int m_nConfigured = 0;

  const SENSORPOS_STRUCT* m_pPos = nullptr;
  uint32_t m_nPosCount = 0;
  std::vector<UNIT2_STRUCT> m_Sensors;
  CGridCtrl* m_pGrid = nullptr;
  CGridImageList m_Images;

  CStringArray m_VtPrimary, m_VtSecondary, m_CtPrimary, m_CtSecondary;

 private:
  struct KeptText {
    std::string loaded;  // GBK text the control showed after loading
    double stored;
  };
  std::map<int, KeptText> m_Kept;
  // Rows configured when the dialog opened; empty before it was shown.
  std::vector<bool> m_OpenedConfigured;
};
