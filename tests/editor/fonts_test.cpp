// The dialogs and forms with a larger desktop font: every template opened on
// a configuration that fills it, at 11 and 13 pt, shows its texts whole, its
// controls apart and its grid rows in sight.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/mode.h"
#include "dialogs/advanced/advdialogs.h"
#include "dialogs/equip/rundlg.h"
#include "editor/dialog_hooks.h"
#include "model/records.h"
#include "model/wirfile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/prompt.h"
#include "editor/resource.h"
#include "editor/u1view.h"
#include "tests/editor/shell_fixture.h"
#include "tests/editor/textfit.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using namespace qxfw;

// Editing mode, as the entry point sets it.
struct EditingMode {
  EditingMode() {
    g_ShowFlags = 2;
    g_CellKindEdit = 1, g_CellKindList = 2, g_CellKindCombo = 3, g_CellKindCheck = 4;
  }
};

// The desktop font at `pt` points for the scope.
class DesktopFont {
 public:
  explicit DesktopFont(int pt) : saved_(QApplication::font()) {
    QFont f = saved_;
    f.setPointSize(pt);
    QApplication::setFont(f);
  }
  ~DesktopFont() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

// A station with one unit of every kind, their sensors, and channels of every
// kind tied to them.
struct Station {
  wirfix::WirBuilder b{wir::RT_RE3R, 2, 1};
  uint32_t bus, line, mainTr, auxTr, exciTr, gen, exciter;
  Station() {
    bus = b.Bus("220kV I母", 220.0);
    const uint32_t busPt = b.PT(bus, "220kV I母PT", 0, 0, 220.0, 0.1);
    line = b.Line("东湖一线", bus);
    const uint32_t lineCt = b.CT(line, "东湖一线CT", 0, 0, 1200.0, 5.0);
    mainTr = b.Transformer("1#主变", wir::TRN_MAIN);
    const uint32_t hvCt = b.CT(mainTr, "1#主变高压侧CT", 0, 0, 600.0, 5.0);
    b.CT(mainTr, "1#主变中压侧CT", 2, 0, 1200.0, 5.0);
    b.CT(mainTr, "1#主变低压侧CT", 1, 0, 8000.0, 5.0);
    auxTr = b.Transformer("1#厂用变", wir::TRN_STATION, wir::WIND_TWO);
    b.CT(auxTr, "1#厂用变高压侧CT", 0, 0, 400.0, 5.0);
    exciTr = b.Transformer("1#励磁变", wir::TRN_EXCITATION, wir::WIND_TWO);
    b.CT(exciTr, "1#励磁变高压侧CT", 0, 0, 300.0, 5.0);
    gen = b.Generator("1#发电机");
    const uint32_t genCt = b.CT(gen, "1#发电机机端CT", 0, 0, 10000.0, 5.0);
    const uint32_t genPt = b.PT(gen, "1#发电机机端PT", 0, 0, 10.5, 0.1);
    exciter = b.Exciter("1#励磁机", gen);
    const uint32_t rotor = b.DC(gen, "1#发电机转子电压变送器", wir::CHK_DCV, 1.0, 2.5, 0.5, "V");
    const uint8_t voltages[] = {wir::Q_UA, wir::Q_UB, wir::Q_UC, wir::Q_3U0};
    const uint8_t currents[] = {wir::Q_IA, wir::Q_IB, wir::Q_IC, wir::Q_3I0};
    for (int p = 0; p < 4; ++p) {
      b.AChnl(p, busPt, voltages[p], nullptr);
      b.AChnl(4 + p, lineCt, currents[p], nullptr);
      b.AChnl(8 + p, hvCt, currents[p], nullptr);
      b.AChnl(12 + p, genCt, currents[p], nullptr);
      b.AChnl(16 + p, genPt, voltages[p], nullptr);
    }
    b.AChnl(20, rotor, wir::Q_DCV, "1#发电机转子电压");
    b.DChnl(0, lineCt, wir::DF_PLAIN, "东湖一线开关A相位置", wir::SIG_BREAKER);
    b.DChnl(1, genCt, wir::DF_PLAIN, "1#发电机保护动作", wir::SIG_PROTECTION);
  }
  CWIRFile& File() { return b.File(); }
  UNIT1_STRUCT Unit(uint32_t id) { return b.U1(id); }
};

struct Opening {
  std::string name;
  int templateId;
  std::function<void(Station&)> run;
};

int Equip(Station& s, uint32_t unit) {
  UNIT1_STRUCT u = s.Unit(unit);
  std::vector<UNIT2_STRUCT> sensors;
  return RunEquipDialog(&s.File(), u, nullptr, sensors);
}

const std::vector<Opening>& Openings() {
  static const std::vector<Opening> openings = {
      {"bus", 606, [](Station& s) { Equip(s, s.bus); }},
      {"line", 607, [](Station& s) { Equip(s, s.line); }},
      {"main transformer", 604, [](Station& s) { Equip(s, s.mainTr); }},
      {"station transformer", 649, [](Station& s) { Equip(s, s.auxTr); }},
      {"excitation transformer", 650, [](Station& s) { Equip(s, s.exciTr); }},
      {"generator", 603, [](Station& s) { Equip(s, s.gen); }},
      {"exciter", 605, [](Station& s) { Equip(s, s.exciter); }},
      {"voltage channel", 646, [](Station& s) { RunAChnlDlg(s.File(), 0, nullptr); }},
      {"current channel", 646, [](Station& s) { RunAChnlDlg(s.File(), 4, nullptr); }},
      {"DC channel", 646, [](Station& s) { RunAChnlDlg(s.File(), 20, nullptr); }},
      {"free analog channel", 646, [](Station& s) { RunAChnlDlg(s.File(), 30, nullptr); }},
      {"voltage group", 645, [](Station& s) { RunAChnlGroupDlg(s.File(), 0, 4, nullptr); }},
      {"current group of three", 645, [](Station& s) { RunAChnlGroupDlg(s.File(), 4, 3, nullptr); }},
      {"digital channel", 614, [](Station& s) { RunDChnlDlg(s.File(), 0, nullptr); }},
      {"free digital channel", 614, [](Station& s) { RunDChnlDlg(s.File(), 5, nullptr); }},
      {"sensor list", 640, [](Station& s) { adv::RunU2ListDlg(&s.File(), nullptr); }},
      {"unit channels", 648, [](Station& s) { adv::RunU1ChnlsDlg(&s.File(), nullptr); }},
      {"line directions", 654, [](Station& s) { adv::RunLineCurDirDlg(&s.File(), nullptr); }},
      {"main transformer balance", 642, [](Station& s) { adv::RunBalanceTrmDlg(&s.File(), wir::TRN_MAIN, nullptr); }},
      {"autotransformer balance", 647, [](Station& s) { adv::RunBalanceTrmcwDlg(&s.File(), nullptr); }},
      {"generator balance", 652, [](Station& s) { adv::RunBalancePwrDlg(&s.File(), nullptr); }},
      {"unit balance", 653, [](Station& s) { adv::RunBalancePTGDlg(&s.File(), nullptr); }},
      {"pumped storage", 616,
       [](Station& s) {
         s.File().GetHead()->wRType = wir::RT_RI2Z_PUMPED;
         adv::RunPumpStorageDlg(&s.File(), nullptr);
       }},
  };
  return openings;
}

// What each opening shows wrong at the desktop font of `pt`.
std::vector<std::string> ProblemsAt(int pt) {
  EditingMode mode;
  DesktopFont font(pt);
  std::vector<std::string> problems;
  for (const Opening& o : Openings()) {
    Station station;
    prompt::Script script;
    bool opened = false;
    test::OnNextDialog(o.templateId, [&](Dialog& d) {
      opened = true;
      (void)QTest::qWaitForWindowActive(&d);
      QApplication::processEvents();
      if (const char* dir = std::getenv("QX_SHOTS"))
        d.grab().save(QString("%1/%2_%3pt_%4.png").arg(dir).arg(o.templateId).arg(pt).arg(QString::fromStdString(o.name).replace(' ', '_')));
      for (const std::string& p : textfit::CutTexts(&d)) problems.push_back(o.name + ": " + p);
      for (const std::string& p : textfit::Overlaps(&d)) problems.push_back(o.name + ": " + p);
      for (CGridCtrl* g : d.findChildren<CGridCtrl*>())
        for (const std::string& p : textfit::GridProblems(g)) problems.push_back(o.name + ": " + p);
      if (d.isVisible()) test::Press(d, IDCANCEL);
      if (d.isVisible()) d.done(IDCANCEL);
    });
    o.run(station);
    test::ClearDialogScripts();
    if (!opened) problems.push_back(o.name + ": did not open");
  }
  return problems;
}

TEST(DialogFonts, EveryTemplateShowsItsTextsWhole) {
  for (int pt : {9, 11, 13}) {
    SCOPED_TRACE(pt);
    for (const std::string& p : ProblemsAt(pt)) ADD_FAILURE() << pt << " pt: " << p;
  }
}

std::vector<std::string> WindowProblems(QWidget* w) {
  std::vector<std::string> out = textfit::CutTexts(w);
  for (const std::string& p : textfit::Overlaps(w)) out.push_back(p);
  return out;
}

// The editor's two forms and its about box at a larger desktop font: texts
// whole, and the equipment tab's rows of add buttons inside the form, clear
// of the list above and of the buttons below.
class EditorFonts : public shelltest::ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(EditorFonts, FormsAndAboutBoxShowTheirTextsWhole) {
  DesktopFont font(GetParam());
  Station station;
  const std::string path = shelltest::TempPath("fonts.wirf");
  ASSERT_TRUE(station.b.WriteTo(path));
  ASSERT_NE(Open(path, 0x3F2), nullptr);
  for (const std::string& p : WindowProblems(Frame()->GetTabView(0))) ADD_FAILURE() << "device form: " << p;

