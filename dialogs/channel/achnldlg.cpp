/*
 * Edits one analog channel together with the sensor that feeds it and its place in the channel
 * map. The edits live in the working copy m_Chnl and in plain value members; the file's channel
 * record is written by SaveChannel and zeroed by OnDelete. Choices run down a chain: ApplyKind
 * fills the unit list and calls OnSelchangeUnit, which fills the sensor list and calls
 * OnSelchangeSensor, which loads the values and puts all members back into the controls.
 * KeepTypedTexts has to run before that last step, or typed text is lost. OnOK stores the sensor,
 * then the channel, then the map entry.
 */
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
#include "model/internal.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "ui_646_analog_channel.h"

using chnldlg::Format;

namespace {

// The order follows the stored kind values 1 to 5: OnInitDialog takes the button of a kind from
// index kind - 1.
constexpr int kKindButtons[] = {IDC_CH_ACV, IDC_CH_ACI, IDC_CH_DCV, IDC_CH_DCI, IDC_CH_HF};
// The sensor group (AC kinds) and the conversion group (DC kinds).
constexpr int kSensorGroup[] = {IDC_CH_SENSOR_LABEL, IDC_CH_PRIMARY_LABEL, IDC_CH_PRIMARY, IDC_CH_SECONDARY_LABEL,
                                IDC_CH_SECONDARY,    IDC_CH_FREQ_LABEL,    IDC_CH_FREQ};
constexpr int kConvGroup[] = {IDC_ACH_CONV_LABEL, IDC_ACH_SLOPE_LABEL, IDC_ACH_SLOPE,      IDC_ACH_INTERCEPT_LABEL,
                              IDC_ACH_INTERCEPT,  IDC_ACH_UNIT_FLAG,   IDC_ACH_UNIT_TEXT,  IDC_ACH_TEST_LABEL,
                              IDC_ACH_TEST_INPUT, IDC_ACH_PREVIEW};

// CHK_HF is neither AC nor DC here: ApplyKind hides both field groups for it, and SaveChannel
// stores its frequency as 0.
bool IsAC(int kind) { return kind == wir::CHK_ACV || kind == wir::CHK_ACI; }

}  // namespace

CAChnlDlg::CAChnlDlg(CWIRFile* file, int index, QWidget* parent)
    : Dialog(IDD, qxfw::Template<Ui::AChnlDlg>(), parent), m_pFile(file), m_nChnl(index) {
  m_pChnl = m_pFile->GetAChnl(index);
  m_strName = chnldlg::FieldText(m_pChnl->szName);
  std::vector<qxfw::Handler> handlers;
  // b is captured by value because the handler runs long after the loop variable is gone.
  for (int b : kKindButtons) handlers.emplace_back(b, qxfw::Clicked, [this, b] { OnKind(b); });
  handlers.emplace_back(IDC_CH_UNIT, qxfw::SelChange, [this] { OnSelchangeUnit(); });
  handlers.emplace_back(IDC_CH_SENSOR, qxfw::SelChange, [this] { OnSelchangeSensor(); });
  handlers.emplace_back(IDC_CH_NEWSENSOR, qxfw::SelChange, [this] { OnSelchangePosition(); });
  handlers.emplace_back(IDC_CH_SECONDARY, qxfw::KillFocus, [this] { OnKillfocusSecondary(); });
  handlers.emplace_back(IDC_ACH_TEST_INPUT, qxfw::KillFocus, [this] { OnKillfocusTestInput(); });
  handlers.emplace_back(IDC_ACH_UNIT_FLAG, qxfw::Clicked, [this] { OnUnitFlag(); });
  handlers.emplace_back(IDC_CH_AUTONAME, qxfw::Clicked, [this] { OnAutoName(); });
  handlers.emplace_back(IDC_CH_EXPERT, qxfw::Clicked, [this] { OnExpert(); });
  handlers.emplace_back(IDC_CH_DELETE, qxfw::Clicked, [this] { OnDelete(); });
  SetHandlers(std::move(handlers));
}

// Without an applied kind there is no row; the handlers that need one then return early, and OnOK
// closes as cancelled.
const chnldlg::KindPreset* CAChnlDlg::AppliedRow() const { return chnldlg::KindPresetOf(m_nAppliedKind); }

