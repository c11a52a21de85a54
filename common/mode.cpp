/*
 * Starting values of the shared editing state; flags 1 means viewing.
 */
#include "common/mode.h"

uint32_t g_ShowFlags = 1;
int g_CellKindEdit = 1, g_CellKindList = 2, g_CellKindCombo = 3, g_CellKindCheck = 4;
