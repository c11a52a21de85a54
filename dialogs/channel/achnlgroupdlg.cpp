/*
 * Edits three or four neighbouring analog channels through one set of controls and a grid, working
 * on the copy m_Chnls; the file's own records behind m_pChnls are written on OK or delete. Control
 * runs down a chain: the kind fills the unit list, the unit fills the position and sensor lists,
 * and the sensor fills the ratings and the grid rows. Each step first resets the index remembered
 * by the step after it, because a handler returns early when its index has not changed. On OK all
 * checks come first, then the sensor, the channels and the channel map are saved in that order, as
 * the later records carry the sensor's ID.
 */
#include "dialogs/channel/achnlgroupdlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <cmath>
#include <cstring>

#include "common/mode.h"
#include "common/textutil.h"
#include "dialogs/channel/chnlutil.h"
#include "dialogs/sensorpos.h"
#include "model/internal.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "ui_645_analog_group.h"

using chnldlg::Format;

namespace {

constexpr unsigned kLeft = 0x8024, kCentre = 0x8025, kRight = 0x8026;
constexpr qxfw::COLORREF kGreyBack = 0xE1E1E1, kWhiteBack = 0xFFFFFF;

// The check marks of column 0: an empty box and a tick, 16 pixels each, on
// the green mask colour.
QPixmap CheckStrip() {
  // Frame 0 is the bare box and frame 1 the box with the tick, so a cell's nImage of 0 or 1 is
  // both the picture and the checked state that Ticked reads.
  QPixmap strip(32, 16);
  strip.fill(QColor(0, 255, 0));
  QPainter p(&strip);
  for (int i = 0; i < 2; ++i) {
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(i * 16 + 2, 2, 11, 11);
  }
  p.setPen(QPen(QColor(0, 128, 0), 2));
  p.drawLine(16 + 4, 8, 16 + 7, 11);
  p.drawLine(16 + 7, 11, 16 + 12, 4);
  return strip;
}

// The three-phase position sets; the single-quantity sets are not offered.
bool IsPhaseSet(int set) {
  switch (set) {
    case kPosBusPhase: case kPosLinePhase: case kPosMainTrPhase: case kPosMainTrPhaseMore: case kPosAuxTrPhase:
    case kPosAuxTrPhaseMore: case kPosExciTrPhase: case kPosExciTrPhaseMore: case kPosGenPhase:
    case kPosExciterPhase:
      return true;
    default:
      return false;
  }
}

// Indexed by grid row minus one; the four entries cover the largest count the constructor lets
// through.
const char* const kPhases[] = {"A", "B", "C", "N"};

}  // namespace

// The count is forced into 3..4 (1 becomes 3, 6 becomes 4) because m_Chnls, kPhases and the sensor
// ID array in OnOK hold four entries. m_pChnls points at the file's own records, so these must
// stay where they are while the dialog is open.
CAChnlGroupDlg::CAChnlGroupDlg(CWIRFile* file, int first, int count, QWidget* parent)
    : Dialog(IDD, qxfw::Template<Ui::AChnlGroupDlg>(), parent),
      m_pFile(file),
      m_nFirst(first),
      m_nCount(count < 3 ? 3 : (count > 4 ? 4 : count)),
      m_pChnls(file->GetAChnl(first)),
      m_VoltRated{"57.735", "100.000"},
      m_VoltRange{"115.470", "180.000", "120.000"},
      m_CurRated{"1.000", "5.000"},
      m_CurRange{"2.000", "10.000", "20.000", "40.000", "50.000", "100.000", "200.000", "250.000"} {
  SetHandlers({
      {IDC_CH_ACV, qxfw::Clicked, [this] { OnKind(IDC_CH_ACV); }},
      {IDC_CH_ACI, qxfw::Clicked, [this] { OnKind(IDC_CH_ACI); }},
      {IDC_CH_UNIT, qxfw::SelChange, [this] { OnSelchangeUnit(); }},
      {IDC_CH_SENSOR, qxfw::SelChange, [this] { OnSelchangeSensor(); }},
      {IDC_CH_NEWSENSOR, qxfw::SelChange, [this] { OnSelchangePosition(); }},
      {IDC_CH_SECONDARY, qxfw::KillFocus, [this] { OnKillfocusSecondary(); }},
      {IDC_CH_AUTONAME, qxfw::Clicked, [this] { OnAutoName(); }},
      {IDC_CH_DELETE, qxfw::Clicked, [this] { OnDelete(); }},
      {IDC_CH_EXPERT, qxfw::Clicked, [this] { OnExpert(); }},
  });
}

