// The device-parameter form (tab 0) driven through its widgets in a whole
// editor run, with the prompts scripted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QKeyEvent>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/textutil.h"
#include "dialogs/channel/chnlutil.h"
#include "editor/acview.h"
#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/showwirfrm.h"
#include "editor/sysview.h"
#include "editor/wirdoc.h"
#include "editor/wirframe.h"
#include "model/wirfile.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "platform/ui/window.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using qxfw::prompt::Script;

constexpr uint32_t kEdit = 2 | SHOW_SAVE | SHOW_SAVE_AS;  // editing, Save and Save As enabled
// Neither save flag is set here, and the tests expect disabled lists, read-only edits and no
// commit in this mode.
constexpr uint32_t kView = 1;

// Handling one event can post another, so a single pass would not settle a close or a tab change;
// five passes give such chains room. Deferred deletions are sent by name because processEvents()
// leaves them pending when no event loop is running.
void Drain() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

std::string TempPath(const std::string& name) { return wirfix::ProcessTempPath(name); }

// The caller passes the size of the array, 48 for szStation and szRecorder. The result is GBK
// bytes, so its size() counts two for a Chinese character.
std::string Field(const char* f, size_t n) { return std::string(f, wir::NameLen(f, n)); }

// Narrow literals stand for GBK text in these tests: they are compared directly with head fields
// and converted here for comparison with widgets. W takes UTF-16 literals instead, for texts that
// go straight to Qt.
QString Q(const char* gbk) { return qxfw::FromGbk(gbk); }
QString W(const char16_t* text) { return QString::fromUtf16(text); }
// A copy of a packed record field, for comparisons that take references.
template <class T> T V(T v) { return v; }

// Runs a whole editor for each test and watches two messages: the one that fills the form and the
// one that refills the analog list. Tests that loop over several files call TearDown() and SetUp()
// themselves between cases, so both must work repeatedly on one fixture object and leave no editor
// or global pointer behind.
class SysForm : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
  // Counted by the handler that Open() installs. A new configuration is ready for the test once
  // this is above zero.
  int showMsgs = 0;
  // Board counts of the configuration each time the channel lists were told to refill.
  std::vector<std::pair<int, int>> refills;

  // The main window has to be set again on each call, because TearDown() clears it.
  void SetUp() override {
    qxfw::SetAppTitle("QX2FCON");
    qxfw::SetMainWindow(host.get());
  }

  // The order matters: the document is closed first, Drain() then lets the frame and views go, and
  // the template is deleted after them. An editor that the test already closed has no document
  // left, and the check skips that step. The pointer is reset so that a following Open() or a
  // second TearDown() does not meet the deleted template.
  void TearDown() override {
    if (g_pDocTemplate && g_pDocTemplate->GetOnlyDoc()) g_pDocTemplate->GetOnlyDoc()->OnCloseDocument();
    Drain();
    delete g_pDocTemplate;
    g_pDocTemplate = nullptr;
    Drain();
    qxfw::SetMainWindow(nullptr);
  }

  // Opens the editor (empty path: a new configuration) and lets the
  // view-ready worker deliver its message.
  void Open(const std::string& path, uint32_t flags) {
    ASSERT_TRUE(ShowWIRFrm(path.c_str(), flags, qxfw::HandleOf(host.get())));
    ASSERT_TRUE(Frame() && Form());
    CSYSView* form = Form();
    // Installed before any event is processed after ShowWIRFrm, so a message the worker has
    // already posted is still in the queue and gets counted. The handler hands the message on to
    // OnViewsReady, which the form still needs to fill its fields.
    qxfw::OnMessage(form, WM_SHOW_DEVICE_FIELDS, [this, form](qxfw::WPARAM w, qxfw::LPARAM l) {
      ++showMsgs;
      return form->OnViewsReady(w, l);
    });
    qxfw::OnMessage(Doc()->FindView<CACView>(), WM_REFILL_CHANNEL_LISTS, [this](qxfw::WPARAM, qxfw::LPARAM) {
      // The head is read at the moment of delivery, so the pair shows whether the new counts were
      // already committed when the list was told to refill.
      refills.emplace_back(Head().nADSP, Head().nDDSP);
      return 0;
    });
    // The worker sends a different message for each kind of document: a new configuration shows
    // the device fields, an opened file refills the channel lists. Waiting for the wrong one would
    // run into the 3000 ms limit.
    if (path.empty()) {
      ASSERT_TRUE(QTest::qWaitFor([this] { return showMsgs > 0; }, 3000));
    } else {
      ASSERT_TRUE(QTest::qWaitFor([this] { return !refills.empty(); }, 3000));
    }
    Drain();
    // Forgets the refill that belongs to opening, so that a test sees just the refills its own
    // actions cause.
    refills.clear();
    // Qt reports a focus widget and moves the focus between edits in an active window. The
    // lost-focus checks, and the tests that ask for focusWidget(), depend on this.
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  }

  std::string WriteFile(wirfix::WirBuilder& b, const char* name) {
    const std::string path = TempPath(name);
    EXPECT_TRUE(b.WriteTo(path));
    return path;
  }

  CWIRFrame* Frame() const { return g_pMainFrame.data(); }
  // Needs an open editor, since the frame is used without a null check; Form() and Head() share
  // this precondition.
  CWIRDoc* Doc() const { return Frame()->GetWIRDoc(); }
  CSYSView* Form() const { return dynamic_cast<CSYSView*>(Frame()->GetTabView(0)); }
  // The head held by the document, that is, the committed values. Form()->GetHeadCopy() is the
  // form's own working copy; after a count or a name is changed the two differ until a commit, so
  // a test must choose the one it means.
  ZA2VOZI_HEAD& Head() const { return *Doc()->GetWIRFile()->GetHead(); }
  QComboBox* Combo(int id) const { return Form()->itemAs<QComboBox>(id); }
  QLineEdit* Edit(int id) const { return Form()->itemAs<QLineEdit>(id); }

  // The user picks an entry of a list.
  void Choose(int id, int index) {
    QComboBox* c = Combo(id);
    // A user cannot pick from a hidden or disabled list, so neither can a test. The advanced lists
    // therefore need AltHash() first, and again after a commit has hidden them.
    ASSERT_TRUE(c->isEnabled() && c->isVisible()) << id;
    ASSERT_LT(index, c->count());
    c->setCurrentIndex(index);
    // setCurrentIndex() alone does not emit activated(), which Qt keeps for choices made by the
    // user. Without this line the form would not take the change for a user's choice.
    emit c->activated(index);
    Drain();
  }
  void Choose(int id, const char* gbkText) {
    // findText() matches the whole item text exactly and gives -1 when there is none, so a wrong
    // text stops here instead of clearing the selection.
    const int i = Combo(id)->findText(Q(gbkText));
    ASSERT_GE(i, 0) << gbkText;
    Choose(id, i);
  }

  // The user clicks into an edit, replaces its text by typing and stays there.
  void Type(int id, const QString& text) {
    QLineEdit* e = Edit(id);
    e->setFocus();
    Drain();
    e->selectAll();
    // The old text goes by a key press, not by setText(), because Qt emits textEdited() for user
    // edits alone. With an empty new text this deletion is the whole edit.
    QTest::keyClick(e, Qt::Key_Delete);
    for (QChar ch : text) {  // key events that carry the character, as an input method gives them
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(e, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(e, &release);
    }
  }
  // ... and leaves it for another field.
  void TypeAndLeave(int id, const QString& text, int nextId = IDC_SYS_RECORDER) {
    Type(id, text);
    // Focusing the edit that already has the focus would not make it lose it, and its check would
    // not run. For that case the station name takes over as the next field; with the default
    // argument this happens when the recorder name itself is typed.
    Edit(nextId == id ? IDC_SYS_STATION : nextId)->setFocus();
    Drain();
  }

  // Alt+# brings up the hidden advanced fields: model, frequency, AD bits and zero-drift
  // threshold. In editing it also enables the count lists. A commit hides and disables them again,
  // so it has to be repeated before further choices.
  void AltHash() {
    Edit(IDC_SYS_STATION)->setFocus();
    QTest::keyClick(Edit(IDC_SYS_STATION), Qt::Key_NumberSign, Qt::AltModifier);
    Drain();
  }

  std::vector<QString> Items(int id) const {
    std::vector<QString> v;
    for (int i = 0; i < Combo(id)->count(); ++i) v.push_back(Combo(id)->itemText(i));
    return v;
  }

  static std::vector<QString> CountItems(std::initializer_list<int> counts) {
    std::vector<QString> v;
    for (int n : counts) v.push_back(QString::number(n) + W(u" 个"));
    return v;
  }
};

