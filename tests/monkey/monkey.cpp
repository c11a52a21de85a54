/*
 * Drives the wiring editor with random user gestures drawn from one seeded generator and checks
 * after each step that the configuration still keeps its rules. Run creates a Driver, whose
 * Execute writes a start file, opens it in the editor and then draws weighted actions. RunStep
 * takes a snapshot, runs the action and holds the result against the Expect that the action
 * returned. Actions and dialog hooks report to RunStep through shared fields such as script_,
 * reopened_ and wrotePath_, which it sets up before the action. Dialogs run inside the gesture
 * that opens them, so plans and answers must be in place before that gesture. Notes gathered in
 * stepText_ become the trail and the failure text.
 */
#include "tests/monkey/monkey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QAction>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <sys/stat.h>
#include <sstream>

#include "controls/grid/gridctrl.h"
#include "editor/acview.h"
#include "editor/print/printdialog.h"
#include "editor/dcview.h"
#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/showwirfrm.h"
#include "editor/sysview.h"
#include "editor/u1view.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "model/records.h"
#include "model/wirfile.h"
#include "platform/core/file.h"
#include "platform/ui/dialog.h"
#include "platform/ui/docview.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "platform/ui/window.h"
#include "tests/fixtures/conbuilder.h"
#include "tests/fixtures/wirbuilder.h"

