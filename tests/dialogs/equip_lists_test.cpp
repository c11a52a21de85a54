// Equipment dialogs: kind lists that the dialog fixes, and stored rated
// frequencies that must come back unchanged through an OK.
#include "dialogs/equip/exciterdlg.h"
#include "dialogs/equip/gendlg.h"
#include "dialogs/equip/rundlg.h"
#include "dialogs/equip/trndlg.h"
#include "tests/dialogs/equip_fixture.h"

#include <memory>
#include <set>

using namespace eqtest;
using qxfw::prompt::Script;

// The transformer's kind follows the dialog that edits it: its list is
// shown but cannot be changed, so OK keeps the subtype of the dialog.
TEST(EquipLists, TransformerKindListIsDisabled) {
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
TEST(EquipLists, StoredFrequencyIsKeptThroughOK) {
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

namespace {

// Ids of the controls of a dialog that are enabled.
std::set<int> EnabledIds(const qxfw::Dialog& dlg) {
  std::set<int> ids;
  for (QWidget* w : dlg.findChildren<QWidget*>()) {
    const int id = qxfw::ControlId(w);
    if (id > 0 && w->isEnabled()) ids.insert(id);
  }
  return ids;
}

}  // namespace

// Viewing mode disables each dialog's own list of controls and OK; every
// other control keeps its state, Cancel included.
TEST(EquipLists, ViewingModeDisablesEachDialogsList) {
  struct Case {
    int templateId;
    uint8_t type, subtype;
    std::set<int> disabled;  // in viewing mode, besides those disabled anyway
  } const cases[] = {
      {606, wir::UNIT_BUS, 0, {6011}},
      {605, wir::UNIT_EXCITER, 0, {6011, 6018, 6053, 6021, 6049, 6217}},
      {607, wir::UNIT_LINE, 0, {6011, 6019, 6021, 6023, 6053, 6058, 6115, 6028, 6031, 6034, 6037, 6099, 6097, 6056, 6057,
                           6048, 6052, 6158, 6059}},
      {604, wir::UNIT_TRANSFORMER, wir::TRN_MAIN, {6011, 6216, 6038, 6053, 6177}},
      {649, wir::UNIT_TRANSFORMER, wir::TRN_STATION, {6011, 6216, 6038, 6053, 6177}},
      {650, wir::UNIT_TRANSFORMER, wir::TRN_EXCITATION, {6011, 6216, 6038, 6053, 6177}},
      {603, wir::UNIT_GENERATOR, 0, {6011, 6018, 6053, 6021, 6023, 6029, 6036, 6141, 6066, 6047, 6051, 6041, 6044, 6042,
                                6142, 6150, 6143, 6149, 6144, 6145, 6043, 6146, 6222}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.subtype);
    std::set<int> editing, viewing;
    for (bool view : {false, true}) {
      std::unique_ptr<ViewingMode> mode;
      if (view) mode = std::make_unique<ViewingMode>();
      wirfix::WirBuilder b;
      UNIT1_STRUCT unit = NewUnit(b.File(), c.type, c.subtype);
      std::vector<UNIT2_STRUCT> sensors;
      qxfw::test::OnNextDialog(c.templateId, [&](qxfw::Dialog& d) {
        (view ? viewing : editing) = EnabledIds(d);
        qxfw::test::Press(d, qxfw::IDCANCEL);
      });
      EXPECT_EQ(RunEquipDialog(&b.File(), unit, nullptr, sensors), qxfw::IDCANCEL);
    }
    std::set<int> expected = editing;
    for (int id : c.disabled) expected.erase(id);
    expected.erase(qxfw::IDOK);
    EXPECT_TRUE(editing.count(qxfw::IDOK));
    EXPECT_TRUE(viewing.count(qxfw::IDCANCEL));
    EXPECT_EQ(viewing, expected);
  }
}

// An auxiliary exciter has no neutral current: its row is hidden with the
// cross and a stored neutral current transformer is marked for removal.
TEST(EquipLists, AuxiliaryExciterDropsItsNeutralCurrent) {
  wirfix::WirBuilder b;
  const uint32_t exc = b.Exciter("1#励磁机");
  const uint32_t neutral = b.CT(exc, "1#励磁机中性点电流", 0, 211);
  UNIT1_STRUCT unit = b.U1(exc);
  CExciterParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_TRUE(RowShown(dlg, 3));
    qxfw::test::Choose(dlg, IDC_EQ_KIND, 1);
    EXPECT_FALSE(RowShown(dlg, 3));
    EXPECT_EQ(Mark(dlg, 3), MARK_CROSS);
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.bySubType), 1);
  const UNIT2_STRUCT* s = SensorOfRole(dlg.GetSensors(), 211);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(wirfix::Val(s->dwID), neutral);
  EXPECT_EQ(s->szName[0], 0);
}
