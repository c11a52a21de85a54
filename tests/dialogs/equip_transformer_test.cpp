// The transformer dialogs: defaults per kind, the winding-type and branch
// rules on both grids, the connection lists and what OK writes.
#include <memory>

#include "dialogs/equip/trndlg.h"
#include "tests/dialogs/equip_fixture.h"
#include "tests/fixtures/conbuilder.h"

using namespace eqtest;
using qxfw::prompt::Script;

namespace {

// Row numbers are the grid's own, starting at 1, and come back in ascending order. Comparing the
// whole vector also catches a row that should be hidden but is not. The tests below pin the
// layout: rows 1-2 are high side branches, 3-4 medium, 5-7 low, and 8 appears only for an
// autotransformer.
std::vector<int> ShownRows(const CEquipParamDlg& dlg) {
  std::vector<int> rows;
  for (int r = 1; r < dlg.GetSensorGrid()->GetRowCount(); ++r)
    if (RowShown(dlg, r)) rows.push_back(r);
  return rows;
}

// In the winding grid, rows 1, 2 and 3 are the high, medium and low side; column 1 holds the rated
// voltage, 2 the number of branches and 3 the connection.
std::string WCell(const CTrnParamDlg& dlg, int row, int col) { return dlg.GetWindingGrid()->GetItemText(row, col); }

// A choice in a list cell of the winding grid, ended as the in-place list
// ends it (Return): the grid takes the text and tells the dialog.
void ChooseInCell(CTrnParamDlg& dlg, int row, int col, int index) {
  CGridCtrl* grid = dlg.GetWindingGrid();
  GRID_DISPINFO info;
  info.hdr = {grid, IDC_TRN_WGRID, GN_ENDEDIT};
  info.item.row = row;
  info.item.col = col;
  info.item.mask = GVIF_TEXT | GVIF_PARAM;
  // The cell must have an option list at this moment, and index counts from 0 within it. The lists
  // change with the high side's connection, so the same index can mean another text after that
  // cell has changed.
  info.item.strText = (*grid->GetCell(row, col)->pOptions)[static_cast<size_t>(index)];
  info.item.nCurSel = index;
  info.item.lParam = GK_RETURN;
  grid->OnEndInPlaceEdit(info);
}

// The entry is found by its stored type rather than its position, because the dialogs offer
// different lists: the station one has only two entries. A type that is not in the list gives
// findData's -1.
void ChooseWinding(CTrnParamDlg& dlg, int type) {
  auto* list = dlg.itemAs<QComboBox>(IDC_TRN_WINDING);
  qxfw::test::Choose(dlg, IDC_TRN_WINDING, list->findData(type));
}

}  // namespace

TEST(TransformerDialog, NewMainTransformerOpensThreeWindingWithFirstBranchRows) {
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_TRANSFORMER, wir::TRN_MAIN);
  CMainTrnParamDlg dlg(&b.File(), &unit);
  // Nothing is pressed in the body, so this test looks only at what the dialog proposes and stores
  // nothing.
  RunDlg(dlg, [&] {
    EXPECT_EQ(dlg.windowTitle(), qxfw::FromGbk("设置主变压器参数"));
    EXPECT_EQ(dlg.itemAs<QComboBox>(IDC_TRN_WINDING)->currentText(), qxfw::FromGbk("三卷变"));
    EXPECT_EQ(WCell(dlg, 1, 1), "500");
    EXPECT_EQ(WCell(dlg, 2, 1), "220");
    EXPECT_EQ(WCell(dlg, 3, 1), "110");
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(WCell(dlg, r, 2), "1个分支");
    EXPECT_EQ(WCell(dlg, 1, 3), "Y");
    EXPECT_EQ(WCell(dlg, 2, 3), "Y12(Y0)");
    EXPECT_EQ(Text(dlg, IDC_TRN_CAPACITY), "60");
    // One branch on each side leaves the first row of each group: 1 for high, 3 for medium, 5 for
    // low.
    EXPECT_EQ(ShownRows(dlg), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Cell(dlg, 1, 1), "2000");
    EXPECT_EQ(Cell(dlg, 3, 0), "中压侧１分支电流（A）");
  });
}

