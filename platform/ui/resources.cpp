#include "platform/ui/resources.h"

#include <map>

#include "platform/ui/gbk.h"

namespace qxfw {
namespace {
std::map<UINT, std::string>& Strings() {
  static std::map<UINT, std::string> s;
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
