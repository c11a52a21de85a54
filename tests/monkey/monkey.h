#pragma once
// A random user for the editor: opens it offscreen on a generated
// configuration and applies a seeded sequence of actions through the real
// windows (tabs, buttons, list rows, commands, dialogs, prompts), checking
// the configuration after every step. The same seed gives the same sequence.
#include <cstdint>
#include <QString>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class CU1View;
class CWIRDoc;
class CWIRFrame;
class CWIRFile;
class QWidget;
namespace qxfw {
namespace prompt {
class Script;
}
class Dialog;
class SingleDocTemplate;
}  // namespace qxfw

namespace monkey {

struct Options {
  uint32_t seed = 1;
  int steps = 200;
  // Editor mode (low four bits of the flags word); 0: the seed chooses,
  // mostly editing, sometimes viewing.
  int mode = 0;
  bool verbose = false;  // print every step
  // Also hold the map read back to the map held for the recorder types whose
  // files carry no map (a known open fault of the list edits).
  bool strict = false;
};

struct Result {
  bool ok = true;
  int failedStep = -1;
  std::string failure;             // names the seed, the step and the broken rule
  std::vector<std::string> trail;  // the steps, as done
};

// Runs one sequence. The editor is closed again before it returns.
Result Run(const Options& options);

// What the driver expects of the step it ran.
struct Expect {
  bool unchanged = false;        // no byte and no modified flag may change
  bool boxesAllowed = false;     // message boxes may appear unanswered
  bool mapComplete = true;       // the channel map must be valid afterwards
  bool editsInViewing = false;   // a command that viewing mode leaves working
  bool bytesKept = false;        // no byte may change; the modified flag may
};

class Driver {
 public:
  explicit Driver(const Options& options);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  Result Execute();

  // Opens the editor on `path` in `mode`; false when it did not open.
  bool Open(const std::string& path, int mode);
  void Close();

  CWIRFrame* Frame() const;
  CWIRDoc* Doc() const;
  CWIRFile* File() const;

  // One step by name, for replaying a short fixed sequence in a test.
  // Names are those the trail shows.
  bool Step(const std::string& name);

  // Checks the invariants of a configuration that is between commands.
  // Empty when all hold. Channels may keep the IDs in `removed`: deleting a
  // unit leaves the channels wired to its sensors as they were.
  static std::string CheckConfiguration(CWIRFile& f, const std::set<uint32_t>& removed);

  std::mt19937& Rng() { return rng_; }

 private:
  struct Action {
    const char* name;
    int weight;
    std::function<Expect()> run;
  };
  std::vector<Action> actions_;
  Options options_;
  std::mt19937 rng_;
  Result result_;
  std::vector<qxfw::SingleDocTemplate*> templates_;
  std::unique_ptr<QWidget> host_;
  std::string dir_;
  std::string path_;   // the file the editor was opened on
  int mode_ = 2;
  int fileCounter_ = 0;
  std::string stepText_;  // what the current step did, for the trail
  qxfw::prompt::Script* script_ = nullptr;  // the prompts of the current step
  bool boxesAllowed_ = false;    // the step typed values that may be refused
  int topDialogs_ = 0;           // dialogs opened by the step itself
  int lastTopTemplate_ = 0;
  bool configuredGroup_ = false;  // the group dialog opened on configured channels
  bool topEndedByPlan_ = false;  // the driver, not a button of it, ended the dialog
  bool refusedOK_ = false;
  bool stuckDialog_ = false;
  bool modalStuck_ = false;
  std::string modalStuckName_;
  bool reopened_ = false;
  std::string reopenPath_;
  std::string savedPath_;
  std::set<uint32_t> removedIDs_;
  std::string stepFault_;  // what the action itself saw go wrong

  // Opens the editor again on `path` after the step closed it; the step
  // then counts as bringing another file in.
  void ReopenAfterClose(const std::string& path);
  // Runs a command through its menu item or toolbar button, or by id.
  bool Gesture(unsigned id);

  void BuildActions();
  bool RunStep(int index, const Action& a);
  void Fail(int step, const std::string& what);

  // Random helpers.
  int Pick(int n);  // 0..n-1
  bool Chance(int percent);
  QString RandomName(bool allowInvalid);
  QString RandomNumberText(const QString& current, bool allowInvalid);

  // User gestures.
  void ClickTab(int tab);
  void ClickButton(QWidget* form, int id);
  void ClickListRow(QWidget* list, int row, bool doubleClick);
  bool Command(unsigned id);
  void Note(const std::string& text);

  // Dialogs: every template opening during a step is driven here.
  enum class Plan { UntouchedOK, Cancel, TouchOK, TouchCancel };
  Plan plan_ = Plan::Cancel;
  bool touchedTop_ = false;
  int dialogDepth_ = 0;
  void ArmDialogs();
  void DriveDialog(qxfw::Dialog& d);
  void TouchControls(qxfw::Dialog& d, bool nested);
  void EndDialog(qxfw::Dialog& d, bool ok);

  // The action bodies.
  Expect DeviceForm();
  Expect AddUnit();
  Expect ModifyUnit();
  Expect DeleteUnit();
  Expect ShowMapList();
  Expect ChannelDialog(bool analog);
  Expect ChannelGroup();
  Expect ChannelEdit(bool analog);
  Expect DigitalAll();
  Expect ImportIni(int which);  // 0 analog list, 1 digital list, 2 document
  Expect DocumentDialog();
  Expect Save();
  Expect SaveAs();
  Expect Reopen();
  Expect SaveExt();
  Expect SwitchTab();
  Expect Print();
  Expect PrintPreview();
  Expect PrintSetup();
  Expect StarMark();
  Expect SaveAndApply();
  Expect FileNew();
  Expect OpenCfg();
  Expect About();
  Expect AutoMatch();
  Expect Help();
  Expect Exit();

  std::string WriteIni();
  std::string NextPath(const char* ext);
  int SelectRow(bool analog, bool usedOnly);
  int PickUnitRow(CU1View*& view);  // a random row of the unit list, -1 when empty
  void SetPlan(Plan p);
  Plan RandomPlan(bool existing);
};

// The invariant of Save, Read and Save: the same bytes but the save time,
// and the map read back is the map held (strict: for every recorder type).
std::string CheckSaveReadSave(CWIRFile& f, bool strict = false);

}  // namespace monkey
