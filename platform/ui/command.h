#pragma once
// Commands by number with update handlers.
//
// A command target holds a table {id, handler, update handler}. The update
// handler decides whether the command is enabled (CmdUI::Enable); a command
// with a handler and no update handler is enabled, one that no target along
// the route handles is disabled. Views route to their document, frames to
// their active view (and so its document) and then to themselves.
#include <functional>
#include <initializer_list>
#include <map>

#include "platform/ui/wintypes.h"

namespace qxfw {

class CmdUI {
 public:
  explicit CmdUI(UINT id) : id_(id) {}
  UINT GetID() const { return id_; }
  void Enable(bool on = true) { enabled_ = on; }
  void SetCheck(int check) { check_ = check; }
  bool IsEnabled() const { return enabled_; }
  int GetCheck() const { return check_; }

 private:
  UINT id_;
  bool enabled_ = false;
  int check_ = 0;
};

class CmdTarget {
 public:
  struct Command {
    UINT id;
    std::function<void()> handler;
    std::function<void(CmdUI&)> update;  // empty: enabled
    Command(UINT i, std::function<void()> h, std::function<void(CmdUI&)> u = {})
        : id(i), handler(std::move(h)), update(std::move(u)) {}
  };

  virtual ~CmdTarget() = default;

  // This target's entry for `id`: with `ui` it runs the update step, without
  // it the command. false when the target (and its route) has no handler.
  virtual bool OnCmdMsg(UINT id, CmdUI* ui);

  // Runs the update step along the route and, when the command is enabled,
  // the command. false when it was disabled or unhandled.
  bool ExecuteCommand(UINT id);
  bool IsCommandEnabled(UINT id);

 protected:
  // Adds entries to the table; a later entry for an id replaces an earlier one,
  // so a derived class's table takes precedence over its base's.
  void AddCommands(std::initializer_list<Command> commands);
  bool OwnCmdMsg(UINT id, CmdUI* ui);  // this table alone

 private:
  std::map<UINT, Command> commands_;
};

}  // namespace qxfw