// ------------------------------------------------------------ form 601

TEST_F(SysForm, TemplateHasTheControlsTextsAndInitialStates) {
  Open("", kEdit);
  struct Ctrl {
    int id;
    const char* text;
    bool visible;
  };
  const Ctrl ctrls[] = {
      {6161, "　装置参数　", true},        {6179, "厂站名称", true},     {6164, "厂站编号", true},
      {6163, "装置名称", true},            {6167, "模拟量通道数目", true}, {6168, "开关量通道数目", true},
      {6165, "装置型号", false},           {6169, "系统工作频率", false},  {6133, "AD位数", false},
      {6135, "采样零漂处理阈值(‰);当零漂与量程的比值大于此值时,认为通道故障)", false},
      {6132, "(&#)", false},
  };
  for (const Ctrl& c : ctrls) {
    QWidget* w = Form()->item(c.id);
    ASSERT_TRUE(w) << c.id;
    // The group box keeps its caption in the title property, so it is read from there and not
    // through GetDlgItemText.
    if (c.id == 6161) EXPECT_EQ(w->property("title").toString(), Q(c.text));
    else EXPECT_EQ(Form()->GetDlgItemText(c.id), c.text) << c.id;
    EXPECT_EQ(w->isVisible(), c.visible) << c.id;
  }
  for (int id : {6001, 6005, 6006}) EXPECT_TRUE(Edit(id)->isVisible()) << id;
  for (int id : {6008, 6049, 6004}) EXPECT_FALSE(Combo(id)->isVisible()) << id;
  EXPECT_FALSE(Edit(6016)->isVisible());
  EXPECT_EQ(Items(6049), (std::vector<QString>{"50Hz", "60Hz"}));
  EXPECT_EQ(Items(6004), (std::vector<QString>{W(u"12位"), W(u"14位"), W(u"16位"), W(u"20位"), W(u"32位")}));
  ASSERT_EQ(Combo(6008)->count(), kDevModelCount);
  // The list has the rows of g_DevModelTable in the same order, so an index from FindDevModel()
  // fits both. The type number travels as item data and need not equal the row.
  for (int i = 0; i < kDevModelCount; ++i) {
    EXPECT_EQ(Combo(6008)->itemText(i), Q(g_DevModelTable[i].szDescription));
    EXPECT_EQ(Combo(6008)->itemData(i).toInt(), g_DevModelTable[i].wType);
  }
}

// ------------------------------------------------- new configuration

TEST_F(SysForm, NewConfigurationGetsFourBoardsWithTheirChannelsAndIsNotModified) {
  Open("", kEdit);
  EXPECT_EQ(showMsgs, 1);
  // An analog board carries 16 channels and a digital board 32. Four of each give 64 and 128
  // channels, whose last zero-based indexes are 63 and 127.
  EXPECT_EQ(V(Head().nADSP), 4);
  EXPECT_EQ(V(Head().nDDSP), 4);
  EXPECT_EQ(V(Head().wDSP), 4);
  EXPECT_EQ(V(Head().nAC), 64);
  EXPECT_EQ(V(Head().nDC), 128);
  EXPECT_EQ(Doc()->GetWIRFile()->GetCount(3), 64);
  EXPECT_NE(Doc()->GetWIRFile()->GetAChnl(63), nullptr);
  EXPECT_NE(Doc()->GetWIRFile()->GetDChnl(127), nullptr);
  // Filling in the four boards is part of creating the configuration, not a change by the user, so
  // closing at once must not ask about saving.
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(g_bChanged, 0);
  EXPECT_EQ(Frame()->GetCurrentTab(), 0);
  EXPECT_EQ(Combo(6002)->currentText(), W(u"64 个"));
  EXPECT_EQ(Combo(6003)->currentText(), W(u"128 个"));
  EXPECT_EQ(Form()->GetDlgItemText(6001), Field(Head().szStation, 48));
  EXPECT_EQ(Form()->GetDlgItemText(6016), "10");
  EXPECT_EQ(Combo(6004)->currentText(), W(u"14位"));
  EXPECT_EQ(Combo(6049)->currentText(), "50Hz");
}

