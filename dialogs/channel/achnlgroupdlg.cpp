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
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "platform/ui/gbk.h"
#include "ui_645_analog_group.h"

using chnldlg::Format;

namespace {

constexpr unsigned kLeft = 0x8024, kCentre = 0x8025, kRight = 0x8026;
constexpr qxfw::COLORREF kGreyBack = 0xE1E1E1, kWhiteBack = 0xFFFFFF;

// The check marks of column 0: an empty box and a tick, 16 pixels each, on
// the green mask colour.
QPixmap CheckStrip() {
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

const char* const kPhases[] = {"A", "B", "C", "N"};

}  // namespace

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
      {6081, qxfw::Clicked, [this] { OnKind(6081); }},
      {6082, qxfw::Clicked, [this] { OnKind(6082); }},
      {6018, qxfw::SelChange, [this] { OnSelchangeUnit(); }},
      {6022, qxfw::SelChange, [this] { OnSelchangeSensor(); }},
      {6033, qxfw::SelChange, [this] { OnSelchangePosition(); }},
      {6039, qxfw::KillFocus, [this] { OnKillfocusSecondary(); }},
      {6027, qxfw::Clicked, [this] { OnAutoName(); }},
      {6012, qxfw::Clicked, [this] { OnDelete(); }},
      {6134, qxfw::Clicked, [this] { OnExpert(); }},
  });
}

void CAChnlGroupDlg::DoDataExchange(qxfw::DataExchange& dx) {
  dx.text(6141, m_strFreq);
  dx.text(6039, m_strSecondary);
  dx.text(6024, m_strPrimary);
  dx.text(6033, m_strNewSensor);
}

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
  g->SetColumnCount(6);
  g->SetFixedColumnCount(2);
  const int widths[] = {56, 40, 256, 76, 72, 72};
  const char* headers[] = {"编号", "相别", "通道名称", "额定值", "量程", "修正系数"};
  for (int c = 0; c < 6; ++c) {
    g->SetColumnWidth(c, widths[c]);
    GRID_CELL* h = g->GetCell(0, c);
    h->strText = headers[c];
    h->nFormat = kCentre;
  }
  for (int r = 1; r <= m_nCount; ++r) {
    GRID_CELL* c0 = g->GetCell(r, 0);
    c0->nType = g_CellKindCheck;
    c0->nFormat = kLeft;
    c0->strText = Format("%d", m_nFirst + r);
    c0->nImage = 1;
    GRID_CELL* c1 = g->GetCell(r, 1);
    c1->nType = GVT_READONLY;
    c1->nFormat = kCentre;
    c1->strText = kPhases[r - 1];
    GRID_CELL* c2 = g->GetCell(r, 2);
    c2->nType = g_CellKindEdit;
    c2->nFormat = kLeft;
    for (int c = 3; c <= 5; ++c) {
      GRID_CELL* cell = g->GetCell(r, c);
      cell->nType = GVT_READONLY;
      cell->nFormat = kRight;
      cell->crBack = kGreyBack;
    }
  }
  g->ResetScrollBars();
}

bool CAChnlGroupDlg::OnInitDialog() {
  m_cbFreq = itemAs<QComboBox>(6141);
  m_cbSecondary = itemAs<QComboBox>(6039);
  m_cbPrimary = itemAs<QComboBox>(6024);
  m_cbSensor = itemAs<QComboBox>(6022);
  m_cbUnit = itemAs<QComboBox>(6018);
  m_cbPosition = itemAs<QComboBox>(6033);
  m_pGrid = itemAs<CGridCtrl>(6212);

  for (const char* f : {"50.00", "60.00", "100.00", "400.00"}) m_cbFreq->addItem(qxfw::FromGbk(f));
  m_Images.Create(CheckStrip(), 16, QColor(0, 255, 0));
  SetupGrid();
  auto* expert = new QShortcut(QKeySequence(QStringLiteral("Alt+#")), this);
  QObject::connect(expert, &QShortcut::activated, this, [this] {
    if (QWidget* b = item(6134); b && b->isEnabled()) OnExpert();
  });
  UpdateData(false);

  m_bNewGroup = 0;
  for (int i = 0; i + 1 < m_nCount; ++i) {
    const CHNL_STRUCT& c = m_pChnls[i];
    const CHNL_STRUCT& next = m_pChnls[i + 1];
    if (!c.byUsed || c.byKind != next.byKind || c.byCode + 1 != next.byCode ||
        (c.byKind != wir::CHK_ACV && c.byKind != wir::CHK_ACI)) {
      m_bNewGroup = 1;
      break;
    }
  }
  const int button = !m_bNewGroup && m_pChnls[0].byKind == wir::CHK_ACV ? 6081 : 6082;
  if (m_bNewGroup) ShowItem(6012, false);
  itemAs<QAbstractButton>(button)->setChecked(true);
  ApplyKind(button);

  if (IsViewingMode()) {
    for (int id : {6081, 6082, 6027, 6018, 6022, 6024, 6039, 6141, 6033, 6012, 6134, qxfw::IDOK})
      EnableItem(id, false);
  }
  if (!m_bNewGroup) m_strOpenState = OpenState();
  return true;
}