// Also false before the first ApplyKind, when m_nAppliedKind is still -1, so ask only after a kind
// has been applied.
bool CAChnlGroupDlg::IsVoltage() const { return m_nAppliedKind == IDC_CH_ACV; }

bool CAChnlGroupDlg::Ticked(int row) const { return m_pGrid->GetCell(row, COL_NUMBER)->nImage != 0; }

// Carries just the four boxes with free text; the unit and sensor picks are tracked by index and
// the grid is read cell by cell on OK. UpdateData(false) puts all four members back at once, so
// text typed since the last exchange has to be copied into its member first or it is lost.
void CAChnlGroupDlg::DoDataExchange(qxfw::DataExchange& dx) {
  dx.text(IDC_CH_FREQ, m_strFreq);
  dx.text(IDC_CH_SECONDARY, m_strSecondary);
  dx.text(IDC_CH_PRIMARY, m_strPrimary);
  dx.text(IDC_CH_NEWSENSOR, m_strNewSensor);
}

// Lays out the grid once, before ApplyKind writes into its cells. Names and values stay empty
// here: FillRows supplies them, and ApplyKind supplies the option lists and the units in the
// headers.
void CAChnlGroupDlg::SetupGrid() {
  CGridCtrl* g = m_pGrid;
  g->pImageList = &m_Images;
  g->SetFont(font());
  g->crTextColour = 0x000000;
  g->crTextBkColour = 0xFFFFFF;
  g->crBkColour = 0x96DCA0;
  g->crFixedTextColour = 0xFF0000;
  g->crFixedBkColour = 0xECC4A6;
  g->crGridLineColour = 0x800000;
  g->bAllowRowResize = g->bAllowColumnResize = false;
  g->bSortOnClick = false;
  g->bEnableSelection = false;
  g->ResetSelectedRange();
  g->bAllowDragDrop = false;
  g->SetRowCount(m_nCount + 1);
  g->SetFixedRowCount(1);
  g->SetColumnCount(COL_COUNT);
  g->SetFixedColumnCount(COL_NAME);  // the number and the phase
  const int widths[COL_COUNT] = {56, 40, 256, 76, 72, 72};
  const char* headers[COL_COUNT] = {"编号", "相别", "通道名称", "额定值", "量程", "修正系数"};
  for (int c = 0; c < COL_COUNT; ++c) {
    g->SetColumnWidth(c, qxfw::TemplateUnits(g).X(widths[c]));
    GRID_CELL* h = g->GetCell(0, c);
    h->strText = headers[c];
    h->nFormat = kCentre;
  }
  for (int r = 1; r <= m_nCount; ++r) {
    GRID_CELL* number = g->GetCell(r, COL_NUMBER);
    number->nType = g_CellKindCheck;
    number->nFormat = kLeft;
    // Channel numbers are shown from 1 while m_nFirst counts from 0: with m_nFirst 6 the rows read
    // 7, 8 and 9. CheckRows uses the same numbers in its messages.
    number->strText = Format("%d", m_nFirst + r);
    // Rows start ticked, also in a configured group; unticking one is how the user takes that
    // channel out of use on OK.
    number->nImage = 1;
    GRID_CELL* phase = g->GetCell(r, COL_PHASE);
    phase->nType = GVT_READONLY;
    phase->nFormat = kCentre;
    phase->strText = kPhases[r - 1];
    GRID_CELL* name = g->GetCell(r, COL_NAME);
    name->nType = g_CellKindEdit;
    name->nFormat = kLeft;
    // The three value columns start grey and read-only, and OnExpert opens them; the name can be
    // edited from the start.
    for (int c = COL_RATED; c <= COL_COEF; ++c) {
      GRID_CELL* cell = g->GetCell(r, c);
      cell->nType = GVT_READONLY;
      cell->nFormat = kRight;
      cell->crBack = kGreyBack;
    }
  }
  g->ResetScrollBars();
}

