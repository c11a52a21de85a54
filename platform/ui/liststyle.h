#pragma once
// Report lists that show their selection always: the selected row keeps its
// highlight and its readable text when the list is not the active window
// (behind a dialog, or while another control has the focus).
class QAbstractItemView;

namespace qxfw {

void ShowSelectionAlways(QAbstractItemView* list);

}  // namespace qxfw