TEST_F(SysForm, HeadWithoutModelRowAndWithoutBoardsIsCommittedWithItsChannels) {
  Open("", kEdit);
  // A head whose type has no row in the model table and that has no boards.
  ASSERT_EQ(Doc()->GetWIRFile()->SetDSPCount(0, 0), 1);
  Head().nAC = Head().nDC = 0;
  // No model row has type 7, which is why the model list ends up with index -1 below.
  Head().wRType = 7;
  // SendMessage runs the handler before it returns, so the checks can follow without Drain().
  qxfw::SendMessage(Form()->GetSafeHwnd(), WM_SHOW_DEVICE_FIELDS);
  EXPECT_EQ(Combo(6008)->currentIndex(), -1);
  EXPECT_EQ(V(Head().nADSP), 0) << "showing the fields commits nothing without a model";

  // Leaving tab 0 commits the form. With no boards in the head, the commit falls back to four of
  // each kind and adds their channels, the same state a new configuration starts with.
  Frame()->GetTabCtrl()->setCurrentIndex(2);
  Drain();
  ASSERT_EQ(Frame()->GetCurrentTab(), 2);
  EXPECT_EQ(V(Head().nADSP), 4);
  EXPECT_EQ(V(Head().nDDSP), 4);
  EXPECT_EQ(V(Head().nAC), 64);
  EXPECT_EQ(V(Head().nDC), 128);
  // One commit tells the analog list to refill once, although both board counts changed.
  EXPECT_EQ(refills.size(), 1u);
  const std::string path = TempPath("sysform_norow.wirf");
  ASSERT_EQ(Doc()->GetWIRFile()->Save(path.c_str()), 1);
  EXPECT_EQ(CWIRFile::CheckFile(path.c_str()), 1);
}

// ------------------------------------------------------- model table

struct ModelCase {
  uint16_t type;
  const char* version;
  // Channel counts offered by the lists, as kept in the item data, not board counts: 48 in the
  // analog list means three boards.
  std::vector<int> analog;
  std::vector<int> digital;
  // False for a model whose digital boards follow the analog ones. The digital list is then
  // disabled, and the two expected board counts are equal.
  bool digitalEnabled;
  int chooseAnalog;        // index the user picks in 6002
  int expectAnalogBoards;
  int expectDigitalBoards;  // digital boards afterwards (the file has 1)
};

TEST_F(SysForm, ModelTableGivesCountsCouplingAndDigitalListState) {
  // The index picks a count, and the count gives the boards: for type 4 with version 3.00, index 5
  // is 96 channels, so six analog boards, and the coupled digital count becomes six too. For type
  // 11, index 2 gives three analog boards while the digital count stays at the file's one. Type 4
  // appears twice because its version decides whether a sixth board is offered.
  const ModelCase cases[] = {
      {11, "2.00", {16, 32, 48, 64, 80, 96}, {32, 64, 96, 128, 160, 192, 224, 256}, true, 2, 3, 1},
      {2, "2.00", {16, 32, 48, 64, 80, 96}, {32, 64, 96, 128, 160, 192}, false, 2, 3, 3},
      {4, "2.00", {16, 32, 48, 64, 80}, {32, 64, 96, 128, 160}, false, 2, 3, 3},
      {4, "3.00", {16, 32, 48, 64, 80, 96}, {32, 64, 96, 128, 160, 192}, false, 5, 6, 6},
      {6, "2.00", {16, 32}, {32, 64}, false, 1, 2, 2},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " version " << c.version);
    wirfix::WirBuilder b(c.type, 1, 1);
    wir::SetName(b.Head().szVersion, c.version);
    Open(WriteFile(b, "sysform_model.wirf"), kEdit);
    ASSERT_EQ(V(Head().wRType), c.type);

    std::vector<int> a, d;
    for (int i = 0; i < Combo(6002)->count(); ++i) a.push_back(Combo(6002)->itemData(i).toInt());
    for (int i = 0; i < Combo(6003)->count(); ++i) d.push_back(Combo(6003)->itemData(i).toInt());
    EXPECT_EQ(a, c.analog);
    EXPECT_EQ(d, c.digital);
    EXPECT_EQ(Items(6002)[0], W(u"16 个"));
    EXPECT_EQ(Combo(6008)->currentText(), Q(g_DevModelTable[FindDevModel(c.type)].szDescription));

    AltHash();
    ASSERT_TRUE(Combo(6008)->isVisible());
    EXPECT_TRUE(Combo(6002)->isEnabled());
    EXPECT_EQ(Combo(6003)->isEnabled(), c.digitalEnabled);
    EXPECT_TRUE(Combo(6008)->isEnabled());

    Choose(6002, c.chooseAnalog);
    EXPECT_EQ(V(Form()->GetHeadCopy().nADSP), c.expectAnalogBoards);
    EXPECT_EQ(V(Form()->GetHeadCopy().nDDSP), c.expectDigitalBoards);
    // Both lists start with one board and rise by one board per row, so n boards sit at index n -
    // 1.
    EXPECT_EQ(Combo(6003)->currentIndex(), c.expectDigitalBoards - 1);
    EXPECT_TRUE(Doc()->IsModified());

    // The change waits for the commit of leaving the tab.
    EXPECT_EQ(V(Head().nADSP), 1);
    Frame()->GetTabCtrl()->setCurrentIndex(1);
    Drain();
    EXPECT_EQ(Frame()->GetCurrentTab(), 1);
    EXPECT_EQ(V(Head().nADSP), c.expectAnalogBoards);
    EXPECT_EQ(V(Head().nDDSP), c.expectDigitalBoards);
    EXPECT_EQ(V(Head().nAC), 16 * c.expectAnalogBoards);
    EXPECT_EQ(V(Head().nDC), 32 * c.expectDigitalBoards);
    EXPECT_FALSE(Combo(6008)->isVisible()) << "the commit of leaving the tab hides the advanced fields";
    EXPECT_FALSE(Combo(6002)->isEnabled());
    // Each case needs an editor of its own. The closing SetUp() of the last round is matched by
    // the TearDown() that the test framework runs.
    TearDown();
    SetUp();
  }
}

