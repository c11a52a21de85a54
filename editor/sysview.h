#pragma once
// CSYSView: the device-parameter form, tab 0 and the template's first view.
//
// The form edits a copy of the configuration's head: station name and
// number, recorder name, the analog and digital board counts and, behind the
// hidden button (Alt+#), the recorder model, system frequency, AD bits and
// zero-drift threshold. The copy is taken by ShowFields and committed into
// the configuration by CommitFields, which the frame calls when the user
// leaves the tab and the document before every save; a change of the model
// commits at once.
#include <cstdint>
#include <string>

#include "model/records.h"
#include "platform/ui/docview.h"

class CWIRDoc;
class CWIRFile;
class QComboBox;
class QLineEdit;

// Control ids of form 601.
enum : int {
  IDC_SYS_STATION = 6001,      // edit: station name
  IDC_SYS_ANALOG = 6002,       // list: analog channels ("%d 个", item data = count)
  IDC_SYS_DIGITAL = 6003,      // list: digital channels
  IDC_SYS_ADBITS = 6004,       // list: AD bits ("12位" ... "32位")
  IDC_SYS_STATION_NO = 6005,   // edit: station number
  IDC_SYS_RECORDER = 6006,     // edit: recorder name
  IDC_SYS_MODEL = 6008,        // list: recorder model (item data = recorder type)
  IDC_SYS_THRESHOLD = 6016,    // edit: zero-drift threshold, per mille
  IDC_SYS_FREQ = 6049,         // list: "50Hz", "60Hz"
  IDC_SYS_ADVANCED = 6132,     // hidden button "(&#)"
  IDC_SYS_ADBITS_LABEL = 6133,
  IDC_SYS_THRESHOLD_LABEL = 6135,
  IDC_SYS_GROUP = 6161,
  IDC_SYS_RECORDER_LABEL = 6163,
  IDC_SYS_STATION_NO_LABEL = 6164,
  IDC_SYS_MODEL_LABEL = 6165,
  IDC_SYS_ANALOG_LABEL = 6167,
  IDC_SYS_DIGITAL_LABEL = 6168,
  IDC_SYS_FREQ_LABEL = 6169,
  IDC_SYS_STATION_LABEL = 6179,
};

class CSYSView : public qxfw::FormView {
 public:
  // Dirty bits: the edit was changed and is not yet taken over.
  enum : uint32_t { DIRTY_STATION = 1, DIRTY_STATION_NO = 2, DIRTY_RECORDER = 4, DIRTY_THRESHOLD = 8 };

  CSYSView();

  void OnInitialUpdate() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;

  // Validates and commits the form; false: a name is missing or invalid, the
  // message was shown and the focus is in the offending edit. `hide` also
  // hides the advanced fields and disables the count lists.
  qxfw::BOOL CommitFields(qxfw::BOOL hide);
  // Takes a fresh copy of the head and shows it. Never changes the
  // configuration, except that a head without boards gets the model's
  // default boards (with their channels).
  void ShowFields();
  qxfw::LRESULT OnViewsReady(qxfw::WPARAM, qxfw::LPARAM);  // WM_SHOW_DEVICE_FIELDS

  // Handlers.
  void OnShowAdvanced();
  void OnSelchangeModel();
  void OnSelchangeAnalogCount();
  void OnSelchangeDigitalCount();
  void OnSelchangeAdBits();
  void OnSelchangeFrequency();
  void OnKillfocusStationName();
  void OnKillfocusStationNo();
  void OnKillfocusDeviceName();
  void OnKillfocusThreshold();
  void OnFilePrint();
  void OnFilePrintPreview();

  // Name check of an edit: trailing blanks go; an empty name shows `message`
  // (information icon, empty caption), a forbidden character the name rule's
  // message; both put the focus back into the edit and give false. A name
  // that passes and differs from `str` is stored there and marks the
  // document modified.
  qxfw::BOOL CheckNameField(int editId, std::string& str, const char* message);

  // State for the shell and tests.
  const ZA2VOZI_HEAD& GetHeadCopy() const { return m_Head; }
  uint32_t GetDirtyBits() const { return m_dwDirty; }

 protected:
  void resizeEvent(QResizeEvent* e) override;  // OnSize: the frame fits the shown view

 private:
  struct NameField {
    int editId;
    uint32_t dirtyBit;
    std::string* str;
    char* field;
    size_t size;
    const char* message;
  };
  NameField NameFieldOf(int editId);
  bool CommitNameField(int editId);  // the name field commit of one edit
  void OnNameKillFocus(int editId);
  void ReturnFocus(int editId);  // after a failed check
  void OnEditChange(int editId, uint32_t dirtyBit);
  // Typed text that would change its value marks the document modified,
  // so that closing asks; typed back (or committed without a change) it no
  // longer does, unless something else marked the document meanwhile.
  bool TypedTextDiffers();
  void FollowTypedText();
  void CommitThreshold();
  // The model handler. `fromShow`: run by ShowFields on a head that keeps its
  // own boards: the lists are filled and show the head's counts, but nothing
  // of the head copy is changed and nothing is committed.
  void ApplyModel(bool fromShow);
  void FillCountLists(uint16_t type);
  void SetAnalogBoards(uint8_t boards);   // with the channel count
  void SetDigitalBoards(uint8_t boards);
  void HideAdvanced();
  void SetEditText(int id, const std::string& gbk);  // by program: no dirty bit, no change mark
  QComboBox* Combo(int id) const;
  CWIRDoc* Doc() const;

  // Members of the form, in the order of the data exchange.
  int m_nAnalogIndex = 0;
  int m_nDigitalIndex = 0;
  std::string m_strFreq = "50Hz";
  std::string m_strRecorder = "1#录波器";
  std::string m_strStation = "1#厂站";
  std::string m_strStationNo = "0001";
  int m_nAdBitsIndex = 1;
  int m_nModelIndex = 0;  // -1 makes the model handler run
  float m_fThreshold = 10.0f;

  CWIRDoc* m_pDoc = nullptr;
  CWIRFile* m_pWIRFile = nullptr;
  ZA2VOZI_HEAD m_Head{};
  uint32_t m_dwDirty = 0;
  // The mark that typed text set: the document's state before it, and its
  // count of marks right after.
  struct TypedMark {
    bool set = false;
    bool wasModified = false;
    int wasChanged = 0;
    uint32_t marks = 0;
  } m_TypedMark;

  bool m_bFilling = false;   // the program is setting edit texts
  bool m_bChecking = false;     // a name check runs, or its edit waits for the focus
  bool m_bInKillFocus = false;  // the check runs for a lost focus
};
