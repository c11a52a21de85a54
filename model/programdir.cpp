#include "model/programdir.h"

#include <unistd.h>

#include <climits>

namespace wir {
namespace {

std::string& OverrideDir() {
  static std::string dir;
  return dir;
}

std::string ExecutableDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::string ProgramDir() {
  const std::string& dir = OverrideDir();
  return dir.empty() ? ExecutableDir() : dir;
}

void SetProgramDir(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  OverrideDir() = d;
}

std::string ProgramFile(const char* name) {
  std::string dir = ProgramDir();
  if (dir.empty()) return std::string();
  if (dir.back() != '/') dir += '/';
  return dir + name;
}

}  // namespace wir
