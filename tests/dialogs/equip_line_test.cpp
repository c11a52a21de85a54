// The line dialog: kinds, the rated-current check, the ties of the current
// transformers to the bus's voltage transformer and the double-circuit
// partnership kept symmetric on the other lines.
#include "dialogs/equip/linedlg.h"
#include "tests/dialogs/equip_fixture.h"

using namespace eqtest;
using qxfw::prompt::Script;

namespace {

// Fills the four impedance edits that OK on a line of the ordinary kind refuses while they are
// zero. A test that expects OK to succeed calls this first. 0.25 has an exact binary form, so the
// stored double can be compared with EXPECT_EQ.
void TypeImpedances(CLineParamDlg& dlg) {
  for (int id : {IDC_LINE_R1, IDC_LINE_R0, IDC_LINE_X1, IDC_LINE_X0}) qxfw::test::SetText(dlg, id, "0.25");
}

// Finds a list row by the unit id kept as its data, since row numbers shift when the edited line
// is left out. The result is -1 when no entry carries the id, which the partner test uses to prove
// that absence.
int IndexOfData(QComboBox* combo, uint32_t id) { return combo->findData(QVariant::fromValue<quint32>(id)); }

}  // namespace

// Starts from two one-sided claims, C on A and D on B, then pairs A with B. Both claims become
// stale through the same OK: C named the line being edited, D named its new partner.
TEST(LineDialog, PartnerChoiceIsMirroredAndStaleClaimsCleared) {
  wirfix::WirBuilder b;
  const uint32_t a = b.Line("A线");
  const uint32_t bl = b.Line("B线");
  const uint32_t c = b.Line("C线");
  const uint32_t d = b.Line("D线");
  b.U1(c).Line.dwParallelID = a;   // C claimed A
  b.U1(d).Line.dwParallelID = bl;  // D claimed B
  // The dialog edits this copy of A, while the other lines are changed in the file itself. The
  // checks below therefore read A's partner from unit and the partners of B, C and D from
  // b.File().
  UNIT1_STRUCT unit = *b.File().GetUnit1(a);
  // A rated current of zero would stop OK at the last of its checks.
  unit.dRatedI = 2500;
  CLineParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    auto* partners = dlg.itemAs<QComboBox>(IDC_LINE_PARTNER);
    EXPECT_EQ(partners->count(), 4);  // none, B, C, D: A itself is left out
    EXPECT_EQ(IndexOfData(partners, a), -1);
    TypeImpedances(dlg);
    qxfw::test::Choose(dlg, IDC_LINE_PARTNER, IndexOfData(partners, bl));
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.Line.dwParallelID), bl);
  // The back reference: A stores B's id and B must store A's.
  EXPECT_EQ(wirfix::Val(b.File().GetUnit1(bl)->Line.dwParallelID), a);
  EXPECT_EQ(wirfix::Val(b.File().GetUnit1(c)->Line.dwParallelID), 0u);
  EXPECT_EQ(wirfix::Val(b.File().GetUnit1(d)->Line.dwParallelID), 0u);
  EXPECT_EQ(wirfix::Val(unit.Line.dR1), 0.25);
}

// A and B name each other, but C names A without being named in return. Clearing only A's old
// partner would leave C pointing at A, so the dialog has to look through the other lines for A's
// id.
TEST(LineDialog, NoPartnerClearsEveryLineThatNamedThisOne) {
  wirfix::WirBuilder b;
  const uint32_t a = b.Line("A线");
  const uint32_t bl = b.Line("B线");
  const uint32_t c = b.Line("C线");
  b.U1(a).Line.dwParallelID = bl;
  b.U1(bl).Line.dwParallelID = a;
  b.U1(c).Line.dwParallelID = a;
  // Copied after the partner ids are set, so the dialog opens with B as A's stored partner and the
  // choice below is a real change.
  UNIT1_STRUCT unit = *b.File().GetUnit1(a);
  unit.dRatedI = 2500;
  CLineParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    TypeImpedances(dlg);
    // Row 0 is the entry for no partner, stored as id 0.
    qxfw::test::Choose(dlg, IDC_LINE_PARTNER, 0);
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.Line.dwParallelID), 0u);
  EXPECT_EQ(wirfix::Val(b.File().GetUnit1(bl)->Line.dwParallelID), 0u);
  EXPECT_EQ(wirfix::Val(b.File().GetUnit1(c)->Line.dwParallelID), 0u);
}

