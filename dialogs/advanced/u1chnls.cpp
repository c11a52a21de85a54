/*
 * Lets the user assign recorded channels to the measuring positions of one primary unit, with
 * three-phase positions in one grid and single-quantity positions in the other. The constructor
 * sorts the usable channels into option lists by quantity code. Selecting a unit picks the
 * position tables for its type, drops the rows its configuration lacks and fills the cells from
 * the channel map. A change of unit or OK writes back just the cells that differ from what was
 * filled in, so the row tables and the remembered values must belong to the unit that m_nShown
 * points at.
 */
#include "dialogs/advanced/u1chnls.h"

#include <QComboBox>
#include <utility>

#include "common/mode.h"
#include "model/internal.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "ui_648_u1chnls.h"

using namespace qxfw;
using namespace gridctl;
using adv::kNoChannel;

namespace {

const char kNoChannelItem[] = "【未配置相关通道】";
constexpr unsigned kLabelFormat = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
constexpr unsigned kCellFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
// Widths are in dialog template units and go through TemplateUnits before they reach the grid; the
// fifth column has no header and starts at zero width.
constexpr int kPhaseWidths[5] = {148, 192, 192, 192, 0};
constexpr int kSingleWidths[2] = {148, 192};

// Keys the positions by grid row, so a later set replaces an earlier one on the same row. The map
// keeps pointers into the set's records, which must outlive it. A set that yields no records adds
// nothing.
void AddSets(std::map<int, const SENSORPOS_STRUCT*>& rows, std::initializer_list<int> sets) {
  for (int set : sets) {
    uint32_t count = 0;
    const SENSORPOS_STRUCT* recs = GetSensorPosSet(set, &count);
    for (uint32_t i = 0; recs && i < count; ++i) rows[recs[i].wRow] = &recs[i];
  }
}

bool IsTransformer(const UNIT1_STRUCT& u) { return u.byType == wir::UNIT_TRANSFORMER; }

// Clears the unit of the entry with that key, so that the next clean removes
// it; false when there is none.
bool Unmap(CWIRFile& wir, uint32_t unit, uint16_t role, uint16_t kind, uint8_t code) {
  U1U2CH_MAP* e = wir.U1U2CHMapGet(unit, role, kind, code);
  if (!e) return false;
  e->dwU1ID = 0;
  return true;
}

// The other quantity code a single-quantity position takes (residual
// voltage 3U0 / UN, residual current 3I0 / IN, DC voltage / current); 0 for
// any other.
uint8_t PairedCode(uint8_t code) {
  using namespace wir;
  switch (code) {
    case Q_3U0: return Q_UN;
    case Q_UN: return Q_3U0;
    case Q_3I0: return Q_IN;
    case Q_IN: return Q_3I0;
    case Q_DCV: return Q_DCI;
    case Q_DCI: return Q_DCV;
    default: return 0;
  }
}

// Whether the cell still shows the channel it showed when filled.
bool Unchanged(const std::map<std::pair<int, int>, uint32_t>& shown, int row, int col, uint32_t value) {
  // A cell that was not recorded at filling counts as changed.
  const auto it = shown.find({row, col});
  return it != shown.end() && it->second == value;
}

// The two quantity codes a single-quantity position of a sensor kind is
// looked up under, in that order.
std::pair<uint8_t, uint8_t> SingleCodes(int kind) {
  using namespace wir;
  // Any kind not listed is treated as a direct current position, with the voltage code as second
  // choice.
  switch (kind) {
    case SENSOR_PT: return {Q_3U0, Q_UN};
    case SENSOR_CT: return {Q_3I0, Q_IN};
    case SENSOR_DCV: return {Q_DCV, Q_DCI};
    default: return {Q_DCI, Q_DCV};
  }
}

}  // namespace