// A transformer converted from an old line recorder has no side voltages,
// only the unit's rated voltage: that is the high side's proposal.
TEST(TransformerDialog, ConvertedTransformerProposesItsRatedVoltageForTheHighSide) {
  CWIRFile w;
  ASSERT_EQ(fixtures::legacy::ReadImage(fixtures::legacy::BuildCon(fixtures::legacy::SubstationCon()), w), 1);
  const UNIT1_STRUCT* converted = w.GetUnit1(w.FindUnit1("1号主变"));
  ASSERT_NE(converted, nullptr);
  // Without a zero here the 220 expected below could come from the side itself, and the fallback
  // to the unit's voltage would go untested.
  ASSERT_EQ(wirfix::Val(converted->Trn.Side[wir::TRN_SIDE_HV].dRatedU), 0.0);
  // The dialog works on a copy, so the record inside w is not the one that the checks after OK
  // read.
  UNIT1_STRUCT unit = *converted;
  CMainTrnParamDlg dlg(&w, &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(WCell(dlg, 1, 1), "220");
    // This is the usual medium default, as for a new transformer, and not the unit's voltage
    // carried over. Only the high side takes that.
    EXPECT_EQ(WCell(dlg, 2, 1), "220");
    EXPECT_EQ(WCell(dlg, 3, 1), "110");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  // OK turns the proposal into stored data: the side that held 0 now holds 220.
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_HV].dRatedU), 220.0);

  // Each kind: the unit's voltage when it is one, else the kind's default;
  // a high side of its own stays.
  enum Kind { MAIN, AUX, EXCI };
  struct Case {
    Kind kind;
    double ratedU, high;
    const char* shown;
  };
  // A voltage counts only from 1 upwards. A unit voltage of 0.5 is passed over for the default
  // 500, while 1.0 is shown as "1"; a high side of 0.9 gives way to the unit's 220, while one of
  // 330 wins over it. The defaults are 500 for MAIN, 110 for AUX and 35 for EXCI.
  const Case cases[] = {
      {MAIN, 0.0, 0.0, "500"},   {MAIN, 0.5, 0.0, "500"}, {MAIN, 1.0, 0.0, "1"},  {MAIN, 220.0, 330.0, "330"},
      {MAIN, 220.0, 0.9, "220"}, {AUX, 10.5, 0.0, "10.5"}, {AUX, 0.0, 0.0, "110"}, {EXCI, 20.0, 0.0, "20"},
      {EXCI, 0.0, 0.0, "35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " kind " + std::to_string(c.kind));
    wirfix::WirBuilder b;
    const uint8_t subtype = c.kind == MAIN ? wir::TRN_MAIN : c.kind == AUX ? wir::TRN_STATION : wir::TRN_EXCITATION;
    UNIT1_STRUCT u = NewUnit(b.File(), wir::UNIT_TRANSFORMER, subtype);
    u.dRatedU = c.ratedU;
    u.Trn.Side[wir::TRN_SIDE_HV].dRatedU = c.high;
    std::unique_ptr<CTrnParamDlg> d;
    if (c.kind == MAIN) d = std::make_unique<CMainTrnParamDlg>(&b.File(), &u);
    else if (c.kind == AUX) d = std::make_unique<CAuxTrnParamDlg>(&b.File(), &u);
    else d = std::make_unique<CExciTrnParamDlg>(&b.File(), &u);
    RunDlg(*d, [&] { EXPECT_EQ(WCell(*d, 1, 1), c.shown); });
  }
}

