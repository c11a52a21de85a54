#include "dialogs/equip/tvdlg.h"

#include "common/mode.h"
#include "ui_606_tv.h"

CTVParamDlg::CTVParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : CEquipParamDlg({606, qxfw::Template<Ui::TVParamDlg>(), kPosBusPhase, "%lu#母线", 2500.0, true}, file, unit,
                     parent),
      m_Places{"母线侧", "线路侧"} {}

bool CTVParamDlg::OnInitDialog() {
  CEquipParamDlg::OnInitDialog();
  SetupSensorGrid(2, 4, {160, 80, 80, 80}, true);
  m_pGrid->ExpandColumnsToFit();
  if (!m_Sensors.empty()) {
    GRID_CELL* place = m_pGrid->GetCell(RowOf(0), 3);
    place->nFormat = gridctl::DT_LEFT | gridctl::DT_VCENTER | gridctl::DT_SINGLELINE | gridctl::DT_END_ELLIPSIS;
    place->nType = g_CellKindList;
    place->pOptions = &m_Places;
    // A stored side outside the list is shown as it is, with no entry chosen.
    const int side = m_Sensors[0].bySide;
    if (side < static_cast<int>(m_Places.size())) {
      place->nCurSel = side;
      place->strText = place->strOriginal = m_Places[side];
    } else {
      place->nCurSel = -1;
      place->strText = place->strOriginal = qxcore::FormatG(side);
    }
  }
  DisableForViewing({IDC_EQ_NAME});
  if (QWidget* name = item(IDC_EQ_NAME)) name->setFocus();
  return false;
}

void CTVParamDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (!CheckName()) return;
  if (!StoreSensors()) return;
  if (!m_Sensors.empty() && IsRowConfigured(RowOf(0))) {
    const GRID_CELL* place = m_pGrid->GetCell(RowOf(0), 3);
    if (place->nCurSel >= 0) m_Sensors[0].bySide = static_cast<uint8_t>(place->nCurSel);
  }
  if (!ConfirmSensors()) return;
  // The rated voltage follows the bus's VT when the user set its primary (or
  // adds the bus), never the defaults of a row that stores none.
  if (!m_Sensors.empty() && m_Sensors[0].szName[0] && (!m_bStoredUnit || CellTouched(m_pGrid, RowOf(0), 1)))
    m_pUnit->dRatedU = m_Sensors[0].Pt.dPrimary;
  StoreCommon();
  EndDialog(qxfw::IDOK);
}
