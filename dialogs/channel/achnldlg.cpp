#include "dialogs/channel/achnldlg.h"

#include <QComboBox>
#include <QKeySequence>
#include <QShortcut>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/mode.h"
#include "common/textutil.h"
#include "dialogs/channel/chnlutil.h"
#include "dialogs/sensorpos.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "ui_646_analog_channel.h"

using chnldlg::Format;

namespace {

constexpr int kKindButtons[] = {6081, 6082, 6083, 6084, 6085};
// The sensor group (AC kinds) and the conversion group (DC kinds).
constexpr int kSensorGroup[] = {6207, 6202, 6024, 6204, 6039, 6169, 6141};
constexpr int kConvGroup[] = {6208, 6210, 6025, 6211, 6026, 6069, 6032, 6212, 6028, 6213};

bool IsAC(int kind) { return kind == wir::CHK_ACV || kind == wir::CHK_ACI; }

}  // namespace

CAChnlDlg::CAChnlDlg(CWIRFile* file, int index, QWidget* parent)
    : Dialog(IDD, qxfw::Template<Ui::AChnlDlg>(), parent), m_pFile(file), m_nChnl(index) {
  m_pChnl = m_pFile->GetAChnl(index);
  m_strName = chnldlg::FieldText(m_pChnl->szName);
  std::vector<qxfw::Handler> handlers;
  for (int b : kKindButtons) handlers.emplace_back(b, qxfw::Clicked, [this, b] { OnKind(b); });
  handlers.emplace_back(6018, qxfw::SelChange, [this] { OnSelchangeUnit(); });
  handlers.emplace_back(6022, qxfw::SelChange, [this] { OnSelchangeSensor(); });
  handlers.emplace_back(6033, qxfw::SelChange, [this] { OnSelchangePosition(); });
  handlers.emplace_back(6039, qxfw::KillFocus, [this] { OnKillfocusSecondary(); });
  handlers.emplace_back(6028, qxfw::KillFocus, [this] { OnKillfocusTestInput(); });
  handlers.emplace_back(6069, qxfw::Clicked, [this] { OnUnitFlag(); });
  handlers.emplace_back(6027, qxfw::Clicked, [this] { OnAutoName(); });
  handlers.emplace_back(6134, qxfw::Clicked, [this] { OnExpert(); });
  handlers.emplace_back(6012, qxfw::Clicked, [this] { OnDelete(); });
  SetHandlers(std::move(handlers));
}

const chnldlg::KindPreset* CAChnlDlg::AppliedRow() const { return chnldlg::KindPresetOf(m_nAppliedKind); }

void CAChnlDlg::DoDataExchange(qxfw::DataExchange& dx) {
  dx.text(6011, m_strName, static_cast<int>(wir::kNameMax));
  chnldlg::NumberG(dx, *this, 6047, m_dRated);
  chnldlg::NumberG(dx, *this, 6100, m_dRange);
  chnldlg::NumberG(dx, *this, 6176, m_dCoef);
  chnldlg::NumberG(dx, *this, 6016, m_dZeroDrift);
  chnldlg::NumberG(dx, *this, 6025, m_dA);
  chnldlg::NumberG(dx, *this, 6026, m_dB);
  dx.text(6024, m_strPrimary);
  dx.text(6039, m_strSecondary);
  dx.text(6141, m_strFreq);
  dx.text(6033, m_strNewSensor);
  dx.comboIndex(6063, m_nQuantity);
  dx.check(6140, m_nReversed);
  dx.check(6069, m_nUnitFlag);
  dx.text(6032, m_strUnitText, 7);
}

