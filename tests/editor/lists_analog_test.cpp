#include <QHeaderView>
#include <QScrollBar>

#include "editor/dialog_hooks.h"
#include "lists_fixture.h"

namespace {

using namespace liststest;
using qxfw::FromGbk;

class AnalogList : public ListsTest {};

TEST_F(AnalogList, ColumnsAndRowTextsOfConfiguredAndFreeChannels) {
  SmallConfig c;
  OpenConfig(c.b);
  CACView* v = AC();
  QTreeWidget* list = v->GetListCtrl();
  const char* titles[] = {"编号", "名称", "额定值", "额定频率", "量程", "传感器参数", "相关设备", "标识", "类型", "零漂", "修正系数"};
  const int widths[] = {40, 200, 80, 80, 80, 160, 280, 80, 90, 60, 60};
  ASSERT_EQ(list->columnCount(), 11);
  for (int col = 0; col < 11; ++col) {
    EXPECT_EQ(list->headerItem()->text(col), FromGbk(titles[col])) << col;
    EXPECT_EQ(list->columnWidth(col), widths[col]) << col;
  }
  EXPECT_EQ(Rows(v), 16);

  struct Case {
    int row, col;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "1"},          {0, 1, "Ua"},          {0, 2, "57.735(V)"},      {0, 3, "50Hz"},
      {0, 4, "100(V)"},     {0, 5, "110(KV):0.1(KV)"}, {0, 6, "【1#母线】1#PT"}, {0, 8, "交流电压"},
      {0, 9, "0(V)"},       {0, 10, "1"},
      {4, 1, "Ia"},         {4, 2, "5(A)"},        {4, 5, "600(A):5(A)"},   {4, 6, "【L1】L1CT"},
      {9, 2, "10(V)"},      {9, 3, ""},            {9, 4, "12(V)"},         {9, 5, "A=2.5,B=-1"},
      {9, 9, "0.5(V)"},
      // A quantity outside the V and A lists has no suffix; no sensor: the brackets alone.
      {10, 2, "3"},         {10, 4, "4"},          {10, 5, ""},             {10, 6, "【】"},
      // A free channel shows its number alone.
      {3, 0, "4"},          {3, 1, ""},            {3, 6, ""},              {15, 0, "16"},
  };
  for (const Case& k : cases) EXPECT_EQ(Cell(v, k.row, k.col), FromGbk(k.text)) << k.row << "," << k.col;
  EXPECT_EQ(list->topLevelItem(0)->textAlignment(2) & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(AnalogList, RowsAlternateTheirMarkByGroupsOfFour) {
  SmallConfig c;
  OpenConfig(c.b);
  QTreeWidget* list = AC()->GetListCtrl();
  auto key = [list](int row) { return list->topLevelItem(row)->icon(0).pixmap(5, 17).toImage(); };
  ASSERT_FALSE(key(0).isNull());
  for (int row = 0; row < 16; ++row) EXPECT_EQ(key(row), key((row / 4) % 2 == 0 ? 0 : 4)) << row;
  EXPECT_NE(key(0), key(4));
}

TEST_F(AnalogList, RefillKeepsTheScrollPositionAndTheSelection) {
  SmallConfig c(6);  // 96 rows
  OpenConfig(c.b);
  ShowTab(2);
  Frame()->resize(900, 500);
  shelltest::Drain();
  CACView* v = AC();
  QTreeWidget* list = v->GetListCtrl();
  list->scrollToItem(list->topLevelItem(40), QAbstractItemView::PositionAtTop);
  Select(v, 45);
  const int top = list->indexAt(QPoint(1, 1)).row();
  ASSERT_GT(top, 30);

  qxfw::SendMessage(v->GetSafeHwnd(), WM_REFILL_CHANNEL_LISTS);
  EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), top);
  EXPECT_EQ(v->GetSelectedRow(), 45);

  // Fewer channels: the view stays within the rows, the lost row's selection goes.
  Wir().SetDSPCount(1, 1);
  Wir().GetHead()->nAC = 16;
  v->FillList();
  EXPECT_EQ(Rows(v), 16);
  EXPECT_EQ(v->GetSelectedRow(), -1);
  EXPECT_TRUE(list->visualItemRect(list->topLevelItem(15)).intersects(list->viewport()->rect()));
}