CU1ChnlsDlg::CU1ChnlsDlg(CWIRFile* wir, QWidget* parent)
    : Dialog(648, Template<Ui::U1ChnlsDlg>(), parent), m_pWIRFile(wir) {
  for (int p = 0; p < 3; ++p) {
    m_PhaseU[p].Reset(kNoChannelItem);
    m_PhaseI[p].Reset(kNoChannelItem);
  }
  m_ResidualU.Reset(kNoChannelItem);
  m_ResidualI.Reset(kNoChannelItem);
  m_DC.Reset(kNoChannelItem);
  for (int i = 0; i < m_pWIRFile->GetCount(3); ++i) {
    const CHNL_STRUCT* ch = m_pWIRFile->GetAChnl(i);
    // Channels that are unused or have no secondary unit are not offered, since a saved entry
    // needs the secondary unit's ID.
    if (!ch || !ch->byUsed || !m_pWIRFile->GetUnit2(ch)) continue;
    using namespace wir;
    switch (ch->byCode) {
      // The list index is the distance from the phase A code, so the three codes must be
      // consecutive: Q_UB goes to list 1, which serves grid column 2.
      case Q_UA: case Q_UB: case Q_UC: m_PhaseU[ch->byCode - Q_UA].Add(i, ch->szName); break;
      case Q_IA: case Q_IB: case Q_IC: m_PhaseI[ch->byCode - Q_IA].Add(i, ch->szName); break;
      // Both codes share one list, so the user may pick either; on saving, the entry takes the
      // code of the chosen channel.
      case Q_3U0: case Q_UN: m_ResidualU.Add(i, ch->szName); break;
      case Q_3I0: case Q_IN: m_ResidualI.Add(i, ch->szName); break;
      case Q_DCV: case Q_DCI: m_DC.Add(i, ch->szName); break;
      default: break;
    }
  }
  SetHandlers({{kUnitCombo, SelChange, [this] { OnSelchangeU1(); }}});
}

void CU1ChnlsDlg::SetupGrid(CGridCtrl& grid, int cols, const char* const* headers, const int* widths) {
  adv::SetupDialogGrid(grid, this, &adv::CheckImages());
  grid.SetRowCount(2);
  grid.SetColumnCount(cols);
  // The fixed first row and column hold the headers and position labels; the fill methods set the
  // final row count for each unit.
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (int c = 0; c < cols; ++c) {
    grid.SetColumnWidth(c, qxfw::TemplateUnits(&grid).X(widths[c]));
    adv::SetCell(grid, 0, c, headers[c], kLabelFormat);
  }
}

bool CU1ChnlsDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  if (auto* combo = itemAs<QComboBox>(kUnitCombo)) {
    auto* units = static_cast<UNIT1_STRUCT*>(m_pWIRFile->GetUnit(1));
    for (int i = 0; units && i < m_pWIRFile->GetCount(1); ++i) {
      combo->addItem(FromGbk(std::string(units[i].szName, wir::NameLen(units[i].szName, sizeof units[i].szName))),
                     QVariant::fromValue<uint>(units[i].dwID));
    }
    combo->setCurrentIndex(combo->count() ? 0 : -1);
  }
  m_pPhaseGrid = adv::GridItem(*this, kPhaseGrid);
  m_pSingleGrid = adv::GridItem(*this, kSingleGrid);
  static const char* const kPhaseHeaders[5] = {"项目", "A相通道", "B相通道", "C相通道", ""};
  static const char* const kSingleHeaders[2] = {"项目", "通道"};
  if (m_pPhaseGrid) SetupGrid(*m_pPhaseGrid, 5, kPhaseHeaders, kPhaseWidths);
  if (m_pSingleGrid) SetupGrid(*m_pSingleGrid, 2, kSingleHeaders, kSingleWidths);
  if (IsViewingMode()) EnableItem(IDOK, false);
  // With -1 the call below sees item 0 as a change and fills the grids, while ShownUnit gives null
  // for the old index, so nothing is saved from grids still empty. If there are no units the combo
  // index is -1 too and the call returns at once.
  m_nShown = -1;
  OnSelchangeU1();
  return true;
}

