/*
 * Shows the line units of the recording in a combo and the two current branches of the chosen one
 * in a grid of three phase channels and a reversal mark. m_nShown links the two: FillGrid and
 * SaveMaps both take the line ID from it through ShownLineID. Edits live in the grid cells until
 * SaveMaps writes them to the channel map, which happens on a change of line and on OK. The map
 * therefore already holds the edits of earlier lines when the dialog closes.
 */
#include "dialogs/advanced/linedir.h"

#include <QComboBox>
#include <algorithm>

#include "common/mode.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "ui_654_linecurdir.h"

using namespace qxfw;
using namespace gridctl;
using adv::kNoChannel;

namespace {

const char kNoChannelItem[] = "【不选择通道】";
constexpr unsigned kHeaderFormat = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
constexpr unsigned kCellFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
constexpr int kWidths[5] = {118, 182, 182, 182, 88};
constexpr uint16_t kBranchRoles[2] = {wir::ROLE_LINE_I1, wir::ROLE_LINE_I2};

}  // namespace

CLineCurDirDlg::CLineCurDirDlg(CWIRFile* wir, QWidget* parent)
    : Dialog(654, Template<Ui::LineCurDirDlg>(), parent), m_pWIRFile(wir) {
  adv::BuildPhaseCurrentLists(*m_pWIRFile, m_Lists, kNoChannelItem);
  SetHandlers({
      {kLineCombo, SelChange, [this] { OnSelchangeLine(); }},
      {kExpertButton, Clicked, [this] { OnExpertMode(); }},
  });
}

void CLineCurDirDlg::DoDataExchange(DataExchange& dx) { dx.comboIndex(kLineCombo, m_nShown); }

bool CLineCurDirDlg::OnInitDialog() {
  if (auto* combo = itemAs<QComboBox>(kLineCombo)) {
    std::vector<std::pair<std::string, uint32_t>> lines;
    auto* units = static_cast<UNIT1_STRUCT*>(m_pWIRFile->GetUnit(1));
    for (int i = 0; units && i < m_pWIRFile->GetCount(1); ++i) {
      if (units[i].byType == wir::UNIT_LINE)
        lines.emplace_back(std::string(units[i].szName, wir::NameLen(units[i].szName, sizeof units[i].szName)),
                           units[i].dwID);
    }
    // Orders by the GBK bytes of the names, before conversion; lines with equal names keep their
    // order in the unit table.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& l : lines) combo->addItem(FromGbk(l.first), QVariant::fromValue<uint>(l.second));
  }
  m_pGrid = adv::GridItem(*this, kGrid);
  if (m_pGrid) {
    adv::SetupDialogGrid(*m_pGrid, this, &adv::CheckImages());
    m_pGrid->SetRowCount(3);
    m_pGrid->SetColumnCount(5);
    m_pGrid->SetFixedRowCount(1);
    m_pGrid->SetFixedColumnCount(1);
    static const char* const kHeaders[5] = {"分支", "Ia", "Ib", "Ic", ""};
    for (int c = 0; c < 5; ++c) {
      m_pGrid->SetColumnWidth(c, qxfw::TemplateUnits(m_pGrid).X(kWidths[c]));
      adv::SetCell(*m_pGrid, 0, c, kHeaders[c], kHeaderFormat);
    }
  }
  if (IsViewingMode()) EnableItem(IDOK, false);
  adv::AddExpertShortcut(*this, kExpertButton);
  UpdateData(false);
  FillGrid();
  return true;
}

// Zero stands for no line, as when the combo is empty: FillGrid then shows both branches without
// channels, and SaveMaps writes nothing.
uint32_t CLineCurDirDlg::ShownLineID() const {
  auto* combo = itemAs<QComboBox>(kLineCombo);
  if (!combo || m_nShown < 0 || m_nShown >= combo->count()) return 0;
  return combo->itemData(m_nShown).toUInt();
}

void CLineCurDirDlg::FillGrid() {
  if (!m_pGrid) return;
  const uint32_t line = ShownLineID();
  m_pGrid->SetRowCount(3);
  m_pGrid->SetFixedRowCount(1);
  for (int b = 0; b < 2; ++b) {
    const int row = b + 1;
    adv::SetCell(*m_pGrid, row, 0, "分支" + std::to_string(b + 1), kHeaderFormat);
    // The branch index goes into the low 16 bits and the role into the bits above: row 2 carries 1
    // below and kBranchRoles[1] above.
    m_pGrid->GetCell(row, 0)->lParam = static_cast<std::intptr_t>(b | (uint32_t(kBranchRoles[b]) << 16));
    // The first phase that has a map entry decides the mark for the whole branch. With Ia unmapped
    // and Ib reversed the box is ticked, whatever Ic says; with no entry at all it stays at -1 and
    // shows unticked.
    int reversed = -1;
    for (int p = 0; p < 3; ++p) {
      const U1U2CH_MAP* e =
          line ? m_pWIRFile->U1U2CHMapGet(line, kBranchRoles[b], wir::CRIT_LINE, uint8_t(wir::Q_IA + p)) : nullptr;
      adv::SetChannelCell(*m_pGrid, row, p + 1, m_Lists[p], e ? e->wChnl : kNoChannel, m_nChnlCellType, kCellFormat);
      if (e && reversed < 0) reversed = e->byReversed ? 1 : 0;
    }
    adv::SetCell(*m_pGrid, row, 4, "TA反向", kCellFormat, m_nCheckCellType);
    m_pGrid->GetCell(row, 4)->nImage = reversed > 0 ? 1 : 0;
  }
  m_pGrid->viewport()->update();
}

void CLineCurDirDlg::SaveMaps() {
  const uint32_t line = ShownLineID();
  if (!m_pGrid || !line) return;
  for (int row = 1; row < m_pGrid->GetRowCount(); ++row) adv::SaveBranchRowMaps(*m_pWIRFile, *m_pGrid, row, wir::CRIT_LINE, line);
}

void CLineCurDirDlg::OnSelchangeLine() {
  auto* combo = itemAs<QComboBox>(kLineCombo);
  if (!combo) return;
  const int index = combo->currentIndex();
  // Choosing the same line again must not refill the grid, which would overwrite edits not yet
  // saved.
  if (index == m_nShown) return;
  // Has to come before m_nShown changes, because SaveMaps would otherwise write the old line's
  // cells under the new line's ID.
  if (ShownLineID()) SaveMaps();
  m_nShown = index;
  FillGrid();
}

void CLineCurDirDlg::OnOK() {
  if (!UpdateData(true)) return;
  SaveMaps();
  EndDialog(IDOK);
}

void CLineCurDirDlg::OnExpertMode() { adv::ToggleExpertMode(this, m_pGrid, m_nChnlCellType, m_nCheckCellType); }