TEST_F(SysForm, ChangingTheModelAppliesItsRulesAndCommitsAtOnce) {
  // Five digital boards against two analog ones, so a model that couples the counts must visibly
  // change the digital one.
  wirfix::WirBuilder b(wir::RT_RE3R, 2, 5);
  b.AChnl(0, b.PT(b.Bus("1#母线"), "1#母线PT"), wir::Q_UA, "Ua1");
  Open(WriteFile(b, "sysform_tomodel.wirf"), kEdit);
  AltHash();
  Choose(6008, g_DevModelTable[FindDevModel(wir::RT_DA2)].szDescription);
  // DA-2: the digital boards follow the analog ones.
  EXPECT_EQ(V(Head().wRType), wir::RT_DA2);
  EXPECT_STREQ(Head().szModel, "DA-2");
  // These values are read from the document's head and not from the form's copy, with no tab
  // change in between: choosing a model commits immediately, unlike choosing a count.
  EXPECT_EQ(V(Head().nADSP), 2);
  EXPECT_EQ(V(Head().nDDSP), 2);
  EXPECT_EQ(V(Head().nDC), 64);
  EXPECT_STREQ(Doc()->GetWIRFile()->GetAChnl(0)->szName, "Ua1");
  EXPECT_TRUE(Doc()->IsModified());
  // A single refill, sent when the head already held the new counts. A pair of {2, 5} would mean
  // the list was told too early.
  EXPECT_EQ(refills, (std::vector<std::pair<int, int>>{{2, 2}}));
  EXPECT_FALSE(Combo(6003)->isEnabled());

  Choose(6008, g_DevModelTable[FindDevModel(wir::RT_RU101)].szDescription);  // two boards at most
  EXPECT_EQ(V(Head().nADSP), 2);
  EXPECT_EQ(V(Head().nDDSP), 2);
  // Back on a model with independent counts the digital list is enabled again. Index 7 means eight
  // boards, and 8 * 32 gives the 256 channels below.
  Choose(6008, g_DevModelTable[FindDevModel(wir::RT_RE3R)].szDescription);
  Choose(6003, 7);
  EXPECT_EQ(V(Form()->GetHeadCopy().nDDSP), 8);
  EXPECT_EQ(V(Form()->GetHeadCopy().nDC), 256);
  EXPECT_EQ(V(Form()->GetHeadCopy().nADSP), 2) << "the analog count is independent for this model";
}

// Counts that the model would clamp are shown as they are and kept until the
// user changes the model or a count.
TEST_F(SysForm, ShowingTheFieldsNeverClampsAnOpenedFile) {
  struct Case {
    uint16_t type;
    // The first file has more boards than its model allows, and the second breaks the rule that
    // digital boards follow the analog ones. Applying the model while showing either would alter
    // it without the user asking.
    uint8_t a, d;
  } cases[] = {{wir::RT_RU101, 3, 3}, {wir::RT_DA2, 2, 3}, {wir::RT_RE3R, 6, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    wirfix::WirBuilder b(c.type, c.a, c.d);
    // The name sits on the very last analog channel, number 47 for three boards, so dropping even
    // one board would lose it.
    b.AChnl(16 * c.a - 1, b.PT(b.Bus("1#母线"), "1#母线PT"), wir::Q_UA, "last");
    Open(WriteFile(b, "sysform_clamp.wirf"), kEdit);
    Form()->ShowFields();
    EXPECT_EQ(V(Head().nADSP), c.a);
    EXPECT_EQ(V(Head().nDDSP), c.d);
    EXPECT_EQ(V(Head().nAC), 16 * c.a);
    EXPECT_FALSE(Doc()->IsModified());
    // Leaving the tab runs the commit as well, and this too must not clamp as long as the user
    // chose nothing.
    Frame()->GetTabCtrl()->setCurrentIndex(3);
    Drain();
    EXPECT_EQ(V(Head().nADSP), c.a);
    EXPECT_EQ(V(Head().nDDSP), c.d);
    EXPECT_STREQ(Doc()->GetWIRFile()->GetAChnl(16 * c.a - 1)->szName, "last");
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(refills.empty());
    TearDown();
    SetUp();
  }

  // The user's choice applies the model and marks the change.
  wirfix::WirBuilder b(wir::RT_RU101, 3, 3);
  Open(WriteFile(b, "sysform_clamp.wirf"), kEdit);
  // No row fits 48 channels, so nothing is selected and the placeholder shows the real count.
  // Selecting a nearby row instead would display a value the file does not have.
  EXPECT_EQ(Combo(6002)->currentIndex(), -1) << "three boards are not offered by this model";
  EXPECT_EQ(Combo(6002)->placeholderText(), W(u"48 个"));
  AltHash();
  // Index 1 is 32 channels, two boards. Now that the user has chosen, the model's rule applies and
  // the digital count drops from three to two with it.
  Choose(6002, 1);
  EXPECT_TRUE(Doc()->IsModified());
  Frame()->GetTabCtrl()->setCurrentIndex(1);
  Drain();
  EXPECT_EQ(V(Head().nADSP), 2);
  EXPECT_EQ(V(Head().nDDSP), 2);
}

// ----------------------------------------------------------- AD bits

TEST_F(SysForm, AdBitsGiveTheFullScaleCount) {
  const struct {
    const char* item;
    uint16_t bits;
    // The full-scale count is two to the power of bits - 1: 14 bits give 8192 and 32 bits give
    // 2147483648. The last one does not fit a signed 32-bit integer, hence the unsigned type.
    uint32_t full;
  } cases[] = {{"16位", 16, 32768u}, {"12位", 12, 2048u}, {"32位", 32, 2147483648u}, {"14位", 14, 8192u}};
  wirfix::WirBuilder b;
  b.Head().wADBits = 20;
  // 524288 is two to the power of 19, the matching full scale for 20 bits. The file starts with a
  // width that no case chooses, so every choice is a real change.
  b.Head().dwADFull = 524288;
  const std::string path = WriteFile(b, "sysform_bits.wirf");
  Open(path, kEdit);
  EXPECT_EQ(Combo(6004)->currentText(), W(u"20位"));
  AltHash();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Choose(6004, c.item);
    EXPECT_EQ(V(Form()->GetHeadCopy().wADBits), c.bits);
    EXPECT_EQ(V(Form()->GetHeadCopy().dwADFull), c.full);
  }
  // The loop ended on 14 bits. The widest value is chosen again so that the save below carries the
  // full scale that needs all 32 bits.
  Choose(6004, "32位");
  Choose(6049, "60Hz");
  EXPECT_EQ(V(Form()->GetHeadCopy().dSysFreq), 60.0);
  TypeAndLeave(6016, "2.5");
  EXPECT_EQ(V(Form()->GetHeadCopy().fZeroDrift), 2.5f);

  // Has no answers ready and records whatever is asked. Saving a file that already has a path
  // should ask nothing.
  Script script;
  ASSERT_TRUE(Frame()->ExecuteCommand(ID_FILE_SAVE));
  Drain();
  EXPECT_TRUE(script.Prompts().empty());
  // Read back from disk into a separate object, so the checks see what was written and not what
  // the editor holds in memory.
  CWIRFile saved;
  ASSERT_EQ(saved.Read(path.c_str()), 1);
  EXPECT_EQ(V(saved.GetHead()->wADBits), 32);
  EXPECT_EQ(V(saved.GetHead()->dwADFull), 2147483648u);
  EXPECT_EQ(V(saved.GetHead()->dSysFreq), 60.0);
  EXPECT_EQ(V(saved.GetHead()->fZeroDrift), 2.5f);
  EXPECT_FALSE(Doc()->IsModified());
}

