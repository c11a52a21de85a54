#include "dialogs/channel/dchnldlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <cstring>

#include "common/codetexts.h"
#include "common/mode.h"
#include "common/textutil.h"
#include "dialogs/channel/chnlutil.h"
#include "model/wirfile.h"
#include "platform/ui/gbk.h"
#include "ui_614_digital_channel.h"

using chnldlg::Format;

namespace {
constexpr int kMaxNameBytes = 64;
}

CDChnlDlg::CDChnlDlg(CWIRFile* file, int index, QWidget* parent)
    : Dialog(IDD, qxfw::Template<Ui::DChnlDlg>(), parent), m_pFile(file), m_nChnl(index) {
  m_pChnl = m_pFile->GetDChnl(index);
  m_strName = chnldlg::FieldText(m_pChnl->szName);
  m_nSignal = static_cast<int>(m_pChnl->byClass) - 1;
  SetHandlers({
      {IDC_DCH_SIGNAL, qxfw::SelChange, [this] { OnSelchangeSignalType(); }},
      {IDC_DCH_AUTONAME, qxfw::Clicked, [this] { OnAutoName(); }},
      {IDC_DCH_DELETE, qxfw::Clicked, [this] { OnDelete(); }},
  });
}

void CDChnlDlg::DoDataExchange(qxfw::DataExchange& dx) {
  dx.comboIndex(IDC_DCH_FLAG, m_nFlag);
  dx.comboIndex(IDC_DCH_UNIT, m_nUnit);
  dx.text(IDC_DCH_NAME, m_strName, kMaxNameBytes);
  dx.comboIndex(IDC_DCH_NORMAL, m_nNormal);
}

bool CDChnlDlg::OnInitDialog() {
  m_cbSignal = itemAs<QComboBox>(IDC_DCH_SIGNAL);
  m_cbNormal = itemAs<QComboBox>(IDC_DCH_NORMAL);
  m_cbUnit = itemAs<QComboBox>(IDC_DCH_UNIT);
  m_cbFlag = itemAs<QComboBox>(IDC_DCH_FLAG);
  m_edName = itemAs<QLineEdit>(IDC_DCH_NAME);
  setWindowTitle(qxfw::FromGbk(Format("%s - [%d#开关量通道]", qxfw::ToGbk(windowTitle()).c_str(), m_nChnl + 1)));

  chnldlg::AddItem(m_cbUnit, "〈不关联任何一次设备〉", nullptr);
  const uint32_t sensorField = m_pChnl->dwU2ID;
  const UNIT2_STRUCT* sensor = m_pFile->GetUnit2(sensorField);
  m_nUnit = 0;
  auto* units = static_cast<UNIT1_STRUCT*>(m_pFile->GetUnit(1));
  for (int i = 0, n = m_pFile->GetCount(1); units && i < n; ++i) {
    const UNIT1_STRUCT* u = &units[i];
    chnldlg::AddItem(m_cbUnit, chnldlg::FieldText(u->szName), u);
    if (u->dwID == sensorField || (sensor && u->dwID == sensor->dwOwner)) m_nUnit = m_cbUnit->count() - 1;
  }
  m_nOpenedUnit = m_nUnit;

  if (!m_pChnl->byUsed) ShowItem(IDC_DCH_DELETE, false);
  m_nNormal = m_pChnl->byNormal;
  UpdateData(false);

  m_cbSignal->setCurrentIndex(m_nSignal < 0 ? 0 : m_nSignal);
  m_nSignal = -1;
  OnSelchangeSignalType();

  if (IsViewingMode()) {
    const int ids[] = {IDC_DCH_UNIT,   IDC_DCH_FLAG,   IDC_DCH_AUTONAME, IDC_DCH_NAME,
                       IDC_DCH_NORMAL, IDC_DCH_DELETE, IDC_DCH_SIGNAL,   qxfw::IDOK};
    for (int id : ids) EnableItem(id, false);
  }
  return true;
}

void CDChnlDlg::OnSelchangeSignalType() {
  const int sel = m_cbSignal->currentIndex();
  if (sel == m_nSignal) return;
  m_nSignal = sel;
  // Indexes 1 to 4 have their own lists, any other the protection actions.
  const CodeTextList& list = DigitalFlagList(sel + 1);
  int flag = m_cbFlag->currentIndex() >= 0 ? chnldlg::ItemCode(m_cbFlag, m_cbFlag->currentIndex()) : m_pChnl->byCode;
  if (flag < 40 && list.count > 1) flag = list.rows[1].code;
  m_cbFlag->clear();
  for (int i = 0; i < list.count; ++i) chnldlg::AddCodeItem(m_cbFlag, list.rows[i].text, list.rows[i].code);
  // The list of the stored signal type also offers the stored code when it
  // lacks it, with the code's own name, so that an OK which changes nothing
  // keeps it.
  const int storedClass = m_pChnl->byClass;
  const int storedSignal = storedClass >= 1 && storedClass <= 5 ? storedClass - 1 : 0;
  const int stored = m_pChnl->byCode;
  const char* own = FunctionCodeName(stored);
  if (sel == storedSignal && own && chnldlg::FindCode(m_cbFlag, stored) < 0)
    chnldlg::AddCodeItem(m_cbFlag, own, stored);
  const int i = chnldlg::FindCode(m_cbFlag, flag);
  m_nFlag = i >= 0 ? i : 0;
  m_cbFlag->setCurrentIndex(m_nFlag);
}

