#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QValidator>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

namespace {

using namespace qxfw;

// A template made in code, as uic would make it: controls with their ids.
void BuildTemplate(QWidget* w) {
  auto* layout = new QVBoxLayout(w);
  auto add = [&](QWidget* c, int id) {
    SetControlId(c, id);
    layout->addWidget(c);
  };
  add(new QLineEdit, 6011);
  add(new QLineEdit, 6021);
  auto* combo = new QComboBox;
  combo->addItems({"50Hz", "60Hz"});
  add(combo, 6053);
  add(new QCheckBox("c"), 6158);
  add(new QPushButton("OK"), IDOK);
  add(new QPushButton("Cancel"), IDCANCEL);
}

class TestDlg : public Dialog {
 public:
  std::string name = "1#\xC4\xB8\xCF\xDF";  // 1#母线
  float voltage = 220.5f;
  int kind = 1;
  int reactor = 1;
  std::vector<std::string> events;
  bool showBoxOnKillFocus = false;

  TestDlg() : Dialog(605, BuildTemplate) {
    SetHandlers({
        {6011, Change, [this] { events.push_back("change6011"); }},
        {6053, SelChange, [this] { events.push_back("sel6053"); }},
        {6021, KillFocus,
         [this] {
           events.push_back("kill6021");
           if (showBoxOnKillFocus) {
             MessageBox("x");
             Notify(item(6011), KillFocus);  // the box took the focus from another control
           }
         }},
        {6011, KillFocus, [this] { events.push_back("kill6011"); }},
    });
  }
  void DoDataExchange(DataExchange& dx) override {
    dx.text(6011, name, 47);
    dx.number(6021, voltage);
    dx.comboIndex(6053, kind);
    dx.check(6158, reactor);
  }
};

TEST(Dialog, FillsControlsByIdAndTakesThemBackOnOk) {
  TestDlg dlg;
  test::OnNextDialog(605, [](Dialog& d) {
    EXPECT_EQ(d.GetDlgItemText(6011), "1#\xC4\xB8\xCF\xDF");
    EXPECT_EQ(d.GetDlgItemText(6021), "220.5");
    EXPECT_EQ(d.itemAs<QComboBox>(6053)->currentIndex(), 1);
    test::SetText(d, 6011, QStringLiteral("2#母线"));
    test::SetText(d, 6021, " 110 ");
    test::Choose(d, 6053, 0);
    d.itemAs<QCheckBox>(6158)->click();
    test::Press(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, ToGbk(QStringLiteral("2#母线")));
  EXPECT_FLOAT_EQ(dlg.voltage, 110.0f);
  EXPECT_EQ(dlg.kind, 0);
  EXPECT_EQ(dlg.reactor, 0);
  EXPECT_EQ(test::PendingDialogScripts(), 0u);
}

// Text exchange with combos: an editable combo shows the value as it is and
// chooses only an entry of the same text; a plain list takes the first entry
// that begins with the value when none equals it.
void BuildComboTemplate(QWidget* w) {
  auto* layout = new QVBoxLayout(w);
  auto* editable = new QComboBox;
  editable->setEditable(true);
  editable->addItems({"600.00", "50.00"});
  SetControlId(editable, 6049);
  layout->addWidget(editable);
  auto* list = new QComboBox;
  list->addItems({"50Hz", "60Hz"});
  SetControlId(list, 6050);
  layout->addWidget(list);
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  SetControlId(ok, IDOK);
  layout->addWidget(ok);
}

class ComboTextDlg : public Dialog {
 public:
  std::string editable, list;
  ComboTextDlg(std::string e, std::string l) : Dialog(606, BuildComboTemplate), editable(e), list(l) {}
  void DoDataExchange(DataExchange& dx) override {
    dx.comboText(6049, editable);
    dx.comboText(6050, list);
  }
};

TEST(Dialog, ComboTextNeverTurnsAValueIntoAnEntryThatOnlyBeginsWithIt) {
  struct Case {
    const char* editable;
    const char* list;
    const char* shown;      // text of the editable combo
    int shownIndex;         // its chosen entry
    const char* listShown;  // text of the plain list
  } const cases[] = {
      {"6", "60", "6", -1, "60Hz"},
      {"50.00", "50Hz", "50.00", 1, "50Hz"},
      {"600", "70", "600", -1, "50Hz"},  // a list keeps its entry when none fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editable);
    ComboTextDlg dlg(c.editable, c.list);
    test::OnNextDialog(606, [&](Dialog& d) {
      EXPECT_EQ(d.itemAs<QComboBox>(6049)->currentText(), QString(c.shown));
      EXPECT_EQ(d.itemAs<QComboBox>(6049)->currentIndex(), c.shownIndex);
      EXPECT_EQ(d.itemAs<QComboBox>(6050)->currentText(), QString(c.listShown));
      test::Press(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.editable, c.editable) << "OK without a change keeps the value";
  }
}

// Return in an editable combo presses the default button, also when the
// text is the one it opened with; a typed text never becomes an entry.
TEST(Dialog, ReturnInAnEditableComboPressesTheDefaultButton) {
  struct Case {
    const char* typed;  // null: Return right after opening
    const char* stored;
  } const cases[] = {{nullptr, "600.00"}, {"123", "123"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "unchanged");
    ComboTextDlg dlg("600.00", "50Hz");
    int entries = -1;
    test::OnNextDialog(606, [&](Dialog& d) {
      auto* combo = d.itemAs<QComboBox>(6049);
      combo->setFocus();
      if (c.typed) {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), c.typed);
      }
      // The key reaches the combo (it has the focus) or, while typing, its edit.
      QTest::keyClick(c.typed ? static_cast<QWidget*>(combo->lineEdit()) : combo, Qt::Key_Return);
      entries = combo->count();
      if (d.isVisible()) d.done(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.editable, c.stored);
    EXPECT_EQ(entries, 2);
  }
}

// Text that is no number, and numbers too large for the field (a float field
// holds no 1e39, no field holds 1e400): the field is never set to infinity.
TEST(Dialog, ABadNumberShowsTheMessageKeepsTheDialogAndFocusesTheField) {
  for (const char* typed : {"12kV", "1e39", "-1e39", "1e400"}) {
    SCOPED_TRACE(typed);
    prompt::Script script;
    TestDlg dlg;
    test::OnNextDialog(605, [&](Dialog& d) {
      test::SetText(d, 6021, typed);
      test::Press(d, IDOK);
      EXPECT_TRUE(d.isVisible());  // still open
      EXPECT_EQ(d.focusWidget(), d.item(6021));
      test::Press(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, "\xC7\xEB\xCA\xE4\xC8\xEB\xD2\xBB\xB8\xF6\xCA\xFD\xD7\xD6\xA1\xA3");  // 请输入一个数字。
    EXPECT_FLOAT_EQ(dlg.voltage, 220.5f);
  }
}

TEST(Dialog, NotificationsKeepTheOriginalMeaning) {
  TestDlg dlg;
  test::OnNextDialog(605, [&](Dialog& d) {
    dlg.events.clear();
    d.SetDlgItemText(6011, "abc");                 // code sets the text: reported
    d.itemAs<QComboBox>(6053)->setCurrentIndex(0); // code selects: not reported
    test::Choose(d, 6053, 1);                      // the user selects: reported
    test::Press(d, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"change6011", "sel6053"}));
}

TEST(Dialog, LostFocusHandlerIsNotReenteredWhileItShowsABox) {
  prompt::Script script({IDOK});
  TestDlg dlg;
  dlg.showBoxOnKillFocus = true;
  test::OnNextDialog(605, [&](Dialog& d) {
    dlg.events.clear();
    Notify(d.item(6021), KillFocus);
    Notify(d.item(6011), KillFocus);  // after the handler: reported again
    test::Press(d, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"kill6021", "kill6011"}));
}

TEST(Dialog, EditLimitCountsGbkBytes) {
  TestDlg dlg;
  test::OnNextDialog(605, [](Dialog& d) {
    auto* e = d.itemAs<QLineEdit>(6011);
    e->clear();
    e->setFocus();
    for (int i = 0; i < 30; ++i) {  // types 30 double-byte characters
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x4E2D)));
      QApplication::sendEvent(e, &key);
    }
    EXPECT_EQ(GbkLength(e->text()), 46u);               // 23 fit into 47 bytes
    test::Press(d, IDCANCEL);
  });
  dlg.DoModal();
}

// A paste past the limit keeps what fits, cut at a character boundary where
// the text went in; the text after the cursor stays.
TEST(Dialog, EditLimitCutsAPasteWhereItGoesIn) {
  const QString chinese30 = QString(30, QChar(0x4E2D));
  struct Case {
    QString before;   // the edit's text; the cursor goes after `cursor` characters
    int cursor;
    QString pasted;
    QString after;
  } const cases[] = {
      {"ab", 2, chinese30, "ab" + QString(22, QChar(0x4E2D))},           // 2 + 44 bytes, a 23rd would make 48
      {QString(23, QChar(0x4E2D)), 23, "x" + QString(QChar(0x4E2D)), QString(23, QChar(0x4E2D)) + "x"},
      {"abcd", 2, chinese30, "ab" + QString(21, QChar(0x4E2D)) + "cd"},  // 4 + 42 bytes
      {"abc", 3, "de", "abcde"},
  };
  TestDlg dlg;
  test::OnNextDialog(605, [&](Dialog& d) {
    auto* e = d.itemAs<QLineEdit>(6011);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.before.toStdString());
      e->setText(c.before);
      e->setCursorPosition(c.cursor);
      e->insert(c.pasted);
      EXPECT_EQ(e->text(), c.after);
      EXPECT_LE(GbkLength(e->text()), 47u);
    }
    test::Press(d, IDCANCEL);
  });
  dlg.DoModal();
}

// Filling a form again, as each New and Open does, keeps one limit per edit.
TEST(Dialog, RefillingKeepsOneLimitPerEdit) {
  TestDlg dlg;
  test::OnNextDialog(605, [&](Dialog& d) {
    for (int i = 0; i < 3; ++i) dlg.UpdateData(false);
    EXPECT_EQ(d.item(6011)->findChildren<QValidator*>().size(), 1);
    test::Press(d, IDCANCEL);
  });
  dlg.DoModal();
}

// Press clicks as a mouse does: the control that had the focus loses it
// first, so its focus-loss rule runs before the button's.
TEST(Dialog, PressMovesTheFocusToTheButtonFirst) {
  TestDlg dlg;
  test::OnNextDialog(605, [&](Dialog& d) {
    d.item(6021)->setFocus();
    dlg.events.clear();
    test::Press(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"kill6021"}));
}

TEST(Dialog, EscapeCancelsThroughOnCancel) {
  TestDlg dlg;
  test::OnNextDialog(605, [](Dialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(Dialog, DialogWithoutParentBelongsToTheMainWindow) {
  QWidget main;
  MainWindowScope scope(&main);
  TestDlg dlg;
  QWidget* parent = nullptr;
  test::OnNextDialog(605, [&](Dialog& d) {
    parent = d.parentWidget();
    test::Press(d, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(parent, &main);
  dlg.setParent(nullptr);
}

// A template placed in pixels, as the templates are: a label ending where
// its field begins, inside a group box, and a button below.
void BuildPlacedTemplate(QWidget* w) {
  w->resize(300, 120);
  auto* group = new QGroupBox(QStringLiteral("互感器参数"), w);
  group->setGeometry(10, 6, 280, 70);
  auto* label = new QLabel(QStringLiteral("二次额定值(mV)"), group);
  SetControlId(label, 6202);
  label->setGeometry(10, 30, 105, 22);
  auto* edit = new QLineEdit(group);
  SetControlId(edit, 6024);
  edit->setGeometry(115, 30, 100, 22);
  auto* ok = new QPushButton(QStringLiteral("确定"), w);
  SetControlId(ok, IDOK);
  ok->setGeometry(110, 86, 80, 24);
}

struct Placed {
  QSize dialog;
  QRect label, edit, ok;
  int labelText;  // width the label's text needs
};

// Opens the placed template with `font` as the dialog's font.
Placed OpenPlaced(const QFont& font) {
  Dialog dlg(607, BuildPlacedTemplate);
  dlg.setFont(font);
  Placed p;
  test::OnNextDialog(607, [&](Dialog& d) {
    p = {d.size(), d.item(6202)->geometry(), d.item(6024)->geometry(), d.item(IDOK)->geometry(),
         d.item(6202)->fontMetrics().horizontalAdvance(d.itemAs<QLabel>(6202)->text())};
    test::Press(d, IDCANCEL);
  });
  dlg.DoModal();
  return p;
}

// At the template font the pixels are the template's; a larger font lays the
// template out in its own units, so texts keep their room and neighbours
// keep touching.
TEST(DialogUnits, TemplatesGrowWithTheDialogFont) {
  const Placed base = OpenPlaced(QApplication::font());
  EXPECT_EQ(base.dialog, QSize(300, 120));
  EXPECT_EQ(base.label, QRect(10, 30, 105, 22));
  EXPECT_EQ(base.edit, QRect(115, 30, 100, 22));
  EXPECT_EQ(base.ok, QRect(110, 86, 80, 24));
  for (int pt : {11, 13, 16}) {
    SCOPED_TRACE(pt);
    QFont font = QApplication::font();
    font.setPointSize(pt);
    const Placed p = OpenPlaced(font);
    EXPECT_GT(p.dialog.width(), base.dialog.width());
    EXPECT_GT(p.dialog.height(), base.dialog.height());
    EXPECT_LE(p.labelText, p.label.width());
    EXPECT_GE(p.label.height(), QFontMetrics(font).height());
    EXPECT_EQ(p.label.right() + 1, p.edit.left());
    EXPECT_EQ(p.label.top(), p.edit.top());
    EXPECT_LE(p.ok.bottom(), p.dialog.height());
  }
}

// A font that is not larger than the template's keeps the template's pixels.
TEST(DialogUnits, SmallerFontsKeepTheTemplatePixels) {
  QFont small = QApplication::font();
  small.setPointSize(7);
  const DialogUnits u = DialogUnitsOf(small);
  EXPECT_TRUE(u.IsIdentity());
  EXPECT_TRUE(DialogUnitsOf(QApplication::font()).IsIdentity());
  const Placed p = OpenPlaced(small);
  EXPECT_EQ(p.label, QRect(10, 30, 105, 22));
}

}  // namespace