// A list filled while it shows no rows yet (the host shows the tab before
// the rows come in) starts at its first row, whatever the rows' height.
TEST_F(AnalogList, ListFilledFromEmptyOpensAtItsFirstRow) {
  SmallConfig c(6);  // 96 rows
  OpenConfig(c.b);
  ShowTab(2);
  Frame()->resize(900, 1000);  // tall enough for the rows' height to matter
  shelltest::Drain();
  CACView* v = AC();
  QTreeWidget* list = v->GetListCtrl();
  list->clear();
  v->FillList();
  shelltest::Drain();
  ASSERT_GT(Rows(v) * list->visualItemRect(list->topLevelItem(0)).height(), list->viewport()->height());
  EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), 0);
}

TEST_F(AnalogList, DeleteAsksThenFreesTheChannelAndItsMapEntries) {
  for (int answer : {qxfw::IDYES, qxfw::IDNO}) {
    SCOPED_TRACE(answer);
    SmallConfig c;
    OpenConfig(c.b, answer == qxfw::IDYES ? "yes.wirf" : "no.wirf");
    ShowTab(2);
    ASSERT_GT(MapEntriesOf(4), 0);
    const int before = Wir().GetCount(12);
    Select(AC(), 4);
    qxfw::prompt::Script script({answer});
    ASSERT_TRUE(Command(ID_EDIT_DELETE));
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "确认将删除通道：Ia");
    EXPECT_EQ(script.Prompts()[0].caption, "");
    EXPECT_EQ(script.Prompts()[0].style, 36u);
    if (answer == qxfw::IDYES) {
      EXPECT_TRUE(IsZero(Wir().GetAChnl(4)));
      EXPECT_EQ(MapEntriesOf(4), 0);
      EXPECT_EQ(Cell(AC(), 4, 0), "5");
      EXPECT_EQ(Cell(AC(), 4, 1), "");
      EXPECT_EQ(AC()->GetSelectedRow(), 4);
      EXPECT_TRUE(Doc()->IsModified());
      EXPECT_FALSE(Enabled(ID_EDIT_DELETE));  // the row is free now
    } else {
      EXPECT_EQ(Name(Wir().GetAChnl(4)), "Ia");
      EXPECT_EQ(Wir().GetCount(12), before);
      EXPECT_FALSE(Doc()->IsModified());
    }
    CloseEditorHard();
  }
}

TEST_F(AnalogList, CutAndPasteMoveAChannelWithItsDerivedMapEntries) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE));  // nothing copied yet
  Select(AC(), 6);
  const CHNL_STRUCT original = *Wir().GetAChnl(6);
  qxfw::prompt::Script script;
  ASSERT_TRUE(Command(ID_EDIT_CUT));
  EXPECT_TRUE(IsZero(Wir().GetAChnl(6)));
  EXPECT_EQ(MapEntriesOf(6), 0);
  EXPECT_TRUE(Doc()->IsModified());

  Select(AC(), 12);
  EXPECT_TRUE(Enabled(ID_EDIT_PASTE));  // a free target row is fine
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  EXPECT_EQ(std::memcmp(Wir().GetAChnl(12), &original, sizeof original), 0);
  EXPECT_GT(MapEntriesOf(12), 0);
  EXPECT_EQ(Cell(AC(), 12, 1), "Ic");

  // Copy keeps the source; pasting over a configured channel asks nothing.
  Select(AC(), 0);
  ASSERT_TRUE(Command(ID_EDIT_COPY));
  Select(AC(), 1);
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  EXPECT_EQ(Name(Wir().GetAChnl(0)), "Ua");
  EXPECT_EQ(Name(Wir().GetAChnl(1)), "Ua");
  EXPECT_TRUE(script.Prompts().empty());
}

