/*
 * Builds the editor's main frame and switches between four views that share one client area, one
 * per tab. OnCreate makes the bars and OnCreateClient fills m_pViews, whose index is also the tab
 * index; m_nCurrentTab records which of them is shown. A click on a tab goes through
 * OnTabSelChange, which may refuse to leave tab 0, while a change by program goes through
 * SelectTab; both end in SwapToTab. New and Open hand the work to g_pDocTemplate with g_bInNewOpen
 * raised, then maximize the frame of the resulting document.
 */
#include "editor/wirframe.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>

#include "editor/acview.h"
#include "editor/dcview.h"
#include "editor/fileproblem.h"
#include "editor/globals.h"
#include "editor/resource.h"
#include "editor/sysview.h"
#include "editor/u1view.h"
#include "editor/wirdoc.h"
#include "model/records.h"
#include "model/wirfile.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "resources/623_frame.h"
#include "ui_622_about.h"

using namespace qxfw;

namespace {

const char kOpenFilter[] = "RIzi录波装置配线文件(*.wirf, *.con)|*.wirf;*.con||";

// Dialog 622: no buttons; the close box, Enter and Esc close it.
class CAboutDlg : public Dialog {
 public:
  explicit CAboutDlg(QWidget* parent) : Dialog(IDD_ABOUTBOX, Template<Ui::AboutDlg>(), parent) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
    // tested.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      OnOK();
      return;
    }
    Dialog::keyPressEvent(e);
  }
};

// Cuts one 16-pixel-wide image out of the strip: index 2 takes columns 32 to 47. White pixels
// become transparent.
QIcon TabImage(const QImage& strip, int index) {
  QPixmap pm = QPixmap::fromImage(strip.copy(index * 16, 0, 16, strip.height()));
  pm.setMask(pm.createMaskFromColor(Qt::white));
  return QIcon(pm);
}

}  // namespace

CWIRFrame::CWIRFrame() {
  g_pMainFrame = this;
  res623::RegisterStrings();
  m_TabImages = QImage(":/qx2wir/images/626_tabs.png");
  // The first three commands each depend on one bit of g_ShowFlags, read whenever their update
  // handler runs; Exit and About carry no condition.
  AddCommands({
      {ID_FILE_NEW, [this] { OnFileNew(); }, [](CmdUI& ui) { ui.Enable(g_ShowFlags & SHOW_NEW); }},
      {ID_FILE_OPEN, [this] { OnFileOpen(); }, [](CmdUI& ui) { ui.Enable(g_ShowFlags & SHOW_OPEN); }},
      {ID_OPEN_CFG, [this] { OnOpenCfg(); }, [](CmdUI& ui) { ui.Enable(g_ShowFlags & SHOW_CFG); }},
      {ID_APP_EXIT, [this] { OnAppExit(); }},
      {ID_APP_EXIT_TOOL, [this] { OnAppExit(); }},
      {ID_APP_ABOUT, [this] { OnAppAbout(); }},
  });
}

CWIRFrame::~CWIRFrame() = default;

void CWIRFrame::PreCreateWindow() {
  setWindowIcon(QIcon(":/qx2wir/images/623_frame.png"));
  // The whole work area also where no window manager maximizes the window.
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
}

int CWIRFrame::OnCreate() {
  SetMenu(res623::Menu());
  LoadAccelTable(res623::Accelerators());
  QToolBar* bar1 = AddToolBarFrom(res623::ToolBar1());
  QToolBar* bar2 = AddToolBarFrom(res623::ToolBar2());
  // Failing here leaves m_pTabCtrl null, since the tab bar is built only afterwards.
  if (!bar1 || !bar2) return -1;

  // The tab bar: dialog bar 623 with the tab control 6138.
  m_pTabBar = new QWidget(this);
  m_pTabBar->setObjectName("tabbar623");
  auto* layout = new QHBoxLayout(m_pTabBar);
  layout->setContentsMargins(2, 0, 2, 0);
  m_pTabCtrl = new QTabBar(m_pTabBar);
  SetControlId(m_pTabCtrl, IDC_TAB_VIEWS);
  m_pTabCtrl->setExpanding(false);
  m_pTabCtrl->setDrawBase(false);
  // Adding the first tab makes it current, which agrees with m_nCurrentTab starting at 0. The
  // signal is connected only after this loop.
  for (int i = 0; i < 4; ++i) m_pTabCtrl->addTab(TabImage(m_TabImages, i), FromGbk(res623::kTabTexts[i]));
  layout->addWidget(m_pTabCtrl);
  layout->addStretch(1);
  m_pTabBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* band = new QToolBar(this);
  band->setObjectName("band623");
  band->setMovable(true);
  band->addWidget(m_pTabBar);
  // The break puts the tab band on a row of its own below the toolbars.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, band);
  // Only the user's tab changes reach the handler; SelectTab blocks signals.
  connect(m_pTabCtrl, &QTabBar::currentChanged, this, [this] { OnTabSelChange(); });

  CreateStatusBar({0, 8});
  return 0;
}

