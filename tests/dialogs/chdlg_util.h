#pragma once
// Shared pieces of the channel dialog tests: the editor's mode around a test
// and running a dialog under a script.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>

#include "common/mode.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"

namespace chdlgtest {

// Sets the mode flags and the grid cell kinds as ShowWIRFrm does; restores
// editing mode afterwards.
class ScopedMode {
 public:
  explicit ScopedMode(bool viewing) { Set(viewing); }
  ~ScopedMode() { Set(false); }
  static void Set(bool viewing) {
    g_ShowFlags = viewing ? 1 : 2;
    g_CellKindEdit = viewing ? 0 : 1;
    g_CellKindList = viewing ? 0 : 2;
    g_CellKindCombo = viewing ? 0 : 3;
    g_CellKindCheck = viewing ? 0 : 4;
  }
};

// Runs `dlg` modally with `drive` inside its loop; the drive must end the
// dialog (a Cancel is pressed after it when it did not).
template <class D>
int RunDialog(D& dlg, std::function<void(qxfw::Dialog&)> drive) {
  qxfw::test::OnNextDialog(D::IDD, [drive](qxfw::Dialog& d) {
    (void)QTest::qWaitForWindowActive(&d);
    drive(d);
    if (d.isVisible()) qxfw::test::Press(d, qxfw::IDCANCEL);
  });
  return dlg.DoModal();
}

inline std::string Text(qxfw::Dialog& d, int id) { return d.GetDlgItemText(id); }
inline QComboBox* Combo(qxfw::Dialog& d, int id) { return d.itemAs<QComboBox>(id); }
inline bool Shown(qxfw::Dialog& d, int id) { return d.item(id) && !d.item(id)->isHidden(); }
inline bool Enabled(qxfw::Dialog& d, int id) { return d.item(id) && d.item(id)->isEnabled(); }
inline bool Checked(qxfw::Dialog& d, int id) { return d.itemAs<QAbstractButton>(id)->isChecked(); }
inline bool HasFocus(qxfw::Dialog& d, int id) {
  QWidget* f = QApplication::focusWidget();
  QWidget* w = d.item(id);
  return f && w && (f == w || w->isAncestorOf(f));
}
// Texts of a combo's items as GBK.
inline std::vector<std::string> Items(qxfw::Dialog& d, int id) {
  std::vector<std::string> out;
  QComboBox* c = Combo(d, id);
  for (int i = 0; c && i < c->count(); ++i) out.push_back(qxfw::ToGbk(c->itemText(i)));
  return out;
}
// Types `text` into an editable combo and leaves it.
inline void TypeCombo(qxfw::Dialog& d, int id, const char* gbk) {
  qxfw::test::SetText(d, id, qxfw::FromGbk(gbk));
}
inline void Type(qxfw::Dialog& d, int id, const char* gbk) { qxfw::test::SetText(d, id, qxfw::FromGbk(gbk)); }
// Saves a screenshot for a look while developing (QX_SHOTS=folder).
inline void Shot(qxfw::Dialog& d, const char* name) {
  if (const char* dir = std::getenv("QX_SHOTS")) d.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

}  // namespace chdlgtest
