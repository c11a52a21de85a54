#pragma once
// Modal runs of the advanced-configuration dialogs, for the document's
// commands (which cannot see the grid's declarations next to the editor's
// command numbers). Each but the list returns the dialog's DoModal result.
#include <cstdint>
#include <vector>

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
// The instrument-transformer list deletes at once; this gives the IDs the
// user deleted (none when the list was closed without a deletion).
std::vector<uint32_t> RunU2ListDlg(CWIRFile* wir, QWidget* parent);

}  // namespace adv