// The control pointers are fetched first because the later steps work through them, and the grid
// has its rows before ApplyKind fills them.
bool CAChnlGroupDlg::OnInitDialog() {
  m_cbFreq = itemAs<QComboBox>(IDC_CH_FREQ);
  m_cbSecondary = itemAs<QComboBox>(IDC_CH_SECONDARY);
  m_cbPrimary = itemAs<QComboBox>(IDC_CH_PRIMARY);
  m_cbSensor = itemAs<QComboBox>(IDC_CH_SENSOR);
  m_cbUnit = itemAs<QComboBox>(IDC_CH_UNIT);
  m_cbPosition = itemAs<QComboBox>(IDC_CH_NEWSENSOR);
  m_pGrid = itemAs<CGridCtrl>(IDC_GRP_GRID);

  for (const char* f : {"50.00", "60.00", "100.00", "400.00"}) m_cbFreq->addItem(qxfw::FromGbk(f));
  m_Images.Create(CheckStrip(), 16, QColor(0, 255, 0));
  SetupGrid();
  auto* expert = new QShortcut(QKeySequence(QStringLiteral("Alt+#")), this);
  // The shortcut works only while the button is enabled, so disabling the button in viewing mode
  // blocks the key as well.
  QObject::connect(expert, &QShortcut::activated, this, [this] {
    if (QWidget* b = item(IDC_CH_EXPERT); b && b->isEnabled()) OnExpert();
  });
  UpdateData(false);

  // Channels that do not form a proper set are treated as a new group: the dialog opens on AC
  // current with preset values and offers no delete, and the old records stay until OK replaces
  // them.
  m_bNewGroup = chnldlg::FormsGroup(m_pChnls, m_nCount) ? 0 : 1;
  const int button = !m_bNewGroup && m_pChnls[0].byKind == wir::CHK_ACV ? IDC_CH_ACV : IDC_CH_ACI;
  if (m_bNewGroup) ShowItem(IDC_CH_DELETE, false);
  // setChecked does not emit clicked, so OnKind is not run by it and the kind has to be applied by
  // hand.
  itemAs<QAbstractButton>(button)->setChecked(true);
  ApplyKind(button);

  if (IsViewingMode()) {
    const int ids[] = {IDC_CH_ACV,       IDC_CH_ACI,  IDC_CH_AUTONAME,  IDC_CH_UNIT,   IDC_CH_SENSOR, IDC_CH_PRIMARY,
                       IDC_CH_SECONDARY, IDC_CH_FREQ, IDC_CH_NEWSENSOR, IDC_CH_DELETE, IDC_CH_EXPERT, qxfw::IDOK};
    for (int id : ids) EnableItem(id, false);
  }
  // Taken last, so that it holds what loading itself put into the controls. For a new group it
  // stays empty, which makes OnOK skip the comparison and go on to save even if the user touched
  // nothing.
  if (!m_bNewGroup) m_strOpenState = OpenState();
  return true;
}

// FieldsState covers ordinary combo boxes, edits and check buttons; the tick, name and three
// values of each grid row are added here, as in 1|name|rated|range|coef.
std::string CAChnlGroupDlg::OpenState() const {
  std::string state = chnldlg::FieldsState(*this);
  for (int r = 1; r <= m_nCount; ++r) {
    state += std::to_string(m_pGrid->GetCell(r, COL_NUMBER)->nImage);
    for (int c = COL_NAME; c <= COL_COEF; ++c) state += '|' + m_pGrid->GetItemText(r, c);
    state += '\n';
  }
  return state;
}

void CAChnlGroupDlg::OnKind(int button) { ApplyKind(button); }

