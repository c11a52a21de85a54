/*
 * Picks the dialog that fits the unit's type, and for a transformer its subtype, runs it modally
 * and hands the sensor array back on OK. The dialog edits the unit through a pointer, so the
 * caller must pass a copy it can discard when the result is not IDOK.
 */
#include "dialogs/equip/rundlg.h"

#include <memory>

#include "dialogs/equip/exciterdlg.h"
#include "dialogs/equip/gendlg.h"
#include "dialogs/equip/linedlg.h"
#include "dialogs/equip/trndlg.h"
#include "dialogs/equip/tvdlg.h"
#include "platform/ui/wintypes.h"

int RunEquipDialog(CWIRFile* file, UNIT1_STRUCT& unit, QWidget* parent, std::vector<UNIT2_STRUCT>& sensors) {
  std::unique_ptr<CEquipParamDlg> dlg;
  switch (unit.byType) {
    case wir::UNIT_BUS:
      dlg = std::make_unique<CTVParamDlg>(file, &unit, parent);
      break;
    case wir::UNIT_LINE:
      dlg = std::make_unique<CLineParamDlg>(file, &unit, parent);
      break;
    case wir::UNIT_TRANSFORMER:
      if (unit.bySubType == wir::TRN_MAIN) {
        dlg = std::make_unique<CMainTrnParamDlg>(file, &unit, parent);
      } else if (unit.bySubType == wir::TRN_STATION) {
        dlg = std::make_unique<CAuxTrnParamDlg>(file, &unit, parent);
      } else if (unit.bySubType == wir::TRN_EXCITATION) {
        dlg = std::make_unique<CExciTrnParamDlg>(file, &unit, parent);
      } else {
        // No dialog is built for other subtypes, so unit and sensors stay as they came.
        return 0;
      }
      break;
    case wir::UNIT_GENERATOR:
      dlg = std::make_unique<CGeneratorParamDlg>(file, &unit, parent);
      break;
    case wir::UNIT_EXCITER:
      dlg = std::make_unique<CExciterParamDlg>(file, &unit, parent);
      break;
    default:
      return 0;
  }
  const int result = dlg->DoModal();
  // The array is replaced as a whole; records with empty names come along.
  if (result == qxfw::IDOK) sensors = dlg->GetSensors();
  return result;
}