std::string CAChnlGroupDlg::OpenState() const {
  std::string state = chnldlg::FieldsState(*this);
  for (int r = 1; r <= m_nCount; ++r) {
    state += std::to_string(m_pGrid->GetCell(r, 0)->nImage);
    for (int c = 2; c <= 5; ++c) state += '|' + m_pGrid->GetItemText(r, c);
    state += '\n';
  }
  return state;
}

void CAChnlGroupDlg::OnKind(int button) { ApplyKind(button); }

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
      std::memset(&c, 0, sizeof c);
      c.byUsed = 1;
      c.byKind = kind;
      c.byCode = static_cast<uint8_t>(row->code + i);
      c.dCoef = 1.0;
      c.dZeroDrift = 0.0;
      c.dRated = row->rated;
      c.dRange = row->range;
    }
  }
  m_nUnitIndex = m_nSensorIndex = -1;

  m_cbPrimary->clear();
  for (const char* t : row->groupPrimary) m_cbPrimary->addItem(qxfw::FromGbk(t));
  m_cbSecondary->clear();
  for (const char* t : row->secondary) m_cbSecondary->addItem(qxfw::FromGbk(t));
  EnableItem(6039, row->secondaryEnabled && !IsViewingMode());
  SetDlgItemText(6202, voltage ? "原边额定值(KV)" : "原边额定值(A)");
  SetDlgItemText(6204, voltage ? "副边额定值(KV)" : "副边额定值(A)");
  SetDlgItemText(6206, row->newLabel);
  m_strNewSensor.clear();
  SetDlgItemText(6033, m_strNewSensor);
  m_pGrid->GetCell(0, 3)->strText = voltage ? "额定值(V)" : "额定值(A)";
  m_pGrid->GetCell(0, 4)->strText = voltage ? "量程(V)" : "量程(A)";
  for (int r = 1; r <= m_nCount; ++r) {
    m_pGrid->GetCell(r, 3)->pOptions = voltage ? &m_VoltRated : &m_CurRated;
    m_pGrid->GetCell(r, 4)->pOptions = voltage ? &m_VoltRange : &m_CurRange;
  }

  chnldlg::FillUnitList(m_cbUnit, *m_pFile, *row, static_cast<uint32_t>(m_Chnls[0].dwU2ID));
  OnSelchangeUnit();
  m_bSecondaryAsLoaded = keep;
  m_pGrid->viewport()->update();
}

void CAChnlGroupDlg::OnSelchangeUnit() {
  const int sel = m_cbUnit->currentIndex();
  if (sel == m_nUnitIndex) return;
  // A name typed for a new sensor outlives the emptied position list.
  if (QWidget* w = item(6033); w && !w->isHidden()) m_strNewSensor = GetDlgItemText(6033);
  m_cbPosition->clear();
  m_cbSensor->clear();
  m_nSensorIndex = -1;
  m_nUnitIndex = sel;
  m_nPosIndex = -1;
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
  SetDlgItemText(6141, m_strFreq);

  const chnldlg::KindPreset* row = chnldlg::KindPresetOf(m_nAppliedKind);
  if (!row) return;
  int select = chnldlg::FillSensorList(m_cbSensor, *m_pFile, *row, unit, kind, m_Chnls[0].dwU2ID);
  if (select < 0) select = m_cbSensor->count() > 1 ? 1 : 0;
  m_cbSensor->setCurrentIndex(select);
  OnSelchangeSensor();
}