void CAChnlDlg::DoDataExchange(qxfw::DataExchange& dx) {
  dx.text(IDC_ACH_NAME, m_strName, static_cast<int>(wir::kNameMax));
  chnldlg::NumberG(dx, *this, IDC_ACH_RATED, m_dRated);
  chnldlg::NumberG(dx, *this, IDC_ACH_RANGE, m_dRange);
  chnldlg::NumberG(dx, *this, IDC_ACH_COEF, m_dCoef);
  chnldlg::NumberG(dx, *this, IDC_ACH_ZERO_DRIFT, m_dZeroDrift);
  chnldlg::NumberG(dx, *this, IDC_ACH_SLOPE, m_dA);
  chnldlg::NumberG(dx, *this, IDC_ACH_INTERCEPT, m_dB);
  dx.text(IDC_CH_PRIMARY, m_strPrimary);
  dx.text(IDC_CH_SECONDARY, m_strSecondary);
  dx.text(IDC_CH_FREQ, m_strFreq);
  dx.text(IDC_CH_NEWSENSOR, m_strNewSensor);
  dx.comboIndex(IDC_ACH_QUANTITY, m_nQuantity);
  dx.check(IDC_ACH_REVERSED, m_nReversed);
  dx.check(IDC_ACH_UNIT_FLAG, m_nUnitFlag);
  dx.text(IDC_ACH_UNIT_TEXT, m_strUnitText, 7);
}

bool CAChnlDlg::OnInitDialog() {
  m_cbFreq = itemAs<QComboBox>(IDC_CH_FREQ);
  m_cbSensor = itemAs<QComboBox>(IDC_CH_SENSOR);
  m_cbUnit = itemAs<QComboBox>(IDC_CH_UNIT);
  m_cbSecondary = itemAs<QComboBox>(IDC_CH_SECONDARY);
  m_cbPrimary = itemAs<QComboBox>(IDC_CH_PRIMARY);
  m_cbPosition = itemAs<QComboBox>(IDC_CH_NEWSENSOR);
  m_cbQuantity = itemAs<QComboBox>(IDC_ACH_QUANTITY);

  // Channel indexes count from 0 but are shown from 1: index 4 appears as 5#.
  setWindowTitle(qxfw::FromGbk(Format("%s - [%d#模拟量通道]", qxfw::ToGbk(windowTitle()).c_str(), m_nChnl + 1)));
  for (const char* f : {"50.00", "60.00", "100.00", "150.00", "400.00"}) m_cbFreq->addItem(qxfw::FromGbk(f));
  // The hidden expert button is reached by its mnemonic only.
  auto* expert = new QShortcut(QKeySequence(QStringLiteral("Alt+#")), this);
  QObject::connect(expert, &QShortcut::activated, this, [this] {
    if (QWidget* b = item(IDC_CH_EXPERT); b && b->isEnabled()) OnExpert();
  });

  // The stored name has to be in its edit before a kind is applied. ApplyKind leads to
  // KeepTypedTexts, which reads the edit back into m_strName and would otherwise replace the name
  // with an empty one.
  UpdateData(false);
  if (m_pChnl->byUsed) {
    const int kind = m_pChnl->byKind;
    if (kind >= 1 && kind <= 5) {
      itemAs<QAbstractButton>(kKindButtons[kind - 1])->setChecked(true);
      ApplyKind(kKindButtons[kind - 1]);
    } else {
      // No kind to apply: neither kind's fields are shown until one is.
      itemAs<QAbstractButton>(IDC_CH_ACV)->setChecked(true);
      for (int id : kSensorGroup) ShowItem(id, false);
      for (int id : kConvGroup) ShowItem(id, false);
    }
  } else {
    // An unused channel opens as DC current, and there is nothing to delete yet.
    itemAs<QAbstractButton>(IDC_CH_DCI)->setChecked(true);
    ApplyKind(IDC_CH_DCI);
    ShowItem(IDC_CH_DELETE, false);
  }

  // Comes after ApplyKind, which itself enables the secondary and quantity boxes by preset and
  // would undo part of this.
  if (IsViewingMode()) {
    const int ids[] = {IDC_CH_ACV,        IDC_CH_ACI,        IDC_CH_DCV,        IDC_CH_DCI,         IDC_CH_HF,
                       IDC_CH_UNIT,       IDC_CH_SENSOR,     IDC_CH_PRIMARY,    IDC_CH_SECONDARY,   IDC_CH_FREQ,
                       IDC_CH_NEWSENSOR,  IDC_ACH_QUANTITY,  IDC_ACH_RATED,     IDC_ACH_RANGE,      IDC_CH_AUTONAME,
                       IDC_ACH_REVERSED,  IDC_ACH_NAME,      IDC_ACH_COEF,      IDC_ACH_ZERO_DRIFT, IDC_ACH_SLOPE,
                       IDC_ACH_INTERCEPT, IDC_ACH_UNIT_FLAG, IDC_ACH_UNIT_TEXT, IDC_CH_DELETE,      IDC_CH_EXPERT,
                       qxfw::IDOK};
    for (int id : ids) EnableItem(id, false);
  }
  // Taken once the kind is applied, so that values filled in by the dialog do not count as edits.
  // For an unused channel it stays empty, and OnOK then skips its comparison and goes on to save.
  if (m_pChnl->byUsed) m_strOpenState = chnldlg::FieldsState(*this);
  return true;
}

