#include "editor/wirview.h"

#include <QBitmap>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cstring>
#include <string>

#include "dialogs/channel/chnlutil.h"
#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/wirdoc.h"
#include "model/internal.h"
#include "model/wirfile.h"
#include "platform/ui/liststyle.h"
#include "platform/ui/prompt.h"

using namespace qxfw;

// Outside any namespace, as the resource macro requires.
static void InitListResources() { Q_INIT_RESOURCE(lists); }

namespace {

constexpr int kRowRole = Qt::UserRole;  // the row's channel index

// Grid lines between the cells (the list's grid-line style).
class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    p->save();
    p->setPen(QColor(0xC0, 0xC0, 0xC0));
    const QRect r = option.rect;
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    p->restore();
  }
};

}  // namespace

CWIRView::CWIRView() {
  InitListResources();
  QTreeWidget* list = GetListCtrl();
  // Report view, single selection, selection shown also without the focus.
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);  // full-row select
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setAllColumnsShowFocus(true);
  list->setTextElideMode(Qt::ElideNone);  // narrow cells clip their text, as the list control did
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list->header()->setSectionsMovable(true);                  // header drag and drop
  list->header()->setStretchLastSection(false);
  list->setItemDelegate(new GridLineDelegate(list));         // grid lines
  qxfw::ShowSelectionAlways(list);
  list->installEventFilter(this);  // Return on a row

  OnMessage(this, WM_REFILL_CHANNEL_LISTS, [this](WPARAM w, LPARAM l) { return OnRefillChannelLists(w, l); });
  AddCommands({
      {ID_EDIT_DELETE, [this] { OnEditDelete(); }, [this](CmdUI& ui) { OnUpdateChangesUsedRow(ui); }},
      {ID_EDIT_COPY, [this] { OnEditCopy(); }, [this](CmdUI& ui) { OnUpdateNeedsUsedRow(ui); }},
      {ID_EDIT_CUT, [this] { OnEditCut(); }, [this](CmdUI& ui) { OnUpdateChangesUsedRow(ui); }},
      {ID_EDIT_PASTE, [this] { OnEditPaste(); }, [this](CmdUI& ui) { OnUpdateEditPaste(ui); }},
      {ID_FILE_PRINT, [this] { OnFilePrint(); }},
      {ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); }},
      {ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); }},
  });
}

CWIRView::~CWIRView() = default;

// Return or Enter on a row opens the row's channel dialog, as a double click
// on its name does; with Ctrl the group dialog (where the list has one).
bool CWIRView::eventFilter(QObject* watched, QEvent* e) {
  if (watched == GetListCtrl() && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(e);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
      ExecuteCommand(mods == Qt::ControlModifier ? ID_CHANNEL_GROUP : ID_ONE_CHANNEL);
      return true;
    }
  }
  return ListView::eventFilter(watched, e);
}

void CWIRView::SetRowImages(const QString& resource, int imageWidth) {
  m_RowImages.clear();
  QImage strip(resource);
  if (strip.isNull() || imageWidth <= 0) return;
  for (int x = 0; x + imageWidth <= strip.width(); x += imageWidth) {
    QPixmap pm = QPixmap::fromImage(strip.copy(x, 0, imageWidth, strip.height()));
    pm.setMask(pm.createMaskFromColor(Qt::white));  // white is transparent
    m_RowImages.push_back(QIcon(pm));
  }
  GetListCtrl()->setIconSize(QSize(imageWidth, strip.height()));
}

void CWIRView::OnInitialUpdate() {
  ListView::OnInitialUpdate();
  if (!m_pList) {
    m_pDoc = dynamic_cast<CWIRDoc*>(GetDocument());
    m_pList = GetListCtrl();
    InitColumns();
  } else {
    m_pList->clear();
  }
}

LRESULT CWIRView::OnRefillChannelLists(WPARAM, LPARAM) {
  FillList();
  return 0;
}

CWIRFile* CWIRView::WIRFile() const { return m_pDoc ? m_pDoc->GetWIRFile() : nullptr; }

int CWIRView::GetSelectedRow() const {
  if (!m_pList) return -1;
  const QList<QTreeWidgetItem*> sel = m_pList->selectedItems();
  return sel.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(sel.first());
}

CHNL_STRUCT* CWIRView::GetRowRecord(int row) const {
  CWIRFile* wir = WIRFile();
  if (!wir || !m_pList || row < 0 || row >= m_pList->topLevelItemCount()) return nullptr;
  // Rows carry their channel index, so a row never points into an array
  // that a change of the board counts has replaced.
  const int index = m_pList->topLevelItem(row)->data(0, kRowRole).toInt();
  if (index < 0 || index >= wir->GetCount(ChannelSelector())) return nullptr;
  return IsAnalogList() ? wir->GetAChnl(index) : wir->GetDChnl(index);
}

// ---- refill contract

CWIRView::RefillState CWIRView::BeginRefill() {
  RefillState s{-1, -1};
  if (!m_pList) return s;
  // A list without rows shows nothing to keep in view: the new rows start
  // at the top (a guessed row height would scroll them).
  if (m_pList->topLevelItemCount() == 0) return s;
  int first = 0;
  const QModelIndex top = m_pList->indexAt(QPoint(1, 1));
  if (top.isValid()) first = top.row();
  // Rows that fit in the window (whole rows only).
  int rowHeight = m_pList->visualItemRect(m_pList->topLevelItem(0)).height();
  if (rowHeight <= 0) rowHeight = m_pList->fontMetrics().height() + 4;
  const int fitting = m_pList->viewport()->height() / rowHeight;
  s.lastVisible = first + fitting - 1;
  s.selected = GetSelectedRow();
  m_pList->clear();
  return s;
}

