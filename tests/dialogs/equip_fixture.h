#pragma once
// Runs the equipment dialogs modally on configurations made with the
// builder, with the prompts scripted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>

#include "common/mode.h"
#include "dialogs/equip/equipdlg.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "tests/fixtures/wirbuilder.h"

namespace eqtest {

// Viewing mode for the scope: the mode flags and the cell kinds as the entry
// point sets them.
class ViewingMode {
 public:
  ViewingMode() : flags_(g_ShowFlags) {
    g_ShowFlags = 1;
    g_CellKindEdit = g_CellKindList = g_CellKindCombo = g_CellKindCheck = 0;
  }
  ~ViewingMode() {
    g_ShowFlags = flags_;
    g_CellKindEdit = 1, g_CellKindList = 2, g_CellKindCombo = 3, g_CellKindCheck = 4;
  }

 private:
  uint32_t flags_;
};

// The dialogs run in editing mode unless a test says otherwise.
inline const bool kEditingMode = (g_ShowFlags = 2, true);

// Runs `dlg`; `drive` acts inside its modal loop. A dialog that is still
// open afterwards is cancelled.
inline int RunDlg(CEquipParamDlg& dlg, const std::function<void()>& drive) {
  qxfw::test::OnNextDialog(dlg.templateId(), [&](qxfw::Dialog& d) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    drive();
    if (d.isVisible()) qxfw::test::Press(d, qxfw::IDCANCEL);
  });
  return dlg.DoModal();
}

inline std::string Cell(const CEquipParamDlg& dlg, int row, int col) {
  return dlg.GetSensorGrid()->GetItemText(row, col);
}
inline void SetCell(CEquipParamDlg& dlg, int row, int col, const char* gbk) {
  dlg.GetSensorGrid()->SetItemText(row, col, gbk);
}
inline bool RowShown(const CEquipParamDlg& dlg, int row) { return dlg.GetSensorGrid()->GetRowHeight(row) > 0; }
inline int Mark(const CEquipParamDlg& dlg, int row) { return dlg.GetSensorGrid()->GetItemImage(row, 0); }
inline std::string Text(const CEquipParamDlg& dlg, int id) { return dlg.GetDlgItemText(id); }
inline int FocusId() { return qxfw::ControlId(QApplication::focusWidget()); }
inline std::string Name(const char* field) { return std::string(field, wir::NameLen(field, 48)); }
inline const UNIT2_STRUCT* SensorOfRole(const std::vector<UNIT2_STRUCT>& v, int role) {
  for (const UNIT2_STRUCT& s : v)
    if (s.byRole == role) return &s;
  return nullptr;
}

// A fresh unit record as the view builds it for "add".
inline UNIT1_STRUCT NewUnit(CWIRFile& f, uint8_t type, uint8_t subtype = 0) {
  UNIT1_STRUCT u;
  std::memset(&u, 0, sizeof u);
  u.byType = type;
  u.bySubType = subtype;
  u.dwID = f.GetHead()->dwUID + 1;
  return u;
}

}  // namespace eqtest