void CAChnlDlg::OnKind(int button) {
  KeepTypedTexts();
  ApplyKind(button);
}

// Copies what the user typed or picked into the members, because the UpdateData(false) at the end
// of a sensor change writes all members over the controls.
void CAChnlDlg::KeepTypedTexts() {
  m_strName = GetDlgItemText(IDC_ACH_NAME);
  m_strUnitText = GetDlgItemText(IDC_ACH_UNIT_TEXT);
  // A hidden name field means that a stored sensor is chosen, for which OnSelchangeSensor emptied
  // m_strNewSensor; its text is not the user's and is not read.
  if (Shown(IDC_CH_NEWSENSOR)) m_strNewSensor = GetDlgItemText(IDC_CH_NEWSENSOR);
  // The quantity and the frequency the user picked stay picked when a later
  // step puts all values back.
  m_nQuantity = m_cbQuantity->currentIndex();
  m_strFreq = GetDlgItemText(IDC_CH_FREQ);
}

// Asks isHidden and not isVisible: a child counts as not visible until the dialog itself is on the
// screen, even if nobody hid it.
bool CAChnlDlg::Shown(int id) const {
  QWidget* w = item(id);
  return w && !w->isHidden();
}

void CAChnlDlg::EnableUnitText() {
  if (!IsViewingMode()) EnableItem(IDC_ACH_UNIT_TEXT, m_nUnitFlag != 0);
}

