#include "editor/u1view.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTreeWidget>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/codetexts.h"
#include "common/textutil.h"
#include "dialogs/equip/linedlg.h"
#include "dialogs/equip/rundlg.h"
#include "editor/acview.h"
#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/wirdoc.h"
#include "model/internal.h"
#include "model/wirfile.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "platform/ui/liststyle.h"
#include "ui_644_equipment.h"

using namespace qxfw;

namespace {

// The attribute lets the compiler check literal formats against their arguments: the format is
// parameter 1, the values start at 2.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = FormatCapped(256, format, ap);
  va_end(ap);
  return text;
}

using wir::FieldText;

// FillMapList passes wKind both as the selector and as the one value to print, so each format must
// take exactly one integer. Kind 3 gives "0x0003 : 变压器纵差"; a kind above 9, say 12, gives the bare
// number "0x000C".
const char* CriterionFormat(int kind) {
  switch (kind) {
    case 0: return "0x%04X : NONE";
    case 1: return "0x%04X : 电压";
    case 2: return "0x%04X : 线路";
    case 3: return "0x%04X : 变压器纵差";
    case 4: return "0x%04X : 自耦变";
    case 5: return "0x%04X : 主变过激磁";
    case 6: return "0x%04X : 变压器";
    case 7: return "0x%04X : 发电机";
    case 8: return "0x%04X : 励磁机";
    case 9: return "0x%04X : 发变组";
    default: return "0x%04X";
  }
}

// Widths are in pixels. The unit list converts the heading with FromGbk before Qt gets it, while
// the map list takes the bytes as they are.
struct Column {
  const char* heading;
  int width;
};
// The order must match the texts array in FillUnitList, which fills the columns by position.
constexpr Column kUnitColumns[] = {{"编号", 60}, {"名称", 180}, {"系统ID", 60}, {"主分类", 100}, {"次分类", 100}, {"设备索引", 60}};
// Column 0 is the row number given at insertion; the other six follow the texts array in
// FillMapList, shifted by one.
constexpr Column kMapColumns[] = {{"编号", 60},   {"一次设备", 120}, {"互感器", 160}, {"通道", 180},
                                  {"使用者", 160}, {"FROM", 160},   {"相别", 72}};

}  // namespace

// The position in the result is the unit type: both lists use byType directly as the image index,
// so the order of the pictures must not change.
QList<QPixmap> CU1View::RowImages() {
  // One 16-pixel picture per unit type 0 to 5: none, bus, line, transformer,
  // generator, exciter.
  QList<QPixmap> images;
  const QColor colours[] = {Qt::gray, QColor(0, 0, 160), QColor(0, 128, 0), QColor(160, 80, 0), QColor(160, 0, 0),
                            QColor(128, 0, 128)};
  for (int t = 0; t < 6; ++t) {
    QPixmap pm(16, 16);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colours[t], 2));
    switch (t) {
      case 1: p.drawLine(2, 8, 14, 8); p.drawLine(2, 5, 2, 11); p.drawLine(14, 5, 14, 11); break;
      case 2: p.drawLine(1, 8, 15, 8); p.drawLine(8, 3, 8, 13); break;
      case 3: p.drawEllipse(2, 3, 8, 8); p.drawEllipse(6, 5, 8, 8); break;
      case 4: p.drawEllipse(2, 2, 12, 12); p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, "G"); break;
      case 5: p.drawRect(3, 3, 10, 10); p.drawText(QRect(3, 3, 10, 10), Qt::AlignCenter, "E"); break;
      default: p.drawRect(4, 4, 8, 8); break;
    }
    images.push_back(pm);
  }
  return images;
}

