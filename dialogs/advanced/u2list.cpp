/*
 * Fills a sortable list with one row for each transformer record of the configuration and deletes
 * records one at a time after a question. OnInitDialog sets up the columns, then FillList builds
 * the rows and stores each record's ID as its row's item data. OnDelete finds its record through
 * that ID, removes it and calls FillList again, so the rows are rebuilt from the file and not
 * patched. The Delete button is enabled only outside viewing mode and with a row selected.
 */
#include "dialogs/advanced/u2list.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "common/mode.h"
#include "platform/ui/dialogunits.h"
#include "ui_640_u2list.h"

using namespace qxfw;

namespace {

using wir::FieldText;

// Kinds outside the four named ones share the default text, so the column is filled for them too.
const char* KindText(uint8_t kind) {
  switch (kind) {
    case wir::SENSOR_PT: return "交流电压";
    case wir::SENSOR_CT: return "交流电流";
    case wir::SENSOR_DCV: return "直流电压";
    case wir::SENSOR_DCI: return "直流电流";
    default: return "其他设备";
  }
}

// The images of bitmap 618 (16 pixels wide, white transparent): 0 none,
// 1 to 4 the wave symbols of AC voltage, AC current, DC voltage, DC current.
QList<QPixmap> KindImages() {
  // FillList passes a record's kind straight to InsertItem as the image number, so the order here
  // must follow the kind values.
  QList<QPixmap> images;
  for (int k = 0; k <= 4; ++k) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    if (k > 0) {
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      // Odd images (1 and 3, the voltages) are drawn blue, even ones (2 and 4, the currents) red.
      p.setPen(QPen(k % 2 ? QColor(0, 0, 192) : QColor(192, 0, 0), 1.6));
      if (k <= 2) {
        QPainterPath wave;
        wave.moveTo(1, 8);
        // One full sine period: the argument is 0 at x = 1, pi at x = 8 and 2 pi at x = 15. The
        // curve swings 5 pixels around y = 8 and so stays inside the 16-pixel image.
        for (int x = 1; x <= 15; ++x) wave.lineTo(x, 8 - 5 * std::sin((x - 1) * 3.14159265 / 7));
        p.drawPath(wave);
      } else {
        // DC is a solid line above a dashed one.
        p.drawLine(2, 6, 14, 6);
        p.drawLine(2, 10, 5, 10);
        p.drawLine(7, 10, 10, 10);
        p.drawLine(12, 10, 14, 10);
      }
    }
    // Image 0 is added as well, still transparent, or every later image would move down by one.
    images.push_back(pm);
  }
  return images;
}

}  // namespace

CU2ListDlg::CU2ListDlg(CWIRFile* wir, QWidget* parent)
    : Dialog(640, Template<Ui::U2ListDlg>(), parent), m_Images(KindImages()), m_pWIRFile(wir) {
  const ZA2VOZI_HEAD* h = m_pWIRFile->GetHead();
  // Built once, from the header as it stands when the dialog is constructed.
  m_strSummary = "dwUID = " + std::to_string(h->dwUID) + ", nU1U2CHmaps=" + std::to_string(h->nU1U2CHmaps) +
                 ", wDSP=" + std::to_string(h->wDSP) + ", nADSP=" + std::to_string(h->nADSP) +
                 ", nDDSP=" + std::to_string(h->nDDSP) + ", nAC=" + std::to_string(h->nAC) +
                 ", nDC=" + std::to_string(h->nDC);
  SetHandlers({
      {kDelete, Clicked, [this] { OnDelete(); }},
      {kList, Click, [this](Notification& n) { OnClickList(n); }},
  });
}

CU2ListDlg::~CU2ListDlg() = default;

void CU2ListDlg::DoDataExchange(DataExchange& dx) {
  // Data exchange can run many times, but the controls may be subclassed and connected once.
  if (!m_bSubclassed) {
    m_List.SubclassWindow(item(kList));
    m_btnDelete.SubclassWindow(item(kDelete));
    SetControlId(&m_List, kList);
    SetControlId(&m_btnDelete, kDelete);
    ConnectControls();
    m_bSubclassed = true;
  }
  dx.text(kSummary, m_strSummary);
}