// Loads a kind's preset or the stored channel into the working copy, rebuilds the lists for it and
// starts the unit and sensor steps.
void CAChnlDlg::ApplyKind(int button) {
  // A second click on the current kind must not reset the values already entered.
  if (button == m_nAppliedKind) return;
  const chnldlg::KindPreset* row = chnldlg::KindPresetOf(button);
  if (!row) return;
  // Set before the lists are filled, as OnSelchangeUnit and OnSelchangeSensor get their preset
  // through AppliedRow.
  m_nAppliedKind = button;

  // The stored channel is taken over if it fits the button, judged by its kind or by its quantity
  // code, as the preset says. Otherwise the kind starts from preset values. Going back to the
  // matching button brings the stored values back.
  const bool keep = row->keepByKind ? m_pChnl->byKind == row->kind : m_pChnl->byCode == row->code;
  // A configured channel shows its own frequency until the user picks
  // another unit; without one it takes the unit's.
  m_bStoredFreq = keep && m_pChnl->byUsed && IsAC(row->kind) && m_pChnl->fFreq >= 1.0f;
  if (keep) {
    m_Chnl = *m_pChnl;
    // A match by code alone can bring in a record stored with another kind, so the kind is set to
    // the applied one.
    if (row->kind == wir::CHK_HF) m_Chnl.byKind = wir::CHK_HF;
  } else {
    // Clearing the whole record also leaves it without a sensor ID, so the lists are filled for a
    // channel tied to no sensor.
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

  // Both change handlers return early if the index is the one they last handled. With -1 they run
  // for the new lists even if the same position is selected again.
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
  ShowItem(IDC_CH_SENSOR, true);
  m_cbPrimary->clear();
  for (const char* t : row->primary) m_cbPrimary->addItem(qxfw::FromGbk(t));
  m_cbSecondary->clear();
  for (const char* t : row->secondary) m_cbSecondary->addItem(qxfw::FromGbk(t));
  EnableItem(IDC_CH_SECONDARY, row->secondaryEnabled);
  if (row->primaryLabel) {
    SetDlgItemText(IDC_CH_PRIMARY_LABEL, row->primaryLabel);
    SetDlgItemText(IDC_CH_SECONDARY_LABEL, row->secondaryLabel);
  }
  SetDlgItemText(IDC_CH_NEWSENSOR_LABEL, row->newLabel);
  // The number is the channel's as shown, so index 4 puts a 5 into the suggested sensor name.
  m_strNewSensor = Format(row->newName, m_nChnl + 1);
  SetDlgItemText(IDC_CH_NEWSENSOR, m_strNewSensor);

  m_cbQuantity->clear();
  for (int code : row->codes) chnldlg::AddCodeItem(m_cbQuantity, QuantityName(code), code);
  const int q = chnldlg::FindCode(m_cbQuantity, m_Chnl.byCode);
  // A code that the list lacks falls back to the first entry. The member and the combo are set
  // alike, since either may later be copied over the other.
  m_nQuantity = q >= 0 ? q : 0;
  m_cbQuantity->setCurrentIndex(m_nQuantity);
  // With a single code there is nothing to choose.
  EnableItem(IDC_ACH_QUANTITY, row->codes.size() > 1);

  chnldlg::FillUnitList(m_cbUnit, *m_pFile, *row, static_cast<uint32_t>(m_Chnl.dwU2ID));
  OnSelchangeUnit();
  // Has to follow OnSelchangeUnit, because the sensor step inside it sets this flag to false.
  m_bSecondaryAsLoaded = keep;
}

// Refills the position and sensor lists for the selected unit, sets the frequency and goes on to
// the sensor step.
void CAChnlDlg::OnSelchangeUnit() {
  const chnldlg::KindPreset* row = AppliedRow();
  const int sel = m_cbUnit->currentIndex();
  if (!row || sel == m_nUnitIndex) return;
  // Must come before the lists are cleared, and before m_strFreq gets its new value below.
  KeepTypedTexts();
  m_cbPosition->clear();
  m_cbSensor->clear();
  // The sensor list is rebuilt, so an equal index may now mean another sensor; -1 makes
  // OnSelchangeSensor load it.
  m_nSensorIndex = -1;
  m_nUnitIndex = sel;
  m_nPosIndex = -1;
  UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, sel);
  const int kind = m_Chnl.byKind;

  if (unit) {
    // This entry has no record behind it, which is how OnSelchangePosition tells it from a real
    // position.
    chnldlg::AddItem(m_cbPosition, "【重新输入】", nullptr);
    chnldlg::AddPositionItems(m_cbPosition, *unit, kind);
  }
  // Filling the list picks nothing: the edit keeps the sensor name.
  m_cbPosition->setCurrentIndex(-1);
  m_cbPosition->setEditText(qxfw::FromGbk(m_strNewSensor));

  m_strFreq = m_bStoredFreq ? qxcore::FormatG(static_cast<double>(m_Chnl.fFreq))
                            : qxcore::FormatG(chnldlg::UnitRatedFreq(*m_pFile, unit));
  m_bStoredFreq = false;
  // The box must show the new value now: OnSelchangeSensor calls KeepTypedTexts, which reads the
  // frequency back from it.
  SetDlgItemText(IDC_CH_FREQ, m_strFreq);

  const int select = chnldlg::FillSensorList(m_cbSensor, *m_pFile, *row, unit, kind, m_Chnl.dwU2ID);
  // If FillSensorList has no sensor to select, the first entry is taken.
  m_cbSensor->setCurrentIndex(select < 0 ? 0 : select);
  OnSelchangeSensor();
}

