#pragma once
// Resource tables: strings, menus, accelerators and toolbars by id, written
// as C++ tables by the component that owns them and built into widgets here.
// Texts are GBK.
#include <QKeySequence>
#include <QString>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/wintypes.h"

class QMenuBar;

namespace qxfw {

// String table. A command's prompt string is "status prompt\ntool tip".
void RegisterStrings(std::initializer_list<std::pair<UINT, const char*>> strings);
std::string LoadString(UINT id);   // empty when absent
QString StatusPrompt(UINT id);     // the part before '\n'
QString ToolTip(UINT id);          // the part after '\n' (the prompt when there is none)

// Menu: an item with `items` is a popup; text null is a separator.
struct MenuItem {
  const char* text;
  UINT id;
  std::vector<MenuItem> items;
  MenuItem(const char* t, UINT i) : text(t), id(i) {}
  MenuItem(const char* t, std::vector<MenuItem> sub) : text(t), id(0), items(std::move(sub)) {}
  static MenuItem Separator() { return MenuItem(nullptr, 0u); }
};
using MenuTemplate = std::vector<MenuItem>;

struct Accelerator {
  QKeySequence key;
  UINT id;
};
using AcceleratorTable = std::vector<Accelerator>;

// A toolbar: one image strip (buttons of `buttonSize` side by side, in the
// order of the non-separator ids) and its buttons; id 0 is a separator.
struct ToolBarTemplate {
  UINT resourceId;
  QString image;        // Qt resource path of the strip
  int buttonWidth;
  int buttonHeight;
  std::vector<UINT> buttons;
};

}  // namespace qxfw
