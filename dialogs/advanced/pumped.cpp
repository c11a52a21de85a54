/*
 * Edits the extension data block of a pumped-storage recorder: five operating states and a list of
 * exchanged PTs and CTs. The constructor copies the block and decodes the two marks of each state,
 * while channels and sensor IDs wait for OnInitDialog, which must first build the lists they are
 * looked up in. OnOK builds a new block from the controls alone, so a stored ID that matches no
 * listed sensor is not carried over.
 */
#include "dialogs/advanced/pumped.h"

#include <QComboBox>
#include <QListWidget>
#include <cstring>

#include "common/mode.h"
#include "platform/ui/gbk.h"
#include "ui_616_pumpstorage.h"

using namespace qxfw;

namespace {

// Five states of 3 bytes each take bytes 0 to 14, and the count of IDs is byte 15.
constexpr size_t kHeadBytes = 16;

std::string ChannelText(int index, const CHNL_STRUCT& ch) {
  // Numbers are shown from 1 and padded to three places, so index 6 gives "  7: " before the name.
  std::string number = std::to_string(index + 1);
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return number + ": " + std::string(ch.szName, wir::NameLen(ch.szName, sizeof ch.szName));
}

}  // namespace

CPumpStorageDlg::CPumpStorageDlg(CWIRFile* wir, QWidget* parent)
    : Dialog(616, Template<Ui::PumpStorageDlg>(), parent), m_pWIRFile(wir) {
  uint32_t size = 0;
  const auto* data = static_cast<const uint8_t*>(m_pWIRFile->GetExData(size));
  if (data && size) m_Stored.assign(data, data + size);
  // A short block gives what it holds; the missing bytes read as 0.
  for (int s = 0; s < kStates; ++s) {
    const size_t at = 3 * static_cast<size_t>(s);
    m_nInService[s] = at + 1 < m_Stored.size() && m_Stored[at + 1] ? 1 : 0;
    m_nContact[s] = at + 2 < m_Stored.size() && m_Stored[at + 2] ? 1 : 0;
  }
}

CPumpStorageDlg::~CPumpStorageDlg() = default;

void CPumpStorageDlg::DoDataExchange(DataExchange& dx) {
  for (int s = 0; s < kStates; ++s) {
    dx.check(kInServiceCheck[s], m_nInService[s]);
    dx.comboIndex(kContactCombo[s], m_nContact[s]);
    dx.comboIndex(kChannelCombo[s], m_nChannel[s]);
  }
}

bool CPumpStorageDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  const bool stored = !m_Stored.empty();
  // The IDs of the exchanged transformers, as far as the block holds them.
  std::vector<uint32_t> exchanged;
  if (m_Stored.size() >= kHeadBytes) {
    const size_t n = m_Stored[15];
    // The stored count is not enough by itself: each ID must also lie wholly inside the block.
    // With a count of 3 and 25 bytes, the IDs at 16 and 20 are read and the one at 24 is skipped.
    for (size_t k = 0; k < n && kHeadBytes + 4 * k + 4 <= m_Stored.size(); ++k) {
      uint32_t id;
      std::memcpy(&id, m_Stored.data() + kHeadBytes + 4 * k, 4);
      exchanged.push_back(id);
    }
  }
  if (auto* list = itemAs<QListWidget>(kTransformerList)) {
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* sensors = static_cast<UNIT2_STRUCT*>(m_pWIRFile->GetUnit(2));
    for (int i = 0; sensors && i < m_pWIRFile->GetCount(2); ++i) {
      const UNIT2_STRUCT& s = sensors[i];
      if (s.byKind != wir::SENSOR_PT && s.byKind != wir::SENSOR_CT) continue;
      auto* entry = new QListWidgetItem(FromGbk(std::string(s.szName, wir::NameLen(s.szName, sizeof s.szName))));
      entry->setData(Qt::UserRole, QVariant::fromValue<uint>(s.dwID));
      list->addItem(entry);
      for (uint32_t id : exchanged) {
        if (id == s.dwID) entry->setSelected(true);
      }
    }
  }
  for (int st = 0; st < kStates; ++st) {
    auto* combo = itemAs<QComboBox>(kChannelCombo[st]);
    if (!combo) continue;
    combo->clear();
    const int channel = stored && 3u * st < m_Stored.size() ? m_Stored[3 * st] : 255;
    // Index 255 is the block's "none": that channel cannot be chosen.
    for (int i = 0; i < m_pWIRFile->GetCount(4) && i < 255; ++i) {
      const CHNL_STRUCT* ch = m_pWIRFile->GetDChnl(i);
      if (!ch || !ch->byUsed) continue;
      // Unused channels are left out, so a combo position is not a channel index; the index
      // travels as item data.
      combo->addItem(FromGbk(ChannelText(i, *ch)), i);
      if (i == channel) combo->setCurrentIndex(combo->count() - 1);
    }
    // Qt selects the first item added to an empty combo, so "none", or a stored channel that is
    // not listed, has to be deselected explicitly.
    if (channel == 255 || combo->findData(channel) < 0) combo->setCurrentIndex(-1);
  }
  if (IsViewingMode()) {
    for (int s = 0; s < kStates; ++s) {
      EnableItem(kChannelCombo[s], false);
      EnableItem(kContactCombo[s], false);
      EnableItem(kInServiceCheck[s], false);
    }
    EnableItem(kTransformerList, false);
    EnableItem(IDOK, false);
  }
  return true;
}

void CPumpStorageDlg::OnOK() {
  if (!UpdateData(true)) return;
  std::vector<uint8_t> block(kHeadBytes, 0);
  for (int s = 0; s < kStates; ++s) {
    auto* combo = itemAs<QComboBox>(kChannelCombo[s]);
    const int sel = m_nChannel[s];
    if (!combo || sel < 0 || sel >= combo->count()) {
      // A state without a channel is stored as 255, 0, 0: its in-service and contact settings are
      // dropped.
      block[3 * s] = 255;
      continue;
    }
    block[3 * s] = static_cast<uint8_t>(combo->itemData(sel).toInt());
    block[3 * s + 1] = m_nInService[s] ? 1 : 0;
    block[3 * s + 2] = m_nContact[s] == 1 ? 1 : 0;
  }
  if (auto* list = itemAs<QListWidget>(kTransformerList)) {
    uint8_t n = 0;
    // Selected entries past the 128th are left out, in list order, which also keeps n within its
    // single byte.
    for (int i = 0; i < list->count() && n < kMaxExchanged; ++i) {
      if (!list->item(i)->isSelected()) continue;
      const uint32_t id = list->item(i)->data(Qt::UserRole).toUInt();
      const size_t at = block.size();
      block.resize(at + 4);
      std::memcpy(block.data() + at, &id, 4);
      ++n;
    }
    // The finished block is 16 + 4n bytes long, for example 24 with two sensors selected.
    block[15] = n;
  }
  m_pWIRFile->SetExData(block.data(), static_cast<uint32_t>(block.size()));
  EndDialog(IDOK);
}
