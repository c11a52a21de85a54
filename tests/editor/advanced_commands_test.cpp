/*
 * Runs the advanced-configuration commands of an editor document and checks when they are enabled
 * and what they leave behind. A WirBuilder makes a configuration, Doc copies it into a document,
 * and ExecuteCommand opens the dialog, which a script handed to OnNextDialog beforehand operates
 * and closes. The script has to be registered first, because the command returns only after the
 * dialog has closed. The outcome is then read from the document: its snapshot or single records,
 * its modified flag, and the prompts that were shown.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "dialogs/advanced/balance.h"
#include "dialogs/advanced/u1chnls.h"
#include "dialogs/advanced/u2list.h"
#include "editor/wirdoc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/prompt.h"
#include "platform/ui/window.h"
#include "tests/dialogs/adv_support.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using namespace qxfw;
using wirfix::Snapshot;
using wirfix::WirBuilder;

// Command ids of the advanced-configuration menu.
constexpr UINT kEquipChannels = 62812, kLineDir = 62818, kMainTr = 62800, kAutoTr = 62801, kAuxTr = 62805,
               kExciTr = 62815, kGen = 62814, kUnit = 62813, kPumped = 62777, kU2List = 62773;

// A document whose configuration is that of the builder, with its mask.
struct Doc {
  CWIRDoc doc;
  explicit Doc(WirBuilder& b) { Load(b); }
  // Unit IDs survive the copy, so the tests look up document records by the IDs the builder
  // returned. The modified flag is cleared last, which leaves a later IsModified() to report the
  // command under test and not the loading.
  void Load(WirBuilder& b) {
    doc.GetWIRFile()->Copy(&b.File());
    doc.UpdateEquipMask();
    doc.SetModifiedFlag(false);
  }
  CWIRFile& wir() { return *doc.GetWIRFile(); }
};

struct EnableCase {
  const char* name;
  uint16_t rtype;
  void (*build)(WirBuilder&);
  std::vector<UINT> enabled;  // of the commands below; the others are disabled
};

// A command missing from this list is not checked by the table below. kU2List is left out because
// its state does not depend on the case.
const UINT kAll[] = {kEquipChannels, kLineDir, kMainTr, kAutoTr, kAuxTr, kExciTr, kGen, kUnit, kPumped};

void AutoTransformer(WirBuilder& b) { b.Transformer("主变", wir::TRN_MAIN, wir::WIND_AUTO); }
// Same transformer as AutoTransformer plus one current channel, so the difference between the two
// type 11 cases, kEquipChannels, comes from the channel alone.
void WithChannel(WirBuilder& b) {
  const uint32_t t = b.Transformer("主变", wir::TRN_MAIN, wir::WIND_AUTO);
  b.AChnl(0, b.CT(t, "TA"), wir::Q_IA);
}
// The generator's dwMainTrID names a station transformer here, which must not enable kUnit;
// GenOnMainTransformer is the counterpart that does.
void GenOnStationTransformer(WirBuilder& b) {
  const uint32_t aux = b.Transformer("厂用变", wir::TRN_STATION);
  const uint32_t g = b.Generator("1#机");
  b.U1(g).Gen.dwMainTrID = aux;
}
// Two windings keep kAutoTr disabled, and the line is there to enable kLineDir.
void GenOnMainTransformer(WirBuilder& b) {
  const uint32_t t = b.Transformer("主变", wir::TRN_MAIN, wir::WIND_TWO);
  const uint32_t g = b.Generator("1#机");
  b.U1(g).Gen.dwMainTrID = t;
  b.Line("1#线");
}
void Nothing(WirBuilder&) {}

// The recorder type can outweigh the units: WithChannel enables three commands on RT_RE3R, none on
// RT_VA3_1X, and on RT_RI2Z_PUMPED only kPumped, although the units and the channel are the same.
const EnableCase kEnableCases[] = {
    {"AutoTransformerType11", wir::RT_RE3R, AutoTransformer, {kMainTr, kAutoTr}},
    {"AutoTransformerType4", wir::RT_VA3_1X, WithChannel, {}},
    {"UnitsAndAChannelType11", wir::RT_RE3R, WithChannel, {kEquipChannels, kMainTr, kAutoTr}},
    {"GeneratorOnStationTransformer", wir::RT_RE3R, GenOnStationTransformer, {kAuxTr, kGen}},
    {"GeneratorOnMainTransformerAndLine", wir::RT_DU3R, GenOnMainTransformer, {kMainTr, kGen, kUnit, kLineDir}},
    {"PumpedStorageRecorder", wir::RT_RI2Z_PUMPED, WithChannel, {kPumped}},
    {"EmptyType11", wir::RT_RE3R, Nothing, {}},
};

class AdvancedEnabling : public ::testing::TestWithParam<EnableCase> {};

TEST_P(AdvancedEnabling, FollowsRecorderTypeUnitsAndChannels) {
  advtest::EditorMode mode;
  const EnableCase& c = GetParam();
  WirBuilder b(c.rtype);
  c.build(b);
  Doc d(b);
  for (UINT id : kAll) {
    const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
    EXPECT_EQ(d.doc.IsCommandEnabled(id), expected) << id;
  }
  EXPECT_TRUE(d.doc.IsCommandEnabled(kU2List));  // no update handler
}

// The case name becomes part of the test name, so googletest needs it unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AdvancedEnabling, ::testing::ValuesIn(kEnableCases),
                         [](const ::testing::TestParamInfo<EnableCase>& i) { return std::string(i.param.name); });

// A two-winding main transformer with complete Ia/Ib/Ic on both sides.
struct Balanced {
  WirBuilder b{wir::RT_RE3R, 1, 0};
  uint32_t t = 0;
  Balanced() {
    t = b.Transformer("1#主变", wir::TRN_MAIN, wir::WIND_TWO, 1, 1, 0);
    b.U1(t).Trn.Side[wir::TRN_SIDE_LV].byGroup = 115;
    const uint32_t h = b.CT(t, "高压侧TA", wir::SIDE_HV), l = b.CT(t, "低压侧TA", wir::SIDE_LV);
    // Channels 0 to 2 carry the high side and 3 to 5 the low side, phases in order, which relies
    // on the codes after Q_IA being consecutive. Position codes 140 and 150 are the first branch
    // currents of the two sides.
    for (int p = 0; p < 3; ++p) {
      b.AChnl(p, h, uint8_t(wir::Q_IA + p));
      b.AChnl(3 + p, l, uint8_t(wir::Q_IA + p));
      b.Map(uint16_t(p), t, h, 140, wir::CRIT_TRN_DIFF);
      b.Map(uint16_t(3 + p), t, l, 150, wir::CRIT_TRN_DIFF);
    }
  }
};

TEST(AdvancedCommands, BalanceDialogWorksOnACopyTakenBackOnOkOnly) {
  for (int end : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(end);
    advtest::EditorMode mode;
    Balanced cfg;
    Doc d(cfg.b);
    const auto before = Snapshot(d.wir());
    prompt::Script script;
    test::OnNextDialog(642, [&](Dialog& dlg) {
      test::Press(dlg, CBalanceDlgBase::kExpertButton);
      // The cast to a reference throws if another kind of dialog opened. The toggled cell belongs
      // to phase A of the high side, the entry looked up after the command.
      dynamic_cast<CBalanceDlgBase&>(dlg).Grid()->ToggleCheckCell(CCellID(1, 4));
      test::Press(dlg, CBalanceDlgBase::kCheckButton);
      test::Press(dlg, end);
    });
    EXPECT_TRUE(d.doc.ExecuteCommand(kMainTr));
    // Shows that the dialog did open. Without this check the Cancel round would also pass for a
    // command that did nothing.
    EXPECT_EQ(test::PendingDialogScripts(), 0u);
    const U1U2CH_MAP* e = d.wir().U1U2CHMapGet(cfg.t, 140, wir::CRIT_TRN_DIFF, wir::Q_IA);
    ASSERT_TRUE(e);
    if (end == IDOK) {
      EXPECT_EQ(e->byReversed, 1);
      EXPECT_TRUE(d.doc.IsModified());
    } else {
      EXPECT_EQ(Snapshot(d.wir()), before);
      EXPECT_FALSE(d.doc.IsModified());
    }
    EXPECT_TRUE(script.Prompts().empty());
  }
}

// OK on a working-copy dialog whose fields were not touched leaves the
// document as it was and unmodified.
TEST(AdvancedCommands, UntouchedOkOfAWorkingCopyDialogChangesNothing) {
  struct Case {
    UINT command;
    int dialog;
  };
  for (const Case c : {Case{kLineDir, 654}, Case{kMainTr, 642}, Case{kEquipChannels, 648}}) {
    SCOPED_TRACE(c.command);
    advtest::EditorMode mode;
    Balanced cfg;
    const uint32_t bus = cfg.b.Bus("1#母线");
    const uint32_t line = cfg.b.Line("1#线", bus);
    const uint32_t ct = cfg.b.CT(line, "1#线TA", 0);
    // Continues at channels 6 to 8, since the transformer already occupies 0 to 5.
    for (int p = 0; p < 3; ++p) cfg.b.AChnl(6 + p, ct, uint8_t(wir::Q_IA + p));
    Doc d(cfg.b);
    const auto before = Snapshot(d.wir());
    prompt::Script script;
    bool opened = false;
    test::OnNextDialog(c.dialog, [&](Dialog& dlg) {
      opened = true;
      test::Press(dlg, IDOK);
    });
    EXPECT_TRUE(d.doc.ExecuteCommand(c.command));
    EXPECT_TRUE(opened);
    // A script that was never used would wait for the next round, holding a reference to an
    // `opened` that no longer exists.
    test::ClearDialogScripts();
    EXPECT_EQ(Snapshot(d.wir()), before);
    EXPECT_FALSE(d.doc.IsModified());
  }
}

TEST(AdvancedCommands, ChannelAssignmentCancelledAfterSwitchingUnitsLeavesTheDocument) {
  advtest::EditorMode mode;
  Balanced cfg;
  // Gives the unit list a second entry, which the script needs to switch to index 1.
  cfg.b.Bus("1#母线");
  Doc d(cfg.b);
  const auto before = Snapshot(d.wir());
  test::OnNextDialog(648, [&](Dialog& dlg) {
    auto& u1 = dynamic_cast<CU1ChnlsDlg&>(dlg);
    // Phase A of the HV branch back to "none", then another unit: the working
    // copy loses that entry.
    advtest::ChooseOption(u1.PhaseGrid(), 1, 1, 0);
    test::Choose(dlg, CU1ChnlsDlg::kUnitCombo, 1);
    test::Press(dlg, IDCANCEL);
  });
  d.doc.ExecuteCommand(kEquipChannels);
  EXPECT_EQ(Snapshot(d.wir()), before);
  EXPECT_FALSE(d.doc.IsModified());
}

TEST(AdvancedCommands, PumpedStorageDialogWritesTheDocumentsOwnConfiguration) {
  for (int end : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(end);
    advtest::EditorMode mode;
    WirBuilder b(wir::RT_RI2Z_PUMPED);
    b.PT(b.Bus("1#母线"), "1#母线PT");
    Doc d(b);
    // Taken before the command and read after it: the result must appear in this same object, not
    // in a replacement.
    CWIRFile* own = d.doc.GetWIRFile();
    test::OnNextDialog(616, [&](Dialog& dlg) {
      dlg.itemAs<QListWidget>(6131)->item(0)->setSelected(true);
      test::Press(dlg, end);
    });
    EXPECT_TRUE(d.doc.ExecuteCommand(kPumped));
    uint32_t size = 0;
    const auto* data = static_cast<const uint8_t*>(own->GetExData(size));
    if (end == IDOK) {
      // Ends the test if the block is absent or has another size, before data[15] is read.
      ASSERT_EQ(size, 20u);
      EXPECT_EQ(data[15], 1);
      EXPECT_TRUE(d.doc.IsModified());
    } else {
      // The builder stored no block, so a cancelled dialog must leave the size at 0.
      EXPECT_EQ(size, 0u);
      EXPECT_FALSE(d.doc.IsModified());
    }
  }
}

// An OK that stores the block the document already holds does not mark it
// modified.
TEST(AdvancedCommands, PumpedStorageOkWithoutChangesLeavesTheDocumentUnmodified) {
  advtest::EditorMode mode;
  WirBuilder b(wir::RT_RI2Z_PUMPED);
  // Has to equal what an untouched OK stores for this configuration, or the snapshots below would
  // differ.
  b.ExData({255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});
  Doc d(b);
  const auto before = Snapshot(d.wir());
  test::OnNextDialog(616, [&](Dialog& dlg) { test::Press(dlg, IDOK); });
  EXPECT_TRUE(d.doc.ExecuteCommand(kPumped));
  EXPECT_EQ(test::PendingDialogScripts(), 0u);
  EXPECT_EQ(Snapshot(d.wir()), before);
  EXPECT_FALSE(d.doc.IsModified());
}

TEST(AdvancedCommands, TransformerListDeletionsAreKeptExceptInViewingMode) {
  // Flag 1 is viewing mode; with 2 the list may be edited.
  for (uint32_t flags : {2u, 1u}) {
    SCOPED_TRACE(flags);
    advtest::EditorMode mode(flags);
    WirBuilder b;
    const uint32_t bus = b.Bus("1#母线");
    const uint32_t pt = b.PT(bus, "1#母线PT");
    b.CT(bus, "TA");
    Doc d(b);
    // Answers the question that the delete button asks.
    prompt::Script script({IDYES});
    test::OnNextDialog(640, [&](Dialog& dlg) {
      auto& list = dynamic_cast<CU2ListDlg&>(dlg);
      advtest::ClickRow(list.List(), 0);
      test::Press(dlg, CU2ListDlg::kDelete);
      dlg.OnCancel();  // Esc: the result does not matter
    });
    EXPECT_TRUE(d.doc.ExecuteCommand(kU2List));
    const bool viewing = flags == 1;
    EXPECT_EQ(d.wir().GetUnit2(pt) == nullptr, !viewing);
    // Two sensors are stored and row 0 is the voltage one: deleting it leaves 1, while viewing
    // mode keeps both.
    EXPECT_EQ(d.wir().GetCount(2), viewing ? 2 : 1);
    EXPECT_EQ(d.doc.IsModified(), !viewing);
    // In viewing mode the button stays disabled: nothing was asked.
    EXPECT_EQ(script.Prompts().size(), viewing ? 0u : 1u);
  }
}

TEST(AdvancedCommands, TransformerListClosedWithoutDeletingLeavesTheDocumentUnmodified) {
  advtest::EditorMode mode;
  WirBuilder b;
  b.PT(b.Bus("1#母线"), "1#母线PT");
  Doc d(b);
  const auto before = Snapshot(d.wir());
  prompt::Script script;
  test::OnNextDialog(640, [&](Dialog& dlg) {
    // Selecting a row is no change by itself; the document must stay unmodified.
    advtest::ClickRow(dynamic_cast<CU2ListDlg&>(dlg).List(), 0);
    dlg.OnCancel();
  });
  EXPECT_TRUE(d.doc.ExecuteCommand(kU2List));
  EXPECT_EQ(test::PendingDialogScripts(), 0u);
  EXPECT_FALSE(d.doc.IsModified());
  EXPECT_EQ(Snapshot(d.wir()), before);
  EXPECT_TRUE(script.Prompts().empty());
}

// Deleting from the list takes out the deleted records alone: the working
// copy's own tidying (here the ID counter it raises) stays out of the
// document.
TEST(AdvancedCommands, TransformerListDeletionTakesOutOnlyTheDeletedRecord) {
  advtest::EditorMode mode;
  WirBuilder b;
  const uint32_t bus = b.Bus("1#母线");
  const uint32_t pt = b.PT(bus, "1#母线PT");
  const uint32_t ct = b.CT(bus, "TA");
  Doc d(b);
  ZA2VOZI_HEAD* head = d.wir().GetHead();
  head->dwUID = 1;  // below the IDs in use: a copy raises it
  CWIRFile copy;
  ASSERT_TRUE(copy.Copy(&d.wir()));
  // Confirms the premise: copying really raises the counter from 1. If it did not, the check for 1
  // at the end could not tell a record removed from the document from a whole working copy taken
  // back.
  ASSERT_NE(wirfix::Val(copy.GetHead()->dwUID), 1u);
  prompt::Script script({IDYES});
  test::OnNextDialog(640, [&](Dialog& dlg) {
    auto& list = dynamic_cast<CU2ListDlg&>(dlg);
    advtest::ClickRow(list.List(), 0);
    test::Press(dlg, CU2ListDlg::kDelete);
    dlg.OnCancel();
  });
  EXPECT_TRUE(d.doc.ExecuteCommand(kU2List));
  EXPECT_EQ(d.wir().GetUnit2(pt), nullptr);
  EXPECT_NE(d.wir().GetUnit2(ct), nullptr);
  // `head` still points into the document, so this reads the counter as the command left it.
  EXPECT_EQ(wirfix::Val(head->dwUID), 1u);
  EXPECT_EQ(d.wir().GetCount(2), 1);
  EXPECT_TRUE(d.doc.IsModified());
}

// A configuration that cannot be copied (a board count beyond the limit):
// the command says so instead of doing nothing, and opens no dialog.
TEST(AdvancedCommands, WorkingCopyThatCannotBeMadeIsReported) {
  for (UINT command : {kEquipChannels, kMainTr, kU2List}) {
    SCOPED_TRACE(command);
    advtest::EditorMode mode;
    Balanced cfg;
    Doc d(cfg.b);
    // Set only after Doc has loaded, because loading is itself a copy and would meet the same
    // limit.
    d.wir().GetHead()->nADSP = wir::kMaxADSP + 1;
    bool opened = false;
    // Scripts all three dialogs in each round, so that opening any of them is noticed and the
    // dialog closed again.
    for (int id : {648, 642, 640}) test::OnNextDialog(id, [&](Dialog& dlg) {
        opened = true;
        dlg.OnCancel();
      });
    prompt::Script script;
    d.doc.ExecuteCommand(command);
    EXPECT_FALSE(opened);
    // Exactly one message, and the test ends otherwise, since the next lines read entry 0.
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "无法为该对话框准备配置数据！");
    EXPECT_EQ(script.Prompts()[0].style, 16u);
    EXPECT_FALSE(d.doc.IsModified());
    // The three scripts are expected to remain unused. They refer to this round's `opened` and
    // must be gone before the next round.
    test::ClearDialogScripts();
  }
}

}  // namespace
