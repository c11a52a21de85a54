/*
 * Ties documents, views and frame windows together. SingleDocTemplate::OpenDocumentFile creates or
 * reuses a document, has the frame build the first view through LoadFrame, fills the document and
 * then runs InitialUpdateFrame. A command goes from the frame to the active view, from there to
 * the view's document, and last to the frame's own handlers. Documents and views hold plain
 * pointers to each other, which their destructors clear. On closing, a document that has frames is
 * handed to the first of them and deleted after that frame's views.
 */
#include "platform/ui/docview.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/file.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"

namespace qxfw {

namespace {
constexpr int kPaneFirst = 59648;  // the framework's id of the first view
const char kUntitled[] = "无标题";
}  // namespace

// ---- Document

Document::Document() = default;

// Views that are still alive lose their pointer here. Otherwise ~View would later call RemoveView
// on a deleted document.
Document::~Document() {
  if (template_ && template_->doc_ == this) template_->doc_ = nullptr;
  for (View* v : views_) v->SetDocument(nullptr);
}

void Document::SetTitle(const std::string& gbk) {
  title_ = gbk;
  for (View* v : views_) {
    if (FrameWnd* f = v->GetParentFrame()) f->OnUpdateFrameTitle();
  }
}

void Document::SetPathName(const std::string& path) {
  path_ = path;
  SetTitle(ToGbk(QFileInfo(FromPathBytes(path)).fileName()));
}

bool Document::OnNewDocument() {
  DeleteContents();
  path_.clear();
  SetModifiedFlag(false);
  return true;
}

bool Document::OnOpenDocument(const std::string& path) {
  qxcore::DiskFile file;
  // The file is opened before anything is deleted, so a failed open leaves the old contents and
  // the modified flag as they were. OpenDocumentFile relies on this to tell a failed open from a
  // failed read.
  if (!file.Open(path, qxcore::OpenMode::Read)) {
    prompt::AfxMessageBox("打开文档失败。", MB_OK | MB_ICONWARNING);
    return false;
  }
  DeleteContents();
  SetModifiedFlag(true);  // dirty while reading
  Serialize(file, true);
  file.Close();
  SetModifiedFlag(false);
  return true;
}

void Document::Serialize(qxcore::File&, bool) {}

// True means that the caller may go on: nothing was modified, the user answered No, or the save
// succeeded. Cancel or a failed save gives false.
bool Document::SaveModified() {
  if (!IsModified()) return true;
  std::string name = title_.empty() ? std::string(kUntitled) : title_;
  switch (prompt::AfxMessageBox("是否保存对 " + name + " 的更改？", MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDCANCEL: return false;
    case IDYES: return DoFileSave();
    default: return true;
  }
}

void Document::OnCloseDocument() {
  // Collected before any window is destroyed, because deleted views take themselves out of views_.
  // A frame with several views is listed once.
  std::vector<FrameWnd*> frames;
  for (View* v : views_) {
    FrameWnd* f = v->GetParentFrame();
    if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  // Cutting the link first lets the template create a new document on its next open.
  if (template_ && template_->doc_ == this) template_->doc_ = nullptr;
  template_ = nullptr;
  // frames.front() is used again below, so the frame object has to outlive its DestroyWindow call.
  for (FrameWnd* f : frames) f->DestroyWindow();
  DeleteContents();
  // Without a frame the document deletes itself at once, so callers must not touch it after
  // OnCloseDocument.
  if (frames.empty()) delete this;
  else frames.front()->AdoptDocument(this);  // goes after the views, with the frame
}

void Document::AddView(View* view) {
  if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
  view->SetDocument(this);
}

void Document::RemoveView(View* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  // A view that already moved to another document keeps its new pointer.
  if (view->GetDocument() == this) view->SetDocument(nullptr);
}

// ---- View

View::View(QWidget* parent) : QWidget(parent) {}

View::~View() {
  if (document_) document_->RemoveView(this);
}

FrameWnd* View::GetParentFrame() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* f = dynamic_cast<FrameWnd*>(w)) return f;
  }
  return nullptr;
}

