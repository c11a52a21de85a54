#include "editor/sysview.h"

#include <QApplication>
#include <cmath>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/codetexts.h"
#include "common/textutil.h"
#include "dialogs/channel/chnlutil.h"
#include "editor/acview.h"
#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "model/internal.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "platform/ui/gbk.h"
#include "ui_601_device.h"

using namespace qxfw;

namespace {

const char kNoStation[] = "请指定【厂站名称】！";
const char kNoStationNo[] = "请指定【厂站编号】！";
const char kNoRecorder[] = "请指定【装置名称】！";

// Edit limits in GBK bytes; the head's fields keep one byte less.
constexpr int kStationLimit = 48, kStationNoLimit = 16, kRecorderLimit = 48;

// The advanced fields behind the hidden button.
const int kAdvancedIds[] = {IDC_SYS_MODEL_LABEL, IDC_SYS_MODEL,  IDC_SYS_FREQ_LABEL,      IDC_SYS_FREQ,
                            IDC_SYS_ADBITS_LABEL, IDC_SYS_ADBITS, IDC_SYS_THRESHOLD_LABEL, IDC_SYS_THRESHOLD};

using wir::FieldText;

// The number at the start of a text ("16位" gives 16), 0 when there is none.
double LeadingNumber(const std::string& text) { return qxcore::ParseDouble(text.c_str()); }

std::string CountText(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d 个", n);
  return buf;
}

}  // namespace

CSYSView::CSYSView() : FormView(601, qxfw::Template<Ui::DeviceForm>(), nullptr) {
  OnMessage(this, WM_SHOW_DEVICE_FIELDS, [this](WPARAM w, LPARAM l) { return OnViewsReady(w, l); });
  SetHandlers({
      {IDC_SYS_ADVANCED, Clicked, [this] { OnShowAdvanced(); }},
      {IDC_SYS_MODEL, SelChange, [this] { OnSelchangeModel(); }},
      {IDC_SYS_ANALOG, SelChange, [this] { OnSelchangeAnalogCount(); }},
      {IDC_SYS_DIGITAL, SelChange, [this] { OnSelchangeDigitalCount(); }},
      {IDC_SYS_ADBITS, SelChange, [this] { OnSelchangeAdBits(); }},
      {IDC_SYS_FREQ, SelChange, [this] { OnSelchangeFrequency(); }},
      {IDC_SYS_STATION, KillFocus, [this] { OnKillfocusStationName(); }},
      {IDC_SYS_STATION_NO, KillFocus, [this] { OnKillfocusStationNo(); }},
      {IDC_SYS_RECORDER, KillFocus, [this] { OnKillfocusDeviceName(); }},
      {IDC_SYS_THRESHOLD, KillFocus, [this] { OnKillfocusThreshold(); }},
      {IDC_SYS_STATION, Change, [this] { OnEditChange(IDC_SYS_STATION, DIRTY_STATION); }},
      {IDC_SYS_STATION_NO, Change, [this] { OnEditChange(IDC_SYS_STATION_NO, DIRTY_STATION_NO); }},
      {IDC_SYS_RECORDER, Change, [this] { OnEditChange(IDC_SYS_RECORDER, DIRTY_RECORDER); }},
      {IDC_SYS_THRESHOLD, Change, [this] { OnEditChange(IDC_SYS_THRESHOLD, DIRTY_THRESHOLD); }},
  });
  AddCommands({
      {ID_FILE_PRINT, [this] { OnFilePrint(); }},
      {ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); }},
  });
  // The hidden button is reached with its mnemonic, Alt+#, which a hidden
  // button does not receive by itself.
  auto* advanced = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_NumberSign), this);
  advanced->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(advanced, &QShortcut::activated, this, [this] {
    if (QWidget* b = item(IDC_SYS_ADVANCED)) Notify(b, Clicked);
  });
}

CWIRDoc* CSYSView::Doc() const { return m_pDoc; }

QComboBox* CSYSView::Combo(int id) const { return itemAs<QComboBox>(id); }