// Clicking the kind already applied does nothing, so typed values survive. Changing to the other
// kind and back on a configured group loads the stored channels again and discards what was
// changed in m_Chnls in between.
void CAChnlGroupDlg::ApplyKind(int button) {
  if (button == m_nAppliedKind) return;
  const chnldlg::KindPreset* row = chnldlg::KindPresetOf(button);
  if (!row) return;
  m_nAppliedKind = button;
  const bool voltage = IsVoltage();
  const uint8_t kind = row->kind;
  const bool keep = m_pChnls[0].byKind == kind && !m_bNewGroup;
  // A configured group shows its own frequency until the user picks another
  // unit; without one it takes the unit's.
  m_bStoredFreq = keep && m_pChnls[0].fFreq >= 1.0f;
  if (keep) {
    for (int i = 0; i < m_nCount; ++i) m_Chnls[i] = m_pChnls[i];
  } else {
    for (int i = 0; i < m_nCount; ++i) {
      CHNL_STRUCT& c = m_Chnls[i];
      // Clearing the whole record, any padding included, gives every byte a known value, which the
      // memcmp in SaveChannels relies on.
      std::memset(&c, 0, sizeof c);
      c.byUsed = 1;
      c.byKind = kind;
      // The rows get consecutive codes, for voltage Q_UA, Q_UA + 1 and so on. FormsGroup looks for
      // this sequence when the group is opened again.
      c.byCode = static_cast<uint8_t>(row->code + i);
      c.dCoef = 1.0;
      c.dZeroDrift = 0.0;
      c.dRated = row->rated;
      c.dRange = row->range;
    }
  }
  // Without this reset, a new list whose selection has the same index as the old one would look
  // unchanged, and the handlers below would return without filling anything.
  m_nUnitIndex = m_nSensorIndex = -1;

  m_cbPrimary->clear();
  for (const char* t : row->groupPrimary) m_cbPrimary->addItem(qxfw::FromGbk(t));
  m_cbSecondary->clear();
  for (const char* t : row->secondary) m_cbSecondary->addItem(qxfw::FromGbk(t));
  // A change of kind puts this box back to the preset's state, also after OnExpert has enabled it.
  EnableItem(IDC_CH_SECONDARY, row->secondaryEnabled && !IsViewingMode());
  SetDlgItemText(IDC_CH_PRIMARY_LABEL, row->primaryLabel);
  SetDlgItemText(IDC_CH_SECONDARY_LABEL, row->secondaryLabel);
  SetDlgItemText(IDC_CH_NEWSENSOR_LABEL, row->newLabel);
  m_strNewSensor.clear();
  // The control is emptied along with the member because OnSelchangeUnit reads the text back from
  // a visible control, which would bring back the name typed for the other kind.
  SetDlgItemText(IDC_CH_NEWSENSOR, m_strNewSensor);
  m_pGrid->GetCell(0, COL_RATED)->strText = voltage ? "额定值(V)" : "额定值(A)";
  m_pGrid->GetCell(0, COL_RANGE)->strText = voltage ? "量程(V)" : "量程(A)";
  for (int r = 1; r <= m_nCount; ++r) {
    // The cells point at arrays owned by the dialog. The options come into play once OnExpert
    // turns these cells into combo cells.
    m_pGrid->GetCell(r, COL_RATED)->pOptions = voltage ? &m_VoltRated : &m_CurRated;
    m_pGrid->GetCell(r, COL_RANGE)->pOptions = voltage ? &m_VoltRange : &m_CurRange;
  }

  chnldlg::FillUnitList(m_cbUnit, *m_pFile, *row, static_cast<uint32_t>(m_Chnls[0].dwU2ID));
  OnSelchangeUnit();
  // Set after the chain has run, since OnSelchangeSensor clears the flag on its way.
  m_bSecondaryAsLoaded = keep;
  m_pGrid->viewport()->update();
}

void CAChnlGroupDlg::OnSelchangeUnit() {
  const int sel = m_cbUnit->currentIndex();
  if (sel == m_nUnitIndex) return;
  // A name typed for a new sensor outlives the emptied position list.
  if (QWidget* w = item(IDC_CH_NEWSENSOR); w && !w->isHidden()) m_strNewSensor = GetDlgItemText(IDC_CH_NEWSENSOR);
  m_cbPosition->clear();
  m_cbSensor->clear();
  // The sensor list is rebuilt for the new unit, so the same index now means another sensor and
  // must count as a new choice.
  m_nSensorIndex = -1;
  m_nUnitIndex = sel;
  m_nPosIndex = -1;
  // Null for the first item, the one without a unit; the position list then stays empty.
  UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, sel);
  const int kind = m_Chnls[0].byKind;
  if (unit) {
    chnldlg::AddItem(m_cbPosition, "【重新输入】", nullptr);
    chnldlg::AddPositionItems(m_cbPosition, *unit, kind, IsPhaseSet);
  }
  // Filling the list picks nothing: the edit keeps the sensor name.
  m_cbPosition->setCurrentIndex(-1);
  m_cbPosition->setEditText(qxfw::FromGbk(m_strNewSensor));

  m_strFreq = m_bStoredFreq ? qxcore::FormatG(static_cast<double>(m_Chnls[0].fFreq))
                            : qxcore::FormatG(chnldlg::UnitRatedFreq(*m_pFile, unit));
  m_strStoredFreq = m_bStoredFreq ? m_strFreq : std::string();
  m_bStoredFreq = false;
  // Has to reach the control before the sensor step, because OnSelchangeSensor reads the frequency
  // back from there.
  SetDlgItemText(IDC_CH_FREQ, m_strFreq);

  const chnldlg::KindPreset* row = chnldlg::KindPresetOf(m_nAppliedKind);
  if (!row) return;
  int select = chnldlg::FillSensorList(m_cbSensor, *m_pFile, *row, unit, kind, m_Chnls[0].dwU2ID);
  // When the channel's own sensor is not listed, the first stored sensor is taken, or the
  // new-sensor item if there is none: a count of 3 gives index 1, a count of 1 gives index 0.
  if (select < 0) select = m_cbSensor->count() > 1 ? 1 : 0;
  m_cbSensor->setCurrentIndex(select);
  OnSelchangeSensor();
}