bool View::OnCmdMsg(UINT id, CmdUI* ui) {
  // The view is asked first, so its handler hides one of the document for the same id.
  if (OwnCmdMsg(id, ui)) return true;
  return document_ && document_->OnCmdMsg(id, ui);
}

// Only builds and scales the template. The data exchange waits for OnInitialUpdate, because a
// virtual DoDataExchange called from here would not reach the derived class.
FormView::FormView(int templateId, TemplateSetup setup, QWidget* parent) : View(parent), templateId_(templateId) {
  setProperty("templateId", templateId);
  if (setup) setup(this);
  ApplyDialogUnits(this, DialogUnitsOf(font()));
}

void FormView::OnInitialUpdate() {
  // Connected before the controls are filled, so Change notifications caused by the filling reach
  // the handlers. This runs again when a reused frame gets another document.
  ConnectControls();
  UpdateData(false);
}

namespace {

// The shown, enabled button of `form` whose mnemonic is the key of `e`.
QAbstractButton* MnemonicButton(QWidget* form, const QKeyEvent* e) {
  // Dropping the keypad flag lets Alt+5 on the keypad match a button marked "&5".
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::AltModifier || e->key() == Qt::Key_Alt) return nullptr;
  const QKeySequence pressed(QKeyCombination(mods, Qt::Key(e->key())));
  for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
    // mnemonic() gives Alt+S for "&Save" and an empty sequence for a text without a marker, which
    // matches no key. If two buttons share a letter, the first one found wins.
    if (b->isVisibleTo(form) && b->isEnabled() && QKeySequence::mnemonic(b->text()) == pressed) return b;
  }
  return nullptr;
}

}  // namespace

bool FormView::event(QEvent* e) {
  // Qt offers a key as ShortcutOverride to the focused widget and then to its parents, so the form
  // sees keys pressed in its controls before shortcuts are tried.
  if (e->type() == QEvent::ShortcutOverride) {
    if (QAbstractButton* b = MnemonicButton(this, static_cast<QKeyEvent*>(e))) {
      // Taking the override keeps the key from the window's shortcuts.
      e->accept();
      // The focus moves first, so the control that had it reports KillFocus before the click.
      // animateClick releases the button a moment later.
      b->setFocus(Qt::ShortcutFocusReason);
      b->animateClick();
      return true;
    }
  }
  return View::event(e);
}

void FormView::focusInEvent(QFocusEvent* e) {
  View::focusInEvent(e);
  // The form itself takes no keys: its first control that Tab reaches does.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

int FormView::MessageBox(const std::string& text, const std::string& caption, UINT style) {
  return prompt::MessageBox(this, text, caption, style);
}

ListView::ListView(QWidget* parent) : View(parent), list_(new QTreeWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  list_->setRootIsDecorated(false);
  // Lets the list measure one row and reuse its height, so the items must be equally tall.
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  setFocusProxy(list_);  // the view's window is its list
}

// ---- FrameWnd

// The frame's client area: the first view fills it; the frame places the rest.
class ClientAreaWidget : public QWidget {
 public:
  explicit ClientAreaWidget(FrameWnd* frame) : QWidget(frame), frame_(frame) {}

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Looked up by id on each resize, so nothing happens while there is no first view. It gets its
    // size before the frame places the other views.
    if (QWidget* first = FindControl(this, kPaneFirst)) first->setGeometry(rect());
    frame_->OnClientResized();
  }

 private:
  FrameWnd* frame_;
};

FrameWnd::FrameWnd() {
  auto* idle = new QTimer(this);  // the idle-time update of buttons and accelerators
  // Enabled states can lag behind the program by up to about 200 ms; menus also refresh when they
  // open.
  idle->setInterval(200);
  connect(idle, &QTimer::timeout, this, [this] {
    if (isVisible()) UpdateCmdUI();
  });
  idle->start();
}

