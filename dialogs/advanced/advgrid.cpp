/*
 * Fills, switches and reads back the grids in which a user assigns analog channels to branches. An
 * option list pairs each item's text with its channel index; a channel cell points into such a
 * list, and the chosen value is later read from the cell and stored as a channel-map entry.
 * Resizing works apart from this, through an event filter that belongs to the dialog and places
 * its controls from their saved geometry.
 */
#include "dialogs/advanced/advgrid.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QShortcut>

#include "common/mode.h"
#include "platform/ui/dialog.h"

namespace adv {

// Leaves exactly one item, so that position 0 is the no-channel option that SetChannelCell falls
// back on.
void OptionList::Reset(const char* first) {
  texts.assign(1, first);
  values.assign(1, kNoChannel);
}

// The value is the 0-based channel index while the text counts from 1: channel 4 is stored as 4
// and shown as " 5:name". Both arrays grow together, since a position in one is used in the other.
void OptionList::Add(int channel, const char* name) {
  texts.push_back(ChannelItemText(channel, name));
  values.push_back(static_cast<uint32_t>(channel));
}

int OptionList::IndexOf(uint32_t value) const {
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == value) return static_cast<int>(i);
  }
  return -1;
}

std::string ChannelItemText(int index, const char* name) {
  std::string number = std::to_string(index + 1);
  // Pads to two places and never cuts: index 4 gives " 5:", index 11 "12:", index 99 "100:".
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return number + ":" + std::string(name, wir::NameLen(name, sizeof(CHNL_STRUCT::szName)));
}

const CGridImageList& CheckImages() {
  // Built on the first call and kept until the program ends, so grids may hold its address. That
  // call needs a running GUI application, because it paints on a QPixmap.
  static CGridImageList images = [] {
    QPixmap strip(32, 16);
    strip.fill(QColor(0, 255, 0));
    QPainter p(&strip);
    for (int i = 0; i < 2; ++i) {
      const QRect box(i * 16 + 2, 2, 12, 12);
      p.fillRect(box, Qt::white);
      p.setPen(QColor(64, 64, 64));
      // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
      // height, hence the smaller box.
      p.drawRect(box.adjusted(0, 0, -1, -1));
      if (i == 1) {
        QPen pen(Qt::black);
        pen.setWidth(2);
        p.setPen(pen);
        p.drawLine(i * 16 + 4, 8, i * 16 + 7, 11);
        p.drawLine(i * 16 + 7, 11, i * 16 + 12, 4);
      }
    }
    // Painting has to end before the pixmap is passed on.
    p.end();
    CGridImageList list;
    list.Create(strip, 16, QColor(0, 255, 0));
    return list;
  }();
  return images;
}

void SetupDialogGrid(CGridCtrl& grid, QWidget* dialog, const CGridImageList* images) {
  grid.setFrameShape(QFrame::StyledPanel);
  grid.setFocusPolicy(Qt::StrongFocus);
  if (dialog) grid.SetFont(dialog->font(), false);
  grid.pImageList = images;
  grid.crTextColour = qxfw::RGB(0, 0, 0);
  grid.crTextBkColour = qxfw::RGB(255, 255, 255);
  grid.crBkColour = 0x96DCA0;
  grid.crFixedTextColour = 0xFF0000;
  grid.crFixedBkColour = 0xECC4A6;
  grid.crGridLineColour = 0x800000;
  grid.bAllowRowResize = false;
  grid.bAllowColumnResize = true;
  grid.bEnableSelection = false;
  grid.show();
}

void SetCell(CGridCtrl& grid, int row, int col, const std::string& text, unsigned format, int type) {
  GRID_CELL* cell = grid.GetCell(row, col);
  if (!cell) return;
  cell->strText = text;
  cell->nFormat = format;
  cell->nType = type;
}

// The cell keeps the addresses of the list's two arrays, not copies: the list must outlive the
// cell's use and stay where it is. It must also have been Reset, because option 0 is read when the
// value is absent.
void SetChannelCell(CGridCtrl& grid, int row, int col, const OptionList& list, uint32_t value, int type,
                    unsigned format) {
  GRID_CELL* cell = grid.GetCell(row, col);
  if (!cell) return;
  int sel = list.IndexOf(value);
  if (sel < 0) sel = 0;
  cell->nFormat = format;
  cell->nType = type;
  cell->pOptions = &list.texts;
  cell->pOptionValues = &list.values;
  cell->nCurSel = sel;
  cell->strText = list.texts[static_cast<size_t>(sel)];
  cell->strOriginal = cell->strText;
}

uint32_t ChannelCellValue(const CGridCtrl& grid, int row, int col) {
  const GRID_CELL* cell = grid.GetCell(row, col);
  if (!cell) return kNoChannel;
  return cell->SelectedOptionValue().value_or(kNoChannel);
}

void BuildPhaseCurrentLists(CWIRFile& wir, OptionList lists[3], const char* first) {
  for (int p = 0; p < 3; ++p) lists[p].Reset(first);
  const int count = wir.GetCount(3);
  for (int i = 0; i < count; ++i) {
    const CHNL_STRUCT* ch = wir.GetAChnl(i);
    if (!ch || !ch->byUsed) continue;
    const UNIT2_STRUCT* ct = wir.GetUnit2(ch);
    if (!ct || ct->byKind != wir::SENSOR_CT) continue;
    // The quantity code picks the list, Q_IA giving 0 and Q_IC 2, which relies on the three codes
    // being consecutive.
    if (ch->byCode >= wir::Q_IA && ch->byCode <= wir::Q_IC) lists[ch->byCode - wir::Q_IA].Add(i, ch->szName);
  }
}