// An item that carries a record is a stored sensor and shows its own ratings. The item without one
// starts a new sensor from the preset's values and opens the name field.
void CAChnlGroupDlg::OnSelchangeSensor() {
  const int sel = m_cbSensor->currentIndex();
  if (sel == m_nSensorIndex) return;
  m_nSensorIndex = sel;
  // Another sensor's secondary no longer belongs to the stored channels, so from here leaving the
  // field may set the ratings again.
  m_bSecondaryAsLoaded = false;
  // A frequency the user typed stays when the values go back to the controls.
  m_strFreq = GetDlgItemText(IDC_CH_FREQ);
  const chnldlg::KindPreset& row = *chnldlg::KindPresetOf(IsVoltage() ? IDC_CH_ACV : IDC_CH_ACI);
  QWidget* focus = nullptr;
  if (const UNIT2_STRUCT* s = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, sel)) {
    ShowItem(IDC_CH_NEWSENSOR_LABEL, false);
    // Hiding the list has an effect on OK: ChosenPosition takes a hidden list as no position, so a
    // stored sensor keeps its role and UpdateMap lets the map be filled automatically.
    ShowItem(IDC_CH_NEWSENSOR, false);
    m_strNewSensor.clear();
    m_strPrimary = qxcore::FormatG(s->Pt.dPrimary);
    m_strSecondary = qxcore::FormatG(s->Pt.dSecondary);
    if (!IsVoltage()) focus = m_cbSecondary;
  } else {
    ShowItem(IDC_CH_NEWSENSOR_LABEL, true);
    ShowItem(IDC_CH_NEWSENSOR, true);
    m_strPrimary = row.newPrimary;
    m_strSecondary = row.newSecondary;
    focus = item(row.newFocus);
  }
  UpdateData(false);
  SelectComboString(m_cbPrimary, m_strPrimary.c_str());
  FillRows();
  if (focus && focus->isEnabled()) focus->setFocus();
}

// Copies one way, from m_Chnls to the grid; the way back is in SaveChannels. With valuesOnly the
// names and coefficients in the grid are left alone.
void CAChnlGroupDlg::FillRows(bool valuesOnly) {
  for (int r = 1; r <= m_nCount; ++r) {
    const CHNL_STRUCT& c = m_Chnls[r - 1];
    if (!valuesOnly) m_pGrid->GetCell(r, COL_NAME)->strText = chnldlg::FieldText(c.szName);
    m_pGrid->GetCell(r, COL_RATED)->strText = qxcore::FormatG(c.dRated);
    m_pGrid->GetCell(r, COL_RANGE)->strText = qxcore::FormatG(c.dRange);
    if (!valuesOnly) m_pGrid->GetCell(r, COL_COEF)->strText = qxcore::FormatG(c.dCoef);
  }
  m_pGrid->viewport()->update();
}

void CAChnlGroupDlg::OnSelchangePosition() {
  const int sel = m_cbPosition->currentIndex();
  // Editing the text can leave the box without a current item. The last pick in m_nPosIndex is
  // then kept, so a position stays chosen while its label is being reworded.
  if (sel < 0) return;
  m_nPosIndex = sel;
  // "re-enter": the name field is for the user's own text again.
  if (!chnldlg::ItemRecord<const SENSORPOS_STRUCT>(m_cbPosition, sel)) m_cbPosition->setEditText(QString());
}