// The impedances are left at zero on purpose: an ordinary line would be refused, these two kinds
// must pass without a prompt. Length and reactor start with values so that the zeros after OK show
// they were cleared.
TEST(LineDialog, BypassAndCouplerSkipImpedanceChecksAndStoreNoLengthOrReactor) {
  for (uint8_t kind : {wir::LINE_BYPASS, wir::LINE_COUPLER}) {
    SCOPED_TRACE(kind);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_LINE);
    unit.dRatedI = 2500;
    unit.Line.dLength = 100;
    unit.Line.byReactor = 1;
    unit.Line.fReactorX = 3.5f;
    CLineParamDlg dlg(&b.File(), &unit);
    Script script;
    const int result = RunDlg(dlg, [&] {
      EXPECT_TRUE(dlg.item(IDC_LINE_LENGTH)->isEnabled());  // the kind rule waits for a change
      // The kind constant serves as the list row here and is expected back in bySubType, so the
      // list order must match the constants.
      qxfw::test::Choose(dlg, IDC_EQ_KIND, kind);
      EXPECT_FALSE(dlg.item(IDC_LINE_LENGTH)->isEnabled());
      EXPECT_FALSE(dlg.item(IDC_LINE_REACTOR)->isEnabled());
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_TRUE(script.Prompts().empty());
    EXPECT_EQ(wirfix::Val(unit.bySubType), kind);
    EXPECT_EQ(wirfix::Val(unit.Line.dLength), 0.0);
    EXPECT_EQ(wirfix::Val(unit.Line.byReactor), 0);
    EXPECT_EQ(wirfix::Val(unit.Line.fReactorX), 0.0f);
  }
}

// Each case fills one field more than the one before, so the first check that fails moves on by
// one: R1, R0, X1, X0, then the rated current. Exactly one prompt per case shows that checking
// stops at the first failure.
TEST(LineDialog, ChecksInOrderWithFocus) {
  struct Case {
    std::vector<int> typed;  // fields given 0.25; the others stay 0
    double ratedI;
    const char* message;
    int focus;
  } const cases[] = {
      {{}, 2500, "线路单位正序电阻参数无效！请重新设定！", IDC_LINE_R1},
      {{IDC_LINE_R1}, 2500, "线路单位零序电阻参数无效！请重新设定！", IDC_LINE_R0},
      {{IDC_LINE_R1, IDC_LINE_R0}, 2500, "线路单位正序电抗参数无效！请重新设定！", IDC_LINE_X1},
      {{IDC_LINE_R1, IDC_LINE_R0, IDC_LINE_X1}, 2500, "线路单位零序电抗参数无效！请重新设定！", IDC_LINE_X0},
      {{IDC_LINE_R1, IDC_LINE_R0, IDC_LINE_X1, IDC_LINE_X0}, 0, "额定电流参数无效！请重新设定！", IDC_LINE_RATED_I},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_LINE);
    unit.dRatedI = c.ratedI;
    CLineParamDlg dlg(&b.File(), &unit);
    Script script;
    RunDlg(dlg, [&] {
      for (int id : c.typed) qxfw::test::SetText(dlg, id, "0.25");
      qxfw::test::Press(dlg, qxfw::IDOK);
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_EQ(FocusId(), c.focus);  // the rated-current edit comes out to take it
    });
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, c.message);
  }
}

// Covers a bus with its own voltage transformer, a move to another such bus, a bus without one and
// no bus at all. For the last two the tie must become 0.
TEST(LineDialog, CurrentTransformersAreTiedToTheChosenBusVoltageTransformer) {
  wirfix::WirBuilder b;
  const uint32_t bus1 = b.Bus("1#母线", 220);
  const uint32_t pt1 = b.PT(bus1, "1#母线电压", 0, 101);
  const uint32_t bus2 = b.Bus("2#母线", 110);
  const uint32_t pt2 = b.PT(bus2, "2#母线电压", 0, 101);
  const uint32_t bus3 = b.Bus("3#母线", 35);  // no voltage transformer
  const uint32_t line = b.Line("1#线路", bus1);
  const uint32_t ct1 = b.CT(line, "CT1", 0, 111);
  b.CT(line, "CT2", 0, 113);
  // Only CT1 starts with a tie. It shows that an old tie is replaced or cleared, and CT2 shows
  // that a missing one is made.
  b.U2(ct1).Pt.dwPTID = pt1;

  struct Case {
    uint32_t bus;
    uint32_t expected;
    double ratedU;
  } const cases[] = {{bus1, pt1, 220}, {bus2, pt2, 110}, {bus3, 0, 35}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bus);
    // A fresh copy for each case, so the bus list opens on bus1 every time, whatever the previous
    // case chose.
    UNIT1_STRUCT unit = *b.File().GetUnit1(line);
    unit.dRatedI = 2500;
    CLineParamDlg dlg(&b.File(), &unit);
    const int result = RunDlg(dlg, [&] {
      TypeImpedances(dlg);
      auto* buses = dlg.itemAs<QComboBox>(IDC_LINE_BUS);
      EXPECT_EQ(buses->currentIndex(), IndexOfData(buses, bus1));
      qxfw::test::Choose(dlg, IDC_LINE_BUS, IndexOfData(buses, c.bus));
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.Line.dwBusID), c.bus);
    EXPECT_EQ(wirfix::Val(dlg.GetSensors()[0].Pt.dwPTID), c.expected);
    EXPECT_EQ(wirfix::Val(dlg.GetSensors()[1].Pt.dwPTID), c.expected);
    // With no bus chosen the rated voltage is not checked, so the 0 in that case's ratedU is never
    // compared.
    if (c.bus) {
      EXPECT_EQ(wirfix::Val(unit.dRatedU), c.ratedU);
    }
  }
}

TEST(LineDialog, ViewingModeDisablesTheFieldsButTheSystemId) {
  // Declared before the dialog, so the mode is already on when the dialog is built and lasts until
  // it has closed.
  ViewingMode viewing;
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_LINE);
  CLineParamDlg dlg(&b.File(), &unit);
  RunDlg(dlg, [&] {
    for (int id : std::initializer_list<int>{IDC_EQ_NAME, IDC_LINE_BUS, IDC_EQ_KIND, IDC_LINE_PARTNER, IDC_LINE_R1, IDC_LINE_REACTOR, qxfw::IDOK})
      EXPECT_FALSE(dlg.item(id)->isEnabled()) << id;
    EXPECT_TRUE(dlg.item(IDC_EQ_SYSID)->isEnabled());
  });
}