void CSYSView::DoDataExchange(DataExchange& dx) {
  dx.comboIndex(IDC_SYS_ANALOG, m_nAnalogIndex);
  dx.comboIndex(IDC_SYS_DIGITAL, m_nDigitalIndex);
  dx.comboText(IDC_SYS_FREQ, m_strFreq);
  dx.text(IDC_SYS_RECORDER, m_strRecorder, kRecorderLimit);
  dx.text(IDC_SYS_STATION, m_strStation, kStationLimit);
  dx.text(IDC_SYS_STATION_NO, m_strStationNo, kStationNoLimit);
  dx.comboIndex(IDC_SYS_ADBITS, m_nAdBitsIndex);
  dx.comboIndex(IDC_SYS_MODEL, m_nModelIndex);
  dx.number(IDC_SYS_THRESHOLD, m_fThreshold);  // 0 to 1000; never read back through the exchange
}

void CSYSView::OnInitialUpdate() {
  m_bFilling = true;
  FormView::OnInitialUpdate();  // the exchange into the controls, with the edit limits
  m_bFilling = false;
  if (!m_pDoc) {
    m_pDoc = dynamic_cast<CWIRDoc*>(GetDocument());
    if (m_pDoc) m_pWIRFile = m_pDoc->GetWIRFile();
    if (QComboBox* model = Combo(IDC_SYS_MODEL)) {
      model->clear();
      for (const DEV_MODEL_ROW& row : g_DevModelTable) model->addItem(FromGbk(row.szDescription), row.wType);
    }
  }
  if (!m_pDoc || !m_pWIRFile) return;

  EnableItem(IDC_SYS_ANALOG, false);
  EnableItem(IDC_SYS_DIGITAL, false);
  ShowFields();

  const ZA2VOZI_HEAD* head = m_pWIRFile->GetHead();
  if (head->nADSP != 0 && head->nDDSP != 0) {
    m_pDoc->SetModifiedFlag(false);
    g_bChanged = 0;
  } else {
    m_pDoc->SetModifiedFlag(true);
    EnableItem(IDC_SYS_MODEL, true);
  }

  HideAdvanced();
  m_pDoc->UpdateEquipMask();

  if (IsViewingMode()) {
    for (int id : {IDC_SYS_MODEL, IDC_SYS_ANALOG, IDC_SYS_DIGITAL, IDC_SYS_FREQ, IDC_SYS_ADBITS}) EnableItem(id, false);
    for (int id : {IDC_SYS_STATION, IDC_SYS_STATION_NO, IDC_SYS_RECORDER, IDC_SYS_THRESHOLD}) {
      if (auto* e = itemAs<QLineEdit>(id)) e->setReadOnly(true);
    }
  }
  m_pDoc->SetViewReady(0);
}

void CSYSView::SetEditText(int id, const std::string& gbk) {
  m_bFilling = true;
  SetDlgItemText(id, gbk);
  m_bFilling = false;
}

void CSYSView::SetAnalogBoards(uint8_t boards) {
  // The channel counts always follow the boards: a head with boards but
  // without their channels would be written into a file that its own check
  // refuses.
  m_Head.nADSP = boards;
  m_Head.nAC = static_cast<uint16_t>(wir::kAChnlsPerDSP * boards);
}

void CSYSView::SetDigitalBoards(uint8_t boards) {
  m_Head.nDDSP = boards;
  m_Head.nDC = static_cast<uint16_t>(wir::kDChnlsPerDSP * boards);
}