TEST(TransformerDialog, BranchesAndAutotransformerShowTheirRows) {
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_TRANSFORMER, wir::TRN_MAIN);
  CMainTrnParamDlg dlg(&b.File(), &unit);
  RunDlg(dlg, [&] {
    // Entry n of the branch list means n + 1 branches: index 1 on the high side adds row 2, and
    // index 2 on the low side adds rows 6 and 7. The medium side keeps one branch, so row 4 stays
    // hidden.
    ChooseInCell(dlg, 1, 2, 1);
    ChooseInCell(dlg, 3, 2, 2);
    EXPECT_EQ(ShownRows(dlg), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    ChooseWinding(dlg, wir::WIND_AUTO);
    EXPECT_EQ(ShownRows(dlg), (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
    // An autotransformer leaves no choice of connection on the medium side, so the cell becomes
    // read-only and grey instead of a list.
    const GRID_CELL* conn = dlg.GetWindingGrid()->GetCell(2, 3);
    EXPECT_EQ(conn->nType, GVT_READONLY);
    EXPECT_EQ(conn->crBack, qxfw::RGB(225, 225, 225));
    ChooseWinding(dlg, wir::WIND_THREE);
    // The cell is fetched again after the change of winding type. Going back restores the list and
    // removes row 8, while the branch choices made earlier survive.
    EXPECT_EQ(dlg.GetWindingGrid()->GetCell(2, 3)->nType, g_CellKindList);
    EXPECT_EQ(ShownRows(dlg), (std::vector<int>{1, 2, 3, 5, 6, 7}));
  });
}

TEST(TransformerDialog, TwoWindingStoresZeroMediumAndDropsMediumSensors) {
  wirfix::WirBuilder b;
  const uint32_t tr = b.Transformer("1#主变", wir::TRN_MAIN, wir::WIND_THREE);
  // Role 160 is the medium side's current sensor, the one that must be dropped once the side is
  // gone.
  const uint32_t mv = b.CT(tr, "中压CT", wir::TRN_SIDE_MV, 160, 2000, 1);
  UNIT1_STRUCT unit = *b.File().GetUnit1(tr);
  CMainTrnParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    ChooseWinding(dlg, wir::WIND_TWO);
    // A winding row is hidden by giving it height 0; it keeps its number, so the low side is still
    // row 3.
    EXPECT_EQ(dlg.GetWindingGrid()->GetRowHeight(2), 0);
    EXPECT_FALSE(RowShown(dlg, 3));
    EXPECT_FALSE(RowShown(dlg, 4));
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.Trn.byWinding), wir::WIND_TWO);
  const TRN_SIDE zero{};
  // The comparison covers the whole side record, so a leftover in any of its fields fails the
  // test, not just a voltage or a code.
  EXPECT_EQ(wirfix::Val(std::memcmp(&unit.Trn.Side[wir::TRN_SIDE_MV], &zero, sizeof zero)), 0);
  const UNIT2_STRUCT* s = SensorOfRole(dlg.GetSensors(), 160);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(wirfix::Val(s->dwID), mv);
  // The sensor stays in the returned list with its id but an empty name. That pair is the removal
  // mark: the id tells the caller which stored sensor to delete.
  EXPECT_EQ(s->szName[0], 0);
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_HV].byBranches), 1);
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_HV].byGroup), 101);
}

TEST(TransformerDialog, HighSideConnectionSwitchesTheOtherSidesLists) {
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_TRANSFORMER, wir::TRN_MAIN);
  CMainTrnParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    ChooseInCell(dlg, 3, 3, 3);  // D5
    // Changing the high side replaces the lists of both other sides and selects their first entry,
    // so the D5 just chosen is lost and both cells show Y1.
    ChooseInCell(dlg, 1, 3, 1);  // D
    EXPECT_EQ(WCell(dlg, 2, 3), "Y1");
    EXPECT_EQ(WCell(dlg, 3, 3), "Y1");
    ChooseInCell(dlg, 3, 3, 4);  // D12(D0)
    // The reset works in the other direction too: D12(D0) is dropped and both sides return to
    // Y12(Y0).
    ChooseInCell(dlg, 1, 3, 0);  // Y
    EXPECT_EQ(WCell(dlg, 2, 3), "Y12(Y0)");
    EXPECT_EQ(WCell(dlg, 3, 3), "Y12(Y0)");
    ChooseInCell(dlg, 1, 3, 1);
    ChooseInCell(dlg, 3, 3, 5);  // D6
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_HV].byGroup), 102);
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_MV].byGroup), 130);
  // In the list used under a high side D, the code is 130 plus the index: the untouched medium
  // side has Y1, index 0, code 130, and D6 at index 5 gives 135.
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_LV].byGroup), 135);
}