// Loads the values of the chosen sensor or, if the entry has no record, the defaults for a new
// one, and then refreshes all controls from the members.
void CAChnlDlg::OnSelchangeSensor() {
  const chnldlg::KindPreset* row = AppliedRow();
  const int sel = m_cbSensor->currentIndex();
  if (!row || sel == m_nSensorIndex) return;
  KeepTypedTexts();
  m_nSensorIndex = sel;
  // The secondary value now comes from this choice and no longer from loading the channel;
  // ApplyKind sets the flag again where that is still the case.
  m_bSecondaryAsLoaded = false;
  const int kind = m_Chnl.byKind;
  QWidget* focus = nullptr;
  if (const UNIT2_STRUCT* s = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, sel)) {
    ShowItem(IDC_CH_NEWSENSOR_LABEL, false);
    ShowItem(IDC_CH_NEWSENSOR, false);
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
      // A DC sensor without a unit text gets A for a current channel and V otherwise.
      if (m_strUnitText.empty()) m_strUnitText = kind == wir::CHK_DCI ? "A" : "V";
    }
  } else {
    ShowItem(IDC_CH_NEWSENSOR_LABEL, true);
    ShowItem(IDC_CH_NEWSENSOR, true);
    // Looked up by the working copy's kind, not by the pressed button.
    const chnldlg::KindPreset* own = chnldlg::KindPresetOfKind(kind);
    if (own && own->newPrimary) {
      m_strPrimary = own->newPrimary;
      m_strSecondary = own->newSecondary;
      focus = item(own->newFocus);
    } else {
      // Slope 1 and intercept 0 pass the input through unchanged: 3 stays 3.
      m_dA = 1.0;
      m_dB = 0.0;
      m_nUnitFlag = 0;
      m_strUnitText = kind == wir::CHK_DCI ? "A" : "V";
    }
    // The name is empty after a stored sensor was selected, so it is suggested anew; a name the
    // user typed stays.
    if (m_strNewSensor.empty()) m_strNewSensor = Format(row->newName, m_nChnl + 1);
  }
  UpdateData(false);
  // Follows UpdateData, so the list selection is matched to the text just written.
  SelectComboString(m_cbPrimary, m_strPrimary.c_str());
  EnableUnitText();
  // Focus is moved only to a box that can take it; the secondary box, for one, is disabled for
  // some kinds.
  if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus();
}

void CAChnlDlg::OnSelchangePosition() {
  const int sel = m_cbPosition->currentIndex();
  if (sel < 0) return;
  // Remembered for OnOK, which takes the chosen position from this index and not from the edit
  // text.
  m_nPosIndex = sel;
  const auto* pos = chnldlg::ItemRecord<const SENSORPOS_STRUCT>(m_cbPosition, sel);
  if (!pos) {
    // "re-enter": the name field is for the user's own text again.
    m_cbPosition->setEditText(QString());
    return;
  }
  const int code = pos->wCode;
  // Codes outside 101 to 210 leave the quantity alone: 100 and 211 return here, 101 and 210 go on.
  if (code < 101 || code > 210) return;
  const int q = chnldlg::QuantityOfPosition(code);
  if (q == 0) return;
  const int i = chnldlg::FindCode(m_cbQuantity, q);
  // A quantity that the current kind does not offer is ignored.
  if (i >= 0) {
    m_cbQuantity->setCurrentIndex(i);
    m_nQuantity = i;
  }
}

// Works out the rated value and range from the secondary text when the user leaves that box; this
// applies to AC kinds.
void CAChnlDlg::OnKillfocusSecondary() {
  const int kind = m_Chnl.byKind;
  if (!AppliedRow() || !IsAC(kind)) return;
  chnldlg::Rating r{};
  if (!chnldlg::LeaveSecondary(*this, kind == wir::CHK_ACV, m_strSecondary, m_bSecondaryAsLoaded, r)) return;
  // The range is replaced only together with a changed rated value, so a range entered by hand
  // survives leaving the box with the same rating.
  if (r.rated != m_dRated) {
    m_dRated = r.rated;
    m_dRange = r.range;
    SetDlgItemText(IDC_ACH_RATED, qxcore::FormatG(m_dRated));
    SetDlgItemText(IDC_ACH_RANGE, qxcore::FormatG(m_dRange));
  }
}

