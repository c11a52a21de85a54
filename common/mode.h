#pragma once
// The editing mode of the current editor, which the editor sets when it opens
// and every window and dialog reads: the mode-flags word and the cell types
// of the dialogs' editable grid cells.
#include <cstdint>

extern uint32_t g_ShowFlags;  // mode-flags word of the current editor

// Grid cell types of the dialogs' editable cells; all 0 in viewing mode.
extern int g_CellKindEdit, g_CellKindList, g_CellKindCombo, g_CellKindCheck;

// Low four bits of the mode flags: 1 viewing, 2 and 3 editing, 4 editing the
// recorder unit's configuration, anything else editing without close prompt.
inline uint32_t EditorMode() { return g_ShowFlags & 0x0F; }
inline bool IsViewingMode() { return EditorMode() == 1; }