TEST(TransformerDialog, StoredHighSideDSelectsListCForTheOtherSides) {
  wirfix::WirBuilder b;
  const uint32_t tr = b.Transformer("1#主变");
  b.U1(tr).Trn.Side[wir::TRN_SIDE_HV].byGroup = 102;
  b.U1(tr).Trn.Side[wir::TRN_SIDE_LV].byGroup = 133;
  b.U1(tr).Trn.Side[wir::TRN_SIDE_MV].byGroup = 110;  // not in list C: shown by its text, kept
  // The copy must come after the codes are set through b.U1, or the dialog would open on the old
  // ones.
  UNIT1_STRUCT unit = *b.File().GetUnit1(tr);
  CMainTrnParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    EXPECT_EQ(WCell(dlg, 1, 3), "D");
    EXPECT_EQ(WCell(dlg, 3, 3), "Y11");
    // The text for code 110 here is plain "Y12", while the list used under a high side Y calls the
    // same code "Y12(Y0)".
    EXPECT_EQ(WCell(dlg, 2, 3), "Y12");
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_MV].byGroup), 110);
}

// A side that a stored transformer did not use (its connection code 0) and
// that the user turns on shows and stores the first entry of its list; an
// unknown code stored there, or a 0 on a side in use, is kept.
TEST(TransformerDialog, MediumSideTurnedOnGetsAConnection) {
  struct Case {
    const char* what;
    uint8_t subtype, winding, highCode, mediumCode;
    int chosen;  // winding type chosen, 0: none
    const char* shown;
    uint8_t stored;
  } const cases[] = {
      {"main, two to three", wir::TRN_MAIN, wir::WIND_TWO, 101, 0, wir::WIND_THREE, "Y12(Y0)", 110},
      {"main, two to auto", wir::TRN_MAIN, wir::WIND_TWO, 101, 0, wir::WIND_AUTO, "Y12(Y0)", 110},
      {"main, high side D", wir::TRN_MAIN, wir::WIND_TWO, 102, 0, wir::WIND_THREE, "Y1", 130},
      {"station service, two to three", wir::TRN_STATION, wir::WIND_TWO, 101, 0, wir::WIND_THREE, "Y12(Y0)", 110},
      {"unknown code kept", wir::TRN_MAIN, wir::WIND_TWO, 101, 99, wir::WIND_THREE, "", 99},
      {"0 on a side in use kept", wir::TRN_MAIN, wir::WIND_THREE, 101, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wirfix::WirBuilder b;
    const uint32_t tr = b.Transformer("1#变", c.subtype, c.winding);
    TRN_SIDE& mv = b.U1(tr).Trn.Side[wir::TRN_SIDE_MV];
    mv = TRN_SIDE{};
    // The code is set after the side has been cleared, since clearing would wipe it. The voltage
    // and branch count stay 0, as on a side never used.
    mv.byGroup = c.mediumCode;
    b.U1(tr).Trn.Side[wir::TRN_SIDE_HV].byGroup = c.highCode;
    // The low side needs a code that fits the high side's list, 111 under Y and 131 under D, so
    // that only the medium side is out of the ordinary.
    b.U1(tr).Trn.Side[wir::TRN_SIDE_LV].byGroup = c.highCode == 101 ? 111 : 131;
    UNIT1_STRUCT unit = *b.File().GetUnit1(tr);
    std::unique_ptr<CTrnParamDlg> dlg;
    if (c.subtype == wir::TRN_MAIN) dlg = std::make_unique<CMainTrnParamDlg>(&b.File(), &unit);
    else dlg = std::make_unique<CAuxTrnParamDlg>(&b.File(), &unit);
    Script script;
    const int result = RunDlg(*dlg, [&] {
      if (c.chosen) ChooseWinding(*dlg, c.chosen);
      EXPECT_EQ(WCell(*dlg, 2, 3), c.shown);
      qxfw::test::Press(*dlg, qxfw::IDOK);
    });
    // No prompt is expected in these cases; if one appears, its text is reported before the result
    // is checked, which shows why OK was refused.
    for (const auto& p : script.Prompts()) ADD_FAILURE() << p.text;
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_MV].byGroup), c.stored);
    // The side was cleared to 0 volts, so a positive value shows that OK also stored the proposed
    // voltage, even where the connection code was kept.
    EXPECT_GT(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_MV].dRatedU), 0.0);
  }
}