void CSYSView::ShowFields() {
  if (!m_pWIRFile) return;
  m_Head = *m_pWIRFile->GetHead();

  m_strStation = FieldText(m_Head.szStation, sizeof m_Head.szStation);
  m_strStationNo = FieldText(m_Head.szStationNo, sizeof m_Head.szStationNo);
  m_strRecorder = FieldText(m_Head.szRecorder, sizeof m_Head.szRecorder);
  SetEditText(IDC_SYS_STATION, m_strStation);
  SetEditText(IDC_SYS_STATION_NO, m_strStationNo);
  SetEditText(IDC_SYS_RECORDER, m_strRecorder);

  m_strFreq = qxcore::FormatG(m_Head.dSysFreq) + "Hz";
  if (QComboBox* freq = Combo(IDC_SYS_FREQ)) freq->setCurrentIndex(freq->findText(FromGbk(m_strFreq)));

  m_fThreshold = m_Head.fZeroDrift;
  SetEditText(IDC_SYS_THRESHOLD, qxcore::FormatG(static_cast<double>(m_fThreshold)));

  if (QComboBox* bits = Combo(IDC_SYS_ADBITS)) {
    char t[16];
    std::snprintf(t, sizeof t, "%d位", static_cast<int>(m_Head.wADBits));
    for (int i = 0; i < bits->count(); ++i) {
      const std::string text = ToGbk(bits->itemText(i));
      if (text == t) m_nAdBitsIndex = i;
      bits->setItemData(i, static_cast<int>(LeadingNumber(text)));
    }
    bits->setCurrentIndex(m_nAdBitsIndex);
  }

  // A head without boards gets the defaults of its model; a count that the
  // head has stays.
  const bool noBoards = m_Head.nADSP == 0 && m_Head.nDDSP == 0;
  if (m_Head.nADSP == 0 || m_Head.nDDSP == 0) {
    const uint8_t def = wir::RTypeDefaultBoards(m_Head.wRType);
    if (m_Head.nADSP == 0) SetAnalogBoards(def);
    if (m_Head.nDDSP == 0) SetDigitalBoards(def);
  }
  m_nAnalogIndex = m_Head.nADSP - 1;
  m_nDigitalIndex = m_Head.nDDSP - 1;
  m_nModelIndex = -1;
  if (QComboBox* model = Combo(IDC_SYS_MODEL)) model->setCurrentIndex(FindDevModel(m_Head.wRType));

  // The edits now show the head copy: nothing is waiting to be taken over.
  m_dwDirty = 0;
  FollowTypedText();

  if (!m_pDoc) return;
  const bool modified = m_pDoc->IsModified();
  // Only a head without boards is committed here (with the model's default
  // boards); the counts of any other head are shown as they are, and the
  // model's rules apply when the user changes the model or a count.
  ApplyModel(!noBoards);
  m_pDoc->SetModifiedFlag(modified);
  g_bChanged = modified ? 1 : 0;
}

void CSYSView::FillCountLists(uint16_t type) {
  QComboBox* analog = Combo(IDC_SYS_ANALOG);
  QComboBox* digital = Combo(IDC_SYS_DIGITAL);
  if (!analog || !digital) return;
  analog->clear();
  digital->clear();
  analog->setPlaceholderText(QString());
  digital->setPlaceholderText(QString());
  const std::string version = FieldText(m_Head.szVersion, sizeof m_Head.szVersion);
  const wir::RTypeBoards lists = wir::RTypeBoardLists(type, LeadingNumber(version) >= 3);
  const int na = lists.analog, nd = lists.digital;
  for (int i = 1; i <= na; ++i) {
    const int n = static_cast<int>(wir::kAChnlsPerDSP) * i;
    analog->addItem(FromGbk(CountText(n)), n);
  }
  for (int i = 1; i <= nd; ++i) {
    const int n = static_cast<int>(wir::kDChnlsPerDSP) * i;
    digital->addItem(FromGbk(CountText(n)), n);
  }
}

