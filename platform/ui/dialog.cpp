#include "platform/ui/dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <cfloat>
#include <climits>
#include <cmath>
#include <deque>
#include <map>

#include "platform/core/numtext.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

namespace qxfw {
namespace {

const char kCtrlId[] = "ctrlId";
const char kConnected[] = "qxConnected";

ControlHost* HostOf(QWidget* control) {
  for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<ControlHost*>(w)) return host;
  }
  return nullptr;
}

// Reports focus loss of controls and mouse clicks in item views.
class ControlFilter : public QObject {
 public:
  explicit ControlFilter(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    switch (e->type()) {
      case QEvent::FocusOut: {
        // Item views' viewports and a combo's line edit report for their control.
        QWidget* control = ControlId(w) >= 0 ? w : w->parentWidget();
        // A widget without a number reports through its parent, and nothing is sent if that has
        // none either.
        if (control && ControlId(control) >= 0) Notify(control, KillFocus);
        break;
      }
      case QEvent::KeyPress: {
        // Return in an editable combo presses the dialog's default button, as
        // in any other edit; the combo itself would keep the key.
        // The key reaches the combo, which has the focus, or its line edit.
        auto* combo = qobject_cast<QComboBox*>(w);
        if (!combo || !combo->lineEdit()) combo = qobject_cast<QComboBox*>(w->parentWidget());
        // While the list is open Return belongs to it, for picking the entry.
        if (combo && combo->lineEdit() && (combo == w || combo->lineEdit() == w) && !combo->view()->isVisible()) {
          auto* key = static_cast<QKeyEvent*>(e);
          const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
          auto* dialog = qobject_cast<QDialog*>(combo->window());
          // Enter on the number pad carries KeypadModifier and still counts; Return with Ctrl,
          // Shift or Alt is left to the combo.
          if (enter && dialog && !(key->modifiers() & ~Qt::KeypadModifier)) {
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(dialog, &forwarded);
            return true;
          }
        }
        break;
      }
      case QEvent::MouseButtonRelease:
        if (auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget())) Notify(view, Click);
        break;
      case QEvent::MouseButtonDblClick:
        if (auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget())) Notify(view, DblClk);
        break;
      default:
        break;
    }
    return false;
  }
};

// An edit's limit in GBK bytes. What goes past it is cut where it was put in,
// just before the cursor, at a character boundary: a paste keeps as much as
// fits, a key typed into a full edit changes nothing.
class GbkLimit : public QValidator {
 public:
  GbkLimit(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
  void SetBytes(int bytes) { bytes_ = bytes; }
  // pos is the cursor after the insertion. With a limit of 4, typing 中 after b in abcd gives
  // ab中cd, 6 bytes with pos 3; one removal restores abcd with pos 2.
  State validate(QString& input, int& pos) const override {
    while (static_cast<int>(GbkLength(input)) > bytes_ && pos > 0) {
      // Both halves of a surrogate pair go together, or a broken character would stay.
      const int n = pos >= 2 && input[pos - 1].isLowSurrogate() && input[pos - 2].isHighSurrogate() ? 2 : 1;
      input.remove(pos - n, n);
      pos -= n;
    }
    // Still too long with nothing left before the cursor: Invalid makes the edit refuse the
    // change.
    return static_cast<int>(GbkLength(input)) <= bytes_ ? Acceptable : Invalid;
  }

 private:
  int bytes_;
};

std::map<int, std::deque<std::function<void(Dialog&)>>>& DialogScripts() {
  static std::map<int, std::deque<std::function<void(Dialog&)>>> s;
  return s;
}

QString WidgetText(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return w ? w->windowTitle() : QString();
}

void SetWidgetText(QWidget* w, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(text);
  else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (w) w->setWindowTitle(text);
}

}  // namespace

int ControlId(const QWidget* w) {
  if (!w) return -1;
  QVariant v = w->property(kCtrlId);
  return v.isValid() ? v.toInt() : -1;
}

void SetControlId(QWidget* w, int id) { w->setProperty(kCtrlId, id); }

// Searches the descendants at any depth but not root itself; of two controls with one number the
// first found wins.
QWidget* FindControl(const QWidget* root, int id) {
  if (!root) return nullptr;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (ControlId(w) == id) return w;
  }
  return nullptr;
}

LRESULT Notify(QWidget* control, int code, const void* data) {
  ControlHost* host = HostOf(control);
  if (!host) return 0;
  Notification n{ControlId(control), code, control, data};
  return host->Dispatch(n);
}