TEST(TransformerDialog, StationAndExcitationTransformerDefaultsAndWrites) {
  {
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_TRANSFORMER, wir::TRN_STATION);
    CAuxTrnParamDlg dlg(&b.File(), &unit);
    const int result = RunDlg(dlg, [&] {
      EXPECT_EQ(Text(dlg, IDC_EQ_NAME), wirfix::Val(std::to_string(unit.dwID) + "#厂用变"));
      EXPECT_EQ(WCell(dlg, 1, 1), "110");
      EXPECT_EQ(WCell(dlg, 1, 2), "1个分支");
      EXPECT_EQ(dlg.itemAs<QComboBox>(IDC_TRN_WINDING)->count(), 2);
      EXPECT_EQ(ShownRows(dlg), (std::vector<int>{1, 5}));  // two-winding
      // Index 1 means two branches, which brings up the low side's second row, 6, and is stored as
      // 2 below.
      ChooseInCell(dlg, 3, 2, 1);
      EXPECT_EQ(ShownRows(dlg), (std::vector<int>{1, 5, 6}));
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.bySubType), wir::TRN_STATION);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_LV].byBranches), 2);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_HV].byBranches), 1);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_LV].dRatedU), 35.0);
  }
  {
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_TRANSFORMER, wir::TRN_EXCITATION);
    // The stored unit contradicts its kind on purpose: three windings and a 66 kV medium side. The
    // dialog must show it as two-winding with the list disabled, and OK must store WIND_TWO and a
    // medium voltage of 0.
    unit.Trn.byWinding = wir::WIND_THREE;
    unit.Trn.Side[wir::TRN_SIDE_MV].dRatedU = 66;
    CExciTrnParamDlg dlg(&b.File(), &unit);
    const int result = RunDlg(dlg, [&] {
      EXPECT_FALSE(dlg.item(IDC_TRN_WINDING)->isEnabled());
      EXPECT_EQ(dlg.GetWindingGrid()->GetRowHeight(2), 0);
      EXPECT_EQ(ShownRows(dlg), (std::vector<int>{1, 5}));
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.Trn.byWinding), wir::WIND_TWO);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_HV].byBranches), 1);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_LV].byBranches), 1);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_HV].dRatedU), 35.0);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_LV].dRatedU), 10.0);
    EXPECT_EQ(wirfix::Val(unit.Trn.Side[wir::TRN_SIDE_MV].dRatedU), 0.0);
  }
}

TEST(TransformerDialog, RatedVoltageAndCapacityChecks) {
  struct Case {
    int row;  // winding row given text, 0 none
    const char* capacity;
    const char* message;
  } const cases[] = {
      {1, nullptr, "变压器【高压侧额定值】= 【0】无效！请重新设置！"},
      {3, nullptr, "变压器【低压侧额定值】= 【0】无效！请重新设置！"},
      {2, nullptr, "变压器【中压侧额定值】= 【0】无效！请重新设置！"},
      {0, "0", "额定容量参数无效！"},
  };
  // A new main transformer starts with valid proposals, so each case spoils exactly one value and
  // the message can only come from that check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_TRANSFORMER, wir::TRN_MAIN);
    CMainTrnParamDlg dlg(&b.File(), &unit);
    Script script;
    const int result = RunDlg(dlg, [&] {
      // Text without a number is read as 0, which is the value that the message quotes.
      if (c.row) dlg.GetWindingGrid()->SetItemText(c.row, 1, "kV");
      if (c.capacity) qxfw::test::SetText(dlg, IDC_TRN_CAPACITY, c.capacity);
      qxfw::test::Press(dlg, qxfw::IDOK);
      if (c.capacity) {
        // The focus is checked while the dialog is still open, since a refused OK does not close
        // it.
        EXPECT_EQ(FocusId(), IDC_TRN_CAPACITY);
      }
    });
    // OK was refused, so RunDlg ends the dialog with Cancel.
    EXPECT_EQ(result, qxfw::IDCANCEL);
    // Exactly one prompt must appear for one OK; the assertion also protects the access to the
    // first element below.
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, c.message);
  }
}