// A file without map entries is read with the entries its channels give.
// Freeing the only channel that held one leaves the map empty: the other
// channel of the same quantity takes the role in the editor too, so that
// what is saved reads back as it was, by cut and by delete alike.
TEST_F(AnalogList, FreeingTheLastMappedChannelGivesItsRoleToTheOtherAsReadingWould) {
  for (qxfw::UINT command : {ID_EDIT_CUT, ID_EDIT_DELETE}) {
    SCOPED_TRACE(command);
    wirfix::WirBuilder b(wir::RT_RE3R, 1, 1);
    const uint32_t line = b.Line("L1");
    const uint32_t ct = b.CT(line, "L1CT", 0, wir::ROLE_LINE_I1);
    b.AChnl(4, ct, wir::Q_IA, "Ia");
    b.AChnl(8, ct, wir::Q_IA, "Ia2");
    OpenConfig(b, command == ID_EDIT_CUT ? "cut.wirf" : "delete.wirf");
    ASSERT_GT(MapEntriesOf(4), 0);
    ASSERT_EQ(Wir().GetCount(12), MapEntriesOf(4));
    ShowTab(2);
    Select(AC(), 4);
    qxfw::prompt::Script script({qxfw::IDYES});
    ASSERT_TRUE(Command(command));
    EXPECT_EQ(MapEntriesOf(4), 0);
    EXPECT_GT(MapEntriesOf(8), 0);
    ASSERT_TRUE(Command(ID_FILE_SAVE));
    CWIRFile read;
    ASSERT_TRUE(read.Read(Doc()->GetPathName().c_str()));
    EXPECT_EQ(read.GetCount(12), Wir().GetCount(12));
    EXPECT_TRUE(wirfix::Snapshot(read) == wirfix::Snapshot(Wir()));
    CloseEditorHard();
  }
}

// The channel was copied from the line's CT. The line and the channel are
// deleted and a save lets the ID counter fall, so the voltage transformer of
// a new bus takes the CT's ID: the pasted channel keeps its name and values
// but names no sensor, and gets no map entry. While the CT is there, a paste
// keeps naming it.
TEST_F(AnalogList, PasteNamesTheCopiedSensorOnlyWhileItIsThatSensor) {
  wirfix::WirBuilder b(wir::RT_RE3R, 1, 1);
  const uint32_t line = b.Line("L1");
  const uint32_t ct = b.CT(line, "L1CT", 0, wir::ROLE_LINE_I1);
  b.AChnl(4, ct, wir::Q_IA, "Ia");
  OpenConfig(b);
  ShowTab(2);
  Select(AC(), 4);
  ASSERT_TRUE(Command(ID_EDIT_COPY));
  Select(AC(), 12);
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  EXPECT_EQ(wirfix::Val(Wir().GetAChnl(12)->dwU2ID), ct);
  Select(AC(), 12);
  ASSERT_TRUE(Command(ID_EDIT_CUT));
  Select(AC(), 4);
  qxfw::prompt::Script script({qxfw::IDYES});
  ASSERT_TRUE(Command(ID_EDIT_DELETE));
  Wir().RemoveUnit(ct);
  Wir().RemoveUnit(line);
  ASSERT_TRUE(Command(ID_FILE_SAVE));
  ASSERT_LT(wirfix::Val(Wir().GetHead()->dwUID), ct);  // nothing names the CT now
  UNIT1_STRUCT bus{};
  bus.byType = wir::UNIT_BUS;
  wir::SetName(bus.szName, "2#母线");
  ASSERT_TRUE(Wir().SaveUnit(bus));
  UNIT2_STRUCT pt{};
  pt.byKind = wir::SENSOR_PT;
  pt.byRole = wir::ROLE_BUS_U;
  pt.dwOwner = bus.dwID;
  wir::SetName(pt.szName, "2#母线PT");
  ASSERT_TRUE(Wir().SaveUnit(pt));
  ASSERT_EQ(wirfix::Val(pt.dwID), ct) << "the fixture hands the CT's ID to the PT";
  Select(AC(), 8);
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  const CHNL_STRUCT* pasted = Wir().GetAChnl(8);
  EXPECT_EQ(Name(pasted), "Ia");
  EXPECT_EQ(wirfix::Val(pasted->byCode), wir::Q_IA);
  EXPECT_EQ(wirfix::Val(pasted->dwU2ID), 0u);
  EXPECT_EQ(MapEntriesOf(8), 0);
}

