/*
 * Builds paths to files in the program's folder. Each lookup asks ProgramDir anew, which prefers
 * the process-wide override and otherwise takes the folder from the /proc/self/exe link. An empty
 * folder means failure and is passed on as an empty path. FindProgramFile scans the folder only
 * when the exact name is not a regular file.
 */
#include "model/programdir.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

namespace wir {
namespace {

std::string& OverrideDir() {
  static std::string dir;
  return dir;
}

std::string ExecutableDir() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the text is built from the n bytes it reports.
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

namespace {

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::string FindProgramFile(const char* name) {
  const std::string exact = ProgramFile(name);
  if (exact.empty() || IsFile(exact)) return exact;
  std::error_code ec;
  std::filesystem::directory_iterator it(ProgramDir(), ec), end;
  std::string found;
  // Directory entries come in no fixed order, so the smallest match is kept: "DA-2.FKC" wins over
  // "da-2.fkc".
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringAsciiCase(entry, name) && IsFile(it->path()) && (found.empty() || entry < found)) found = entry;
  }
  return found.empty() ? exact : ProgramFile(found.c_str());
}

}  // namespace wir