void CSYSView::ApplyModel(bool fromShow) {
  QComboBox* model = Combo(IDC_SYS_MODEL);
  QComboBox* analog = Combo(IDC_SYS_ANALOG);
  QComboBox* digital = Combo(IDC_SYS_DIGITAL);
  if (!model || !analog || !digital) return;
  const int s = model->currentIndex();
  if (s == m_nModelIndex) return;
  m_nModelIndex = s;
  if (s < 0) return;
  const auto type = static_cast<uint16_t>(model->itemData(s).toUInt());
  if (!fromShow) {
    m_Head.wRType = type;
    const int row = FindDevModel(type);
    if (row >= 0) wir::SetName(m_Head.szModel, g_DevModelTable[row].szCode);
  }

  FillCountLists(type);
  if (!IsViewingMode()) {
    EnableItem(IDC_SYS_ANALOG, true);
    EnableItem(IDC_SYS_DIGITAL, !wir::RTypeDigitalFollowsAnalog(type));
  }

  if (fromShow) {
    // The head's own counts; one that the model does not offer shows no
    // selection (the box names the head's count greyed) and stays until the
    // user chooses.
    analog->setCurrentIndex(m_nAnalogIndex < analog->count() ? m_nAnalogIndex : -1);
    digital->setCurrentIndex(m_nDigitalIndex < digital->count() ? m_nDigitalIndex : -1);
    if (analog->currentIndex() < 0) analog->setPlaceholderText(FromGbk(CountText(m_Head.nAC)));
    if (digital->currentIndex() < 0) digital->setPlaceholderText(FromGbk(CountText(m_Head.nDC)));
    return;
  }

  switch (wir::RTypeModelBoardsRule(type)) {
    case wir::RTypeModelBoards::DigitalAsAnalog:
      m_nDigitalIndex = m_nAnalogIndex;
      break;
    case wir::RTypeModelBoards::OneEach:
      m_nAnalogIndex = m_nDigitalIndex = 0;
      break;
    case wir::RTypeModelBoards::OneEachBeyondTwo:
      if (m_nAnalogIndex >= 2 || m_nDigitalIndex >= 2) m_nAnalogIndex = m_nDigitalIndex = 0;
      else m_nDigitalIndex = m_nAnalogIndex;
      break;
    case wir::RTypeModelBoards::Kept:
      break;
  }
  if (analog->count() == 0 || digital->count() == 0) return;  // a type without lists keeps its boards
  if (m_nAnalogIndex > analog->count() - 1) m_nAnalogIndex = analog->count() - 1;
  if (m_nDigitalIndex > digital->count() - 1) m_nDigitalIndex = digital->count() - 1;
  if (m_nAnalogIndex < 0) m_nAnalogIndex = 0;
  if (m_nDigitalIndex < 0) m_nDigitalIndex = 0;
  analog->setCurrentIndex(m_nAnalogIndex);
  digital->setCurrentIndex(m_nDigitalIndex);

  const int analogBoards = m_nAnalogIndex + 1;
  const int digitalBoards = type == wir::RT_RU101 ? m_nAnalogIndex + 1 : m_nDigitalIndex + 1;
  SetAnalogBoards(static_cast<uint8_t>(analogBoards));
  SetDigitalBoards(static_cast<uint8_t>(digitalBoards));
  CommitFields(0);
}

void CSYSView::OnSelchangeModel() { ApplyModel(false); }

void CSYSView::OnSelchangeAnalogCount() {
  QComboBox* analog = Combo(IDC_SYS_ANALOG);
  QComboBox* digital = Combo(IDC_SYS_DIGITAL);
  if (!analog || !digital) return;
  const int s = analog->currentIndex();
  if (s < 0 || s == m_nAnalogIndex) return;
  m_nAnalogIndex = s;
  const auto boards = static_cast<uint8_t>(s + 1);
  if (wir::RTypeAnalogCountSetsDigital(m_Head.wRType) && s < digital->count()) {
    m_nDigitalIndex = s;
    digital->setCurrentIndex(s);
    SetDigitalBoards(boards);
  }
  SetAnalogBoards(boards);
  if (m_pDoc) m_pDoc->SetModifiedFlag(true);
}

void CSYSView::OnSelchangeDigitalCount() {
  QComboBox* digital = Combo(IDC_SYS_DIGITAL);
  if (!digital) return;
  const int s = digital->currentIndex();
  if (s < 0 || s == m_nDigitalIndex) return;
  m_nDigitalIndex = s;
  SetDigitalBoards(static_cast<uint8_t>(s + 1));
  if (m_pDoc) m_pDoc->SetModifiedFlag(true);
}

void CSYSView::OnSelchangeAdBits() {
  QComboBox* bits = Combo(IDC_SYS_ADBITS);
  if (!bits) return;
  const int s = bits->currentIndex();
  if (s < 0 || s == m_nAdBitsIndex) return;
  m_nAdBitsIndex = s;
  const unsigned n = bits->itemData(s).toUInt();
  m_Head.wADBits = static_cast<uint16_t>(n);
  // Full scale of a signed sample: 2^(bits - 1), unsigned so that 32 bits
  // give 2147483648.
  m_Head.dwADFull = (n >= 1 && n <= 32) ? (uint32_t{1} << (n - 1)) : 0;
  if (m_pDoc) m_pDoc->SetModifiedFlag(true);
}

