// The channel map the analog channel dialogs leave is the map the saved file
// reads back with: after a Delete, and for the recorder types whose files
// keep no map.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/channel/achnldlg.h"
#include "dialogs/channel/achnlgroupdlg.h"
#include "dialogs/channel/chnlutil.h"
#include "model/wirfile.h"
#include "platform/ui/prompt.h"
#include "tests/dialogs/chdlg_util.h"
#include "tests/fixtures/wirbuilder.h"

using namespace chdlgtest;
using qxfw::test::Choose;
using qxfw::test::Press;

namespace {

using wirfix::MapEntries;
using wirfix::MapReadBack;

int Index(qxfw::Dialog& d, int id, const char* gbk) { return Combo(d, id)->findText(qxfw::FromGbk(gbk)); }

}  // namespace

// A line CT feeds channels 0 and 4; the map names channel 0 alone. Deleting
// channel 0 in a dialog empties the map, which reading derives again: the
// dialog's Delete leaves that derived map, as the lists' Delete does.
TEST(ChannelDialogMap, DeleteThatEmptiesTheMapLeavesTheMapReadingDerives) {
  ScopedMode mode(false);
  for (bool group : {false, true}) {
    wirfix::WirBuilder b;
    const uint32_t line = b.Line("线路一");
    const uint32_t ct = b.CT(line, "线路一CT", 0, wir::ROLE_LINE_I1);
    b.AChnl(0, ct, wir::Q_IA, "线路一Ia");
    b.AChnl(4, ct, wir::Q_IA, "线路一Ia备");
    b.Map(0, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
    qxfw::prompt::Script script({qxfw::IDYES});
    int rc;
    if (group) {
      CAChnlGroupDlg dlg(&b.File(), 0, 4);
      rc = RunDialog(dlg, [](qxfw::Dialog& d) { Press(d, 6012); });
    } else {
      CAChnlDlg dlg(&b.File(), 0);
      rc = RunDialog(dlg, [](qxfw::Dialog& d) { Press(d, 6012); });
    }
    ASSERT_EQ(rc, qxfw::IDOK) << (group ? "645" : "646");
    ASSERT_EQ(script.Prompts().size(), 1u);
    const U1U2CH_MAP* e = b.File().U1U2CHMapGet(line, wir::ROLE_LINE_I1, wir::CRIT_LINE, wir::Q_IA);
    ASSERT_NE(e, nullptr) << (group ? "645" : "646");
    EXPECT_EQ(wirfix::Val(e->wChnl), 4);
    EXPECT_EQ(MapEntries(b.File()), MapReadBack(b.File())) << (group ? "645" : "646");
  }
}

// A second CT of the line is made on channel 8 for the position "电流１",
// whose entry named channel 4. A file that keeps the map keeps the choice;
// one that keeps none is read with the first channel of the role, and the
// dialog says so instead of holding a choice the file loses.
TEST(ChannelDialogMap, PositionChosenWhereTheFileKeepsNoMapIsReportedAndNotHeld) {
  ScopedMode mode(false);
  for (uint16_t rtype : {wir::RT_RE3R, wir::RT_RI2Z}) {
    wirfix::WirBuilder b(rtype);
    const uint32_t line = b.Line("线路一");
    const uint32_t ct = b.CT(line, "线路一CT", 0, wir::ROLE_LINE_I1);
    b.AChnl(4, ct, wir::Q_IA, "线路一Ia");
    b.File().Update();
    qxfw::prompt::Script script;
    CAChnlDlg dlg(&b.File(), 8);
    ASSERT_EQ(RunDialog(dlg,
                        [&](qxfw::Dialog& d) {
                          Press(d, 6082);
                          Choose(d, 6018, Index(d, 6018, "线路一"));
                          const int pos = Index(d, 6033, "电流１");
                          ASSERT_GT(pos, 0);
                          Choose(d, 6033, pos);
                          Type(d, 6011, "线路一Ia新");
                          Press(d, qxfw::IDOK);
                        }),
              qxfw::IDOK)
        << rtype;
    const bool keeps = wir::RTypeWritesMap(rtype);
    const U1U2CH_MAP* e = b.File().U1U2CHMapGet(line, wir::ROLE_LINE_I1, wir::CRIT_LINE, wir::Q_IA);
    ASSERT_NE(e, nullptr) << rtype;
    EXPECT_EQ(wirfix::Val(e->wChnl), keeps ? 8 : 4) << rtype;
    EXPECT_EQ(MapEntries(b.File()), MapReadBack(b.File())) << rtype;
    ASSERT_EQ(script.Prompts().size(), keeps ? 0u : 1u) << rtype;
    if (!keeps) {
      EXPECT_EQ(script.Prompts()[0].text, chnldlg::kMapNotKept);
      EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONINFORMATION);
    }
  }
}