// Passes a new secondary value on to the ratings of the channels. Nothing happens when the value
// was refused or still stands as it was loaded.
void CAChnlGroupDlg::OnKillfocusSecondary() {
  chnldlg::Rating rating{};
  if (!chnldlg::LeaveSecondary(*this, IsVoltage(), m_strSecondary, m_bSecondaryAsLoaded, rating)) return;
  bool changed = false;
  for (int i = 0; i < m_nCount; ++i) {
    CHNL_STRUCT& c = m_Chnls[i];
    // A row that already has this rating also keeps its range, whatever that is.
    if (c.dRated == rating.rated) continue;
    c.dRated = rating.rated;
    // Only a whole-number range is replaced: going from 5 A to 1 A turns 200 into 40, while a
    // range of 7.5 stays because trunc gives 7.
    if (std::trunc(c.dRange) == c.dRange) c.dRange = rating.range;
    changed = true;
  }
  // Only the two columns that changed: names typed into the grid stay.
  if (changed) FillRows(true);
}

// Builds names from the stored sensor's name, or from the unit's name plus the typed text, the
// same joining PrepareSensor uses for a new sensor. With neither, the channel number is used. The
// names go to the grid alone and reach m_Chnls on OK.
void CAChnlGroupDlg::OnAutoName() {
  std::string base;
  const UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, m_nUnitIndex);
  if (const UNIT2_STRUCT* s = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, m_nSensorIndex)) {
    base = chnldlg::FieldText(s->szName);
  } else {
    std::string n = GetDlgItemText(IDC_CH_NEWSENSOR);
    TrimRight(n);
    m_strNewSensor = n;
    if (!n.empty()) base = unit ? chnldlg::FieldText(unit->szName) + n : n;
  }
  for (int r = 1; r <= m_nCount; ++r) {
    const char* q = QuantityName(m_Chnls[r - 1].byCode);
    m_pGrid->GetCell(r, COL_NAME)->strText = base.empty() ? Format("%d#模拟量通道%s", m_nFirst + r, q) : base + q;
  }
  m_pGrid->viewport()->update();
}

// Opens the value columns and the secondary box. The cells stay open when the kind changes later,
// as ApplyKind swaps their options but not their type.
void CAChnlGroupDlg::OnExpert() {
  if (IsViewingMode()) return;
  EnableItem(IDC_CH_SECONDARY, true);
  for (int r = 1; r <= m_nCount; ++r) {
    for (int c = COL_RATED; c <= COL_COEF; ++c) {
      GRID_CELL* cell = m_pGrid->GetCell(r, c);
      cell->nType = c == COL_COEF ? g_CellKindEdit : g_CellKindCombo;
      cell->nFormat = kRight;
      cell->crBack = kWhiteBack;
    }
  }
  m_pGrid->viewport()->update();
}

void CAChnlGroupDlg::OnDelete() {
  if (MessageBox(Format("确认将要删除该组 %d 个通道的数据！", m_nCount), "", qxfw::MB_YESNO | qxfw::MB_ICONQUESTION) ==
      qxfw::IDNO)
    return;
  // Works on the file's records directly and does not touch the sensor. The map is cleaned
  // afterwards because its entries are judged against the channels as they now stand.
  std::memset(m_pChnls, 0, sizeof(CHNL_STRUCT) * static_cast<size_t>(m_nCount));
  CleanChannelMap(*m_pFile);
  EndDialog(qxfw::IDOK);
}

// Nothing is written before SaveSensor: PrepareSensor only fills the local s, so a refusal in any
// check leaves the file as it was and the dialog open.
void CAChnlGroupDlg::OnOK() {
  if (!m_strOpenState.empty() && OpenState() == m_strOpenState) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  if (!UpdateData(true)) return;
  if (!CheckSensorFields()) return;

  const UNIT2_STRUCT* stored = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, m_nSensorIndex);
  const UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, m_nUnitIndex);
  m_pPos = chnldlg::ChosenPosition(m_cbPosition, m_nPosIndex);

  // Names a new sensor when the user typed nothing. With m_nFirst 6 and three voltage channels it
  // becomes 7#-9#通道TV.
  const std::string fallback =
      Format(IsVoltage() ? "%d#-%d#通道TV" : "%d#-%d#通道TA", m_nFirst + 1, m_nFirst + m_nCount);
  const chnldlg::SensorDraft draft{stored, unit, m_pPos, m_Chnls[0].byKind, m_strNewSensor, fallback, SensorRoleCode()};
  UNIT2_STRUCT s{};
  if (!chnldlg::PrepareSensor(*this, *m_pFile, draft, s)) return;
  if (!CheckRows()) return;
  chnldlg::SetTransformerValues(s, m_strPrimary, m_strSecondary);
  bool changed = chnldlg::SaveSensor(*m_pFile, s, stored);

  uint32_t oldSensors[4] = {};
  // Must be read before SaveChannels overwrites these records, as UpdateMap needs the former
  // sensors to find the entries that no longer hold.
  for (int i = 0; i < m_nCount; ++i) oldSensors[i] = m_pChnls[i].byUsed ? m_pChnls[i].dwU2ID : 0;
  // A new sensor has ID 0 until it is saved, so s.dwID is read only after SaveSensor.
  if (SaveChannels(unit, s.dwID)) changed = true;
  if (!changed) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  UpdateMap(unit, oldSensors, s.dwID);
  EndDialog(qxfw::IDOK);
}

