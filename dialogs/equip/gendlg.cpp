/*
 * Edits one generator: the constructor fills gaps in the unit with proposals and loads the
 * members, the exchange moves them to and from the controls, and OnOK checks them and writes the
 * unit. The members hold floats and zero-based list indexes, while the unit holds doubles and
 * counts, so both ends convert. The number of neutral groups decides which branch lists and sensor
 * rows are available. OnOK has passed its last refusal before it writes the first field, so a
 * refused OK leaves the unit as it was.
 */
#include "dialogs/equip/gendlg.h"

#include <QComboBox>
#include <cmath>

#include "dialogs/equip/unitlists.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "ui_603_generator.h"

// The proposals go into the unit itself and must come before the members are loaded from it.
// KeepNumber later notes these same values, so an OK without edits stores a proposal: a capacity
// of 0 is shown as 700 and saved as 700, for a stored generator too.
CGeneratorParamDlg::CGeneratorParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : CEquipParamDlg({603, qxfw::Template<Ui::GeneratorParamDlg>(), kPosGenPhase, "%lu#发电机", 2500.0, true}, file,
                     unit, parent) {
  UNIT1_GEN& g = unit->Gen;
  // Fields that OK requires: a stored value that would fail is replaced by
  // the proposal the user then confirms or changes.
  if (!(unit->dRatedU > 0)) unit->dRatedU = 20.0;
  // The negated test also replaces a NaN, which a plain "<= 0" would let through.
  if (!(g.dCapacity > 0)) g.dCapacity = 700.0;
  // A frequency below 1 Hz is replaced by one derived from the system frequency in the file head,
  // so here the file must have a head.
  if (g.fRatedFreq < 1.0f) g.fRatedFreq = wir::PowerFreqOf(file->GetHead()->dSysFreq);
  if (!(g.dCosPhi > 0)) g.dCosPhi = 0.9;
  if (!(g.dExciU > 0)) g.dExciU = 360.0;
  if (!(g.fNoLoadExciU > 0)) g.fNoLoadExciU = 205.0f;
  if (!(g.dXd > 0)) g.dXd = 0.97;
  if (!(g.dXq > 0)) g.dXq = 0.74;
  if (!(g.fXd1 > 0)) g.fXd1 = 0.32f;
  // The others are proposed to a generator being added only; a stored one
  // keeps what it has.
  if (!m_bStoredUnit) {
    if (!(unit->dRatedI > 0)) unit->dRatedI = 3779;
    if (!(g.fShuntMV > 0)) g.fShuntMV = 100.0f;
    // With these proposals a new generator opens on 2 groups with 3 and 2 branches, that is list
    // indexes 1, 2 and 1. The third branch count gets no proposal, as two groups do not use it.
    if (g.byNeutralGroups == 0) g.byNeutralGroups = 2;
    if (g.wBranches[0] == 0) g.wBranches[0] = 3;
    if (g.wBranches[1] == 0) g.wBranches[1] = 2;
    if (!(g.fTieX > 0)) g.fTieX = 0.192f;
  }

  m_nSubType = unit->bySubType;
  // The controls work with floats, so the doubles lose digits here; the exact values come back
  // through KeptNumber in OnOK.
  m_fRatedU = static_cast<float>(unit->dRatedU);
  m_fRotorI = static_cast<float>(unit->dRatedI);
  m_fCapacity = static_cast<float>(g.dCapacity);
  m_fShunt = g.fShuntMV;
  m_strFreq = qxcore::FormatG(g.fRatedFreq);
  m_fCosPhi = static_cast<float>(g.dCosPhi);
  m_fExciU = static_cast<float>(g.dExciU);
  m_fNoLoadU = g.fNoLoadExciU;
  m_fXd = static_cast<float>(g.dXd);
  m_fXq = static_cast<float>(g.dXq);
  m_fXd1 = g.fXd1;
  m_fTieX = g.fTieX;
  m_nExciMode = g.byExciMode;
  // The lists start at 1, so index = count - 1: 2 groups select index 1, and a stored 0 becomes
  // -1, no selection. OnOK adds the 1 again.
  m_nGroups = g.byNeutralGroups - 1;
  m_nBranch1 = g.wBranches[0] - 1;
  m_nBranch2 = g.wBranches[1] - 1;
  m_nBranch3 = static_cast<int>(g.wBranches[2]) - 1;
  m_nDirection = g.byTermDir;
  m_nSumCT = g.byNeutralSumCT ? 1 : 0;
  SetHandlers({{IDC_GEN_GROUPS, qxfw::SelChange, [this] { OnSelchangeGroups(); }}});
}

