#pragma once
// Process-wide settings that the grid and its hosts read. The editor sets them
// when it starts a run (viewing or editing); nothing else writes them.
//
// The four cell kinds are the cell types that host dialogs give to their
// editable cells: 1, 2, 3, 4 while editing and all 0 (read-only) in viewing
// mode, so that one switch makes every cell of every grid read-only.

extern int g_CellKindEdit;   // single-line edit cells (1; 0 when viewing)
extern int g_CellKindList;   // drop-down list cells (2; 0 when viewing)
extern int g_CellKindCombo;  // drop-down combo cells (3; 0 when viewing)
extern int g_CellKindCheck;  // check-box cells (4; 0 when viewing)

namespace gridenv {

// Called by the editor at the start of a run: viewing sets the four kinds to 0,
// editing to 1, 2, 3, 4. The grid also refuses paste while viewing.
void SetViewingMode(bool viewing);
bool IsViewingMode();

}  // namespace gridenv