// Pasting a channel of another unit's sensor over a configured channel
// leaves no entry of the old unit on it.
TEST_F(AnalogList, PasteOverAChannelOfAnotherSensorDropsItsOldEntries) {
  wirfix::WirBuilder b(wir::RT_RE3R, 1, 1);
  const uint32_t l1 = b.Line("L1"), l2 = b.Line("L2");
  const uint32_t ct1 = b.CT(l1, "L1CT", 0, wir::ROLE_LINE_I1), ct2 = b.CT(l2, "L2CT", 0, wir::ROLE_LINE_I1);
  b.AChnl(4, ct1, wir::Q_IA, "L1Ia");
  b.AChnl(8, ct2, wir::Q_IA, "L2Ia");
  b.DChnl(0, ct1, 45, "重合闸出口", wir::SIG_BREAKER);
  OpenConfig(b);
  ASSERT_NE(Wir().U1U2CHMapGet(l1, wir::ROLE_LINE_I1, wir::CRIT_LINE, wir::Q_IA), nullptr);
  ShowTab(2);
  Select(AC(), 8);
  ASSERT_TRUE(Command(ID_EDIT_COPY));
  Select(AC(), 4);
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  const int count = Wir().GetCount(12);
  const auto* maps = static_cast<const U1U2CH_MAP*>(Wir().GetUnit(12));
  for (int i = 0; i < count; ++i) {
    if (maps[i].wChnl == 4) {
      EXPECT_NE(wirfix::Val(maps[i].dwU1ID), l1)
          << "role " << wirfix::Val(maps[i].wRole) << " kind " << wirfix::Val(maps[i].wKind);
    }
  }
  EXPECT_EQ(wirfix::Val(Wir().GetAChnl(4)->dwU2ID), ct2);
  EXPECT_EQ(Wir().U1U2CHMapGet(l1, wir::ROLE_LINE_I1, wir::CRIT_LINE, wir::Q_IA), nullptr);
}

TEST_F(AnalogList, EditBufferIsPrivateToTheListAndOutlivesTheDocument) {
  SmallConfig c;
  OpenConfig(c.b, "first.wirf");
  ShowTab(2);
  Select(AC(), 0);
  ASSERT_TRUE(Command(ID_EDIT_COPY));
  ShowTab(3);
  Select(DC(), 5);
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE));  // the digital list has its own, empty buffer

  // Another file opened into the same views.
  wirfix::WirBuilder other;
  ASSERT_TRUE(other.WriteTo(dir.File("second.wirf")));
  qxfw::prompt::Script script({{qxfw::IDOK, dir.File("second.wirf")}});
  ASSERT_TRUE(Command(ID_FILE_OPEN));
  ASSERT_TRUE(WaitFor([this] { return Rows(AC()) == 16; }));
  EXPECT_FALSE(Wir().GetAChnl(3)->byUsed);
  ShowTab(2);
  Select(AC(), 3);
  ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  EXPECT_EQ(Name(Wir().GetAChnl(3)), "Ua");
}

TEST_F(AnalogList, CommandsFollowTheSelectedRow) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  const qxfw::UINT rowCommands[] = {ID_EDIT_DELETE, ID_EDIT_COPY, ID_EDIT_CUT};
  Select(AC(), -1);
  for (qxfw::UINT id : rowCommands) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(ID_ONE_CHANNEL));
  EXPECT_FALSE(Enabled(ID_CHANNEL_GROUP));
  for (qxfw::UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_IMPORT_SV_INI})
    EXPECT_TRUE(Enabled(id)) << id;

  Select(AC(), 3);  // free
  for (qxfw::UINT id : rowCommands) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(ID_ONE_CHANNEL));
  EXPECT_TRUE(Enabled(ID_CHANNEL_GROUP));

  Select(AC(), 2);  // configured
  for (qxfw::UINT id : rowCommands) EXPECT_TRUE(Enabled(id)) << id;
  // The digital commands belong to the digital list.
  EXPECT_FALSE(Enabled(ID_DELETE_ALL));
  EXPECT_FALSE(Enabled(ID_IMPORT_GOOSE_INI));
}

