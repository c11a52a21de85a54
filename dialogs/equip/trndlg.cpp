/*
 * Drives the three transformer dialogs from one shared class whose variant selects defaults, lists
 * and rules. The constructor fills gaps directly in the unit passed in, then OnInitDialog loads
 * the winding grid and the sensor grid from it. While the user edits, the winding type and branch
 * counts show or hide sensor rows, and the high side's connection decides which lists the other
 * two sides offer. OnOK validates first, then writes the side records back, keeping stored codes
 * and counts the lists cannot express if their cells were left alone.
 */
#include "dialogs/equip/trndlg.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/mode.h"
#include "common/textutil.h"
#include "platform/ui/gbk.h"
#include "ui_604_main_transformer.h"
#include "ui_649_aux_transformer.h"
#include "ui_650_exci_transformer.h"

namespace {

constexpr unsigned kLeft = gridctl::DT_LEFT | gridctl::DT_VCENTER | gridctl::DT_SINGLELINE | gridctl::DT_END_ELLIPSIS;
constexpr unsigned kRight = gridctl::DT_RIGHT | gridctl::DT_VCENTER | gridctl::DT_SINGLELINE | gridctl::DT_END_ELLIPSIS;
constexpr unsigned kCentre = gridctl::DT_CENTER | gridctl::DT_VCENTER | gridctl::DT_SINGLELINE | gridctl::DT_END_ELLIPSIS;
// Marks cells that do not apply: the branch cells of an excitation transformer and the medium
// connection of an autotransformer.
constexpr qxfw::COLORREF kGreyCell = qxfw::RGB(225, 225, 225);

// Winding-grid row of each side record and back: rows 1 high, 2 medium, 3 low.
TRN_SIDE& SideOfRow(UNIT1_STRUCT& u, int row) {
  // Any row other than 1 or 2 yields the low side, so callers must not pass header row 0. The
  // reference points into the unit, so writing through it changes the unit.
  return u.Trn.Side[row == 1 ? wir::TRN_SIDE_HV : row == 2 ? wir::TRN_SIDE_MV : wir::TRN_SIDE_LV];
}

// Position of `code` in `codes`, -1 when the list has no entry for it.
int IndexOf(const CDWordArray& codes, uint32_t code) {
  auto it = std::find(codes.begin(), codes.end(), code);
  return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}

// Loads a connection cell: the entry of the stored code. For a code the list
// has no entry for, a unit being added gets the first entry; a stored one no
// selection and the code's own text, so that the code survives an OK that
// leaves the cell alone.
void LoadConnection(GRID_CELL* cell, const CStringArray& texts, const CDWordArray& codes, uint8_t code, bool keep) {
  // The cell holds pointers to the lists, not copies, so both must outlive the grid's use of them;
  // callers pass members of the dialog.
  cell->pOptions = &texts;
  cell->pOptionValues = &codes;
  cell->nCurSel = IndexOf(codes, code);
  if (cell->nCurSel < 0 && !keep) cell->nCurSel = 0;
  // Texts and codes are parallel: code 111 in m_CodesB is at index 1 and shows "Y6". Text and
  // original are set alike, so the cell starts out as unedited.
  cell->strText = cell->strOriginal = cell->nCurSel >= 0 ? texts[static_cast<size_t>(cell->nCurSel)] : GetWindingText(code);
}

}  // namespace

