/*
 * Four modal dialogs let the user assign current channels to the branches of a transformer, a
 * generator or a generator with its main transformer, and check whether the balance coefficients K
 * of the differential criterion can be worked out. The base class runs the grid, the unit combo
 * and the buttons; each derived dialog supplies the units, the branch rows and a calculation block
 * of its own. Data goes from the file's channel map into the grid (FillGrid), from the grid into
 * the block (CalcKs), and then to the report column (ShowReport) or back to the file (SaveMaps).
 * ShowReport reads the block, so CalcKs has to run before it.
 */
#include "dialogs/advanced/balance.h"

#include <QComboBox>
#include <algorithm>

#include "common/mode.h"
#include "common/textutil.h"
#include "model/internal.h"
#include "platform/core/numtext.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "ui_642_balancetrm.h"
#include "ui_647_balancetrmcw.h"
#include "ui_652_balancepwr.h"
#include "ui_653_balanceptg.h"

using namespace qxfw;
using namespace gridctl;
using adv::kNoChannel;

namespace {

const char kNoChannelItem[] = "【不选择通道】";
const char kReversedText[] = "TA反向";
const char kIncomplete[] = "该分支无效【ABC三相通道不完整】！";
const char kCorrectQuestion[] = "当前的配置有错误，不能保存，是否要修改这些错误？";

constexpr unsigned kHeaderFormat = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
constexpr unsigned kCellFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
// Widths in template units, converted to pixels where used. For columns 0 and 5 they are also the
// minimum that FitColumns keeps.
constexpr int kColumnWidths[6] = {118, 182, 182, 182, 88, 568};

std::string UnitName(const UNIT1_STRUCT& u) { return std::string(u.szName, wir::NameLen(u.szName, sizeof u.szName)); }

using qxcore::FormatG;

// "%3s": right-aligned in three bytes.
std::string Pad3(const char* text) {
  std::string s = text ? text : "";
  // "Y" becomes two blanks and "Y"; a null text becomes three blanks, and a text of three or more
  // bytes stays as it is.
  if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
  return s;
}

// Caps the count read from the file at the places the calculation block has for that group: 5 with
// `most` 2 gives 2. Without the cap the row indices would run into the next group's places.
int BranchCount(uint8_t n, int most) { return std::min<int>(n, most); }

// Label of branch i (0-based) of n: `single` when n is 1, else prefix, the
// number and the suffix.
std::string BranchLabel(const char* prefix, int number, int n, const char* single, const char* suffix) {
  // With prefix "高压侧", number 2, n 2 and suffix "分支" the label is "高压侧2分支"; when n is 1 the number
  // is dropped and `single` is used whole.
  if (n == 1) return single;
  return std::string(prefix) + std::to_string(number) + suffix;
}

// Transformer side of the block index of a branch: HV 0, LV 1, MV 2.
int SideOfIndex(int index) { return index < 2 ? wir::TRN_SIDE_HV : index < 4 ? wir::TRN_SIDE_MV : wir::TRN_SIDE_LV; }

}  // namespace

// ------------------------------------------------------------------ frame

CBalanceDlgBase::CBalanceDlgBase(int templateId, TemplateSetup setup, CWIRFile* wir, QWidget* parent)
    : Dialog(templateId, std::move(setup), parent), m_pWIRFile(wir) {
  // The three phase lists are built once from the file and serve each unit shown afterwards; list
  // p belongs to grid column p + 1.
  adv::BuildPhaseCurrentLists(*m_pWIRFile, m_Lists, kNoChannelItem);
  SetHandlers({
      {kUnitCombo, SelChange, [this] { OnSelchangeUnit(); }},
      {kCheckButton, Clicked, [this] { OnCheckCalc(); }},
      {kExpertButton, Clicked, [this] { OnExpertMode(); }},
  });
}

// m_nShown is the combo index whose unit the grid shows. Outside this exchange only
// OnSelchangeUnit moves it, after the old unit has been dealt with.
void CBalanceDlgBase::DoDataExchange(DataExchange& dx) { dx.comboIndex(kUnitCombo, m_nShown); }

