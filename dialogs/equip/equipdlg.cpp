/*
 * Holds the working state of a dialog that edits one unit and its sensors: a name, a system ID and
 * one sensor record copy per installation position, shown as grid rows. The constructor builds the
 * copies, SetupSensorGrid shows them, and the first show records which rows start as configured.
 * On saving, CheckName has to run before StoreSensors, which needs the trimmed name and the
 * name-changed flag, and ConfirmSensors then reads the count StoreSensors left. StoreCommon
 * overwrites the unit's name, so it must come after CheckName has compared the old one. The sensor
 * results stay in m_Sensors; nothing here writes them back to the file.
 */
#include "dialogs/equip/equipdlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/mode.h"
#include "common/textutil.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"

namespace {

// `format` must take exactly one unsigned long, as the ID is cast to that type; a result over 63
// bytes is cut.
std::string FormatWithID(const char* format, uint32_t id) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, static_cast<unsigned long>(id));
  return buf;
}

}  // namespace

// Draws four 16-pixel cells side by side; a cell's index is the mark number the grid uses as
// nImage, so the order here must match the MARK_ constants.
QPixmap CEquipParamDlg::RowMarkStrip() {
  QPixmap strip(64, 16);
  // A transparent ground: antialiased edges drawn on the colour key would
  // keep a fringe of it once the key is masked out.
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ticks[] = {Qt::transparent, QColor(0, 160, 0), QColor(200, 0, 0), QColor(128, 128, 128)};
  for (int i = 0; i < 4; ++i) {
    const int x = i * 16;
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(x + 2, 2, 11, 11);
    // Cell 0 stays an empty box; its transparent colour only keeps the array indexed by cell
    // number.
    if (i == 0) continue;
    p.setPen(QPen(ticks[i], 2));
    if (i == MARK_CROSS) {
      p.drawLine(x + 4, 4, x + 11, 11);
      p.drawLine(x + 11, 4, x + 4, 11);
    } else {
      p.drawLine(x + 4, 8, x + 7, 11);
      p.drawLine(x + 7, 11, x + 12, 4);
    }
  }
  return strip;
}

// `unit` is kept as a pointer and written by StoreCommon, so it must outlive the dialog. `file`
// may be null: every position then starts from default ratings.
CEquipParamDlg::CEquipParamDlg(const Setup& setup, CWIRFile* file, UNIT1_STRUCT* unit, QWidget* parent)
    : Dialog(setup.templateId, setup.ui, parent), m_pWIRFile(file), m_pUnit(unit) {
  m_strName.assign(unit->szName, wir::NameLen(unit->szName, sizeof unit->szName));
  m_dwID = unit->dwID;
  m_dwSysID = unit->dwSysID;
  // Tells a unit the file already has from a new one; StoreSensors treats untouched default
  // ratings differently for the two.
  m_bStoredUnit = file && file->GetUnit1(m_dwID) != nullptr;
  // The generated name goes into the field only. The record's own name stays empty, so CheckName
  // later sees a change.
  if (m_strName.empty()) m_strName = FormatWithID(setup.nameFormat, m_dwID);

  // The grid cells receive pointers to these four lists, which therefore have to live as long as
  // the grid uses them.
  m_VtPrimary = {"750.00", "600.00", "500.00", "300.00", "220.00", "110.00", "35.00", "10.00", "6.00"};
  if (setup.vtWith1000) m_VtPrimary.insert(m_VtPrimary.begin(), "1000.00");
  m_VtSecondary = {"0.100", "0.180"};
  m_CtPrimary = {"3000.00", "2500.00", "2000.00", "1250.00", "1200.00", "1000.00", "800.00", "600.00", "500.00", "300.00"};
  m_CtSecondary = {"5.00", "1.00"};

  m_pPos = GetSensorPosSet(setup.posSet, &m_nPosCount);
  const auto* sensors = static_cast<const UNIT2_STRUCT*>(file ? file->GetUnit(2) : nullptr);
  const int count = file ? file->GetCount(2) : 0;
  // One record is pushed per position, found or not, so m_Sensors[k] and m_pPos[k] describe the
  // same position throughout.
  for (uint32_t k = 0; k < m_nPosCount; ++k) {
    const SENSORPOS_STRUCT& pos = m_pPos[k];
    const UNIT2_STRUCT* found = nullptr;
    for (int i = 0; sensors && i < count && !found; ++i) {
      const UNIT2_STRUCT& s = sensors[i];
      // The first sensor with this owner, kind and role wins; the side is not compared.
      if (s.dwOwner == m_dwID && s.byKind == pos.nKind && s.byRole == pos.wCode) found = &s;
    }
    UNIT2_STRUCT rec;
    if (found) {
      rec = *found;
    } else {
      // The zeroed dwID marks a sensor the file does not have yet, and the zero dRatio makes
      // StoreSensors compute one.
      std::memset(&rec, 0, sizeof rec);
      rec.byKind = pos.nKind;
      rec.byRole = static_cast<uint8_t>(pos.wCode);
      rec.dwOwner = m_dwID;
      rec.bySide = pos.nSide;
      if (pos.nKind == wir::SENSOR_PT) {
        rec.Pt.dPrimary = 500.0;
        rec.Pt.dSecondary = 0.1;
      } else if (pos.nKind == wir::SENSOR_CT) {
        // Current transformers keep their ratings in the Pt member too, so later code reads both
        // kinds alike.
        rec.Pt.dPrimary = setup.ctPrimary;
        rec.Pt.dSecondary = 1.0;
      }
    }
    m_Sensors.push_back(rec);
  }
}