// Previews the conversion from the texts in the boxes, without touching the members. Slope 2,
// intercept 1 and input 3 give Y1=7, followed by the unit if the unit flag is set.
void CAChnlDlg::OnKillfocusTestInput() {
  const double a = qxcore::ParseDouble(GetDlgItemText(IDC_ACH_SLOPE).c_str());
  const double b = qxcore::ParseDouble(GetDlgItemText(IDC_ACH_INTERCEPT).c_str());
  const double in = qxcore::ParseDouble(GetDlgItemText(IDC_ACH_TEST_INPUT).c_str());
  const std::string unit = m_nUnitFlag ? GetDlgItemText(IDC_ACH_UNIT_TEXT) : std::string();
  SetDlgItemText(IDC_ACH_PREVIEW, "Y1=" + qxcore::FormatG(a * in + b) + " " + unit);
}

void CAChnlDlg::OnUnitFlag() {
  // The member is flipped along with the check box instead of being read from it, so both must
  // start equal; UpdateData(false) sees to that.
  m_nUnitFlag = m_nUnitFlag ? 0 : 1;
  EnableUnitText();
}

// Builds the channel name from the unit, sensor and quantity chosen. AC names end in the quantity,
// DC names leave it out unless the sensor has no name, and HF names gain it only if the sensor
// name does not contain it already.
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
    std::string n = GetDlgItemText(IDC_CH_NEWSENSOR);
    TrimRight(n);
    if (n.empty()) {
      // With no sensor name the channel number stands in: for index 4 an AC channel gets 5#模拟通道
      // and the quantity, another kind 5#, the quantity and 通道.
      name = IsAC(kind) ? Format("%d#模拟通道%s", m_nChnl + 1, q.c_str()) : Format("%d#%s通道", m_nChnl + 1, q.c_str());
    } else if (IsAC(kind)) {
      name = unitName + n + q;
    } else if (kind != wir::CHK_HF) {
      name = unitName + n;
    } else if (!chnldlg::GbkContains(n, q)) {
      // With a unit chosen, its name replaces the typed sensor name here; without one the typed
      // name is kept.
      name = (unit ? unitName : n) + q;
    } else {
      name = unitName + n;
    }
  }
  m_strName = name;
  SetDlgItemText(IDC_ACH_NAME, m_strName);
}

void CAChnlDlg::OnExpert() {
  if (IsViewingMode()) return;
  // Opens the secondary box even where the preset disabled it; applying another kind sets it by
  // preset again.
  for (int id : std::initializer_list<int>{IDC_ACH_RATED, IDC_ACH_RANGE, IDC_ACH_COEF, IDC_ACH_ZERO_DRIFT,
                                           IDC_CH_SECONDARY})
    EnableItem(id, true);
}

void CAChnlDlg::OnDelete() {
  if (MessageBox("确认将要删除该通道的数据！", "", qxfw::MB_YESNO | qxfw::MB_ICONQUESTION) == qxfw::IDNO) return;
  // Zeroing the record also clears byUsed, which marks the channel as unused. It comes before
  // CleanChannelMap, so the map is cleaned against the file without this channel.
  std::memset(m_pChnl, 0, sizeof *m_pChnl);
  CleanChannelMap(*m_pFile);
  EndDialog(qxfw::IDOK);
}