// The order matters: the combo must hold its items before FillGrid, because ShownUnitID checks
// m_nShown against the item count, and the grid needs its columns before cells are set.
// FollowResize comes last, so its FitColumns calls find a filled grid.
bool CBalanceDlgBase::OnInitDialog() {
  if (auto* combo = itemAs<QComboBox>(kUnitCombo)) {
    auto items = ComboItems();
    // Names are compared as GBK bytes; units of the same name keep the order they have in the
    // file.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The unit's ID travels as item data, so sorting the names does not lose the link to the unit.
    for (const auto& it : items) combo->addItem(FromGbk(it.first), QVariant::fromValue<uint>(it.second));
  }
  m_pGrid = adv::GridItem(*this, kGrid);
  if (m_pGrid) {
    adv::SetupDialogGrid(*m_pGrid, this, &adv::CheckImages());
    // A provisional count; FillGrid sets the real one, a header plus one row per branch.
    m_pGrid->SetRowCount(3);
    m_pGrid->SetColumnCount(6);
    m_pGrid->SetFixedRowCount(1);
    m_pGrid->SetFixedColumnCount(1);
    static const char* const kHeaders[6] = {"分支", "Ia", "Ib", "Ic", "", "平衡系数K"};
    for (int c = 0; c < 6; ++c) {
      m_pGrid->SetColumnWidth(c, qxfw::TemplateUnits(m_pGrid).X(kColumnWidths[c]));
      adv::SetCell(*m_pGrid, 0, c, kHeaders[c], kHeaderFormat);
    }
  }
  // In viewing mode neither the check nor OK can be pressed, while the combo still switches
  // between units.
  if (IsViewingMode()) {
    EnableItem(kCheckButton, false);
    EnableItem(IDOK, false);
  }
  adv::AddExpertShortcut(*this, kExpertButton);
  UpdateData(false);
  FillGrid();
  if (m_pGrid) adv::FollowResize(*this, *m_pGrid, [this] { FitColumns(); });
  return true;
}

// Refits the label and report columns; the others keep their current width, including one the user
// has dragged. The report column takes what is left of the viewport but never less than its widest
// text: with a viewport of 1400 pixels and 700 used by the others it gets 700, or 900 if a report
// line needs 900.
void CBalanceDlgBase::FitColumns() {
  if (!m_pGrid) return;
  auto widest = [this](int col) {
    int w = qxfw::TemplateUnits(m_pGrid).X(kColumnWidths[col]);
    // Starts at row 0, so the heading counts towards the width too.
    for (int r = 0; r < m_pGrid->GetRowCount(); ++r) w = std::max(w, m_pGrid->GetCellExtent(r, col).width());
    return w;
  };
  m_pGrid->SetColumnWidth(0, widest(0));
  int others = 0;
  for (int c = 0; c < kReportCol; ++c) others += m_pGrid->GetColumnWidth(c);
  m_pGrid->SetColumnWidth(kReportCol, std::max(widest(kReportCol), m_pGrid->viewport()->width() - others));
  m_pGrid->ResetScrollBars();
  m_pGrid->viewport()->update();
}

// Works from m_nShown and not from the combo's current index. While a selection change is being
// handled the two differ, and the grid still belongs to the old unit. 0 means that no unit is
// shown.
uint32_t CBalanceDlgBase::ShownUnitID() const {
  auto* combo = itemAs<QComboBox>(kUnitCombo);
  if (!combo || m_nShown < 0 || m_nShown >= combo->count()) return 0;
  return combo->itemData(m_nShown).toUInt();
}

// Rebuilds the rows for the shown unit; grid row r stands for m_Rows[r - 1], and ShowReport and
// SaveMaps rely on that pairing. With no unit only the header row remains.
void CBalanceDlgBase::FillGrid() {
  if (!m_pGrid) return;
  const uint32_t id = ShownUnitID();
  m_Rows = id ? BuildRows(id) : std::vector<BranchRow>();
  m_pGrid->SetRowCount(1 + static_cast<int>(m_Rows.size()));
  m_pGrid->SetFixedRowCount(1);
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    const BranchRow& br = m_Rows[i];
    const int row = static_cast<int>(i) + 1;
    adv::SetCell(*m_pGrid, row, 0, br.label, kHeaderFormat);
    // Low word: the branch's index in the calculation block; high word: its role. Index 3 with
    // role 161 gives 0x00A10003. CalcKs and ShowReport take the index from here, since grid order
    // and block order can differ, and SaveBranchRowMaps takes the role.
    m_pGrid->GetCell(row, 0)->lParam = static_cast<std::intptr_t>((br.index & 0xFFFF) | (uint32_t(br.role) << 16));
    int reversed = -1;
    for (int p = 0; p < 3; ++p) {
      // Relies on the codes of Ia, Ib and Ic following one another from Q_IA.
      const uint8_t code = static_cast<uint8_t>(wir::Q_IA + p);
      U1U2CH_MAP* e = m_pWIRFile->U1U2CHMapGet(br.unitID, br.role, CritKind(), code);
      // A phase without an entry for this dialog's own criterion is prefilled from the fallback
      // criterion, phase by phase. A fallbackKind of 0 means there is none.
      if (!e && br.fallbackKind) e = m_pWIRFile->U1U2CHMapGet(br.unitID, br.role, br.fallbackKind, code);
      // The cell type comes from a member, so expert mode stays in force when another unit is
      // chosen.
      adv::SetChannelCell(*m_pGrid, row, p + 1, m_Lists[p], e ? e->wChnl : kNoChannel, m_nChnlCellType, kCellFormat);
      // The branch has one reversed mark for its three phases, and the first phase with an entry
      // decides it. The -1 lets a found "not reversed" stop the search as well.
      if (e && reversed < 0) reversed = e->byReversed ? 1 : 0;
    }
    adv::SetCell(*m_pGrid, row, 4, kReversedText, kCellFormat, m_nCheckCellType);
    // The image is the state of the check: CalcKs reads image 1 back as reversed. A branch without
    // entries starts unticked.
    m_pGrid->GetCell(row, 4)->nImage = reversed > 0 ? 1 : 0;
    adv::SetCell(*m_pGrid, row, kReportCol, "", kCellFormat);
  }
  FitColumns();
}