namespace monkey {
namespace {

// True when the pumped-storage block names what the dialog cannot show (a
// digital channel out of use, a transformer that is gone, or no block at
// all): its OK then stores what it shows.
bool PumpedBlockStale(CWIRFile& f) {
  // The block is read as 16 bytes followed by b[15] IDs of four bytes each. The size test stands
  // before the read of b[15], so a short block is stale without being indexed. With 24 bytes there
  // is room for (24 - 16) / 4 = 2 IDs, and a count of 3 makes the block stale.
  uint32_t size = 0;
  const auto* b = static_cast<const uint8_t*>(f.GetExData(size));
  if (!b || size < 16 || b[15] > (size - 16) / 4) return true;
  // Bytes 0, 3, 6, 9 and 12 hold digital channel indexes. The value 255 means no channel and
  // passes; any other index must lead to a channel that exists and is in use.
  for (int s = 0; s < 5; ++s) {
    const CHNL_STRUCT* c = b[3 * s] == 255 ? nullptr : f.GetDChnl(b[3 * s]);
    if (b[3 * s] != 255 && (!c || !c->byUsed)) return true;
  }
  // Each ID must resolve to a sensor of kind PT or CT. The copy by memcpy reads it without
  // assuming that the block is aligned for a 32-bit value.
  for (uint32_t k = 0; k < b[15] && 16 + 4 * k + 4 <= size; ++k) {
    uint32_t id;
    std::memcpy(&id, b + 16 + 4 * k, 4);
    const UNIT2_STRUCT* s = f.GetUnit2(id);
    if (!s || (s->byKind != wir::SENSOR_PT && s->byKind != wir::SENSOR_CT)) return true;
  }
  return false;
}

// Units and sensors go into one set because they share one range of IDs. RunStep takes the set
// before and after an action and treats the IDs missing afterwards as removed.
std::set<uint32_t> IDsOf(CWIRFile& f) {
  std::set<uint32_t> ids;
  auto* units = static_cast<UNIT1_STRUCT*>(f.GetUnit(1));
  for (int i = 0; units && i < f.GetCount(1); ++i) ids.insert(wirfix::Val(units[i].dwID));
  auto* sensors = static_cast<UNIT2_STRUCT*>(f.GetUnit(2));
  for (int i = 0; sensors && i < f.GetCount(2); ++i) ids.insert(wirfix::Val(sensors[i].dwID));
  return ids;
}

using qxfw::IDCANCEL;
using qxfw::IDNO;
using qxfw::IDOK;
using qxfw::IDYES;

// Every dialog template of the editor.
const int kTemplates[] = {603, 604, 605, 606, 607, 614, 616, 622, 640, 642, 645,
                          646, 647, 648, 649, 650, 652, 653, 654};

// Commands of the document that open a dialog of their own.
const unsigned kDocumentDialogs[] = {ID_U1_CHANNELS,         ID_LINE_CUR_DIR,      ID_CHECK_MAIN_TR_DIFF,
                                     ID_CHECK_AUTO_TR_DIFF,  ID_CHECK_STATION_TR_DIFF, ID_CHECK_GEN_TR_DIFF,
                                     ID_CHECK_GEN_DIFF,      ID_CHECK_EXCI_TR_DIFF, ID_PUMPED_STORAGE,
                                     ID_U2_LIST};

// Several rounds are run because handling one event may post another. Deferred deletions are sent
// explicitly, since processEvents may leave them waiting for an outer event loop, and closed
// windows have to be gone before the next look at the editor.
void Drain() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Where byte `off` of a snapshot of `f` lies: section, record, offset.
std::string Where(CWIRFile& f, size_t off) {
  // The order of the sections must be that of the snapshot. Each section passed is taken off the
  // offset: with two units, an offset of head size + one unit size + 4 leaves unit size + 4 after
  // the head and is shown as "unit 1 +4". The counts come from `f`, so the answer fits a snapshot
  // of `f` in its present state.
  const std::pair<const char*, size_t> sections[] = {
      {"head", sizeof(ZA2VOZI_HEAD)},
      {"unit", f.GetCount(1) * sizeof(UNIT1_STRUCT)},
      {"sensor", f.GetCount(2) * sizeof(UNIT2_STRUCT)},
      {"analog channel", f.GetCount(3) * sizeof(CHNL_STRUCT)},
      {"digital channel", f.GetCount(4) * sizeof(CHNL_STRUCT)},
      {"map entry", f.GetCount(12) * sizeof(U1U2CH_MAP)}};
  const size_t sizes[] = {sizeof(ZA2VOZI_HEAD), sizeof(UNIT1_STRUCT), sizeof(UNIT2_STRUCT),
                          sizeof(CHNL_STRUCT),  sizeof(CHNL_STRUCT),  sizeof(U1U2CH_MAP)};
  std::ostringstream s;
  for (int k = 0; k < 6; ++k) {
    if (off < sections[k].second) {
      s << sections[k].first;
      if (k) s << " " << off / sizes[k];
      s << " +" << off % sizes[k];
      return s.str();
    }
    off -= sections[k].second;
  }
  // What lies behind the map is extension data, and `off` is relative to its start by now. The
  // counts are printed too, as a changed count shifts everything behind it.
  uint32_t ex = 0;
  f.GetExData(ex);
  s << "extension data of " << ex << " bytes, +" << off << "; counts " << f.GetCount(1) << " " << f.GetCount(2) << " "
    << f.GetCount(3) << " " << f.GetCount(4) << " " << f.GetCount(12);
  return s.str();
}

// When one vector is the beginning of the other, the first difference is the length of the shorter
// one: {1,2,3} and {1,2,3,4} give "sizes 3 and 4, first difference at byte 3". Pass `f` only when
// it is the configuration as it stands after the step, because the text says so.
std::string Hex(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, CWIRFile* f = nullptr) {
  size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  std::ostringstream s;
  s << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << i;
  if (f) s << " (" << Where(*f, i) << " after the step)";
  return s.str();
}

// Text of a GBK name for a failure message.
std::string Shown(const char* gbk, size_t size) { return qxfw::FromGbk(gbk, strnlen(gbk, size)).toStdString(); }

// Types into a form's edit as a user would and leaves it.
void TypeInto(QWidget* w, const QString& text) {
  // Edits that a user could not type into are left alone. Selecting all and inserting replaces the
  // text through the edit's validator, as typing does, which setText would pass by.
  auto* e = qobject_cast<QLineEdit*>(w);
  if (!e || !e->isEnabled() || e->isReadOnly()) return;
  e->setFocus(Qt::TabFocusReason);
  e->selectAll();
  e->insert(text);
  // The forms check a field when it is left, so the focus has to move on. If it stays, or the
  // window is not active and Qt therefore delivers no focus change, the notification is sent by
  // hand in the line after this block.
  if (e->hasFocus()) {
    if (QWidget* next = e->nextInFocusChain(); next && next != e) next->setFocus(Qt::TabFocusReason);
  }
  if (e->hasFocus() || !e->window()->isActiveWindow()) qxfw::Notify(e, qxfw::KillFocus);
}

// setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. It is
// emitted here so that handlers of a user's choice run, even if the index is the one already
// shown.
void ChooseIn(QComboBox* c, int index) {
  if (!c || !c->isEnabled() || c->count() == 0) return;
  c->setCurrentIndex(index);
  emit c->activated(index);
}

// Gives 0 for a widget without a control ID. TouchControls and EndDialog take 0 as a widget to
// leave alone.
int CtrlId(QWidget* w) { return w->property("ctrlId").isValid() ? w->property("ctrlId").toInt() : 0; }

}  // namespace

// ------------------------------------------------------------ invariants

std::string Driver::CheckConfiguration(CWIRFile& f, const std::set<uint32_t>& removed) {
  // All breaches found are joined into one text, and an empty text means that the rules hold.
  // `removed` lists IDs that earlier steps took away; a channel may still name one of them.
  std::ostringstream err;
  // Unit IDs: unique, not 0, not above the counter.
  std::set<uint32_t> ids;
  const uint32_t counter = f.GetHead()->dwUID;
  auto* units = static_cast<UNIT1_STRUCT*>(f.GetUnit(1));
  for (int i = 0; units && i < f.GetCount(1); ++i) {
    // The insert fails on an ID already in the set, which is how a repeated one is found. With a
    // counter of 5, the IDs 1, 2, 2 report the third unit, and an ID of 6 is reported as above the
    // counter.
    uint32_t id = units[i].dwID;
    if (id == 0 || !ids.insert(id).second || id > counter)
      err << "unit " << i << " \"" << Shown(units[i].szName, sizeof units[i].szName) << "\" has ID " << id
          << " (0, repeated or above the counter " << counter << "); ";
  }
  // `ids` still holds the unit IDs here, so a sensor with the ID of a unit counts as repeated as
  // well.
  auto* sensors = static_cast<UNIT2_STRUCT*>(f.GetUnit(2));
  for (int i = 0; sensors && i < f.GetCount(2); ++i) {
    uint32_t id = sensors[i].dwID;
    if (id == 0 || !ids.insert(id).second || id > counter)
      err << "sensor " << i << " \"" << Shown(sensors[i].szName, sizeof sensors[i].szName) << "\" has ID " << id
          << " (0, repeated or above the counter " << counter << "); ";
  }
  // Channels name existing sensors; a digital channel may name its unit.
  for (int i = 0; i < f.GetCount(3); ++i) {
    // Unused channels and channels with sensor ID 0 are passed over. An ID that leads nowhere is a
    // breach unless a step is known to have removed its sensor.
    const CHNL_STRUCT* c = f.GetAChnl(i);
    if (c && c->byUsed && c->dwU2ID && !f.GetUnit2(c->dwU2ID) && !removed.count(wirfix::Val(c->dwU2ID)))
      err << "analog channel " << i << " \"" << Shown(c->szName, sizeof c->szName) << "\" names sensor "
          << c->dwU2ID << " that does not exist; ";
  }
  for (int i = 0; i < f.GetCount(4); ++i) {
    const CHNL_STRUCT* c = f.GetDChnl(i);
    if (c && c->byUsed && c->dwU2ID && !f.GetUnit2(c->dwU2ID) && !f.GetUnit1(c->dwU2ID) &&
        !removed.count(wirfix::Val(c->dwU2ID)))
      err << "digital channel " << i << " \"" << Shown(c->szName, sizeof c->szName) << "\" names ID "
          << c->dwU2ID << " that is neither a sensor nor a unit; ";
  }
  // Every map entry valid.
  auto* maps = static_cast<U1U2CH_MAP*>(f.GetUnit(12));
  for (int i = 0; maps && i < f.GetCount(12); ++i) {
    if (!f.U1U2CHMapIsValid(&maps[i]))
      err << "map entry " << i << " (channel " << maps[i].wChnl << ", unit " << maps[i].dwU1ID << ", sensor "
          << maps[i].dwU2ID << ", role " << maps[i].wRole << ", kind " << maps[i].wKind << ", code "
          << int(maps[i].byCode) << ") is not valid; ";
  }
  return err.str();
}

// The round trip starts from a copy, because saving completes the head and the editor's own
// configuration must not be altered by a check. An empty result means that all stages agreed.
std::string CheckSaveReadSave(CWIRFile& f) {
  CWIRFile copy;
  if (!copy.Copy(&f)) return "the configuration cannot be copied";
  qxcore::MemFile first;
  if (!copy.Save(first)) return "Save of the configuration failed";
  // Saving leaves the position behind the last byte written, so the file is rewound before it is
  // read.
  first.Seek(0, SEEK_SET);
  CWIRFile read;
  if (!read.Read(first)) return "the saved configuration cannot be read back";
  qxcore::MemFile second;
  if (!read.Save(second)) return "Save of the configuration read back failed";
  // The saved file must read back with the map the editor holds, entry by
  // entry: a map left empty is derived from the channels when the file is
  // read, and the files of some recorder types carry no map at all.
  if (wirfix::MapEntries(read) != wirfix::MapEntries(f)) {
    const auto held = wirfix::MapEntries(f), back = wirfix::MapEntries(read);
    std::ostringstream s;
    s << "the saved configuration reads back with another map (" << back.size() << " entries where the editor holds "
      << held.size() << ")";
    // Prints the entries of `a` that `b` lacks; the two calls below swap the lists to cover both
    // directions. binary_search needs its list sorted, so MapEntries has to return its entries in
    // order.
    auto show = [&s](const char* what, const std::vector<wirfix::MapKey>& a, const std::vector<wirfix::MapKey>& b) {
      for (const wirfix::MapKey& k : a)
        if (!std::binary_search(b.begin(), b.end(), k))
          s << "; " << what << " unit " << std::get<0>(k) << " role " << std::get<1>(k) << " kind " << std::get<2>(k)
            << " code " << std::get<3>(k) << " channel " << std::get<4>(k) << " sensor " << std::get<5>(k)
            << (std::get<6>(k) ? " reversed" : "");
    };
    show("held only:", held, back);
    show("read only:", back, held);
    return s.str();
  }
  std::vector<uint8_t> a = first.Data(), b = second.Data();
  // Bytes 222 to 225 hold the save time and may differ between two saves, so they are cleared on
  // both sides before the comparison. Data shorter than 226 bytes is left as it is.
  for (auto* v : {&a, &b})
    if (v->size() >= 226) std::fill(v->begin() + 222, v->begin() + 226, 0);
  if (a != b) return "Save, Read, Save gives other bytes: " + Hex(a, b);
  return "";
}

// ------------------------------------------------------------ the driver

Driver::Driver(const Options& options) : options_(options), rng_(options.seed), host_(std::make_unique<QWidget>()) {
  // The seed is part of the directory name, so that runs with different seeds keep their files
  // apart. If the directory cannot be made, NextPath builds on the path for an empty name instead.
  dir_ = wirfix::ProcessTempPath("monkey_" + std::to_string(options.seed));
  std::string cmd = "mkdir -p '" + dir_ + "'";
  if (std::system(cmd.c_str()) != 0) dir_ = wirfix::ProcessTempPath("");
  qxfw::SetAppTitle("QX2FCON");
  // The host widget plays the program that owns the editor: Open hands its handle to ShowWIRFrm,
  // and the message that the editor has closed is answered here with 0 and no further action. It
  // has to be registered before the first Open.
  qxfw::SetMainWindow(host_.get());
  qxfw::OnMessage(host_.get(), WM_WIRING_EDITOR_CLOSED, [](qxfw::WPARAM, qxfw::LPARAM) { return 0; });
  BuildActions();
}

// The editor is closed while host_ still exists. The main window pointer is cleared next, because
// host_ is destroyed with the members after this body and the pointer would outlive it.
Driver::~Driver() {
  Close();
  qxfw::SetMainWindow(nullptr);
}

// These three are asked afresh at each use instead of being kept, as a step may close the editor
// and open it again. Each gives null when the one before it does, so File() is null without a
// frame.
CWIRFrame* Driver::Frame() const { return g_pMainFrame.data(); }
CWIRDoc* Driver::Doc() const { return Frame() ? Frame()->GetWIRDoc() : nullptr; }
CWIRFile* Driver::File() const { return Doc() ? Doc()->GetWIRFile() : nullptr; }

// The mode and the path are kept for later steps: ReopenAfterClose opens in the same mode, and
// Reopen and Exit fall back on the path when nothing has been saved. The mode is merged into the
// low bits of the flags, so mode 2 gives 0x3F2.
bool Driver::Open(const std::string& path, int mode) {
  mode_ = mode;
  path_ = path;
  const uint32_t flags = 0x3F0u | static_cast<uint32_t>(mode);
  qxfw::SingleDocTemplate* t = ShowWIRFrm(path.c_str(), flags, qxfw::HandleOf(host_.get()));
  Drain();
  if (!t) return false;
  // The template is stored before the frame is tested, so that Close deletes it even when this
  // call fails. A reopened editor adds a further template to the list.
  templates_.push_back(t);
  if (!Frame()) return false;
  Frame()->activateWindow();
  // An inactive window is noted and not failed. TypeInto covers that case by sending the focus
  // notification itself.
  if (!QTest::qWaitForWindowActive(Frame(), 2000)) Note("(frame not active)");
  Drain();
  return true;
}

// The order matters. The hooks go first, since they point to this driver; then the document closes
// and Drain lets the deferred deletions happen; after that the templates can be deleted. A second
// call finds the list empty and the global null, so the destructor may follow the call in Execute.
void Driver::Close() {
  qxfw::test::ClearDialogScripts();
  if (g_pDocTemplate && g_pDocTemplate->GetOnlyDoc()) g_pDocTemplate->GetOnlyDoc()->OnCloseDocument();
  Drain();
  for (qxfw::SingleDocTemplate* t : templates_) delete t;
  templates_.clear();
  g_pDocTemplate = nullptr;
}

// Returns 0 to n - 1, and 0 for n of 1 or less without drawing a number; callers must rule out an
// empty list before they index with it. Chance(30) is true for draws of 0 to 29. All choices come
// from the one generator, so adding, removing or moving a call changes what a given seed does from
// there on.
int Driver::Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
bool Driver::Chance(int percent) { return Pick(100) < percent; }

// With allowInvalid a quarter of the names come from the second list: the empty one and those with
// a character that DeviceForm knows to be refused. A number is sometimes appended to a valid name,
// so "CT-1" and 42 give "CT-142".
QString Driver::RandomName(bool allowInvalid) {
  static const char* valid[] = {"1#母线", "2#线路", "1#主变", "厂用变", "TV甲", "CT-1", "A相电流", "x"};
  static const char* invalid[] = {"", "a,b", "名<字>", "x?y", "1.2", "a|b"};
  if (allowInvalid && Chance(25)) return qxfw::FromGbk(invalid[Pick(std::size(invalid))]);
  QString s = qxfw::FromGbk(valid[Pick(std::size(valid))]);
  if (Chance(30)) s += QString::number(Pick(100));
  return s;
}

// With allowInvalid, 20 percent of the results come from the invalid list, 16 percent (20 of the
// other 80) repeat the current text and 64 percent come from the valid list. Repeating the text
// covers a field typed anew with the same value.
QString Driver::RandomNumberText(const QString& current, bool allowInvalid) {
  static const char* valid[] = {"0", "1", "5", "10", "50", "57.735", "100", "110", "220", "600", "0.1", "1000", "2"};
  static const char* invalid[] = {"abc", "-1", "1e12", ""};
  if (allowInvalid && Chance(20)) return QString::fromLatin1(invalid[Pick(std::size(invalid))]);
  if (Chance(20)) return current;
  return QString::fromLatin1(valid[Pick(std::size(valid))]);
}

// Appends to the record of the current step, separated by a blank. RunStep starts the record with
// the action's name, so the finished text reads as the sequence of gestures.
void Driver::Note(const std::string& text) {
  if (!stepText_.empty()) stepText_ += " ";
  stepText_ += text;
}

// Keeps the first failure and drops later ones. RunStep counts on this: it goes through its checks
// without stopping, and a later message is often a consequence of the first. The seed and step
// number in the text are what is needed to run the case again.
void Driver::Fail(int step, const std::string& what) {
  if (!result_.ok) return;
  result_.ok = false;
  result_.failedStep = step;
  result_.failure = "seed " + std::to_string(options_.seed) + " step " + std::to_string(step) + " (" + stepText_ +
                    "): " + what;
}

// ------------------------------------------------------------ gestures

void Driver::ClickTab(int tab) {
  // The click goes to the tab bar itself, so the device form gets its chance to refuse being left.
  // A caller that depends on the tab has to ask for the current one afterwards, since the request
  // may fail.
  QTabBar* bar = Frame()->GetTabCtrl();
  if (!bar || tab < 0 || tab >= bar->count()) return;
  const int from = Frame()->GetCurrentTab();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  Drain();
  if (from == 0 && tab != 0 && Frame()->GetCurrentTab() == 0) {
    // The device form refused a name or the threshold and holds the focus
    // in that edit: type what it takes, as its box asks, and go again.
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Without a focused edit, the cause is looked for among the empty name fields. The loop does
    // not stop at the first, so the last empty one of the three is mended.
    if (!e) {
      auto* host = dynamic_cast<qxfw::ControlHost*>(Frame()->GetTabView(0));
      for (int id : {IDC_SYS_STATION, IDC_SYS_STATION_NO, IDC_SYS_RECORDER})
        if (auto* edit = host ? host->itemAs<QLineEdit>(id) : nullptr; edit && edit->text().trimmed().isEmpty())
          e = edit;
    }
    if (e) {
      // The threshold takes a number and the other fields a valid name. The tab is then clicked
      // once more, and there is no third attempt.
      const QString text = CtrlId(e) == IDC_SYS_THRESHOLD ? QStringLiteral("10") : RandomName(false);
      Note("mend form=" + text.toStdString());
      TypeInto(e, text);
      Drain();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
      Drain();
    }
  }
}

void Driver::ClickButton(QWidget* form, int id) {
  // The button is looked up by its control ID. One that is missing, disabled or hidden is noted
  // and not failed, as a random walk meets such buttons in the normal course.
  auto* host = dynamic_cast<qxfw::ControlHost*>(form);
  auto* b = host ? qobject_cast<QAbstractButton*>(host->item(id)) : nullptr;
  if (!b || !b->isEnabled() || !b->isVisible()) {
    Note("(button " + std::to_string(id) + " not available)");
    return;
  }
  // If the button opens a modal dialog, click() returns after that dialog has ended, so its hook
  // has already run by the next line.
  b->click();
  Drain();
}

void Driver::ClickListRow(QWidget* list, int row, bool doubleClick) {
  // Item views take mouse events on their viewport, so both branches deliver the row's rectangle
  // and the viewport to click. A row that does not exist leaves without a click, as does a widget
  // of another type.
  QRect r;
  QWidget* port = nullptr;
  if (auto* t = qobject_cast<QTreeWidget*>(list)) {
    QTreeWidgetItem* it = t->topLevelItem(row);
    if (!it) return;
    t->scrollToItem(it);
    int column = Pick(std::max(1, t->columnCount()));
    r = t->visualItemRect(it);
    // Aims at the middle of the chosen column. For x = 150 and a rectangle 40 wide, the left edge
    // moves to 130 and the centre lies at about 150. A column scrolled out of view leaves the
    // rectangle where it was.
    int x = t->header()->sectionViewportPosition(column) + t->header()->sectionSize(column) / 2;
    if (x > 0 && x < t->viewport()->width()) r.moveLeft(x - r.width() / 2);
    port = t->viewport();
  } else if (auto* l = qobject_cast<QListWidget*>(list)) {
    QListWidgetItem* it = l->item(row);
    if (!it) return;
    l->scrollToItem(it);
    r = l->visualItemRect(it);
    port = l->viewport();
  }
  if (!port) return;
  // Keeps the point inside the viewport: with a width of 100, a centre at 180 becomes 98. The
  // inner max keeps the upper bound from falling below 1, which std::clamp requires.
  QPoint p(std::clamp(r.center().x(), 1, std::max(1, port->width() - 2)), r.center().y());
  if (doubleClick) {
    QTest::mouseDClick(port, Qt::LeftButton, {}, p);
  } else {
    QTest::mouseClick(port, Qt::LeftButton, {}, p);
  }
  Drain();
}

bool Driver::Command(unsigned id) {
  // The command states are refreshed first, so that the command is judged by the selection and tab
  // the step has just set. The result tells callers such as Save and Reopen whether the command
  // ran at all.
  Frame()->UpdateCmdUI();
  bool ran = Frame()->ExecuteCommand(id);
  Drain();
  if (!ran) Note("(disabled)");
  return ran;
}

// ------------------------------------------------------------ dialogs

void Driver::SetPlan(Plan p) {
  // The plan has to be set before the gesture that opens the dialog, because DriveDialog reads it
  // while that gesture runs. The names are indexed by the enum value, so their order must follow
  // that of Plan.
  plan_ = p;
  static const char* names[] = {"untouched-OK", "Cancel", "touch-OK", "touch-Cancel"};
  Note(std::string("[") + names[static_cast<int>(p)] + "]");
}

// For something that exists the shares are 20 percent untouched OK, 15 Cancel, 15 touch and
// Cancel, 50 touch and OK. Otherwise the first 35 percent all fall to Cancel, because an untouched
// OK on a new item would create it and could not be held to change nothing.
Driver::Plan Driver::RandomPlan(bool existing) {
  int r = Pick(100);
  if (existing && r < 20) return Plan::UntouchedOK;
  if (r < 35) return Plan::Cancel;
  if (r < 50) return Plan::TouchCancel;
  return Plan::TouchOK;
}

// Every known template gets a hook, since a gesture may open a dialog that the action did not
// name. RunStep removes the hooks after the action.
void Driver::ArmDialogs() {
  for (int id : kTemplates) qxfw::test::OnNextDialog(id, [this](qxfw::Dialog& d) { DriveDialog(d); });
}

void Driver::DriveDialog(qxfw::Dialog& d) {
  const int id = d.property("templateId").toInt();
  // The hook is set again before anything is touched, so that a dialog of the same template is
  // driven too when it opens later in the step or from inside this one.
  qxfw::test::OnNextDialog(id, [this](qxfw::Dialog& next) { DriveDialog(next); });
  // The depth is 1 for the dialog that the action opened and higher for those opened from it. The
  // top one follows the action's plan; a nested one draws its own, half OK and half Cancel.
  ++dialogDepth_;
  const bool top = dialogDepth_ == 1;
  Plan p = top ? plan_ : (Chance(50) ? Plan::TouchOK : Plan::Cancel);
  Note("{" + std::to_string(id));
  if (top) {
    topDialogs_++;
    lastTopTemplate_ = id;
    // The group dialog offers Delete only on a configured group.
    if (id == 645) configuredGroup_ = d.item(6012) && !d.item(6012)->isHidden();
  }
  if (p == Plan::TouchOK || p == Plan::TouchCancel) TouchControls(d, !top);
  // A button pressed while touching may have closed the dialog already. topEndedByPlan_ then stays
  // false, and RunStep no longer demands that the configuration is unchanged, because the plan did
  // not decide how the dialog ended.
  if (d.isVisible()) {
    EndDialog(d, p == Plan::TouchOK || p == Plan::UntouchedOK);
    if (top) topEndedByPlan_ = true;
  } else {
    Note("ended by a button");
  }
  Note("}");
  --dialogDepth_;
}

void Driver::TouchControls(qxfw::Dialog& d, bool nested) {
  // Collects the visible and enabled controls of the kinds handled below. OK and Cancel are left
  // out, so that ending the dialog stays with the plan and EndDialog.
  std::vector<QWidget*> controls;
  for (QWidget* w : d.findChildren<QWidget*>()) {
    const int id = CtrlId(w);
    if (id == 0 || id == IDOK || id == IDCANCEL) continue;
    if (!w->isVisible() || !w->isEnabled()) continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
        qobject_cast<QTreeWidget*>(w) || qobject_cast<QListWidget*>(w) || dynamic_cast<CGridCtrl*>(w))
      controls.push_back(w);
  }
  if (controls.empty()) return;
  // Random input may be refused with a message box, so from the first touch on such boxes are no
  // failure of the step.
  boxesAllowed_ = true;
  const int n = 1 + Pick(4);
  // One to four touches are made. The dialog is tested before each, as a button may have ended it,
  // and the chosen control is tested again because an earlier touch may have hidden or disabled
  // it.
  for (int k = 0; k < n && d.isVisible(); ++k) {
    QWidget* w = controls[Pick(static_cast<int>(controls.size()))];
    const int id = CtrlId(w);
    if (!w->isVisible() || !w->isEnabled()) continue;
    if (auto* g = dynamic_cast<CGridCtrl*>(w)) {
      TypeIntoGrid(g);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->isReadOnly()) continue;
      // The present text decides what is typed: "57.735" parses and gets a number, while "CT-1" or
      // an empty field gets a name. Invalid input stays rare: names allow it in 15 percent of
      // cases and then pick it in 25, which is under 4 percent together.
      bool number = false;
      e->text().toDouble(&number);
      QString text = number ? RandomNumberText(e->text(), Chance(15)) : RandomName(Chance(15));
      Note("e" + std::to_string(id) + "=" + text.toStdString());
      qxfw::test::SetText(d, id, text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      if (c->count() == 0) continue;
      int index = Pick(c->count());
      Note("c" + std::to_string(id) + "=" + std::to_string(index));
      qxfw::test::Choose(d, id, index);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      // Check boxes and radio buttons are abstract buttons as well, so this test has to come
      // before the general one. There most of the clicks would be skipped by chance.
      Note("x" + std::to_string(id));
      qobject_cast<QAbstractButton*>(w)->click();
    } else if (qobject_cast<QAbstractButton*>(w)) {
      // Other buttons open dialogs of their own or end this one; a nested
      // dialog presses them less, so that the depth stays small.
      if (!Chance(nested ? 15 : 40)) continue;
      Note("b" + std::to_string(id));
      // The Delete buttons of the channel dialogs ask before they free.
      const int dialogId = d.property("templateId").toInt();
      if (id == 6012 && (dialogId == 645 || dialogId == 646)) {
        const bool yes = Chance(60);
        Note(yes ? "yes" : "no");
        // The answer must be waiting before the button is pressed, since the question is asked and
        // answered while the press is still running.
        script_->Push(yes ? IDYES : IDNO);
      }
      qxfw::test::Press(d, id);
    } else {
      // The remaining controls are trees and lists. Some of the clicks are double clicks, which
      // may open a nested dialog.
      int rows = 0;
      if (auto* t = qobject_cast<QTreeWidget*>(w)) rows = t->topLevelItemCount();
      if (auto* l = qobject_cast<QListWidget*>(w)) rows = l->count();
      if (rows == 0) continue;
      int row = Pick(rows);
      Note("r" + std::to_string(id) + "=" + std::to_string(row));
      ClickListRow(w, row, Chance(30));
    }
    Drain();
  }
}