// Resolves the unit through the ID stored in the combo item on each call; null means nothing is
// shown, and the fill and save methods then do nothing.
UNIT1_STRUCT* CU1ChnlsDlg::ShownUnit() const {
  auto* combo = itemAs<QComboBox>(kUnitCombo);
  if (!combo || m_nShown < 0 || m_nShown >= combo->count()) return nullptr;
  return m_pWIRFile->GetUnit1(uint32_t(combo->itemData(m_nShown).toUInt()));
}

void CU1ChnlsDlg::OnSelchangeU1() {
  auto* combo = itemAs<QComboBox>(kUnitCombo);
  const int index = combo ? combo->currentIndex() : -1;
  if (index == m_nShown) return;
  // Saving relies on the old m_nShown and on row tables that the fill methods clear, so it must
  // come before both the switch and the refill.
  if (ShownUnit()) {
    SavePhaseGrid();
    SaveSingleGrid();
  }
  m_nShown = index;
  if (ShownUnit()) {
    FillPhaseGrid();
    FillSingleGrid();
  }
}

void CU1ChnlsDlg::FillPhaseGrid() {
  m_PhaseRows.clear();
  m_PhaseShown.clear();
  const UNIT1_STRUCT* u = ShownUnit();
  if (!u || !m_pPhaseGrid) return;
  CGridCtrl& grid = *m_pPhaseGrid;
  // Counts the header row as well, so a unit type without position tables leaves the header alone.
  int rows = 1;
  switch (u->byType) {
    case wir::UNIT_BUS: AddSets(m_PhaseRows, {kPosBusPhase}); rows = 2; break;
    case wir::UNIT_LINE: AddSets(m_PhaseRows, {kPosLinePhase}); rows = 3; break;
    case wir::UNIT_TRANSFORMER:
      if (u->bySubType == wir::TRN_MAIN) AddSets(m_PhaseRows, {kPosMainTrPhase, kPosMainTrPhaseMore});
      else if (u->bySubType == wir::TRN_STATION) AddSets(m_PhaseRows, {kPosAuxTrPhase, kPosAuxTrPhaseMore});
      else if (u->bySubType == wir::TRN_EXCITATION) AddSets(m_PhaseRows, {kPosExciTrPhase, kPosExciTrPhaseMore});
      rows = 13;
      break;
    case wir::UNIT_GENERATOR: AddSets(m_PhaseRows, {kPosGenPhase}); rows = 7; break;
    case wir::UNIT_EXCITER: AddSets(m_PhaseRows, {kPosExciterPhase}); rows = 4; break;
    default: break;
  }
  // Rows are dropped by their fixed number, and erasing one that is absent does no harm. A
  // two-winding transformer with one HV and two LV branches loses rows 8, 3, 4, 11, 2 and 7 but
  // keeps row 6.
  if (IsTransformer(*u)) {
    const UNIT1_TRN& t = u->Trn;
    if (t.byWinding != wir::WIND_AUTO) m_PhaseRows.erase(8);
    if (t.byWinding == wir::WIND_TWO) {
      m_PhaseRows.erase(3);
      m_PhaseRows.erase(4);
      m_PhaseRows.erase(11);
    } else if (t.Side[wir::TRN_SIDE_MV].byBranches < 2) {
      m_PhaseRows.erase(4);
    }
    if (t.Side[wir::TRN_SIDE_HV].byBranches < 2) m_PhaseRows.erase(2);
    if (t.Side[wir::TRN_SIDE_LV].byBranches < 3) m_PhaseRows.erase(7);
    if (t.Side[wir::TRN_SIDE_LV].byBranches < 2) m_PhaseRows.erase(6);
  } else if (u->byType == wir::UNIT_GENERATOR) {
    // Three neutral groups keep both rows, two lose row 5, and one loses rows 5 and 4.
    if (u->Gen.byNeutralGroups < 3) m_PhaseRows.erase(5);
    if (u->Gen.byNeutralGroups < 2) m_PhaseRows.erase(4);
  } else if (u->byType == wir::UNIT_EXCITER && u->bySubType == wir::EXC_AUX) {
    m_PhaseRows.erase(3);
  }
  // The height of a shown row: the grid's own row height, taken before the
  // rows are hidden.
  const int height = grid.GetDefCellHeight();
  grid.SetRowCount(rows);
  // Every position keeps its fixed row number; the dropped ones stay in the grid at zero height,
  // and the loop below restores the height of those still in the table.
  for (int r = 1; r < rows; ++r) grid.SetRowHeight(r, 0);
  for (const auto& [row, pos] : m_PhaseRows) {
    // Table rows beyond the grid are skipped here, and SavePhaseGrid skips them by the same test.
    if (row >= rows) continue;
    grid.SetRowHeight(row, height);
    adv::SetCell(grid, row, 0, pos->szLabel, kLabelFormat);
    for (int col = 1; col <= 3; ++col) {
      const bool voltage = pos->nKind == wir::SENSOR_PT;
      // The column gives the phase: column 2 of a voltage position is looked up under Q_UA + 1,
      // and other sensor kinds count from Q_IA.
      const uint8_t code = static_cast<uint8_t>((voltage ? wir::Q_UA : wir::Q_IA) + col - 1);
      const adv::OptionList& list = voltage ? m_PhaseU[col - 1] : m_PhaseI[col - 1];
      const U1U2CH_MAP* e = m_pWIRFile->U1U2CHMapGet(u->dwID, pos->wCode, pos->wGroup, code);
      adv::SetChannelCell(grid, row, col, list, e ? e->wChnl : kNoChannel, g_CellKindList, kCellFormat);
      // Read back from the cell instead of taken from the map entry, so that SavePhaseGrid
      // compares two readings made in the same way.
      m_PhaseShown[{row, col}] = adv::ChannelCellValue(grid, row, col);
    }
  }
  // Starts again from the template widths, because the fit below altered them for the unit shown
  // before.
  for (int c = 0; c < 5; ++c) grid.SetColumnWidth(c, qxfw::TemplateUnits(&grid).X(kPhaseWidths[c]));
  // The phase grid takes the room of its rows; the single grid the rest.
  const int shown = static_cast<int>(m_PhaseRows.size());
  QRect phase = grid.geometry();
  // Room for the header, the shown rows and half a row to spare: 3 rows of height 20 give (3 + 1)
  // * 20 + 10 = 90.
  phase.setHeight((shown + 1) * height + height / 2);
  grid.setGeometry(phase);
  if (m_pSingleGrid) {
    QRect single = m_pSingleGrid->geometry();
    // QRect::bottom is the last row inside the rectangle, so the + 1 steps past it and the + 2
    // leaves a gap of two pixels. A phase grid with top 10 and height 90 ends at 99, and the
    // single grid starts at 102. Its lower edge stays in place and its height changes.
    single.setTop(phase.bottom() + 1 + 2);
    m_pSingleGrid->setGeometry(single);
  }
  grid.ExpandColumnsToFit();
  // Resetting the scroll bars can change the width left for the columns, hence a fit before and
  // another after.
  grid.ResetScrollBars();
  grid.ExpandColumnsToFit();
  grid.viewport()->update();
}