// The document and file pointers are still null here; they are set in OnInitialUpdate, and the
// handlers test them before use.
CU1View::CU1View() : FormView(644, qxfw::Template<Ui::EquipmentForm>(), nullptr) {
  SetHandlers({
      {IDC_U1_ADD_BUS, Clicked, [this] { OnAddBus(); }},
      {IDC_U1_ADD_LINE, Clicked, [this] { OnAddLine(); }},
      {IDC_U1_ADD_MAINTR, Clicked, [this] { OnAddMainTr(); }},
      {IDC_U1_ADD_AUXTR, Clicked, [this] { OnAddAuxTr(); }},
      {IDC_U1_ADD_EXCITR, Clicked, [this] { OnAddExciTr(); }},
      {IDC_U1_ADD_GENERATOR, Clicked, [this] { OnAddGenerator(); }},
      {IDC_U1_ADD_EXCITER, Clicked, [this] { OnAddExciter(); }},
      {IDC_U1_MODIFY, Clicked, [this] { OnModifyUnit(); }},
      {IDC_U1_DELETE, Clicked, [this] { OnDeleteUnit(); }},
      {IDC_U1_UNITS, Click, [this] { OnClickUnitList(); }},
      {IDC_U1_UNITS, DblClk, [this] { OnDblclkUnitList(); }},
      {IDC_U1_SHOW_MAP, Clicked, [this] { OnShowMapList(); }},
  });
  AddCommands({
      {ID_FILE_PRINT, [this] { OnFilePrint(); }},
      {ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); }},
  });
  // The hidden button is reached with its mnemonic, Alt+#.
  auto* showMap = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_NumberSign), this);
  // The key works only while the focus is in this form or one of its children, so the same key in
  // another form does not clash with it.
  showMap->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(showMap, &QShortcut::activated, this, [this] {
    // Going through the button's own notification runs the same handler as a real click,
    // OnShowMapList.
    if (QWidget* b = item(IDC_U1_SHOW_MAP)) Notify(b, Clicked);
  });
}

// Ties the member objects to the controls of the form; a control that is missing is skipped. This
// must have happened before OnInitialUpdate gives the buttons their icons and the map list its
// columns.
void CU1View::DoDataExchange(DataExchange& dx) {
  (void)dx;
  // The controls of the form: the flat buttons and the map list take the
  // places of the template's plain controls.
  struct {
    CFlatIconButton* button;
    int id;
  } const buttons[] = {{&m_btnAddExciter, IDC_U1_ADD_EXCITER}, {&m_btnAddBus, IDC_U1_ADD_BUS},
                       {&m_btnAddMainTr, IDC_U1_ADD_MAINTR},   {&m_btnAddAuxTr, IDC_U1_ADD_AUXTR},
                       {&m_btnAddExciTr, IDC_U1_ADD_EXCITR},   {&m_btnAddGenerator, IDC_U1_ADD_GENERATOR},
                       {&m_btnAddLine, IDC_U1_ADD_LINE},       {&m_btnModify, IDC_U1_MODIFY},
                       {&m_btnDelete, IDC_U1_DELETE}};
  for (const auto& b : buttons) {
    if (QWidget* w = item(b.id)) b.button->SubclassWindow(w);
  }
  if (QWidget* w = item(IDC_U1_MAP)) m_MapList.SubclassWindow(w);
}

// Can be null, so callers check it. OnModifyUnit and OnDeleteUnit need no check of their own,
// because a selected row of 0 or more already proves that the list exists.
QTreeWidget* CU1View::UnitList() const { return itemAs<QTreeWidget>(IDC_U1_UNITS); }

