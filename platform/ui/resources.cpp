#include "platform/ui/resources.h"

#include <map>

#include "platform/ui/gbk.h"

namespace qxfw {
namespace {
// The framework's own prompt strings of its standard commands, as on a
// Chinese system; an application's table may replace them.
std::map<UINT, std::string>& Strings() {
  static std::map<UINT, std::string> s = {
      {57634, "复制选定内容并将其放到剪贴板上\n复制"},   // ID_EDIT_COPY
      {57635, "剪切选定内容并将其放到剪贴板上\n剪切"},   // ID_EDIT_CUT
      {57637, "插入剪贴板内容\n粘贴"},                   // ID_EDIT_PASTE
  };
  return s;
}
}  // namespace

void RegisterStrings(std::initializer_list<std::pair<UINT, const char*>> strings) {
  for (const auto& s : strings) Strings()[s.first] = s.second;
}

std::string LoadString(UINT id) {
  auto it = Strings().find(id);
  return it == Strings().end() ? std::string() : it->second;
}

QString StatusPrompt(UINT id) { return FromGbk(LoadString(id)).section('\n', 0, 0); }

QString ToolTip(UINT id) {
  QString s = FromGbk(LoadString(id));
  return s.contains('\n') ? s.section('\n', 1) : s;
}

}  // namespace qxfw