void CU1ChnlsDlg::FillSingleGrid() {
  m_SingleRows.clear();
  m_SingleShown.clear();
  const UNIT1_STRUCT* u = ShownUnit();
  if (!u || !m_pSingleGrid) return;
  CGridCtrl& grid = *m_pSingleGrid;
  int rows = 1;
  switch (u->byType) {
    case wir::UNIT_BUS: AddSets(m_SingleRows, {kPosBusZeroSeq}); rows = 2; break;
    case wir::UNIT_LINE: AddSets(m_SingleRows, {kPosLineZeroSeq}); rows = 3; break;
    case wir::UNIT_TRANSFORMER:
      if (u->bySubType == wir::TRN_MAIN) AddSets(m_SingleRows, {kPosMainTrSingle});
      else if (u->bySubType == wir::TRN_STATION) AddSets(m_SingleRows, {kPosAuxTrSingle});
      else if (u->bySubType == wir::TRN_EXCITATION) AddSets(m_SingleRows, {kPosExciTrSingle});
      rows = 11;
      break;
    case wir::UNIT_GENERATOR: AddSets(m_SingleRows, {kPosGenSingle}); rows = 9; break;
    case wir::UNIT_EXCITER: AddSets(m_SingleRows, {kPosExciterSingle}); rows = 2; break;
    default: break;
  }
  if (IsTransformer(*u)) {
    // The same pruning by fixed row number as in the phase grid, but with this grid's own
    // numbering.
    if (u->Trn.byWinding == wir::WIND_TWO) {
      m_SingleRows.erase(2);
      m_SingleRows.erase(6);
      m_SingleRows.erase(9);
    }
    if (u->bySubType == wir::TRN_STATION && u->Trn.Side[wir::TRN_SIDE_HV].byBranches < 2) m_SingleRows.erase(4);
  }
  const int height = grid.GetDefCellHeight();
  grid.SetRowCount(rows);
  for (int r = 1; r < rows; ++r) grid.SetRowHeight(r, 0);
  for (const auto& [row, pos] : m_SingleRows) {
    if (row >= rows) continue;
    grid.SetRowHeight(row, height);
    adv::SetCell(grid, row, 0, pos->szLabel, kLabelFormat);
    // DC is the default list; the two tests below replace it for voltage and current transformer
    // positions.
    const adv::OptionList* list = &m_DC;
    if (pos->nKind == wir::SENSOR_PT) list = &m_ResidualU;
    if (pos->nKind == wir::SENSOR_CT) list = &m_ResidualI;
    const auto [first, second] = SingleCodes(pos->nKind);
    // An entry may be stored under either code of the pair: a residual voltage saved as Q_UN is
    // found by the second lookup, and if both codes exist the first one is shown.
    const U1U2CH_MAP* e = m_pWIRFile->U1U2CHMapGet(u->dwID, pos->wCode, pos->wGroup, first);
    if (!e) e = m_pWIRFile->U1U2CHMapGet(u->dwID, pos->wCode, pos->wGroup, second);
    adv::SetChannelCell(grid, row, 1, *list, e ? e->wChnl : kNoChannel, g_CellKindList, kCellFormat);
    m_SingleShown[{row, 1}] = adv::ChannelCellValue(grid, row, 1);
  }
  grid.ExpandColumnsToFit();
  grid.ResetScrollBars();
  grid.ExpandColumnsToFit();
  grid.viewport()->update();
}

