/*
 * Constructs each dialog for a single modal run and hands back what is left of it: the DoModal
 * result, or the deleted IDs in the case of the list. No dialog outlives its call.
 */
#include "dialogs/advanced/advdialogs.h"

#include "dialogs/advanced/balance.h"
#include "dialogs/advanced/linedir.h"
#include "dialogs/advanced/pumped.h"
#include "dialogs/advanced/u1chnls.h"
#include "dialogs/advanced/u2list.h"

namespace adv {

int RunU1ChnlsDlg(CWIRFile* wir, QWidget* parent) { return CU1ChnlsDlg(wir, parent).DoModal(); }
int RunLineCurDirDlg(CWIRFile* wir, QWidget* parent) { return CLineCurDirDlg(wir, parent).DoModal(); }
int RunBalanceTrmDlg(CWIRFile* wir, uint8_t subtype, QWidget* parent) {
  return CBalanceTrmDlg(wir, subtype, parent).DoModal();
}
int RunBalanceTrmcwDlg(CWIRFile* wir, QWidget* parent) { return CBalanceTrmcwDlg(wir, parent).DoModal(); }
int RunBalancePwrDlg(CWIRFile* wir, QWidget* parent) { return CBalancePwrDlg(wir, parent).DoModal(); }
int RunBalancePTGDlg(CWIRFile* wir, QWidget* parent) { return CBalancePTGDlg(wir, parent).DoModal(); }
int RunPumpStorageDlg(CWIRFile* wir, QWidget* parent) { return CPumpStorageDlg(wir, parent).DoModal(); }
// The dialog has a name here because Deleted() is read after DoModal returns; the DoModal result
// is dropped, so IDs come back however the list was closed.
std::vector<uint32_t> RunU2ListDlg(CWIRFile* wir, QWidget* parent) {
  CU2ListDlg dlg(wir, parent);
  dlg.DoModal();
  return dlg.Deleted();
}

}  // namespace adv
