// Equipment dialogs: kind lists that the dialog fixes, and stored rated
// frequencies that must come back unchanged through an OK.
#include "dialogs/equip/exciterdlg.h"
#include "dialogs/equip/gendlg.h"
#include "dialogs/equip/trndlg.h"
#include "tests/dialogs/equip_fixture.h"

using namespace eqtest;
using qxfw::prompt::Script;

// The transformer's kind follows the dialog that edits it: its list is
// shown but cannot be changed, so OK keeps the subtype of the dialog.
TEST(ReviewEquip, TransformerKindListIsDisabled) {
  for (uint8_t sub : {wir::TRN_MAIN, wir::TRN_STATION, wir::TRN_EXCITATION}) {
    SCOPED_TRACE(static_cast<int>(sub));
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_TRANSFORMER, sub);
    std::unique_ptr<CTrnParamDlg> dlg;
    if (sub == wir::TRN_MAIN) dlg = std::make_unique<CMainTrnParamDlg>(&b.File(), &unit);
    if (sub == wir::TRN_STATION) dlg = std::make_unique<CAuxTrnParamDlg>(&b.File(), &unit);
    if (sub == wir::TRN_EXCITATION) dlg = std::make_unique<CExciTrnParamDlg>(&b.File(), &unit);
    const int result = RunDlg(*dlg, [&] {
      auto* kind = dlg->itemAs<QComboBox>(IDC_EQ_KIND);
      ASSERT_NE(kind, nullptr);
      EXPECT_FALSE(kind->isEnabled());
      EXPECT_EQ(kind->currentIndex(), sub);
      qxfw::test::Press(*dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.bySubType), sub);
  }
}

// A stored frequency that only begins a list entry ("40" of "400.00", "5" of
// "50.00") is shown and stored as it is; one equal to an entry picks it.
TEST(ReviewEquip, StoredFrequencyIsKeptThroughOK) {
  struct Case {
    double stored;
    const char* shown;
  } const exciterCases[] = {{40, "40"}, {10, "10"}, {100, "100.00"}, {150, "150"}};
  for (const Case& c : exciterCases) {
    SCOPED_TRACE(c.stored);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_EXCITER);
    unit.Exc.dRatedFreq = c.stored;
    CExciterParamDlg dlg(&b.File(), &unit);
    const int result = RunDlg(dlg, [&] {
      EXPECT_EQ(Text(dlg, IDC_EXC_FREQ), c.shown);
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.Exc.dRatedFreq), c.stored);
  }
  const Case generatorCases[] = {{5, "5"}, {6, "6"}, {50, "50.00"}, {60, "60.00"}};
  for (const Case& c : generatorCases) {
    SCOPED_TRACE(c.stored);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_GENERATOR);
    unit.Gen.fRatedFreq = static_cast<float>(c.stored);
    CGeneratorParamDlg dlg(&b.File(), &unit);
    Script script({qxfw::IDYES});  // no related main transformer: continue
    const int result = RunDlg(dlg, [&] {
      EXPECT_EQ(Text(dlg, IDC_GEN_FREQ), c.shown);
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.Gen.fRatedFreq), static_cast<float>(c.stored));
  }
}