void CU1ChnlsDlg::SavePhaseGrid() {
  UNIT1_STRUCT* u = ShownUnit();
  if (!u || !m_pPhaseGrid) return;
  const uint32_t unit = u->dwID;
  // Marks the main autotransformer, for which some branch currents are stored under a second
  // criterion as well, further down.
  const bool autoMain = IsTransformer(*u) && u->bySubType == wir::TRN_MAIN && u->Trn.byWinding == wir::WIND_AUTO;
  bool changed = false;
  for (const auto& [row, pos] : m_PhaseRows) {
    if (row >= m_pPhaseGrid->GetRowCount()) continue;
    for (int col = 1; col <= 3; ++col) {
      const uint32_t v = adv::ChannelCellValue(*m_pPhaseGrid, row, col);
      // Cells left alone are not written, so their entries keep every field as it was.
      if (Unchanged(m_PhaseShown, row, col, v)) continue;
      changed = true;
      const uint8_t code = static_cast<uint8_t>((pos->nKind == wir::SENSOR_PT ? wir::Q_UA : wir::Q_IA) + col - 1);
      if (v == kNoChannel) {
        // The entry is detached here and leaves the map in the clean after the loop.
        Unmap(*m_pWIRFile, unit, pos->wCode, pos->wGroup, code);
        continue;
      }
      const CHNL_STRUCT* ch = m_pWIRFile->GetAChnl(static_cast<int>(v));
      if (!ch) continue;
      U1U2CH_MAP e{};
      e.wChnl = static_cast<uint16_t>(v);
      e.wRole = pos->wCode;
      e.wKind = pos->wGroup;
      e.byCode = ch->byCode;
      e.dwU1ID = unit;
      e.dwU2ID = ch->dwU2ID;
      // The key is the unit, role, kind and code. The polarity set for that key carries over to
      // the newly chosen channel, and a position without an entry starts as not reversed. It has
      // to be read before the save below, which stores the new values.
      const U1U2CH_MAP* old = m_pWIRFile->U1U2CHMapGet(unit, e.wRole, e.wKind, e.byCode);
      e.byReversed = old ? old->byReversed : 0;
      const uint8_t reversed = e.byReversed;
      m_pWIRFile->U1U2CHMapSave(e);
      const uint16_t role = pos->wCode;
      // For these four roles the channel is also written under the autotransformer differential.
      // That copy keeps the polarity of its own earlier entry and takes the one just saved if it
      // had none, so the two criteria can differ in polarity.
      if (autoMain && pos->wGroup == wir::CRIT_TRN_DIFF &&
          (role == 140 || role == 141 || role == 160 || role == 161)) {
        U1U2CH_MAP cw = e;
        cw.wKind = wir::CRIT_AUTO_DIFF;
        const U1U2CH_MAP* oldCw = m_pWIRFile->U1U2CHMapGet(unit, role, cw.wKind, cw.byCode);
        cw.byReversed = oldCw ? oldCw->byReversed : reversed;
        m_pWIRFile->U1U2CHMapSave(cw);
      }
    }
  }
  // One clean after the loop covers all cells, and it is left out when nothing was changed.
  if (changed) CleanChannelMap(*m_pWIRFile);
}