// The main transformer is missing here because its list is matched by unit ID, not by index:
// OnInitDialog fills it and OnOK reads it directly.
void CGeneratorParamDlg::DoDataExchange(qxfw::DataExchange& dx) {
  CEquipParamDlg::DoDataExchange(dx);
  dx.comboIndex(IDC_EQ_KIND, m_nSubType);
  dx.number(IDC_GEN_RATED_U, m_fRatedU);
  dx.number(IDC_GEN_ROTOR_I, m_fRotorI);
  dx.number(IDC_GEN_CAPACITY, m_fCapacity);
  dx.number(IDC_GEN_SHUNT, m_fShunt);
  dx.comboText(IDC_GEN_FREQ, m_strFreq);
  dx.number(IDC_GEN_COSPHI, m_fCosPhi);
  dx.number(IDC_GEN_EXCI_U, m_fExciU);
  dx.number(IDC_GEN_NOLOAD_U, m_fNoLoadU);
  dx.number(IDC_GEN_XD, m_fXd);
  dx.number(IDC_GEN_XQ, m_fXq);
  dx.number(IDC_GEN_XD1, m_fXd1);
  dx.number(IDC_GEN_TIEX, m_fTieX);
  dx.comboIndex(IDC_GEN_EXCI_MODE, m_nExciMode);
  dx.comboIndex(IDC_GEN_GROUPS, m_nGroups);
  dx.comboIndex(IDC_GEN_BRANCH1, m_nBranch1);
  dx.comboIndex(IDC_GEN_BRANCH2, m_nBranch2);
  dx.comboIndex(IDC_GEN_BRANCH3, m_nBranch3);
  dx.comboIndex(IDC_GEN_DIRECTION, m_nDirection);
}

bool CGeneratorParamDlg::OnInitDialog() {
  CEquipParamDlg::OnInitDialog();
  // The text of this editable combo has to be final before KeepNumber notes it below, or an
  // untouched frequency would count as edited.
  ShowComboValue(IDC_GEN_FREQ, m_strFreq);
  if (QWidget* name = item(IDC_EQ_NAME)) name->setFocus();
  FillUnitCombo(itemAs<QComboBox>(IDC_GEN_MAINTR), m_pWIRFile, "〈未关联任何主变〉", m_pUnit->Gen.dwMainTrID,
                [](const UNIT1_STRUCT& u) { return u.byType == wir::UNIT_TRANSFORMER && u.bySubType == wir::TRN_MAIN; },
                0, true);
  // One header row and six sensor rows. The two rules that follow show or hide rows 4 to 6, so the
  // grid must be set up before them.
  SetupSensorGrid(7, 3, {160, 80, 80}, false);
  ApplyGroupRule();
  ApplySumCurrentRule();
  const UNIT1_GEN& g = m_pUnit->Gen;
  // Copies of the values (double(...)): no reference may bind to a field of
  // the packed records.
  const std::pair<int, double> stored[] = {
      {IDC_GEN_RATED_U, double(m_pUnit->dRatedU)},
      {IDC_GEN_ROTOR_I, double(m_pUnit->dRatedI)},
      {IDC_GEN_CAPACITY, double(g.dCapacity)},
      {IDC_GEN_SHUNT, double(g.fShuntMV)},
      {IDC_GEN_FREQ, double(g.fRatedFreq)},
      {IDC_GEN_COSPHI, double(g.dCosPhi)},
      {IDC_GEN_EXCI_U, double(g.dExciU)},
      {IDC_GEN_NOLOAD_U, double(g.fNoLoadExciU)},
      {IDC_GEN_XD, double(g.dXd)},
      {IDC_GEN_XQ, double(g.dXq)},
      {IDC_GEN_XD1, double(g.fXd1)},
      {IDC_GEN_TIEX, double(g.fTieX)},
  };
  // Notes the unit's own value beside the text shown. A power factor of 0.9 is about 0.89999998 as
  // a float; with its text unchanged, OnOK gets 0.9 back instead.
  for (const auto& [id, value] : stored) KeepNumber(id, value);
  // Has to follow ApplyGroupRule, which enables the branch lists it finds in use and would undo
  // the disabling.
  DisableForViewing({IDC_EQ_NAME, IDC_EQ_SYSID, IDC_EQ_KIND, IDC_GEN_RATED_U, IDC_GEN_ROTOR_I, IDC_GEN_CAPACITY,
                     IDC_GEN_SHUNT, IDC_GEN_FREQ, IDC_GEN_COSPHI, IDC_GEN_EXCI_U, IDC_GEN_NOLOAD_U, IDC_GEN_XD,
                     IDC_GEN_XQ, IDC_GEN_XD1, IDC_GEN_EXCI_MODE, IDC_GEN_GROUPS, IDC_GEN_BRANCH1, IDC_GEN_BRANCH2,
                     IDC_GEN_BRANCH3, IDC_GEN_MAINTR, IDC_GEN_TIEX, IDC_GEN_DIRECTION, IDC_GEN_SUMCT});
  return false;
}

