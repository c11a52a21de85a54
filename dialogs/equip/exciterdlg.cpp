#include "dialogs/equip/exciterdlg.h"

#include <QComboBox>
#include <cmath>

#include "dialogs/equip/unitlists.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "ui_605_exciter.h"

CExciterParamDlg::CExciterParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : CEquipParamDlg({605, qxfw::Template<Ui::ExciterParamDlg>(), kPosExciterPhase, "%lu#励磁机", 2500.0, true}, file,
                     unit, parent) {
  m_dStoredU = unit->dRatedU;
  m_dStoredFreq = unit->Exc.dRatedFreq;
  if (!(unit->dRatedU > 0)) unit->dRatedU = 10.0;
  if (!(unit->Exc.dRatedFreq > 0)) unit->Exc.dRatedFreq = 100.0;
  m_nKind = unit->bySubType;
  m_fRatedU = static_cast<float>(unit->dRatedU);
  m_strFreq = qxcore::FormatG(unit->Exc.dRatedFreq);
  SetHandlers({{IDC_EQ_KIND, qxfw::SelChange, [this] { OnSelchangeKind(); }}});
}

void CExciterParamDlg::DoDataExchange(qxfw::DataExchange& dx) {
  CEquipParamDlg::DoDataExchange(dx);
  dx.comboIndex(IDC_EQ_KIND, m_nKind);
  dx.number(IDC_EXC_RATED_U, m_fRatedU);
  dx.comboText(IDC_EXC_FREQ, m_strFreq);
}

bool CExciterParamDlg::OnInitDialog() {
  CEquipParamDlg::OnInitDialog();
  ShowComboValue(IDC_EXC_FREQ, m_strFreq);
  if (QWidget* name = item(IDC_EQ_NAME)) name->setFocus();
  FillUnitCombo(itemAs<QComboBox>(IDC_EXC_GENERATOR), m_pWIRFile, "〈未关联任何发电机〉", m_pUnit->Exc.dwGenID,
                [](const UNIT1_STRUCT& u) { return u.byType == wir::UNIT_GENERATOR; }, 0, true);
  if (auto* gen = itemAs<QComboBox>(IDC_EXC_GENERATOR)) m_nLoadedGen = gen->currentIndex();
  SetupSensorGrid(4, 3, {160, 80, 80}, false);
  ApplyKindRule();
  // A stored exciter confirmed with the proposals shown for its missing
  // values keeps what it stored.
  KeepNumber(IDC_EXC_RATED_U, m_bStoredUnit ? m_dStoredU : double(m_pUnit->dRatedU));
  KeepNumber(IDC_EXC_FREQ, m_bStoredUnit ? m_dStoredFreq : double(m_pUnit->Exc.dRatedFreq));
  DisableForViewing({IDC_EQ_NAME, IDC_EQ_SYSID, IDC_EQ_KIND, IDC_EXC_RATED_U, IDC_EXC_FREQ, IDC_EXC_GENERATOR});
  return true;
}

void CExciterParamDlg::ApplyKindRule() {
  // Only the auxiliary exciter lacks the neutral current; a stored kind that
  // the list does not know keeps its row.
  ShowSensorRow(3, m_nKind != wir::EXC_AUX, MARK_CROSS);
  if (m_pGrid) m_pGrid->viewport()->update();
}

void CExciterParamDlg::OnSelchangeKind() {
  if (auto* kind = itemAs<QComboBox>(IDC_EQ_KIND)) m_nKind = kind->currentIndex();
  ApplyKindRule();
}

void CExciterParamDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (!CheckName()) return;
  if (!(m_fRatedU > 0)) return Refuse("一次额定电压参数无效！请重新设置！", IDC_EXC_RATED_U);
  const double freq = qxcore::ParseDouble(m_strFreq.c_str());
  if (!(freq > 0) || !std::isfinite(freq)) return Refuse("额定频率参数无效！请重新设置！", IDC_EXC_FREQ);
  if (!StoreSensors()) return;
  if (!ConfirmSensors()) return;
  StoreCommon();
  if (m_nKind >= 0) m_pUnit->bySubType = static_cast<uint8_t>(m_nKind);  // none chosen: the stored kind
  m_pUnit->dRatedU = KeptNumber(IDC_EXC_RATED_U, m_fRatedU);
  m_pUnit->Exc.dRatedFreq = KeptNumber(IDC_EXC_FREQ, freq);
  // A generator list left as loaded keeps the stored ID, also one that names
  // no generator of the configuration any more.
  const auto* gen = itemAs<QComboBox>(IDC_EXC_GENERATOR);
  m_pUnit->Exc.dwGenID = m_bStoredUnit ? KeptUnitID(gen, m_nLoadedGen, m_pUnit->Exc.dwGenID) : SelectedUnitID(gen);
  EndDialog(qxfw::IDOK);
}
