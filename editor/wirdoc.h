#pragma once
// CWIRDoc: the editor's single document. It owns the configuration, tells the
// views when their data is ready (view-ready worker), keeps the modified and
// changed state, and carries Save, Save As, save and apply and the close
// prompt that ends with the host message.
#include <array>
#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "editor/print/reportlayout.h"
#include "model/wirfile.h"
#include "platform/core/event.h"
#include "platform/ui/docview.h"

class CWIRFrame;

class CWIRDoc : public qxfw::Document {
 public:
  CWIRDoc();
  ~CWIRDoc() override;

  CWIRFile* GetWIRFile() { return &m_WIRFile; }

  // The first view of class T (or derived from it); null when none.
  template <class T> T* FindView() const {
    for (qxfw::View* v : GetViews()) {
      if (auto* t = dynamic_cast<T*>(v)) return t;
    }
    return nullptr;
  }
  CWIRFrame* GetFrame() const;             // the parent of the first view
  void RefreshChannelViews();              // posts WM_REFILL_CHANNEL_LISTS to CACView, then CDCView
  void HideAllViews();
  void UpdateEquipMask();
  // View events: 0 CSYSView, 1 CU1View, 2 CACView, 3 CDCView. Each view sets
  // its event at the end of its initial update.
  void SetViewReady(int view);
  qxcore::AutoResetEvent& ViewEvent(int view) { return (*m_pViewEvents)[view]; }

  void SetModifiedFlag(bool modified = true) override;
  // How often the document has been marked modified: a mark set for text
  // still being typed tells by it whether anything else marked it since.
  uint32_t ModifiedMarks() const { return m_nModifiedMarks; }
  void DeleteContents() override;
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  void Serialize(qxcore::File& file, bool loading) override;
  bool SaveModified() override;
  bool DoFileSave() override;

  // Commands.
  void OnFileSave();
  void OnFileSaveAs();
  void OnSaveAndApply();
  void OnToggleMark();
  bool SaveAsDialog();
  bool IsLegacy() const { return m_bLegacy; }
  // Interchange (editor/interchange/wirdoc_interchange.cpp).
  void OnImportDau();                       // 62819: channels from a concentrator INI file
  void OnSaveExt();                         // 62779: the COMTRADE extension file
  void OnUpdateSaveExt(qxfw::CmdUI& ui);
  void OnUpdateAutoMatch(qxfw::CmdUI& ui);  // 62780: always disabled in this editor
  // Advanced configuration (editor/wirdoc_advanced.cpp). The dialogs run on
  // a working copy that is copied back on IDOK, except where noted.
  void OnEquipChannels();                   // 62812
  void OnUpdateEquipChannels(qxfw::CmdUI& ui);
  void OnLineSwitchDirection();             // 62818
  void OnUpdateLineSwitchDirection(qxfw::CmdUI& ui);
  void OnCheckMainTrDiff();                 // 62800
  void OnUpdateCheckMainTrDiff(qxfw::CmdUI& ui);
  void OnCheckAutoTrDiff();                 // 62801
  void OnUpdateCheckAutoTrDiff(qxfw::CmdUI& ui);
  void OnCheckAuxTrDiff();                  // 62805
  void OnUpdateCheckAuxTrDiff(qxfw::CmdUI& ui);
  void OnCheckExciTrDiff();                 // 62815
  void OnUpdateCheckExciTrDiff(qxfw::CmdUI& ui);
  void OnCheckGeneratorDiff();              // 62814
  void OnUpdateCheckGeneratorDiff(qxfw::CmdUI& ui);
  void OnCheckUnitDiff();                   // 62813
  void OnUpdateCheckUnitDiff(qxfw::CmdUI& ui);
  void OnPumpedStorageParams();             // 62777: on the document's own configuration
  void OnUpdatePumpedStorageParams(qxfw::CmdUI& ui);
  void OnU2List();                          // 62773: copied back whatever it returns, unless viewing
  // Rebuilds m_ReportLines from the configuration and takes the print time;
  // returns the number of lines.
  int BuildReport();
  // Page breaks of the report lines for m_PageRect (editor/print); returns
  // the page count.
  int PaginateReport();

  // Longest wait of the view-ready worker for the four views, in ms.
  static int s_nViewsReadyTimeout;
  // View-ready workers started and not yet ended: waiting, or posting.
  static std::atomic<int> s_nViewsReadyWorkers;

  int m_nContent = 0;          // 0 created new, 1 opened from a file
  bool m_bLegacy = false;      // read from a .con file or its older variant: never written over
  int m_bStarMark = 0;
  uint32_t m_nModifiedMarks = 0;
  uint32_t m_dwEquipMask = 0;  // 0x01 main transformer ... 0x40 line
  CWIRFile m_WIRFile;
  std::string m_strExtPath;    // last path of "保存EXT文件..."
  std::vector<std::string> m_ReportLines;  // the report, "@<level>" headings (BuildReport)
  std::tm m_PrintTime{};       // local time of the last BuildReport
  ReportRect m_PageRect;       // printable area of a report page, 0.1 mm (OnBeginPrinting)
  std::vector<int32_t> m_PageBreaks;  // first line of each page, then the line count

 private:
  bool CommitDeviceForm();     // when tab 0 shows: CSYSView::CommitFields(TRUE)
  bool WriteTo(const std::string& path);  // CWIRFile::Save; a failure is reported
  void StartViewsReadyWorker();
  void AddInterchangeCommands();
  void AddAdvancedCommands();
  void PostClose();            // WM_CLOSE to the frame, then the host message

  using Events = std::array<qxcore::AutoResetEvent, 4>;
  std::shared_ptr<Events> m_pViewEvents;  // shared with the workers
};