// Tests the members that UpdateData(true) has just filled, so it must follow that call.
bool CAChnlGroupDlg::CheckSensorFields() {
  const chnldlg::Refusal sensor = chnldlg::CheckSensorValues(m_strPrimary, m_strSecondary);
  if (sensor.text) {
    chnldlg::Refuse(*this, sensor.text, sensor.id);
    return false;
  }
  const double freq = qxcore::ParseDouble(m_strFreq.c_str());
  // isfinite is needed beside the comparison because NaN <= 0 is false and would pass.
  if (!std::isfinite(freq) || freq <= 0) {
    chnldlg::Refuse(*this, "额定频率值太小！", IDC_CH_FREQ);
    return false;
  }
  return true;
}

uint8_t CAChnlGroupDlg::SensorRoleCode() const {
  int ticked = 0, onlyCode = 0;
  for (int r = 1; r <= m_nCount; ++r)
    if (Ticked(r)) {
      ++ticked;
      onlyCode = m_Chnls[r - 1].byCode;
    }
  // With just row 2 ticked this is the code of m_Chnls[1]; with rows 1 and 3 ticked it is 0, since
  // the sensor then serves more than one quantity.
  return static_cast<uint8_t>(ticked == 1 ? onlyCode : 0);
}

// Stops at the first failing row and skips unticked ones, whose values are never saved. The
// trimmed name is put back into the grid because SaveChannels reads it from there.
bool CAChnlGroupDlg::CheckRows() {
  auto fail = [this](const std::string& text) {
    chnldlg::Refuse(*this, text, 0);
    return false;
  };
  for (int r = 1; r <= m_nCount; ++r) {
    if (!Ticked(r)) continue;
    const int number = m_nFirst + r;
    std::string name = m_pGrid->GetItemText(r, COL_NAME);
    TrimRight(name);
    m_pGrid->SetItemText(r, COL_NAME, name);
    if (name.empty()) return fail(Format("请指定【通道%d】名称！", number));
    if (!CheckNameChars(name.c_str())) return false;
    if (chnldlg::RatingTooSmall(qxcore::ParseDouble(m_pGrid->GetItemText(r, COL_RATED).c_str())))
      return fail(Format("【通道%d】二次侧额定值太小！", number));
    if (chnldlg::RatingTooSmall(qxcore::ParseDouble(m_pGrid->GetItemText(r, COL_RANGE).c_str())))
      return fail(Format("【通道%d】量程太小！", number));
    if (chnldlg::CoefTooSmall(qxcore::ParseDouble(m_pGrid->GetItemText(r, COL_COEF).c_str())))
      return fail(Format("【通道%d】的修正系数不能是0！", number));
  }
  return true;
}

