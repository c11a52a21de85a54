/*
 * Opens the channel dialogs through one switch point: each Run function first asks StandIn for a
 * replacement and builds the real dialog only when that function is empty.
 */
#include "editor/dialog_hooks.h"

#include "dialogs/channel/achnldlg.h"
#include "dialogs/channel/achnlgroupdlg.h"
#include "dialogs/channel/dchnldlg.h"
#include "platform/ui/wintypes.h"

namespace {
ChannelDialogStandIn::Fn& StandIn() {
  static ChannelDialogStandIn::Fn fn;
  return fn;
}
}  // namespace

int RunAChnlDlg(CWIRFile& wir, int channel, QWidget* parent) {
  if (StandIn()) return StandIn()(ChannelDialog::Analog, wir, channel, 1);
  CAChnlDlg dlg(&wir, channel, parent);
  return dlg.DoModal();
}

int RunAChnlGroupDlg(CWIRFile& wir, int first, int count, QWidget* parent) {
  if (StandIn()) return StandIn()(ChannelDialog::AnalogGroup, wir, first, count);
  CAChnlGroupDlg dlg(&wir, first, count, parent);
  return dlg.DoModal();
}

int RunDChnlDlg(CWIRFile& wir, int channel, QWidget* parent) {
  if (StandIn()) return StandIn()(ChannelDialog::Digital, wir, channel, 1);
  CDChnlDlg dlg(&wir, channel, parent);
  return dlg.DoModal();
}

ChannelDialogStandIn::ChannelDialogStandIn(Fn fn) : saved_(StandIn()) { StandIn() = std::move(fn); }
ChannelDialogStandIn::~ChannelDialogStandIn() { StandIn() = std::move(saved_); }