// -------------------------------------------------------- name checks

TEST_F(SysForm, NameChecksGiveTheirMessagesAndKeepTheFocus) {
  const struct {
    int id;
    QString text;
    std::string message;
    qxfw::UINT icon;
  } cases[] = {
      {6001, "   ", "请指定【厂站名称】！", qxfw::MB_ICONINFORMATION},
      {6001, "", "请指定【厂站名称】！", qxfw::MB_ICONINFORMATION},
      {6005, " ", "请指定【厂站编号】！", qxfw::MB_ICONINFORMATION},
      {6006, "", "请指定【装置名称】！", qxfw::MB_ICONINFORMATION},
      {6006, "a/b", NameCharsMessage("a/b"), qxfw::MB_ICONERROR},
      {6001, W(u"厂站|1"), NameCharsMessage(qxfw::ToGbk(W(u"厂站|1")).c_str()), qxfw::MB_ICONERROR},
  };
  Open("", kEdit);
  const std::string station = Field(Head().szStation, 48);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " '" << c.text.toStdString() << "'");
    Script script;
    TypeAndLeave(c.id, c.text, c.id == 6006 ? 6001 : 6006);
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, c.message);
    EXPECT_EQ(script.Prompts()[0].icon, c.icon);
    if (c.icon == qxfw::MB_ICONINFORMATION) {
      EXPECT_EQ(script.Prompts()[0].caption, "");
    }
    EXPECT_EQ(QApplication::focusWidget(), Edit(c.id));
    // The refused text was not taken over, so its field stays marked as pending.
    EXPECT_NE(Form()->GetDirtyBits(), 0u);
    Form()->ShowFields();  // back to the head's names for the next case
  }
  EXPECT_EQ(Field(Head().szStation, 48), station);

  // A name that passes is taken over, without its trailing blanks.
  TypeAndLeave(6001, W(u"新厂站  "));
  EXPECT_EQ(Field(Form()->GetHeadCopy().szStation, 48), "新厂站");
  // The name has moved from the edit into the form's copy, so nothing is pending in the edits, yet
  // the document counts as modified.
  EXPECT_EQ(Form()->GetDirtyBits(), 0u);
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(SysForm, LeavingTheTabWithAnEmptyStationNameKeepsTabZero) {
  Open("", kEdit);
  Script script;
  Type(6001, "");
  Frame()->GetTabCtrl()->setCurrentIndex(1);
  Drain();
  // At least one message is required, and just the last one is checked, so the number of prompts
  // on the way is left open.
  ASSERT_GE(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts().back().text, "请指定【厂站名称】！");
  // The tab strip had already moved to 1 when the commit failed. The frame's own tab number and
  // the strip's index must both be back at 0, or the strip would point at a view that is not
  // shown.
  EXPECT_EQ(Frame()->GetCurrentTab(), 0);
  EXPECT_EQ(Frame()->GetTabCtrl()->currentIndex(), 0);
  EXPECT_TRUE(Form()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Edit(6001));

  // Save stops too; with a name the tab can be left.
  const size_t before = script.Prompts().size();
  Frame()->ExecuteCommand(ID_FILE_SAVE_AS);
  Drain();
  // Exactly one more prompt, and it is the name message: the failed commit ends Save As before its
  // file dialog appears.
  ASSERT_EQ(script.Prompts().size(), before + 1);
  EXPECT_EQ(script.Prompts().back().text, "请指定【厂站名称】！");
  Type(6001, W(u"甲站"));
  Frame()->GetTabCtrl()->setCurrentIndex(1);
  Drain();
  EXPECT_EQ(Frame()->GetCurrentTab(), 1);
  EXPECT_EQ(Field(Head().szStation, 48), "甲站");
}