// Types into a cell of a grid as a user would: a click opens its editor,
// Return ends it.
void Driver::TypeIntoGrid(CGridCtrl* grid) {
  // The fixed rows and columns are left out, as are read-only cells; a grid with nothing else is
  // left untouched.
  std::vector<std::pair<int, int>> cells;
  for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount(); ++r)
    for (int c = grid->GetFixedColumnCount(); c < grid->GetColumnCount(); ++c)
      if (const GRID_CELL* cell = grid->GetCell(r, c); cell && cell->nType != GVT_READONLY) cells.push_back({r, c});
  if (cells.empty()) return;
  const auto [r, c] = cells[Pick(static_cast<int>(cells.size()))];
  Note("g" + std::to_string(r) + "," + std::to_string(c));
  grid->SetFocusCell(r, c);
  grid->OnEditCell(r, c, GK_LBUTTON);
  Drain();
  QWidget* editor = grid->GetInPlaceEditor();
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    if (list->count() > 0) {
      const int index = Pick(list->count());
      Note("=" + std::to_string(index));
      list->setCurrentIndex(index);
      emit list->activated(index);
      Drain();
    }
    // Choosing an entry may already have closed the editor. The grid is therefore asked again, and
    // Return is sent only if this list is still the one in place.
    if (grid->GetInPlaceEditor() == list) QTest::keyClick(list, Qt::Key_Return);
  } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
    bool number = false;
    e->text().toDouble(&number);
    const QString text = number ? RandomNumberText(e->text(), Chance(15)) : RandomName(Chance(15));
    Note("=" + text.toStdString());
    e->selectAll();
    e->insert(text);
    QTest::keyClick(e, Qt::Key_Return);
  }
  Drain();
}