bool CAChnlDlg::OnInitDialog() {
  m_cbFreq = itemAs<QComboBox>(6141);
  m_cbSensor = itemAs<QComboBox>(6022);
  m_cbUnit = itemAs<QComboBox>(6018);
  m_cbSecondary = itemAs<QComboBox>(6039);
  m_cbPrimary = itemAs<QComboBox>(6024);
  m_cbPosition = itemAs<QComboBox>(6033);
  m_cbQuantity = itemAs<QComboBox>(6063);

  setWindowTitle(qxfw::FromGbk(Format("%s - [%d#模拟量通道]", qxfw::ToGbk(windowTitle()).c_str(), m_nChnl + 1)));
  for (const char* f : {"50.00", "60.00", "100.00", "150.00", "400.00"}) m_cbFreq->addItem(qxfw::FromGbk(f));
  // The hidden expert button is reached by its mnemonic only.
  auto* expert = new QShortcut(QKeySequence(QStringLiteral("Alt+#")), this);
  QObject::connect(expert, &QShortcut::activated, this, [this] {
    if (QWidget* b = item(6134); b && b->isEnabled()) OnExpert();
  });

  UpdateData(false);
  if (m_pChnl->byUsed) {
    const int kind = m_pChnl->byKind;
    if (kind >= 1 && kind <= 5) {
      itemAs<QAbstractButton>(kKindButtons[kind - 1])->setChecked(true);
      ApplyKind(kKindButtons[kind - 1]);
    } else {
      // No kind to apply: neither kind's fields are shown until one is.
      itemAs<QAbstractButton>(6081)->setChecked(true);
      for (int id : kSensorGroup) ShowItem(id, false);
      for (int id : kConvGroup) ShowItem(id, false);
    }
  } else {
    itemAs<QAbstractButton>(6084)->setChecked(true);
    ApplyKind(6084);
    ShowItem(6012, false);
  }

  if (IsViewingMode()) {
    for (int id : {6081, 6082, 6083, 6084, 6085, 6018, 6022, 6024, 6039, 6141, 6033, 6063, 6047, 6100, 6027,
                   6140, 6011, 6176, 6016, 6025, 6026, 6069, 6032, 6012, 6134, qxfw::IDOK})
      EnableItem(id, false);
  }
  if (m_pChnl->byUsed) m_strOpenState = chnldlg::FieldsState(*this);
  return true;
}

void CAChnlDlg::OnKind(int button) {
  KeepTypedTexts();
  ApplyKind(button);
}

void CAChnlDlg::KeepTypedTexts() {
  m_strName = GetDlgItemText(6011);
  m_strUnitText = GetDlgItemText(6032);
  if (Shown(6033)) m_strNewSensor = GetDlgItemText(6033);
  // The quantity and the frequency the user picked stay picked when a later
  // step puts all values back.
  m_nQuantity = m_cbQuantity->currentIndex();
  m_strFreq = GetDlgItemText(6141);
}

bool CAChnlDlg::Shown(int id) const {
  QWidget* w = item(id);
  return w && !w->isHidden();
}

void CAChnlDlg::EnableUnitText() {
  if (!IsViewingMode()) EnableItem(6032, m_nUnitFlag != 0);
}

void CAChnlDlg::ApplyKind(int button) {
  if (button == m_nAppliedKind) return;
  const chnldlg::KindPreset* row = chnldlg::KindPresetOf(button);
  if (!row) return;
  m_nAppliedKind = button;

  const bool keep = row->keepByKind ? m_pChnl->byKind == row->kind : m_pChnl->byCode == row->code;
  // A configured channel shows its own frequency until the user picks
  // another unit; without one it takes the unit's.
  m_bStoredFreq = keep && m_pChnl->byUsed && IsAC(row->kind) && m_pChnl->fFreq >= 1.0f;
  if (keep) {
    m_Chnl = *m_pChnl;
    if (row->kind == wir::CHK_HF) m_Chnl.byKind = wir::CHK_HF;
  } else {
    std::memset(&m_Chnl, 0, sizeof m_Chnl);
    m_Chnl.byUsed = 1;
    m_Chnl.byKind = row->kind;
    m_Chnl.byCode = row->code;
    m_Chnl.dCoef = 1.0;
    m_Chnl.dZeroDrift = 0.0;
    m_Chnl.dRated = row->rated;
    m_Chnl.dRange = row->range;
    m_Chnl.fFreq = row->freq;
  }

  m_nUnitIndex = m_nSensorIndex = -1;
  m_dRange = m_Chnl.dRange;
  m_nReversed = m_Chnl.byReversed;
  m_dCoef = m_Chnl.dCoef;
  m_dRated = m_Chnl.dRated;
  m_dZeroDrift = m_Chnl.dZeroDrift;

  const bool ac = IsAC(row->kind);
  const bool dc = row->kind == wir::CHK_DCV || row->kind == wir::CHK_DCI;
  for (int id : kSensorGroup) ShowItem(id, ac);
  for (int id : kConvGroup) ShowItem(id, dc);
  ShowItem(6022, true);
  m_cbPrimary->clear();
  for (const char* t : row->primary) m_cbPrimary->addItem(qxfw::FromGbk(t));
  m_cbSecondary->clear();
  for (const char* t : row->secondary) m_cbSecondary->addItem(qxfw::FromGbk(t));
  EnableItem(6039, row->secondaryEnabled);
  if (row->kind == wir::CHK_ACV) {
    SetDlgItemText(6202, "原边额定值(KV)");
    SetDlgItemText(6204, "副边额定值(KV)");
  } else if (row->kind == wir::CHK_ACI) {
    SetDlgItemText(6202, "原边额定值(A)");
    SetDlgItemText(6204, "副边额定值(A)");
  }
  SetDlgItemText(6206, row->newLabel);
  m_strNewSensor = Format(row->newName, m_nChnl + 1);
  SetDlgItemText(6033, m_strNewSensor);

  m_cbQuantity->clear();
  for (int code : row->codes) chnldlg::AddCodeItem(m_cbQuantity, QuantityName(code), code);
  const int q = chnldlg::FindCode(m_cbQuantity, m_Chnl.byCode);
  m_nQuantity = q >= 0 ? q : 0;
  m_cbQuantity->setCurrentIndex(m_nQuantity);
  EnableItem(6063, row->codes.size() > 1);

  chnldlg::FillUnitList(m_cbUnit, *m_pFile, *row, static_cast<uint32_t>(m_Chnl.dwU2ID));
  OnSelchangeUnit();
}