bool CWIRFrame::OnCreateClient(CreateContext& context) {
  if (!FrameWnd::OnCreateClient(context)) return false;
  m_pDoc = dynamic_cast<CWIRDoc*>(context.document);
  // Slot 0 is the document's own first view, and stays null if the document is not a CWIRDoc; the
  // other three views are created either way.
  m_pViews[0] = m_pDoc ? m_pDoc->GetFirstView() : nullptr;
  View* others[3] = {new CU1View, new CACView, new CDCView};
  const int ids[3] = {IDW_VIEW_U1, IDW_VIEW_AC, IDW_VIEW_DC};
  for (int i = 0; i < 3; ++i) {
    View* v = others[i];
    v->setParent(ClientArea());
    SetControlId(v, ids[i]);
    HandleOf(v);
    v->hide();
    if (m_pDoc) m_pDoc->AddView(v);
    // Shifted by one because slot 0 is taken: others[0] belongs to tab 1.
    m_pViews[i + 1] = v;
  }
  return true;
}

void CWIRFrame::FitActiveView() {
  // View 0 supplies the rectangle, so there is nothing to fit while it is the current one.
  if (m_nCurrentTab == 0 || !m_pViews[0] || !m_pViews[m_nCurrentTab]) return;
  m_pViews[m_nCurrentTab]->setGeometry(m_pViews[0]->geometry());
  m_pViews[m_nCurrentTab]->update();
}

void CWIRFrame::SwapToTab(int tab) {
  View* oldView = m_pViews[m_nCurrentTab];
  View* newView = m_pViews[tab];
  // Tested before m_nCurrentTab changes, so a missing view leaves the old one shown and current.
  if (!newView) return;
  m_nCurrentTab = tab;
  // The new view takes over the old one's rectangle before it is shown, and the old one is hidden
  // only after that.
  if (oldView) newView->setGeometry(oldView->geometry());
  newView->show();
  if (oldView && oldView != newView) oldView->hide();
  SetActiveView(newView, true);
  newView->setFocus();
  update();
}

void CWIRFrame::OnTabSelChange() {
  const int t = m_pTabCtrl->currentIndex();
  // An index of -1 means that the tab bar has no current tab.
  if (t == m_nCurrentTab || t < 0 || t > 3) return;
  if (m_nCurrentTab == 0) {
    auto* form = dynamic_cast<CSYSView*>(m_pViews[0]);
    // If the form's fields cannot be committed, the bar goes back to tab 0 and no view is swapped.
    // The blocker keeps that step back from calling this handler again.
    if (form && !form->CommitFields(TRUE)) {
      QSignalBlocker block(m_pTabCtrl);
      m_pTabCtrl->setCurrentIndex(0);
      return;
    }
  }
  if (t == 1) {
    // Refreshed while still hidden, so the view is up to date when SwapToTab shows it.
    if (auto* u1 = dynamic_cast<CU1View*>(m_pViews[1])) u1->RefreshForDevice();
  }
  SwapToTab(t);
}

void CWIRFrame::SelectTab(int tab) {
  if (tab >= 0) {
    QSignalBlocker block(m_pTabCtrl);
    m_pTabCtrl->setCurrentIndex(tab);
  }
  // Reads the index back instead of trusting the argument. A negative tab leaves the bar alone and
  // only brings the view in line with it: with the bar at 2 and view 0 shown, SelectTab(-1) shows
  // view 2.
  const int t = m_pTabCtrl->currentIndex();
  if (t >= 0 && t < 4 && t != m_nCurrentTab) SwapToTab(t);
}

void CWIRFrame::SetStatusText(int pane, const char* gbk) { FrameWnd::SetStatusText(pane, FromGbk(gbk)); }

void CWIRFrame::ShowOpened(Document* doc) {
  if (!doc) return;
  if (FrameWnd* frame = doc->GetFirstView() ? doc->GetFirstView()->GetParentFrame() : nullptr) {
    frame->showMaximized();
    frame->update();
  }
}

void CWIRFrame::OnFileNew() {
  CMainFrameScope scope;
  // Stays raised through both the opening and ShowOpened, and is lowered even when no document
  // results.
  g_bInNewOpen = 1;
  Document* doc = g_pDocTemplate ? g_pDocTemplate->OpenDocumentFile(nullptr, true) : nullptr;
  ShowOpened(doc);
  g_bInNewOpen = 0;
}

void CWIRFrame::OnFileOpen() {
  CMainFrameScope scope;
  prompt::FileDialog dlg;
  dlg.open = true;
  dlg.defaultExt = "wirf";
  dlg.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  dlg.filter = kOpenFilter;
  dlg.owner = this;
  std::string path;
  // Cancelling returns before g_bInNewOpen is touched.
  if (!prompt::GetFileName(dlg, path)) return;
  // A file that cannot be read is reported before the current document is
  // given up, which then stays as it is.
  const std::string problem = OpenProblem(path);
  if (!problem.empty()) {
    ReportOpenProblem(path, problem);
    return;
  }
  g_bInNewOpen = 1;
  Document* doc = g_pDocTemplate ? g_pDocTemplate->OpenDocumentFile(path.c_str(), true) : nullptr;
  ShowOpened(doc);
  g_bInNewOpen = 0;
}

// Posted, not called directly, so this command handler returns before the close is processed.
void CWIRFrame::OnAppExit() { PostMessage(GetSafeHwnd(), WM_CLOSE, 0, 0); }

void CWIRFrame::OnAppAbout() {
  CAboutDlg dlg(this);
  dlg.DoModal();
}

void CWIRFrame::OnClose() {
  // Set before the base class runs, so that code reached during its close handling already sees
  // the request.
  g_bCloseRequested = 1;
  FrameWnd::OnClose();
}