void LimitText(QWidget* edit, int maxBytes) {
  QLineEdit* e = qobject_cast<QLineEdit*>(edit);
  if (auto* c = qobject_cast<QComboBox*>(edit)) e = c->lineEdit();
  if (!e) return;
  // One limit per edit: a later call changes it.
  if (auto* limit = dynamic_cast<GbkLimit*>(const_cast<QValidator*>(e->validator()))) {
    limit->SetBytes(maxBytes);
    return;
  }
  e->setValidator(new GbkLimit(maxBytes, edit));
}

// ---- ControlHost

QWidget* ControlHost::item(int id) const {
  return FindControl(const_cast<ControlHost*>(this)->HostWidget(), id);
}

std::string ControlHost::GetDlgItemText(int id) const { return ToGbk(WidgetText(item(id))); }
void ControlHost::SetDlgItemText(int id, const std::string& gbk) {
  if (QWidget* w = item(id)) SetWidgetText(w, FromGbk(gbk));
}
void ControlHost::EnableItem(int id, bool on) {
  if (QWidget* w = item(id)) w->setEnabled(on);
}
void ControlHost::ShowItem(int id, bool on) {
  if (QWidget* w = item(id)) w->setVisible(on);
}

// true reads the controls into the variables, false fills the controls. On failure, fields
// exchanged earlier have already stored their values; the failed one and those after it keep the
// old ones.
bool ControlHost::UpdateData(bool save) {
  DataExchange dx(*this, save);
  DoDataExchange(dx);
  return !dx.failed();
}

void ControlHost::DoDataExchange(DataExchange&) {}

void ControlHost::SetHandlers(std::vector<Handler> handlers) {
  for (Handler& h : handlers) handlers_.push_back(std::move(h));
}

LRESULT ControlHost::Dispatch(Notification& n) {
  // A handler that shows a message or moves the focus causes further focus losses; these are
  // dropped until it returns, or two fields could keep complaining in turn.
  if (n.code == KillFocus && inKillFocus_) return 0;
  // Handlers are tried from the last added to the first and only one runs, so a derived class
  // overrides its base by adding a later handler for the same number and code.
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if (it->id != n.id || it->code != n.code) continue;
    auto fn = it->fn;  // a copy: the handler may change the table
    if (n.code == KillFocus) {
      inKillFocus_ = true;
      fn(n);
      inKillFocus_ = false;
    } else {
      fn(n);
    }
    return n.result;
  }
  // Reached only without a match: a handler for IDOK replaces the default and has to call OnOK
  // itself if the dialog is to close that way.
  DefaultNotify(n);
  return n.result;
}

bool ControlHost::DefaultNotify(Notification&) { return false; }

void ControlHost::ConnectControls() {
  QWidget* root = HostWidget();
  if (!filter_) filter_ = new ControlFilter(root);
  QObject* filter = filter_;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // The mark lets this be called again: only controls added since are wired, and no signal is
    // connected twice.
    if (ControlId(w) < 0 || w->property(kConnected).toBool()) continue;
    w->setProperty(kConnected, true);
    w->installEventFilter(filter);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      QObject::connect(b, &QAbstractButton::clicked, b, [b] { Notify(b, Clicked); });
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // activated comes from the user's choice, not from setCurrentIndex, so filling the combo
      // sends no SelChange.
      QObject::connect(c, &QComboBox::activated, c, [c] { Notify(c, SelChange); });
      if (c->lineEdit()) {
        c->lineEdit()->installEventFilter(filter);
        c->setInsertPolicy(QComboBox::NoInsert);  // a typed text is the value, never a new entry
      }
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // textChanged also fires when the program changes the text, so UpdateData(false) can send
      // Change while it fills the fields.
      QObject::connect(e, &QLineEdit::textChanged, e, [e] { Notify(e, Change); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      QObject::connect(p, &QPlainTextEdit::textChanged, p, [p] { Notify(p, Change); });
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      QObject::connect(t, &QTextEdit::textChanged, t, [t] { Notify(t, Change); });
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      v->viewport()->installEventFilter(filter);
    }
  }
}

// ---- DataExchange

QWidget* DataExchange::control(int id) {
  // After one failure the remaining fields find no control and are skipped, so the user sees one
  // message and the focus stays on the first wrong field.
  if (failed_) return nullptr;
  return host_.item(id);
}

void DataExchange::fail(int id, const std::string& gbkMessage) {
  prompt::AfxMessageBox(gbkMessage, MB_OK | MB_ICONWARNING);
  if (QWidget* w = host_.item(id)) {
    // The focus is set after the box has closed, since closing it hands the focus back to where it
    // was.
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
  }
  failed_ = true;
}