// Fits the second and third branch lists and their sensor rows to the number of groups chosen. It
// reads the list itself, not m_nGroups, which follows the user's choice only at the next exchange.
void CGeneratorParamDlg::ApplyGroupRule() {
  auto* groups = itemAs<QComboBox>(IDC_GEN_GROUPS);
  auto* b2 = itemAs<QComboBox>(IDC_GEN_BRANCH2);
  auto* b3 = itemAs<QComboBox>(IDC_GEN_BRANCH3);
  if (!groups || !b2 || !b3) return;
  // No selection (-1) gives 0 groups, which hides both rows.
  const int g = groups->currentIndex() + 1;
  struct {
    QComboBox* list;
    int minGroups;
    int row;
  } const rules[] = {{b3, 3, 5}, {b2, 2, 4}};
  // With 2 groups, the third list (minimum 3) is cleared and row 5 hidden, while the second
  // (minimum 2) stays in use with row 4 shown. The cleared index -1 makes OnOK store 0 branches.
  for (const auto& r : rules) {
    if (g < r.minGroups) {
      r.list->setCurrentIndex(-1);
      ShowSensorRow(r.row, false, MARK_CROSS);
    } else {
      // A list coming back into use starts at its first entry; a choice already made is kept.
      if (r.list->currentIndex() < 0) r.list->setCurrentIndex(0);
      ShowSensorRow(r.row, true, MARK_CROSS);
    }
    // Tested after the selection, so a list without entries, whose index stays -1, remains
    // disabled.
    r.list->setEnabled(r.list->currentIndex() >= 0);
  }
  if (m_pGrid) {
    // Hiding a row sets its height to 0, which changes the scroll range.
    m_pGrid->ResetScrollBars();
    m_pGrid->viewport()->update();
  }
}

void CGeneratorParamDlg::ApplySumCurrentRule() { ShowSensorRow(6, m_nSumCT != 0, MARK_CROSS); }

void CGeneratorParamDlg::OnSelchangeGroups() { ApplyGroupRule(); }