namespace {

// Places the dialog's controls from their template geometry on every resize.
class ResizeFollower : public QObject {
 public:
  // Takes the current sizes as the template's, so it must be created once the controls are in
  // place and before any resize. The dialog is its parent and deletes it.
  ResizeFollower(QWidget& dialog, CGridCtrl& grid, std::function<void()> relayout)
      : QObject(&dialog), dialog_(dialog), grid_(grid), relayout_(std::move(relayout)), base_(dialog.size()) {
    for (QObject* o : dialog.children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) placed_.insert(w, w->geometry());
    dialog.setMinimumSize(base_);
    // The size grip is enabled after the children were recorded, so a grip created here is not
    // among the widgets that Place moves.
    if (auto* d = qobject_cast<QDialog*>(&dialog)) d->setSizeGripEnabled(true);
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == &dialog_ && e->type() == QEvent::Resize) Place();
    return false;
  }

 private:
  // Works from the saved rectangles, not the present ones, so repeated resizes add up no error.
  // For a dialog grown from 800x400 to 900x450 the grid gains 100 and 50, a button below it with
  // its left edge at 400 or more moves by 100 and 50, and other controls below it move down 50.
  void Place() {
    const int dw = std::max(0, dialog_.width() - base_.width());
    const int dh = std::max(0, dialog_.height() - base_.height());
    const QRect grid = placed_.value(&grid_);
    for (auto it = placed_.cbegin(); it != placed_.cend(); ++it) {
      QRect r = it.value();
      if (it.key() == &grid_) {
        r.adjust(0, 0, dw, dh);
      } else if (r.top() >= grid.bottom()) {
        const bool rightButton = qobject_cast<QAbstractButton*>(it.key()) && r.left() >= base_.width() / 2;
        r.translate(rightButton ? dw : 0, dh);
      }
      it.key()->setGeometry(r);
    }
    // Runs last because the columns are fitted to the grid's new width.
    if (relayout_) relayout_();
  }

  QWidget& dialog_;
  CGridCtrl& grid_;
  std::function<void()> relayout_;
  QSize base_;
  QHash<QWidget*, QRect> placed_;
};

}  // namespace

void FollowResize(QWidget& dialog, CGridCtrl& grid, std::function<void()> relayout) {
  new ResizeFollower(dialog, grid, std::move(relayout));
}

void AddExpertShortcut(qxfw::Dialog& dlg, int buttonId) {
  auto* button = qobject_cast<QAbstractButton*>(dlg.item(buttonId));
  if (!button) return;
  // Depending on the keyboard layout, # arrives with or without Shift, or as Shift with the 3 key.
  for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_NumberSign),
                                   QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_NumberSign),
                                   QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_3)}) {
    auto* shortcut = new QShortcut(keys, &dlg);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
  }
}

void MarkExpertTitle(QWidget* dialog, bool on) {
  static const QString kMark = QStringLiteral(" - (*)");
  QString title = dialog->windowTitle();
  if (on) {
    title += kMark;
  } else {
    const int at = title.indexOf(kMark);
    if (at >= 0) title.truncate(at);
  }
  dialog->setWindowTitle(title);
}

// The channel cell type is itself the on/off state. Both types are set before the null check on
// the grid, so rows filled later can take them too.
void ToggleExpertMode(QWidget* dialog, CGridCtrl* grid, int& chnlCellType, int& checkCellType) {
  if (chnlCellType != g_CellKindList) {
    chnlCellType = g_CellKindList;
    checkCellType = g_CellKindCheck;
    MarkExpertTitle(dialog, true);
  } else {
    chnlCellType = checkCellType = 0;
    MarkExpertTitle(dialog, false);
  }
  if (!grid) return;
  for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
    for (int c = 1; c <= 3; ++c) grid->GetCell(row, c)->nType = chnlCellType;
    grid->GetCell(row, 4)->nType = checkCellType;
  }
  grid->viewport()->update();
}

void SaveBranchRowMaps(CWIRFile& wir, CGridCtrl& grid, int row, uint16_t kind, uint32_t unitID) {
  // The low word holds the block index, the high word the role: 0x008C0001 is role 140, index 1.
  const uint16_t role = static_cast<uint16_t>((grid.GetCell(row, 0)->lParam >> 16) & 0xFFFF);
  // One check serves the whole row, so the three phases get the same reversed value.
  const uint8_t reversed = grid.GetCell(row, 4)->nImage == 1 ? 1 : 0;
  for (int p = 0; p < 3; ++p) {
    const uint32_t v = ChannelCellValue(grid, row, p + 1);
    if (v == kNoChannel) continue;
    const CHNL_STRUCT* ch = wir.GetAChnl(static_cast<int>(v));
    if (!ch) continue;
    U1U2CH_MAP e{};
    e.wChnl = static_cast<uint16_t>(v);
    e.wRole = role;
    e.wKind = kind;
    e.byCode = ch->byCode;
    e.byReversed = reversed;
    e.dwU1ID = unitID;
    e.dwU2ID = ch->dwU2ID;
    wir.U1U2CHMapSave(e);
  }
}

CGridCtrl* GridItem(const qxfw::Dialog& dlg, int id) { return dynamic_cast<CGridCtrl*>(dlg.item(id)); }

}  // namespace adv