void Driver::EndDialog(qxfw::Dialog& d, bool ok) {
  // OK is pressed up to three times, with a mended field between the attempts. If that does not
  // close the dialog, the code falls through to Cancel, so a plan with OK can still end in a
  // Cancel. Both ways set refusedOK_, which tells RunStep that an untouched OK did not stay
  // untouched.
  if (ok) {
    for (int tries = 0; tries < 3 && d.isVisible(); ++tries) {
      qxfw::test::Press(d, IDOK);
      Drain();
      if (!d.isVisible()) {
        Note("OK");
        return;
      }
      // The dialog refused: the message put the focus on the field to mend.
      QWidget* f = QApplication::focusWidget();
      if (auto* e = qobject_cast<QLineEdit*>(f); e && d.isAncestorOf(e) && CtrlId(e) && Chance(60)) {
        bool number = false;
        e->text().toDouble(&number);
        // An empty field does not show what it takes and is given a number here; a text that is no
        // number is replaced by a name. Invalid values are ruled out, as this is meant to satisfy
        // the dialog.
        const QString text = number || e->text().isEmpty() ? RandomNumberText("1", false) : RandomName(false);
        Note("mend e" + std::to_string(CtrlId(e)) + "=" + text.toStdString());
        refusedOK_ = true;
        qxfw::test::SetText(d, CtrlId(e), text);
      } else {
        break;
      }
    }
    if (!d.isVisible()) {
      Note("OK");
      return;
    }
    Note("refused");
    refusedOK_ = true;
  }
  qxfw::test::Press(d, IDCANCEL);
  Drain();
  Note("Cancel");
  // A dialog that ignores Cancel is forced to end, so that its modal loop returns and the run can
  // go on. The flag makes RunStep report it as a failure.
  if (d.isVisible()) {
    Note("(stays open on Cancel)");
    stuckDialog_ = true;
    d.done(IDCANCEL);
  }
}

// ------------------------------------------------------------ helpers

std::string Driver::NextPath(const char* ext) {
  // The counter rises with every call, so no path comes twice from one driver. Execute takes the
  // first, f1, for the start file. SaveAs depends on fresh paths, because it takes the existence
  // of the file as a sign that it was written.
  return dir_ + "/f" + std::to_string(++fileCounter_) + "." + ext;
}

std::string Driver::WriteIni() {
  // A message-concentrator INI with a few analog and digital entries.
  std::string text = "[Public]\nName=mk\n[SVCB]\n";
  // Each section gets one to six entries. The numbers after "a" and "d" are drawn from 0 to 49
  // independently, so two entries may name the same one.
  const int na = 1 + Pick(6);
  static const char* phases[] = {"A", "B", "C", "N"};
  static const char* kinds[] = {"ACC", "ACV"};
  for (int i = 0; i < na; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "DO=d%d,Picked,a%d,%s,%s,%d,1,%d,463,0,50\n", i, Pick(50),
                  phases[Pick(4)], kinds[Pick(2)], 100 + Pick(1000), 100 + Pick(1000));
    text += line;
  }
  text += "[GOCB]\n";
  const int nd = 1 + Pick(6);
  for (int i = 0; i < nd; ++i) {
    char line[120];
    std::snprintf(line, sizeof line, "DO=g%d,Picked,d%d,x,Other,Normal\n", i, Pick(50));
    text += line;
  }
  std::string path = NextPath("ini");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

int Driver::SelectRow(bool analog, bool usedOnly) {
  // Tab 2 holds the analog and tab 3 the digital channels. The row is clicked and stays selected
  // for the command that follows. The result is -1 when there is no list or no row, and callers
  // then give up the step.
  ClickTab(analog ? 2 : 3);
  auto* view = dynamic_cast<CWIRView*>(Frame()->GetTabView(analog ? 2 : 3));
  if (!view) return -1;
  QTreeWidget* list = view->GetListCtrl();
  const int rows = list->topLevelItemCount();
  if (rows == 0) return -1;
  int row = Pick(rows);
  if (usedOnly) {
    std::vector<int> used;
    for (int i = 0; i < rows; ++i)
      if (CHNL_STRUCT* c = view->GetRowRecord(i); c && c->byUsed) used.push_back(i);
    // With no used channel in the list, the row drawn from all rows above stays in force.
    if (!used.empty()) row = used[Pick(static_cast<int>(used.size()))];
  }
  ClickListRow(list, row, false);
  Note("row " + std::to_string(row));
  return row;
}

// ------------------------------------------------------------ actions

Expect Driver::SwitchTab() {
  int tab = Pick(4);
  Note("tab " + std::to_string(tab));
  ClickTab(tab);
  Expect e;
  e.boxesAllowed = true;  // leaving the device form checks its names
  return e;
}

