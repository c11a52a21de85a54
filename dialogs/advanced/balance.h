#pragma once
// The balance-coefficient check dialogs: one frame (combo of units, branch
// grid, compute button, hidden expert button) and four criteria.
//   642 CBalanceTrmDlg    transformer longitudinal differential (kind 3)
//   647 CBalanceTrmcwDlg  autotransformer split-side differential (kind 4)
//   652 CBalancePwrDlg    generator differential (kind 7)
//   653 CBalancePTGDlg    generator-transformer differential (kind 9)
// Each works on the working copy its document command hands it.
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/advanced/advgrid.h"
#include "model/fdzblocks.h"
#include "model/wirfile.h"
#include "platform/ui/dialog.h"

class CBalanceDlgBase : public qxfw::Dialog {
 public:
  // Control ids of the frame.
  static constexpr int kUnitCombo = 6198, kGrid = 6199, kCheckButton = 6200, kExpertButton = 6220;
  static constexpr int kReportCol = 5;

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(qxfw::DataExchange& dx) override;

  void OnSelchangeUnit();
  void OnCheckCalc();
  void OnExpertMode();

  void FillGrid();
  // Builds the shown unit's block from the grid and runs the coefficient
  // step; true when the block came out computed.
  bool CalcKs();
  void ShowReport();
  // The branch labels and the reports are shown whole, the report column
  // takes the room that the grid has beyond the other columns.
  void FitColumns();
  void SaveMaps();

  CGridCtrl* Grid() const { return m_pGrid; }
  int ShownIndex() const { return m_nShown; }

 protected:
  // One branch row of the grid.
  struct BranchRow {
    std::string label;
    uint16_t role;
    int index;              // the branch's position in the criterion block
    uint32_t unitID;        // the unit whose map entries the row reads and writes
    uint16_t fallbackKind;  // kind looked up when the dialog's own has no entry (0 none)
  };
  // The values of one branch of the computed block.
  struct BranchView {
    float K = 0;
    float N = 0;
    const int8_t* matrix = nullptr;
    uint8_t* slot = nullptr;
    uint8_t* flags = nullptr;
  };

  CBalanceDlgBase(int templateId, qxfw::TemplateSetup setup, CWIRFile* wir, QWidget* parent);

  // The combo's items: text and the ID the item carries.
  virtual std::vector<std::pair<std::string, uint32_t>> ComboItems() = 0;
  // The branch rows of the unit with that ID.
  virtual std::vector<BranchRow> BuildRows(uint32_t unitID) = 0;
  virtual uint16_t CritKind() const = 0;
  // Clears the block and puts the unit's ID(s) in.
  virtual void ClearBlock(uint32_t unitID) = 0;
  virtual BranchView Branch(int index) = 0;
  virtual void RunKs(uint32_t unitID) = 0;
  virtual uint16_t BlockFlags() const = 0;
  // Report line of a complete branch.
  virtual std::string ReportLine(const BranchRow& row, const BranchView& b) = 0;
  virtual const char* InvalidText() const = 0;
  // The view of a branch of a transformer's block with a matrix.
  static BranchView MatrixBranch(FDZ_TRM_BRANCH& br);
  // Report line of a branch of a transformer's block with a matrix: the
  // transformer's capacity, the rated voltage and connection group of the
  // branch's side, K, the matrix, the polarity and the CT's ratings.
  std::string MatrixReportLine(const UNIT1_STRUCT& trm, const BranchRow& row, const BranchView& b);

  uint32_t ShownUnitID() const;
  // Rated values of the CT of the branch's phase-A channel and its range.
  void ChannelRatings(const BranchView& b, double& primary, double& secondary, double& range);
  static int Polarity(const BranchView& b);

  CWIRFile* m_pWIRFile;
  int m_nShown = 0;
  CGridCtrl* m_pGrid = nullptr;
  adv::OptionList m_Lists[3];
  int m_nChnlCellType = 0;
  int m_nCheckCellType = 0;
  std::vector<BranchRow> m_Rows;

