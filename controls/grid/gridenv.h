#pragma once
// The one process-wide setting that the grid reads itself: whether the editor
// runs in viewing mode. The editor sets it when it starts a run (next to the
// grid cell kinds g_CellKindEdit ... g_CellKindCheck, which it owns and which
// are all 0 in viewing mode); nothing else writes it.
//
// In viewing mode the grid pastes and cuts nothing, whatever the cell types.

namespace gridenv {

void SetViewingMode(bool viewing);
bool IsViewingMode();

}  // namespace gridenv