Expect Driver::DeviceForm() {
  ClickTab(0);
  Expect e;
  e.boxesAllowed = true;
  if (Frame()->GetCurrentTab() != 0) return e;
  QWidget* form = Frame()->GetTabView(0);
  auto* host = dynamic_cast<qxfw::ControlHost*>(form);
  if (!host) return e;
  // Of eight draws, 0 and 1 go to the two board lists, 2 to 4 to the three names (hence what - 2),
  // and 5 to 7 to the default branch with the remaining fields.
  const int what = Pick(8);
  auto combo = [&](int id) { return host->itemAs<QComboBox>(id); };
  switch (what) {
    case 0:
    case 1: {
      int id = what == 0 ? IDC_SYS_ANALOG : IDC_SYS_DIGITAL;
      QComboBox* c = combo(id);
      if (!c || c->count() == 0) break;
      int index = Pick(c->count());
      Note("boards " + std::to_string(id) + "=" + std::to_string(index));
      ChooseIn(c, index);
      break;
    }
    case 2:
    case 3:
    case 4: {
      static const int ids[] = {IDC_SYS_STATION, IDC_SYS_STATION_NO, IDC_SYS_RECORDER};
      int id = ids[what - 2];
      QString text = RandomName(true);
      Note("name " + std::to_string(id) + "=" + text.toStdString());
      TypeInto(host->item(id), text);
      Drain();
      // Repeats the form's rule for names, so that the driver knows whether the text was refused:
      // an empty name, or one with any of the listed characters, is followed by a valid one.
      const std::string typed = qxfw::ToGbk(text.trimmed());
      if (typed.empty() || typed.find_first_of(",<>?*|\\/.:") != std::string::npos) {
        // The form refused the name: type one it takes, as its box asks.
        text = RandomName(false);
        Note("mend=" + text.toStdString());
        TypeInto(host->item(id), text);
      }
      break;
    }
    default: {
      // The hidden button answers its mnemonic, Alt+#.
      if (auto* b = host->itemAs<QAbstractButton>(IDC_SYS_ADVANCED); b && b->isEnabled()) {
        Note("alt+#");
        b->click();
        Drain();
      }
      static const int ids[] = {IDC_SYS_MODEL, IDC_SYS_ADBITS, IDC_SYS_FREQ, IDC_SYS_THRESHOLD};
      int id = ids[Pick(4)];
      if (id == IDC_SYS_THRESHOLD) {
        QString text = RandomNumberText("10", true);
        Note("threshold=" + text.toStdString());
        TypeInto(host->item(id), text);
        Drain();
        // A box recorded during this step is taken as the sign that the form refused the
        // threshold, and a value it takes is typed over it.
        if (!script_->Prompts().empty()) {
          Note("mend=10");
          TypeInto(host->item(id), QStringLiteral("10"));
        }
      } else if (QComboBox* c = combo(id); c && c->count()) {
        int index = Pick(c->count());
        Note("list " + std::to_string(id) + "=" + std::to_string(index));
        ChooseIn(c, index);
      }
      break;
    }
  }
  Drain();
  // Leaving the tab commits the form, so that the step owns its change.
  int tab = 1 + Pick(3);
  Note("leave to " + std::to_string(tab));
  ClickTab(tab);
  return e;
}

Expect Driver::AddUnit() {
  ClickTab(1);
  static const int ids[] = {IDC_U1_ADD_BUS,    IDC_U1_ADD_LINE,      IDC_U1_ADD_MAINTR, IDC_U1_ADD_AUXTR,
                            IDC_U1_ADD_EXCITR, IDC_U1_ADD_GENERATOR, IDC_U1_ADD_EXCITER};
  int id = ids[Pick(7)];
  Plan p = RandomPlan(false);
  SetPlan(p);
  Note("add " + std::to_string(id));
  ClickButton(Frame()->GetTabView(1), id);
  Expect e;
  // Both kinds of Cancel must leave the configuration alone. An OK adds a unit, so nothing is
  // demanded for it.
  e.unchanged = p == Plan::Cancel || p == Plan::TouchCancel;
  return e;
}

// Returns a random row of the unit list and hands the view back through the reference. On -1 the
// view may be null, so callers leave before they use it.
int Driver::PickUnitRow(CU1View*& view) {
  ClickTab(1);
  view = dynamic_cast<CU1View*>(Frame()->GetTabView(1));
  if (!view || view->UnitList()->topLevelItemCount() == 0) return -1;
  return Pick(view->UnitList()->topLevelItemCount());
}

Expect Driver::ModifyUnit() {
  CU1View* view = nullptr;
  const int row = PickUnitRow(view);
  Expect e;
  if (row < 0) return e;
  Plan p = RandomPlan(true);
  SetPlan(p);
  Note("modify row " + std::to_string(row));
  // Two ways lead to the same dialog: a double click on the row, or a single click that selects it
  // followed by the Modify button.
  bool dbl = Chance(50);
  ClickListRow(view->UnitList(), row, dbl);
  if (!dbl) ClickButton(view, IDC_U1_MODIFY);
  e.unchanged = p != Plan::TouchOK;
  return e;
}

Expect Driver::DeleteUnit() {
  CU1View* view = nullptr;
  const int row = PickUnitRow(view);
  Expect e;
  if (row < 0) return e;
  const bool yes = Chance(60);
  script_->Push(yes ? IDYES : IDNO);
  Note("delete row " + std::to_string(row) + (yes ? " yes" : " no"));
  ClickListRow(view->UnitList(), row, false);
  ClickButton(view, IDC_U1_DELETE);
  // A No to the question must leave every byte and the modified flag as they were. After a Yes the
  // ID is missing from the next set, and RunStep enters it as removed.
  e.unchanged = !yes;
  return e;
}

Expect Driver::ShowMapList() {
  ClickTab(1);
  Note("map list");
  ClickButton(Frame()->GetTabView(1), IDC_U1_SHOW_MAP);
  Expect e;
  e.unchanged = true;
  return e;
}

Expect Driver::ChannelDialog(bool analog) {
  int row = SelectRow(analog, Chance(70));
  Expect e;
  if (row < 0) return e;
  CHNL_STRUCT* c = dynamic_cast<CWIRView*>(Frame()->GetTabView(analog ? 2 : 3))->GetRowRecord(row);
  // Whether the channel is used is read before the dialog runs, because an OK may configure it. An
  // untouched OK is bound to change nothing only on a channel that was in use; on a free one it
  // would be a new definition.
  const bool used = c && c->byUsed;
  if (options_.verbose && c) {
    const UNIT2_STRUCT* s = File()->GetUnit2(c->dwU2ID);
    const UNIT1_STRUCT* u = s ? File()->GetUnit1(wirfix::Val(s->dwOwner)) : nullptr;
    std::printf("  channel %d: used %d kind %d code %d unit type %d.%d sensor %u (%s kind %d owner %u type %d.%d)\n",
                row, c->byUsed, c->byKind, c->byCode, c->byU1Type, c->byU1SubType, wirfix::Val(c->dwU2ID),
                s ? "exists" : "none", s ? s->byKind : 0, s ? wirfix::Val(s->dwOwner) : 0, u ? u->byType : 0,
                u ? u->bySubType : 0);
  }
  Plan p = RandomPlan(used);
  SetPlan(p);
  if (Chance(50)) {
    Note("double click");
    auto* view = dynamic_cast<CWIRView*>(Frame()->GetTabView(analog ? 2 : 3));
    ClickListRow(view->GetListCtrl(), row, true);
  } else {
    Command(ID_ONE_CHANNEL);
  }
  e.unchanged = p == Plan::Cancel || p == Plan::TouchCancel || (p == Plan::UntouchedOK && used);
  return e;
}

Expect Driver::ChannelGroup() {
  int row = SelectRow(true, Chance(50));
  Expect e;
  if (row < 0) return e;
  Plan p = RandomPlan(true);
  SetPlan(p);
  // DriveDialog sets configuredGroup_ while this command runs, so what to expect can be worked out
  // only after it.
  Command(ID_CHANNEL_GROUP);
  // An untouched OK makes a new group, and keeps a configured one.
  e.unchanged = p == Plan::Cancel || p == Plan::TouchCancel || (p == Plan::UntouchedOK && configuredGroup_);
  return e;
}

Expect Driver::ChannelEdit(bool analog) {
  SelectRow(analog, Chance(60));
  static const unsigned cmds[] = {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_DELETE};
  static const char* names[] = {"copy", "cut", "paste", "delete"};
  int k = Pick(4);
  Note(names[k]);
  // Cut and Delete ask before they free a configured channel.
  const bool yes = Chance(70);
  if (k == 1 || k == 3) script_->Push(yes ? IDYES : IDNO);
  if (Chance(30)) {
    // The keys of the list: Ctrl+C, Ctrl+X, Ctrl+V, and Ctrl+D or Delete.
    static const Qt::Key keys[] = {Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_D};
    const bool del = k == 3 && Chance(50);
    Note(del ? "(Delete key)" : "(Ctrl key)");
    Frame()->UpdateCmdUI();
    QWidget* target = QApplication::focusWidget();
    // The key must reach the editor. If the focus is nowhere or in another window, the frame gets
    // it.
    if (!target || !Frame()->isAncestorOf(target)) target = Frame();
    QTest::keyClick(target, del ? Qt::Key_Delete : keys[k], del ? Qt::NoModifier : Qt::ControlModifier);
    Drain();
  } else {
    Gesture(cmds[k]);
  }
  Expect e;
  // An answer no longer pending shows that the question was asked. If it was asked and answered
  // No, nothing may change. If no question came, the answer is still in the script, and the step
  // promises nothing.
  const bool asked = (k == 1 || k == 3) && script_->Pending() == 0;
  e.unchanged = k == 0 || (asked && !yes);
  return e;
}