void CSYSView::OnSelchangeFrequency() {
  const std::string text = GetDlgItemText(IDC_SYS_FREQ);
  if (text == m_strFreq) return;
  m_strFreq = text;
  m_Head.dSysFreq = LeadingNumber(text);
  if (m_pDoc) m_pDoc->SetModifiedFlag(true);
}

void CSYSView::OnEditChange(int, uint32_t dirtyBit) {
  if (m_bFilling) return;
  m_dwDirty |= dirtyBit;
  FollowTypedText();
}

bool CSYSView::TypedTextDiffers() {
  for (int id : {IDC_SYS_STATION, IDC_SYS_STATION_NO, IDC_SYS_RECORDER, IDC_SYS_THRESHOLD}) {
    const NameField f = NameFieldOf(id);
    if (!(m_dwDirty & f.dirtyBit)) continue;
    std::string text = GetDlgItemText(id);
    if (!f.str) {
      if (static_cast<float>(qxcore::ParseDouble(text.c_str())) != m_fThreshold) return true;
      continue;
    }
    TrimRight(text);
    if (text != *f.str) return true;
  }
  return false;
}

void CSYSView::FollowTypedText() {
  if (!m_pDoc || IsViewingMode()) return;
  const bool differs = TypedTextDiffers();
  if (differs && !m_TypedMark.set) {
    m_TypedMark = {true, m_pDoc->IsModified(), g_bChanged, 0};
    m_pDoc->SetModifiedFlag(true);
    m_TypedMark.marks = m_pDoc->ModifiedMarks();
  } else if (!differs && m_TypedMark.set) {
    m_TypedMark.set = false;
    if (m_pDoc->ModifiedMarks() != m_TypedMark.marks) return;  // a real change since
    m_pDoc->SetModifiedFlag(m_TypedMark.wasModified);
    g_bChanged = m_TypedMark.wasChanged;
  }
}

CSYSView::NameField CSYSView::NameFieldOf(int editId) {
  switch (editId) {
    case IDC_SYS_STATION:
      return {editId, DIRTY_STATION, &m_strStation, m_Head.szStation, sizeof m_Head.szStation, kNoStation};
    case IDC_SYS_STATION_NO:
      return {editId, DIRTY_STATION_NO, &m_strStationNo, m_Head.szStationNo, sizeof m_Head.szStationNo,
              kNoStationNo};
    case IDC_SYS_RECORDER:
      return {editId, DIRTY_RECORDER, &m_strRecorder, m_Head.szRecorder, sizeof m_Head.szRecorder, kNoRecorder};
    default:
      return {editId, DIRTY_THRESHOLD, nullptr, nullptr, 0, nullptr};
  }
}

qxfw::BOOL CSYSView::CheckNameField(int editId, std::string& str, const char* message) {
  std::string t = GetDlgItemText(editId);
  TrimRight(t);
  // The message box and the return of the focus make other edits lose the
  // focus: their checks must not start before the focus is back here.
  m_bChecking = true;
  bool ok = true;
  if (t.empty()) {
    MessageBox(message, "", MB_ICONINFORMATION);
    ok = false;
  } else if (!CheckNameChars(t.c_str())) {
    ok = false;
  }
  if (!ok) {
    ReturnFocus(editId);
    return 0;
  }
  m_bChecking = false;
  if (t != str) {
    str = t;
    if (m_pDoc) m_pDoc->SetModifiedFlag(true);
  }
  return 1;
}

void CSYSView::ReturnFocus(int editId) {
  QPointer<QWidget> edit = item(editId);
  if (!m_bInKillFocus) {
    if (edit) edit->setFocus();
    m_bChecking = false;
    return;
  }
  // Inside a lost-focus check the focus is still on its way to the next
  // control: it is called back once that move is complete, and until then
  // the next control's own lost focus is not checked.
  QTimer::singleShot(0, this, [this, edit] {
    if (edit) edit->setFocus();
    m_bChecking = false;
  });
}

