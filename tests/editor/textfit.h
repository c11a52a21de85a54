#pragma once
// What a user would find cut or hidden in a window: texts wider or taller than
// the room their control gives them, controls of the window that overlap,
// grid rows out of sight.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "controls/grid/gridctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"

namespace textfit {

inline std::string Describe(const QWidget* w, const QString& text) {
  const int id = qxfw::ControlId(w);
  return (id >= 0 ? std::to_string(id) : w->objectName().toStdString()) + " \"" + text.toStdString() + "\"";
}

// Width of a control text as drawn (an '&' marks a mnemonic).
inline int TextWidth(const QWidget* w, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split('\n'))
    widest = std::max(widest, w->fontMetrics().size(Qt::TextShowMnemonic, line).width());
  return widest;
}

inline int TextHeight(const QWidget* w, const QString& text) {
  return w->fontMetrics().height() * static_cast<int>(text.count('\n') + 1);
}

// The texts of the shown controls below `root` that do not fit their room.
inline std::vector<std::string> CutTexts(QWidget* root) {
  std::vector<std::string> cut;
  auto check = [&](const QWidget* w, const QString& text, QRect room) {
    if (text.isEmpty()) return;
    if (TextWidth(w, text) > room.width() || TextHeight(w, text) > room.height() + 1)
      cut.push_back(Describe(w, text) + " needs " + std::to_string(TextWidth(w, text)) + "x" +
                    std::to_string(TextHeight(w, text)) + ", has " + std::to_string(room.width()) + "x" +
                    std::to_string(room.height()));
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->isWindow()) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->wordWrap()) {
        if (label->heightForWidth(label->width()) > label->height())
          cut.push_back(Describe(w, label->text()) + " wraps below its room");
      } else {
        check(w, label->text(), label->contentsRect());
      }
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(box);
      check(w, box->text(), box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box));
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(radio);
      check(w, radio->text(), radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio));
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(button);
      QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
      if (!button->icon().isNull()) room.setWidth(room.width() - button->iconSize().width() - 4);
      check(w, button->text(), room);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      check(w, group->title(), group->rect().adjusted(8, 0, -8, 0));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox opt;
      opt.initFrom(combo);
      opt.editable = combo->isEditable();
      const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
      check(w, combo->currentText(), field.adjusted(0, 0, -4, 0));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (qobject_cast<QComboBox*>(edit->parentWidget())) continue;  // the combo's own field
      check(w, edit->text(), edit->contentsRect().adjusted(2, 0, -4, 0));
    } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
      // Headings and the first rows' texts within their columns.
      for (int c = 0; c < list->columnCount(); ++c) {
        const int width = list->columnWidth(c);
        if (width <= 0 || list->isColumnHidden(c)) continue;
        const QString heading = list->headerItem()->text(c);
        if (TextWidth(list->header(), heading) + 8 > width)
          cut.push_back(Describe(w, heading) + " heading wider than column " + std::to_string(c));
        for (int r = 0; r < std::min(list->topLevelItemCount(), 64); ++r) {
          const QTreeWidgetItem* item = list->topLevelItem(r);
          const int icon = item->icon(c).isNull() ? 0 : list->iconSize().width() + 4;
          if (TextWidth(list, item->text(c)) + icon + 8 > width)
            cut.push_back(Describe(w, item->text(c)) + " wider than column " + std::to_string(c));
        }
      }
    }
  }
  return cut;
}

// Where a control draws: a label its text, any other control its window.
inline QRect DrawnRect(QWidget* w) {
  auto* label = qobject_cast<QLabel*>(w);
  if (!label || label->text().isEmpty() || label->wordWrap()) return w->geometry();
  const QSize text(TextWidth(w, label->text()), TextHeight(w, label->text()));
  const QRect inner = QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, label->contentsRect());
  return inner.translated(label->pos()).intersected(label->geometry());
}

// Shown controls of one container that draw over each other (a group box
// frames its controls and may overlap what it frames).
inline std::vector<std::string> Overlaps(QWidget* root) {
  std::vector<std::string> out;
  std::vector<QWidget*> containers{root};
  for (QGroupBox* g : root->findChildren<QGroupBox*>()) containers.push_back(g);
  for (QWidget* parent : containers) {
    std::vector<QWidget*> shown;
    for (QObject* o : parent->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || !w->isVisibleTo(root) || qobject_cast<QGroupBox*>(w)) continue;
      if (w->metaObject() == &QFrame::staticMetaObject) continue;  // a separator line
      shown.push_back(w);
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (DrawnRect(shown[i]).intersects(DrawnRect(shown[j])))
          out.push_back(Describe(shown[i], "") + " overlaps " + Describe(shown[j], ""));
  }
  return out;
}

// Rows of a grid that lie beyond the bottom of its window while the grid has
// no scroll bar to reach them, and cell texts wider than their column.
inline std::vector<std::string> GridProblems(CGridCtrl* g) {
  std::vector<std::string> out;
  if (!g->isVisible()) return out;
  if (!g->verticalScrollBar()->isVisible() && g->GetVirtualHeight() > g->viewport()->height())
    out.push_back(Describe(g, "") + " rows " + std::to_string(g->GetVirtualHeight()) + " tall in " +
                  std::to_string(g->viewport()->height()));
  for (int r = 0; r < g->GetRowCount(); ++r)
    for (int c = 0; c < g->GetColumnCount(); ++c) {
      const GRID_CELL* cell = g->GetCell(r, c);
      const int w = g->GetColumnWidth(c);
      if (!cell || w <= 0 || g->GetRowHeight(r) <= 0 || cell->strText.empty()) continue;
      const QFontMetrics fm(g->IsCellFixed(r, c) ? CGridCtrl::HeavyFont(cell->lfFont) : cell->lfFont);
      int room = w - 2 * g->GetMargin();
      if (g->pImageList && cell->nImage >= 0) room -= g->GetMargin() + g->pImageList->GetImageSize().width();
      const QString text = qxfw::FromGbk(cell->strText);
      if (fm.horizontalAdvance(text) > room)
        out.push_back(Describe(g, text) + " cell " + std::to_string(r) + "," + std::to_string(c) + " needs " +
                      std::to_string(fm.horizontalAdvance(text)) + ", has " + std::to_string(room));
    }
  return out;
}

}  // namespace textfit