Expect Driver::DigitalAll() {
  ClickTab(3);
  const bool del = Chance(50);
  Note(del ? "delete all" : "default all");
  Command(del ? ID_DELETE_ALL : ID_DEFAULT_DEFINITIONS);
  Expect e;
  e.boxesAllowed = true;
  return e;
}

Expect Driver::ImportIni(int which) {
  static const char* names[] = {"analog", "digital", "document"};
  Note(std::string("import ") + names[which]);
  const bool cancel = Chance(15);
  if (cancel) {
    script_->Push(IDCANCEL);
    Note("cancel");
  } else {
    // The path answers the file prompt. The import for the whole document gets a second answer,
    // Yes or No, for the question that may follow the choice of file.
    script_->Push(qxfw::prompt::Answer(IDOK, WriteIni()));
    if (which == 2) script_->Push(Chance(50) ? IDYES : IDNO);
  }
  if (which < 2) ClickTab(which == 0 ? 2 : 3);
  Gesture(which == 0 ? ID_IMPORT_SV_INI : which == 1 ? ID_IMPORT_GOOSE_INI : ID_IMPORT_DAU);
  Expect e;
  e.unchanged = cancel;
  e.boxesAllowed = true;  // "nothing to import": without "Record" options the blocks are left out
  return e;
}

Expect Driver::DocumentDialog() {
  unsigned id = kDocumentDialogs[Pick(static_cast<int>(std::size(kDocumentDialogs)))];
  Plan p = RandomPlan(true);
  SetPlan(p);
  Note("command " + std::to_string(id));
  Gesture(id);
  Expect e;
  // An untouched OK counts as a step that changes nothing. RunStep lifts this for template 616
  // when the pumped-storage block was stale before the step.
  e.unchanged = p != Plan::TouchOK;
  e.boxesAllowed = true;  // the commands explain why they cannot run
  return e;
}

Expect Driver::Save() {
  Note("save");
  Expect e;
  e.boxesAllowed = true;
  e.editsInViewing = true;  // Save completes the head (counts, offsets)  // the device form may refuse its names
  e.saves = true;
  if (!Command(ID_FILE_SAVE)) return e;
  savedPath_ = Doc()->GetPathName();
  // A modified flag that is still set means that the save did not go through. wrotePath_ is
  // therefore filled only when it is clear, and RunStep then compares the file on disk with the
  // editor.
  if (!Doc()->IsModified()) wrotePath_ = savedPath_;
  return e;
}

Expect Driver::SaveAs() {
  std::string path = NextPath("wirf");
  Note("save as " + path.substr(path.rfind('/') + 1));
  script_->Push(qxfw::prompt::Answer(IDOK, path));
  Expect e;
  e.boxesAllowed = true;
  e.editsInViewing = true;
  e.saves = true;
  if (Command(ID_FILE_SAVE_AS) && Doc()->GetPathName() == path) savedPath_ = path;
  // A titled document keeps its own path: the file is written all the same.
  struct stat st;
  // The path is new in this run, so a file found there comes from this command.
  if (::stat(path.c_str(), &st) == 0) wrotePath_ = path;
  return e;
}

Expect Driver::Reopen() {
  Expect e;
  e.boxesAllowed = true;
  // Prefers the file last saved and falls back on the one the run was opened with. RunStep reads
  // the same path again and expects the editor to hold its contents.
  std::string path = savedPath_.empty() ? path_ : savedPath_;
  Note("reopen " + path.substr(path.rfind('/') + 1));
  script_->Push(qxfw::prompt::Answer(IDOK, path));
  if (Doc()->IsModified()) script_->Push(IDYES);
  e.editsInViewing = true;  // another file comes in
  reopened_ = Command(ID_FILE_OPEN);
  reopenPath_ = path;
  return e;
}

Expect Driver::SaveExt() {
  Note("save ext");
  script_->Push(qxfw::prompt::Answer(IDOK, NextPath("ext")));
  Command(ID_SAVE_EXT);
  Expect e;
  e.unchanged = true;
  return e;
}


// ------------------------------------------------------------ commands that keep the configuration

namespace {
// What a step that must change no byte and not the modified flag expects.
Expect Kept() {
  Expect e;
  e.unchanged = true;
  return e;
}
}  // namespace

// Runs a command either through its menu action or directly, so that both ways are exercised. A
// command without an action goes the direct way. The result tells whether it ran, and False is the
// answer for a disabled one.
bool Driver::Gesture(unsigned id) {
  Frame()->UpdateCmdUI();
  QAction* a = Frame()->ActionFor(id);
  if (!a || Chance(40)) return Command(id);
  Note("(menu)");
  if (!a->isEnabled()) {
    Note("(disabled)");
    return false;
  }
  a->trigger();
  Drain();
  return true;
}

void Driver::ReopenAfterClose(const std::string& path) {
  Drain();
  // reopened_ tells RunStep that another document came in, so the comparison with the state before
  // the step is dropped and one with the file takes its place. The editor must be open again here,
  // as RunStep needs a frame once the action returns.
  reopened_ = true;
  reopenPath_ = path;
  Note("reopen " + path.substr(path.rfind('/') + 1));
  if (!Open(path, mode_)) stepFault_ = "the editor does not open " + path + " again";
}

Expect Driver::Print() {
  ClickTab(Pick(4));
  Note("print from tab " + std::to_string(Frame()->GetCurrentTab()));
  PrintDialogScript::Answer a;
  // Draws of 0 and 1 cancel the print dialog, 2 and 3 accept it and cancel the file prompt, and 4
  // to 9 print to a new PDF. Whichever is drawn, the configuration must stay as it was.
  const int how = Pick(10);
  std::string pdf;
  if (how < 2) {
    a.id = IDCANCEL;
    Note("cancel");
  } else {
    a.choice.printToFile = true;
    if (Chance(30)) a.choice.fromPage = a.choice.toPage = 1;
    if (how < 4) {
      Note("cancel the file");
      script_->Push(IDCANCEL);
    } else {
      pdf = NextPath("pdf");
      script_->Push(qxfw::prompt::Answer(IDOK, pdf));
    }
  }
  PrintDialogScript dialogs({a});
  Gesture(ID_FILE_PRINT);
  Drain();  // the device form and the unit list pass print on to the analog list
  // Exactly one dialog is expected, also when the tab passes the command on to the analog list.
  // After a full run the PDF must exist and hold at least one byte.
  if (dialogs.Dialogs().size() != 1)
    stepFault_ = "print showed " + std::to_string(dialogs.Dialogs().size()) + " print dialogs";
  struct stat st;
  if (!pdf.empty() && (::stat(pdf.c_str(), &st) != 0 || st.st_size == 0)) stepFault_ = "print wrote no " + pdf;
  return Kept();
}

Expect Driver::PrintPreview() {
  ClickTab(Pick(4));
  const int tab = Frame()->GetCurrentTab();
  Note("preview from tab " + std::to_string(tab));
  bool shown = false;
  // The preview is modal, so the gesture below returns only when it has been closed. The timer
  // keeps firing inside the preview's event loop, finds it as the active modal widget and closes
  // it by Escape or by close().
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dlg = dynamic_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    shown = true;
    if (Chance(50)) {
      Note("escape");
      QTest::keyClick(dlg, Qt::Key_Escape);
    } else {
      Note("close");
      dlg->close();
    }
  });
  poll.start();
  Gesture(ID_FILE_PRINT_PREVIEW);
  Drain();
  poll.stop();
  if (!shown) stepFault_ = "print preview showed no preview";
  // The preview takes the place of the view for a while; the tab it was started from has to be
  // current and visible again afterwards.
  if (Frame()->GetCurrentTab() != tab || !Frame()->GetTabView(tab)->isVisible())
    stepFault_ = "after the preview the tab " + std::to_string(tab) + " is not shown";
  return Kept();
}

Expect Driver::PrintSetup() {
  ClickTab(Pick(4));
  const bool ok = Chance(60);
  Note(std::string("print setup from tab ") + std::to_string(Frame()->GetCurrentTab()) + (ok ? " OK" : " cancel"));
  PrintDialogScript::Answer a;
  if (!ok) a.id = IDCANCEL;
  PrintDialogScript dialogs({a});
  const bool ran = Gesture(ID_FILE_PRINT_SETUP);
  // The dialog is asked for only if the command ran, since a disabled command rightly shows none.
  if (ran && (dialogs.Dialogs().size() != 1 || !dialogs.Dialogs()[0].setupOnly))
    stepFault_ = "print setup showed no setup dialog";
  return Kept();
}

