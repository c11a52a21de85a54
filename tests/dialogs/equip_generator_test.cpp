// The generator dialog: defaults, the neutral-group rule, the checks in
// their order, the question without a main transformer and the sum-current
// row.
#include "dialogs/equip/gendlg.h"
#include "tests/dialogs/equip_fixture.h"

using namespace eqtest;
using qxfw::prompt::Script;

namespace {
QComboBox* Combo(CEquipParamDlg& dlg, int id) { return dlg.itemAs<QComboBox>(id); }
}  // namespace

// The unit is zeroed except for its type and id, so the values seen here are the dialog's own
// proposals. The script presses nothing, so RunDlg cancels the dialog afterwards; OK's checks and
// its question never run, and no prompt has to be scripted.
TEST(GeneratorDialog, NewGeneratorOpensWithItsDefaults) {
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_GENERATOR);
  CGeneratorParamDlg dlg(&b.File(), &unit);
  RunDlg(dlg, [&] {
    EXPECT_EQ(Text(dlg, IDC_GEN_RATED_U), "20");
    EXPECT_EQ(Text(dlg, IDC_GEN_ROTOR_I), "3779");
    EXPECT_EQ(Text(dlg, IDC_GEN_CAPACITY), "700");
    EXPECT_EQ(Text(dlg, IDC_GEN_FREQ), "50.00");
    EXPECT_EQ(Text(dlg, IDC_GEN_COSPHI), "0.9");
    // List indexes start at 0 but stand for counts from 1: index 1 is two neutral groups. Branch
    // list 1 at index 2 means three branches, which the group count test below sees stored as 3.
    EXPECT_EQ(Combo(dlg, IDC_GEN_GROUPS)->currentIndex(), 1);
    EXPECT_EQ(Combo(dlg, IDC_GEN_BRANCH1)->currentIndex(), 2);
    EXPECT_EQ(Combo(dlg, IDC_GEN_BRANCH2)->currentIndex(), 1);
    // With two groups the third branch list has no selection and is disabled, and rows 5 and 6
    // stay hidden.
    EXPECT_EQ(Combo(dlg, IDC_GEN_BRANCH3)->currentIndex(), -1);
    EXPECT_FALSE(dlg.item(IDC_GEN_BRANCH3)->isEnabled());
    EXPECT_FALSE(dlg.item(IDC_GEN_SUMCT)->isVisible());
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(RowShown(dlg, r)) << r;
    EXPECT_FALSE(RowShown(dlg, 5));
    EXPECT_FALSE(RowShown(dlg, 6));
    EXPECT_EQ(Mark(dlg, 5), MARK_CROSS);
  });
}

// A generator without a rated frequency is proposed the system's when that
// is one of the two power frequencies, else 50 Hz; the channels given to it
// later take the generator's.
TEST(GeneratorDialog, MissingFrequencyIsProposedFromTheSystem) {
  // A stored 0.5 is replaced like a 0, as it lies below the 1 Hz that the OK check demands. A
  // system frequency of 55 is neither 50 nor 60, so 50.00 is proposed.
  struct Case {
    double system;
    float stored;
    const char* shown;
    float saved;
  } const cases[] = {
      {60.0, 0.0f, "60.00", 60.0f},
      {50.0, 0.0f, "50.00", 50.0f},
      {55.0, 0.0f, "50.00", 50.0f},
      {0.0, 0.5f, "50.00", 50.0f},
      {60.0, 50.0f, "50.00", 50.0f},  // its own stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    wirfix::WirBuilder b;
    b.Head().dSysFreq = c.system;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_GENERATOR);
    unit.Gen.fRatedFreq = c.stored;
    CGeneratorParamDlg dlg(&b.File(), &unit);
    // No main transformer is chosen, so OK asks whether to continue; Yes lets it store the unit.
    Script script({qxfw::IDYES});
    const int result = RunDlg(dlg, [&] {
      EXPECT_EQ(Text(dlg, IDC_GEN_FREQ), c.shown);
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.Gen.fRatedFreq), c.saved);
  }
}

TEST(GeneratorDialog, GroupCountHidesRowsAndEmptiesTheBranchLists) {
  wirfix::WirBuilder b;
  const uint32_t tr = b.Transformer("1#主变");
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_GENERATOR);
  CGeneratorParamDlg dlg(&b.File(), &unit);
  const int result = RunDlg(dlg, [&] {
    // Going up to three groups first fills branch list 3 and shows row 5, so the later drop to one
    // group has something to empty and hide.
    qxfw::test::Choose(dlg, IDC_GEN_GROUPS, 2);
    EXPECT_EQ(Combo(dlg, IDC_GEN_BRANCH3)->currentText(), " 1");
    EXPECT_TRUE(RowShown(dlg, 5));
    qxfw::test::Choose(dlg, IDC_GEN_GROUPS, 0);
    EXPECT_FALSE(RowShown(dlg, 4));
    EXPECT_FALSE(RowShown(dlg, 5));
    for (int id : {IDC_GEN_BRANCH2, IDC_GEN_BRANCH3}) {
      EXPECT_EQ(Combo(dlg, id)->currentIndex(), -1);
      EXPECT_FALSE(dlg.item(id)->isEnabled());
    }
    // The list items carry the unit id as their data, so the transformer is picked by id and not
    // by its place in the list. With it chosen, OK has no question to ask and the test needs no
    // script.
    qxfw::test::Choose(dlg, IDC_GEN_MAINTR, Combo(dlg, IDC_GEN_MAINTR)->findData(QVariant::fromValue<quint32>(tr)));
    qxfw::test::Press(dlg, qxfw::IDOK);
  });
  ASSERT_EQ(result, qxfw::IDOK);
  EXPECT_EQ(wirfix::Val(unit.Gen.byNeutralGroups), 1);
  // The untouched index 2 of branch list 1 is stored as 3; the groups no longer in use are stored
  // as 0.
  EXPECT_EQ(wirfix::Val(unit.Gen.wBranches[0]), 3);
  EXPECT_EQ(wirfix::Val(unit.Gen.wBranches[1]), 0);
  EXPECT_EQ(wirfix::Val(unit.Gen.wBranches[2]), 0);
  EXPECT_EQ(wirfix::Val(unit.Gen.dwMainTrID), tr);
  // The sensor of role 183 must still have a record in the list, here with an empty name.
  EXPECT_EQ(SensorOfRole(dlg.GetSensors(), 183)->szName[0], 0);
}