TEST_F(SysForm, MessageFromALostFocusCheckStartsNoFocusPingPong) {
  Open("", kEdit);
  Script script;
  // Set by program, so the focus does not move and the number's check does not run yet. With both
  // names empty, each check would have a reason to complain.
  Edit(6005)->setText("");  // both names empty
  Type(6001, "");
  // The station check shows its message and takes the focus back, which makes the number edit lose
  // it in turn. If that loss started the number's check, it would ask too and pull the focus away
  // again, and so on.
  Edit(6005)->setFocus();  // the station name's check runs as the focus moves on
  Drain();
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, "请指定【厂站名称】！");
  EXPECT_EQ(QApplication::focusWidget(), Edit(6001));
  Drain();
  EXPECT_EQ(script.Prompts().size(), 1u) << "the station number's check must not answer the focus change";
  EXPECT_EQ(QApplication::focusWidget(), Edit(6001));
}

// Names are cut at a GBK character boundary; the edits limit GBK bytes.
TEST_F(SysForm, NamesAreStoredWithinTheirFieldsAtCharacterBoundaries) {
  Open("", kEdit);
  TypeAndLeave(6005, W(u"一二三四五六七八九"));  // 18 bytes typed, the edit takes 16
  // Seven characters take 14 bytes. The eighth would need bytes 14 and 15, and byte 14 must stay
  // free for the terminator, as the last check confirms.
  EXPECT_EQ(Edit(6005)->text(), W(u"一二三四五六七"));
  EXPECT_STREQ(Form()->GetHeadCopy().szStationNo, "一二三四五六七");

  QString name;
  // 30 characters are 60 bytes, more than the 48-byte field holds. One byte is kept for the
  // terminator, so 23 whole characters, 46 bytes, fit and a 24th does not.
  for (int i = 0; i < 30; ++i) name += W(u"厂");
  TypeAndLeave(6001, name, 6005);
  EXPECT_EQ(Field(Form()->GetHeadCopy().szStation, 48).size(), 46u);
  EXPECT_EQ(Edit(6001)->text(), name.left(23));
  // The single-byte letter in front moves each character to an odd offset. 1 + 23 * 2 makes 47
  // bytes, which fills the field up to the terminator without splitting a character.
  TypeAndLeave(6006, "a" + name, 6001);
  EXPECT_EQ(Field(Form()->GetHeadCopy().szRecorder, 48), qxfw::ToGbk("a" + name.left(23)));

  Frame()->GetTabCtrl()->setCurrentIndex(1);
  Drain();
  EXPECT_STREQ(Head().szStationNo, "一二三四五六七");
  EXPECT_EQ(Head().szStationNo[14], '\0');
}

// ------------------------------------------------ board counts, saving

TEST_F(SysForm, ChangedBoardCountsRefillTheChannelListsAndReachTheSavedFile) {
  wirfix::WirBuilder b(wir::RT_RE3R, 1, 1);
  const uint32_t bus = b.Bus("1#母线");
  const uint32_t pt = b.PT(bus, "1#母线PT");
  b.AChnl(0, pt, wir::Q_UA, "Ua");
  b.DChnl(0, 0, wir::DF_PLAIN, "K1");
  const std::string path = WriteFile(b, "sysform_boards.wirf");
  Open(path, kEdit);
  // Remembered to show that changing the board counts leaves the unit ID counter in the head
  // alone.
  const uint32_t uid = Head().dwUID;

  AltHash();
  Choose(6002, "48 个");
  Choose(6003, "128 个");
  EXPECT_TRUE(refills.empty()) << "count lists wait for the commit";
  Script script;
  ASSERT_TRUE(Frame()->ExecuteCommand(ID_FILE_SAVE));
  Drain();
  EXPECT_TRUE(script.Prompts().empty());
  EXPECT_EQ(refills, (std::vector<std::pair<int, int>>{{3, 4}}));
  EXPECT_FALSE(Combo(6002)->isVisible() && Combo(6008)->isVisible());

  CWIRFile saved;
  ASSERT_EQ(saved.Read(path.c_str()), 1);
  EXPECT_EQ(V(saved.GetHead()->nADSP), 3);
  EXPECT_EQ(V(saved.GetHead()->nDDSP), 4);
  // With three analog and four digital boards wDSP is 3: it goes with the analog count here.
  EXPECT_EQ(V(saved.GetHead()->wDSP), 3);
  EXPECT_EQ(V(saved.GetHead()->nAC), 48);
  EXPECT_EQ(V(saved.GetHead()->nDC), 128);
  EXPECT_EQ(V(saved.GetHead()->dwUID), uid);
  // Channel 47 is the last one of the third board, so a record was added for each new channel and
  // not merely a larger count written to the head.
  ASSERT_NE(saved.GetAChnl(47), nullptr);
  EXPECT_STREQ(saved.GetAChnl(0)->szName, "Ua");
  EXPECT_STREQ(saved.GetDChnl(0)->szName, "K1");
}

// Fewer boards take their channels' map entries with them, whether the
// count list or the model asked for them; the entries of the channels kept
// stay.
TEST_F(SysForm, FewerBoardsLeaveOnlyValidMapEntries) {
  struct Case {
    const char* what;
    int id;
    std::string choice;
  };
  const std::vector<Case> cases = {
      {"count list", 6002, "16 个"},
      {"model of two boards at most", 6008, g_DevModelTable[FindDevModel(wir::RT_RU101)].szDescription},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wirfix::WirBuilder b(wir::RT_RE3R, 3, 1);
    const uint32_t bus = b.Bus("1#母线");
    const uint32_t pt = b.PT(bus, "1#母线PT");
    b.AChnl(0, pt, wir::Q_UA, "Ua");
    // Channel 40 lies on the third board, channels 32 to 47. Both cases remove that board: the
    // first keeps one board, the second two.
    b.AChnl(40, pt, wir::Q_UB, "Ub");
    b.Map(0, bus, pt, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE);
    b.Map(40, bus, pt, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE);
    Open(WriteFile(b, "sysform_fewer.wirf"), kEdit);
    AltHash();
    Choose(c.id, c.choice.c_str());
    // The count choice reaches the document through this commit; the model choice was committed
    // when it was made.
    Frame()->GetTabCtrl()->setCurrentIndex(1);
    Drain();
    CWIRFile& f = *Doc()->GetWIRFile();
    ASSERT_LE(f.GetCount(3), 32);
    // Unit type 12 holds the map entries, which lie in one array of GetCount(12) records.
    const auto* maps = static_cast<const U1U2CH_MAP*>(f.GetUnit(12));
    for (int i = 0; i < f.GetCount(12); ++i)
      EXPECT_TRUE(f.U1U2CHMapIsValid(&maps[i])) << "entry " << i << " on channel " << V(maps[i].wChnl);
    const U1U2CH_MAP* kept = f.U1U2CHMapGet(bus, wir::ROLE_BUS_U, wir::CRIT_VOLTAGE, wir::Q_UA);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(V(kept->wChnl), 0);
    TearDown();  // the next case opens another editor
    SetUp();
  }
}