void CAChnlGroupDlg::OnSelchangeSensor() {
  const int sel = m_cbSensor->currentIndex();
  if (sel == m_nSensorIndex) return;
  m_nSensorIndex = sel;
  m_bSecondaryAsLoaded = false;
  // A frequency the user typed stays when the values go back to the controls.
  m_strFreq = GetDlgItemText(6141);
  const bool voltage = IsVoltage();
  QWidget* focus = nullptr;
  if (const UNIT2_STRUCT* s = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, sel)) {
    ShowItem(6206, false);
    ShowItem(6033, false);
    m_strNewSensor.clear();
    m_strPrimary = qxcore::FormatG(s->Pt.dPrimary);
    m_strSecondary = qxcore::FormatG(s->Pt.dSecondary);
    if (!voltage) focus = m_cbSecondary;
  } else {
    ShowItem(6206, true);
    ShowItem(6033, true);
    m_strPrimary = voltage ? "500.00" : "2500";
    m_strSecondary = voltage ? "0.10" : "5";
    focus = voltage ? m_cbPrimary : m_cbSecondary;
  }
  UpdateData(false);
  SelectComboString(m_cbPrimary, m_strPrimary.c_str());
  FillRows();
  if (focus && focus->isEnabled()) focus->setFocus();
}

void CAChnlGroupDlg::FillRows(bool valuesOnly) {
  for (int r = 1; r <= m_nCount; ++r) {
    const CHNL_STRUCT& c = m_Chnls[r - 1];
    if (!valuesOnly) m_pGrid->GetCell(r, 2)->strText = chnldlg::FieldText(c.szName);
    m_pGrid->GetCell(r, 3)->strText = qxcore::FormatG(c.dRated);
    m_pGrid->GetCell(r, 4)->strText = qxcore::FormatG(c.dRange);
    if (!valuesOnly) m_pGrid->GetCell(r, 5)->strText = qxcore::FormatG(c.dCoef);
  }
  m_pGrid->viewport()->update();
}

void CAChnlGroupDlg::OnSelchangePosition() {
  const int sel = m_cbPosition->currentIndex();
  if (sel < 0) return;
  m_nPosIndex = sel;
  // "re-enter": the name field is for the user's own text again.
  if (!chnldlg::ItemRecord<const SENSORPOS_STRUCT>(m_cbPosition, sel)) m_cbPosition->setEditText(QString());
}

void CAChnlGroupDlg::OnKillfocusSecondary() {
  const bool voltage = IsVoltage();
  const std::string text = GetDlgItemText(6039);
  const double x = qxcore::ParseDouble(text.c_str());
  const double old = qxcore::ParseDouble(m_strSecondary.c_str());
  if (x != old) {
    if (x * 1000 < 1) {
      MessageBox(voltage ? "输入的交流电压互感器【副边额定值(KV)】太小！\n\n请重新指定！"
                         : "输入的交流电流互感器【副边额定值(A)】太小！\n\n请重新指定！",
                 "", qxfw::MB_ICONINFORMATION);
      m_cbSecondary->setFocus();
      return;
    }
    m_strSecondary = text;
    m_bSecondaryAsLoaded = false;
  }
  // Channels rated apart from their sensor keep their ratings until the user
  // gives a secondary value.
  if (m_bSecondaryAsLoaded) return;
  const double rated = voltage ? 1000.0 * x / std::sqrt(3.0) : x;
  const double range = voltage ? 180.0 : 40.0 * x;
  bool changed = false;
  for (int i = 0; i < m_nCount; ++i) {
    CHNL_STRUCT& c = m_Chnls[i];
    if (c.dRated == rated) continue;
    c.dRated = rated;
    if (std::trunc(c.dRange) == c.dRange) c.dRange = range;
    changed = true;
  }
  // Only the two columns that changed: names typed into the grid stay.
  if (changed) FillRows(true);
}

void CAChnlGroupDlg::OnAutoName() {
  std::string base;
  const UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, m_nUnitIndex);
  if (const UNIT2_STRUCT* s = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, m_nSensorIndex)) {
    base = chnldlg::FieldText(s->szName);
  } else {
    std::string n = GetDlgItemText(6033);
    TrimRight(n);
    m_strNewSensor = n;
    if (!n.empty()) base = unit ? chnldlg::FieldText(unit->szName) + n : n;
  }
  for (int r = 1; r <= m_nCount; ++r) {
    const char* q = QuantityName(m_Chnls[r - 1].byCode);
    m_pGrid->GetCell(r, 2)->strText = base.empty() ? Format("%d#模拟量通道%s", m_nFirst + r, q) : base + q;
  }
  m_pGrid->viewport()->update();
}

