/*
 * Shows the analog channels as a list and sends the user's edits to dialogs that change the
 * records in place. FillList reads the configuration through m_pDoc and inserts one row per
 * channel, so a row's index is also its channel's index. The edit commands take the selected
 * record, turn its pointer back into an index, run a dialog and, on IDOK, refill the list and mark
 * the document modified. A double click chooses between the one-channel dialog and three forms of
 * the group dialog by the column hit.
 */
#include "editor/acview.h"

#include <QTreeWidget>
#include <string>

#include "common/codetexts.h"
#include "dialogs/channel/chnlutil.h"
#include "editor/dialog_hooks.h"
#include "editor/globals.h"
#include "editor/interchange/interchangecmds.h"
#include "editor/resource.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "model/wirfile.h"
#include "platform/core/numtext.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"

using namespace qxfw;

namespace {

struct Column {
  const char* title;
  int width;
  bool right;
};
// The order fixes the column numbers that FillList writes to and OnDblClk switches on. The titles
// go through FromGbk when the header is set.
const Column kColumns[] = {
    {"编号", 40, false},       {"名称", 200, false},     {"额定值", 80, true},   {"额定频率", 80, true},
    {"量程", 80, true},        {"传感器参数", 160, false}, {"相关设备", 280, false}, {"标识", 80, false},
    {"类型", 90, false},       {"零漂", 60, true},       {"修正系数", 60, true},
};

using qxcore::FormatG;
using wir::FieldText;

// "(V)" or "(A)" by the quantity code, else empty.
const char* UnitSuffix(int code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 9: case 16: case 32: case 35: return "(V)";
    case 5: case 6: case 7: case 8: case 10: case 24: case 36: return "(A)";
    default: return "";
  }
}

// Kinds 1 and 2 give the primary and secondary ratings, kinds 3 and 4 a slope and an intercept; a
// kind 2 record with 600 and 5 reads "600(A):5(A)".
std::string SensorRatings(const UNIT2_STRUCT& s) {
  switch (s.byKind) {
    case 1: return FormatG(s.Pt.dPrimary) + "(KV):" + FormatG(s.Pt.dSecondary) + "(KV)";
    case 2: return FormatG(s.Pt.dPrimary) + "(A):" + FormatG(s.Pt.dSecondary) + "(A)";
    case 3: case 4: return "A=" + FormatG(s.Dc.dSlope) + ",B=" + FormatG(s.Dc.dIntercept);
    default: return "";
  }
}

}  // namespace

CACView::CACView() {
  SetRowImages(":/qx2wir/images/624_analog_rows.png", 5);
  AddCommands({
      {ID_ONE_CHANNEL, [this] { OnOneChannel(); }, [this](CmdUI& ui) { OnUpdateNeedsRow(ui); }},
      {ID_CHANNEL_GROUP, [this] { OnChannelGroup(); }, [this](CmdUI& ui) { OnUpdateNeedsRow(ui); }},
      {ID_IMPORT_SV_INI, [this] { OnImportSvIni(); }, OnUpdateChangesConfig},
  });
  connect(GetListCtrl(), &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { OnDblClk(index.row(), index.column()); });
}

void CACView::OnInitialUpdate() {
  CWIRView::OnInitialUpdate();
  if (m_pDoc) m_pDoc->SetViewReady(2);
}