// A line's role is held on channel 4, where reading derives channel 0. A
// switch to a recorder type whose files keep no map holds at once the map
// such a file reads back with, and says that the choice is not kept; the
// switch back keeps what is held.
TEST_F(SysForm, SwitchToATypeWhoseFilesKeepNoMapHoldsTheDerivedMapAndSaysSo) {
  wirfix::WirBuilder b(wir::RT_RE3R, 1, 1);
  const uint32_t line = b.Line("L1");
  const uint32_t ct = b.CT(line, "L1CT", 0, wir::ROLE_LINE_I1);
  b.AChnl(0, ct, wir::Q_IA, "Ia");
  b.AChnl(4, ct, wir::Q_IA, "Ia2");
  b.Map(4, line, ct, wir::ROLE_LINE_I1, wir::CRIT_LINE);
  Open(WriteFile(b, "sysform_nomap.wirf"), kEdit);
  CWIRFile& f = *Doc()->GetWIRFile();
  auto channelOfRole = [&] {
    const U1U2CH_MAP* e = f.U1U2CHMapGet(line, wir::ROLE_LINE_I1, wir::CRIT_LINE, wir::Q_IA);
    // -1 stands for a role without an entry, so it cannot be mistaken for channel 0.
    return e ? int(e->wChnl) : -1;
  };
  ASSERT_EQ(channelOfRole(), 4);
  AltHash();
  qxfw::prompt::Script script;
  Choose(6008, g_DevModelTable[FindDevModel(wir::RT_RI2Z)].szDescription);
  ASSERT_EQ(V(Head().wRType), wir::RT_RI2Z);
  EXPECT_EQ(channelOfRole(), 0);
  // Compares the whole map and not just the one role: what is held now must equal what a save and
  // a read would give.
  EXPECT_EQ(wirfix::MapEntries(f), wirfix::MapReadBack(f));
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, chnldlg::kMapNotKept);
  Choose(6008, g_DevModelTable[FindDevModel(wir::RT_RE3R)].szDescription);
  // Channel 4 does not come back, because the first switch replaced the map for good. The second
  // switch loses nothing and therefore brings no further message.
  EXPECT_EQ(channelOfRole(), 0);
  EXPECT_EQ(script.Prompts().size(), 1u);
}

// The form's commit takes over only its own fields: what other views changed
// in the head since the fields were shown (here the highest unit ID) stays.
TEST_F(SysForm, CommitKeepsTheHeadFieldsOfOtherViews) {
  wirfix::WirBuilder b;
  b.Bus("1#母线");
  Open(WriteFile(b, "sysform_uid.wirf"), kEdit);
  UNIT1_STRUCT bus{};
  bus.byType = wir::UNIT_BUS;
  wir::SetName(bus.szName, "2#母线");
  // Goes past the form straight to the file and raises dwUID, while the form's copy still has the
  // earlier number. A commit that wrote its whole copy would set the counter back, and a later
  // unit could receive an ID already in use.
  ASSERT_EQ(Doc()->GetWIRFile()->SaveUnit(bus), 1);
  const uint32_t uid = Head().dwUID;
  TypeAndLeave(6001, W(u"乙站"));
  Frame()->GetTabCtrl()->setCurrentIndex(1);
  Drain();
  EXPECT_EQ(Field(Head().szStation, 48), "乙站");
  EXPECT_EQ(V(Head().dwUID), uid);
}

// --------------------------------------------------------- viewing mode

TEST_F(SysForm, ViewingModeShowsAdvancedFieldsDisabledAndCommitsNothing) {
  wirfix::WirBuilder b(wir::RT_RE3R, 2, 2);
  Open(WriteFile(b, "sysform_view.wirf"), kView);
  for (int id : {6008, 6002, 6003, 6049, 6004}) EXPECT_FALSE(Combo(id)->isEnabled()) << id;
  for (int id : {6001, 6005, 6006, 6016}) EXPECT_TRUE(Edit(id)->isReadOnly()) << id;
  // Alt+# works in viewing mode too, but it just shows the advanced fields and leaves the lists
  // disabled.
  AltHash();
  for (int id : {6165, 6008, 6169, 6049, 6133, 6004, 6135, 6016}) EXPECT_TRUE(Form()->item(id)->isVisible()) << id;
  for (int id : {6008, 6002, 6003, 6049, 6004}) EXPECT_FALSE(Combo(id)->isEnabled()) << id;
  EXPECT_TRUE(Edit(6016)->isReadOnly());

  Script script;
  Edit(6001)->setFocus();
  Edit(6005)->setFocus();
  Drain();
  // The commit reports success without doing anything. Any other result would stop the user from
  // leaving the tab.
  EXPECT_EQ(Form()->CommitFields(1), 1);
  Frame()->GetTabCtrl()->setCurrentIndex(2);
  Drain();
  EXPECT_EQ(Frame()->GetCurrentTab(), 2);
  EXPECT_TRUE(script.Prompts().empty());
  EXPECT_EQ(V(Head().nADSP), 2);
}