void CEquipParamDlg::DoDataExchange(qxfw::DataExchange& dx) {
  dx.text(IDC_EQ_NAME, m_strName, 64);
  // A copy is exchanged, so text in the ID field can never alter m_dwID, the key that ties the
  // sensors to the unit.
  uint32_t id = m_dwID;
  dx.uinteger(IDC_EQ_ID, id);
  dx.uinteger(IDC_EQ_SYSID, m_dwSysID);
}

bool CEquipParamDlg::OnInitDialog() {
  if (auto* sys = itemAs<QLineEdit>(IDC_EQ_SYSID)) {
    // Digits only, so no sign can be typed; an empty field is still accepted, and the pattern sets
    // no upper limit.
    sys->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), sys));
  }
  return Dialog::OnInitDialog();
}

void CEquipParamDlg::showEvent(QShowEvent* e) {
  Dialog::showEvent(e);
  // Taken once, at the first show with a grid, when the rows' opening visibility is set. A later
  // show must not replace it, or rows the user has hidden since would pass for rows that opened
  // hidden.
  if (!m_OpenedConfigured.empty() || !m_pGrid) return;
  m_OpenedConfigured.resize(static_cast<size_t>(std::max(0, m_pGrid->GetRowCount())));
  for (int row = 0; row < m_pGrid->GetRowCount(); ++row) m_OpenedConfigured[row] = IsRowConfigured(row);
}

// `widths` are in dialog template units and are converted to pixels, one per column from the left.
void CEquipParamDlg::SetupGridLook(CGridCtrl* g, int rows, int cols, std::initializer_list<int> widths) {
  g->pImageList = &m_Images;
  g->SetFont(font());
  g->crTextColour = qxfw::RGB(0, 0, 0);
  g->crTextBkColour = qxfw::RGB(255, 255, 255);
  g->crBkColour = qxfw::RGB(160, 220, 150);
  g->crFixedTextColour = qxfw::RGB(0, 0, 255);
  g->crFixedBkColour = qxfw::RGB(166, 196, 236);
  g->crGridLineColour = qxfw::RGB(0, 0, 128);
  g->bAllowRowResize = g->bAllowColumnResize = false;
  g->bSortOnClick = false;
  g->bEnableSelection = false;
  g->ResetSelectedRange();
  g->bAllowDragDrop = false;
  g->SetRowCount(rows);
  g->SetFixedRowCount(1);
  g->SetColumnCount(cols);
  g->SetFixedColumnCount(1);
  int c = 0;
  for (int w : widths) g->SetColumnWidth(c++, qxfw::TemplateUnits(g).X(w));
}

