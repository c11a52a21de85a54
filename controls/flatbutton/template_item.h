#pragma once
// Turning a widget that a dialog template created into one of our controls.
//
// A template declares an ordinary push button or list; the owner keeps a
// control object of its own and, in its data exchange, lets that control take
// the template widget's place. Code and tests then reach the control under the
// template's id, as before.
#include <QWidget>

namespace qxctl {

// Puts `control` where `item` is and deletes `item`: same parent, geometry,
// size limits and policy, layout slot (also in nested layouts), position in
// the focus chain and in the stacking order, object name, every dynamic
// property (the control id among them), tool tips, font and palette when the
// template set them, enabled and hidden state. Signal connections and event
// filters of `item` do not move, and neither does the window layer's mark of a
// connected control: a dialog or form view connects the control to its
// handler table by calling ConnectControls() again after the exchange that
// subclassed it. Returns false (and changes nothing) when `item` is null, has
// no parent widget or is `control` itself.
bool TakeTemplatePlace(QWidget* item, QWidget* control);

}  // namespace qxctl
