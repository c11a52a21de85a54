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

#include "editor/resource.h"
#include "editor/u1view.h"
#include "platform/ui/dialog.h"
#include "tests/editor/dialog_openings.h"
#include "tests/editor/shell_fixture.h"
#include "tests/editor/textfit.h"

namespace {

using namespace qxfw;
using openings::Opening;
using openings::Openings;
using openings::Station;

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

// What each opening shows wrong at the desktop font of `pt`.
std::vector<std::string> ProblemsAt(int pt) {
  DesktopFont font(pt);
  std::vector<std::string> problems;
  const auto missing = openings::VisitAll([&](const Opening& o, Dialog& d) {
    if (const char* dir = std::getenv("QX_SHOTS")) {
      const QString name = QString::fromStdString(o.name).replace(' ', '_');
      d.grab().save(QString("%1/%2_%3pt_%4.png").arg(dir).arg(o.templateId).arg(pt).arg(name));
    }
    for (const std::string& p : textfit::CutTexts(&d)) problems.push_back(o.name + ": " + p);
    for (const std::string& p : textfit::Overlaps(&d)) problems.push_back(o.name + ": " + p);
    for (CGridCtrl* g : d.findChildren<CGridCtrl*>())
      for (const std::string& p : textfit::GridProblems(g)) problems.push_back(o.name + ": " + p);
  });
  for (const std::string& m : missing) problems.push_back(m + ": did not open");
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
  // The channel lists' headings whole: their columns grow with the font.
  for (int tab : {2, 3}) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    shelltest::Drain();
    QWidget* view = Frame()->GetTabView(tab);
    ASSERT_TRUE(view && view->isVisible());
    for (const std::string& p : textfit::CutTexts(view))
      if (p.find(" heading ") != std::string::npos) ADD_FAILURE() << "list of tab " << tab << ": " << p;
  }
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