void CACView::InitColumns() {
  QTreeWidget* list = m_pList;
  list->setColumnCount(static_cast<int>(std::size(kColumns)));
  QTreeWidgetItem* header = list->headerItem();
  // The widths are those of the default font; a larger font widens them.
  const DialogUnits units = DialogUnitsOf(list->font());
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    header->setText(c, FromGbk(kColumns[c].title));
    header->setTextAlignment(c, (kColumns[c].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    list->setColumnWidth(c, units.X(kColumns[c].width));
  }
}

void CACView::FillList() {
  if (!m_pList || !m_pDoc) return;
  CWIRFile& wir = *m_pDoc->GetWIRFile();
  Refill([&] {
    const int count = wir.GetCount(3);
    for (int i = 0; i < count; ++i) {
      // Channels 0 to 3 get band 0, 4 to 7 band 1, 8 to 11 band 0 again. The row is inserted
      // before the test for an unused channel, since leaving it out would shift the later rows
      // away from their channel numbers.
      QTreeWidgetItem* row = InsertRow(i, (i / 4) % 2);
      const CHNL_STRUCT* ch = wir.GetAChnl(i);
      if (!ch || !ch->byUsed) continue;
      const UNIT2_STRUCT* sensor = wir.GetUnit2(ch->dwU2ID);
      // Without a sensor there is no owner to look up; column 6 then shows empty brackets.
      const UNIT1_STRUCT* unit = sensor ? wir.GetUnit1(sensor->dwOwner) : nullptr;
      const std::string suffix = UnitSuffix(ch->byCode);
      auto set = [row](int c, const std::string& gbk) { row->setText(c, FromGbk(gbk)); };
      set(1, FieldText(ch->szName, sizeof ch->szName));
      set(2, FormatG(ch->dRated) + suffix);
      if (ch->byKind == wir::CHK_ACV || ch->byKind == wir::CHK_ACI) set(3, FormatG(ch->fFreq) + "Hz");
      set(4, FormatG(ch->dRange) + suffix);
      if (sensor) set(5, SensorRatings(*sensor));
      set(6, "【" + (unit ? FieldText(unit->szName, sizeof unit->szName) : std::string()) + "】" +
                 (sensor ? FieldText(sensor->szName, sizeof sensor->szName) : std::string()));
      set(7, QuantityName(ch->byCode));
      set(8, ChannelKindName(ch->byKind));
      set(9, FormatG(ch->dZeroDrift) + suffix);
      set(10, FormatG(ch->dCoef));
    }
  });
}

void CACView::OnDblClk(int row, int column) {
  if (row < 0 || !GetRowRecord(row)) return;
  switch (column) {
    case 0: EditChannelGroup(4); break;
    case 1: EditChannelGroup(-4); break;
    case 2: EditChannelGroup(3); break;
    default: OnOneChannel(); break;
  }
}

void CACView::OnOneChannel() {
  CHNL_STRUCT* rec = GetSelectedRecord();
  if (!rec) return;
  CWIRFile& wir = *m_pDoc->GetWIRFile();
  // The pointer difference counts whole records, so it relies on rec pointing into the same array
  // that GetAChnl(0) starts.
  const int index = static_cast<int>(rec - wir.GetAChnl(0));
  int result;
  {
    CMainFrameScope scope;
    result = RunAChnlDlg(wir, index, this);
  }
  if (result != IDOK) return;
  FillList();
  m_pDoc->SetModifiedFlag(true);
}

// Works out the first channel s and the count for groupCode, then runs the group dialog on that
// range. A code other than 4, -4 or 3 returns without a dialog.
void CACView::EditChannelGroup(int groupCode) {
  CHNL_STRUCT* rec = GetSelectedRecord();
  if (!rec) return;
  CWIRFile& wir = *m_pDoc->GetWIRFile();
  const int n = wir.GetCount(3);
  int s = static_cast<int>(rec - wir.GetAChnl(0));
  int count;
  switch (groupCode) {
    case 4:
      // Rounds down to a multiple of four, so channel 6 starts at 4. The count drops to 3 when the
      // first three channels form a group and the fourth is unused or does not complete a group of
      // four.
      s -= s % 4;
      count = 4;
      if (s + 4 <= n) {
        const CHNL_STRUCT* group = wir.GetAChnl(s);
        if (chnldlg::FormsGroup(group, 3) && !(group[3].byUsed && chnldlg::FormsGroup(group, 4))) count = 3;
      }
      break;
    case -4:
      count = 4;
      // Near the end the window is pushed back to the last four channels and the phase code is not
      // looked at: with n = 96, channel 94 gives s = 92.
      if (s > n - 4) {
        s = n - 4;
      } else if (rec->byUsed) {
        // Steps back from the channel's code to the start of its set: code 3 on channel 10 starts
        // at 8. Unlisted codes, such as 1 and 5, start at the channel itself.
        switch (rec->byCode) {
          case 2: case 6: s -= 1; break;
          case 3: case 7: s -= 2; break;
          case 4: case 8: case 9: case 10: s -= 3; break;
          default: break;
        }
      }
      break;
    case 3:
      count = 3;
      // Works like -4 with a window of three; codes 4, 8, 9 and 10 do not step back here.
      if (s > n - 3) {
        s = n - 3;
      } else if (rec->byUsed) {
        switch (rec->byCode) {
          case 2: case 6: s -= 1; break;
          case 3: case 7: s -= 2; break;
          default: break;
        }
      }
      break;
    default:
      return;
  }
  // s is negative when n is below the count, or when a later phase sits on the first channels,
  // such as code 3 on channel 1.
  if (s < 0) s = 0;
  // The dialog reads `count` records from `s`: never past the channel block.
  if (s + count > 16 * wir.GetCount(10)) return;
  int result;
  {
    CMainFrameScope scope;
    result = RunAChnlGroupDlg(wir, s, count, this);
  }
  if (result != IDOK) return;
  FillList();
  m_pDoc->SetModifiedFlag(true);
}

void CACView::OnImportSvIni() {
  if (!m_pDoc) return;
  // A false return leaves the list and the modified mark as they are.
  if (!RunCtrlBlockImport(*m_pDoc->GetWIRFile(), AnalogImportSetup(this), g_pMainFrame.data())) return;
  FillList();
  m_pDoc->SetModifiedFlag(true);
}