void CEquipParamDlg::SetupSensorGrid(int rows, int cols, std::initializer_list<int> widths, bool fitRows) {
  // Built once, even if the grid is set up again. The key colour is a brighter green than the
  // tick's (0, 160, 0), so the tick is not masked out.
  if (m_Images.GetImageCount() == 0) m_Images.Create(RowMarkStrip(), 16, QColor(0, 255, 0));
  m_pGrid = itemAs<CGridCtrl>(IDC_EQ_GRID);
  if (!m_pGrid) return;
  SetupGridLook(m_pGrid, rows, cols, widths);
  m_pGrid->ResetScrollBars();
  if (fitRows) {
    m_pGrid->ExpandToFit();
  } else {
    m_pGrid->ExpandColumnsToFit();
  }
  const char* headers[] = {"互感器", "原边额定值", "副边额定值", "安装位置"};
  for (int c = 0; c < cols && c < 4; ++c) {
    GRID_CELL* cell = m_pGrid->GetCell(0, c);
    cell->strText = headers[c];
    cell->nFormat = gridctl::DT_CENTER | gridctl::DT_VCENTER | gridctl::DT_SINGLELINE | gridctl::DT_END_ELLIPSIS;
  }
  for (uint32_t k = 0; k < m_nPosCount; ++k) {
    const int row = RowOf(k);
    // Row 0 is the header; with `rows` = 4 only rows 1 to 3 are filled, and a position mapped
    // elsewhere is not shown.
    if (row <= 0 || row >= rows) continue;
    const SENSORPOS_STRUCT& pos = m_pPos[k];
    const bool vt = pos.nKind == wir::SENSOR_PT;
    GRID_CELL* head = m_pGrid->GetCell(row, 0);
    head->nFormat = gridctl::DT_LEFT | gridctl::DT_VCENTER | gridctl::DT_SINGLELINE | gridctl::DT_END_ELLIPSIS;
    // Every sensor row starts as configured; ShowSensorRow changes the mark of those to be hidden.
    head->nImage = MARK_GREY_TICK;
    head->strText = std::string(pos.szLabel, wir::NameLen(pos.szLabel, sizeof pos.szLabel)) + (vt ? "（kV）" : "（A）");
    const UNIT2_STRUCT& s = m_Sensors[k];
    const double values[2] = {s.Pt.dPrimary, s.Pt.dSecondary};
    for (int c = 1; c <= 2; ++c) {
      GRID_CELL* cell = m_pGrid->GetCell(row, c);
      cell->nFormat = gridctl::DT_RIGHT | gridctl::DT_VCENTER | gridctl::DT_SINGLELINE | gridctl::DT_END_ELLIPSIS;
      cell->nType = g_CellKindCombo;
      cell->pOptions = c == 1 ? (vt ? &m_VtPrimary : &m_CtPrimary) : (vt ? &m_VtSecondary : &m_CtSecondary);
      // strOriginal is the baseline by which CellValue and CellTouched recognise an edit, so both
      // texts must start equal.
      cell->strText = cell->strOriginal = qxcore::FormatG(values[c - 1]);
    }
  }
}

// Hiding sets the height to 0, but IsRowConfigured looks at the mark alone. `hiddenMark` must
// therefore not be one of the two tick marks if the row is to count as not configured.
void CEquipParamDlg::ShowSensorRow(int row, bool shown, int hiddenMark) {
  if (!m_pGrid || row <= 0 || row >= m_pGrid->GetRowCount()) return;
  if (shown) {
    // Row 1 gives the height; when it is itself hidden its height is 0 and the default is used.
    m_pGrid->SetRowHeight(row, m_pGrid->GetRowHeight(1) > 0 ? m_pGrid->GetRowHeight(1) : m_pGrid->GetDefCellHeight());
    m_pGrid->GetCell(row, 0)->nImage = MARK_GREY_TICK;
  } else {
    m_pGrid->SetRowHeight(row, 0);
    m_pGrid->GetCell(row, 0)->nImage = hiddenMark;
  }
}