void CU1View::OnInitialUpdate() {
  FormView::OnInitialUpdate();
  if (!m_pDoc) {
    m_pDoc = dynamic_cast<CWIRDoc*>(GetDocument());
    if (m_pDoc) m_pWIRFile = m_pDoc->GetWIRFile();
    ConnectControls();  // the subclassed controls
    m_Images = RowImages();

    if (QTreeWidget* list = UnitList()) {
      qxfw::ShowSelectionAlways(list);
      list->setColumnCount(6);
      QStringList headings;
      for (const Column& c : kUnitColumns) headings << FromGbk(c.heading);
      list->setHeaderLabels(headings);
      for (int i = 0; i < 6; ++i) list->setColumnWidth(i, TemplateUnits(this).X(kUnitColumns[i].width));
      list->setRootIsDecorated(false);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setSelectionBehavior(QAbstractItemView::SelectRows);  // full-row selection
      list->header()->setSectionsMovable(true);                   // header drag and drop
      list->header()->setStretchLastSection(false);
      // Grid lines; a style sheet on items also takes over their selection
      // colours, so they are stated with it.
      list->setStyleSheet(
          "QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
          "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
      list->setIconSize(QSize(16, 16));
    }
    struct {
      CFlatIconButton* button;
      uint16_t icon;
    } const icons[] = {{&m_btnAddBus, 629},   {&m_btnAddLine, 630},      {&m_btnAddMainTr, 631},
                       {&m_btnAddAuxTr, 631}, {&m_btnAddExciTr, 631},    {&m_btnAddGenerator, 632},
                       {&m_btnAddExciter, 633}, {&m_btnModify, 639},    {&m_btnDelete, 638}};
    for (const auto& b : icons) {
      b.button->SetIcon(b.icon, b.icon, 16, 16);
      b.button->SetActiveFgColor(0xFF0000, 0);
      b.button->SetFlat(0);
    }

    m_MapList.SetExtendedStyle(m_MapList.GetExtendedStyle() | CMultiColumnSortListCtrl::kExGridLines |
                               CMultiColumnSortListCtrl::kExHeaderDragDrop |
                               CMultiColumnSortListCtrl::kExFullRowSelect);
    m_MapList.SortHeader().LoadBitmaps(620, 619);
    for (int i = 0; i < 7; ++i) {
      m_MapList.InsertColumn(i, {kMapColumns[i].heading, TemplateUnits(this).X(kMapColumns[i].width)});
      m_MapList.AddColumnSortType(static_cast<unsigned>(i));
    }
    m_MapList.SetImageList(m_Images);
  }
  RefreshForDevice();
  if (IsViewingMode()) {
    for (int id : {IDC_U1_ADD_EXCITER, IDC_U1_ADD_BUS, IDC_U1_ADD_MAINTR, IDC_U1_ADD_AUXTR, IDC_U1_ADD_EXCITR,
                   IDC_U1_ADD_GENERATOR, IDC_U1_ADD_LINE, IDC_U1_MODIFY, IDC_U1_DELETE}) {
      EnableItem(id, false);
    }
  }
  if (m_pDoc) m_pDoc->SetViewReady(1);
}

// Adapts the form to the recorder type in the head and reloads both lists. Type 4, for example,
// hides the last four add buttons, while type 3 shows them.
void CU1View::RefreshForDevice() {
  if (!m_pWIRFile) return;
  const uint16_t type = m_pWIRFile->GetHead()->wRType;
  const bool limited = type == 2 || type == 4 || type == 5 || type == 8 || type == 9 || type == 12;
  for (int id : {IDC_U1_ADD_AUXTR, IDC_U1_ADD_EXCITR, IDC_U1_ADD_GENERATOR, IDC_U1_ADD_EXCITER}) ShowItem(id, !limited);
  FillUnitList();
  FillMapList();
  // Both lists occupy the same rectangle, so after each refresh the form starts with the unit list
  // again.
  m_MapList.hide();
}

// Gives the position in the list, or -1 without a list or a selection. The position only serves
// the display; the unit itself is identified by the ID stored in the row.
int CU1View::GetSelectedUnitRow() const {
  QTreeWidget* list = UnitList();
  if (!list) return -1;
  const QList<QTreeWidgetItem*> sel = list->selectedItems();
  return sel.isEmpty() ? -1 : list->indexOfTopLevelItem(sel.front());
}

// A row of -1 or one past the end just clears the selection, as topLevelItem gives null for it.
void CU1View::SelectUnitRow(int row) {
  QTreeWidget* list = UnitList();
  if (!list) return;
  list->clearSelection();
  if (QTreeWidgetItem* it = row >= 0 ? list->topLevelItem(row) : nullptr) {
    it->setSelected(true);
    list->setCurrentItem(it);
  }
}

void CU1View::UpdateEditButtons() {
  const bool on = !IsViewingMode() && GetSelectedUnitRow() >= 0;
  EnableItem(IDC_U1_MODIFY, on);
  EnableItem(IDC_U1_DELETE, on);
}

// Rebuilds the list and restores scroll position and selection by row, not by unit. After the unit
// in row 2 is deleted, the one that moved up into row 2 is selected; if the deleted row was the
// last, nothing is selected.
void CU1View::FillUnitList() {
  QTreeWidget* list = UnitList();
  if (!list || !m_pWIRFile) return;
  // The last visible row and the selection, to be restored.
  int top = 0;
  // The point (0, 0) is the top left of the visible area, so this is the first row in view; an
  // empty list gives null and top stays 0.
  if (QTreeWidgetItem* first = list->itemAt(0, 0)) top = list->indexOfTopLevelItem(first);
  int perPage = 0;
  if (list->topLevelItemCount() > 0) {
    // The height of row 0 stands for all rows. With a viewport of 200 pixels and rows of 18, 11
    // fit; with row 3 on top, lastVisible becomes 14.
    const int h = list->visualItemRect(list->topLevelItem(0)).height();
    if (h > 0) perPage = list->viewport()->height() / h;
  }
  int lastVisible = top + perPage;
  const int selected = GetSelectedUnitRow();

  // Deletes the items and with them the selection, so everything to be restored had to be read
  // before.
  list->clear();
  const auto* units = static_cast<const UNIT1_STRUCT*>(m_pWIRFile->GetUnit(1));
  const int count = m_pWIRFile->GetCount(1);
  for (int i = 0; units && i < count; ++i) {
    const UNIT1_STRUCT& u = units[i];
    // The meaning of bySubType depends on byType, hence one text table per type. A bus or an
    // unknown type leaves the column empty.
    const char* sub = "";
    switch (u.byType) {
      case wir::UNIT_LINE: sub = CodeText(g_CodeTexts.lineSubclass, u.bySubType); break;
      case wir::UNIT_TRANSFORMER: sub = CodeText(g_CodeTexts.trSubclass, u.bySubType); break;
      case wir::UNIT_GENERATOR: sub = CodeText(g_CodeTexts.turbine, u.bySubType); break;
      case wir::UNIT_EXCITER: sub = CodeText(g_CodeTexts.exciterSubclass, u.bySubType); break;
      default: break;
    }
    // CodeText is tested for null before its result becomes a std::string, which must not be built
    // from a null pointer.
    const std::string texts[6] = {Printf("%d", i + 1),
                                  FieldText(u.szName, sizeof u.szName),
                                  Printf("%lu", static_cast<unsigned long>(u.dwSysID)),
                                  CodeText(g_CodeTexts.unitClass, u.byType) ? CodeText(g_CodeTexts.unitClass, u.byType) : "",
                                  sub ? sub : "",
                                  Printf("%lu", static_cast<unsigned long>(u.dwID))};
    auto* it = new QTreeWidgetItem;
    for (int c = 0; c < 6; ++c) it->setText(c, FromGbk(texts[c]));
    if (u.byType < m_Images.size()) it->setIcon(0, m_Images[u.byType]);
    // OnModifyUnit and OnDeleteUnit read this ID back to find the unit, whatever its row.
    it->setData(0, Qt::UserRole, QVariant::fromValue<quint32>(u.dwID));
    list->addTopLevelItem(it);
  }
  const int rows = list->topLevelItemCount();
  // With 10 rows a wanted row 14 becomes 9; an empty list gives -1 and no scrolling. Scrolling the
  // former last row into view brings a list that was cleared back to about its old position.
  if (lastVisible > rows - 1) lastVisible = rows - 1;
  if (lastVisible >= 0) list->scrollToItem(list->topLevelItem(lastVisible));
  if (selected >= 0 && selected < rows) SelectUnitRow(selected);
  // A selection set by the program does not pass through OnClickUnitList, so the buttons are
  // updated here.
  UpdateEditButtons();
}

// Lists the valid map entries with the names behind their IDs. Skipped entries make row and array
// position differ: if entry 1 of 0 to 2 is invalid, the rows are numbered 1 and 2 but carry the
// positions 0 and 2 as item data.
void CU1View::FillMapList() {
  m_MapList.DeleteAllItems();
  if (!m_pWIRFile) return;
  const auto* maps = static_cast<const U1U2CH_MAP*>(m_pWIRFile->GetUnit(12));
  const int count = m_pWIRFile->GetCount(12);
  int row = 0;
  for (int i = 0; maps && i < count; ++i) {
    const U1U2CH_MAP& m = maps[i];
    if (!m_pWIRFile->U1U2CHMapIsValid(&m)) continue;
    // Each of the three lookups may fail. The row still appears with the number from the map
    // entry, an empty name and, without a unit, image 0.
    const UNIT1_STRUCT* u1 = m_pWIRFile->GetUnit1(m.dwU1ID);
    const UNIT2_STRUCT* u2 = m_pWIRFile->GetUnit2(m.dwU2ID);
    const CHNL_STRUCT* ch = m_pWIRFile->GetAChnl(m.wChnl);
    const int image = u1 ? u1->byType : 0;
    const int r = m_MapList.InsertItem(row, Printf("%d", row + 1).c_str(), image);
    m_MapList.SetItemData(r, static_cast<uintptr_t>(i));
    // The code is checked against the table size first and then for a missing name, as the table
    // may hold null entries.
    const std::string quantity =
        ch && ch->byCode < kQuantityNameCount && g_QuantityNames[ch->byCode] ? g_QuantityNames[ch->byCode] : "";
    // Channels are stored from 0 and shown from 1: wChnl 4 appears as "  5 : " and the name. The
    // last text prefers the channel's own code and falls back to the one in the map entry.
    const std::string texts[6] = {
        Printf("%3d : %s", static_cast<int>(m.dwU1ID), u1 ? FieldText(u1->szName, sizeof u1->szName).c_str() : ""),
        Printf("%3d : %s", static_cast<int>(m.dwU2ID), u2 ? FieldText(u2->szName, sizeof u2->szName).c_str() : ""),
        Printf("%3d : %s", m.wChnl + 1, ch ? FieldText(ch->szName, sizeof ch->szName).c_str() : ""),
        Printf(CriterionFormat(m.wKind), m.wKind),
        FormatRoleText(m.wRole),
        Printf("%3d : %s", ch ? ch->byCode : m.byCode, quantity.c_str())};
    for (int c = 0; c < 6; ++c) m_MapList.SetItemText(r, c + 1, texts[c].c_str());
    ++row;
  }
}

void CU1View::resizeEvent(QResizeEvent* e) {
  FormView::resizeEvent(e);
  // The template's layout, in the form's units, from the bottom up: the edit
  // buttons, the line above them and the rows of add buttons keep their
  // distance from the form's bottom, and the group and the lists take the
  // rest. At the template's size that is the template.
  const DialogUnits u = TemplateUnits(this);
  const int dw = width() - u.X(760), dh = height() - u.Y(520);
  const int left = u.X(18), room = u.X(724) + dw;
  // Rows beyond the first push the top row, and the lists' bottom, up.
  const int rowsTop = u.Y(424) + dh, raise = PlaceAddButtons(left, rowsTop, room);
  if (raise > 0) PlaceAddButtons(left, rowsTop - raise, room);
  if (QWidget* g = item(IDC_U1_GROUP)) g->setGeometry(u.X(8), u.Y(8), u.X(744) + dw, u.Y(504) + dh);
  const int listHeight = std::max(u.Y(40), u.Y(380) + dh - raise);
  for (QWidget* list : {item(IDC_U1_UNITS), item(IDC_U1_MAP)}) {
    if (list) list->setGeometry(left, u.Y(34), room, listHeight);
  }
  if (QWidget* f = item(IDC_U1_FRAME)) f->setGeometry(left, u.Y(460) + dh, room, u.Y(2));
  if (QWidget* b = item(IDC_U1_MODIFY)) b->move(left, u.Y(470) + dh);
  if (QWidget* b = item(IDC_U1_DELETE)) b->move(u.X(121), u.Y(470) + dh);
}

int CU1View::PlaceAddButtons(int left, int top, int room) {
  // Each button is 100 units wide or as wide as its icon and caption need
  // with a margin on either side. When the row is too narrow for that, the
  // room beyond the icons and captions is shared out evenly, so that the last
  // button stays inside; when even the icons and captions do not fit, the
  // buttons go on in a further row. The buttons that a recorder type hides
  // are the last ones: the others keep their places.
  const DialogUnits u = TemplateUnits(this);
  constexpr int kIconRoom = 16 + 5, kMargin = 4;
  const int gap = u.X(3), minWidth = u.X(100);
  std::vector<std::pair<QPushButton*, int>> buttons;  // button, icon and caption width
  int bare = 0, wanted = 0;
  for (int id : {IDC_U1_ADD_BUS, IDC_U1_ADD_LINE, IDC_U1_ADD_MAINTR, IDC_U1_ADD_AUXTR, IDC_U1_ADD_EXCITR,
                 IDC_U1_ADD_GENERATOR, IDC_U1_ADD_EXCITER}) {
    auto* b = qobject_cast<QPushButton*>(item(id));
    if (!b) continue;
    const int content = kIconRoom + b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
    buttons.emplace_back(b, content);
    bare += content;
    wanted += std::max(minWidth, content + 2 * kMargin);
  }
  if (buttons.empty()) return 0;
  const int n = static_cast<int>(buttons.size());
  const int free = room - gap * (n - 1);
  int x = left, y = top, bottom = top;
  const int firstBottom = top + buttons.front().first->height();
  for (const auto& [b, content] : buttons) {
    int w = std::max(minWidth, content + 2 * kMargin);
    if (wanted > free && bare <= free) {
      w = content + (free - bare) / n;
    } else if (bare > free && x > left && x + w > left + room) {
      x = left;  // on in the next row
      y = bottom + gap;
    }
    b->setGeometry(x, y, w, b->height());
    x += w + gap;
    bottom = std::max(bottom, y + b->height());
  }
  return bottom - firstBottom;
}

void CU1View::OnClickUnitList() {
  if (IsViewingMode()) return;
  UpdateEditButtons();
}

void CU1View::OnShowMapList() { m_MapList.show(); }

// Printing is passed on to the CACView of the document. The command is posted, so it runs after
// this handler has returned.
void CU1View::OnFilePrint() {
  if (m_pDoc) PostMessage(HandleOf(m_pDoc->FindView<CACView>()), WM_COMMAND, ID_FILE_PRINT, 0);
}

void CU1View::OnFilePrintPreview() {
  if (m_pDoc) PostMessage(HandleOf(m_pDoc->FindView<CACView>()), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
}

namespace {

// Stores the sensors a dialog returned: an empty name drops a stored sensor,
// any other is saved under `owner`.
void StoreSensors(CWIRFile& f, std::vector<UNIT2_STRUCT>& sensors, uint32_t owner) {
  for (UNIT2_STRUCT& s : sensors) {
    if (s.szName[0] == 0) {
      // An ID of 0 marks a sensor that was not stored before, so an unnamed new one is simply
      // forgotten.
      if (s.dwID) f.RemoveUnit(s.dwID);
    } else {
      // Set only now, because the ID of a new unit is not known until the unit itself has been
      // saved.
      s.dwOwner = owner;
      f.SaveUnit(s);
    }
  }
}

// Channels carry a copy of their unit's type and subtype: after the unit's
// dialog changed them, every channel of the unit (a digital one also when it
// is tied by the unit's own ID) takes the new values.
void RefreshChannelUnitCopies(CWIRFile& f, const UNIT1_STRUCT& unit) {
  auto refresh = [&](CHNL_STRUCT* c, const UNIT1_STRUCT* of) {
    // Units are compared by ID, not by address, since the caller passes its own copy of the unit.
    // Unused channels are left alone.
    if (!c || !c->byUsed || !of || of->dwID != unit.dwID) return;
    c->byU1Type = unit.byType;
    c->byU1SubType = unit.bySubType;
  };
  for (int i = 0; i < f.GetCount(3); ++i) {
    CHNL_STRUCT* c = f.GetAChnl(i);
    if (c) refresh(c, f.GetUnit1(c));
  }
  for (int i = 0; i < f.GetCount(4); ++i) {
    CHNL_STRUCT* c = f.GetDChnl(i);
    if (c) refresh(c, DigitalChannelUnit(f, *c));
  }
}

// A line takes from the bus that feeds it its rated voltage and the voltage
// transformer its current transformers go with (the line dialog sets both on
// OK, by the same rules): a bus changed in its dialog gives them to its lines
// at once, so that what a line holds is what its dialog would store.
void GiveBusToItsLines(CWIRFile& f, const UNIT1_STRUCT& bus) {
  if (bus.byType != wir::UNIT_BUS || bus.dwID == 0) return;
  const uint32_t vt = LineBusVT(f, bus.dwID);
  auto* units = static_cast<UNIT1_STRUCT*>(f.GetUnit(1));
  auto* sensors = static_cast<UNIT2_STRUCT*>(f.GetUnit(2));
  for (int i = 0, n = f.GetCount(1); units && i < n; ++i) {
    if (units[i].byType != wir::UNIT_LINE || units[i].Line.dwBusID != bus.dwID) continue;
    units[i].dRatedU = bus.dRatedU;
    uint32_t first = 0;  // the tie of the first branch's current transformer
    for (uint8_t role : {uint8_t(111), uint8_t(113)})
      for (int k = 0, m = f.GetCount(2); sensors && k < m; ++k) {
        UNIT2_STRUCT& s = sensors[k];
        if (s.byKind != wir::SENSOR_CT || s.dwOwner != units[i].dwID || s.byRole != role) continue;
        if (role == 111) {
          if (vt) s.Pt.dwPTID = vt;
          first = s.Pt.dwPTID;
        } else if (s.Pt.dwPTID == 0) {
          s.Pt.dwPTID = first;
        }
      }
  }
}

}  // namespace

// Adds a unit: prepares a record with starting values, lets the user edit it and stores it only
// after OK. A negative subtype leaves bySubType at 0.
void CU1View::EditUnit(int type, int subtype) {
  if (!m_pWIRFile) return;
  CMainFrameScope scope;
  UNIT1_STRUCT unit;
  // Fields that get no starting value below are 0 when the dialog opens.
  std::memset(&unit, 0, sizeof unit);
  unit.byType = static_cast<uint8_t>(type);
  if (subtype >= 0) unit.bySubType = static_cast<uint8_t>(subtype);
  // A provisional ID for the time of the dialog, one above the head's dwUID. It is reset before
  // saving, and the sensors get the ID that the unit carries after SaveUnit.
  unit.dwID = m_pWIRFile->GetHead()->dwUID + 1;
  if (type == wir::UNIT_BUS) {
    unit.dRatedU = 220.0;
  } else if (type == wir::UNIT_LINE) {
    unit.dRatedU = 220.0;
    unit.dRatedI = 2500.0;
    unit.Line.dLength = 100.0;
  }
  std::vector<UNIT2_STRUCT> sensors;
  if (RunEquipDialog(m_pWIRFile, unit, this, sensors) != IDOK) return;
  unit.dwID = 0;
  // A unit that cannot be stored (no ID left) takes no sensors with it.
  if (!m_pWIRFile->SaveUnit(unit)) return;
  StoreSensors(*m_pWIRFile, sensors, unit.dwID);
  FillUnitList();
  if (m_pDoc) {
    m_pDoc->SetModifiedFlag(true);
    m_pDoc->UpdateEquipMask();
  }
}

void CU1View::OnModifyUnit() {
  const int row = GetSelectedUnitRow();
  if (row < 0 || !m_pWIRFile) return;
  const uint32_t id = UnitList()->topLevelItem(row)->data(0, Qt::UserRole).toUInt();
  UNIT1_STRUCT* stored = m_pWIRFile->GetUnit1(id);
  if (!stored) return;
  CMainFrameScope scope;
  // The dialog works on a copy: its construction defaults must not reach the
  // configuration when the user cancels.
  UNIT1_STRUCT unit = *stored;
  std::vector<UNIT2_STRUCT> sensors;
  const std::vector<uint8_t> before = ContentOf(*m_pWIRFile);
  if (RunEquipDialog(m_pWIRFile, unit, this, sensors) != IDOK) return;
  if (UNIT1_STRUCT* target = m_pWIRFile->GetUnit1(id)) {
    const bool retyped = target->byType != unit.byType || target->bySubType != unit.bySubType;
    *target = unit;
    if (retyped) RefreshChannelUnitCopies(*m_pWIRFile, unit);
  }
  StoreSensors(*m_pWIRFile, sensors, id);
  // An OK that left every field as loaded changes nothing: the clean-ups
  // below would drop orphans and map entries that have nothing to do with it.
  if (ContentOf(*m_pWIRFile) == before) return;
  GiveBusToItsLines(*m_pWIRFile, unit);
  m_pWIRFile->CleanU2();
  FillUnitList();
  CleanChannelMap(*m_pWIRFile);
  m_pWIRFile->U1U2CHMapFill();
  FillMapList();
  if (m_pDoc) {
    m_pDoc->SetModifiedFlag(true);
    m_pDoc->RefreshChannelViews();
    m_pDoc->UpdateEquipMask();
  }
}

void CU1View::OnDeleteUnit() {
  const int row = GetSelectedUnitRow();
  if (row < 0 || !m_pWIRFile) return;
  const uint32_t id = UnitList()->topLevelItem(row)->data(0, Qt::UserRole).toUInt();
  const UNIT1_STRUCT* unit = m_pWIRFile->GetUnit1(id);
  const std::string name = unit ? FieldText(unit->szName, sizeof unit->szName) : std::string();
  {
    CMainFrameScope scope;
    if (MessageBox("确认将要删除：" + name, "", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  m_pWIRFile->RemoveUnit(id);
  // Backwards, so that the positions still to be visited stay where they are.
  for (int i = m_pWIRFile->GetCount(2) - 1; i >= 0; --i) {
    const auto* s = static_cast<const UNIT2_STRUCT*>(m_pWIRFile->GetUnit(2));
    if (s && i < m_pWIRFile->GetCount(2) && s[i].dwOwner == id) m_pWIRFile->RemoveUnit(s[i].dwID);
  }
  for (int i = m_pWIRFile->GetCount(2) - 1; i >= 0; --i) {
    const auto* s = static_cast<const UNIT2_STRUCT*>(m_pWIRFile->GetUnit(2));
    if (s && i < m_pWIRFile->GetCount(2) && !m_pWIRFile->GetUnit1(s[i].dwOwner)) m_pWIRFile->RemoveUnit(s[i].dwID);
  }
  CleanChannelMap(*m_pWIRFile);
  FillMapList();
  FillUnitList();
  if (m_pDoc) {
    m_pDoc->SetModifiedFlag(true);
    m_pDoc->RefreshChannelViews();
    m_pDoc->UpdateEquipMask();
  }
}