void CAChnlDlg::OnSelchangeUnit() {
  const chnldlg::KindPreset* row = AppliedRow();
  const int sel = m_cbUnit->currentIndex();
  if (!row || sel == m_nUnitIndex) return;
  KeepTypedTexts();
  m_cbPosition->clear();
  m_cbSensor->clear();
  m_nSensorIndex = -1;
  m_nUnitIndex = sel;
  m_nPosIndex = -1;
  UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, sel);
  const int kind = m_Chnl.byKind;

  if (unit) {
    chnldlg::AddItem(m_cbPosition, "【重新输入】", nullptr);
    chnldlg::AddPositionItems(m_cbPosition, *unit, kind);
  }
  // Filling the list picks nothing: the edit keeps the sensor name.
  m_cbPosition->setCurrentIndex(-1);
  m_cbPosition->setEditText(qxfw::FromGbk(m_strNewSensor));

  m_strFreq = m_bStoredFreq ? qxcore::FormatG(static_cast<double>(m_Chnl.fFreq))
                            : qxcore::FormatG(chnldlg::UnitRatedFreq(*m_pFile, unit));
  m_bStoredFreq = false;
  SetDlgItemText(6141, m_strFreq);

  const int select = chnldlg::FillSensorList(m_cbSensor, *m_pFile, *row, unit, kind, m_Chnl.dwU2ID);
  m_cbSensor->setCurrentIndex(select < 0 ? 0 : select);
  OnSelchangeSensor();
}

void CAChnlDlg::OnSelchangeSensor() {
  const chnldlg::KindPreset* row = AppliedRow();
  const int sel = m_cbSensor->currentIndex();
  if (!row || sel == m_nSensorIndex) return;
  KeepTypedTexts();
  m_nSensorIndex = sel;
  const int kind = m_Chnl.byKind;
  QWidget* focus = nullptr;
  if (const UNIT2_STRUCT* s = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, sel)) {
    ShowItem(6206, false);
    ShowItem(6033, false);
    m_strNewSensor.clear();
    if (s->byKind == wir::SENSOR_PT || s->byKind == wir::SENSOR_CT) {
      m_strPrimary = qxcore::FormatG(s->Pt.dPrimary);
      m_strSecondary = qxcore::FormatG(s->Pt.dSecondary);
      if (s->byKind == wir::SENSOR_CT) focus = m_cbSecondary;
    } else if (s->byKind == wir::SENSOR_DCV || s->byKind == wir::SENSOR_DCI) {
      m_dA = s->Dc.dSlope;
      m_dB = s->Dc.dIntercept;
      m_nUnitFlag = s->Dc.byRealUnit ? 1 : 0;
      m_strUnitText = chnldlg::FieldText(s->Dc.szUnit);
      if (m_strUnitText.empty()) m_strUnitText = kind == wir::CHK_DCI ? "A" : "V";
    }
  } else {
    ShowItem(6206, true);
    ShowItem(6033, true);
    if (kind == wir::CHK_ACV) {
      m_strPrimary = "500.00";
      m_strSecondary = "0.10";
      focus = m_cbPrimary;
    } else if (kind == wir::CHK_ACI) {
      m_strPrimary = "2500";
      m_strSecondary = "5";
      focus = m_cbSecondary;
    } else {
      m_dA = 1.0;
      m_dB = 0.0;
      m_nUnitFlag = 0;
      m_strUnitText = kind == wir::CHK_DCI ? "A" : "V";
    }
    if (m_strNewSensor.empty()) m_strNewSensor = Format(row->newName, m_nChnl + 1);
  }
  UpdateData(false);
  SelectComboString(m_cbPrimary, m_strPrimary.c_str());
  EnableUnitText();
  if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus();
}

