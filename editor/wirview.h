#pragma once
// CWIRView: the common base of the two channel lists (CACView, CDCView).
//
// One row per channel record of the document's configuration, configured or
// free; row i shows channel i. The base owns the list's styles, the refill
// contract (FillList keeps the scroll position and the selection), the
// refresh on WM_REFILL_CHANNEL_LISTS, a private one-record edit buffer with
// Cut, Copy, Paste and Delete, the three print commands, which print the
// configuration report (editor/print), and Return on a row, which runs the
// derived list's one-channel command (Ctrl+Return its group command).
#include <QIcon>
#include <QList>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/ui/docview.h"

class CWIRDoc;
class CWIRFile;
class QTreeWidgetItem;
struct CPrintInfo;
class CReportDC;

class CWIRView : public qxfw::ListView {
 public:
  CWIRView();
  ~CWIRView() override;

  void OnInitialUpdate() override;
  bool eventFilter(QObject* watched, QEvent* e) override;  // Return on a row
  virtual void InitColumns() {}
  virtual void FillList() {}
  qxfw::LRESULT OnRefillChannelLists(qxfw::WPARAM, qxfw::LPARAM);  // WM_REFILL_CHANNEL_LISTS

  // The list's rows are channels of this array: 3 analog, 4 digital (the
  // CWIRFile::GetCount selector).
  virtual int ChannelSelector() const = 0;
  bool IsAnalogList() const { return ChannelSelector() == 3; }

  // The selected row, -1 when none.
  int GetSelectedRow() const;
  // The record of a row (row i is channel i); null when the row or the
  // channel does not exist.
  CHNL_STRUCT* GetRowRecord(int row) const;
  CHNL_STRUCT* GetSelectedRecord() const { return GetRowRecord(GetSelectedRow()); }
  const CHNL_STRUCT& GetEditBuffer() const { return m_EditBuffer; }
  CWIRDoc* GetWIRDoc() const { return m_pDoc; }

  // Edit commands.
  void OnEditDelete();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnUpdateNeedsUsedRow(qxfw::CmdUI& ui);
  // Cut and delete: a configured row, outside viewing mode.
  void OnUpdateChangesUsedRow(qxfw::CmdUI& ui);
  void OnUpdateEditPaste(qxfw::CmdUI& ui);
  void OnUpdateNeedsRow(qxfw::CmdUI& ui);
  // Commands that change the configuration: enabled outside viewing mode.
  static void OnUpdateChangesConfig(qxfw::CmdUI& ui);

  // Print commands and the printing steps (editor/print/wirview_print.cpp).
  void OnFilePrint();
  void OnFilePrintPreview();
  void OnFilePrintSetup();
  bool OnPreparePrinting(CPrintInfo& info);
  void OnBeginPrinting(CReportDC& dc, CPrintInfo& info);
  void OnPrint(CReportDC& dc, CPrintInfo& info);
  void OnEndPrinting(CReportDC&, CPrintInfo&) {}
  void OnEndPrintPreview();
  void PrintDocument(CPrintInfo& info);

 protected:
  // The refill contract around `fillRows`, which inserts the rows (InsertRow).
  template <class F>
  void Refill(F fillRows) {
    RefillState s = BeginRefill();
    fillRows();
    EndRefill(s);
  }
  // Row `index` with the number text "%d" of index + 1, the row image and the
  // channel index as the row's data; the other columns empty. The rows of a
  // refill join the list together when it ends, so that setting their texts
  // meanwhile costs the list nothing.
  QTreeWidgetItem* InsertRow(int index, int image);
  void SetRowImages(const QString& resource, int imageWidth);
  // Zeroes the record and refills; the analog list also cleans the map.
  void ClearRecord(CHNL_STRUCT* record);

  CWIRDoc* m_pDoc = nullptr;
  QTreeWidget* m_pList = nullptr;  // null until the first initial update
  CHNL_STRUCT m_EditBuffer{};      // the record last copied or cut in this list
  // What the buffer's sensor field named when it was copied: a sensor, or
  // (a digital channel of a unit without sensors) a unit, told apart from
  // any record that later takes the same ID by its kind, owner and name.
  struct EditSource {
    enum What : uint8_t { Nothing, Sensor, Unit } what = Nothing;
    uint8_t kind = 0;  // the sensor's kind, the unit's type
    uint32_t owner = 0;
    std::string name;
    static EditSource Of(CWIRFile& f, uint32_t id, bool unitsToo);
    // True when `id` still names that record in `f`.
    bool StillNamedBy(CWIRFile& f, uint32_t id) const;
  };
  EditSource m_EditSource;
  std::vector<QIcon> m_RowImages;
  QList<QTreeWidgetItem*> m_NewRows;  // rows of the refill under way

 private:
  struct RefillState {
    int lastVisible;
    int selected;
  };
  RefillState BeginRefill();
  void EndRefill(const RefillState& s);
  CWIRFile* WIRFile() const;
};