FrameWnd::~FrameWnd() {
  // Views go before the document that they point to.
  if (client_) {
    // Qt would delete the children only after this destructor body, when adopted_ is already gone.
    // Views nested deeper are left to Qt.
    for (QWidget* w : client_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (dynamic_cast<View*>(w)) delete w;
    }
  }
  delete adopted_;
}

bool FrameWnd::LoadFrame(UINT resourceId, CreateContext& context) {
  // Only the first line of the resource string is used: "Editor\nSheet" gives the title "Editor".
  title_ = FromGbk(LoadString(resourceId)).section('\n', 0, 0);
  HandleOf(this);
  PreCreateWindow();
  // OnCreate runs before client_ exists, so an override cannot place views there. On a false
  // return the frame is left to the caller to delete.
  if (OnCreate() != 0) return false;
  client_ = new ClientAreaWidget(this);
  setCentralWidget(client_);
  if (!OnCreateClient(context)) return false;
  OnUpdateFrameTitle();
  return true;
}

bool FrameWnd::OnCreateClient(CreateContext& context) {
  if (!context.newView) return false;
  View* view = context.newView();
  if (!view) return false;
  view->setParent(client_);
  // This id is how the client area, GetActiveDocument and InitialUpdateFrame find the first view.
  SetControlId(view, kPaneFirst);
  view->setGeometry(client_->rect());
  HandleOf(view);
  if (context.document) context.document->AddView(view);
  return true;
}

void FrameWnd::OnClose() {
  Document* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  if (doc) {
    // Destroys the frames of the document's views, so DestroyWindow is not called here as well.
    doc->OnCloseDocument();
    return;
  }
  DestroyWindow();
}

void FrameWnd::closeEvent(QCloseEvent* e) {
  e->ignore();  // the frame ends itself through DestroyWindow
  if (!destroying_) OnClose();
}

void FrameWnd::DestroyWindow() {
  if (destroying_) return;
  // Set before the call, so a close event or a second DestroyWindow during the teardown does
  // nothing.
  destroying_ = true;
  qxfw::DestroyWindow(HandleOf(this));
}

void FrameWnd::SetActiveView(View* view, bool) { active_ = view; }

Document* FrameWnd::GetActiveDocument() const {
  if (active_) return active_->GetDocument();
  // Until a view is active the first one stands in. LoadFrame needs this, as it sets the title
  // before InitialUpdateFrame activates a view.
  if (client_) {
    if (auto* first = dynamic_cast<View*>(FindControl(client_, kPaneFirst))) return first->GetDocument();
  }
  return nullptr;
}

void FrameWnd::InitialUpdateFrame(Document* doc, bool visible) {
  if (!active_ && client_) SetActiveView(dynamic_cast<View*>(FindControl(client_, kPaneFirst)));
  if (client_) {
    // Views carry no meta-object of their own: find them by their C++ type.
    std::vector<View*> views;
    for (QWidget* w : client_->findChildren<QWidget*>()) {
      if (auto* v = dynamic_cast<View*>(w)) views.push_back(v);
    }
    // The list holds plain pointers, so an OnInitialUpdate must not delete another view. A null
    // doc updates the views of all documents.
    for (View* v : views) {
      if (!doc || v->GetDocument() == doc) v->OnInitialUpdate();
    }
  }
  // Shown after the update, so the window first appears with its views filled.
  if (visible) show();
  OnUpdateFrameTitle();
}

void FrameWnd::OnUpdateFrameTitle() {
  Document* doc = GetActiveDocument();
  QString t = title_;
  if (doc) t += " - " + FromGbk(doc->GetTitle());
  setWindowTitle(t);
}

// There is one action per command id, shared by menus and toolbars, so one setEnabled serves them
// all. The first non-empty text stays: a toolbar built before the menu would put its tooltip text
// into the menu.
QAction* FrameWnd::CommandAction(UINT id, const QString& text) {
  auto it = actions_.find(id);
  if (it != actions_.end()) {
    if (!text.isEmpty() && it->second->text().isEmpty()) it->second->setText(text);
    return it->second;
  }
  auto* a = new QAction(text, this);
  a->setData(id);
  QString status = StatusPrompt(id);
  if (!status.isEmpty()) a->setStatusTip(status);
  QString tip = ToolTip(id);
  if (!tip.isEmpty()) a->setToolTip(tip);
  connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
  actions_[id] = a;
  return a;
}