// Checks run from the name through the numbers to the sensors, and the first failure ends the
// attempt with the dialog still open.
void CGeneratorParamDlg::OnOK() {
  if (!UpdateData(true)) return;
  const uint32_t mainTr = SelectedUnitID(itemAs<QComboBox>(IDC_GEN_MAINTR));
  if (!CheckName()) return;
  // Counts zero, negative values and anything up to 1e-9 as not set.
  auto tiny = [](float v) { return static_cast<double>(v) <= 1e-9; };
  if (tiny(m_fRatedU)) return Refuse("【一次额定电压】参数无效(要求>0)！请重新设定！", IDC_GEN_RATED_U);
  if (tiny(m_fCapacity)) return Refuse("【额定容量】参数无效(要求>0)！请重新设定！", IDC_GEN_CAPACITY);
  // The upper bound is exclusive: 0.9 passes, 1.0 is refused.
  if (tiny(m_fCosPhi) || m_fCosPhi >= 1.0f) return Refuse("【功率因数】参数无效(要求>0且<1)！请重新设定！", IDC_GEN_COSPHI);
  if (tiny(m_fExciU)) return Refuse("【额定励磁电压】参数无效(要求>0)！请重新设定！", IDC_GEN_EXCI_U);
  if (tiny(m_fNoLoadU)) return Refuse("【额定空载励磁电压】参数无效(要求>0)！请重新设定！", IDC_GEN_NOLOAD_U);
  if (tiny(m_fXd)) return Refuse("【纵轴同步电抗】参数无效(要求>0)！请重新设定！", IDC_GEN_XD);
  if (tiny(m_fXq)) return Refuse("【交轴同步电抗】参数无效(要求>0)！请重新设定！", IDC_GEN_XQ);
  if (tiny(m_fXd1)) return Refuse("【暂态纵轴同步电抗】参数无效(要求>0)！请重新设定！", IDC_GEN_XD1);
  const double freq = qxcore::ParseDouble(m_strFreq.c_str());
  // The finite test is needed on its own, since NaN and infinity both fail "freq < 1.0" and would
  // pass.
  if (!std::isfinite(freq) || freq < 1.0) return Refuse("【额定频率】参数无效(要求>=1)！请重新设置！", IDC_GEN_FREQ);
  // ID 0 stands for no main transformer. That is allowed, but only after the user confirms it.
  if (mainTr == 0 &&
      MessageBox("没有指定相关主变，将不能做发变组差动判据！\n\n是否继续？", "", qxfw::MB_YESNO | qxfw::MB_ICONQUESTION) !=
          qxfw::IDYES) {
    if (QWidget* w = item(IDC_GEN_MAINTR)) w->setFocus();
    return;
  }
  // Writes only the dialog's own sensor array, so a "no" to the question after it still leaves the
  // unit unchanged.
  if (!StoreSensors()) return;
  if (!ConfirmSensors()) return;

  StoreCommon();
  UNIT1_GEN& g = m_pUnit->Gen;
  // A list without a choice (a stored code it has no item for) keeps the code.
  if (m_nSubType >= 0) m_pUnit->bySubType = static_cast<uint8_t>(m_nSubType);
  m_pUnit->dRatedU = KeptNumber(IDC_GEN_RATED_U, m_fRatedU);
  m_pUnit->dRatedI = KeptNumber(IDC_GEN_ROTOR_I, m_fRotorI);
  g.dCapacity = KeptNumber(IDC_GEN_CAPACITY, m_fCapacity);
  g.fRatedFreq = static_cast<float>(KeptNumber(IDC_GEN_FREQ, freq));
  g.dCosPhi = KeptNumber(IDC_GEN_COSPHI, m_fCosPhi);
  g.fShuntMV = static_cast<float>(KeptNumber(IDC_GEN_SHUNT, m_fShunt));
  g.dExciU = KeptNumber(IDC_GEN_EXCI_U, m_fExciU);
  g.fNoLoadExciU = static_cast<float>(KeptNumber(IDC_GEN_NOLOAD_U, m_fNoLoadU));
  g.dXd = KeptNumber(IDC_GEN_XD, m_fXd);
  g.dXq = KeptNumber(IDC_GEN_XQ, m_fXq);
  g.fXd1 = static_cast<float>(KeptNumber(IDC_GEN_XD1, m_fXd1));
  if (m_nExciMode >= 0) g.byExciMode = static_cast<uint8_t>(m_nExciMode);
  // Reverses the constructor's shift: index 1 is stored as 2, and a cleared list (-1) as 0.
  g.byNeutralGroups = static_cast<uint8_t>(m_nGroups + 1);
  g.wBranches[0] = static_cast<uint16_t>(m_nBranch1 + 1);
  g.wBranches[1] = static_cast<uint16_t>(m_nBranch2 + 1);
  g.wBranches[2] = static_cast<uint16_t>(m_nBranch3 + 1);
  g.dwMainTrID = mainTr;
  if (m_nDirection >= 0) g.byTermDir = static_cast<uint8_t>(m_nDirection);
  g.fTieX = static_cast<float>(KeptNumber(IDC_GEN_TIEX, m_fTieX));
  g.byNeutralSumCT = static_cast<uint8_t>(m_nSumCT ? 1 : 0);
  EndDialog(qxfw::IDOK);
}
