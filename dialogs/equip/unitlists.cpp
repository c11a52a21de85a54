/*
 * Fills drop-down lists with the units of a file and turns the selection back into a unit ID. Each
 * item carries its ID as data, with 0 for the none item, so sorting does not disturb the link
 * between name and unit.
 */
#include "dialogs/equip/unitlists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <algorithm>
#include <string>
#include <vector>

#include "model/wirfile.h"
#include "platform/ui/gbk.h"

void FillUnitCombo(QComboBox* combo, CWIRFile* file, const char* noneText, uint32_t selectedID,
                   const std::function<bool(const UNIT1_STRUCT&)>& accept, uint32_t excludeID, bool sorted) {
  if (!combo) return;
  combo->clear();
  combo->addItem(qxfw::FromGbk(noneText), QVariant::fromValue<quint32>(0));
  std::vector<std::pair<std::string, uint32_t>> items;
  const auto* units = static_cast<const UNIT1_STRUCT*>(file ? file->GetUnit(1) : nullptr);
  const int count = file ? file->GetCount(1) : 0;
  for (int i = 0; units && i < count; ++i) {
    if (!accept(units[i]) || (excludeID && units[i].dwID == excludeID)) continue;
    // The length is bounded by the field size, as a name that fills the field has no terminator.
    items.emplace_back(std::string(units[i].szName, wir::NameLen(units[i].szName, sizeof units[i].szName)), units[i].dwID);
  }
  // Compares GBK bytes, not displayed text; units with equal names stay in file order.
  if (sorted) {
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  int selected = 0;
  for (const auto& it : items) {
    combo->addItem(qxfw::FromGbk(it.first), QVariant::fromValue<quint32>(it.second));
    // An ID that was filtered out or no longer exists matches nothing, which leaves index 0, the
    // none item.
    if (selectedID && it.second == selectedID) selected = combo->count() - 1;
  }
  combo->setCurrentIndex(selected);
  // The drop-down shows every name whole, however narrow the list is.
  const QFontMetrics fm(combo->font());
  int widest = 0;
  for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
  combo->view()->setMinimumWidth(widest + 2 * fm.averageCharWidth() + combo->view()->frameWidth() * 2);
}

uint32_t SelectedUnitID(const QComboBox* combo) {
  if (!combo || combo->currentIndex() < 0) return 0;
  return combo->currentData().toUInt();
}

uint32_t KeptUnitID(const QComboBox* combo, int loadedIndex, uint32_t storedID) {
  // Compares indexes, not IDs, so `loadedIndex` must be read after filling, and the list must not
  // be refilled before this call.
  if (combo && combo->currentIndex() == loadedIndex) return storedID;
  return SelectedUnitID(combo);
}