QAction* FrameWnd::ActionFor(UINT id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

namespace {
void FillMenu(FrameWnd* frame, QMenu* menu, const std::vector<MenuItem>& items,
              const std::function<QAction*(UINT, const QString&)>& action) {
  for (const MenuItem& item : items) {
    if (!item.text) {
      menu->addSeparator();
    } else if (!item.items.empty()) {
      QMenu* sub = menu->addMenu(FromGbk(item.text));
      QObject::connect(sub, &QMenu::aboutToShow, frame, [frame] { frame->UpdateCmdUI(); });
      FillMenu(frame, sub, item.items, action);
    } else {
      menu->addAction(action(item.id, FromGbk(item.text)));
    }
  }
}
}  // namespace

void FrameWnd::SetMenu(const MenuTemplate& menu) {
  QMenuBar* bar = menuBar();
  // The command actions belong to the frame and stay in actions_, so a second SetMenu reuses them
  // with their earlier texts.
  bar->clear();
  auto action = [this](UINT id, const QString& text) { return CommandAction(id, text); };
  for (const MenuItem& popup : menu) {
    QMenu* m = bar->addMenu(FromGbk(popup.text));
    connect(m, &QMenu::aboutToShow, this, [this] { UpdateCmdUI(); });
    FillMenu(this, m, popup.items, action);
  }
}

QToolBar* FrameWnd::AddToolBarFrom(const ToolBarTemplate& bar) {
  auto* tb = new QToolBar(this);
  // QMainWindow::saveState and restoreState recognize toolbars by object name.
  tb->setObjectName(QString("toolbar%1").arg(bar.resourceId));
  tb->setIconSize(QSize(bar.buttonWidth, bar.buttonHeight));
  tb->setMovable(true);
  QPixmap strip(bar.image);
  int index = 0;
  for (UINT id : bar.buttons) {
    if (id == 0) {
      tb->addSeparator();
      continue;
    }
    QAction* a = CommandAction(id, ToolTip(id));
    if (a->icon().isNull() && !strip.isNull()) {
      a->setIcon(QIcon(strip.copy(index * bar.buttonWidth, 0, bar.buttonWidth, bar.buttonHeight)));
    }
    // Counts images, not entries, since separators have none in the strip. For buttons {10, 0, 11}
    // at width 16, command 11 is cut at x = 16. The count also advances when an action keeps an
    // earlier icon.
    ++index;
    tb->addAction(a);
  }
  addToolBar(Qt::TopToolBarArea, tb);
  return tb;
}

void FrameWnd::LoadAccelTable(const AcceleratorTable& table) {
  for (const Accelerator& acc : table) {
    // Each key gets an action of its own, so a command can have several keys. The id in its data
    // lets UpdateCmdUI disable the key together with the command.
    auto* a = new QAction(this);
    a->setShortcut(acc.key);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setData(acc.id);
    UINT id = acc.id;
    connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    addAction(a);
    accels_.push_back(a);
  }
}

void FrameWnd::CreateStatusBar(const std::vector<int>& paneWidths) {
  QStatusBar* sb = statusBar();
  for (int w : paneWidths) {
    auto* pane = new QLabel(sb);
    // Width 0 makes a pane that takes the free space; the others stay at the right. Indexes follow
    // paneWidths: with {0, 80, 60}, pane 1 is the one 80 pixels wide.
    if (w == 0) {
      sb->addWidget(pane, 1);
    } else {
      pane->setMinimumWidth(w);
      pane->setFrameShape(QFrame::Panel);
      pane->setFrameShadow(QFrame::Sunken);
      sb->addPermanentWidget(pane);
    }
    panes_.push_back(pane);
  }
}

void FrameWnd::SetStatusText(int pane, const QString& text) {
  if (pane < 0 || pane >= static_cast<int>(panes_.size())) return;
  panes_[pane]->setText(text);
  // Painted at once, so the text shows even during long work that does not return to the event
  // loop.
  panes_[pane]->repaint();
}

QString FrameWnd::StatusText(int pane) const {
  if (pane < 0 || pane >= static_cast<int>(panes_.size())) return QString();
  return panes_[pane]->text();
}

void FrameWnd::UpdateCmdUI() {
  for (auto& kv : actions_) kv.second->setEnabled(IsCommandEnabled(kv.first));
  for (QAction* a : accels_) a->setEnabled(IsCommandEnabled(a->data().toUInt()));
}

bool FrameWnd::OnCmdMsg(UINT id, CmdUI* ui) {
  if (active_ && active_->OnCmdMsg(id, ui)) return true;
  return OwnCmdMsg(id, ui);
}

// ---- SingleDocTemplate

SingleDocTemplate::SingleDocTemplate(UINT resourceId, std::function<Document*()> newDocument,
                                     std::function<FrameWnd*()> newFrame, std::function<View*()> newView)
    : resourceId_(resourceId),
      newDocument_(std::move(newDocument)),
      newFrame_(std::move(newFrame)),
      newView_(std::move(newView)) {}

SingleDocTemplate::~SingleDocTemplate() {
  // The template does not own the document; it only removes the pointer back to itself.
  if (doc_) doc_->template_ = nullptr;
}

// A null or empty path starts a new document. Returns null when the user cancels or a step fails;
// a document created by this call is then closed or deleted, while a reused one stays.
Document* SingleDocTemplate::OpenDocumentFile(const char* path, bool visible) {
  const bool isNew = !path || !*path;
  Document* doc = doc_;
  FrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    if (!doc->SaveModified()) return nullptr;
    frame = dynamic_cast<FrameWnd*>(GetMainWindow());
    if (!frame && doc->GetFirstView()) frame = doc->GetFirstView()->GetParentFrame();
  } else {
    doc = newDocument_();
    if (!doc) return nullptr;
    doc->template_ = this;
    doc_ = doc;
    created = true;
  }
  if (!frame) {
    frame = newFrame_();
    CreateContext ctx;
    ctx.document = doc;
    ctx.newView = newView_;
    ctx.docTemplate = this;
    if (!frame || !frame->LoadFrame(resourceId_, ctx)) {
      // The frame goes first, while its views can still unregister from a live document. ~Document
      // then resets doc_.
      delete frame;  // its views leave the document
      if (created) delete doc;
      return nullptr;
    }
  }
  if (isNew) {
    doc->SetTitle(kUntitled);
    if (!doc->OnNewDocument()) {
      if (created) {
        doc->OnCloseDocument();
      }
      return nullptr;
    }
  } else {
    bool wasModified = doc->IsModified();
    // Cleared to serve as a probe: OnOpenDocument sets it once the file is open. If a modified
    // document meets a missing file, the flag is still false afterwards and wasModified is put
    // back. If it is true, the old contents are gone. Overrides of OnOpenDocument must keep to
    // this.
    doc->SetModifiedFlag(false);
    if (!doc->OnOpenDocument(path)) {
      if (created) {
        doc->OnCloseDocument();  // destroys the frame and the document
      } else if (!doc->IsModified()) {
        doc->SetModifiedFlag(wasModified);  // the old contents are still there
      } else {
        doc->SetTitle(kUntitled);  // emptied by the failed read: start afresh
        doc->OnNewDocument();
      }
      return nullptr;
    }
    // Set only after a successful read, so a failed open does not put the new path on the
    // document.
    doc->SetPathName(path);
  }
  // Comes before the views' first update, so dialogs without a parent that open there already have
  // a main window to belong to.
  if (created && !GetMainWindow()) SetMainWindow(frame);
  frame->InitialUpdateFrame(doc, visible);
  return doc;
}

}  // namespace qxfw
