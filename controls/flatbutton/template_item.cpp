/*
 * Copies the template widget's settings to the control, hands over its layout slot and its places
 * in the focus chain and stacking order, and deletes it last because every earlier step still
 * reads from it.
 */
#include "controls/flatbutton/template_item.h"

#include <QLayout>
#include <QVariant>

namespace qxctl {
namespace {
// The window layer marks a control it has connected to its handler table.
constexpr char kConnectedMark[] = "qxConnected";
}  // namespace

bool TakeTemplatePlace(QWidget* item, QWidget* control) {
  if (!item || !control || item == control) return false;
  QWidget* parent = item->parentWidget();
  if (!parent) return false;

  // Comes first because stackUnder below needs both widgets to be siblings; reparenting also hides
  // the control, so its hidden state is set near the end.
  control->setParent(parent);
  control->setObjectName(item->objectName());
  for (const QByteArray& name : item->dynamicPropertyNames()) {
    if (name == kConnectedMark) continue;
    control->setProperty(name.constData(), item->property(name.constData()));
  }
  control->setSizePolicy(item->sizePolicy());
  control->setMinimumSize(item->minimumSize());
  control->setMaximumSize(item->maximumSize());
  control->setGeometry(item->geometry());
  control->setToolTip(item->toolTip());
  control->setStatusTip(item->statusTip());
  control->setWhatsThis(item->whatsThis());
  control->setFocusPolicy(item->focusPolicy());
  // An inherited font or palette is not copied, so the control keeps following its parent's.
  if (item->testAttribute(Qt::WA_SetFont)) control->setFont(item->font());
  if (item->testAttribute(Qt::WA_SetPalette)) control->setPalette(item->palette());
  // Asks relative to the parent: a merely disabled parent must not leave the control disabled for
  // good.
  control->setEnabled(item->isEnabledTo(parent));

  if (QLayout* layout = parent->layout()) {
    // The caller owns the returned layout item; it is null when no layout holds the widget.
    if (QLayoutItem* old = layout->replaceWidget(item, control, Qt::FindChildrenRecursively))
      delete old;
  }

  QWidget::setTabOrder(item, control);  // right after the item, which then leaves the chain
  control->stackUnder(item);
  control->setHidden(item->isHidden());
  delete item;
  return true;
}

}  // namespace qxctl