Expect Driver::StarMark() {
  Note("star mark");
  Frame()->UpdateCmdUI();
  QTest::keyClick(Frame(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  Drain();
  Expect e;
  e.bytesKept = true;  // the mark marks the document modified, and no record
  return e;
}

Expect Driver::SaveAndApply() {
  Expect e;
  e.boxesAllowed = true;  // the device form may refuse its names
  e.saves = true;
  const bool yes = Chance(60);
  std::string path = Doc()->GetPathName();
  Note(std::string("save and apply ") + (yes ? "yes" : "no"));
  script_->Push(yes ? IDYES : IDNO);
  // An untitled document also asks for a file name, so a second answer is queued behind the Yes or
  // No. The path is kept, because it is needed to open the file after the editor has closed.
  if (path.empty()) {
    path = NextPath("wirf");
    script_->Push(qxfw::prompt::Answer(IDOK, path));
  }
  Frame()->UpdateCmdUI();
  QAction* a = Frame()->ActionFor(ID_SAVE_AND_APPLY);
  if (!Frame()->IsCommandEnabled(ID_SAVE_AND_APPLY)) {
    Note("(disabled)");
    e.unchanged = true;
    return e;
  }
  // The editor closes by a posted message: what it wrote is read here,
  // before the close goes through.
  if (a && Chance(50)) {
    Note("(button)");
    a->trigger();
  } else {
    Frame()->ExecuteCommand(ID_SAVE_AND_APPLY);
  }
  if (!yes) {
    Drain();
    e.unchanged = true;
    return e;
  }
  // Saving puts the map in its file order: compare with what a save of the
  // held configuration reads back as.
  std::vector<uint8_t> held;
  {
    // The copy keeps the editor's own configuration out of this save. If one of the stages fails,
    // `held` stays empty and the comparison below reports a difference.
    CWIRFile copy;
    qxcore::MemFile m;
    if (copy.Copy(File()) && copy.Save(m)) {
      m.Seek(0, SEEK_SET);
      CWIRFile read;
      if (read.Read(m)) held = wirfix::Snapshot(read);
    }
  }
  // The posted close goes through here and takes the document with it, so everything needed from
  // it must have been read before this line.
  Drain();
  if (Frame() && qxfw::IsWindow(Frame()->GetSafeHwnd())) return e;  // the device form or the file refused
  savedPath_ = path;
  ReopenAfterClose(path);
  if (File()) {
    std::vector<uint8_t> now = wirfix::Snapshot(*File());
    for (auto* v : {&held, &now})
      if (v->size() >= 226) std::fill(v->begin() + 222, v->begin() + 226, 0);  // the save time
    if (now != held) stepFault_ = "the applied file differs from what the editor held: " + Hex(held, now, File());
  }
  e.editsInViewing = true;
  return e;
}

Expect Driver::FileNew() {
  Expect e;
  e.boxesAllowed = true;
  e.editsInViewing = true;  // another document comes in
  const bool yes = Chance(50);
  Note(std::string("new ") + (yes ? "yes" : "no"));
  script_->Push(yes ? IDYES : IDNO);
  const size_t asked = script_->Prompts().size();
  if (!Gesture(ID_FILE_NEW)) return e;
  // The count of prompts shows whether the question came up at all. An unmodified document may be
  // replaced without one, and then the queued No has no effect.
  if (!yes && script_->Prompts().size() > asked) {
    e.unchanged = true;  // the edits were kept
    return e;
  }
  // reopenPath_ stays empty, so RunStep drops the comparison with the earlier state and has no
  // file to compare with either.
  reopened_ = true;  // an empty document
  return e;
}

Expect Driver::OpenCfg() {
  Note("open cfg");
  Gesture(ID_OPEN_CFG);
  return Kept();
}

Expect Driver::About() {
  SetPlan(RandomPlan(true));
  Note("about");
  Gesture(ID_APP_ABOUT);
  return Kept();
}

Expect Driver::AutoMatch() {
  Frame()->UpdateCmdUI();
  const bool on = Frame()->IsCommandEnabled(ID_AUTO_MATCH);
  Note(std::string("auto match ") + (on ? "enabled" : "disabled"));
  if (on) stepFault_ = "automatic matching is enabled, and does nothing";
  Gesture(ID_AUTO_MATCH);
  return Kept();
}

Expect Driver::Help() {
  Note("F1");
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target && Frame()->isAncestorOf(target) ? target : Frame(), Qt::Key_F1);
  Drain();
  return Kept();
}

Expect Driver::Exit() {
  Expect e;
  e.boxesAllowed = true;
  const bool yes = Chance(50);
  Note(std::string("exit ") + (yes ? "yes" : "no"));
  script_->Push(yes ? IDYES : IDNO);
  // The path is read before the command, as the document is gone after a close. A document without
  // a path falls back on the last saved file, and then on the file the run was opened with.
  std::string path = Doc()->GetPathName();
  if (path.empty()) path = savedPath_.empty() ? path_ : savedPath_;
  if (!Gesture(Chance(80) ? ID_APP_EXIT : ID_APP_EXIT_TOOL)) return e;
  if (Frame() && qxfw::IsWindow(Frame()->GetSafeHwnd())) {
    e.unchanged = true;  // a refused close keeps everything
    return e;
  }
  ReopenAfterClose(path);
  e.editsInViewing = true;
  return e;
}

void Driver::BuildActions() {
  // The weights are relative and add up to 112, so "document-dialog" comes up in about 12 of 112
  // steps. The names serve Step for its lookup and open the text of each step. The order counts
  // too: moving an entry changes which action a seed draws.
  actions_ = {
      {"tab", 4, [this] { return SwitchTab(); }},
      {"device", 8, [this] { return DeviceForm(); }},
      {"add-unit", 10, [this] { return AddUnit(); }},
      {"modify-unit", 10, [this] { return ModifyUnit(); }},
      {"delete-unit", 4, [this] { return DeleteUnit(); }},
      {"map-list", 1, [this] { return ShowMapList(); }},
      {"analog-channel", 10, [this] { return ChannelDialog(true); }},
      {"digital-channel", 6, [this] { return ChannelDialog(false); }},
      {"analog-group", 6, [this] { return ChannelGroup(); }},
      {"analog-edit", 8, [this] { return ChannelEdit(true); }},
      {"digital-edit", 6, [this] { return ChannelEdit(false); }},
      {"digital-all", 1, [this] { return DigitalAll(); }},
      {"import-sv", 2, [this] { return ImportIni(0); }},
      {"import-goose", 2, [this] { return ImportIni(1); }},
      {"import-dau", 2, [this] { return ImportIni(2); }},
      {"document-dialog", 12, [this] { return DocumentDialog(); }},
      {"save", 3, [this] { return Save(); }},
      {"save-as", 2, [this] { return SaveAs(); }},
      {"reopen", 2, [this] { return Reopen(); }},
      {"save-ext", 1, [this] { return SaveExt(); }},
      {"print", 1, [this] { return Print(); }},
      {"print-preview", 1, [this] { return PrintPreview(); }},
      {"print-setup", 1, [this] { return PrintSetup(); }},
      {"star-mark", 2, [this] { return StarMark(); }},
      {"save-apply", 1, [this] { return SaveAndApply(); }},
      {"new", 1, [this] { return FileNew(); }},
      {"open-cfg", 1, [this] { return OpenCfg(); }},
      {"about", 1, [this] { return About(); }},
      {"auto-match", 1, [this] { return AutoMatch(); }},
      {"help", 1, [this] { return Help(); }},
      {"exit", 1, [this] { return Exit(); }},
  };
}

// Runs one action by name, numbered by the steps already in the trail. The caller must have opened
// the editor, as RunStep uses its configuration at once. An unknown name counts as a failure.
bool Driver::Step(const std::string& name) {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (name == actions_[i].name) return RunStep(static_cast<int>(result_.trail.size()), actions_[i]);
  }
  Fail(static_cast<int>(result_.trail.size()), "no action " + name);
  return false;
}