// Carries the grid's choices into a fresh block, marks the phases present, runs the dialog's
// calculation and returns true when the low byte of the block's flags is not 0. The file's channel
// map is not touched here; that is left to SaveMaps.
bool CBalanceDlgBase::CalcKs() {
  const uint32_t id = ShownUnitID();
  // Clearing first keeps channels and results of an earlier run or another unit out of this one.
  ClearBlock(id);
  if (!m_pGrid) return false;
  for (int row = 1; row < m_pGrid->GetRowCount(); ++row) {
    const int k = static_cast<int>(m_pGrid->GetCell(row, 0)->lParam & 0xFFFF);
    BranchView b = Branch(k);
    if (!b.slot) continue;
    for (int p = 0; p < 3; ++p) {
      const uint32_t v = adv::ChannelCellValue(*m_pGrid, row, p + 1);
      // A phase without a choice leaves its slot as ClearBlock set it, which the loop below
      // recognises as FDZ_NO_CHANNEL.
      if (v != kNoChannel) b.slot[p] = static_cast<uint8_t>(v);
    }
    // A plain assignment, so it has to come before the phase bits are added below; afterwards it
    // would wipe them.
    if (m_pGrid->GetCell(row, 4)->nImage == 1) *b.flags = FDZ_REVERSED;
  }
  // Visits the whole block, including branches without a grid row, and stops at the first index
  // for which Branch gives no slots. Each Branch must therefore return an empty view past its last
  // branch, or the loop would not end.
  for (int k = 0;; ++k) {
    BranchView b = Branch(k);
    if (!b.slot) break;
    for (int p = 0; p < 3; ++p) {
      // Bits 0, 1 and 2 stand for phases A, B and C: channels for A and C but none for B add 1 + 4
      // = 5, and ShowReport then treats the branch as incomplete.
      if (b.slot[p] != FDZ_NO_CHANNEL) *b.flags |= static_cast<uint8_t>(1u << p);
    }
  }
  RunKs(id);
  return (BlockFlags() & 0xFF) != 0;
}

// Gives the sign printed in the report: -1 when the full FDZ_REVERSED pattern is set, else 1.
int CBalanceDlgBase::Polarity(const BranchView& b) { return (*b.flags & FDZ_REVERSED) == FDZ_REVERSED ? -1 : 1; }

// Phase A's channel speaks for the whole branch. Without that channel the three values are 0; with
// a channel but no sensor only the range is filled.
void CBalanceDlgBase::ChannelRatings(const BranchView& b, double& primary, double& secondary, double& range) {
  primary = secondary = range = 0;
  const CHNL_STRUCT* ch = m_pWIRFile->GetAChnl(b.slot[0]);
  if (!ch) return;
  range = ch->dRange;
  if (const UNIT2_STRUCT* s = m_pWIRFile->GetUnit2(ch)) {
    primary = s->Pt.dPrimary;
    secondary = s->Pt.dSecondary;
  }
}

