#pragma once
// Document, views, frame and the single-document template.
//
// The template creates the document, the frame (LoadFrame: PreCreateWindow,
// OnCreate for the bars, OnCreateClient for the views) and runs the
// document's OnNewDocument / OnOpenDocument, then the views' OnInitialUpdate.
// With a document already open, OpenDocumentFile first asks SaveModified and
// reuses the document and the main window as the frame (the caller makes the
// frame the main window around the call, MainWindowScope).
// Closing a frame (WM_CLOSE) asks the document's CanCloseFrame (SaveModified)
// and on yes closes the document: frames destroyed, DeleteContents, deleted.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

class QLabel;
class QToolBar;
class QTreeWidget;

namespace qxcore {
class File;
}

namespace qxfw {

class Document;
class FrameWnd;
class SingleDocTemplate;
class View;

struct CreateContext {
  Document* document = nullptr;
  std::function<View*()> newView;   // the template's first view
  SingleDocTemplate* docTemplate = nullptr;
};

class Document : public CmdTarget {
 public:
  Document();
  ~Document() override;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const std::string& GetTitle() const { return title_; }   // GBK
  void SetTitle(const std::string& gbk);                    // updates the frames' titles
  const std::string& GetPathName() const { return path_; }  // file system encoding
  virtual void SetPathName(const std::string& path);       // also the title: the file name

  virtual bool IsModified() { return modified_; }
  virtual void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  virtual void DeleteContents() {}
  // The framework's steps: new clears contents, path and the modified flag;
  // open reads the file through Serialize (open failure: a message, false).
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path);
  virtual void Serialize(qxcore::File& file, bool loading);
  virtual bool SaveModified();  // the standard Yes/No/Cancel question when modified
  virtual bool DoFileSave() { return false; }
  virtual bool CanCloseFrame(FrameWnd*) { return SaveModified(); }
  virtual void OnCloseDocument();

  void AddView(View* view);
  void RemoveView(View* view);
  const std::vector<View*>& GetViews() const { return views_; }
  View* GetFirstView() const { return views_.empty() ? nullptr : views_.front(); }
  SingleDocTemplate* GetDocTemplate() const { return template_; }

  bool OnCmdMsg(UINT id, CmdUI* ui) override { return OwnCmdMsg(id, ui); }

 private:
  friend class SingleDocTemplate;
  std::string title_;
  std::string path_;
  bool modified_ = false;
  std::vector<View*> views_;
  SingleDocTemplate* template_ = nullptr;
};

class View : public QWidget, public CmdTarget {
 public:
  explicit View(QWidget* parent = nullptr);
  ~View() override;

  Document* GetDocument() const { return document_; }
  void SetDocument(Document* doc) { document_ = doc; }  // Document::AddView sets it
  FrameWnd* GetParentFrame() const;
  HWND GetSafeHwnd() { return HandleOf(this); }

  virtual void OnInitialUpdate() {}
  // The view's own table, then its document's.
  bool OnCmdMsg(UINT id, CmdUI* ui) override;

 private:
  Document* document_ = nullptr;
};

// A view on a template, with controls by id, handlers and data exchange.
// The template is built at construction, in the units of the view's font
// (dialogunits.h), and the handlers connected when the view is first
// updated; OnInitialUpdate's default fills the controls.
class FormView : public View, public ControlHost {
 public:
  FormView(int templateId, TemplateSetup setup, QWidget* parent = nullptr);
  int templateId() const { return templateId_; }
  void OnInitialUpdate() override;
  QWidget* HostWidget() override { return this; }
  int MessageBox(const std::string& text, const std::string& caption = "", UINT style = MB_OK);

 protected:
  // While the focus is in the form, Alt and a letter go to the form's own
  // button with that mnemonic before the frame's menu bar takes the letter.
  bool event(QEvent* e) override;
  // The focus given to the form goes on to its first control that Tab
  // reaches (a frame that shows the view gives it the focus).
  void focusInEvent(QFocusEvent* e) override;

 private:
  int templateId_;
};

// A view whose window is a report list (a QTreeWidget filling the view); the
// focus given to the view goes to the list.
class ListView : public View {
 public:
  explicit ListView(QWidget* parent = nullptr);
  QTreeWidget* GetListCtrl() const { return list_; }

 private:
  QTreeWidget* list_;
};

class FrameWnd : public QMainWindow, public CmdTarget {
 public:
  FrameWnd();
  ~FrameWnd() override;

  // Builds the frame: PreCreateWindow, OnCreate (non-zero fails), the client
  // area with OnCreateClient (false fails). `resourceId`'s string is the title.
  bool LoadFrame(UINT resourceId, CreateContext& context);
  virtual void PreCreateWindow() {}
  virtual int OnCreate() { return 0; }
  virtual bool OnCreateClient(CreateContext& context);  // creates the first view
  virtual void OnClose();                                // WM_CLOSE

  // The client area: views are its children; the first view fills it.
  QWidget* ClientArea() const { return client_; }
  View* GetActiveView() const { return active_; }
  void SetActiveView(View* view, bool notify = true);
  Document* GetActiveDocument() const;

  // Sends OnInitialUpdate to every view of the frame, then shows the frame
  // when `visible`.
  void InitialUpdateFrame(Document* doc, bool visible);
  void OnUpdateFrameTitle();
  QString FrameTitle() const { return title_; }

  // Bars.
  void SetMenu(const MenuTemplate& menu);
  QToolBar* AddToolBarFrom(const ToolBarTemplate& bar);
  void LoadAccelTable(const AcceleratorTable& table);
  void CreateStatusBar(const std::vector<int>& paneWidths);  // width 0: stretching
  void SetStatusText(int pane, const QString& text);
  QString StatusText(int pane) const;

  // Enables menu items, buttons and accelerators from the update handlers.
  void UpdateCmdUI();
  QAction* ActionFor(UINT id) const;  // the menu item / toolbar button of a command

  // Active view (and its document), then the frame's own table.
  bool OnCmdMsg(UINT id, CmdUI* ui) override;
  HWND GetSafeHwnd() { return HandleOf(this); }

  void DestroyWindow();
  void AdoptDocument(Document* doc) { adopted_ = doc; }  // deleted with the frame

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Called when the client area changed size, after the first view was fitted.
  virtual void OnClientResized() {}

 private:
  friend class ClientAreaWidget;
  QAction* CommandAction(UINT id, const QString& text);
  QString title_;
  QWidget* client_ = nullptr;
  QPointer<View> active_;
  std::map<UINT, QAction*> actions_;
  std::vector<QAction*> accels_;
  std::vector<QLabel*> panes_;
  Document* adopted_ = nullptr;
  bool destroying_ = false;
};

class SingleDocTemplate {
 public:
  SingleDocTemplate(UINT resourceId, std::function<Document*()> newDocument,
                    std::function<FrameWnd*()> newFrame, std::function<View*()> newView);
  ~SingleDocTemplate();
  SingleDocTemplate(const SingleDocTemplate&) = delete;
  SingleDocTemplate& operator=(const SingleDocTemplate&) = delete;

  // path null or empty: a new document. Null result: nothing opened (for an
  // existing document: SaveModified refused, or the open failed).
  Document* OpenDocumentFile(const char* path, bool visible = true);
  Document* GetOnlyDoc() const { return doc_; }
  UINT GetResourceId() const { return resourceId_; }

 private:
  friend class Document;
  UINT resourceId_;
  std::function<Document*()> newDocument_;
  std::function<FrameWnd*()> newFrame_;
  std::function<View*()> newView_;
  Document* doc_ = nullptr;
};

}  // namespace qxfw