void CWIRView::EndRefill(const RefillState& s) {
  if (!m_pList) return;
  m_pList->addTopLevelItems(m_NewRows);
  m_NewRows.clear();
  const int count = m_pList->topLevelItemCount();
  int last = s.lastVisible;
  if (last >= count) last = count - 1;
  if (count > 0 && last >= 0) {
    // Scroll the row into view; a partly visible row is enough.
    QTreeWidgetItem* item = m_pList->topLevelItem(last);
    if (!m_pList->visualItemRect(item).intersects(m_pList->viewport()->rect()))
      m_pList->scrollToItem(item, QAbstractItemView::EnsureVisible);
  }
  if (s.selected >= 0 && s.selected < count) {
    QTreeWidgetItem* item = m_pList->topLevelItem(s.selected);
    m_pList->setCurrentItem(item);
    item->setSelected(true);
  }
}

QTreeWidgetItem* CWIRView::InsertRow(int index, int image) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::number(index + 1));
  item->setData(0, kRowRole, index);
  if (image >= 0 && image < static_cast<int>(m_RowImages.size())) item->setIcon(0, m_RowImages[image]);
  const QTreeWidgetItem* header = m_pList->headerItem();
  for (int c = 0; c < m_pList->columnCount(); ++c) item->setTextAlignment(c, Qt::Alignment(header->textAlignment(c)));
  m_NewRows.append(item);
  return item;
}

// ---- edit commands

void CWIRView::OnUpdateNeedsUsedRow(CmdUI& ui) {
  const CHNL_STRUCT* rec = GetSelectedRecord();
  ui.Enable(rec && rec->byUsed);
}

void CWIRView::OnUpdateChangesUsedRow(CmdUI& ui) {
  OnUpdateNeedsUsedRow(ui);
  if (IsViewingMode()) ui.Enable(false);
}

void CWIRView::OnUpdateEditPaste(CmdUI& ui) {
  ui.Enable(!IsViewingMode() && GetSelectedRecord() && m_EditBuffer.byUsed);
}

void CWIRView::OnUpdateChangesConfig(CmdUI& ui) { ui.Enable(!IsViewingMode()); }

void CWIRView::OnUpdateNeedsRow(CmdUI& ui) { ui.Enable(GetSelectedRecord() != nullptr); }

CWIRView::EditSource CWIRView::EditSource::Of(CWIRFile& f, uint32_t id, bool unitsToo) {
  EditSource s;
  if (const UNIT2_STRUCT* u2 = id ? f.GetUnit2(id) : nullptr) {
    s.what = Sensor;
    s.kind = u2->byKind;
    s.owner = u2->dwOwner;
    s.name = wir::FieldText(u2->szName);
  } else if (const UNIT1_STRUCT* u1 = id && unitsToo ? f.GetUnit1(id) : nullptr) {
    s.what = Unit;
    s.kind = u1->byType;
    s.name = wir::FieldText(u1->szName);
  }
  return s;
}

bool CWIRView::EditSource::StillNamedBy(CWIRFile& f, uint32_t id) const {
  if (what == Sensor) {
    const UNIT2_STRUCT* u2 = f.GetUnit2(id);
    return u2 && u2->byKind == kind && u2->dwOwner == owner && wir::FieldText(u2->szName) == name;
  }
  if (what == Unit) {
    const UNIT1_STRUCT* u1 = f.GetUnit1(id);
    return u1 && !f.GetUnit2(id) && u1->byType == kind && wir::FieldText(u1->szName) == name;
  }
  return false;
}

void CWIRView::OnEditCopy() {
  if (const CHNL_STRUCT* rec = GetSelectedRecord()) {
    std::memcpy(&m_EditBuffer, rec, sizeof m_EditBuffer);
    m_EditSource = EditSource::Of(*WIRFile(), rec->dwU2ID, !IsAnalogList());
  }
}

void CWIRView::ClearRecord(CHNL_STRUCT* record) {
  std::memset(record, 0, sizeof *record);
  FillList();
  // The map refers to analog channels only.
  if (IsAnalogList()) CleanChannelMap(*WIRFile());
  m_pDoc->SetModifiedFlag(true);
}

void CWIRView::OnEditDelete() {
  CHNL_STRUCT* rec = GetSelectedRecord();
  if (!rec) return;
  const std::string name(rec->szName, wir::NameLen(rec->szName, sizeof rec->szName));
  int answer;
  {
    CMainFrameScope scope;
    answer = prompt::MessageBox(this, "确认将删除通道：" + name, "", MB_YESNO | MB_ICONQUESTION);
  }
  if (answer != IDYES) return;
  ClearRecord(rec);
}

void CWIRView::OnEditCut() {
  CHNL_STRUCT* rec = GetSelectedRecord();
  if (!rec) return;
  OnEditCopy();
  ClearRecord(rec);
}

void CWIRView::OnEditPaste() {
  CHNL_STRUCT* rec = GetSelectedRecord();
  if (!rec) return;
  const uint32_t oldSensorID = rec->byUsed ? rec->dwU2ID : 0;
  std::memcpy(rec, &m_EditBuffer, sizeof *rec);
  // The ID names what the channel was copied from only while that record is
  // still there: a removed sensor's ID may since have gone to another one.
  if (!m_EditSource.StillNamedBy(*WIRFile(), rec->dwU2ID)) rec->dwU2ID = 0;
  FillList();
  if (IsAnalogList()) {
    chnldlg::DropStaleEntries(*WIRFile(), static_cast<int>(rec - WIRFile()->GetAChnl(0)), oldSensorID, rec->dwU2ID);
    CleanChannelMap(*WIRFile());
    WIRFile()->U1U2CHMapFill();
  }
  m_pDoc->SetModifiedFlag(true);
}