void CAChnlDlg::OnOK() {
  if (!AppliedRow()) {
    // No kind was ever applied (a stored kind outside 1 to 5 and no click):
    // there is nothing consistent to write.
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  // Nothing differs from what was shown at opening, so OK ends like Cancel and the checks are
  // skipped.
  if (!m_strOpenState.empty() && chnldlg::FieldsState(*this) == m_strOpenState) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  if (!UpdateData(true)) return;
  if (!CheckFields()) return;

  const UNIT2_STRUCT* stored = chnldlg::ItemRecord<UNIT2_STRUCT>(m_cbSensor, m_nSensorIndex);
  const UNIT1_STRUCT* unit = chnldlg::ItemRecord<UNIT1_STRUCT>(m_cbUnit, m_nUnitIndex);
  m_pPos = chnldlg::ChosenPosition(m_cbPosition, m_nPosIndex);
  const int quantity = chnldlg::ItemCode(m_cbQuantity, m_nQuantity);
  // Without a valid quantity item the code of the working copy stays.
  const uint8_t code = quantity >= 0 ? static_cast<uint8_t>(quantity) : m_Chnl.byCode;

  // This channel is a new sensor's only one: its code gives the role.
  const chnldlg::SensorDraft draft{stored, unit, m_pPos, m_Chnl.byKind, m_strNewSensor, m_strName, code};
  UNIT2_STRUCT s{};
  if (!chnldlg::PrepareSensor(*this, *m_pFile, draft, s)) return;
  // Follows PrepareSensor, since the kind of s decides which values are written.
  TakeSensorValues(s);
  // The sensor goes first: the channel and the map entry both refer to it by s.dwID.
  bool changed = chnldlg::SaveSensor(*m_pFile, s, stored);
  // Read before SaveChannel overwrites the record, as UpdateMap needs the former sensor to find
  // stale entries. An unused channel has none, given as 0.
  const uint32_t oldSensorID = m_pChnl->byUsed ? m_pChnl->dwU2ID : 0;
  // SaveChannel is called even if the sensor has already changed; joining the two with a
  // short-circuiting or would skip the channel's write.
  if (SaveChannel(unit, code, s.dwID)) changed = true;
  if (!changed) {
    EndDialog(qxfw::IDCANCEL);
    return;
  }
  UpdateMap(unit, oldSensorID, s.dwID);
  EndDialog(qxfw::IDOK);
}

// Stops at the first value that fails and puts the user in its field. AC kinds are checked for
// transformer values and frequency, the others for slope and unit text.
bool CAChnlDlg::CheckFields() {
  auto fail = [this](const char* text, int id) {
    chnldlg::Refuse(*this, text, id);
    return false;
  };
  // The trimmed name is shown again, so the user sees the text that will be stored.
  TrimRight(m_strName);
  SetDlgItemText(IDC_ACH_NAME, m_strName);
  if (m_strName.empty()) return fail("请给该通道命名！", IDC_ACH_NAME);
  if (!CheckNameChars(m_strName.c_str())) {
    item(IDC_ACH_NAME)->setFocus();
    return false;
  }
  if (IsAC(m_Chnl.byKind)) {
    if (chnldlg::RatingTooSmall(m_dRated)) return fail("通道二次侧额定值太小！", IDC_ACH_RATED);
    if (chnldlg::RatingTooSmall(m_dRange)) return fail("通道量程太小！", IDC_ACH_RANGE);
    if (chnldlg::CoefTooSmall(m_dCoef)) return fail("通道修正系数不能是0！", IDC_ACH_COEF);
    const chnldlg::Refusal sensor = chnldlg::CheckSensorValues(m_strPrimary, m_strSecondary);
    if (sensor.text) return fail(sensor.text, sensor.id);
    const double freq = qxcore::ParseDouble(m_strFreq.c_str());
    // The finite test is needed for NaN, which compares false with any limit and would pass the
    // second test.
    if (!std::isfinite(freq) || freq < 1.0) return fail("额定频率值太小！", IDC_CH_FREQ);
    return true;
  }
  // The limit is 0.0001 in size, whatever the sign: 0.00005 gives 0.5 and is refused, 0.0002 gives
  // 2 and passes.
  if (std::fabs(m_dRated * 10000) < 1) return fail("通道二次侧额定值太小！", IDC_ACH_RATED);
  if (std::fabs(m_dRange * 10000) < 1) return fail("通道量程太小！", IDC_ACH_RANGE);
  if (std::fabs(m_dCoef * 1000000) < 1) return fail("通道修正系数不能是0！", IDC_ACH_COEF);
  if (std::fabs(m_dA * 1000000) < 1) return fail("斜率不能是0！", IDC_ACH_SLOPE);
  // A copy is trimmed for the test; the member keeps the text as typed.
  std::string unitText = m_strUnitText;
  TrimRight(unitText);
  if (m_nUnitFlag && unitText.empty()) return fail("请指定直流通道的实际值单位！", IDC_ACH_UNIT_TEXT);
  return true;
}

// Goes by the sensor's own kind; a sensor of any other kind keeps what PrepareSensor gave it.
void CAChnlDlg::TakeSensorValues(UNIT2_STRUCT& s) const {
  if (s.byKind == wir::SENSOR_PT || s.byKind == wir::SENSOR_CT) {
    chnldlg::SetTransformerValues(s, m_strPrimary, m_strSecondary);
  } else if (s.byKind == wir::SENSOR_DCV || s.byKind == wir::SENSOR_DCI) {
    s.Dc.dFactor = 1.0;
    s.Dc.dSlope = m_dA;
    s.Dc.dIntercept = m_dB;
    s.Dc.byRealUnit = static_cast<uint8_t>(m_nUnitFlag ? 1 : 0);
    wir::SetName(s.Dc.szUnit, m_strUnitText.c_str());
  }
}

// Completes the working copy and writes it to the file if it differs. The result tells OnOK
// whether there was a change.
bool CAChnlDlg::SaveChannel(const UNIT1_STRUCT* unit, uint8_t code, uint32_t sensorID) {
  CHNL_STRUCT& w = m_Chnl;
  w.dZeroDrift = m_dZeroDrift;
  w.byUsed = 1;
  // Without a unit the type fields keep what the working copy already held.
  if (unit) {
    w.byU1Type = unit->byType;
    w.byU1SubType = unit->bySubType;
  }
  w.dCoef = m_dCoef;
  w.dRated = m_dRated;
  w.byReversed = static_cast<uint8_t>(m_nReversed ? 1 : 0);
  w.dRange = m_dRange;
  w.byCode = code;
  wir::SetName(w.szName, m_strName.c_str());
  w.dwU2ID = sensorID;
  w.fFreq = IsAC(w.byKind) ? static_cast<float>(qxcore::ParseDouble(m_strFreq.c_str())) : 0.0f;
  // The comparison covers the whole record, so every field must be set before it.
  if (std::memcmp(&w, m_pChnl, sizeof w) == 0) return false;
  *m_pChnl = w;
  return true;
}

// Brings the channel map into line with the saved channel. It relies on SaveChannel having run,
// because it takes the quantity code from m_Chnl.
void CAChnlDlg::UpdateMap(const UNIT1_STRUCT* unit, uint32_t oldSensorID, uint32_t sensorID) {
  // Old entries go first, before the new one is looked up or added.
  chnldlg::DropStaleEntries(*m_pFile, m_nChnl, oldSensorID, sensorID);
  std::vector<U1U2CH_MAP> chosen;
  if (unit && m_pPos) {
    U1U2CH_MAP entry{};
    entry.wChnl = static_cast<uint16_t>(m_nChnl);
    entry.wRole = m_pPos->wCode;
    entry.wKind = m_pPos->wGroup;
    entry.byCode = m_Chnl.byCode;
    entry.byReversed = 0;
    entry.dwU1ID = unit->dwID;
    entry.dwU2ID = sensorID;
    // A position the unit cannot hold as configured (a second branch of a
    // side with one) gives the sensor its role but no entry yet; the entry
    // follows from the role once the unit has that branch.
    if (m_pFile->U1U2CHMapIsValid(&entry)) {
      chosen.push_back(entry);
      // An entry that already exists for this unit, role, group and code is pointed at this
      // channel and sensor; adding another would list the position twice.
      if (U1U2CH_MAP* e = m_pFile->U1U2CHMapGet(entry.dwU1ID, entry.wRole, entry.wKind, entry.byCode)) {
        e->wChnl = entry.wChnl;
        e->dwU2ID = entry.dwU2ID;
      } else {
        m_pFile->U1U2CHMapSave(entry);
      }
    }
  } else {
    // No position was picked by hand, so the map is filled without a chosen entry.
    m_pFile->U1U2CHMapFill();
  }
  // The cleaning is told which entry the user has just chosen; if it cannot be kept, the user is
  // informed, but the channel stays saved.
  if (!chnldlg::CleanMapKeeping(*m_pFile, chosen)) MessageBox(chnldlg::kMapNotKept, "", qxfw::MB_ICONINFORMATION);
}