// The bounds differ by field: the power factor excludes 1 and accepts 0.999, while the frequency
// includes 1. The 1e-10 case shows that a tiny positive voltage is refused like a zero.
TEST(GeneratorDialog, ChecksAtTheirBounds) {
  struct Case {
    int id;
    const char* text;
    const char* message;  // null: passes
  } const cases[] = {
      {IDC_GEN_COSPHI, "1", "【功率因数】参数无效(要求>0且<1)！请重新设定！"},
      {IDC_GEN_COSPHI, "0.999", nullptr},
      {IDC_GEN_COSPHI, "0", "【功率因数】参数无效(要求>0且<1)！请重新设定！"},
      {IDC_GEN_FREQ, "0.5", "【额定频率】参数无效(要求>=1)！请重新设置！"},
      {IDC_GEN_FREQ, "1", nullptr},
      {IDC_GEN_RATED_U, "0", "【一次额定电压】参数无效(要求>0)！请重新设定！"},
      {IDC_GEN_XD1, "0", "【暂态纵轴同步电抗】参数无效(要求>0)！请重新设定！"},
      {IDC_GEN_NOLOAD_U, "1e-10", "【额定空载励磁电压】参数无效(要求>0)！请重新设定！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    wirfix::WirBuilder b;
    UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_GENERATOR);
    CGeneratorParamDlg dlg(&b.File(), &unit);
    Script script({qxfw::IDYES});  // the main-transformer question
    const int result = RunDlg(dlg, [&] {
      if (c.id == IDC_GEN_FREQ) {
        Combo(dlg, IDC_GEN_FREQ)->setEditText(c.text);
      } else {
        qxfw::test::SetText(dlg, c.id, c.text);
      }
      qxfw::test::Press(dlg, qxfw::IDOK);
      // A refused value puts the focus on its own field.
      if (c.message) {
        EXPECT_EQ(FocusId(), c.id);
      }
    });
    // Both outcomes raise a prompt: a refused value gives its message first, and a passing one
    // gets as far as the main transformer question.
    ASSERT_FALSE(script.Prompts().empty());
    if (c.message) {
      // A refused OK leaves the dialog open, so the cancel result comes from RunDlg closing it.
      EXPECT_EQ(result, qxfw::IDCANCEL);
      EXPECT_EQ(script.Prompts()[0].text, c.message);
    } else {
      EXPECT_EQ(result, qxfw::IDOK);
      EXPECT_EQ(script.Prompts()[0].text, "没有指定相关主变，将不能做发变组差动判据！\n\n是否继续？");
    }
  }
}

TEST(GeneratorDialog, NoMainTransformerQuestionNoKeepsTheDialogOpen) {
  wirfix::WirBuilder b;
  UNIT1_STRUCT unit = NewUnit(b.File(), wir::UNIT_GENERATOR);
  CGeneratorParamDlg dlg(&b.File(), &unit);
  Script script({qxfw::IDNO});
  // Answering No returns to the open dialog with the focus on the transformer list; RunDlg then
  // cancels it.
  const int result = RunDlg(dlg, [&] {
    qxfw::test::Press(dlg, qxfw::IDOK);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(FocusId(), IDC_GEN_MAINTR);
  });
  EXPECT_EQ(result, qxfw::IDCANCEL);
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].icon, qxfw::MB_ICONQUESTION);
}

TEST(GeneratorDialog, StoredSumCurrentFlagDecidesItsRow) {
  // 7 stands for a nonzero flag other than 1: it shows the row as 1 does and is stored back as 1.
  for (uint8_t flag : {0, 1, 7}) {
    SCOPED_TRACE(flag);
    wirfix::WirBuilder b;
    const uint32_t gen = b.Generator("1#发电机");
    b.U1(gen).Gen.byNeutralSumCT = flag;
    // A related main transformer keeps OK from asking its question, so no prompt is scripted.
    b.U1(gen).Gen.dwMainTrID = b.Transformer("1#主变");
    const uint32_t sum = b.CT(gen, "和电流", 6, 185, 2500, 1);
    // The dialog works on this copy, so it is taken only after the flag and the transformer are
    // set.
    UNIT1_STRUCT unit = *b.File().GetUnit1(gen);
    CGeneratorParamDlg dlg(&b.File(), &unit);
    const int result = RunDlg(dlg, [&] {
      EXPECT_EQ(RowShown(dlg, 6), flag != 0);
      qxfw::test::Press(dlg, qxfw::IDOK);
    });
    ASSERT_EQ(result, qxfw::IDOK);
    EXPECT_EQ(wirfix::Val(unit.Gen.byNeutralSumCT), flag ? 1 : 0);
    const UNIT2_STRUCT* s = SensorOfRole(dlg.GetSensors(), 185);
    EXPECT_EQ(wirfix::Val(s->dwID), sum);
    // Shown or hidden, an untouched OK keeps the stored sensor.
    EXPECT_NE(s->szName[0], 0);
  }
}
