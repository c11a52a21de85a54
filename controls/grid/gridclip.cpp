// CGridCtrl: the clipboard. Text is exchanged as GBK on the system's side and
// as Unicode text with the toolkit's clipboard.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <string_view>

#include "controls/grid/gridctrl.h"
#include "platform/ui/gbk.h"

using namespace gridctl;

namespace {

bool IsSeparator(char ch) { return ch == '\t' || ch == ',' || ch == '\n'; }

bool IsLeadByte(char ch) {
  const unsigned char b = static_cast<unsigned char>(ch);
  return b >= 0x81 && b <= 0xFE;
}

// The first `maxFields` fields of a line split at TAB, comma and line feed;
// runs of separators count as one and yield no empty field. GBK lead and
// trail bytes are kept together (the separators are all below 0x40 and never
// trail bytes, but a lead byte still takes its trail with it). The fields
// are views into `line`.
std::vector<std::string_view> SplitFields(std::string_view line, size_t maxFields) {
  std::vector<std::string_view> fields;
  size_t begin = 0, i = 0;
  while (i < line.size() && fields.size() < maxFields) {
    if (IsLeadByte(line[i]) && i + 1 < line.size()) {
      i += 2;
      continue;
    }
    if (IsSeparator(line[i])) {
      if (i > begin) fields.push_back(line.substr(begin, i - begin));
      begin = i + 1;
    }
    ++i;
  }
  if (fields.size() < maxFields && begin < line.size()) fields.push_back(line.substr(begin));
  return fields;
}

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// `text` cut to at most `limit` bytes, never inside a double-byte character.
std::string CutAtCharacter(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t len = IsLeadByte(text[end]) && end + 1 < text.size() ? 2 : 1;
    if (end + len > limit) break;
    end += len;
  }
  return std::string(text.substr(0, end));
}

}  // namespace

bool CGridCtrl::CanCopy() const {
  const CCellRange r = GetSelectedCellRange();
  return r.Count() > 0 && IsValidRange(r);
}

bool CGridCtrl::CanCut() const { return CanCopy() && bEditable; }

bool CGridCtrl::CanPaste() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return IsValid(m_idCurrentCell) && IsCellEditable(m_idCurrentCell.row, m_idCurrentCell.col) && data &&
         data->hasText();
}

void CGridCtrl::OnEditPaste() {
  if (!bEditable) return;
  CCellID target = m_idCurrentCell;
  if (!IsValid(target)) target = GetTopleftNonFixedCell();
  if (!IsValid(target)) return;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data) PasteTextToGrid(target.row, target.col, data);
}

bool CGridCtrl::PasteTextToGrid(int row, int col, const QMimeData* data) {
  if (!IsValid(row, col) || !IsCellEditable(row, col) || !data || !data->hasText()) return false;
  std::string block = qxfw::ToGbk(data->text());
  if (const size_t nul = block.find('\0'); nul != std::string::npos) block.resize(nul);

  // Line i lands on the i-th shown row from `row` and field k on the k-th
  // shown column from `col`: hidden rows and columns (size 0) take nothing
  // and shift nothing, so the block lands as the user sees the grid. Only
  // cells of a type the user may type into take a field; a read-only, list
  // or check-box cell keeps its text and its field is dropped.
  std::vector<int> cols;
  for (int c = col; c < m_nCols; ++c)
    if (m_arColWidths[c] > 0) cols.push_back(c);
  auto nextShownRow = [this](int r) {
    while (r < m_nRows && m_arRowHeights[r] == 0) ++r;
    return r;
  };
  auto writable = [this](int r, int c) {
    const GRID_CELL* cell = GetCell(r, c);
    return cell && (cell->nType == GVT_EDIT || cell->nType == GVT_COMBO) && IsCellEditable(r, c);
  };

  size_t pos = 0;
  for (int r = nextShownRow(row); r < m_nRows; r = nextShownRow(r + 1)) {
    const size_t nl = block.find('\n', pos);
    const bool found = nl != std::string::npos;
    std::string_view line = std::string_view(block).substr(pos, found ? nl - pos : std::string_view::npos);
    if (line.empty() && found) line = " ";  // an empty line still takes up a row
    const std::vector<std::string_view> fields = SplitFields(line, cols.size());
    for (size_t k = 0; k < fields.size(); ++k) {
      const int c = cols[k];
      if (!writable(r, c)) continue;
      GRID_CELL* cell = GetCell(r, c);
      SendMessageToParent(GN_BEGINEDIT, r, c);
      cell->strText = CutAtCharacter(Trim(fields[k]), kMaxPastedFieldBytes);
      if (cell->nType == GVT_COMBO) {
        // The chosen option follows the text: its index or none.
        cell->nCurSel = -1;
        if (cell->pOptions)
          for (size_t i = 0; i < cell->pOptions->size(); ++i)
            if ((*cell->pOptions)[i] == cell->strText) {
              cell->nCurSel = static_cast<int>(i);
              break;
            }
      }
      SetModified(true, r, c);
      SendMessageToParent(GN_ENDEDIT, r, c);
      SetItemState(r, c, cell->nState & ~GVIS_SELECTED);
    }
    if (!found) break;
    pos = nl + 1;
  }
  viewport()->update();
  return true;
}

QMimeData* CGridCtrl::CopyTextFromGrid() {
  const CCellRange range = GetSelectedCellRange();
  if (!IsValidRange(range)) return nullptr;
  std::string block;
  for (int r = range.minRow; r <= range.maxRow; ++r) {
    for (int c = range.minCol; c <= range.maxCol; ++c) {
      const GRID_CELL* cell = GetCell(r, c);
      if (cell->nState & GVIS_SELECTED) block += cell->strText.empty() ? std::string("\t") : cell->strText;
      if (c != range.maxCol) block += '\t';
    }
    if (r != range.maxRow) block += '\n';
  }
  auto* data = new QMimeData;
  data->setText(qxfw::FromGbk(block));
  return data;
}

void CGridCtrl::OnEditCopy() {
  if (QMimeData* data = CopyTextFromGrid()) QApplication::clipboard()->setMimeData(data);
}

void CGridCtrl::OnEditCut() {
  if (!bEditable) return;
  if (QMimeData* data = CopyTextFromGrid()) {
    QApplication::clipboard()->setMimeData(data);
    CutSelectedText();
  }
}

void CGridCtrl::CutSelectedText() {
  if (!bEditable) return;
  const std::set<CCellID> cells = m_SelectedCells;
  for (const CCellID& id : cells) {
    GRID_CELL* cell = GetCell(id.row, id.col);
    if (!cell || !IsCellEditable(id.row, id.col) || (cell->nType != GVT_EDIT && cell->nType != GVT_COMBO)) continue;
    SendMessageToParent(GN_BEGINEDIT, id.row, id.col);
    EmptyCell(cell, id.row, id.col);
    SetModified(true, id.row, id.col);
    SendMessageToParent(GN_ENDEDIT, id.row, id.col);
  }
  viewport()->update();
}

void CGridCtrl::OnEditSelectAll() { SelectAllCells(); }