void CDChnlDlg::OnAutoName() {
  m_nUnit = m_cbUnit->currentIndex();
  const std::string q = qxfw::ToGbk(m_cbFlag->currentText());
  if (const auto* unit = chnldlg::ItemRecord<const UNIT1_STRUCT>(m_cbUnit, m_nUnit))
    m_strName = chnldlg::FieldText(unit->szName) + q;
  else if (chnldlg::GbkContains(q, "开关量"))
    m_strName = Format("%d#%s", m_nChnl + 1, q.c_str());
  else
    m_strName = Format("%d#开关量%s", m_nChnl + 1, q.c_str());
  SetDlgItemText(IDC_DCH_NAME, m_strName);
}

void CDChnlDlg::OnDelete() {
  if (MessageBox("确认将要删除该通道的数据！", "", qxfw::MB_YESNO | qxfw::MB_ICONQUESTION) == qxfw::IDNO) return;
  std::memset(m_pChnl, 0, sizeof *m_pChnl);
  EndDialog(qxfw::IDOK);
}

void CDChnlDlg::OnOK() {
  if (!UpdateData(true)) return;
  auto fail = [this](const char* text, int id) {
    MessageBox(text, "", qxfw::MB_ICONSTOP);
    if (QWidget* w = item(id)) w->setFocus();
  };
  const auto* unit = chnldlg::ItemRecord<const UNIT1_STRUCT>(m_cbUnit, m_nUnit);
  if (!unit) {
    if (MessageBox("该通道是否与任何一次设备都无关联？", "", qxfw::MB_YESNO | qxfw::MB_ICONQUESTION) == qxfw::IDNO) {
      m_cbUnit->setFocus();
      return;
    }
  }
  const int signal = m_cbSignal->currentIndex();
  if (signal < 0) return fail("请指定该开关量通道的信号类型！", IDC_DCH_SIGNAL);
  TrimRight(m_strName);
  SetDlgItemText(IDC_DCH_NAME, m_strName);
  if (m_strName.empty()) return fail("请给该通道命名！", IDC_DCH_NAME);
  if (!CheckNameChars(m_strName.c_str())) {
    m_edName->setFocus();
    return;
  }
  const int code = chnldlg::ItemCode(m_cbFlag, m_nFlag);
  if (code < 0) return fail("请指定通道标记！", IDC_DCH_FLAG);

  // A configured record keeps what the dialog does not show (values left
  // by an import or another kind, reserved bytes); a free one starts empty.
  CHNL_STRUCT r = m_pChnl->byUsed ? *m_pChnl : CHNL_STRUCT{};
  r.byUsed = 1;
  r.byKind = wir::CHK_DIGITAL;
  // The list has the two states only; with no selection (a stored state
  // it does not know) the stored byte stays.
  r.byNormal = m_nNormal < 0 ? m_pChnl->byNormal : static_cast<uint8_t>(m_nNormal == 1 ? 1 : 0);
  r.byCode = static_cast<uint8_t>(code);
  r.byClass = static_cast<uint8_t>(signal + 1);
  wir::SetName(r.szName, m_strName.c_str());
  // The unit entry as it opened keeps the stored sensor field and unit
  // copy: the channel may name the unit itself or one of its sensors. "No
  // unit" has just been confirmed: no tie stays, not even to a sensor that
  // is gone.
  const bool sameUnit = m_pChnl->byUsed && unit && m_nUnit == m_nOpenedUnit;
  if (!sameUnit && unit) {
    r.byU1Type = unit->byType;
    r.byU1SubType = unit->bySubType;
    uint32_t ct = 0, any = 0;
    const auto* sensors = static_cast<const UNIT2_STRUCT*>(m_pFile->GetUnit(2));
    for (int i = 0, n = m_pFile->GetCount(2); sensors && i < n; ++i) {
      const UNIT2_STRUCT& s = sensors[i];
      if (s.dwOwner != unit->dwID) continue;
      if (any == 0) any = s.dwID;
      if (ct == 0 && s.byKind == wir::SENSOR_CT) ct = s.dwID;
    }
    r.dwU2ID = ct ? ct : (any ? any : unit->dwID);
  } else if (!sameUnit) {
    r.byU1Type = 0;
    r.byU1SubType = 0;
    r.dwU2ID = 0;
  }
  if (std::memcmp(&r, m_pChnl, sizeof r) == 0) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  *m_pChnl = r;
  EndDialog(qxfw::IDOK);
}
