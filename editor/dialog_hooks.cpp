#include "editor/dialog_hooks.h"

#include "platform/ui/wintypes.h"

namespace {
ChannelDialogStandIn::Fn& StandIn() {
  static ChannelDialogStandIn::Fn fn;
  return fn;
}
}  // namespace

int RunAChnlDlg(CWIRFile& wir, int channel, QWidget*) {
  if (StandIn()) return StandIn()(ChannelDialog::Analog, wir, channel, 1);
  return qxfw::IDCANCEL;
}

int RunAChnlGroupDlg(CWIRFile& wir, int first, int count, QWidget*) {
  if (StandIn()) return StandIn()(ChannelDialog::AnalogGroup, wir, first, count);
  return qxfw::IDCANCEL;
}

int RunDChnlDlg(CWIRFile& wir, int channel, QWidget*) {
  if (StandIn()) return StandIn()(ChannelDialog::Digital, wir, channel, 1);
  return qxfw::IDCANCEL;
}

ChannelDialogStandIn::ChannelDialogStandIn(Fn fn) : saved_(StandIn()) { StandIn() = std::move(fn); }
ChannelDialogStandIn::~ChannelDialogStandIn() { StandIn() = std::move(saved_); }
