/*
 * Drives the editor's list of digital channels through its commands and checks the result in up to
 * three places: the channel records in Wir(), the cells the list shows, and the document's
 * modified flag. The tests open a built configuration, and those that run commands first bring tab
 * 3 to the front and select a row. Where a test writes to a record directly, it calls FillList
 * before it reads the cells again. Scripted answers to prompts and dialogs are set up before the
 * command that asks for them. Copy or cut and a later paste are linked by the list's edit buffer,
 * which outlasts changes to the configuration in between.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "editor/dialog_hooks.h"
#include "editor/report/reportlines.h"
#include "lists_fixture.h"
#include "tests/fixtures/conbuilder.h"

namespace {

using namespace liststest;
using qxfw::FromGbk;

class DigitalList : public ListsTest {};

TEST_F(DigitalList, ColumnsTextsAndImagesFollowTheSignalClass) {
  SmallConfig c;
  c.b.DChnl(2, c.ct, 40, "无类", wir::SIG_NONE);
  // Sensor ID 0 means no device, so the device cell of row 3 stays empty while its type and code
  // still count.
  c.b.DChnl(3, 0, 40, "无设备", wir::SIG_ALARM);
  // A sensor whose unit is gone.
  UNIT2_STRUCT orphan{};
  orphan.byKind = 2;
  // No unit has the ID 999. Channel 4 therefore finds its sensor but not the sensor's owner, and
  // its device cell must be empty rather than show the sensor's own name.
  orphan.dwOwner = 999;
  wir::SetName(orphan.szName, "孤立CT");
  const uint32_t orphanID = c.b.Sensor(orphan);
  c.b.DChnl(4, orphanID, 60, "孤立", wir::SIG_ALARM);
  OpenConfig(c.b);
  CDCView* v = DC();
  QTreeWidget* list = v->GetListCtrl();
  const char* titles[] = {"编号", "名称", "信号类型", "标识", "相关设备"};
  const int widths[] = {40, 280, 120, 120, 300};
  ASSERT_EQ(list->columnCount(), 5);
  for (int col = 0; col < 5; ++col) {
    EXPECT_EQ(list->headerItem()->text(col), FromGbk(titles[col]));
    EXPECT_EQ(list->columnWidth(col), widths[col]);
  }
  EXPECT_EQ(Rows(v), 32);
  // The reading of the file gives class-less channels a class; class 0 as
  // a later edit leaves it.
  Wir().GetDChnl(2)->byClass = 0;
  v->FillList();

  struct Case {
    int row, col;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "重合闸出口"}, {0, 2, "开关状态"}, {0, 3, "重合闸"}, {0, 4, "L1"},
      {1, 3, "三跳"},  // code 44 is not in the breaker list: its own name
      {2, 2, ""},      {2, 3, "动作"},  // no class: the protection-action list
      {3, 4, ""},      {4, 3, "TV断线"}, {4, 4, ""},
      {5, 0, "6"},     {5, 1, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(Cell(v, k.row, k.col), FromGbk(k.text)) << k.row << "," << k.col;

  // The item is looked up by row at each call, so no item pointer is held across a FillList.
  auto image = [list](int row) { return list->topLevelItem(row)->icon(0).pixmap(16, 16).toImage(); };
  // Uses channel 31 as a scratch row: it gets the class, the list is refilled, and the icon of
  // that row is the reference for the class. The class stays on the channel until the next call
  // overwrites it.
  auto imageOfClass = [&](int cls) {
    Wir().GetDChnl(31)->byClass = static_cast<uint8_t>(cls);
    v->FillList();
    return image(31);
  };
  const QImage none = imageOfClass(0);
  EXPECT_EQ(image(2), none);
  EXPECT_EQ(image(0), imageOfClass(2));
  // Each of the classes 1 to 5 must differ from the icon of class 0. Among themselves only 1 and 5
  // are compared, so two other classes sharing an icon would pass.
  for (int cls = 1; cls <= 5; ++cls) EXPECT_NE(imageOfClass(cls), none) << cls;
  EXPECT_NE(imageOfClass(1), imageOfClass(5));
}

// A unit without sensors: the digital dialog stores the unit's own ID in
// the sensor field, and the list and the report show that unit.
TEST_F(DigitalList, ChannelOfAUnitWithoutSensorsShowsTheUnit) {
  SmallConfig c;
  const uint32_t gen = c.b.Generator("1#机");
  c.b.DChnl(2, gen, 60, "机组告警", wir::SIG_ALARM);
  OpenConfig(c.b);
  EXPECT_EQ(Cell(DC(), 2, 4), FromGbk("1#机"));
  std::vector<std::string> lines;
  BuildReportLines(Wir(), lines);
  const auto heading = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("机组告警") != std::string::npos; });
  ASSERT_NE(heading, lines.end());
  // The search starts at the channel's heading, because other channels have such a line too. The
  // distance check below, fewer than 6 lines, keeps a line of a later channel from passing for
  // this one's.
  const auto unitLine = std::find_if(heading, lines.end(),
                                     [](const std::string& l) { return l.find("相关一次设备") != std::string::npos; });
  ASSERT_NE(unitLine, lines.end());
  EXPECT_NE(unitLine->find("1#机"), std::string::npos) << *unitLine;
  EXPECT_LT(unitLine - heading, 6);
}

// A digital channel of a unit without sensors names the unit. Pasted while
// the unit is there, it names it again; once the unit is gone and its ID
// has gone to another unit, the pasted channel names nothing.
TEST_F(DigitalList, PasteNamesTheCopiedUnitOnlyWhileItIsThatUnit) {
  SmallConfig c;
  // The generator's own ID goes where a sensor's ID normally stands; no sensor is created for it.
  const uint32_t gen = c.b.Generator("1#机");
  c.b.DChnl(2, gen, 60, "机组告警", wir::SIG_ALARM);
  OpenConfig(c.b);
  ShowTab(3);
  Select(DC(), 2);
  ASSERT_TRUE(Command(ID_EDIT_COPY));
  Select(DC(), 5);
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  EXPECT_EQ(wirfix::Val(Wir().GetDChnl(5)->dwU2ID), gen);
  ASSERT_TRUE(Wir().RemoveUnit(gen));
  Wir().GetHead()->dwUID = gen - 1;  // as a save lowers the counter once nothing names the ID
  UNIT1_STRUCT other{};
  other.byType = wir::UNIT_GENERATOR;
  wir::SetName(other.szName, "2#机");
  ASSERT_TRUE(Wir().SaveUnit(other));
  // The point of the test rests on this: SaveUnit has written the reused ID back into `other`.
  // With a different ID the second paste would only meet a missing unit, not a wrong one.
  ASSERT_EQ(wirfix::Val(other.dwID), gen);
  Select(DC(), 6);
  // The buffer still holds the copy of channel 2 taken before the unit was removed. The name is
  // pasted as it was, and only the reference is cleared.
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  EXPECT_EQ(Name(Wir().GetDChnl(6)), "机组告警");
  EXPECT_EQ(wirfix::Val(Wir().GetDChnl(6)->dwU2ID), 0u);
}

// An old recorder's codes that no list of their class holds keep their own
// text, and an OK in the channel dialog that changes nothing keeps them.
TEST_F(DigitalList, ConvertedCodesShowTheirOwnTextAndSurviveAnUnchangedOK) {
  const std::string path = dir.File("old.con");
  ASSERT_TRUE(wirfix::WriteBytes(path, fixtures::legacy::BuildCon(fixtures::legacy::SubstationCon())));
  ASSERT_NE(Open(path, 0x3F2), nullptr);
  // The rows come in after Open has returned, so the test waits for them before reading cells.
  ASSERT_TRUE(WaitFor([this] { return Rows(DC()) > 0; }));
  ShowTab(3);
  struct Case {
    int row;
    const char* type;
    const char* text;
  };
  const Case cases[] = {
      {0, "保护动作", "零序"},  // code 50
      {1, "其他", "其他"},      // code 63
      {2, "开关状态", "三跳"},  // code 44 in the breaker class
      {3, "保护动作", "跳A相"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    EXPECT_EQ(Cell(DC(), k.row, 2), FromGbk(k.type));
    EXPECT_EQ(Cell(DC(), k.row, 3), FromGbk(k.text));
    // A copy by value, since the dialog's OK may write into the record itself. The byte comparison
    // then catches a change in any field, also one that no column shows.
    const CHNL_STRUCT before = *Wir().GetDChnl(k.row);
    qxfw::test::OnNextDialog(614, [](qxfw::Dialog& d) { qxfw::test::Press(d, qxfw::IDOK); });
    Select(DC(), k.row);
    ASSERT_TRUE(Command(ID_ONE_CHANNEL));
    EXPECT_EQ(std::memcmp(Wir().GetDChnl(k.row), &before, sizeof before), 0);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Cell(DC(), k.row, 3), FromGbk(k.text));
  }
}

// Deleting an analog channel drops its map entries; for digital channels the map must keep its
// count through delete, cut and paste.
TEST_F(DigitalList, DeleteAndCutLeaveTheChannelMapAsItWas) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(3);
  // An imported GOOSE channel keeps the kind byte of the free record it went into.
  CHNL_STRUCT* goose = Wir().GetDChnl(6);
  goose->byUsed = 1;
  wir::SetName(goose->szName, "GOOSE1");
  goose->byClass = wir::SIG_BREAKER;
  ASSERT_EQ(goose->byKind, 0);
  // An invalid entry that a clean would remove.
  U1U2CH_MAP stale{};
  stale.wChnl = 14;
  stale.wRole = 101;
  stale.wKind = 2;
  stale.byCode = wir::Q_IA;
  stale.dwU1ID = c.line;
  stale.dwU2ID = c.ct;
  ASSERT_EQ(Wir().U1U2CHMapSave(stale), 1);
  // Counted after the invalid entry went in. If any of the commands below cleaned the map, that
  // entry would go and the count would fall.
  const int entries = Wir().GetCount(12);
  DC()->FillList();

  // One answer is enough: delete asks, cut and paste do not, and the prompt count at the end
  // confirms it.
  qxfw::prompt::Script script({qxfw::IDYES});
  Select(DC(), 6);
  ASSERT_TRUE(Command(ID_EDIT_DELETE));
  EXPECT_EQ(script.Prompts().at(0).text, "确认将删除通道：GOOSE1");
  EXPECT_TRUE(IsZero(Wir().GetDChnl(6)));
  Select(DC(), 0);
  ASSERT_TRUE(Command(ID_EDIT_CUT));
  EXPECT_TRUE(IsZero(Wir().GetDChnl(0)));
  Select(DC(), 20);
  ASSERT_TRUE(Command(ID_EDIT_PASTE));
  EXPECT_EQ(Name(Wir().GetDChnl(20)), "重合闸出口");
  EXPECT_EQ(Wir().GetCount(12), entries);
  EXPECT_EQ(script.Prompts().size(), 1u);
}

TEST_F(DigitalList, DeleteAllThenDefaultsGiveEveryChannelADefinition) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(3);
  const int entries = Wir().GetCount(12);
  {
    // The block ends this script before the next one starts, so the prompts numbered 0 and 1
    // further down are those of the second script alone.
    qxfw::prompt::Script script({qxfw::IDNO});
    ASSERT_TRUE(Command(ID_DELETE_ALL));
    EXPECT_EQ(script.Prompts().at(0).text, "确实要删除所有开关量通道定义吗？");
    EXPECT_EQ(script.Prompts().at(0).style, 36u);
    EXPECT_TRUE(Wir().GetDChnl(0)->byUsed);
    EXPECT_FALSE(Doc()->IsModified());
  }
  qxfw::prompt::Script script({qxfw::IDYES, qxfw::IDYES});
  ASSERT_TRUE(Command(ID_DELETE_ALL));
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(IsZero(Wir().GetDChnl(i))) << i;
  EXPECT_EQ(Wir().GetCount(12), entries);
  EXPECT_TRUE(Doc()->IsModified());

  ASSERT_TRUE(Command(ID_DEFAULT_DEFINITIONS));
  EXPECT_EQ(script.Prompts().at(1).text, "确实要把所有开关量通道定义配置成默认值吗？");
  for (int i = 0; i < 32; ++i) {
    const CHNL_STRUCT* ch = Wir().GetDChnl(i);
    // Starts from zeros, so the comparison also requires that class, sensor and all other fields
    // stay 0. For i = 4 the name is 5#开关量通道, and class 0 leaves the type cell of that row empty.
    CHNL_STRUCT expected{};
    expected.byUsed = 1;
    expected.byKind = wir::CHK_DIGITAL;
    expected.byCode = wir::DF_PLAIN;
    wir::SetName(expected.szName, (std::to_string(i + 1) + "#开关量通道").c_str());
    EXPECT_EQ(std::memcmp(ch, &expected, sizeof expected), 0) << i;
  }
  EXPECT_EQ(Cell(DC(), 4, 1), FromGbk("5#开关量通道"));
  EXPECT_EQ(Cell(DC(), 4, 2), "");
}

TEST_F(DigitalList, DefaultsLeaveConfiguredChannelsAlone) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(3);
  const CHNL_STRUCT first = *Wir().GetDChnl(0);
  qxfw::prompt::Script script({qxfw::IDYES});
  ASSERT_TRUE(Command(ID_DEFAULT_DEFINITIONS));
  EXPECT_EQ(std::memcmp(Wir().GetDChnl(0), &first, sizeof first), 0);
  // The number in the name comes from the channel's position, not from how many were filled:
  // channels 0 and 1 are already configured, yet index 2 gets 3.
  EXPECT_EQ(Name(Wir().GetDChnl(2)), "3#开关量通道");
}

TEST_F(DigitalList, OneChannelDialogFromTheCommandAndAnyDoubleClickedColumn) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(3);
  std::vector<std::pair<ChannelDialog, int>> calls;
  ChannelDialogStandIn standIn([&calls](ChannelDialog d, CWIRFile&, int first, int) {
    calls.push_back({d, first});
    return qxfw::IDCANCEL;
  });
  Select(DC(), -1);
  EXPECT_FALSE(Enabled(ID_ONE_CHANNEL));
  Select(DC(), 7);
  ASSERT_TRUE(Command(ID_ONE_CHANNEL));
  QTreeWidget* list = DC()->GetListCtrl();
  // The click falls on row 1 while row 7 is selected, so the second call with channel 1 shows that
  // the dialog follows the clicked row.
  const QRect r = list->visualRect(list->model()->index(1, 2));
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  shelltest::Drain();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(ChannelDialog::Digital, 7));
  EXPECT_EQ(calls[1], std::make_pair(ChannelDialog::Digital, 1));
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(DigitalList, GooseImportAsksForTheDefaultFileAndFillsDigitalChannelsOnly) {
  SmallConfig c;
  OpenConfig(c.b);
  ShowTab(3);
  const std::string ini = dir.File("goose.ini");
  // Both sections hold a picked entry, but this command may take only the one under GOCB. Its
  // appId is decimal here and appears in hexadecimal in the channel name: 16385 = 4 * 4096 + 1 =
  // 0x4001.
  const std::string text =
      "[GLOBAL]\n[SVCB]\nDO=DO1,Picked,Ia,A,ACC,600,1,600,463,0,50\n"
      "[GOCB]\nappId=16385\nDO=DO1,Picked,Trip,x,Breaker_Pos,Jump_A_Close\n";
  ASSERT_TRUE(wirfix::WriteBytes(ini, std::vector<uint8_t>(text.begin(), text.end())));
  const CHNL_STRUCT analog0 = *Wir().GetAChnl(0);
  qxfw::prompt::Script script({{qxfw::IDOK, ini}});
  ASSERT_TRUE(Command(ID_IMPORT_GOOSE_INI));
  ASSERT_EQ(script.Prompts().size(), 1u);
  // The name the file prompt proposes; the script answers with the test's own path instead.
  EXPECT_EQ(script.Prompts()[0].file.fileName, "QXP405RGOOSE.INI");
  EXPECT_EQ(Cell(DC(), 0, 1), "0x4001 Trip");
  EXPECT_EQ(Cell(DC(), 0, 3), FromGbk("A相跳闸"));
  EXPECT_EQ(std::memcmp(Wir().GetAChnl(0), &analog0, sizeof analog0), 0);
  EXPECT_TRUE(Doc()->IsModified());
  // The analog list's import is not reachable from here.
  EXPECT_FALSE(Enabled(ID_IMPORT_SV_INI));
}

}  // namespace