void CAChnlDlg::OnSelchangePosition() {
  const int sel = m_cbPosition->currentIndex();
  if (sel < 0) return;
  m_nPosIndex = sel;
  const auto* pos = chnldlg::ItemRecord<const SENSORPOS_STRUCT>(m_cbPosition, sel);
  if (!pos) {
    // "re-enter": the name field is for the user's own text again.
    m_cbPosition->setEditText(QString());
    return;
  }
  const int code = pos->wCode;
  if (code < 101 || code > 210) return;
  const int q = chnldlg::QuantityOfPosition(code);
  if (q == 0) return;
  const int i = chnldlg::FindCode(m_cbQuantity, q);
  if (i >= 0) {
    m_cbQuantity->setCurrentIndex(i);
    m_nQuantity = i;
  }
}

void CAChnlDlg::OnKillfocusSecondary() {
  const int kind = m_Chnl.byKind;
  if (!AppliedRow() || !IsAC(kind)) return;
  const std::string text = GetDlgItemText(6039);
  const double x = qxcore::ParseDouble(text.c_str());
  const double old = qxcore::ParseDouble(m_strSecondary.c_str());
  if (x != old) {
    if (x * 1000 < 1) {
      MessageBox(kind == wir::CHK_ACV ? "输入的交流电压互感器【副边额定值(KV)】太小！\n\n请重新指定！"
                                      : "输入的交流电流互感器【副边额定值(A)】太小！\n\n请重新指定！",
                 "", qxfw::MB_ICONINFORMATION);
      m_cbSecondary->setFocus();
      return;
    }
    m_strSecondary = text;
  }
  const double rated = kind == wir::CHK_ACV ? 1000.0 * x / std::sqrt(3.0) : x;
  const double range = kind == wir::CHK_ACV ? 180.0 : 40.0 * x;
  if (rated != m_dRated) {
    m_dRated = rated;
    m_dRange = range;
    SetDlgItemText(6047, qxcore::FormatG(m_dRated));
    SetDlgItemText(6100, qxcore::FormatG(m_dRange));
  }
}

void CAChnlDlg::OnKillfocusTestInput() {
  const double a = qxcore::ParseDouble(GetDlgItemText(6025).c_str());
  const double b = qxcore::ParseDouble(GetDlgItemText(6026).c_str());
  const double in = qxcore::ParseDouble(GetDlgItemText(6028).c_str());
  const std::string unit = m_nUnitFlag ? GetDlgItemText(6032) : std::string();
  SetDlgItemText(6213, "Y1=" + qxcore::FormatG(a * in + b) + " " + unit);
}

void CAChnlDlg::OnUnitFlag() {
  m_nUnitFlag = m_nUnitFlag ? 0 : 1;
  EnableUnitText();
}

void CAChnlDlg::OnAutoName() {
  const chnldlg::KindPreset* row = AppliedRow();
  if (!row) return;
  const int kind = m_Chnl.byKind;
  const std::string q = qxfw::ToGbk(m_cbQuantity->currentText());
  const UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, m_nUnitIndex);
  const std::string unitName = unit ? chnldlg::FieldText(unit->szName) : std::string();
  std::string name;
  if (const UNIT2_STRUCT* s = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, m_nSensorIndex)) {
    const std::string sn = chnldlg::FieldText(s->szName);
    if (IsAC(kind)) name = sn + q;
    else if (kind != wir::CHK_HF) name = sn;
    else if (chnldlg::GbkContains(sn, q)) name = sn;
    else name = unit ? unitName + q : sn + q;
  } else {
    std::string n = GetDlgItemText(6033);
    TrimRight(n);
    if (n.empty()) {
      name = IsAC(kind) ? Format("%d#模拟通道%s", m_nChnl + 1, q.c_str()) : Format("%d#%s通道", m_nChnl + 1, q.c_str());
    } else if (IsAC(kind)) {
      name = unitName + n + q;
    } else if (kind != wir::CHK_HF) {
      name = unitName + n;
    } else if (!chnldlg::GbkContains(n, q)) {
      name = (unit ? unitName : n) + q;
    } else {
      name = unitName + n;
    }
  }
  m_strName = name;
  SetDlgItemText(6011, m_strName);
}

