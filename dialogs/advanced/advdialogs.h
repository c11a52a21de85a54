#pragma once
// Modal runs of the advanced-configuration dialogs, for the document's
// commands (which cannot see the grid's declarations next to the editor's
// command numbers). Each returns the dialog's DoModal result.
#include <cstdint>

class CWIRFile;
class QWidget;

namespace adv {

int RunU1ChnlsDlg(CWIRFile* wir, QWidget* parent);
int RunLineCurDirDlg(CWIRFile* wir, QWidget* parent);
int RunBalanceTrmDlg(CWIRFile* wir, uint8_t subtype, QWidget* parent);
int RunBalanceTrmcwDlg(CWIRFile* wir, QWidget* parent);
int RunBalancePwrDlg(CWIRFile* wir, QWidget* parent);
int RunBalancePTGDlg(CWIRFile* wir, QWidget* parent);
int RunPumpStorageDlg(CWIRFile* wir, QWidget* parent);
int RunU2ListDlg(CWIRFile* wir, QWidget* parent);

}  // namespace adv