TEST_F(AnalogList, DoubleClickOpensTheDialogOfTheClickedColumn) {
  SmallConfig c;
  c.b.AChnl(10, c.ct, wir::Q_IC, "Ic2");
  c.b.AChnl(5, c.pt, wir::Q_UC, "Uc2");
  OpenConfig(c.b);
  ShowTab(2);
  struct Call {
    ChannelDialog dialog;
    int first, count;
  };
  std::vector<Call> calls;
  ChannelDialogStandIn standIn([&calls](ChannelDialog d, CWIRFile&, int first, int count) {
    calls.push_back({d, first, count});
    return qxfw::IDCANCEL;
  });
  struct Case {
    int row, col;
    ChannelDialog dialog;
    int first, count;
  };
  const Case cases[] = {
      {7, 0, ChannelDialog::AnalogGroup, 4, 4},   // number: the aligned group
      {10, 1, ChannelDialog::AnalogGroup, 8, 4},  // name of an Ic: back two
      {5, 2, ChannelDialog::AnalogGroup, 3, 3},   // rated value of a Uc: back two
      {15, 1, ChannelDialog::AnalogGroup, 12, 4}, // four from the end of the list
      {14, 2, ChannelDialog::AnalogGroup, 13, 3},
      {11, 1, ChannelDialog::AnalogGroup, 11, 4}, // a free channel stays
      {6, 3, ChannelDialog::Analog, 6, 1},
      {6, 10, ChannelDialog::Analog, 6, 1},
  };
  QTreeWidget* list = AC()->GetListCtrl();
  for (const Case& k : cases) {
    calls.clear();
    Select(AC(), k.row);
    list->scrollTo(list->model()->index(k.row, k.col));
    const QRect r = list->visualRect(list->model()->index(k.row, k.col));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    shelltest::Drain();
    ASSERT_EQ(calls.size(), 1u) << k.row << "," << k.col;
    EXPECT_EQ(calls[0].dialog, k.dialog) << k.row << "," << k.col;
    EXPECT_EQ(calls[0].first, k.first) << k.row << "," << k.col;
    EXPECT_EQ(calls[0].count, k.count) << k.row << "," << k.col;
  }
  EXPECT_FALSE(Doc()->IsModified());  // IDCANCEL changes nothing
}

TEST_F(AnalogList, DialogOkRefillsAndMarksTheDocument) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  ChannelDialogStandIn standIn([](ChannelDialog, CWIRFile& wir, int first, int) {
    wir::SetName(wir.GetAChnl(first)->szName, "新名");
    return qxfw::IDOK;
  });
  // Without the dialogs, the commands give IDCANCEL: here the stand-in answers.
  Select(AC(), 1);
  ASSERT_TRUE(Command(ID_ONE_CHANNEL));
  EXPECT_EQ(Cell(AC(), 1, 1), FromGbk("新名"));
  EXPECT_TRUE(Doc()->IsModified());
  Select(AC(), 6);
  ASSERT_TRUE(Command(ID_CHANNEL_GROUP));  // group code 4: channels 4 to 7
  EXPECT_EQ(Cell(AC(), 4, 1), FromGbk("新名"));
}

// The toolbar's group command, and a double click on a row's number, open
// the channels of the selected row's group of four as what they are: a
// configured three-phase set whose fourth channel is free or belongs
// elsewhere as that set of three.
TEST_F(AnalogList, GroupCommandOpensAThreePhaseSetWithoutResidualAsThree) {
  SmallConfig c;
  c.b.AChnl(12, c.ct, wir::Q_IA, "Ia2");
  c.b.AChnl(13, c.ct, wir::Q_IB, "Ib2");
  c.b.AChnl(14, c.ct, wir::Q_IC, "Ic2");
  c.b.AChnl(11, c.pt, wir::Q_UA, "Ua3");  // channels 8 to 11 are no set
  OpenConfig(c.b);
  ShowTab(2);
  std::vector<std::pair<int, int>> calls;
  ChannelDialogStandIn standIn([&calls](ChannelDialog d, CWIRFile&, int first, int count) {
    EXPECT_EQ(d, ChannelDialog::AnalogGroup);
    calls.emplace_back(first, count);
    return qxfw::IDCANCEL;
  });
  struct Case {
    int row;
    int first, count;
  };
  const Case cases[] = {
      {0, 0, 3},    // Ua Ub Uc, channel 3 free
      {3, 0, 3},    // the free fourth itself
      {6, 4, 4},    // Ia Ib Ic 3I0
      {9, 8, 4},    // no set: the group of four
      {13, 12, 3},  // Ia Ib Ic, channel 15 free
  };
  QTreeWidget* list = AC()->GetListCtrl();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    calls.clear();
    Select(AC(), k.row);
    ASSERT_TRUE(Command(ID_CHANNEL_GROUP));
    list->scrollTo(list->model()->index(k.row, 0));
    const QRect r = list->visualRect(list->model()->index(k.row, 0));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    shelltest::Drain();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(k.first, k.count)) << "toolbar";
    EXPECT_EQ(calls[1], std::make_pair(k.first, k.count)) << "double click on the number";
  }
  // The fourth channel of another set: the three still open as three.
  *Wir().GetAChnl(3) = *Wir().GetAChnl(11);
  calls.clear();
  Select(AC(), 1);
  ASSERT_TRUE(Command(ID_CHANNEL_GROUP));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(0, 3));
}