bool CEquipParamDlg::IsRowConfigured(int row) const {
  if (!m_pGrid || row <= 0 || row >= m_pGrid->GetRowCount()) return false;
  const int mark = m_pGrid->GetItemImage(row, 0);
  return mark == MARK_GREY_TICK || mark == MARK_TICK;
}

void CEquipParamDlg::Refuse(const std::string& gbk, int focusId) {
  MessageBox(gbk, "", qxfw::MB_OK | qxfw::MB_ICONINFORMATION);
  if (focusId) {
    if (QWidget* w = item(focusId)) w->setFocus();
  }
}

double CEquipParamDlg::CellNumber(CGridCtrl* grid, int row, int col) const {
  return qxcore::ParseDouble(grid->GetItemText(row, col).c_str());
}

// Call this once the control shows the loaded value: the text is remembered beside the exact
// number for KeptNumber.
void CEquipParamDlg::KeepNumber(int id, double stored) { m_Kept[id] = {GetDlgItemText(id), stored}; }

double CEquipParamDlg::KeptNumber(int id, double typed) const {
  const auto it = m_Kept.find(id);
  // An unchanged text gives back the stored number, as the display may carry fewer digits; a
  // changed text or an unknown id gives `typed`.
  return it != m_Kept.end() && GetDlgItemText(id) == it->second.loaded ? it->second.stored : typed;
}

double CEquipParamDlg::CellValue(CGridCtrl* grid, int row, int col, double stored) const {
  const GRID_CELL* cell = grid ? grid->GetCell(row, col) : nullptr;
  if (cell && cell->strText == cell->strOriginal) return stored;
  return CellNumber(grid, row, col);
}

// Also true for a cell flagged as modified whose text equals the original, so a default the user
// confirmed by hand counts as entered.
bool CEquipParamDlg::CellTouched(CGridCtrl* grid, int row, int col) const {
  const GRID_CELL* cell = grid ? grid->GetCell(row, col) : nullptr;
  return cell && (cell->strText != cell->strOriginal || cell->IsModified());
}

