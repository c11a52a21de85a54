/*
 * Looks up a command number in a target's table and either refreshes its enabled state or runs its
 * handler; a CmdUI passed in selects the first, null the second.
 */
#include "platform/ui/command.h"

namespace qxfw {

bool CmdTarget::OnCmdMsg(UINT id, CmdUI* ui) { return OwnCmdMsg(id, ui); }

bool CmdTarget::OwnCmdMsg(UINT id, CmdUI* ui) {
  auto it = commands_.find(id);
  if (it == commands_.end() || !it->second.handler) return false;
  if (ui) {
    ui->Enable(true);
    if (it->second.update) it->second.update(*ui);
  } else {
    auto handler = it->second.handler;  // a copy: the handler may end this target
    handler();
  }
  return true;
}

bool CmdTarget::IsCommandEnabled(UINT id) {
  CmdUI ui(id);
  return OnCmdMsg(id, &ui) && ui.IsEnabled();
}

bool CmdTarget::ExecuteCommand(UINT id) {
  // The update step runs first, so a disabled command's handler is not called.
  if (!IsCommandEnabled(id)) return false;
  return OnCmdMsg(id, nullptr);
}

void CmdTarget::AddCommands(std::initializer_list<Command> commands) {
  for (const Command& c : commands) commands_.insert_or_assign(c.id, c);
}

}  // namespace qxfw