TEST_F(AnalogList, CancelledDialogsChangeNothing) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  Select(AC(), 1);
  int opened = 0;
  for (int id : {646, 645})
    qxfw::test::OnNextDialog(id, [&opened](qxfw::Dialog& d) {
      ++opened;
      qxfw::test::Press(d, qxfw::IDCANCEL);
    });
  ASSERT_TRUE(Command(ID_ONE_CHANNEL));
  ASSERT_TRUE(Command(ID_CHANNEL_GROUP));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(qxfw::test::PendingDialogScripts(), 0u);
  qxfw::test::ClearDialogScripts();
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(AnalogList, SampledValueImportFillsTheListButNotTheDigitalChannels) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(2);
  const std::string ini = dir.File("sv.ini");
  ASSERT_TRUE(wirfix::WriteBytes(ini, [] {
    const std::string s =
        "[SVCB]\nappId=0x4001\noptions=Record\nDO=DO1,Picked,Ia,A,ACC,600,1,600,463,0,50\n"
        "[GOCB]\noptions=Record\nDO=DO1,Picked,Trip,x,Breaker_Pos,Jump_A_Close\n";
    return std::vector<uint8_t>(s.begin(), s.end());
  }()));
  const CHNL_STRUCT digital0 = *Wir().GetDChnl(0);
  qxfw::prompt::Script script({{qxfw::IDOK, ini}});
  ASSERT_TRUE(Command(ID_IMPORT_SV_INI));
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].kind, qxfw::prompt::Record::OpenFile);
  EXPECT_EQ(script.Prompts()[0].file.filter, "采样值集中器配置文件(*.ini)|*.ini||");
  EXPECT_EQ(Cell(AC(), 0, 1), "0x4001 Ia");
  EXPECT_EQ(Cell(AC(), 0, 2), "1(A)");
  EXPECT_EQ(std::memcmp(Wir().GetDChnl(0), &digital0, sizeof digital0), 0);
  EXPECT_TRUE(Doc()->IsModified());

  qxfw::prompt::Script missing({{qxfw::IDOK, dir.File("none.ini")}});
  ASSERT_TRUE(Command(ID_IMPORT_SV_INI));
  ASSERT_EQ(missing.Prompts().size(), 2u);
  EXPECT_EQ(missing.Prompts()[1].text, "打开文件失败！");
  EXPECT_EQ(missing.Prompts()[1].caption, "");
  EXPECT_EQ(missing.Prompts()[1].icon, 64u);
}

}  // namespace

// Viewing mode changes nothing: the lists' edit commands, the digital
// list's delete-all and default definitions and the three imports are
// disabled (and running them does nothing); copy and print stay.
TEST_F(AnalogList, ViewingModeDisablesEveryCommandThatWouldChangeTheConfiguration) {
  SmallConfig c;
  OpenConfig(c.b, "viewing.wirf", 0x3F1);
  const std::vector<uint8_t> before = wirfix::Snapshot(Wir());
  qxfw::prompt::Script script({qxfw::IDYES, qxfw::IDYES, qxfw::IDYES});
  struct Case {
    int tab;
    std::vector<qxfw::UINT> off, on;
  } cases[] = {
      {2, {ID_EDIT_DELETE, ID_EDIT_CUT, ID_EDIT_PASTE, ID_IMPORT_SV_INI, ID_IMPORT_DAU}, {ID_EDIT_COPY, ID_FILE_PRINT}},
      {3,
       {ID_EDIT_DELETE, ID_EDIT_CUT, ID_EDIT_PASTE, ID_DELETE_ALL, ID_DEFAULT_DEFINITIONS, ID_IMPORT_GOOSE_INI,
        ID_IMPORT_DAU},
       {ID_EDIT_COPY, ID_FILE_PRINT}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tab);
    ShowTab(k.tab);
    Select(k.tab == 2 ? static_cast<CWIRView*>(AC()) : DC(), 0);  // configured
    ASSERT_TRUE(Command(ID_EDIT_COPY));  // fills the edit buffer, so that only the mode keeps paste off
    for (qxfw::UINT id : k.on) EXPECT_TRUE(Enabled(id)) << id;
    for (qxfw::UINT id : k.off) {
      EXPECT_FALSE(Enabled(id)) << id;
      EXPECT_FALSE(Command(id)) << id;
    }
  }
  EXPECT_EQ(wirfix::Snapshot(Wir()), before);
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_TRUE(script.Prompts().empty());
}
