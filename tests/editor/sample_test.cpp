// The sample configuration that the README's run command opens: every piece
// of equipment opens in its dialog and is confirmed unchanged, the main
// transformer's balance check passes, and every tab has something to show.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dialogs/advanced/balance.h"
#include "dialogs/equip/rundlg.h"
#include "editor/globals.h"
#include "model/records.h"
#include "model/wirfile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/prompt.h"

namespace {

using namespace qxfw;

// Gives the template number under which a unit's dialog is scripted. Transformers depend on the
// subtype: the main one gives 604, subtype 1 gives 649 and the rest 650. Types without a case fall
// to 605.
int EquipTemplate(const UNIT1_STRUCT& u) {
  switch (u.byType) {
    case wir::UNIT_BUS: return 606;
    case wir::UNIT_LINE: return 607;
    case wir::UNIT_TRANSFORMER: return u.bySubType == wir::TRN_MAIN ? 604 : (u.bySubType == 1 ? 649 : 650);
    case wir::UNIT_GENERATOR: return 603;
    default: return 605;
  }
}

class Sample : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals are shared by the whole process. The tests here open dialogs without the
    // editor shell, so the fixture sets them itself before each test.
    g_ShowFlags = 0x3F2;
    g_CellKindEdit = 1;
    g_CellKindList = 2;
    g_CellKindCombo = 3;
    g_CellKindCheck = 4;
    // A fatal failure here makes the framework skip the test body, so no test works on a file that
    // was not read.
    ASSERT_EQ(file.Read(QX_SAMPLE_FILE), 1);
  }
  // Drops scripts that a failed test left waiting, so that they cannot answer a dialog of the next
  // test.
  void TearDown() override { test::ClearDialogScripts(); }
  CWIRFile file;
};

TEST_F(Sample, EveryTabHasContent) {
  int kinds[8] = {};
  for (int i = 0; i < file.GetCount(1); ++i) ++kinds[static_cast<UNIT1_STRUCT*>(file.GetUnit(1))[i].byType];
  EXPECT_EQ(kinds[wir::UNIT_BUS], 1);
  EXPECT_EQ(kinds[wir::UNIT_LINE], 2);
  EXPECT_EQ(kinds[wir::UNIT_TRANSFORMER], 1);
  EXPECT_EQ(kinds[wir::UNIT_GENERATOR], 1);
  int analog = 0, digital = 0, digitalWithUnit = 0;
  for (int i = 0; i < file.GetCount(3); ++i) analog += file.GetAChnl(i)->byUsed;
  for (int i = 0; i < file.GetCount(4); ++i) {
    const CHNL_STRUCT* c = file.GetDChnl(i);
    if (!c->byUsed) continue;
    ++digital;
    // Follows the channel to its sensor and on to the sensor's owner; the equality below demands
    // that both links hold for every used digital channel.
    const UNIT2_STRUCT* s = file.GetUnit2(c->dwU2ID);
    if (s && file.GetUnit1(s->dwOwner)) ++digitalWithUnit;
  }
  EXPECT_GE(analog, 30);
  EXPECT_GE(digital, 8);
  EXPECT_EQ(digitalWithUnit, digital);
  EXPECT_GT(file.GetCount(12), 0) << "the channel map is filled";
}

TEST_F(Sample, EveryEquipmentDialogConfirmsWithoutAChange) {
  for (int i = 0; i < file.GetCount(1); ++i) {
    // A copy by value: the dialog edits unit, and stored stays as the baseline for the byte
    // comparison.
    const UNIT1_STRUCT stored = static_cast<UNIT1_STRUCT*>(file.GetUnit(1))[i];
    SCOPED_TRACE(stored.szName);
    prompt::Script script;
    UNIT1_STRUCT unit = stored;
    std::vector<UNIT2_STRUCT> sensors;
    test::OnNextDialog(EquipTemplate(stored), [](Dialog& d) { test::Press(d, IDOK); });
    EXPECT_EQ(RunEquipDialog(&file, unit, nullptr, sensors), IDOK);
    EXPECT_EQ(test::PendingDialogScripts(), 0u);
    for (const auto& p : script.Prompts()) ADD_FAILURE() << "prompt: " << p.text;
    for (size_t b = 0; b < sizeof unit; ++b) {
      if (reinterpret_cast<const uint8_t*>(&unit)[b] != reinterpret_cast<const uint8_t*>(&stored)[b])
        ADD_FAILURE() << "unit byte " << b << " changed";
    }
    // The editor stores every returned sensor that has a name; an unnamed new
    // one stands for an empty row.
    for (const UNIT2_STRUCT& s : sensors) {
      if (s.dwID == 0 && s.szName[0] == 0) continue;
      const UNIT2_STRUCT* before = file.GetUnit2(s.dwID);
      if (!before) {
        ADD_FAILURE() << "new sensor " << s.szName << " id " << s.dwID << " kind " << int(s.byKind) << " role "
                      << int(s.byRole) << " " << s.Pt.dPrimary << "/" << s.Pt.dSecondary;
        continue;
      }
      // Compares from byKind to the record's end, leaving out dwID and dwOwner. The length is
      // right only while these two fields alone stand before byKind.
      EXPECT_EQ(std::memcmp(&s.byKind, &before->byKind, sizeof s - sizeof s.dwID - sizeof s.dwOwner), 0)
          << "sensor " << s.szName << " is unchanged";
    }
  }
}

TEST_F(Sample, MainTransformerBalanceCheckPasses) {
  prompt::Script script;
  test::OnNextDialog(642, [](Dialog& d) {
    // Cancel follows the check to end DoModal. Passing means silence: a prompt of any kind is a
    // failure.
    test::Press(d, CBalanceDlgBase::kCheckButton);
    test::Press(d, IDCANCEL);
  });
  CBalanceTrmDlg dlg(&file, wir::TRN_MAIN);
  dlg.DoModal();
  for (const auto& p : script.Prompts()) ADD_FAILURE() << "prompt: " << p.text;
}

}  // namespace