bool Driver::RunStep(int index, const Action& a) {
  stepText_ = a.name;
  CWIRFile* f = File();
  // All that is compared later has to be taken before the action runs: the bytes, the IDs, the
  // state of the pumped-storage block and the modified flag.
  const std::vector<uint8_t> before = wirfix::Snapshot(*f);
  const std::set<uint32_t> idsBefore = IDsOf(*f);
  const bool pumpedStale = PumpedBlockStale(*f);
  const bool modifiedBefore = Doc()->IsModified();
  // The script lives as long as this call, so script_ is valid only while the action runs and is
  // set back to null afterwards. The local object stays for the checks on unanswered prompts.
  qxfw::prompt::Script script;
  script_ = &script;
  boxesAllowed_ = false;
  topDialogs_ = 0;
  lastTopTemplate_ = 0;
  configuredGroup_ = false;
  topEndedByPlan_ = false;
  refusedOK_ = false;
  stuckDialog_ = false;
  reopened_ = false;
  reopenPath_.clear();
  wrotePath_.clear();
  stepFault_.clear();
  ArmDialogs();
  Expect e = a.run();
  Drain();
  qxfw::test::ClearDialogScripts();
  script_ = nullptr;
  // Adds each prompt to the step's text: up to 24 characters of a message box, or a fixed word for
  // a file prompt. This has to happen before the text goes into the trail.
  for (const auto& r : script.Prompts()) {
    std::string text = qxfw::FromGbk(r.text).left(24).simplified().toStdString();
    if (r.kind != qxfw::prompt::Record::Box) text = r.kind == qxfw::prompt::Record::OpenFile ? "open-file" : "save-file";
    Note("<" + text + (r.answered ? "" : " (unanswered)") + ">");
  }
  result_.trail.push_back(stepText_);
  if (options_.verbose) std::printf("step %d: %s\n", index, stepText_.c_str());

  // Must come before the next use of File(), which is null when the editor is gone.
  if (!Frame() || !qxfw::IsWindow(Frame()->GetSafeHwnd())) {
    Fail(index, "the editor closed");
    return false;
  }
  if (!stepFault_.empty()) Fail(index, stepFault_);
  if (stuckDialog_) Fail(index, "a dialog stays open after Cancel");
  if (modalStuck_) Fail(index, "a window stayed open that nothing drove: " + modalStuckName_);
  if (topDialogs_ > 0 && plan_ != Plan::Cancel) boxesAllowed_ = true;  // a stored value may be refused
  if (!e.boxesAllowed && !boxesAllowed_) {
    for (const auto& r : script.Prompts())
      if (!r.answered) Fail(index, "unexpected message box: " + qxfw::FromGbk(r.text).toStdString());
  }
  f = File();
  const std::vector<uint8_t> after = wirfix::Snapshot(*f);
  // Removing a unit or a sensor (the delete command, an emptied sensor row
  // of an equipment dialog, the sensor list) leaves the channels wired to it
  // with their IDs; the lists show what they find.
  const std::set<uint32_t> idsAfter = IDsOf(*f);
  // The set grows over the whole run, because a channel may keep the ID of a removed sensor for
  // many steps.
  for (uint32_t id : idsBefore)
    if (!idsAfter.count(id)) removedIDs_.insert(id);
  const bool modifiedAfter = Doc()->IsModified();
  // A Cancel, an untouched OK on what existed, and anything in viewing mode
  // leave every byte as it was.
  bool mustKeep = e.unchanged;
  // Starting from what the action expects, these lines lift the demand for the cases in which a
  // change is legitimate. The viewing mode stands last on purpose: it sets the demand again,
  // whatever the lines before it decided.
  if (topDialogs_ > 0 && !topEndedByPlan_) mustKeep = false;  // a button of the dialog ended it
  if (reopened_) mustKeep = false;
  // An OK refused on the values as loaded made the driver mend fields.
  if (refusedOK_) mustKeep = false;
  if (lastTopTemplate_ == 616 && pumpedStale) mustKeep = false;
  // A legacy file lacks values that the dialogs propose (a transformer's
  // rating, say): an untouched OK on what it converted may store them.
  if (legacyStart_ && plan_ == Plan::UntouchedOK) mustKeep = false;
  // In viewing mode nothing but saving and opening another file changes a
  // byte.
  if (mode_ == 1 && !e.editsInViewing) mustKeep = true;
  // bytesKept asks for equal bytes without asking for an equal modified flag, which is what the
  // star mark needs. `unchanged` asks for both, the flag being checked in the next test.
  if ((mustKeep || (e.bytesKept && !reopened_)) && before != after)
    Fail(index, "the configuration changed: " + Hex(before, after, f));
  if (mustKeep && modifiedAfter != modifiedBefore && !reopened_)
    Fail(index, std::string("the modified flag changed to ") + (modifiedAfter ? "set" : "clear"));
  if (e.mapComplete) {
    std::string err = CheckConfiguration(*f, removedIDs_);
    if (!err.empty()) Fail(index, err);
  }
  // The round trip is checked after every step that gets this far, also when nothing changed, so a
  // state that cannot be saved is noticed at the step that caused it.
  if (std::string err = CheckSaveReadSave(*f); !err.empty()) Fail(index, err);
  // A change of bytes marks the document, but for a save that wrote them.
  if (before != after && !modifiedAfter && !reopened_ && !e.saves)
    Fail(index, "the configuration changed and the document is not marked modified: " + Hex(before, after, f));
  // What a save wrote is what the editor holds.
  if (!wrotePath_.empty()) {
    // The file is read anew from disk and compared as a snapshot, so that the check does not
    // depend on what the editor believes it wrote.
    CWIRFile disk;
    if (!disk.Read(wrotePath_.c_str()))
      Fail(index, "the file the step saved does not read: " + wrotePath_);
    else if (wirfix::Snapshot(disk) != after)
      Fail(index, "the saved file differs from what the editor holds: " + Hex(wirfix::Snapshot(disk), after, f));
  }
  if (reopened_ && !reopenPath_.empty()) {
    CWIRFile disk;
    if (disk.Read(reopenPath_.c_str()) && wirfix::Snapshot(disk) != after)
      Fail(index, "the reopened configuration differs from its file: " + Hex(wirfix::Snapshot(disk), after));
  }
  return result_.ok;
}

Result Driver::Execute() {
  // The configuration this run starts from.
  static const uint16_t types[] = {wir::RT_RE3R, wir::RT_RE3R, wir::RT_DU3R, wir::RT_RI2Z_PUMPED, wir::RT_VA3_2X,
                                   wir::RT_RI2Z, wir::RT_DA2};
  // wir::RT_RE3R stands in the list twice and is therefore drawn in 2 of 7 runs. Further draws
  // choose the two other arguments of the builder, each 1 or 2.
  uint16_t rtype = types[Pick(static_cast<int>(std::size(types)))];
  wirfix::WirBuilder b(rtype, static_cast<uint8_t>(1 + Pick(2)), static_cast<uint8_t>(1 + Pick(2)));
  int ach = 0, dch = 0;
  // Channels are handed out in ascending order by the two lambdas. Once the builder's count is
  // used up they do nothing, so small configurations simply wire fewer quantities.
  const int nac = b.File().GetCount(3), ndc = b.File().GetCount(4);
  auto analog = [&](uint32_t sensor, uint8_t code) {
    if (ach < nac) b.AChnl(ach++, sensor, code);
  };
  auto digital = [&](uint32_t id) {
    if (dch < ndc) b.DChnl(dch++, id);
  };
  // The bus is always there, as the line refers to it; the other equipment is added by chance. The
  // returned IDs are what ties the sensors to their units and the channels to their sensors.
  uint32_t bus = b.Bus("1#母线", 220);
  if (Chance(80)) {
    uint32_t pt = b.PT(bus, "1#母线PT");
    for (uint8_t q : {wir::Q_UA, wir::Q_UB, wir::Q_UC, wir::Q_3U0}) analog(pt, q);
  }
  if (Chance(70)) {
    uint32_t line = b.Line("1#线路", bus);
    uint32_t ct = b.CT(line, "1#线路CT", wir::SIDE_LINE);
    for (uint8_t q : {wir::Q_IA, wir::Q_IB, wir::Q_IC}) analog(ct, q);
    digital(line);
  }
  if (Chance(60)) {
    uint32_t tr = b.Transformer("1#主变", wir::TRN_MAIN, Chance(50) ? wir::WIND_TWO : wir::WIND_THREE);
    uint32_t hv = b.CT(tr, "主变高压CT", wir::SIDE_HV);
    uint32_t lv = b.CT(tr, "主变低压CT", wir::SIDE_LV);
    for (uint8_t q : {wir::Q_IA, wir::Q_IB, wir::Q_IC}) analog(hv, q);
    for (uint8_t q : {wir::Q_IA, wir::Q_IB, wir::Q_IC}) analog(lv, q);
    // This digital channel names a sensor, while the one of the line names a unit.
    // CheckConfiguration accepts both forms.
    digital(hv);
  }
  if (Chance(50)) {
    uint32_t gen = b.Generator("1#发电机");
    uint32_t ct = b.CT(gen, "机端CT", wir::SIDE_TERMINAL);
    for (uint8_t q : {wir::Q_IA, wir::Q_IB, wir::Q_IC}) analog(ct, q);
    if (Chance(50)) b.Exciter("1#励磁机", gen);
  }
  // Now and then the run starts from a legacy file, which the editor reads
  // converted.
  legacyStart_ = Chance(15);
  // A legacy start writes the fixed substation fixture, and the configuration built above is not
  // used. The flag stays set for the whole run, since RunStep eases its rule for an untouched OK
  // by it.
  const std::string start = NextPath(legacyStart_ ? "con" : "wirf");
  const bool written = legacyStart_ ? wirfix::WriteBytes(start, fixtures::legacy::BuildCon(fixtures::legacy::SubstationCon()))
                                    : b.WriteTo(start);
  if (!written) {
    Fail(0, "the start configuration cannot be written");
    return result_;
  }
  // A mode given in the options wins; otherwise one run in ten uses mode 1, the viewing mode, and
  // the rest mode 2. A given mode also saves a draw, so the same seed takes another course with
  // and without it.
  int mode = options_.mode ? options_.mode : (Chance(10) ? 1 : 2);
  if (options_.verbose) std::printf("type %d, mode %d%s\n", rtype, mode, legacyStart_ ? ", legacy file" : "");
  if (!Open(start, mode)) {
    Fail(0, "the editor does not open " + start);
    return result_;
  }
  // A window that nothing drives (a box outside the prompt service, a
  // dialog without a template) would wait for ever: close it and fail.
  QTimer guard;
  QWidget* seen = nullptr;
  int ticks = 0;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    // The timer also fires inside a modal loop. The tick that first sees a window only remembers
    // it, and ten more ticks of 500 ms with the same window follow before it counts as stuck,
    // about five seconds. Any change of window starts the count again.
    if (m && m == seen) {
      if (++ticks >= 10) {
        modalStuck_ = true;
        modalStuckName_ = m->metaObject()->className() + std::string(" ") + m->windowTitle().toStdString();
        m->close();
        // A dialog may ignore close(), so reject() is called as well to end its loop and let the
        // step return.
        if (auto* dlg = qobject_cast<QDialog*>(m)) dlg->reject();
        ticks = 0;
      }
    } else {
      seen = m;
      ticks = 0;
    }
  });
  guard.start(500);

  std::vector<int> weights;
  for (const Action& a : actions_) weights.push_back(a.weight);
  // An action is drawn in proportion to its weight, from the same generator as all other choices.
  // The loop ends at the first step that fails, because later ones would start from a broken
  // state.
  std::discrete_distribution<int> choose(weights.begin(), weights.end());
  for (int i = 0; i < options_.steps; ++i) {
    const Action& a = actions_[choose(rng_)];
    if (!RunStep(i, a)) break;
  }
  guard.stop();
  Close();
  return result_;
}

Result Run(const Options& options) {
  Driver d(options);
  return d.Execute();
}

}  // namespace monkey