// Completes m_Chnls from the grid and compares the whole block with the file, so an OK without a
// real difference writes nothing. Expects rows that CheckRows has passed.
bool CAChnlGroupDlg::SaveChannels(const UNIT1_STRUCT* unit, uint32_t sensorID) {
  const float freq = static_cast<float>(qxcore::ParseDouble(m_strFreq.c_str()));
  for (int r = 1; r <= m_nCount; ++r) {
    CHNL_STRUCT& c = m_Chnls[r - 1];
    if (!Ticked(r)) {
      // An unticked row is saved as an all-zero record, which marks the channel as unused and cuts
      // its link to the sensor.
      std::memset(&c, 0, sizeof c);
      continue;
    }
    c.byUsed = 1;
    if (unit) {
      c.byU1Type = unit->byType;
      c.byU1SubType = unit->bySubType;
    }
    const std::string rated = m_pGrid->GetItemText(r, COL_RATED);
    const std::string range = m_pGrid->GetItemText(r, COL_RANGE);
    const std::string coef = m_pGrid->GetItemText(r, COL_COEF);
    wir::SetName(c.szName, m_pGrid->GetItemText(r, COL_NAME).c_str());
    c.dRated = qxcore::ParseDouble(rated.c_str());
    c.dRange = qxcore::ParseDouble(range.c_str());
    c.dCoef = qxcore::ParseDouble(coef.c_str());
    // A value shown unchanged keeps its exact stored bits.
    const CHNL_STRUCT& old = m_pChnls[r - 1];
    if (rated == qxcore::FormatG(old.dRated)) c.dRated = old.dRated;
    if (range == qxcore::FormatG(old.dRange)) c.dRange = old.dRange;
    if (coef == qxcore::FormatG(old.dCoef)) c.dCoef = old.dCoef;
    // The frequency shown from the channels, left as it was, keeps each
    // channel's own.
    c.fFreq = !m_strStoredFreq.empty() && m_strFreq == m_strStoredFreq && old.byUsed && old.fFreq >= 1.0f
                  ? old.fFreq
                  : freq;
    c.dwU2ID = sensorID;
  }
  const size_t bytes = sizeof(CHNL_STRUCT) * static_cast<size_t>(m_nCount);
  if (std::memcmp(m_Chnls, m_pChnls, bytes) == 0) return false;
  std::memcpy(m_pChnls, m_Chnls, bytes);
  return true;
}

// Runs after SaveChannels. Old links are dropped first, then a chosen unit and position give one
// entry per ticked row.
void CAChnlGroupDlg::UpdateMap(const UNIT1_STRUCT* unit, const uint32_t (&oldSensors)[4], uint32_t sensorID) {
  // An unticked row passes 0 as its new sensor, so its entries with the old one are dropped too.
  for (int i = 0; i < m_nCount; ++i)
    chnldlg::DropStaleEntries(*m_pFile, m_nFirst + i, oldSensors[i], m_Chnls[i].byUsed ? sensorID : 0);

  std::vector<U1U2CH_MAP> chosen;
  if (unit && m_pPos) {
    const uint32_t unitID = unit->dwID;
    auto store = [&](int i, uint16_t role, uint16_t group) {
      const uint8_t code = m_Chnls[i].byCode;
      // Unit, role, group and code identify an entry. If one exists it is turned to this channel
      // and sensor instead of a second one being added under the same key.
      if (U1U2CH_MAP* e = m_pFile->U1U2CHMapGet(unitID, role, group, code)) {
        e->wChnl = static_cast<uint16_t>(m_nFirst + i);
        e->dwU2ID = sensorID;
        if (m_pFile->U1U2CHMapIsValid(e)) chosen.push_back(*e);
        return;
      }
      U1U2CH_MAP entry{};
      entry.wChnl = static_cast<uint16_t>(m_nFirst + i);
      entry.wRole = role;
      entry.wKind = group;
      entry.byCode = code;
      entry.byReversed = 0;
      entry.dwU1ID = unitID;
      entry.dwU2ID = sensorID;
      m_pFile->U1U2CHMapSave(entry);
      // Only entries that pass the validity test are remembered, so the message at the end is
      // about entries that were good and still got lost in the cleaning.
      if (m_pFile->U1U2CHMapIsValid(&entry)) chosen.push_back(entry);
    };
    for (int i = 0; i < 3; ++i)
      if (Ticked(i + 1)) store(i, m_pPos->wCode, m_pPos->wGroup);
    // The fourth row does not share the position of the three phases: it takes the matching
    // zero-sequence role, and gets no entry if the position has none.
    if (m_nCount == 4 && Ticked(4)) {
      uint16_t zsRole = 0, zsKind = 0;
      if (GetZeroSeqRole(m_pPos->wCode, zsRole, zsKind) != wir::ROLE_NO_ZS) store(3, zsRole, zsKind);
    }
  } else {
    // Reached without a unit or a position, which includes the choice of a stored sensor.
    m_pFile->U1U2CHMapFill();
  }
  // Rows unticked in this OK leave entries on channels no longer in use.
  if (!chnldlg::CleanMapKeeping(*m_pFile, chosen)) MessageBox(chnldlg::kMapNotKept, "", qxfw::MB_ICONINFORMATION);
}