  QTabBar* tabs = Frame()->GetTabCtrl();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  shelltest::Drain();
  auto* form = dynamic_cast<CU1View*>(Frame()->GetTabView(1));
  ASSERT_TRUE(form && form->isVisible());
  for (const std::string& p : WindowProblems(form)) ADD_FAILURE() << "equipment form: " << p;
  const QRect list = form->item(IDC_U1_UNITS)->geometry();
  const QRect below = form->item(IDC_U1_FRAME)->geometry();
  for (int id : {IDC_U1_ADD_BUS, IDC_U1_ADD_LINE, IDC_U1_ADD_MAINTR, IDC_U1_ADD_AUXTR, IDC_U1_ADD_EXCITR,
                 IDC_U1_ADD_GENERATOR, IDC_U1_ADD_EXCITER}) {
    SCOPED_TRACE(id);
    const QRect r = form->item(id)->geometry();
    EXPECT_TRUE(form->rect().contains(r)) << r.right() << " of " << form->width();
    EXPECT_GT(r.top(), list.bottom());
    EXPECT_LT(r.bottom(), below.top());
  }
  EXPECT_TRUE(form->rect().contains(form->item(IDC_U1_MODIFY)->geometry()));
  if (const char* dir = std::getenv("QX_SHOTS")) {
    form->grab().save(QString("%1/644_%2pt.png").arg(dir).arg(GetParam()));
    Frame()->GetTabView(0)->grab().save(QString("%1/601_%2pt.png").arg(dir).arg(GetParam()));
  }

  bool opened = false;
  test::OnNextDialog(IDD_ABOUTBOX, [&](Dialog& d) {
    opened = true;
    for (const std::string& p : WindowProblems(&d)) ADD_FAILURE() << "about box: " << p;
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_TRUE(Command(ID_APP_ABOUT));
  EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(Points, EditorFonts, ::testing::Values(9, 11, 13));

}  // namespace