// Writes one line per branch from the block as CalcKs left it. The text goes into the grid alone
// and is blanked again by the next FillGrid.
void CBalanceDlgBase::ShowReport() {
  if (!m_pGrid) return;
  for (int row = 1; row < m_pGrid->GetRowCount() && row <= static_cast<int>(m_Rows.size()); ++row) {
    const int k = static_cast<int>(m_pGrid->GetCell(row, 0)->lParam & 0xFFFF);
    BranchView b = Branch(k);
    GRID_CELL* cell = m_pGrid->GetCell(row, kReportCol);
    cell->nFormat = kCellFormat;
    // The slot test comes first because an empty view has no flags to read.
    if (b.slot && (*b.flags & FDZ_PHASE_MASK) == FDZ_PHASE_MASK) {
      cell->strText = ReportLine(m_Rows[static_cast<size_t>(row - 1)], b);
      // Resets the colour, as an earlier report may have left this cell red.
      cell->crText = CLR_DEFAULT;
    } else {
      cell->strText = kIncomplete;
      cell->crText = RGB(255, 0, 0);
    }
  }
  FitColumns();
  // The report column can lie beyond the right edge, so it is scrolled into view.
  m_pGrid->EnsureVisible(0, kReportCol);
  m_pGrid->viewport()->update();
}

// Each row is stored under its own unit ID, which matters in the generator-transformer dialog,
// where rows of two units share the grid. Entries prefilled from a fallback criterion are stored
// under this dialog's CritKind.
void CBalanceDlgBase::SaveMaps() {
  if (!m_pGrid) return;
  for (int row = 1; row < m_pGrid->GetRowCount() && row <= static_cast<int>(m_Rows.size()); ++row)
    adv::SaveBranchRowMaps(*m_pWIRFile, *m_pGrid, row, CritKind(), m_Rows[static_cast<size_t>(row - 1)].unitID);
}