bool CU2ListDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | CMultiColumnSortListCtrl::kExGridLines |
                          CMultiColumnSortListCtrl::kExHeaderDragDrop | CMultiColumnSortListCtrl::kExFullRowSelect);
  m_List.SortHeader().LoadBitmaps(620, 619);
  m_List.SetImageList(m_Images);
  static const ListColumn kColumns[7] = {{"编号", 60}, {"名称", 180}, {"分类", 100}, {"相关一次设备", 100},
                                         {"ID", 60},   {"ID1", 60},   {"摘要", 120}};
  // The widths are in dialog units; X turns them into pixels for this dialog's font.
  for (int c = 0; c < 7; ++c) m_List.InsertColumn(c, {kColumns[c].heading, TemplateUnits(this).X(kColumns[c].width)});
  m_List.AddColumnSortType(0);
  m_List.AddColumnSortType(4);
  m_List.AddColumnSortType(5);
  m_btnDelete.setEnabled(false);
  m_btnDelete.setAutoDefault(false);
  m_btnDelete.SetIcon(638, 638, 16, 16);
  FillList();
  return true;
}

void CU2ListDlg::FillList() {
  // The row just below the visible page, taken before the list is emptied. With top row 20 and 10
  // rows per page it is 30; if 25 rows remain, it is clamped to 24, and the list scrolls to its
  // end.
  int top = m_List.GetTopIndex() + m_List.GetCountPerPage();
  // The row number is kept, not the record. After a deletion the selection lands on whichever
  // record now has that row, or on none if the last row went.
  const int selected = m_List.GetSelectedItem();
  m_List.DeleteAllItems();
  auto* sensors = static_cast<UNIT2_STRUCT*>(m_pWIRFile->GetUnit(2));
  const int count = sensors ? m_pWIRFile->GetCount(2) : 0;
  for (int i = 0; i < count; ++i) {
    const UNIT2_STRUCT& s = sensors[i];
    const int row = m_List.InsertItem(i, std::to_string(i + 1).c_str(), s.byKind);
    m_List.SetItemText(row, 1, FieldText(s.szName, sizeof s.szName).c_str());
    m_List.SetItemText(row, 2, KindText(s.byKind));
    const UNIT1_STRUCT* owner = m_pWIRFile->GetUnit1(uint32_t(s.dwOwner));
    m_List.SetItemText(row, 3, owner ? FieldText(owner->szName, sizeof owner->szName).c_str() : "");
    m_List.SetItemText(row, 4, std::to_string(s.dwID).c_str());
    m_List.SetItemText(row, 5, std::to_string(s.dwOwner).c_str());
    std::string summary;
    // A PT ID of 0 means that no voltage transformer is tied to this current transformer; an ID
    // that finds no record leaves the summary empty as well.
    if (s.byKind == wir::SENSOR_CT && s.Pt.dwPTID) {
      if (const UNIT2_STRUCT* pt = m_pWIRFile->GetUnit2(uint32_t(s.Pt.dwPTID)))
        summary = "相关电压=" + FieldText(pt->szName, sizeof pt->szName);
    }
    m_List.SetItemText(row, 6, summary.c_str());
    // Sorting moves rows, so a row number does not identify a record; the ID does.
    m_List.SetItemData(row, s.dwID);
  }
  const int rows = m_List.GetItemCount();
  if (top >= rows) top = rows - 1;
  if (rows > 0) m_List.EnsureVisible(top);
  if (selected >= 0 && selected < rows) m_List.SelectItem(selected);
  m_btnDelete.setEnabled(!IsViewingMode() && m_List.GetSelectedItem() >= 0);
}

void CU2ListDlg::OnDelete() {
  const int row = m_List.GetSelectedItem();
  if (row < 0) return;
  const uint32_t id = static_cast<uint32_t>(m_List.GetItemData(row));
  const UNIT2_STRUCT* s = m_pWIRFile->GetUnit2(id);
  // If the ID finds no record, the question falls back to the name shown in the row.
  const std::string name = s ? FieldText(s->szName, sizeof s->szName) : m_List.GetItemText(row, 1);
  if (MessageBox("确认将要删除：" + name, "", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // An ID is noted only when the removal succeeded.
  if (m_pWIRFile->RemoveUnit(id)) m_Deleted.push_back(id);
  FillList();
}

void CU2ListDlg::OnClickList(Notification& n) {
  if (m_List.GetSelectedItem() >= 0 && !IsViewingMode()) m_btnDelete.setEnabled(true);
  n.result = 0;
}

void CU2ListDlg::keyPressEvent(QKeyEvent* e) {
  // Without OK and Cancel buttons Enter still closes the dialog.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  Dialog::keyPressEvent(e);
}
