/*
 * Builds a sample station, a table of functions that each open one dialog on it, and a visitor
 * that runs the table. For each entry the visitor arms a hook for the template id and then calls
 * the opener, which blocks in the dialog's modal loop while the hook hands the dialog to the
 * caller's check. The table refers to the station's unit ids and fixed channel numbers, so the two
 * must be changed together.
 */
#pragma once
// Every dialog template opened as the editor opens it, on a station that has
// one unit of every kind, sensors and channels of every kind: for tests that
// look at all the dialogs the same way.
#include <QApplication>
#include <QTest>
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
#include "tests/fixtures/wirbuilder.h"

namespace openings {

// Editing mode, as the entry point sets it.
struct EditingMode {
  // Only assigns globals; nothing puts them back, so code that runs later in the same process
  // still sees these values.
  EditingMode() {
    g_ShowFlags = 2;
    g_CellKindEdit = 1, g_CellKindList = 2, g_CellKindCombo = 3, g_CellKindCheck = 4;
  }
};

// A station with one unit of every kind, their sensors, and channels of every
// kind tied to them.
struct Station {
  // The openings below go up to analog channel 30 and digital channel 5, so the sizes given here
  // must leave room for those numbers.
  wirfix::WirBuilder b{wir::RT_RE3R, 2, 1};
  uint32_t bus, line, mainTr, autoTr, auxTr, exciTr, gen, exciter;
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
    // Has the same subtype as mainTr and differs from it in the winding kind.
    autoTr = b.Transformer("2#主变", wir::TRN_MAIN, wir::WIND_AUTO);
    b.CT(autoTr, "2#主变高压侧CT", 0, 0, 600.0, 5.0);
    gen = b.Generator("1#发电机");
    // Links the generator to the main transformer by id, so mainTr has to be created first.
    b.U1(gen).Gen.dwMainTrID = mainTr;
    const uint32_t genCt = b.CT(gen, "1#发电机机端CT", 0, 0, 10000.0, 5.0);
    const uint32_t genPt = b.PT(gen, "1#发电机机端PT", 0, 0, 10.5, 0.1);
    exciter = b.Exciter("1#励磁机", gen);
    const uint32_t rotor = b.DC(gen, "1#发电机转子电压变送器", wir::CHK_DCV, 1.0, 2.5, 0.5, "V");
    const uint8_t voltages[] = {wir::Q_UA, wir::Q_UB, wir::Q_UC, wir::Q_3U0};
    const uint8_t currents[] = {wir::Q_IA, wir::Q_IB, wir::Q_IC, wir::Q_3I0};
    // Each pass adds one quantity to five blocks of four channels: bus voltages at 0-3, line
    // currents at 4-7, transformer currents at 8-11, generator currents at 12-15 and generator
    // voltages at 16-19. With p = 3, channel 7 gets Q_3I0 of the line's sensor. The openings count
    // on 0 and 4 as block starts.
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
  // Returns a copy, so changes to the result do not reach the station's file.
  UNIT1_STRUCT Unit(uint32_t id) { return b.U1(id); }
};

// The run function must open a dialog with templateId, or VisitAll reports the name as missing.
struct Opening {
  std::string name;
  int templateId;
  std::function<void(Station&)> run;
};

// Edits a local copy of the unit and starts with an empty sensor list; both are dropped on return.
inline int Equip(Station& s, uint32_t unit) {
  UNIT1_STRUCT u = s.Unit(unit);
  std::vector<UNIT2_STRUCT> sensors;
  return RunEquipDialog(&s.File(), u, nullptr, sensors);
}

// Built once and shared. The functions capture nothing and get their station as an argument, so
// the table works with a new station each time. Some template ids repeat, because one template is
// shown for different channels.
inline const std::vector<Opening>& Openings() {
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
         // Changes the recorder type for this opening only, since the next one gets its own
         // station.
         s.File().GetHead()->wRType = wir::RT_RI2Z_PUMPED;
         adv::RunPumpStorageDlg(&s.File(), nullptr);
       }},
  };
  return openings;
}

// Opens every dialog on a fresh station, in editing mode and with the
// prompts scripted, and runs `look` inside its modal loop once it is active;
// a dialog that `look` leaves open is cancelled. Gives the names of the
// openings whose dialog did not open.
inline std::vector<std::string> VisitAll(const std::function<void(const Opening&, qxfw::Dialog&)>& look) {
  EditingMode mode;
  std::vector<std::string> missing;
  for (const Opening& o : Openings()) {
    Station station;
    qxfw::prompt::Script script;
    bool opened = false;
    // Armed before the opener runs, because that call does not return until the dialog is closed.
    qxfw::test::OnNextDialog(o.templateId, [&](qxfw::Dialog& d) {
      opened = true;
      (void)QTest::qWaitForWindowActive(&d);
      QApplication::processEvents();
      look(o, d);
      // The check may have closed the dialog already. If Cancel leaves it open, done() ends the
      // modal loop, without which run() would not return.
      if (d.isVisible()) qxfw::test::Press(d, qxfw::IDCANCEL);
      if (d.isVisible()) d.done(qxfw::IDCANCEL);
    });
    o.run(station);
    // A hook whose dialog did not open would otherwise stay armed with references to this pass's
    // locals, and could fire for a later entry with the same template id.
    qxfw::test::ClearDialogScripts();
    if (!opened) missing.push_back(o.name);
  }
  return missing;
}

}  // namespace openings
