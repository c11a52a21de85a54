#pragma once
// The channel dialogs that the channel lists open, one call per dialog. Each
// runs its dialog modally on the document's configuration, which the dialog
// changes in place, and returns IDOK when something changed.
//
// Tests can stand in for the dialogs (ChannelDialogStandIn) to see which
// dialog a command opens and on which channels.
#include <functional>

class CWIRFile;
class QWidget;

// CAChnlDlg: one analog channel.
int RunAChnlDlg(CWIRFile& wir, int channel, QWidget* parent);
// CAChnlGroupDlg: `count` (3 or 4) analog channels from `first`.
int RunAChnlGroupDlg(CWIRFile& wir, int first, int count, QWidget* parent);
// CDChnlDlg: one digital channel.
int RunDChnlDlg(CWIRFile& wir, int channel, QWidget* parent);

enum class ChannelDialog { Analog, AnalogGroup, Digital };
// While alive, every call above goes to `fn` (dialog, first channel, count
// (1 for the one-channel dialogs)) instead, and returns its result.
class ChannelDialogStandIn {
 public:
  using Fn = std::function<int(ChannelDialog, CWIRFile&, int first, int count)>;
  explicit ChannelDialogStandIn(Fn fn);
  ~ChannelDialogStandIn();
  ChannelDialogStandIn(const ChannelDialogStandIn&) = delete;
  ChannelDialogStandIn& operator=(const ChannelDialogStandIn&) = delete;

 private:
  Fn saved_;
};