bool CSYSView::CommitNameField(int editId) {
  NameField f = NameFieldOf(editId);
  if (!f.str) return true;
  std::string s = *f.str;
  if (!CheckNameField(editId, s, f.message)) return false;
  if (s != *f.str) {
    // Stored as the field holds it: at most size - 1 bytes, cut at a GBK
    // character boundary; the edit shows what was stored.
    wir::SetName(f.field, f.size, s.c_str());
    *f.str = FieldText(f.field, f.size);
    if (*f.str != GetDlgItemText(editId)) SetEditText(editId, *f.str);
  }
  m_dwDirty &= ~f.dirtyBit;
  FollowTypedText();
  return true;
}

void CSYSView::OnNameKillFocus(int editId) {
  if (m_bChecking || IsViewingMode() || !m_pWIRFile) return;
  // Only a move of the focus within the editor's window is checked: not the
  // window losing its activation, nor the form being hidden or closed (the
  // commit of leaving the tab, saving or closing covers those).
  QWidget* next = QApplication::focusWidget();
  if (!isVisible() || !next || next->window() != window()) return;
  m_bInKillFocus = true;
  CommitNameField(editId);
  m_bInKillFocus = false;
}

void CSYSView::OnKillfocusStationName() { OnNameKillFocus(IDC_SYS_STATION); }
void CSYSView::OnKillfocusStationNo() { OnNameKillFocus(IDC_SYS_STATION_NO); }
void CSYSView::OnKillfocusDeviceName() { OnNameKillFocus(IDC_SYS_RECORDER); }

void CSYSView::CommitThreshold() {
  const auto v = static_cast<float>(qxcore::ParseDouble(GetDlgItemText(IDC_SYS_THRESHOLD).c_str()));
  if (!(v >= 0.0001f) || !std::isfinite(v)) {
    // A file cannot hold such a threshold (reading makes it 10 again): keep
    // the value the form had and show it back.
    SetEditText(IDC_SYS_THRESHOLD, qxcore::FormatG(static_cast<double>(m_fThreshold)));
  } else if (v != m_fThreshold) {
    m_fThreshold = v;
    m_Head.fZeroDrift = v;
    if (m_pDoc) m_pDoc->SetModifiedFlag(true);
  }
  m_dwDirty &= ~uint32_t{DIRTY_THRESHOLD};
  FollowTypedText();
}

void CSYSView::OnKillfocusThreshold() {
  if (m_bChecking || IsViewingMode() || !m_pWIRFile) return;
  CommitThreshold();
}

void CSYSView::HideAdvanced() {
  for (int id : kAdvancedIds) ShowItem(id, false);
  EnableItem(IDC_SYS_ANALOG, false);
  EnableItem(IDC_SYS_DIGITAL, false);
}