void CEquipParamDlg::ShowComboValue(int id, const std::string& gbk) {
  auto* combo = itemAs<QComboBox>(id);
  if (!combo) return;
  const double value = qxcore::ParseDouble(gbk.c_str());
  for (int i = 0; i < combo->count(); ++i) {
    // Compares numbers, not texts: "500" selects the item "500.00".
    if (qxcore::ParseDouble(qxfw::ToGbk(combo->itemText(i)).c_str()) == value) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  // The selection is cleared first, because clearing it also empties the edit line of an editable
  // box.
  combo->setCurrentIndex(-1);
  combo->setEditText(qxfw::FromGbk(gbk));
}

bool CEquipParamDlg::CheckName() {
  TrimRight(m_strName);
  if (m_strName.empty()) {
    Refuse("设备名无效！请指定设备名！", IDC_EQ_NAME);
    return false;
  }
  if (!CheckNameChars(m_strName.c_str())) {
    if (QWidget* w = item(IDC_EQ_NAME)) w->setFocus();
    return false;
  }
  // Compare with what the name field will hold.
  char stored[sizeof m_pUnit->szName];
  wir::SetName(stored, sizeof stored, m_strName.c_str());
  // Both sides are limited to the field's size, so a longer name that is cut to the stored one is
  // no change. The flag makes StoreSensors rename the sensors.
  m_bNameChanged = std::string(stored) != std::string(m_pUnit->szName, wir::NameLen(m_pUnit->szName, sizeof m_pUnit->szName));
  return true;
}

// Moves the grid's values into m_Sensors and stops at the first bad rating. Rows before it are
// already updated, which is harmless as the next attempt goes through all of them again.
bool CEquipParamDlg::StoreSensors() {
  m_nConfigured = 0;
  // Cut to the unit's field size, so that sensor names begin with the name the unit will really
  // hold.
  char unitName[sizeof m_pUnit->szName];
  wir::SetName(unitName, sizeof unitName, m_strName.c_str());
  for (uint32_t k = 0; k < m_nPosCount; ++k) {
    UNIT2_STRUCT& s = m_Sensors[k];
    const int row = RowOf(k);
    if (!IsRowConfigured(row)) {
      // A stored sensor of a row the dialog opened with hidden stays as it
      // is; one whose row the user hid is dropped.
      const bool openedHidden = row >= 0 && row < static_cast<int>(m_OpenedConfigured.size()) &&
                                !m_OpenedConfigured[row];
      // An empty name marks a position that yields no sensor. If the row is shown again before
      // another attempt, the name is rebuilt below.
      if (!(m_bStoredUnit && s.dwID != 0 && openedHidden)) s.szName[0] = 0;
      continue;
    }
    // Default ratings shown for a sensor the stored unit does not have: left
    // as shown, they add none (the row still counts as configured).
    if (m_bStoredUnit && s.dwID == 0 && !CellTouched(m_pGrid, row, 1) && !CellTouched(m_pGrid, row, 2)) {
      s.szName[0] = 0;
      ++m_nConfigured;
      continue;
    }
    const SENSORPOS_STRUCT& pos = m_pPos[k];
    const std::string label(pos.szLabel, wir::NameLen(pos.szLabel, sizeof pos.szLabel));
    const double primary = CellValue(m_pGrid, row, 1, s.Pt.dPrimary);
    const double secondary = CellValue(m_pGrid, row, 2, s.Pt.dSecondary);
    char text[256];
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative values.
    if (!(primary > 0) || !std::isfinite(primary)) {
      std::snprintf(text, sizeof text, "【%s】互感器的【原边额定值】= 【%s】无效！请重新设置！", label.c_str(),
                    qxcore::FormatG(primary).c_str());
      Refuse(text);
      return false;
    }
    if (!(secondary > 0) || !std::isfinite(secondary)) {
      std::snprintf(text, sizeof text, "【%s】互感器的【副边额定值】= 【%s】无效！请重新设置！", label.c_str(),
                    qxcore::FormatG(secondary).c_str());
      Refuse(text);
      return false;
    }
    // A stored ratio stays while both ratings are as loaded.
    const bool ratingsKept = s.dwID != 0 && !CellTouched(m_pGrid, row, 1) && !CellTouched(m_pGrid, row, 2);
    // For example 500 / 0.1 = 5000. A stored ratio that is not positive is recomputed even when
    // the ratings are untouched.
    if (!(ratingsKept && s.Pt.dRatio > 0)) s.Pt.dRatio = primary / secondary;
    s.Pt.dPrimary = primary;
    s.Pt.dSecondary = secondary;
    // A sensor with a name of its own keeps it as long as the unit's name stays the same.
    if (s.szName[0] == 0 || m_bNameChanged) {
      const std::string name = std::string(unitName) + label;
      wir::SetName(s.szName, sizeof s.szName, name.c_str());
    }
    ++m_nConfigured;
  }
  return true;
}

// Relies on the count from the latest StoreSensors; untouched default rows are included, so they
// do not raise the question.
bool CEquipParamDlg::ConfirmSensors() {
  if (m_nConfigured > 0) return true;
  return MessageBox("没有给该设备配置任何传感器参数，是否确认保存当前配置并退出该画面？", "",
                    qxfw::MB_YESNO | qxfw::MB_ICONQUESTION) == qxfw::IDYES;
}

void CEquipParamDlg::StoreCommon() {
  wir::SetName(m_pUnit->szName, sizeof m_pUnit->szName, m_strName.c_str());
  m_pUnit->dwSysID = m_dwSysID;
}

// Does nothing outside viewing mode. OK is disabled in any case, so `ids` need not list it.
void CEquipParamDlg::DisableForViewing(std::initializer_list<int> ids) {
  if (!IsViewingMode()) return;
  for (int id : ids) EnableItem(id, false);
  EnableItem(qxfw::IDOK, false);
}
