/*
 * Lists the digital channels and lets the user edit them singly, in bulk or from an imported INI
 * file. The handlers change the records of the document's CWIRFile in place, so FillList has to
 * run afterwards to show the new state, and the modified mark follows it. The two bulk commands
 * ask first and do nothing unless the answer is IDYES.
 */
#include "editor/dcview.h"

#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/codetexts.h"
#include "common/textutil.h"
#include "editor/dialog_hooks.h"
#include "editor/globals.h"
#include "editor/interchange/interchangecmds.h"
#include "editor/resource.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "model/wirfile.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

using namespace qxfw;

namespace {

struct Column {
  const char* title;
  int width;
};
// FillList addresses these columns by number, so a new order here needs the same change there.
const Column kColumns[] = {{"编号", 40}, {"名称", 280}, {"信号类型", 120}, {"标识", 120}, {"相关设备", 300}};

using wir::FieldText;

}  // namespace

CDCView::CDCView() {
  SetRowImages(":/qx2wir/images/627_digital_rows.png", 16);
  AddCommands({
      {ID_ONE_CHANNEL, [this] { OnOneChannel(); }, [this](CmdUI& ui) { OnUpdateNeedsRow(ui); }},
      {ID_DELETE_ALL, [this] { OnDeleteAll(); }, OnUpdateChangesConfig},
      {ID_DEFAULT_DEFINITIONS, [this] { OnDefaultAll(); }, OnUpdateChangesConfig},
      {ID_IMPORT_GOOSE_INI, [this] { OnImportGooseIni(); }, OnUpdateChangesConfig},
  });
  // The slot takes no index: a double click opens the dialog for the selected row, whatever column
  // was hit.
  connect(GetListCtrl(), &QAbstractItemView::doubleClicked, this, [this] { OnOneChannel(); });
}

void CDCView::OnInitialUpdate() {
  CWIRView::OnInitialUpdate();
  if (m_pDoc) m_pDoc->SetViewReady(3);
}

void CDCView::InitColumns() {
  m_pList->setColumnCount(static_cast<int>(std::size(kColumns)));
  QTreeWidgetItem* header = m_pList->headerItem();
  // The widths are those of the default font; a larger font widens them.
  const DialogUnits units = DialogUnitsOf(m_pList->font());
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    header->setText(c, FromGbk(kColumns[c].title));
    header->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->setColumnWidth(c, units.X(kColumns[c].width));
  }
}

void CDCView::FillList() {
  if (!m_pList || !m_pDoc) return;
  CWIRFile& wir = *m_pDoc->GetWIRFile();
  Refill([&] {
    const int count = wir.GetCount(4);
    for (int i = 0; i < count; ++i) {
      const CHNL_STRUCT* ch = wir.GetDChnl(i);
      // The row is created even for a null or unused record, so that row i stays channel i. The
      // class is passed for the row image, with 0 standing in for a null record.
      QTreeWidgetItem* row = InsertRow(i, ch ? ch->byClass : 0);
      if (!ch || !ch->byUsed) continue;
      const UNIT1_STRUCT* unit = DigitalChannelUnit(wir, *ch);
      row->setText(1, FromGbk(FieldText(ch->szName, sizeof ch->szName)));
      row->setText(2, FromGbk(SignalTypeName(ch->byClass)));
      row->setText(3, FromGbk(DigitalFlagText(ch->byClass, ch->byCode)));
      if (unit) row->setText(4, FromGbk(FieldText(unit->szName, sizeof unit->szName)));
    }
  });
}

void CDCView::OnOneChannel() {
  CHNL_STRUCT* rec = GetSelectedRecord();
  if (!rec) return;
  CWIRFile& wir = *m_pDoc->GetWIRFile();
  const int index = static_cast<int>(rec - wir.GetDChnl(0));
  int result;
  {
    CMainFrameScope scope;
    result = RunDChnlDlg(wir, index, this);
  }
  if (result != IDOK) return;
  FillList();
  m_pDoc->SetModifiedFlag(true);
}

void CDCView::OnDeleteAll() {
  if (!m_pDoc) return;
  int answer;
  {
    // The scope covers the message box alone and ends before the records are touched.
    CMainFrameScope scope;
    answer = prompt::MessageBox(this, "确实要删除所有开关量通道定义吗？", "", MB_YESNO | MB_ICONQUESTION);
  }
  if (answer != IDYES) return;
  CWIRFile& wir = *m_pDoc->GetWIRFile();
  for (int i = 0, n = wir.GetCount(4); i < n; ++i) {
    // Zeroing the whole record clears byUsed too, so the refilled list shows the channel as a row
    // without a name, type or unit.
    if (CHNL_STRUCT* ch = wir.GetDChnl(i)) std::memset(ch, 0, sizeof *ch);
  }
  FillList();
  m_pDoc->SetModifiedFlag(true);
}

void CDCView::OnDefaultAll() {
  if (!m_pDoc) return;
  int answer;
  {
    CMainFrameScope scope;
    answer = prompt::MessageBox(this, "确实要把所有开关量通道定义配置成默认值吗？", "", MB_YESNO | MB_ICONQUESTION);
  }
  if (answer != IDYES) return;
  CWIRFile& wir = *m_pDoc->GetWIRFile();
  for (int i = 0, n = wir.GetCount(4); i < n; ++i) {
    CHNL_STRUCT* ch = wir.GetDChnl(i);
    // Channels in use keep their definitions; the defaults go to the free ones.
    if (!ch || ch->byUsed) continue;
    // A free record can still hold old values, because freeing may clear no more than byUsed.
    // Zeroing it first leaves byClass and the other fields not set below at 0.
    std::memset(ch, 0, sizeof *ch);
    ch->byUsed = 1;
    ch->byKind = wir::CHK_DIGITAL;
    ch->byCode = wir::DF_PLAIN;
    char name[64];
    // Names count from 1 while the index counts from 0, so channel 0 becomes "1#开关量通道".
    std::snprintf(name, sizeof name, "%d#开关量通道", i + 1);
    wir::SetName(ch->szName, name);
  }
  FillList();
  m_pDoc->SetModifiedFlag(true);
}

void CDCView::OnImportGooseIni() {
  if (!m_pDoc) return;
  // The import writes to the configuration itself; when it returns false, the refill and the
  // modified mark are skipped.
  if (!RunCtrlBlockImport(*m_pDoc->GetWIRFile(), DigitalImportSetup(this), g_pMainFrame.data())) return;
  FillList();
  m_pDoc->SetModifiedFlag(true);
}