void CAChnlGroupDlg::OnExpert() {
  if (IsViewingMode()) return;
  EnableItem(6039, true);
  for (int r = 1; r <= m_nCount; ++r) {
    for (int c = 3; c <= 5; ++c) {
      GRID_CELL* cell = m_pGrid->GetCell(r, c);
      cell->nType = c == 5 ? g_CellKindEdit : g_CellKindCombo;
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
  std::memset(m_pChnls, 0, sizeof(CHNL_STRUCT) * static_cast<size_t>(m_nCount));
  CleanChannelMap(*m_pFile);
  EndDialog(qxfw::IDOK);
}

void CAChnlGroupDlg::OnOK() {
  if (!m_strOpenState.empty() && OpenState() == m_strOpenState) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  if (!UpdateData(true)) return;
  auto fail = [this](const std::string& text, int id) {
    MessageBox(text, "", qxfw::MB_ICONSTOP);
    if (id > 0)
      if (QWidget* w = item(id)) w->setFocus();
  };
  const double primary = qxcore::ParseDouble(m_strPrimary.c_str());
  const double secondary = qxcore::ParseDouble(m_strSecondary.c_str());
  const double freq = qxcore::ParseDouble(m_strFreq.c_str());
  if (primary < 0.001) return fail("原边额定值太小！", 6024);
  if (secondary * 10000 < 1) return fail("副边额定值太小！", 6039);
  if (freq <= 0) return fail("额定频率值太小！", 6141);

  UNIT2_STRUCT* stored = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, m_nSensorIndex);
  const UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, m_nUnitIndex);
  // A position counts only while its list is shown (for a new sensor).
  m_pPos = nullptr;
  if (m_nPosIndex > 0 && item(6033) && !item(6033)->isHidden())
    m_pPos = chnldlg::ItemRecord<const SENSORPOS_STRUCT>(m_cbPosition, m_nPosIndex);
  const uint8_t kind = m_Chnls[0].byKind;

  UNIT2_STRUCT s{};
  if (!stored) {
    std::string n = m_strNewSensor;
    TrimRight(n);
    if (n.empty())
      n = Format(IsVoltage() ? "%d#-%d#通道TV" : "%d#-%d#通道TA", m_nFirst + 1, m_nFirst + m_nCount);
    if (!CheckNameChars(n.c_str())) {
      item(6033)->setFocus();
      return;
    }
    s.byKind = kind;
    wir::SetName(s.szName, ((unit ? chnldlg::FieldText(unit->szName) : std::string()) + n).c_str());
    s.dwOwner = unit ? unit->dwID : 0;
    if (m_pPos) {
      s.bySide = m_pPos->nSide;
      s.byRole = static_cast<uint8_t>(m_pPos->wCode);
    } else if (unit) {
      // The role reading would give it, so that the entries built from it
      // carry a role from the start.
      int ticked = 0, onlyCode = 0;
      for (int r = 1; r <= m_nCount; ++r)
        if (m_pGrid->GetCell(r, 0)->nImage != 0) {
          ++ticked;
          onlyCode = m_Chnls[r - 1].byCode;
        }
      s.byRole = static_cast<uint8_t>(
          DerivedRole(unit->byType, s.byKind, s.bySide, static_cast<uint8_t>(ticked == 1 ? onlyCode : 0)));
    }
    if (const UNIT2_STRUCT* same = FindU2ByName(*m_pFile, s.szName)) {
      fail(Format("已经存在同名的传感器，请检查是否重复配置！\n\n【%s】", chnldlg::FieldText(same->szName).c_str()), 0);
      return;
    }
  } else {
    s = *stored;
  }

  for (int r = 1; r <= m_nCount; ++r) {
    if (m_pGrid->GetCell(r, 0)->nImage == 0) continue;
    const int number = m_nFirst + r;
    std::string name = m_pGrid->GetItemText(r, 2);
    TrimRight(name);
    m_pGrid->SetItemText(r, 2, name);
    if (name.empty()) return fail(Format("请指定【通道%d】名称！", number), 0);
    if (!CheckNameChars(name.c_str())) return;
    if (qxcore::ParseDouble(m_pGrid->GetItemText(r, 3).c_str()) * 1000 < 1)
      return fail(Format("【通道%d】二次侧额定值太小！", number), 0);
    if (qxcore::ParseDouble(m_pGrid->GetItemText(r, 4).c_str()) * 1000 < 1)
      return fail(Format("【通道%d】量程太小！", number), 0);
    if (qxcore::ParseDouble(m_pGrid->GetItemText(r, 5).c_str()) * 1000000 < 1)
      return fail(Format("【通道%d】的修正系数不能是0！", number), 0);
  }

  s.Pt.dPrimary = primary;
  s.Pt.dSecondary = secondary;
  s.Pt.dRatio = primary / secondary;
  bool changed = false;
  if (!stored || std::memcmp(&s, stored, sizeof s) != 0) {
    m_pFile->SaveUnit(s);  // the sensor list's pointers may be stale from here
    stored = nullptr;
    changed = true;
  }

  for (int r = 1; r <= m_nCount; ++r) {
    CHNL_STRUCT& c = m_Chnls[r - 1];
    if (m_pGrid->GetCell(r, 0)->nImage == 0) {
      std::memset(&c, 0, sizeof c);
      continue;
    }
    c.byUsed = 1;
    if (unit) {
      c.byU1Type = unit->byType;
      c.byU1SubType = unit->bySubType;
    }
    wir::SetName(c.szName, m_pGrid->GetItemText(r, 2).c_str());
    c.dRated = qxcore::ParseDouble(m_pGrid->GetItemText(r, 3).c_str());
    c.dRange = qxcore::ParseDouble(m_pGrid->GetItemText(r, 4).c_str());
    c.dCoef = qxcore::ParseDouble(m_pGrid->GetItemText(r, 5).c_str());
    // A value shown unchanged keeps its exact stored bits.
    const CHNL_STRUCT& old = m_pChnls[r - 1];
    if (m_pGrid->GetItemText(r, 3) == qxcore::FormatG(old.dRated)) c.dRated = old.dRated;
    if (m_pGrid->GetItemText(r, 4) == qxcore::FormatG(old.dRange)) c.dRange = old.dRange;
    if (m_pGrid->GetItemText(r, 5) == qxcore::FormatG(old.dCoef)) c.dCoef = old.dCoef;
    // The frequency shown from the channels, left as it was, keeps each
    // channel's own.
    c.fFreq = !m_strStoredFreq.empty() && m_strFreq == m_strStoredFreq && old.byUsed && old.fFreq >= 1.0f
                  ? old.fFreq
                  : static_cast<float>(freq);
    c.dwU2ID = s.dwID;
  }
  const size_t bytes = sizeof(CHNL_STRUCT) * static_cast<size_t>(m_nCount);
  uint32_t oldSensors[4] = {};
  for (int i = 0; i < m_nCount; ++i) oldSensors[i] = m_pChnls[i].byUsed ? m_pChnls[i].dwU2ID : 0;
  if (std::memcmp(m_Chnls, m_pChnls, bytes) != 0) {
    std::memcpy(m_pChnls, m_Chnls, bytes);
    changed = true;
  }
  if (!changed) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  for (int i = 0; i < m_nCount; ++i)
    chnldlg::DropStaleEntries(*m_pFile, m_nFirst + i, oldSensors[i], m_Chnls[i].byUsed ? s.dwID : 0);

  std::vector<U1U2CH_MAP> chosen;
  if (unit && m_pPos) {
    const uint32_t unitID = unit->dwID;
    auto store = [&](int i, uint16_t role, uint16_t group) {
      const uint8_t code = m_Chnls[i].byCode;
      if (U1U2CH_MAP* e = m_pFile->U1U2CHMapGet(unitID, role, group, code)) {
        e->wChnl = static_cast<uint16_t>(m_nFirst + i);
        e->dwU2ID = s.dwID;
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
      entry.dwU2ID = s.dwID;
      m_pFile->U1U2CHMapSave(entry);
      if (m_pFile->U1U2CHMapIsValid(&entry)) chosen.push_back(entry);
    };
    for (int i = 0; i < 3; ++i)
      if (m_pGrid->GetCell(i + 1, 0)->nImage != 0) store(i, m_pPos->wCode, m_pPos->wGroup);
    if (m_nCount == 4 && m_pGrid->GetCell(4, 0)->nImage != 0) {
      uint16_t zsRole = 0, zsKind = 0;
      if (GetZeroSeqRole(m_pPos->wCode, zsRole, zsKind) != wir::ROLE_NO_ZS) store(3, zsRole, zsKind);
    }
  } else {
    m_pFile->U1U2CHMapFill();
  }
  // Rows unticked in this OK leave entries on channels no longer in use.
  if (!chnldlg::CleanMapKeeping(*m_pFile, chosen)) MessageBox(chnldlg::kMapNotKept, "", qxfw::MB_ICONINFORMATION);
  EndDialog(qxfw::IDOK);
}