bool DataExchange::parseText(int id, double& v, bool integral) {
  QString t = WidgetText(host_.item(id)).trimmed();
  static const QRegularExpression real(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
  static const QRegularExpression whole(R"(^[+-]?\d+$)");
  if (t.isEmpty() && !integral) {  // the framework reads an empty field as 0
    v = 0;
    return true;
  }
  if (!(integral ? whole : real).match(t).hasMatch()) {
    fail(id, integral ? "请输入一个整数。" : "请输入一个数字。");
    return false;
  }
  v = t.toDouble();
  // A number too large for the field's type is no number it can hold.
  if (!std::isfinite(v)) {
    fail(id, integral ? "请输入一个整数。" : "请输入一个数字。");
    return false;
  }
  return true;
}

void DataExchange::text(int id, std::string& gbk, int maxBytes) {
  QWidget* w = control(id);
  if (!w) return;
  if (save_) {
    gbk = ToGbk(WidgetText(w));
  } else {
    if (maxBytes > 0) LimitText(w, maxBytes);
    SetWidgetText(w, FromGbk(gbk));
  }
}

void DataExchange::number(int id, float& v) {
  QWidget* w = control(id);
  if (!w) return;
  if (!save_) {
    SetWidgetText(w, QString::fromStdString(qxcore::FormatG(static_cast<double>(v))));
    return;
  }
  double d;
  if (!parseText(id, d, false)) return;
  if (std::fabs(d) > FLT_MAX) return fail(id, "请输入一个数字。");
  v = static_cast<float>(d);
}

void DataExchange::number(int id, double& v) {
  QWidget* w = control(id);
  if (!w) return;
  if (!save_) {
    SetWidgetText(w, QString::number(v, 'g', 15));
    return;
  }
  double d;
  if (parseText(id, d, false)) v = d;
}

void DataExchange::integer(int id, int& v) {
  QWidget* w = control(id);
  if (!w) return;
  if (!save_) {
    SetWidgetText(w, QString::number(v));
    return;
  }
  double d;
  if (!parseText(id, d, true)) return;
  // A double holds 32-bit integers exactly, so 2147483648 is seen as too large here and not turned
  // into some other int by the cast.
  if (d < INT_MIN || d > INT_MAX) return fail(id, "请输入一个整数。");
  v = static_cast<int>(d);
}

void DataExchange::uinteger(int id, uint32_t& v) {
  QWidget* w = control(id);
  if (!w) return;
  if (!save_) {
    SetWidgetText(w, QString::number(v));
    return;
  }
  double d;
  if (!parseText(id, d, true)) return;
  if (d < 0 || d > 4294967295.0) return fail(id, "请输入一个正整数。");
  v = static_cast<uint32_t>(d);
}

void DataExchange::comboIndex(int id, int& index) {
  auto* c = qobject_cast<QComboBox*>(control(id));
  if (!c) return;
  if (save_) index = c->currentIndex();
  else c->setCurrentIndex(index);
}

void DataExchange::comboText(int id, std::string& gbk) {
  auto* c = qobject_cast<QComboBox*>(control(id));
  if (!c) return;
  if (save_) {
    gbk = ToGbk(c->currentText());
    return;
  }
  // A combo with an edit shows the value as it is, choosing only an entry of
  // the same text: a prefix match would turn "6" into "600.00". A list
  // without an edit can only show one of its entries, the first that begins
  // with the value when none equals it.
  QString t = FromGbk(gbk);
  // MatchFixedString compares whole texts without regard to case.
  int i = c->findText(t, Qt::MatchFixedString);
  if (i < 0 && !c->isEditable()) i = c->findText(t, Qt::MatchStartsWith);
  if (i >= 0) {
    c->setCurrentIndex(i);
  } else if (c->isEditable()) {
    // Must precede setEditText, because choosing index -1 clears the edit.
    c->setCurrentIndex(-1);  // no entry stands for the value
    c->setEditText(t);
  }
}

// 0 is unchecked, 1 checked, 2 the third state. Other buttons, such as radio buttons, know two
// states: they save 0 or 1, and a loaded 2 checks them.
void DataExchange::check(int id, int& state) {
  auto* b = qobject_cast<QCheckBox*>(control(id));
  if (!b) {
    if (auto* a = qobject_cast<QAbstractButton*>(control(id))) {
      if (save_) state = a->isChecked() ? 1 : 0;
      else a->setChecked(state != 0);
    }
    return;
  }
  if (save_) state = b->checkState() == Qt::Checked ? 1 : (b->checkState() == Qt::PartiallyChecked ? 2 : 0);
  else b->setCheckState(state == 1 ? Qt::Checked : (state == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
}

// ---- Dialog

Dialog::Dialog(int templateId, TemplateSetup setup, QWidget* parent)
    : QDialog(parent), templateId_(templateId), setup_(std::move(setup)) {
  setProperty("templateId", templateId);
}

void Dialog::Build() {
  if (built_) return;
  built_ = true;
  if (setup_) setup_(this);
  ApplyDialogUnits(this, DialogUnitsOf(font()));
  ConnectControls();
}

int Dialog::DoModal() {
  // setParent replaces the window flags; Qt::Dialog among them keeps this a window of its own
  // instead of a child drawn inside the main window.
  if (!parentWidget() && GetMainWindow()) setParent(GetMainWindow(), windowFlags() | Qt::Dialog);
  Build();
  if (!OnInitDialog()) {
    // the dialog set the focus itself
  }
  auto& scripts = DialogScripts()[templateId_];
  if (!scripts.empty()) {
    auto drive = std::move(scripts.front());
    scripts.pop_front();
    // Queued, not called: exec starts the loop that fires it, when the dialog is already shown.
    // With this as context it does not fire after the dialog is destroyed.
    QTimer::singleShot(0, this, [this, drive] { drive(*this); });
  }
  return exec();
}

// done skips the overridden accept and reject, which would dispatch the command again and recurse.
void Dialog::EndDialog(int result) { done(result); }

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

int Dialog::MessageBox(const std::string& text, const std::string& caption, UINT style) {
  return prompt::MessageBox(this, text, caption, style);
}

bool Dialog::DefaultNotify(Notification& n) {
  if (n.code != Clicked) return false;
  if (n.id == IDOK) {
    OnOK();
    return true;
  }
  if (n.id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

// Escape and the window's close button arrive here in QDialog; sending them as a Cancel click lets
// a handler for IDCANCEL decide. The control is null in this notification, so handlers must not
// rely on it.
void Dialog::reject() {
  Notification n{IDCANCEL, Clicked, nullptr, nullptr};
  Dispatch(n);
}

void Dialog::accept() {
  Notification n{IDOK, Clicked, nullptr, nullptr};
  Dispatch(n);
}

// ---- test driver

namespace test {

void OnNextDialog(int templateId, std::function<void(Dialog&)> drive) {
  DialogScripts()[templateId].push_back(std::move(drive));
}

void ClearDialogScripts() { DialogScripts().clear(); }

size_t PendingDialogScripts() {
  size_t n = 0;
  for (auto& kv : DialogScripts()) n += kv.second.size();
  return n;
}

void SetText(Dialog& dlg, int id, const QString& text) {
  QWidget* w = dlg.item(id);
  if (!w) return;
  dlg.activateWindow();
  w->setFocus(Qt::TabFocusReason);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->selectAll();
    e->insert(text);
  } else {
    SetWidgetText(w, text);
  }
  if (w->hasFocus()) {
    // Leaving the field triggers its KillFocus rule, as a user's Tab would.
    if (QWidget* next = w->nextInFocusChain(); next && next != w) next->setFocus(Qt::TabFocusReason);
  }
  if (w->hasFocus() || !dlg.isActiveWindow()) {
    // Without an active window the toolkit reports no focus change: report it.
    Notify(w, KillFocus);
  }
}

void Choose(Dialog& dlg, int id, int index) {
  auto* c = qobject_cast<QComboBox*>(dlg.item(id));
  if (!c) return;
  c->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, on which SelChange depends.
  emit c->activated(index);
}

void Press(Dialog& dlg, int id) {
  if (auto* b = qobject_cast<QAbstractButton*>(dlg.item(id))) {
    // A mouse click takes the focus first, so the control that had it runs
    // its focus-loss rule before the button's own.
    QPointer<QAbstractButton> button(b);
    if (b->isEnabled() && b->isVisible() && (b->focusPolicy() & Qt::ClickFocus)) {
      QWidget* before = dlg.focusWidget();
      dlg.activateWindow();
      b->setFocus(Qt::MouseFocusReason);
      if (before && before != b && !dlg.isActiveWindow()) {
        // Without an active window the toolkit reports no focus change: report it.
        QWidget* control = ControlId(before) >= 0 ? before : before->parentWidget();
        if (control && ControlId(control) >= 0) Notify(control, KillFocus);
      }
    }
    // The focus-loss rule may have destroyed the button; click does nothing if it is disabled.
    if (button) button->click();
    return;
  }
  Notification n{id, Clicked, nullptr, nullptr};
  dlg.Dispatch(n);
}

}  // namespace test
}  // namespace qxfw
