#pragma once
// CU1View: the primary-equipment form, tab 1. Lists the configuration's
// primary units, adds, modifies and deletes them through the equipment
// dialogs and stores what the dialogs return; a hidden second list (Alt+#)
// shows the channel map.
#include <QPixmap>
#include <QList>
#include <cstdint>

#include "controls/flatbutton/flat_icon_button.h"
#include "controls/sortlist/multi_column_sort_list_ctrl.h"
#include "platform/ui/docview.h"

class CWIRDoc;
class CWIRFile;
class QTreeWidget;

// Control ids of form 644.
enum : int {
  IDC_U1_UNITS = 6007,
  IDC_U1_MAP = 6008,
  IDC_U1_MODIFY = 6010,
  IDC_U1_DELETE = 6012,
  IDC_U1_ADD_LINE = 6159,
  IDC_U1_ADD_MAINTR = 6160,
  IDC_U1_ADD_AUXTR = 6161,
  IDC_U1_ADD_EXCITER = 6162,
  IDC_U1_ADD_EXCITR = 6163,
  IDC_U1_GROUP = 6166,
  IDC_U1_ADD_BUS = 6174,
  IDC_U1_ADD_GENERATOR = 6178,
  IDC_U1_FRAME = 6180,
  IDC_U1_SHOW_MAP = 6213,
};

class CU1View : public qxfw::FormView {
 public:
  CU1View();
  void OnInitialUpdate() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;
  void RefreshForDevice();  // run when the user enters tab 1

  // Handlers.
  void OnAddBus() { EditUnit(1, -1); }
  void OnAddLine() { EditUnit(2, -1); }
  void OnAddMainTr() { EditUnit(3, 0); }
  void OnAddAuxTr() { EditUnit(3, 1); }
  void OnAddExciTr() { EditUnit(3, 2); }
  void OnAddGenerator() { EditUnit(4, -1); }
  void OnAddExciter() { EditUnit(5, -1); }
  void OnModifyUnit();
  void OnDeleteUnit();
  void OnClickUnitList();
  void OnDblclkUnitList() { OnModifyUnit(); }
  void OnShowMapList();
  void OnFilePrint();
  void OnFilePrintPreview();

  // Adds a unit of type `type` (subtype < 0: none) through its dialog.
  void EditUnit(int type, int subtype);
  void FillUnitList();
  void FillMapList();

  QTreeWidget* UnitList() const;
  CMultiColumnSortListCtrl& MapList() { return m_MapList; }
  int GetSelectedUnitRow() const;
  void SelectUnitRow(int row);  // -1: none
  // Image n of the row images belongs to unit type n (bitmap 621).
  static QList<QPixmap> RowImages();

 protected:
  void resizeEvent(QResizeEvent* e) override;  // the lists take the room the form gets
  // The add buttons in rows from `left`, `room` pixels wide at most, the
  // first row at `top`; returns how far the further rows reach below the
  // first (0 for one row).
  int PlaceAddButtons(int left, int top, int room);

 private:
  CFlatIconButton m_btnAddExciter, m_btnAddBus, m_btnAddMainTr, m_btnAddAuxTr, m_btnAddExciTr, m_btnAddGenerator,
      m_btnAddLine, m_btnModify, m_btnDelete;
  CMultiColumnSortListCtrl m_MapList;
  CWIRDoc* m_pDoc = nullptr;
  CWIRFile* m_pWIRFile = nullptr;
  QList<QPixmap> m_Images;
  bool m_bSubclassed = false;

  void UpdateEditButtons();
  void AfterChange(bool modify);
};
