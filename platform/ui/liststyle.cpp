/*
 * Copies the palette's active selection colours over its inactive ones, so a list without focus
 * paints selected rows unchanged.
 */
#include "platform/ui/liststyle.h"

#include <QAbstractItemView>
#include <QPalette>

namespace qxfw {

void ShowSelectionAlways(QAbstractItemView* list) {
  if (!list) return;
  QPalette pal = list->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
  list->setPalette(pal);
}

}  // namespace qxfw