 private:
  bool AskToCorrect();  // the question after an invalid block; true: Yes
};

class CBalanceTrmDlg : public CBalanceDlgBase {
 public:
  // subtype: 0 main, 1 station-service, 2 excitation transformer.
  CBalanceTrmDlg(CWIRFile* wir, uint8_t subtype, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  const DU3R_FDZ_TRM_Id& Block() const { return m_Block; }

 protected:
  std::vector<std::pair<std::string, uint32_t>> ComboItems() override;
  std::vector<BranchRow> BuildRows(uint32_t unitID) override;
  uint16_t CritKind() const override { return wir::CRIT_TRN_DIFF; }
  void ClearBlock(uint32_t unitID) override;
  BranchView Branch(int index) override;
  void RunKs(uint32_t unitID) override;
  uint16_t BlockFlags() const override { return m_Block.flags1; }
  std::string ReportLine(const BranchRow& row, const BranchView& b) override;
  const char* InvalidText() const override;

 private:
  uint8_t m_bySubType;
  DU3R_FDZ_TRM_Id m_Block{};
};

class CBalanceTrmcwDlg : public CBalanceDlgBase {
 public:
  explicit CBalanceTrmcwDlg(CWIRFile* wir, QWidget* parent = nullptr);
  const DU3R_FDZ_TRM_Idcw& Block() const { return m_Block; }

 protected:
  std::vector<std::pair<std::string, uint32_t>> ComboItems() override;
  std::vector<BranchRow> BuildRows(uint32_t unitID) override;
  uint16_t CritKind() const override { return wir::CRIT_AUTO_DIFF; }
  void ClearBlock(uint32_t unitID) override;
  BranchView Branch(int index) override;
  void RunKs(uint32_t unitID) override;
  uint16_t BlockFlags() const override { return m_Block.flags1; }
  std::string ReportLine(const BranchRow& row, const BranchView& b) override;
  const char* InvalidText() const override;

 private:
  DU3R_FDZ_TRM_Idcw m_Block{};
};

class CBalancePwrDlg : public CBalanceDlgBase {
 public:
  explicit CBalancePwrDlg(CWIRFile* wir, QWidget* parent = nullptr);
  const RE3R_FDZ_PWR_Id& Block() const { return m_Block; }

 protected:
  std::vector<std::pair<std::string, uint32_t>> ComboItems() override;
  std::vector<BranchRow> BuildRows(uint32_t unitID) override;
  uint16_t CritKind() const override { return wir::CRIT_GENERATOR; }
  void ClearBlock(uint32_t unitID) override;
  BranchView Branch(int index) override;
  void RunKs(uint32_t unitID) override;
  uint16_t BlockFlags() const override { return m_Block.flags1; }
  std::string ReportLine(const BranchRow& row, const BranchView& b) override;
  const char* InvalidText() const override;

 private:
  RE3R_FDZ_PWR_Id m_Block{};
};

class CBalancePTGDlg : public CBalanceDlgBase {
 public:
  explicit CBalancePTGDlg(CWIRFile* wir, QWidget* parent = nullptr);
  const RE3R_FDZ_PTG_Id& Block() const { return m_Block; }

 protected:
  std::vector<std::pair<std::string, uint32_t>> ComboItems() override;
  std::vector<BranchRow> BuildRows(uint32_t unitID) override;
  uint16_t CritKind() const override { return wir::CRIT_GEN_TRN; }
  void ClearBlock(uint32_t unitID) override;
  BranchView Branch(int index) override;
  void RunKs(uint32_t unitID) override;
  uint16_t BlockFlags() const override { return m_Block.flags1; }
  std::string ReportLine(const BranchRow& row, const BranchView& b) override;
  const char* InvalidText() const override;

 private:
  RE3R_FDZ_PTG_Id m_Block{};
};
