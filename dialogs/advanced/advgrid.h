#pragma once
// What the advanced-configuration dialogs share: the set-up of their grids,
// the check-box images of bitmap 625, channel option lists and the hidden
// expert button.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/grid/gridctrl.h"
#include "model/wirfile.h"

class QWidget;
namespace qxfw {
class Dialog;
}

namespace adv {

// Value of the first option of every channel list ("no channel").
constexpr uint32_t kNoChannel = 0xFFFFFFFFu;

// Texts and values of a channel cell's drop-down list, kept side by side.
struct OptionList {
  CStringArray texts;
  CDWordArray values;
  void Reset(const char* first);                 // the first item, value kNoChannel
  void Add(int channel, const char* name);       // "%2d:%s" with channel + 1
  int IndexOf(uint32_t value) const;             // -1 when absent
};

// "%2d:%s" of a channel (number = index + 1).
std::string ChannelItemText(int index, const char* name);

// The images of bitmap 625 (16 pixels wide, mask colour 0x00FF00): 0 an
// empty box, 1 a ticked box.
const CGridImageList& CheckImages();

// Set-up of a dialog grid: border, tab stop, the dialog's font, the image
// list, the dialog colours, no row resizing, column resizing, no selection.
void SetupDialogGrid(CGridCtrl& grid, QWidget* dialog, const CGridImageList* images);

// A cell with text, format and type.
void SetCell(CGridCtrl& grid, int row, int col, const std::string& text, unsigned format, int type = GVT_READONLY);
// Makes a channel cell offering `list` and selects the option of `value`
// (option 0 when it is absent); its text and original become that option's.
void SetChannelCell(CGridCtrl& grid, int row, int col, const OptionList& list, uint32_t value, int type,
                    unsigned format = gridctl::DT_LEFT | gridctl::DT_SINGLELINE | gridctl::DT_VCENTER);
// The value of a channel cell's chosen option; kNoChannel for none.
uint32_t ChannelCellValue(const CGridCtrl& grid, int row, int col);

// The three phase-current lists: every analog channel in use whose sensor is
// an existing current transformer and whose quantity is Ia, Ib or Ic.
void BuildPhaseCurrentLists(CWIRFile& wir, OptionList lists[3], const char* first);

// The hidden expert button 6220 "(&#)": Alt+# reaches it although it is not
// shown.
void AddExpertShortcut(qxfw::Dialog& dlg, int buttonId);

// Appends " - (*)" to the dialog's title, or cuts it at the first " - (*)".
void MarkExpertTitle(QWidget* dialog, bool on);

// The hidden expert button of a branch grid (rows below the fixed ones,
// channel cells in columns 1 to 3, the reversed check in column 4): turns
// the channel cells into lists and the check into a check box, or both back
// to read-only, with the title's mark; `grid` may be null.
void ToggleExpertMode(QWidget* dialog, CGridCtrl* grid, int& chnlCellType, int& checkCellType);

// Stores the channel-map entries of one branch row of such a grid: for each
// chosen channel of an existing analog channel, role (high word of the row's
// first cell), criterion kind, the channel's code, the reversed check, the
// unit and the channel's sensor.
void SaveBranchRowMaps(CWIRFile& wir, CGridCtrl& grid, int row, uint16_t kind, uint32_t unitID);

// Lets a dialog built from a fixed template be resized, never below the
// template's size: the grid takes the added width and height, the controls
// below it move down, and the buttons of them in the right half (OK,
// Cancel) also move right.
// `relayout` runs after every change (the place to fit the columns).
void FollowResize(QWidget& dialog, CGridCtrl& grid, std::function<void()> relayout);

// Grid control of the dialog, null when the template has none with that id.
CGridCtrl* GridItem(const qxfw::Dialog& dlg, int id);

}  // namespace adv