void CU1ChnlsDlg::SaveSingleGrid() {
  UNIT1_STRUCT* u = ShownUnit();
  if (!u || !m_pSingleGrid) return;
  const uint32_t unit = u->dwID;
  bool changed = false;
  for (const auto& [row, pos] : m_SingleRows) {
    if (row >= m_pSingleGrid->GetRowCount()) continue;
    const uint32_t v = adv::ChannelCellValue(*m_pSingleGrid, row, 1);
    if (Unchanged(m_SingleShown, row, 1, v)) continue;
    changed = true;
    if (v == kNoChannel) {
      // Follows the lookup order of FillSingleGrid, so the entry detached is the one whose channel
      // was shown; the second code is tried just when the first has no entry.
      const auto [first, second] = SingleCodes(pos->nKind);
      if (!Unmap(*m_pWIRFile, unit, pos->wCode, pos->wGroup, first))
        Unmap(*m_pWIRFile, unit, pos->wCode, pos->wGroup, second);
      continue;
    }
    const CHNL_STRUCT* ch = m_pWIRFile->GetAChnl(static_cast<int>(v));
    if (!ch) continue;
    U1U2CH_MAP e{};
    e.wChnl = static_cast<uint16_t>(v);
    e.wRole = pos->wCode;
    e.wKind = pos->wGroup;
    e.byCode = ch->byCode;
    e.byReversed = 0;
    e.dwU1ID = unit;
    e.dwU2ID = ch->dwU2ID;
    m_pWIRFile->U1U2CHMapSave(e);
    // The position holds one channel, under either code of its pair.
    if (const uint8_t other = PairedCode(e.byCode)) Unmap(*m_pWIRFile, unit, e.wRole, e.wKind, other);
  }
  if (changed) CleanChannelMap(*m_pWIRFile);
}

// Writes the unit on display; units visited earlier were saved when the selection moved away from
// them.
void CU1ChnlsDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (ShownUnit()) {
    SavePhaseGrid();
    SaveSingleGrid();
  }
  EndDialog(IDOK);
}
