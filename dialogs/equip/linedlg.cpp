/*
 * Edits one transmission line and keeps its links to other units consistent. The constructor loads
 * the unit into float members, the exchange passes them through the controls, and choosing a bus
 * or a kind adjusts the dependent fields. OnOK checks the input, ties the current transformers to
 * the bus's voltage transformer, writes the unit and finally updates the partner IDs of the other
 * lines in the configuration. That last step changes the configuration directly, so it comes after
 * the last point where OK can be refused.
 */
#include "dialogs/equip/linedlg.h"

#include <QComboBox>
#include <QLabel>

#include "dialogs/equip/unitlists.h"
#include "model/wirfile.h"
#include "ui_607_line.h"

// No proposals are made here: a missing value is shown as stored, and OnOK refuses those it
// requires.
CLineParamDlg::CLineParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : CEquipParamDlg({607, qxfw::Template<Ui::LineParamDlg>(), kPosLinePhase, "%lu#线路", 2500.0, true}, file, unit,
                     parent) {
  const UNIT1_LINE& l = unit->Line;
  m_nKind = unit->bySubType;
  m_fLength = static_cast<float>(l.dLength);
  m_fR1 = static_cast<float>(l.dR1);
  m_fR0 = static_cast<float>(l.dR0);
  m_fX1 = static_cast<float>(l.dX1);
  m_fX0 = static_cast<float>(l.dX0);
  m_fC1 = static_cast<float>(l.dC1);
  m_fC0 = static_cast<float>(l.dC0);
  m_fG1 = static_cast<float>(l.dG1);
  m_fG0 = static_cast<float>(l.dG0);
  m_fRm = static_cast<float>(l.dRm);
  m_fXm = static_cast<float>(l.dXm);
  m_nReactor = l.byReactor ? 1 : 0;
  m_fReactorX = l.fReactorX;
  m_fRatedI = static_cast<float>(unit->dRatedI);
  m_fRatedU = static_cast<float>(unit->dRatedU);
  SetHandlers({
      {IDC_LINE_BUS, qxfw::SelChange, [this] { OnSelchangeBus(); }},
      {IDC_EQ_KIND, qxfw::SelChange, [this] { OnSelchangeKind(); }},
  });
}

// The bus and partner lists are left out because they stand for unit IDs, not indexes;
// OnInitDialog fills them and OnOK reads them.
void CLineParamDlg::DoDataExchange(qxfw::DataExchange& dx) {
  CEquipParamDlg::DoDataExchange(dx);
  dx.comboIndex(IDC_EQ_KIND, m_nKind);
  dx.number(IDC_LINE_LENGTH, m_fLength);
  dx.number(IDC_LINE_R1, m_fR1);
  dx.number(IDC_LINE_R0, m_fR0);
  dx.number(IDC_LINE_X1, m_fX1);
  dx.number(IDC_LINE_X0, m_fX0);
  dx.number(IDC_LINE_C1, m_fC1);
  dx.number(IDC_LINE_C0, m_fC0);
  dx.number(IDC_LINE_G1, m_fG1);
  dx.number(IDC_LINE_G0, m_fG0);
  dx.number(IDC_LINE_RM, m_fRm);
  dx.number(IDC_LINE_XM, m_fXm);
  dx.check(IDC_LINE_REACTOR, m_nReactor);
  dx.number(IDC_LINE_REACTOR_X, m_fReactorX);
  dx.number(IDC_LINE_RATED_I, m_fRatedI);
  dx.number(IDC_LINE_RATED_U, m_fRatedU);
}

