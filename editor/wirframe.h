#pragma once
// CWIRFrame: the editor's main window with its menu, two toolbars, the tab bar
// and the status bar; it creates the four views and shows one per tab, and
// handles New, Open, the empty open-CFG command, Exit and About.
#include <QImage>
#include <array>

#include "platform/ui/docview.h"

class QTabBar;
class CWIRDoc;

class CWIRFrame : public qxfw::FrameWnd {
 public:
  CWIRFrame();
  ~CWIRFrame() override;

  void SelectTab(int tab);          // by program: no commit, no refresh
  void FitActiveView();             // the current view into view 0's rectangle
  void SetStatusText(int pane, const char* gbk);
  using FrameWnd::SetStatusText;
  int GetCurrentTab() const { return m_nCurrentTab; }
  qxfw::View* GetTabView(int tab) const { return (tab >= 0 && tab < 4) ? m_pViews[tab] : nullptr; }
  QTabBar* GetTabCtrl() const { return m_pTabCtrl; }
  CWIRDoc* GetWIRDoc() const { return m_pDoc; }

  // Handlers.
  void OnFileNew();
  void OnFileOpen();
  void OnOpenCfg() {}
  void OnAppExit();
  void OnAppAbout();
  void OnTabSelChange();
  void OnClose() override;

 protected:
  void PreCreateWindow() override;
  int OnCreate() override;
  bool OnCreateClient(qxfw::CreateContext& context) override;
  void OnClientResized() override { FitActiveView(); }

 private:
  void SwapToTab(int tab);
  void ShowOpened(qxfw::Document* doc);

  CWIRDoc* m_pDoc = nullptr;
  std::array<qxfw::View*, 4> m_pViews{};
  int m_nCurrentTab = 0;
  QImage m_TabImages;               // bitmap 626, 16-pixel images, white mask
  QTabBar* m_pTabCtrl = nullptr;    // control 6138 of the tab bar
  QWidget* m_pTabBar = nullptr;
};
