#pragma once
// Windows built from templates: modal dialogs and form views.
//
// A template is a Qt Designer .ui file, resources/<id>_<name>.ui, compiled by
// uic. Every control carries its control id in the dynamic property "ctrlId"
// (Designer: add a dynamic int property), so code and tests find it by number:
//   item(6021). The dialog itself carries its template id ("templateId").
//
// Notifications are connected to a handler table with these meanings, which
// are not those of Qt's own signals:
//   Clicked    a button was pressed by the user (not by setChecked from code)
//   SelChange  the user chose an entry of a combo box (QComboBox::activated)
//   Change     an edit's text changed, by the user or by code (setText)
//   KillFocus  a control lost the focus; while one KillFocus handler of a
//              window runs (it may show a message box), further ones are not
//              reported
//   Click, DblClk  a mouse click or double-click in an item view
//   any other code: a notification that a control sends itself (Notify())
// A dialog's Clicked of IDOK (1) runs OnOK, on IDCANCEL OnCancel, unless the table
// has an entry of its own for them.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/command.h"
#include "platform/ui/window.h"

namespace qxfw {

enum NotifyCode : int {
  Clicked = 0,     // BN_CLICKED
  SelChange = 1,   // CBN_SELCHANGE
  Change = 0x300,  // EN_CHANGE
  KillFocus = 0x200,
  Click = -2,      // NM_CLICK
  DblClk = -3,     // NM_DBLCLK
};

struct Notification {
  int id;                  // control id
  int code;
  QWidget* control;
  const void* data;        // the control's own data for its own codes, else null
  LRESULT result = 0;
};

struct Handler {
  int id;
  int code;
  std::function<void(Notification&)> fn;
  Handler(int i, int c, std::function<void(Notification&)> f) : id(i), code(c), fn(std::move(f)) {}
  Handler(int i, int c, std::function<void()> f)
      : id(i), code(c), fn([f = std::move(f)](Notification&) { f(); }) {}
};

// Sends a notification from `control` to the window that holds it (the
// nearest ancestor that is a ControlHost). Returns the handler's result, 0
// when there is none.
LRESULT Notify(QWidget* control, int code, const void* data = nullptr);

// Control ids.
int ControlId(const QWidget* w);                  // -1 when it has none
void SetControlId(QWidget* w, int id);
QWidget* FindControl(const QWidget* root, int id);  // descendants only

class DataExchange;

// What a dialog and a form view share: controls by id, the handler table,
// data exchange.
class ControlHost {
 public:
  virtual ~ControlHost() = default;

  QWidget* item(int id) const;               // null when there is no such control
  template <class T> T* itemAs(int id) const { return qobject_cast<T*>(item(id)); }
  QWidget* GetDlgItem(int id) const { return item(id); }

  // Text of a control as GBK (edits, combo boxes, labels, buttons).
  std::string GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const std::string& gbk);
  void EnableItem(int id, bool on);
  void ShowItem(int id, bool on);

  // Runs DoDataExchange: save = true takes the controls' values (and may fail:
  // a message was shown and the focus is on the control), false fills them.
  bool UpdateData(bool save = true);
  virtual void DoDataExchange(DataExchange& dx);

  void SetHandlers(std::vector<Handler> handlers);  // appends; later entries win
  LRESULT Dispatch(Notification& n);                // true handler, or the defaults
  virtual QWidget* HostWidget() = 0;

 protected:
  // Connects the controls below HostWidget() to the handler table. Called once
  // after the template is set up; controls added later are connected by
  // calling it again.
  void ConnectControls();
  virtual bool DefaultNotify(Notification& n);  // IDOK/IDCANCEL of dialogs

 private:
  std::vector<Handler> handlers_;
  QObject* filter_ = nullptr;  // owned by HostWidget()
  bool inKillFocus_ = false;
};

// Data exchange between controls and members. In the filling direction each
// call puts the member into the control; in the saving direction it reads the
// control, and a value that does not parse shows the framework's message,
// puts the focus on the control and fails the exchange (later calls do
// nothing).
class DataExchange {
 public:
  DataExchange(ControlHost& host, bool save) : host_(host), save_(save) {}
  bool saving() const { return save_; }
  bool failed() const { return failed_; }

  void text(int id, std::string& gbk, int maxBytes = 0);  // maxBytes > 0 limits the edit (GBK bytes)
  void number(int id, float& v);                          // "%g"; strict decimal parse
  void number(int id, double& v);
  void integer(int id, int& v);
  void uinteger(int id, uint32_t& v);
  void comboIndex(int id, int& index);                    // -1: none
  void comboText(int id, std::string& gbk);               // sets: selects the matching item, else the edit text
  void check(int id, int& state);                         // 0 / 1 (2 for a tri-state box)
  void fail(int id, const std::string& gbkMessage);       // shows the message (info icon), focus, fails

 private:
  QWidget* control(int id);
  bool parseText(int id, double& v, bool integral);
  ControlHost& host_;
  bool save_;
  bool failed_ = false;
};

// Limits an edit to maxBytes GBK bytes (the edits' text limit).
void LimitText(QWidget* edit, int maxBytes);

// A template's setup function: Template<Ui::Foo>() builds Ui::Foo into a widget.
using TemplateSetup = std::function<void(QWidget*)>;
// Dialog templates have a QDialog at the top, form templates a QWidget.
template <class Ui, class Base, class W> void SetupTemplate(Ui& ui, void (Base::*)(W*), QWidget* w) {
  Q_ASSERT(qobject_cast<W*>(w));
  ui.setupUi(static_cast<W*>(w));
}
template <class Ui> TemplateSetup Template() {
  return [](QWidget* w) {
    Ui ui;
    SetupTemplate(ui, &Ui::setupUi, w);
  };
}

// Modal dialog on a template. DoModal builds the template in the units of the
// dialog's font (dialogunits.h), connects the handlers, runs OnInitDialog and
// the modal loop, and returns IDOK, IDCANCEL or the EndDialog value. A dialog
// without a parent belongs to the main window.
class Dialog : public QDialog, public ControlHost {
 public:
  Dialog(int templateId, TemplateSetup setup, QWidget* parent = nullptr);
  int templateId() const { return templateId_; }

  virtual int DoModal();
  void EndDialog(int result);

  virtual bool OnInitDialog();       // default: UpdateData(false); true
  virtual void OnOK();               // default: UpdateData(true) then EndDialog(IDOK)
  virtual void OnCancel();           // default: EndDialog(IDCANCEL)

  int MessageBox(const std::string& text, const std::string& caption = "", UINT style = MB_OK);
  QWidget* HostWidget() override { return this; }

 protected:
  bool DefaultNotify(Notification& n) override;
  void reject() override;            // Esc and the close box: OnCancel
  void accept() override;            // Enter on a default button: OnOK

 private:
  void Build();
  int templateId_;
  TemplateSetup setup_;
  bool built_ = false;
};

namespace test {
// Runs `drive` inside the modal loop of the next dialog of template `id` that
// opens (after its OnInitDialog). Scripts for several dialogs queue up.
void OnNextDialog(int templateId, std::function<void(Dialog&)> drive);
void ClearDialogScripts();
size_t PendingDialogScripts();

// Helpers that act on a dialog as a user would.
void SetText(Dialog& dlg, int id, const QString& text);  // types into an edit, then leaves it
void Choose(Dialog& dlg, int id, int index);             // picks a combo entry (reports SelChange)
void Press(Dialog& dlg, int id);                          // clicks a button (IDOK, IDCANCEL, ...); like a
                                                          // mouse click it first takes the focus
}  // namespace test

}  // namespace qxfw
