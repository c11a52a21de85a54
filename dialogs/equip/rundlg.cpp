#include "dialogs/equip/rundlg.h"

#include <memory>

#include "dialogs/equip/tvdlg.h"
#include "platform/ui/wintypes.h"

int RunEquipDialog(CWIRFile* file, UNIT1_STRUCT& unit, QWidget* parent, std::vector<UNIT2_STRUCT>& sensors) {
  std::unique_ptr<CEquipParamDlg> dlg;
  switch (unit.byType) {
    case wir::UNIT_BUS:
      dlg = std::make_unique<CTVParamDlg>(file, &unit, parent);
      break;
    default:
      return 0;
  }
  const int result = dlg->DoModal();
  if (result == qxfw::IDOK) sensors = dlg->GetSensors();
  return result;
}