// True means the user wants to stay and correct the entries; with any other answer the callers go
// on without saving.
bool CBalanceDlgBase::AskToCorrect() {
  return MessageBox(kCorrectQuestion, "", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Calculates and reports without saving. The report is filled in before the message, which refers
// the user to it for the reasons.
void CBalanceDlgBase::OnCheckCalc() {
  if (!ShownUnitID()) return;
  const bool valid = CalcKs();
  ShowReport();
  if (!valid) MessageBox(InvalidText(), "", MB_ICONERROR);
}

// A valid configuration is saved and the dialog closes. An invalid one either keeps the dialog
// open with the report shown or, when the user declines to correct it, closes with nothing stored
// for this unit. The result is IDOK in that case too, so callers can't tell from it that something
// was saved.
void CBalanceDlgBase::OnOK() {
  if (!UpdateData(true)) return;
  if (!ShownUnitID()) {
    EndDialog(IDOK);
    return;
  }
  if (CalcKs()) {
    SaveMaps();
    EndDialog(IDOK);
    return;
  }
  if (AskToCorrect()) {
    ShowReport();
    if (auto* combo = itemAs<QComboBox>(kUnitCombo)) combo->setCurrentIndex(m_nShown);
    return;
  }
  EndDialog(IDOK);
}

// The combo already shows the new unit here, while m_nShown and the grid still hold the old one,
// so the old unit is calculated and saved first. If it is invalid and the user wants to correct
// it, the combo goes back to it; if not, its grid entries are dropped.
void CBalanceDlgBase::OnSelchangeUnit() {
  auto* combo = itemAs<QComboBox>(kUnitCombo);
  if (!combo) return;
  const int index = combo->currentIndex();
  // Also ends the call at once if putting the combo back below raises another selection change.
  if (index == m_nShown) return;
  if (ShownUnitID()) {
    if (CalcKs()) {
      SaveMaps();
    } else if (AskToCorrect()) {
      ShowReport();
      combo->setCurrentIndex(m_nShown);
      return;
    }
  }
  // Only now may the index move: CalcKs, SaveMaps and ShowReport above all find their unit through
  // it.
  m_nShown = index;
  FillGrid();
}

// Both cell types are passed by reference and kept, so rows built later by FillGrid match the
// current mode.
void CBalanceDlgBase::OnExpertMode() {
  adv::ToggleExpertMode(this, m_pGrid, m_nChnlCellType, m_nCheckCellType);
}

// K is copied, while slot and flags point into the block. CalcKs can write through a view, but a
// view taken before RunKs doesn't show the new K; ShowReport therefore fetches a fresh one.
CBalanceDlgBase::BranchView CBalanceDlgBase::MatrixBranch(FDZ_TRM_BRANCH& br) {
  BranchView b;
  b.K = br.K;
  b.matrix = br.matrix;
  b.slot = br.slot;
  b.flags = &br.flags;
  return b;
}

std::string CBalanceDlgBase::MatrixReportLine(const UNIT1_STRUCT& trm, const BranchRow& row, const BranchView& b) {
  // The row's block index picks the side: 0 and 1 high, 2 and 3 medium, 4 and above low voltage.
  const TRN_SIDE& side = trm.Trn.Side[SideOfIndex(row.index)];
  double primary, secondary, range;
  ChannelRatings(b, primary, secondary, range);
  return "S=" + FormatG(trm.Trn.dCapacity) + "MVA,U=" + FormatG(side.dRatedU) + "KV,K=" + FormatG(b.K) + ",矩阵<" +
         Pad3(GetWindingText(side.byGroup)) + ">=[" + std::to_string(b.matrix[0]) + "," +
         std::to_string(b.matrix[1]) + "," + std::to_string(b.matrix[2]) + "],极性<" +
         std::to_string(Polarity(b)) + ">,变比=" + FormatG(primary) + "A/" + FormatG(secondary) + "A,量程=" + FormatG(range) + "A";
}

// -------------------------------------------------------------- 642

CBalanceTrmDlg::CBalanceTrmDlg(CWIRFile* wir, uint8_t subtype, QWidget* parent)
    : CBalanceDlgBase(642, Template<Ui::BalanceTrmDlg>(), wir, parent), m_bySubType(subtype) {}

// The common set-up runs first and fills the grid; then item 6223 is hidden for files whose head
// has the type RT_DU3R.
bool CBalanceTrmDlg::OnInitDialog() {
  CBalanceDlgBase::OnInitDialog();
  if (m_pWIRFile->GetHead()->wRType == wir::RT_DU3R) ShowItem(6223, false);
  return true;
}

// Only transformers of the subtype given to the constructor are offered. With none the combo stays
// empty, ShownUnitID gives 0 and OK just closes the dialog.
std::vector<std::pair<std::string, uint32_t>> CBalanceTrmDlg::ComboItems() {
  std::vector<std::pair<std::string, uint32_t>> items;
  auto* units = static_cast<UNIT1_STRUCT*>(m_pWIRFile->GetUnit(1));
  for (int i = 0; units && i < m_pWIRFile->GetCount(1); ++i) {
    if (units[i].byType == wir::UNIT_TRANSFORMER && units[i].bySubType == m_bySubType)
      items.emplace_back(UnitName(units[i]), units[i].dwID);
  }
  return items;
}

// Each side has fixed places in the block: high voltage 0 and 1, medium 2 and 3, low 4 to 6. A
// two-winding transformer with one high and three low-voltage branches gets the indices 0, 4, 5, 6
// with the roles 140, 150, 151, 152; unused places are skipped, not closed up.
std::vector<CBalanceDlgBase::BranchRow> CBalanceTrmDlg::BuildRows(uint32_t unitID) {
  std::vector<BranchRow> rows;
  const UNIT1_STRUCT* u = m_pWIRFile->GetUnit1(unitID);
  if (!u) return rows;
  const uint8_t w = u->Trn.byWinding;
  // Other winding kinds get no rows, so only the header remains.
  if (w != wir::WIND_AUTO && w != wir::WIND_TWO && w != wir::WIND_THREE) return rows;
  const int nH = BranchCount(u->Trn.Side[wir::TRN_SIDE_HV].byBranches, 2);
  // For two windings the medium-voltage count in the file is ignored.
  const int nM = w == wir::WIND_TWO ? 0 : BranchCount(u->Trn.Side[wir::TRN_SIDE_MV].byBranches, 2);
  const int nL = BranchCount(u->Trn.Side[wir::TRN_SIDE_LV].byBranches, 3);
  for (int i = 0; i < nH; ++i)
    rows.push_back({BranchLabel("高压侧", i + 1, nH, "高压侧分支", "分支"), uint16_t(140 + i), i, unitID, 0});
  for (int i = 0; i < nM; ++i)
    rows.push_back({BranchLabel("中压侧", i + 1, nM, "中压侧分支", "分支"), uint16_t(160 + i), 2 + i, unitID, 0});
  for (int i = 0; i < nL; ++i)
    rows.push_back({BranchLabel("低压侧", i + 1, nL, "低压侧分支", "分支"), uint16_t(150 + i), 4 + i, unitID, 0});
  return rows;
}

void CBalanceTrmDlg::ClearBlock(uint32_t unitID) {
  FdzClear(&m_Block);
  m_Block.id = unitID;
}

CBalanceDlgBase::BranchView CBalanceTrmDlg::Branch(int index) {
  // 7 places: 2 high, 2 medium and 3 low voltage. The empty view beyond them ends CalcKs's loop.
  if (index < 0 || index >= 7) return {};
  return MatrixBranch(m_Block.branch[index]);
}

// The handlers that lead here through CalcKs test ShownUnitID first, so unitID is not 0.
void CBalanceTrmDlg::RunKs(uint32_t unitID) { m_pWIRFile->FdzTrmId_InitKs(m_pWIRFile->GetUnit1(unitID), &m_Block); }

std::string CBalanceTrmDlg::ReportLine(const BranchRow& row, const BranchView& b) {
  const UNIT1_STRUCT* u = m_pWIRFile->GetUnit1(ShownUnitID());
  return u ? MatrixReportLine(*u, row, b) : "";
}

const char* CBalanceTrmDlg::InvalidText() const { return "当前配置不能做纵向电流差动判据！原因请分析平衡系数结果报表！"; }

// -------------------------------------------------------------- 647

CBalanceTrmcwDlg::CBalanceTrmcwDlg(CWIRFile* wir, QWidget* parent)
    : CBalanceDlgBase(647, Template<Ui::BalanceTrmcwDlg>(), wir, parent) {}

std::vector<std::pair<std::string, uint32_t>> CBalanceTrmcwDlg::ComboItems() {
  std::vector<std::pair<std::string, uint32_t>> items;
  auto* units = static_cast<UNIT1_STRUCT*>(m_pWIRFile->GetUnit(1));
  for (int i = 0; units && i < m_pWIRFile->GetCount(1); ++i) {
    const UNIT1_STRUCT& u = units[i];
    // Only main transformers with auto windings qualify, as the rows include a branch of the
    // common winding.
    if (u.byType == wir::UNIT_TRANSFORMER && u.bySubType == wir::TRN_MAIN && u.Trn.byWinding == wir::WIND_AUTO)
      items.emplace_back(UnitName(u), u.dwID);
  }
  return items;
}

std::vector<CBalanceDlgBase::BranchRow> CBalanceTrmcwDlg::BuildRows(uint32_t unitID) {
  std::vector<BranchRow> rows;
  const UNIT1_STRUCT* u = m_pWIRFile->GetUnit1(unitID);
  if (!u) return rows;
  const int nH = BranchCount(u->Trn.Side[wir::TRN_SIDE_HV].byBranches, 2);
  const int nM = BranchCount(u->Trn.Side[wir::TRN_SIDE_MV].byBranches, 2);
  for (int i = 0; i < nH; ++i)
    rows.push_back({BranchLabel("高压侧", i + 1, nH, "高压侧分支", "分支"), uint16_t(140 + i), i, unitID, 0});
  for (int i = 0; i < nM; ++i)
    rows.push_back({BranchLabel("中压侧", i + 1, nM, "中压侧分支", "分支"), uint16_t(160 + i), 2 + i, unitID, 0});
  // This row is there whatever the branch counts are, at the fixed index 4 behind the two places
  // each for high and medium voltage.
  rows.push_back({"公共绕组中性点分支", wir::ROLE_TRN_COMMON_N, 4, unitID, 0});
  return rows;
}

void CBalanceTrmcwDlg::ClearBlock(uint32_t unitID) {
  FdzClear(&m_Block);
  m_Block.id = unitID;
}

CBalanceDlgBase::BranchView CBalanceTrmcwDlg::Branch(int index) {
  BranchView b;
  // The view's matrix is left unset because these branches have none; ReportLine below therefore
  // builds its own text instead of using MatrixReportLine.
  if (index < 0 || index >= 5) return b;
  FDZ_TRMCW_BRANCH& br = m_Block.branch[index];
  b.K = br.K;
  b.slot = br.slot;
  b.flags = &br.flags;
  return b;
}

void CBalanceTrmcwDlg::RunKs(uint32_t unitID) {
  m_pWIRFile->FdzTrmIdcw_InitKs(m_pWIRFile->GetUnit1(unitID), &m_Block);
}

std::string CBalanceTrmcwDlg::ReportLine(const BranchRow& row, const BranchView& b) {
  const UNIT1_STRUCT* u = m_pWIRFile->GetUnit1(ShownUnitID());
  if (!u) return "";
  // The common winding's neutral branch, index 4, is reported with the medium-voltage side's rated
  // voltage.
  const TRN_SIDE& side = u->Trn.Side[row.index < 2 ? wir::TRN_SIDE_HV : wir::TRN_SIDE_MV];
  double primary, secondary, range;
  ChannelRatings(b, primary, secondary, range);
  return "S=" + FormatG(u->Trn.dCapacity) + "MVA,U=" + FormatG(side.dRatedU) + "KV,K=" + FormatG(b.K) + ",极性<" +
         std::to_string(Polarity(b)) + ">,变比=" + FormatG(primary) + "A/" + FormatG(secondary) + "A,量程=" + FormatG(range) + "A";
}

const char* CBalanceTrmcwDlg::InvalidText() const {
  return "当前配置不能做分侧&零序电流差动判据！原因请分析平衡系数结果报表！";
}

// -------------------------------------------------------------- 652

CBalancePwrDlg::CBalancePwrDlg(CWIRFile* wir, QWidget* parent)
    : CBalanceDlgBase(652, Template<Ui::BalancePwrDlg>(), wir, parent) {}

std::vector<std::pair<std::string, uint32_t>> CBalancePwrDlg::ComboItems() {
  std::vector<std::pair<std::string, uint32_t>> items;
  auto* units = static_cast<UNIT1_STRUCT*>(m_pWIRFile->GetUnit(1));
  for (int i = 0; units && i < m_pWIRFile->GetCount(1); ++i) {
    if (units[i].byType == wir::UNIT_GENERATOR) items.emplace_back(UnitName(units[i]), units[i].dwID);
  }
  return items;
}

// The terminal branch always takes index 0 and up to three neutral groups follow at 1 to 3. Two
// groups get the roles 182 and 183 and numbered labels; a single one gets the label without a
// number.
std::vector<CBalanceDlgBase::BranchRow> CBalancePwrDlg::BuildRows(uint32_t unitID) {
  std::vector<BranchRow> rows;
  const UNIT1_STRUCT* g = m_pWIRFile->GetUnit1(unitID);
  if (!g) return rows;
  rows.push_back({"机端电流分支", wir::ROLE_GEN_I, 0, unitID, 0});
  const int n = BranchCount(g->Gen.byNeutralGroups, 3);
  for (int i = 0; i < n; ++i)
    rows.push_back({BranchLabel("中性点第", i + 1, n, "中性点电流分支", "分支组"), uint16_t(182 + i), 1 + i, unitID, 0});
  return rows;
}

void CBalancePwrDlg::ClearBlock(uint32_t unitID) {
  FdzClear(&m_Block);
  m_Block.id = unitID;
}

CBalanceDlgBase::BranchView CBalancePwrDlg::Branch(int index) {
  BranchView b;
  // One terminal branch and three neutral groups make 4 places.
  if (index < 0 || index >= 4) return b;
  FDZ_PWR_BRANCH& br = m_Block.branch[index];
  b.K = br.K;
  b.N = br.N;
  b.slot = br.slot;
  b.flags = &br.flags;
  return b;
}

void CBalancePwrDlg::RunKs(uint32_t unitID) { m_pWIRFile->FdzPwrId_InitKs(m_pWIRFile->GetUnit1(unitID), &m_Block); }

std::string CBalancePwrDlg::ReportLine(const BranchRow&, const BranchView& b) {
  double primary, secondary, range;
  ChannelRatings(b, primary, secondary, range);
  return "K=" + FormatG(b.K) + ",N=" + FormatG(b.N) + ",极性<" + std::to_string(Polarity(b)) + ">,变比=" + FormatG(primary) + "A/" +
         FormatG(secondary) + "A,量程=" + FormatG(range) + "A";
}

const char* CBalancePwrDlg::InvalidText() const { return "当前配置不能做发电机差动判据！原因请分析平衡系数结果报表！"; }

// -------------------------------------------------------------- 653

CBalancePTGDlg::CBalancePTGDlg(CWIRFile* wir, QWidget* parent)
    : CBalanceDlgBase(653, Template<Ui::BalancePTGDlg>(), wir, parent) {}

std::vector<std::pair<std::string, uint32_t>> CBalancePTGDlg::ComboItems() {
  std::vector<std::pair<std::string, uint32_t>> items;
  auto* units = static_cast<UNIT1_STRUCT*>(m_pWIRFile->GetUnit(1));
  for (int i = 0; units && i < m_pWIRFile->GetCount(1); ++i) {
    const UNIT1_STRUCT& g = units[i];
    // A generator is listed only if it names a main transformer and that unit exists. The item
    // carries the generator's ID, from which the other methods look the transformer up again.
    if (g.byType != wir::UNIT_GENERATOR || !g.Gen.dwMainTrID) continue;
    const UNIT1_STRUCT* tr = m_pWIRFile->GetUnit1(uint32_t(g.Gen.dwMainTrID));
    if (tr) items.emplace_back(UnitName(g) + "＋" + UnitName(*tr), g.dwID);
  }
  return items;
}

// Rows of two units: transformer rows carry the transformer's ID and its differential criterion as
// fallback, neutral rows the generator's ID and criterion. The grid lists the neutral groups last
// although their block indices, 4 to 6, come before the low-voltage ones, 7 and 8.
std::vector<CBalanceDlgBase::BranchRow> CBalancePTGDlg::BuildRows(uint32_t unitID) {
  std::vector<BranchRow> rows;
  const UNIT1_STRUCT* g = m_pWIRFile->GetUnit1(unitID);
  if (!g) return rows;
  const uint32_t trmID = g->Gen.dwMainTrID;
  const UNIT1_STRUCT* t = m_pWIRFile->GetUnit1(trmID);
  // A related unit that is not a transformer has no transformer rows.
  const uint8_t w = t && t->byType == wir::UNIT_TRANSFORMER ? t->Trn.byWinding : 0;
  if (w == wir::WIND_AUTO || w == wir::WIND_TWO || w == wir::WIND_THREE) {
    const int nH = BranchCount(t->Trn.Side[wir::TRN_SIDE_HV].byBranches, 2);
    const int nM = w == wir::WIND_TWO ? 0 : BranchCount(t->Trn.Side[wir::TRN_SIDE_MV].byBranches, 2);
    // The first low-voltage branch gets no row here: three branches leave two rows, with labels 2
    // and 3, roles 151 and 152 and indices 7 and 8. The max keeps a count of 0 from turning into
    // -1.
    const int nL = std::max(0, BranchCount(t->Trn.Side[wir::TRN_SIDE_LV].byBranches, 3) - 1);
    for (int i = 0; i < nH; ++i)
      rows.push_back({BranchLabel("主变高压侧", i + 1, nH, "主变高压侧分支", "分支"), uint16_t(140 + i), i, trmID,
                      wir::CRIT_TRN_DIFF});
    for (int i = 0; i < nM; ++i)
      rows.push_back({BranchLabel("主变中压侧", i + 1, nM, "主变中压侧分支", "分支"), uint16_t(160 + i), 2 + i,
                      trmID, wir::CRIT_TRN_DIFF});
    for (int i = 0; i < nL; ++i)
      rows.push_back({BranchLabel("主变低压侧", i + 2, nL, "主变低压侧分支", "分支"), uint16_t(151 + i), 7 + i,
                      trmID, wir::CRIT_TRN_DIFF});
  }
  const int n = BranchCount(g->Gen.byNeutralGroups, 3);
  for (int i = 0; i < n; ++i)
    rows.push_back({BranchLabel("发电机中性点", i + 1, n, "发电机中性点分支", "分支组"), uint16_t(182 + i), 4 + i,
                    unitID, wir::CRIT_GENERATOR});
  return rows;
}

void CBalancePTGDlg::ClearBlock(uint32_t unitID) {
  FdzClear(&m_Block);
  m_Block.genId = unitID;
  const UNIT1_STRUCT* g = m_pWIRFile->GetUnit1(unitID);
  // The block names both units; the transformer's ID is 0 when the generator is not found.
  m_Block.trmId = g ? uint32_t(g->Gen.dwMainTrID) : 0;
}

CBalanceDlgBase::BranchView CBalancePTGDlg::Branch(int index) {
  // 9 places: 2 high voltage, 2 medium voltage, 3 neutral groups and 2 low voltage.
  if (index < 0 || index >= 9) return {};
  return MatrixBranch(m_Block.branch[index]);
}

void CBalancePTGDlg::RunKs(uint32_t unitID) {
  UNIT1_STRUCT* g = m_pWIRFile->GetUnit1(unitID);
  UNIT1_STRUCT* t = g ? m_pWIRFile->GetUnit1(uint32_t(g->Gen.dwMainTrID)) : nullptr;
  m_pWIRFile->FdzPTGId_InitKs(g, t, &m_Block);
}

// Neutral rows are reported with the transformer's data as well: their indices 4 to 6 select its
// low-voltage side in MatrixReportLine.
std::string CBalancePTGDlg::ReportLine(const BranchRow& row, const BranchView& b) {
  const UNIT1_STRUCT* g = m_pWIRFile->GetUnit1(ShownUnitID());
  const UNIT1_STRUCT* t = g ? m_pWIRFile->GetUnit1(uint32_t(g->Gen.dwMainTrID)) : nullptr;
  return t ? MatrixReportLine(*t, row, b) : "";
}

const char* CBalancePTGDlg::InvalidText() const {
  return "当前配置不能做发变组纵向电流差动判据！原因请分析平衡系数结果报表！";
}