// Prepares the unit before any control exists. The defaults go straight into the unit, even if the
// dialog is later cancelled, so the caller should pass a working copy.
CTrnParamDlg::CTrnParamDlg(Variant v, const Setup& setup, CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : CEquipParamDlg(setup, file, unit, parent), m_eVariant(v) {
  UNIT1_TRN& t = unit->Trn;
  // Must come before the defaults below, which may put a voltage into the medium side; OnOK can
  // then restore the record exactly as it was stored.
  std::memcpy(&m_StoredMV, &t.Side[wir::TRN_SIDE_MV], sizeof m_StoredMV);
  if (v == MAIN) {
    if (t.byWinding == 0) t.byWinding = wir::WIND_THREE;
  } else if (v == AUX) {
    if (t.byWinding == 0) t.byWinding = wir::WIND_TWO;
    unit->bySubType = wir::TRN_STATION;
  } else {
    t.byWinding = wir::WIND_TWO;
    unit->bySubType = wir::TRN_EXCITATION;
  }
  // Default side voltages high / medium / low (0: none). The high side
  // proposes the unit's own rated voltage when it has one (a transformer
  // converted from an old file has no side voltages, only that).
  // A stored transformer keeps every value that OK accepts (a 0.4 kV side is
  // one); only one being added is given the defaults below 1 kV and 0.001 MVA.
  static const double kDefaults[3][3] = {{500, 220, 110}, {110, 35, 35}, {35, 0, 10}};
  // The variant is the row index, so the enum order MAIN, AUX, EXCI must match the table.
  const double* d = kDefaults[v];
  const double minKV = m_bStoredUnit ? 0.0 : 1.0;
  // Writing the test as !(value > 0) also catches NaN. With 0.4 kV, a stored unit (minimum 0)
  // keeps its value, while a unit being added (minimum 1) gets the default.
  auto missing = [](double value, double min) { return !(value > 0) || value < min; };
  if (missing(t.Side[wir::TRN_SIDE_HV].dRatedU, minKV))
    t.Side[wir::TRN_SIDE_HV].dRatedU = unit->dRatedU >= 1.0 ? double(unit->dRatedU) : d[0];
  // The zero in the excitation row skips this step, so that variant gets no medium voltage.
  if (d[1] > 0 && missing(t.Side[wir::TRN_SIDE_MV].dRatedU, minKV)) t.Side[wir::TRN_SIDE_MV].dRatedU = d[1];
  if (missing(t.Side[wir::TRN_SIDE_LV].dRatedU, minKV)) t.Side[wir::TRN_SIDE_LV].dRatedU = d[2];
  if (missing(t.dCapacity, m_bStoredUnit ? 0.0 : 0.001)) t.dCapacity = 60.0;
  m_fCapacity = static_cast<float>(t.dCapacity);
  m_nSubType = unit->bySubType;
  m_nSelfComp = t.bySelfComp ? 1 : 0;
  m_nWinding = t.byWinding;
  // Depends on the winding default set above: a main transformer with type 0 already counts as
  // three-winding here and so as having a medium side.
  m_bLoadedMedium = v != EXCI && t.byWinding != wir::WIND_TWO;

  m_RatedU = {"750.00", "600.00", "500.00", "300.00", "220.00", "110.00", "35.00", "10.00", "6.00"};
  m_Branch2 = {"1个分支", "2个分支"};
  m_Branch3 = {"1个分支", "2个分支", "3个分支"};
  m_HighConn = {"Y", "D"};
  // Each code list must keep the order and length of its text list, because one index selects from
  // both. The B lists serve a high side in Y, the C lists one in D.
  m_HighCodes = {101, 102};
  m_ConnB = {"Y12(Y0)", "Y6", "D1", "D5", "D7", "D11"};
  m_CodesB = {110, 111, 112, 113, 114, 115};
  m_ConnC = {"Y1", "Y5", "Y7", "Y11", "D12(D0)", "D6"};
  m_CodesC = {130, 131, 132, 133, 134, 135};

  SetHandlers({
      {IDC_TRN_WINDING, qxfw::SelChange, [this] { OnSelchangeWinding(); }},
      {IDC_TRN_WGRID, GN_ENDEDIT,
       [this](qxfw::Notification& n) {
         if (const auto* nm = static_cast<const GRID_NOTIFY*>(n.data)) OnEndEditWindingGrid(nm->row, nm->col);
       }},
  });
}

CMainTrnParamDlg::CMainTrnParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : CTrnParamDlg(MAIN, {604, qxfw::Template<Ui::MainTrnParamDlg>(), kPosMainTrPhase, "%lu#主变", 2000.0, false},
                   file, unit, parent) {}
CAuxTrnParamDlg::CAuxTrnParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : CTrnParamDlg(AUX, {649, qxfw::Template<Ui::AuxTrnParamDlg>(), kPosAuxTrPhase, "%lu#厂用变", 2000.0, false},
                   file, unit, parent) {}
CExciTrnParamDlg::CExciTrnParamDlg(CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : CTrnParamDlg(EXCI, {650, qxfw::Template<Ui::ExciTrnParamDlg>(), kPosExciTrPhase, "%lu#励磁变", 2000.0, false},
                   file, unit, parent) {}

// The winding type is not exchanged here; WindingType reads it from the list directly, so handlers
// see the current choice without an UpdateData.
void CTrnParamDlg::DoDataExchange(qxfw::DataExchange& dx) {
  CEquipParamDlg::DoDataExchange(dx);
  dx.number(IDC_TRN_CAPACITY, m_fCapacity);
  dx.check(IDC_TRN_SELFCOMP, m_nSelfComp);
  dx.comboIndex(IDC_EQ_KIND, m_nSubType);
}

int CTrnParamDlg::WindingType() const {
  auto* list = itemAs<QComboBox>(IDC_TRN_WINDING);
  // A stored type that the list has no item for counts as the type a new
  // transformer of this kind gets.
  if (m_eVariant == EXCI || !list || list->currentIndex() < 0) return m_eVariant == MAIN ? wir::WIND_THREE : wir::WIND_TWO;
  return list->currentData().toInt();
}

void CTrnParamDlg::SetConnectionLists(int row, bool highIsY, bool reset, uint8_t storedCode) {
  GRID_CELL* cell = m_pWGrid->GetCell(row, 3);
  const CStringArray& texts = highIsY ? m_ConnB : m_ConnC;
  const CDWordArray& codes = highIsY ? m_CodesB : m_CodesC;
  // Code 0 of a medium side the transformer did not use is no stored choice:
  // once the user turns the side on it shows the list's first entry.
  const bool keep = m_bStoredUnit && !(row == 2 && !m_bLoadedMedium && storedCode == 0);
  // Loading honours the stored code. A reset instead takes the first entry and leaves strOriginal
  // alone, because the old code belongs to the list being replaced.
  if (!reset) return LoadConnection(cell, texts, codes, storedCode, keep);
  cell->pOptions = &texts;
  cell->pOptionValues = &codes;
  cell->nCurSel = 0;
  cell->strText = texts[0];
}

bool CTrnParamDlg::OnInitDialog() {
  CEquipParamDlg::OnInitDialog();
  static const char* const kTitles[] = {"设置主变压器参数", "设置厂用变压器参数", "设置励磁变压器参数"};
  setWindowTitle(qxfw::FromGbk(kTitles[m_eVariant]));
  if (m_Images.GetImageCount() == 0) m_Images.Create(RowMarkStrip(), 16, QColor(0, 255, 0));
  // The kind is that of the dialog; its list only shows it.
  EnableItem(IDC_EQ_KIND, false);

  // Winding types.
  if (auto* list = itemAs<QComboBox>(IDC_TRN_WINDING)) {
    list->clear();
    // Each item carries its winding constant as data, since positions differ: two-winding is the
    // second item for a main transformer but the first for the others.
    if (m_eVariant == MAIN) list->addItem(qxfw::FromGbk("自耦变"), wir::WIND_AUTO);
    list->addItem(qxfw::FromGbk("两卷变"), wir::WIND_TWO);
    if (m_eVariant != EXCI) list->addItem(qxfw::FromGbk("三卷变"), wir::WIND_THREE);
    // findData gives -1 for a type that has no item, which leaves the list without a selection;
    // WindingType then falls back to the default.
    list->setCurrentIndex(m_eVariant == EXCI ? 0 : list->findData(m_nWinding));
    if (m_eVariant == EXCI) list->setEnabled(false);
  }

  // Winding grid.
  m_pWGrid = itemAs<CGridCtrl>(IDC_TRN_WGRID);
  if (m_pWGrid) {
    const bool exci = m_eVariant == EXCI;
    // An excitation transformer has no branch choice, so its branch column gets width 0.
    SetupGridLook(m_pWGrid, 4, 4, {88, 148, exci ? 0 : 100, 128});
    const char* headers[] = {"", "一次侧额定电压（kV）", "分支数", "接线方式"};
    for (int c = 0; c < 4; ++c) {
      m_pWGrid->GetCell(0, c)->strText = headers[c];
      m_pWGrid->GetCell(0, c)->nFormat = kCentre;
    }
    const char* rows[] = {"", "高压侧", "中压侧", "低压侧"};
    for (int r = 1; r <= 3; ++r) {
      m_pWGrid->GetCell(r, 0)->strText = rows[r];
      m_pWGrid->GetCell(r, 0)->nFormat = kLeft;
    }
    const uint8_t highCode = m_pUnit->Trn.Side[wir::TRN_SIDE_HV].byGroup;
    for (int r = 1; r <= 3; ++r) {
      const TRN_SIDE& side = SideOfRow(*m_pUnit, r);
      GRID_CELL* u = m_pWGrid->GetCell(r, 1);
      u->nFormat = kRight;
      u->nType = g_CellKindCombo;
      u->pOptions = &m_RatedU;
      u->strText = u->strOriginal = qxcore::FormatG(side.dRatedU);

      GRID_CELL* b = m_pWGrid->GetCell(r, 2);
      b->nFormat = kLeft;
      if (m_eVariant == MAIN || (m_eVariant == AUX && r == 3)) {
        b->nType = g_CellKindList;
        b->pOptions = (m_eVariant == MAIN && r == 3) ? &m_Branch3 : &m_Branch2;
        // A count of 0 shows as one branch. A count above the list is clamped for display: 5 on a
        // main low side gives index 4, reduced to 2, "3个分支". OnOK keeps the 5 if the cell is
        // untouched.
        int sel = side.byBranches > 0 ? side.byBranches - 1 : 0;
        if (sel >= static_cast<int>(b->pOptions->size())) sel = static_cast<int>(b->pOptions->size()) - 1;
        b->nCurSel = sel;
        b->strText = b->strOriginal = (*b->pOptions)[static_cast<size_t>(sel)];
      } else if (m_eVariant == AUX) {
        b->nType = GVT_READONLY;
        b->strText = b->strOriginal = "1个分支";
        b->crText = qxfw::RGB(128, 128, 128);
      } else {
        b->nType = GVT_READONLY;
        b->crBack = kGreyCell;
      }

      GRID_CELL* c = m_pWGrid->GetCell(r, 3);
      c->nFormat = kLeft;
      c->nType = g_CellKindList;
      if (r == 1) {
        LoadConnection(c, m_HighConn, m_HighCodes, highCode, m_bStoredUnit);
      } else {
        // Any high-side code other than 102, including one without an entry, loads the lists for
        // Y.
        SetConnectionLists(r, highCode != 102, false, side.byGroup);
      }
    }
    if (exci) {
      m_pWGrid->SetRowHeight(2, 0);
      m_pWGrid->ResetScrollBars();
      m_pWGrid->ExpandToFit();
    } else {
      m_pWGrid->ResetScrollBars();
      m_pWGrid->ExpandColumnsToFit();
    }
  }

  // Sensor grid: rows without a position of the set are hidden.
  SetupSensorGrid(9, 3, {200, 80, 80}, m_eVariant == EXCI);
  if (m_pGrid) {
    for (int r = 1; r < 9; ++r) {
      bool inSet = false;
      // Row r stays visible if at least one position of the set maps to it.
      for (uint32_t k = 0; k < m_nPosCount; ++k) inSet = inSet || RowOf(k) == r;
      if (!inSet) ShowSensorRow(r, false, MARK_NONE);
    }
  }
  // Needs both grids filled, because it reads the branch cells of one and shows or hides rows of
  // the other.
  if (m_eVariant != EXCI) ApplyWindingRule();
  // The unit holds the capacity as a double but the dialog edits a float, so the double is
  // registered here and OnOK fetches the result through KeptNumber.
  KeepNumber(IDC_TRN_CAPACITY, m_pUnit->Trn.dCapacity);
  DisableForViewing({IDC_EQ_NAME, IDC_TRN_CAPACITY, IDC_TRN_WINDING, IDC_EQ_KIND, IDC_TRN_SELFCOMP});
  return true;
}

// Index 2 means three branches. Without a grid, a selection or an option list the answer is 1,
// which hides the rows of further branches.
int CTrnParamDlg::Branches(int windingRow) const {
  const GRID_CELL* b = m_pWGrid ? m_pWGrid->GetCell(windingRow, 2) : nullptr;
  return b && b->nCurSel >= 0 && b->pOptions ? b->nCurSel + 1 : 1;
}

// Shows the sensor rows of second and third branches. On a main transformer these are row 2 for
// high, 4 for medium, and 6 and 7 for low; with two low branches row 6 shows and row 7 is hidden.
void CTrnParamDlg::ApplyBranchRule(int windingRow) {
  const int n = Branches(windingRow);
  if (m_eVariant == MAIN) {
    if (windingRow == 1) ShowSensorRow(2, n >= 2, MARK_NONE);
    if (windingRow == 2) ShowSensorRow(4, n >= 2, MARK_NONE);
    if (windingRow == 3) {
      ShowSensorRow(7, n >= 3, MARK_NONE);
      ShowSensorRow(6, n >= 2, MARK_NONE);
    }
  } else if (m_eVariant == AUX && windingRow == 3) {
    ShowSensorRow(6, n >= 2, MARK_NONE);
  }
}

void CTrnParamDlg::ApplyWindingRule() {
  if (!m_pWGrid || !m_pGrid) return;
  const int type = WindingType();
  GRID_CELL* conn = m_pWGrid->GetCell(2, 3);
  // Taken from row 1, because row 2 may currently have height 0 and could not supply its own
  // height back.
  const int rowHeight = m_pWGrid->GetRowHeight(1);
  if (type == wir::WIND_TWO) {
    m_pWGrid->SetRowHeight(2, 0);
  } else {
    m_pWGrid->SetRowHeight(2, rowHeight);
    if (type == wir::WIND_AUTO) {
      conn->nType = GVT_READONLY;
      // Equal text and background colours hide the connection text of an autotransformer. The
      // selection itself remains, and OnOK still stores its code.
      conn->crBack = conn->crText = kGreyCell;
      conn->nState &= ~GVIS_MODIFIED;
    } else {
      conn->nType = g_CellKindList;
      conn->crBack = conn->crText = CLR_DEFAULT;
    }
  }
  if (m_eVariant == MAIN) {
    ShowSensorRow(8, type == wir::WIND_AUTO, MARK_NONE);
    if (type == wir::WIND_TWO) {
      ShowSensorRow(3, false, MARK_NONE);
      ShowSensorRow(4, false, MARK_NONE);
    } else {
      ShowSensorRow(3, true, MARK_NONE);
      // Shown provisionally; the branch rule that follows hides it again when the medium side has
      // one branch.
      ShowSensorRow(4, true, MARK_NONE);
      ApplyBranchRule(2);
    }
    // Run for every winding type, since the high and low sides exist in all of them.
    ApplyBranchRule(1);
    ApplyBranchRule(3);
  } else {
    ShowSensorRow(8, false, MARK_NONE);
    // A station-service transformer has a single medium sensor row, which depends on the winding
    // type alone.
    ShowSensorRow(3, type != wir::WIND_TWO, MARK_NONE);
    ApplyBranchRule(3);
  }
  m_pWGrid->ResetScrollBars();
  m_pWGrid->viewport()->update();
  m_pGrid->ResetScrollBars();
  m_pGrid->viewport()->update();
}

void CTrnParamDlg::OnSelchangeWinding() {
  if (m_eVariant == EXCI) return;
  ApplyWindingRule();
}

void CTrnParamDlg::OnEndEditWindingGrid(int row, int col) {
  if (!m_pWGrid) return;
  if (col == 2 && m_eVariant != EXCI) {
    ApplyBranchRule(row);
    if (m_pGrid) {
      m_pGrid->ResetScrollBars();
      m_pGrid->viewport()->update();
    }
  } else if (col == 3 && row == 1) {
    const auto code = m_pWGrid->GetCell(1, 3)->SelectedOptionValue();
    const bool highIsY = code && *code == 101;
    // Both lower sides restart at the first entry, since the Y and D lists share no codes: 111
    // "Y6" has no counterpart among 130 to 135. The medium row is reset even while hidden.
    SetConnectionLists(2, highIsY, true, 0);
    SetConnectionLists(3, highIsY, true, 0);
    m_pWGrid->viewport()->update();
  }
}

// Each check returns with the dialog still open, and the transformer's own fields are written
// after the last one, so a refusal leaves them unchanged.
void CTrnParamDlg::OnOK() {
  if (!UpdateData(true)) return;
  const int type = WindingType();
  if (!CheckName()) return;
  char text[160];
  UNIT1_TRN& t = m_pUnit->Trn;
  const double high = CellValue(m_pWGrid, 1, 1, t.Side[wir::TRN_SIDE_HV].dRatedU);
  // The first test rejects zero, negatives and NaN, the second infinity.
  if (!(high > 0) || !std::isfinite(high)) {
    std::snprintf(text, sizeof text, "变压器【高压侧额定值】= 【%s】无效！请重新设置！", qxcore::FormatG(high).c_str());
    return Refuse(text);
  }
  const double low = CellValue(m_pWGrid, 3, 1, t.Side[wir::TRN_SIDE_LV].dRatedU);
  if (!(low > 0) || !std::isfinite(low)) {
    std::snprintf(text, sizeof text, "变压器【低压侧额定值】= 【%s】无效！请重新设置！", qxcore::FormatG(low).c_str());
    return Refuse(text);
  }
  const bool hasMedium = m_eVariant != EXCI && type != wir::WIND_TWO;
  // Without a medium side the value is 0 and its check is skipped, so a hidden row cannot block
  // OK.
  const double medium = hasMedium ? CellValue(m_pWGrid, 2, 1, t.Side[wir::TRN_SIDE_MV].dRatedU) : 0;
  if (hasMedium && (!(medium > 0) || !std::isfinite(medium))) {
    std::snprintf(text, sizeof text, "变压器【中压侧额定值】= 【%s】无效！请重新设置！", qxcore::FormatG(medium).c_str());
    return Refuse(text);
  }
  if (!(m_fCapacity > 0)) return Refuse("额定容量参数无效！", IDC_TRN_CAPACITY);
  if (!StoreSensors()) return;
  if (!ConfirmSensors()) return;

  StoreCommon();
  t.dCapacity = KeptNumber(IDC_TRN_CAPACITY, m_fCapacity);
  t.byWinding = static_cast<uint8_t>(type);
  t.bySelfComp = static_cast<uint8_t>(m_nSelfComp ? 1 : 0);
  // An index of -1 means the kind list shows no selection; the unit then keeps its subtype.
  if (m_nSubType >= 0) m_pUnit->bySubType = static_cast<uint8_t>(m_nSubType);
  // A connection without a selection is a stored code the list has no entry
  // for, left alone: it stays. A branch list left as loaded keeps a stored count.
  auto code = [this](int row) {
    const auto v = m_pWGrid->GetCell(row, 3)->SelectedOptionValue();
    return v ? static_cast<uint8_t>(*v) : SideOfRow(*m_pUnit, row).byGroup;
  };
  auto branches = [this](int row) {
    if (m_eVariant == MAIN || (m_eVariant == AUX && row == 3)) {
      // Read before the record is overwritten below. A stored 0 does not count as a choice, so it
      // becomes the displayed count, 1.
      const uint8_t stored = SideOfRow(*m_pUnit, row).byBranches;
      if (stored > 0 && !CellTouched(m_pWGrid, row, 2)) return stored;
      return static_cast<uint8_t>(Branches(row));
    }
    return static_cast<uint8_t>(1);
  };
  TRN_SIDE& hv = t.Side[wir::TRN_SIDE_HV];
  hv.dRatedU = high;
  hv.byGroup = code(1);
  hv.byBranches = branches(1);
  TRN_SIDE& lv = t.Side[wir::TRN_SIDE_LV];
  lv.dRatedU = low;
  lv.byGroup = code(3);
  lv.byBranches = branches(3);
  TRN_SIDE& mv = t.Side[wir::TRN_SIDE_MV];
  if (!hasMedium) {
    // Switching from three windings to two clears the medium record, and so does adding a
    // two-winding unit. A stored unit that opened and stays as two-winding gets its saved bytes
    // back, which also undoes a voltage default set by the constructor, such as 220 kV.
    std::memset(&mv, 0, sizeof mv);
    // A stored unit loaded without a medium side keeps what it stored there.
    if (m_bStoredUnit && !m_bLoadedMedium) std::memcpy(&mv, &m_StoredMV, sizeof mv);
  } else {
    mv.dRatedU = medium;
    mv.byGroup = code(2);
    mv.byBranches = branches(2);
  }
  EndDialog(qxfw::IDOK);
}
