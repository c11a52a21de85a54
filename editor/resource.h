#pragma once
// Numbers of the editor's resources, commands and messages.
#include "platform/ui/wintypes.h"

using qxfw::UINT;

// Resources.
constexpr UINT IDR_WIRFRAME = 623;   // menu, accelerators, toolbar 1, tab bar, title
constexpr UINT IDR_TOOLBAR2 = 615;   // toolbar 2
constexpr UINT IDD_ABOUTBOX = 622;
constexpr UINT IDB_TABIMAGES = 626;
constexpr UINT IDC_TAB_VIEWS = 6138; // the tab control of the tab bar

// Child ids of the views that the frame creates besides the first.
constexpr int IDW_VIEW_U1 = 59649, IDW_VIEW_AC = 59650, IDW_VIEW_DC = 59651;

// Commands.
constexpr UINT ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637;
constexpr UINT ID_ONE_CHANNEL = 62771, ID_CHANNEL_GROUP = 62772, ID_U2_LIST = 62773;
constexpr UINT ID_EDIT_DELETE = 62774;
constexpr UINT ID_PUMPED_STORAGE = 62777;
constexpr UINT ID_OPEN_CFG = 62778, ID_SAVE_EXT = 62779, ID_AUTO_MATCH = 62780;
constexpr UINT ID_APP_EXIT_TOOL = 62781, ID_APP_ABOUT = 62782, ID_HELP_CONTEXT = 62785;
constexpr UINT ID_FILE_NEW = 62787, ID_FILE_OPEN = 62788, ID_FILE_SAVE = 62789, ID_FILE_SAVE_AS = 62790;
constexpr UINT ID_FILE_PRINT = 62791, ID_FILE_PRINT_PREVIEW = 62792, ID_FILE_PRINT_SETUP = 62793;
constexpr UINT ID_SAVE_AND_APPLY = 62794, ID_APP_EXIT = 62796;
constexpr UINT ID_DEFAULT_DEFINITIONS = 62797, ID_DELETE_ALL = 62798, ID_TOGGLE_MARK = 62799;
constexpr UINT ID_CHECK_MAIN_TR_DIFF = 62800, ID_CHECK_AUTO_TR_DIFF = 62801, ID_CHECK_STATION_TR_DIFF = 62805;
constexpr UINT ID_U1_CHANNELS = 62812, ID_CHECK_GEN_TR_DIFF = 62813, ID_CHECK_GEN_DIFF = 62814;
constexpr UINT ID_CHECK_EXCI_TR_DIFF = 62815, ID_IMPORT_GOOSE_INI = 62816, ID_IMPORT_SV_INI = 62817;
constexpr UINT ID_LINE_CUR_DIR = 62818, ID_IMPORT_DAU = 62819;
