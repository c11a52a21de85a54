// Every command that removes map entries leaves the map that the saved file
// reads back with: a map it empties is derived from the channels again, as
// reading does, and a recorder type whose files keep no map holds the
// derived one.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <functional>
#include <vector>

#include "dialogs/advanced/u2list.h"
#include "dialogs/channel/chnlutil.h"
#include "editor/sysview.h"
#include "editor/u1view.h"
#include "lists_fixture.h"
#include "platform/ui/prompt.h"
#include "tests/dialogs/adv_support.h"

namespace {

using liststest::ListsTest;
using wirfix::Val;

using wirfix::MapEntries;
using wirfix::MapReadBack;

class MapPaths : public ListsTest {
 protected:
  // Line L1 with its CT on channels 0 and 4 (Ia), the only map entry on
  // channel 0; a bus with its PT on channel 8 (Ua), without entries (as
  // dialog 648 leaves a unit set to "no channel").
  struct Config {
    wirfix::WirBuilder b;
    uint32_t bus, pt, line, ct;
    explicit Config(uint16_t rtype = wir::RT_RE3R) : b(rtype, 1, 1) {
      line = b.Line("L1");
      ct = b.CT(line, "L1CT", 0, wir::ROLE_LINE_I1);
      bus = b.Bus("1#母线");
      pt = b.PT(bus, "1#PT", 0, wir::ROLE_BUS_U);
      b.AChnl(0, ct, wir::Q_IA, "Ia");
      b.AChnl(4, ct, wir::Q_IA, "Ia2");
      b.AChnl(8, pt, wir::Q_UA, "Ua");
      b.DChnl(0, ct, 45, "重合闸出口", wir::SIG_BREAKER);
      b.Map(0, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
    }
  };

  CU1View* Units() const { return dynamic_cast<CU1View*>(Frame()->GetTabView(1)); }
  void ClickUnitButton(int id) {
    QTest::mouseClick(Units()->item(id), Qt::LeftButton);
    shelltest::Drain();
  }
  void ClickUnit(uint32_t id) {
    QTreeWidget* list = Units()->UnitList();
    int row = 0;
    while (row < list->topLevelItemCount() && list->topLevelItem(row)->data(0, Qt::UserRole).toUInt() != id) ++row;
    ASSERT_LT(row, list->topLevelItemCount());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
    shelltest::Drain();
  }
};

}  // namespace

TEST_F(MapPaths, CommandsThatEmptyTheMapLeaveTheMapReadingDerives) {
  struct Case {
    const char* what;
    std::function<void(Config&)> run;
  };
  const Case cases[] = {
      {"sampled-value import re-codes the mapped channel",
       [this](Config&) {
         ShowTab(2);
         Select(AC(), 0);
         const std::string ini = dir.File("sv.ini");
         const std::string s = "[SVCB]\nappId=0x4001\noptions=Record\nDO=DO1,Picked,Ua,A,ACV,110,1,100,463,0,50\n";
         ASSERT_TRUE(wirfix::WriteBytes(ini, std::vector<uint8_t>(s.begin(), s.end())));
         qxfw::prompt::Script script({{qxfw::IDOK, ini}});
         ASSERT_TRUE(Command(ID_IMPORT_SV_INI));
         ASSERT_NE(Val(Wir().GetAChnl(0)->byCode), wir::Q_IA);
       }},
      {"the line deleted from the unit list",
       [this](Config& c) {
         ShowTab(1);
         ClickUnit(c.line);
         qxfw::prompt::Script script({qxfw::IDYES});
         ClickUnitButton(IDC_U1_DELETE);
         ASSERT_EQ(Wir().GetUnit1(c.line), nullptr);
       }},
      {"the line's CT deleted in the transformer list",
       [this](Config& c) {
         qxfw::prompt::Script script({qxfw::IDYES});
         qxfw::test::OnNextDialog(640, [](qxfw::Dialog& dlg) {
           auto& list = dynamic_cast<CU2ListDlg&>(dlg);
           advtest::ClickRow(list.List(), 0);
           qxfw::test::Press(dlg, CU2ListDlg::kDelete);
           dlg.OnCancel();
         });
         ASSERT_TRUE(Command(ID_U2_LIST));
         ASSERT_EQ(Wir().GetUnit2(c.ct), nullptr);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Config c;
    OpenConfig(c.b);
    ASSERT_EQ(Wir().GetCount(12), 1);
    k.run(c);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_GT(Wir().GetCount(12), 0);
    EXPECT_EQ(MapEntries(Wir()), MapReadBack(Wir()));
    TearDown();  // the next case opens another editor
    templates.clear();
    SetUp();
  }
}