TEST_F(SysForm, ViewingModeNewConfigurationKeepsZeroBoardsAndIsModified) {
  Open("", kView);
  // The reverse of a new configuration in editing, which gets four boards of each kind and starts
  // unmodified.
  EXPECT_EQ(V(Head().nADSP), 0);
  EXPECT_EQ(V(Head().nDDSP), 0);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_FALSE(Combo(6008)->isEnabled());
  EXPECT_FALSE(Combo(6002)->isEnabled());
}

// ------------------------------------------------------- close prompt

TEST_F(SysForm, TypedButUncommittedEditsMakeTheCloseAsk) {
  wirfix::WirBuilder b;
  Open(WriteFile(b, "sysform_close.wirf"), kEdit);
  EXPECT_FALSE(Doc()->IsModified());
  Type(6006, W(u"2#录波器"));  // typed, the focus is still in the edit
  // The prompt asks whether to abandon the changes, so answering No keeps the editor open, as the
  // last two checks confirm.
  Script script({qxfw::IDNO});
  qxfw::SendMessage(Frame()->GetSafeHwnd(), qxfw::WM_CLOSE);
  Drain();
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, "当前编辑的配线还没有保存，是否放弃？");
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(qxfw::IsWindow(Frame()->GetSafeHwnd()));
}

// Typed text marks the document only while it differs from the value it
// would replace: typed back, or retyped as it was, it marks nothing, and
// leaving the edit commits nothing either.
TEST_F(SysForm, TypedTextBackToTheStoredValueLeavesTheDocumentUnmodified) {
  wirfix::WirBuilder b;
  b.Head().fZeroDrift = 10.0f;
  Open(WriteFile(b, "sysform_typed_back.wirf"), kEdit);
  ASSERT_FALSE(Doc()->IsModified());
  AltHash();
  struct Case {
    int id;
    QString typed;  // then Backspace when `backspace`
    bool backspace;
  };
  const QString recorder = Edit(IDC_SYS_RECORDER)->text();
  const QString station = Edit(IDC_SYS_STATION)->text();
  // Each entry ends equal to the stored value by another route: an x typed and removed, the same
  // text typed anew, a trailing blank that is cut off, and 10.0, which is the same number as the
  // stored 10.
  const Case cases[] = {
      {IDC_SYS_RECORDER, recorder + "x", true},
      {IDC_SYS_STATION, station, false},
      {IDC_SYS_STATION, station + " ", false},
      {IDC_SYS_THRESHOLD, "10.0", false},
  };
  // Taken before any typing, so the comparison after the loop covers the whole file and not just
  // the three fields typed into.
  const std::vector<uint8_t> before = wirfix::Snapshot(*Doc()->GetWIRFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    Type(c.id, c.typed);
    if (c.backspace) {
      EXPECT_TRUE(Doc()->IsModified()) << "differs while the x is there";
      QTest::keyClick(Edit(c.id), Qt::Key_Backspace);
    }
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(g_bChanged, 0);
    // Leaving the edit runs its check and would take over a pending value. The target must be a
    // different edit, or no focus would be lost.
    Edit(c.id == IDC_SYS_RECORDER ? IDC_SYS_STATION_NO : IDC_SYS_RECORDER)->setFocus();
    Drain();
    EXPECT_FALSE(Doc()->IsModified());
  }
  EXPECT_EQ(wirfix::Snapshot(*Doc()->GetWIRFile()), before);
  Script script;
  qxfw::SendMessage(Frame()->GetSafeHwnd(), qxfw::WM_CLOSE);
  Drain();
  EXPECT_TRUE(script.Prompts().empty());
}

// A change made elsewhere while typed text was pending stays a change when
// the text is typed back.
TEST_F(SysForm, TypedBackTextKeepsAChangeMadeMeanwhile) {
  wirfix::WirBuilder b;
  Open(WriteFile(b, "sysform_typed_meanwhile.wirf"), kEdit);
  const QString recorder = Edit(IDC_SYS_RECORDER)->text();
  Type(IDC_SYS_RECORDER, recorder + "x");
  ASSERT_TRUE(Doc()->IsModified());
  // A second change arrives while the x is still pending. Removing the x may withdraw just the
  // mark that the typing set, so the document stays modified and g_bChanged stays 1.
  ASSERT_TRUE(Frame()->ExecuteCommand(ID_TOGGLE_MARK));
  QTest::keyClick(Edit(IDC_SYS_RECORDER), Qt::Key_Backspace);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(g_bChanged, 1);
}

TEST_F(SysForm, ProgramFillsAreNoUserChange) {
  wirfix::WirBuilder b;
  Open(WriteFile(b, "sysform_fill.wirf"), kEdit);
  // The fields are filled both ways, by a direct call and by the message. Filling sets the text of
  // the edits, and this must not be taken for typing, or every opened file would ask about saving
  // when closed.
  Form()->ShowFields();
  qxfw::SendMessage(Form()->GetSafeHwnd(), WM_SHOW_DEVICE_FIELDS);
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(Form()->GetDirtyBits(), 0u);
  Script script;
  qxfw::SendMessage(Frame()->GetSafeHwnd(), qxfw::WM_CLOSE);
  Drain();
  EXPECT_TRUE(script.Prompts().empty());
}

}  // namespace

namespace {

// Print and print preview on the device form go to the analog channel list.
TEST_F(SysForm, PrintCommandsArePassedToTheAnalogList) {
  Open("", kEdit);
  std::vector<qxfw::WPARAM> commands;
  // Stands in for the list's own command handling, so the test records what arrives and nothing is
  // printed.
  qxfw::OnMessage(Doc()->FindView<CACView>(), qxfw::WM_COMMAND, [&commands](qxfw::WPARAM w, qxfw::LPARAM l) {
    EXPECT_EQ(l, 0);
    commands.push_back(w);
    return 0;
  });
  // The commands go first to the active view, so the test means something only while the device
  // form is that view.
  ASSERT_EQ(Frame()->GetActiveView(), Form());
  EXPECT_TRUE(Frame()->ExecuteCommand(ID_FILE_PRINT));
  EXPECT_TRUE(Frame()->ExecuteCommand(ID_FILE_PRINT_PREVIEW));
  Drain();
  EXPECT_EQ(commands, (std::vector<qxfw::WPARAM>{ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}));
}

}  // namespace