void CAChnlDlg::OnExpert() {
  if (IsViewingMode()) return;
  for (int id : {6047, 6100, 6176, 6016, 6039}) EnableItem(id, true);
}

void CAChnlDlg::OnDelete() {
  if (MessageBox("确认将要删除该通道的数据！", "", qxfw::MB_YESNO | qxfw::MB_ICONQUESTION) == qxfw::IDNO) return;
  std::memset(m_pChnl, 0, sizeof *m_pChnl);
  CleanChannelMap(*m_pFile);
  EndDialog(qxfw::IDOK);
}

void CAChnlDlg::OnOK() {
  const chnldlg::KindPreset* row = AppliedRow();
  if (!row) {
    // No kind was ever applied (a stored kind outside 1 to 5 and no click):
    // there is nothing consistent to write.
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  if (!m_strOpenState.empty() && chnldlg::FieldsState(*this) == m_strOpenState) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  if (!UpdateData(true)) return;
  auto fail = [this](const char* text, int id) {
    MessageBox(text, "", qxfw::MB_ICONSTOP);
    if (QWidget* w = item(id)) w->setFocus();
  };
  TrimRight(m_strName);
  SetDlgItemText(6011, m_strName);
  if (m_strName.empty()) return fail("请给该通道命名！", 6011);
  if (!CheckNameChars(m_strName.c_str())) {
    item(6011)->setFocus();
    return;
  }
  const int kind = m_Chnl.byKind;
  const bool ac = IsAC(kind);
  const double freq = qxcore::ParseDouble(m_strFreq.c_str());
  if (ac) {
    if (m_dRated * 1000 < 1) return fail("通道二次侧额定值太小！", 6047);
    if (m_dRange * 1000 < 1) return fail("通道量程太小！", 6100);
    if (m_dCoef * 1000000 < 1) return fail("通道修正系数不能是0！", 6176);
    if (qxcore::ParseDouble(m_strPrimary.c_str()) < 0.001) return fail("原边额定值太小！", 6024);
    if (qxcore::ParseDouble(m_strSecondary.c_str()) * 10000 < 1) return fail("副边额定值太小！", 6039);
    if (freq < 1.0) return fail("额定频率值太小！", 6141);
  } else {
    if (std::fabs(m_dRated * 10000) < 1) return fail("通道二次侧额定值太小！", 6047);
    if (std::fabs(m_dRange * 10000) < 1) return fail("通道量程太小！", 6100);
    if (std::fabs(m_dCoef * 1000000) < 1) return fail("通道修正系数不能是0！", 6176);
    if (std::fabs(m_dA * 1000000) < 1) return fail("斜率不能是0！", 6025);
    std::string unitText = m_strUnitText;
    TrimRight(unitText);
    if (m_nUnitFlag && unitText.empty()) return fail("请指定直流通道的实际值单位！", 6032);
  }

  UNIT2_STRUCT* stored = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, m_nSensorIndex);
  const UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, m_nUnitIndex);
  // A position counts only while its list is shown (for a new sensor).
  m_pPos = nullptr;
  if (m_nPosIndex > 0 && Shown(6033))
    m_pPos = chnldlg::ItemRecord<const SENSORPOS_STRUCT>(m_cbPosition, m_nPosIndex);
  const int code = chnldlg::ItemCode(m_cbQuantity, m_nQuantity);
  const uint8_t newCode = code >= 0 ? static_cast<uint8_t>(code) : m_Chnl.byCode;

  UNIT2_STRUCT s{};
  if (!stored) {
    std::string n = m_strNewSensor;
    TrimRight(n);
    if (n.empty()) n = m_strName;
    if (!CheckNameChars(n.c_str())) {
      item(6033)->setFocus();
      return;
    }
    s.byKind = static_cast<uint8_t>(kind);
    wir::SetName(s.szName, ((unit ? chnldlg::FieldText(unit->szName) : std::string()) + n).c_str());
    s.dwOwner = unit ? unit->dwID : 0;
    if (m_pPos) {
      s.bySide = m_pPos->nSide;
      s.byRole = static_cast<uint8_t>(m_pPos->wCode);
    } else if (unit) {
      // The role reading would give it, so that the entries built from it
      // carry a role from the start; this channel is its only one.
      s.byRole = static_cast<uint8_t>(DerivedRole(unit->byType, s.byKind, s.bySide, newCode));
    }
    if (const UNIT2_STRUCT* same = FindU2ByName(*m_pFile, s.szName)) {
      MessageBox(Format("已经存在同名的传感器，请检查是否重复配置！\n\n【%s】", chnldlg::FieldText(same->szName).c_str()),
                 "", qxfw::MB_ICONSTOP);
      return;
    }
  } else {
    s = *stored;
  }
  if (s.byKind == wir::SENSOR_PT || s.byKind == wir::SENSOR_CT) {
    s.Pt.dPrimary = qxcore::ParseDouble(m_strPrimary.c_str());
    s.Pt.dSecondary = qxcore::ParseDouble(m_strSecondary.c_str());
    s.Pt.dRatio = s.Pt.dPrimary / s.Pt.dSecondary;
  } else if (s.byKind == wir::SENSOR_DCV || s.byKind == wir::SENSOR_DCI) {
    s.Dc.dFactor = 1.0;
    s.Dc.dSlope = m_dA;
    s.Dc.dIntercept = m_dB;
    s.Dc.byRealUnit = static_cast<uint8_t>(m_nUnitFlag ? 1 : 0);
    wir::SetName(s.Dc.szUnit, m_strUnitText.c_str());
  }
  bool changed = false;
  if (!stored || std::memcmp(&s, stored, sizeof s) != 0) {
    // A new sensor gets its ID here; the pointers of the sensor list may be
    // stale from now on.
    m_pFile->SaveUnit(s);
    stored = nullptr;
    changed = true;
  }

  CHNL_STRUCT& w = m_Chnl;
  w.dZeroDrift = m_dZeroDrift;
  w.byUsed = 1;
  if (unit) {
    w.byU1Type = unit->byType;
    w.byU1SubType = unit->bySubType;
  }
  w.dCoef = m_dCoef;
  w.dRated = m_dRated;
  w.byReversed = static_cast<uint8_t>(m_nReversed ? 1 : 0);
  w.dRange = m_dRange;
  w.byCode = newCode;
  wir::SetName(w.szName, m_strName.c_str());
  const uint32_t oldSensorID = m_pChnl->byUsed ? m_pChnl->dwU2ID : 0;
  w.dwU2ID = s.dwID;
  w.fFreq = ac ? static_cast<float>(freq) : 0.0f;
  if (std::memcmp(&w, m_pChnl, sizeof w) != 0) {
    *m_pChnl = w;
    changed = true;
  }
  if (!changed) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }

  chnldlg::DropStaleEntries(*m_pFile, m_nChnl, oldSensorID, s.dwID);
  std::vector<U1U2CH_MAP> chosen;
  if (unit && m_pPos) {
    U1U2CH_MAP entry{};
    entry.wChnl = static_cast<uint16_t>(m_nChnl);
    entry.wRole = m_pPos->wCode;
    entry.wKind = m_pPos->wGroup;
    entry.byCode = w.byCode;
    entry.byReversed = 0;
    entry.dwU1ID = unit->dwID;
    entry.dwU2ID = s.dwID;
    // A position the unit cannot hold as configured (a second branch of a
    // side with one) gives the sensor its role but no entry yet; the entry
    // follows from the role once the unit has that branch.
    if (m_pFile->U1U2CHMapIsValid(&entry)) {
      chosen.push_back(entry);
      if (U1U2CH_MAP* e = m_pFile->U1U2CHMapGet(entry.dwU1ID, entry.wRole, entry.wKind, entry.byCode)) {
        e->wChnl = entry.wChnl;
        e->dwU2ID = entry.dwU2ID;
      } else {
        m_pFile->U1U2CHMapSave(entry);
      }
    }
  } else {
    m_pFile->U1U2CHMapFill();
  }
  if (!chnldlg::CleanMapKeeping(*m_pFile, chosen)) MessageBox(chnldlg::kMapNotKept, "", qxfw::MB_ICONINFORMATION);
  EndDialog(qxfw::IDOK);
}