bool CLineParamDlg::OnInitDialog() {
  CEquipParamDlg::OnInitDialog();
  FillUnitCombo(itemAs<QComboBox>(IDC_LINE_BUS), m_pWIRFile, "〈不关联任何母线〉", m_pUnit->Line.dwBusID,
                [](const UNIT1_STRUCT& u) { return u.byType == wir::UNIT_BUS; }, 0, false);
  FillUnitCombo(itemAs<QComboBox>(IDC_LINE_PARTNER), m_pWIRFile, "〈没有双回线〉", m_pUnit->Line.dwParallelID,
                [](const UNIT1_STRUCT& u) { return u.byType == wir::UNIT_LINE; }, m_dwID, false);
  // The indexes are noted straight after filling, before the user can choose. OnOK compares
  // against them to tell an untouched list from a new choice.
  if (auto* bus = itemAs<QComboBox>(IDC_LINE_BUS)) m_nLoadedBus = m_nBus = bus->currentIndex();
  if (auto* partner = itemAs<QComboBox>(IDC_LINE_PARTNER)) m_nLoadedPartner = partner->currentIndex();
  if (QWidget* name = item(IDC_EQ_NAME)) name->setFocus();
  SetupSensorGrid(3, 3, {160, 80, 80}, true);
  const UNIT1_LINE& l = m_pUnit->Line;
  // Copies of the values (double(...)): no reference may bind to a field of
  // the packed records.
  const std::pair<int, double> stored[] = {
      {IDC_LINE_LENGTH, double(l.dLength)},
      {IDC_LINE_R1, double(l.dR1)},
      {IDC_LINE_R0, double(l.dR0)},
      {IDC_LINE_X1, double(l.dX1)},
      {IDC_LINE_X0, double(l.dX0)},
      {IDC_LINE_C1, double(l.dC1)},
      {IDC_LINE_C0, double(l.dC0)},
      {IDC_LINE_G1, double(l.dG1)},
      {IDC_LINE_G0, double(l.dG0)},
      {IDC_LINE_RM, double(l.dRm)},
      {IDC_LINE_XM, double(l.dXm)},
      {IDC_LINE_REACTOR_X, double(l.fReactorX)},
      {IDC_LINE_RATED_I, double(m_pUnit->dRatedI)},
      {IDC_LINE_RATED_U, double(m_pUnit->dRatedU)},
  };
  // The noted double survives the float members: a resistance of 0.1 becomes about 0.1000000015 as
  // a float, but unchanged text makes OnOK store 0.1.
  for (const auto& [id, value] : stored) KeepNumber(id, value);
  DisableForViewing({IDC_EQ_NAME, IDC_LINE_BUS, IDC_LINE_RATED_U, IDC_LINE_RATED_I, IDC_EQ_KIND, IDC_LINE_LENGTH,
                     IDC_LINE_PARTNER, IDC_LINE_R1, IDC_LINE_R0, IDC_LINE_X1, IDC_LINE_X0, IDC_LINE_C1, IDC_LINE_C0,
                     IDC_LINE_G1, IDC_LINE_G0, IDC_LINE_RM, IDC_LINE_XM, IDC_LINE_REACTOR, IDC_LINE_REACTOR_X});
  return false;
}

// Shows the rated voltage of the bus just chosen. This is for display, as OnOK takes the voltage
// from the bus record itself; choosing no bus leaves the present text for the user to edit.
void CLineParamDlg::OnSelchangeBus() {
  auto* bus = itemAs<QComboBox>(IDC_LINE_BUS);
  if (!bus) return;
  m_nBus = bus->currentIndex();
  const uint32_t id = SelectedUnitID(bus);
  if (m_nBus < 0 || id == 0 || !m_pWIRFile) return;
  if (const UNIT1_STRUCT* u = m_pWIRFile->GetUnit1(id)) {
    m_fRatedU = static_cast<float>(u->dRatedU);
    SetDlgItemText(IDC_LINE_RATED_U, qxcore::FormatG(m_fRatedU));
  }
}

void CLineParamDlg::OnSelchangeKind() {
  auto* kind = itemAs<QComboBox>(IDC_EQ_KIND);
  if (!kind) return;
  m_nKind = kind->currentIndex();
  // Kinds 1 and 2 have no length or reactor of their own. No selection (-1) counts as a feeder,
  // here and in OnOK.
  const bool feeder = m_nKind != 1 && m_nKind != 2;
  for (int id : {IDC_LINE_LENGTH, IDC_LINE_REACTOR, IDC_LINE_REACTOR_X}) EnableItem(id, feeder);
}

// Returns the ID of the first voltage transformer, in sensor order, that belongs to the bus and
// has role 101, or 0 when there is none.
uint32_t LineBusVT(CWIRFile& file, uint32_t busID) {
  const auto* sensors = static_cast<const UNIT2_STRUCT*>(file.GetUnit(2));
  for (int i = 0, n = file.GetCount(2); sensors && i < n; ++i)
    if (sensors[i].byKind == wir::SENSOR_PT && sensors[i].dwOwner == busID && sensors[i].byRole == 101)
      return sensors[i].dwID;
  return 0;
}

void CLineParamDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (!CheckName()) return;
  // Kinds 1 and 2 skip the impedance checks, so their R and X may be 0; the values are still
  // stored below.
  if (m_nKind == 1 || m_nKind == 2) {
    m_fLength = 0;
    m_nReactor = 0;
    m_fReactorX = 0;
  } else {
    if (!(m_fR1 > 0)) return Refuse("线路单位正序电阻参数无效！请重新设定！", IDC_LINE_R1);
    if (!(m_fR0 > 0)) return Refuse("线路单位零序电阻参数无效！请重新设定！", IDC_LINE_R0);
    if (!(m_fX1 > 0)) return Refuse("线路单位正序电抗参数无效！请重新设定！", IDC_LINE_X1);
    if (!(m_fX0 > 0)) return Refuse("线路单位零序电抗参数无效！请重新设定！", IDC_LINE_X0);
  }
  if (!(m_fRatedI > 0)) {
    // Legacy files carry lines without a rated current: the hidden edit and
    // its label come out so that the user can give one.
    ShowItem(IDC_LINE_RATED_I, true);
    if (QWidget* edit = item(IDC_LINE_RATED_I)) {
      // The label is found through its buddy link to the edit, so that link in the template must
      // stay.
      for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == edit) label->show();
    }
    return Refuse("额定电流参数无效！请重新设定！", IDC_LINE_RATED_I);
  }
  // Lists left as loaded keep the stored IDs, also ones that name no unit any
  // more.
  const uint32_t busID = m_bStoredUnit ? KeptUnitID(itemAs<QComboBox>(IDC_LINE_BUS), m_nLoadedBus, m_pUnit->Line.dwBusID)
                                       : SelectedUnitID(itemAs<QComboBox>(IDC_LINE_BUS));

  if (!StoreSensors()) return;
  // Ties of the current transformers to the bus's voltage transformer.
  uint32_t firstPT = 0;
  // Runs after StoreSensors, so the ties are set on the records it has filled; rows not configured
  // are passed over.
  for (uint32_t k = 0; k < m_nPosCount; ++k) {
    UNIT2_STRUCT& s = m_Sensors[k];
    if (!IsRowConfigured(RowOf(k))) continue;
    // The unit still holds the old bus ID at this point. Storing the new one before the loop would
    // hide the change and leave ties to the old bus's transformer.
    if (m_pUnit->Line.dwBusID != busID) s.Pt.dwPTID = 0;
    if (busID != 0) {
      // The order of the position set matters: code 113 can only take over the tie of a configured
      // 111 record that came before it. Moving from bus 3 to bus 5, whose transformer has ID 12,
      // first clears both ties, then gives 12 to 111 and through firstPT to 113.
      if (m_pPos[k].wCode == 111) {
        // If the bus has no such transformer, the record keeps its tie, which is 0 after a change
        // of bus.
        if (const uint32_t vt = LineBusVT(*m_pWIRFile, busID)) s.Pt.dwPTID = vt;
        firstPT = s.Pt.dwPTID;
      } else if (m_pPos[k].wCode == 113 && s.Pt.dwPTID == 0) {
        // Only an empty tie is filled, so one that 113 already has to another transformer stays.
        s.Pt.dwPTID = firstPT;
      }
    }
  }
  if (!ConfirmSensors()) return;

  const UNIT1_STRUCT* bus = busID ? m_pWIRFile->GetUnit1(busID) : nullptr;
  UNIT1_LINE& l = m_pUnit->Line;
  // The bus's double is copied directly, without the detour through the float member. An ID that
  // finds no unit falls back to the voltage in the edit.
  m_pUnit->dRatedU = bus ? bus->dRatedU : KeptNumber(IDC_LINE_RATED_U, m_fRatedU);
  m_pUnit->dRatedI = KeptNumber(IDC_LINE_RATED_I, m_fRatedI);
  StoreCommon();
  if (m_nKind >= 0) m_pUnit->bySubType = static_cast<uint8_t>(m_nKind);  // none chosen: the stored kind
  l.dwBusID = busID;
  const auto* partnerList = itemAs<QComboBox>(IDC_LINE_PARTNER);
  l.dwParallelID =
      m_bStoredUnit ? KeptUnitID(partnerList, m_nLoadedPartner, l.dwParallelID) : SelectedUnitID(partnerList);
  const bool feeder = m_nKind != 1 && m_nKind != 2;  // a bypass or coupler stores 0
  // The 0 must be chosen here: with the text unchanged, KeptNumber would return the stored length
  // and ignore the m_fLength = 0 set above.
  l.dLength = feeder ? KeptNumber(IDC_LINE_LENGTH, m_fLength) : 0.0;
  l.dR1 = KeptNumber(IDC_LINE_R1, m_fR1);
  l.dR0 = KeptNumber(IDC_LINE_R0, m_fR0);
  l.dX1 = KeptNumber(IDC_LINE_X1, m_fX1);
  l.dX0 = KeptNumber(IDC_LINE_X0, m_fX0);
  l.dC1 = KeptNumber(IDC_LINE_C1, m_fC1);
  l.dC0 = KeptNumber(IDC_LINE_C0, m_fC0);
  l.dG1 = KeptNumber(IDC_LINE_G1, m_fG1);
  l.dG0 = KeptNumber(IDC_LINE_G0, m_fG0);
  l.dRm = KeptNumber(IDC_LINE_RM, m_fRm);
  l.dXm = KeptNumber(IDC_LINE_XM, m_fXm);
  l.byReactor = static_cast<uint8_t>(m_nReactor ? 1 : 0);
  l.fReactorX = feeder ? static_cast<float>(KeptNumber(IDC_LINE_REACTOR_X, m_fReactorX)) : 0.0f;

  // Partnership symmetry on the configuration's other lines.
  auto* units = static_cast<UNIT1_STRUCT*>(m_pWIRFile->GetUnit(1));
  const int count = m_pWIRFile->GetCount(1);
  const uint32_t partner = l.dwParallelID;
  for (int i = 0; units && i < count; ++i) {
    UNIT1_STRUCT& u = units[i];
    // The line's own record in the configuration is skipped, as its new values are in m_pUnit.
    if (u.byType != wir::UNIT_LINE || u.dwID == m_dwID) continue;
    if (u.Line.dwParallelID == m_dwID) u.Line.dwParallelID = 0;
    if (partner && u.Line.dwParallelID == partner) u.Line.dwParallelID = 0;
    // Has to come last: an existing partner is cleared by the first test and gets its link back
    // here.
    if (partner && u.dwID == partner) u.Line.dwParallelID = m_dwID;
  }
  Dialog::OnOK();
}
