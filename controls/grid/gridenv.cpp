#include "controls/grid/gridenv.h"

int g_CellKindEdit = 1;
int g_CellKindList = 2;
int g_CellKindCombo = 3;
int g_CellKindCheck = 4;

namespace gridenv {
namespace {
bool g_viewing = false;
}

void SetViewingMode(bool viewing) {
  g_viewing = viewing;
  g_CellKindEdit = viewing ? 0 : 1;
  g_CellKindList = viewing ? 0 : 2;
  g_CellKindCombo = viewing ? 0 : 3;
  g_CellKindCheck = viewing ? 0 : 4;
}

bool IsViewingMode() { return g_viewing; }

}  // namespace gridenv