qxfw::BOOL CSYSView::CommitFields(qxfw::BOOL hide) {
  if (IsViewingMode()) return 1;
  if (!m_pWIRFile) return 1;
  for (int id : {IDC_SYS_STATION, IDC_SYS_STATION_NO, IDC_SYS_RECORDER}) {
    if ((m_dwDirty & NameFieldOf(id).dirtyBit) && !CommitNameField(id)) return 0;
  }
  if (m_dwDirty & DIRTY_THRESHOLD) CommitThreshold();
  m_Head.wDSP = m_Head.nADSP;

  // Only the fields of the form go into the head: the rest of it (unit
  // count, highest unit ID, offsets, save time) belongs to the other views
  // and to Save, and may have changed since the copy was taken.
  ZA2VOZI_HEAD* head = m_pWIRFile->GetHead();
  ZA2VOZI_HEAD merged = *head;
  std::memcpy(merged.szModel, m_Head.szModel, sizeof merged.szModel);
  std::memcpy(merged.szStation, m_Head.szStation, sizeof merged.szStation);
  std::memcpy(merged.szStationNo, m_Head.szStationNo, sizeof merged.szStationNo);
  std::memcpy(merged.szRecorder, m_Head.szRecorder, sizeof merged.szRecorder);
  merged.dSysFreq = m_Head.dSysFreq;
  merged.wADBits = m_Head.wADBits;
  merged.dwADFull = m_Head.dwADFull;
  merged.wDSP = m_Head.wDSP;
  merged.wRType = m_Head.wRType;
  merged.nADSP = m_Head.nADSP;
  merged.nDDSP = m_Head.nDDSP;
  merged.nAC = m_Head.nAC;
  merged.nDC = m_Head.nDC;
  merged.fZeroDrift = m_Head.fZeroDrift;

  if (std::memcmp(&merged, head, sizeof merged) != 0) {
    const uint8_t oldA = head->nADSP, oldD = head->nDDSP;
    const uint16_t oldAC = head->nAC, oldDC = head->nDC;
    const uint16_t oldType = head->wRType;
    // The entries held before a change of the recorder type, to tell the
    // user of those that the new type's files cannot keep.
    std::vector<U1U2CH_MAP> held;
    if (merged.wRType != oldType) {
      const auto* entries = static_cast<const U1U2CH_MAP*>(m_pWIRFile->GetUnit(12));
      for (int i = 0, n = m_pWIRFile->GetCount(12); entries && i < n; ++i)
        if (m_pWIRFile->U1U2CHMapIsValid(&entries[i])) held.push_back(entries[i]);
    }
    *head = merged;
    if (merged.nADSP != oldA || merged.nDDSP != oldD) {
      head->nADSP = oldA;
      head->wDSP = oldA;
      head->nDDSP = oldD;
      if (!m_pWIRFile->SetDSPCount(merged.nADSP, merged.nDDSP)) {
        // The channel blocks stayed as they were: so does the head's view of them.
        head->nAC = oldAC;
        head->nDC = oldDC;
        m_Head.nADSP = oldA;
        m_Head.nDDSP = oldD;
        m_Head.nAC = oldAC;
        m_Head.nDC = oldDC;
      } else {
        // The entries of the channels the boards took away go with them.
        CleanChannelMap(*m_pWIRFile);
      }
      if (m_pDoc) m_pDoc->RefreshChannelViews();
    }
    if (merged.wRType != oldType) {
      // The recorder type decides whether its files keep the map: the map
      // held becomes the one the saved file reads back with. Entries that
      // fewer boards took away are no choice the type drops.
      held.erase(std::remove_if(held.begin(), held.end(),
                                [this](const U1U2CH_MAP& e) { return e.wChnl >= m_pWIRFile->GetCount(3); }),
                 held.end());
      if (!chnldlg::CleanMapKeeping(*m_pWIRFile, held)) MessageBox(chnldlg::kMapNotKept, "", MB_ICONINFORMATION);
      if (m_pDoc && merged.nADSP == oldA && merged.nDDSP == oldD) m_pDoc->RefreshChannelViews();
    }
    if (m_pDoc) {
      m_pDoc->SetModifiedFlag(true);
      m_pDoc->UpdateEquipMask();
    }
  }
  m_dwDirty = 0;
  FollowTypedText();
  if (hide) HideAdvanced();
  return 1;
}

void CSYSView::OnShowAdvanced() {
  for (int id : kAdvancedIds) ShowItem(id, true);
  if (IsViewingMode()) return;
  EnableItem(IDC_SYS_ANALOG, true);
  QComboBox* model = Combo(IDC_SYS_MODEL);
  m_nModelIndex = model ? model->currentIndex() : -1;
  if (model && m_nModelIndex >= 0) {
    EnableItem(IDC_SYS_DIGITAL, !wir::RTypeDigitalFollowsAnalog(static_cast<uint16_t>(model->itemData(m_nModelIndex).toUInt())));
  }
  for (int id : {IDC_SYS_MODEL, IDC_SYS_FREQ, IDC_SYS_ADBITS, IDC_SYS_THRESHOLD}) EnableItem(id, true);
}

qxfw::LRESULT CSYSView::OnViewsReady(WPARAM, LPARAM) {
  ShowFields();
  if (auto* frame = dynamic_cast<CWIRFrame*>(GetParentFrame())) frame->SelectTab(0);
  return 0;
}

void CSYSView::OnFilePrint() {
  if (m_pDoc) PostMessage(HandleOf(m_pDoc->FindView<CACView>()), WM_COMMAND, ID_FILE_PRINT, 0);
}

void CSYSView::OnFilePrintPreview() {
  if (m_pDoc) PostMessage(HandleOf(m_pDoc->FindView<CACView>()), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
}

void CSYSView::resizeEvent(QResizeEvent* e) {
  FormView::resizeEvent(e);
  if (auto* frame = dynamic_cast<CWIRFrame*>(GetParentFrame())) frame->FitActiveView();
}
