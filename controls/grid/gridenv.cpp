/*
 * Keeps one flag, false until set, behind a setter and getter.
 */
#include "controls/grid/gridenv.h"

namespace gridenv {
namespace {
bool g_viewing = false;
}

void SetViewingMode(bool viewing) { g_viewing = viewing; }
bool IsViewingMode() { return g_viewing; }

}  // namespace gridenv
