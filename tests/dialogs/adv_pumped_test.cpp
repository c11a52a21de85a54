/*
 * Exercises the pumped-storage dialog (ID 616) against the binary block it reads from and writes
 * to the configuration's extra data. The block holds three bytes per state (channel index,
 * in-service flag, contact with 1 for open), then a count byte and that many four-byte transformer
 * IDs. Tests store a block or leave it out, work the dialog in a callback registered before
 * DoModal, and compare the bytes afterwards. Channel index 255 stands for no channel, which shapes
 * several of the cases.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <cstring>

#include "adv_support.h"
#include "dialogs/advanced/pumped.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gbk.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

using namespace qxfw;
using wirfix::WirBuilder;
using Dlg = CPumpStorageDlg;

// Copies the block so that it can be compared by value; a null pointer becomes an empty vector,
// which is how a test sees that nothing is stored.
std::vector<uint8_t> ExData(CWIRFile& f) {
  uint32_t size = 0;
  const auto* p = static_cast<const uint8_t*>(f.GetExData(size));
  return p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>();
}

// A pumped-storage recorder: a PT, two CTs and two DC transducers; digital
// channels 0, 2 and 5 in use.
struct Pumped {
  WirBuilder b{wir::RT_RI2Z_PUMPED};
  // IDs of the PT and the CTs in creation order. The DC transducers are created in between, so
  // list row k matches acIds[k] but not the k-th record: row 1 is the third one created.
  std::vector<uint32_t> acIds;
  Pumped() {
    const uint32_t g = b.Generator("1#机");
    acIds.push_back(b.PT(g, "机端PT"));
    b.DC(g, "励磁电压变送器", wir::SENSOR_DCV);
    acIds.push_back(b.CT(g, "机端TA"));
    b.DC(g, "励磁电流变送器", wir::SENSOR_DCI);
    acIds.push_back(b.CT(g, "中性点TA"));
    // The gaps make combo rows differ from channel indexes: row 1 is channel 2, shown with the
    // one-based number 3.
    for (int i : {0, 2, 5}) b.DChnl(i, 0, wir::DF_PLAIN, ("开入" + std::to_string(i)).c_str());
  }
};

TEST(PumpStorageDlg, WithoutABlockOpensEmptyAndStoresSixteenBytes) {
  advtest::EditorMode mode;
  Pumped cfg;
  QStringList listed;
  test::OnNextDialog(616, [&](Dialog& d) {
    for (int s = 0; s < Dlg::kStates; ++s) {
      EXPECT_EQ(d.itemAs<QComboBox>(Dlg::kChannelCombo[s])->currentIndex(), -1);
      EXPECT_EQ(d.itemAs<QComboBox>(Dlg::kChannelCombo[s])->count(), 3);
      EXPECT_EQ(d.itemAs<QComboBox>(Dlg::kContactCombo[s])->currentText(), FromGbk("闭"));
      EXPECT_FALSE(d.itemAs<QCheckBox>(Dlg::kInServiceCheck[s])->isChecked());
    }
    EXPECT_EQ(d.itemAs<QComboBox>(Dlg::kChannelCombo[0])->itemText(1), FromGbk("  3: 开入2"));
    auto* list = d.itemAs<QListWidget>(Dlg::kTransformerList);
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    advtest::Grab(&d, "616_pumpstorage");
    test::Press(d, IDOK);
  });
  EXPECT_EQ(Dlg(&cfg.b.File()).DoModal(), IDOK);
  // DC transducers are never offered.
  EXPECT_EQ(listed, (QStringList{FromGbk("机端PT"), FromGbk("机端TA"), FromGbk("中性点TA")}));
  // Five states of "no channel, not in service, contact closed" and a count of 0: 5 * 3 + 1 = 16
  // bytes.
  const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  EXPECT_EQ(ExData(cfg.b.File()), expected);
}

TEST(PumpStorageDlg, StoredBlockIsShownAndRewritten) {
  advtest::EditorMode mode;
  Pumped cfg;
  // State 1 on channel 2, in service, open; state 3 on channel 5, which is
  // then taken out of use; state 4 on channel 0 with contact closed.
  std::vector<uint8_t> block = {255, 0, 0, 2, 1, 1, 255, 0, 0, 5, 1, 0, 0, 0, 0, 1};
  // The last of the sixteen bytes counts one ID, so four more bytes follow at offset 16. The ID is
  // copied in the machine's own byte order, as the reads further down expect.
  const uint32_t ex = cfg.acIds[1];
  block.resize(20);
  std::memcpy(block.data() + 16, &ex, 4);
  cfg.b.ExData(block);
  // Done after the block is stored, so the block still names channel 5 while the combo can no
  // longer offer it.
  cfg.b.File().GetDChnl(5)->byUsed = 0;
  test::OnNextDialog(616, [&](Dialog& d) {
    EXPECT_EQ(d.itemAs<QComboBox>(Dlg::kChannelCombo[1])->currentText(), FromGbk("  3: 开入2"));
    EXPECT_EQ(d.itemAs<QComboBox>(Dlg::kContactCombo[1])->currentText(), FromGbk("开"));
    EXPECT_TRUE(d.itemAs<QCheckBox>(Dlg::kInServiceCheck[1])->isChecked());
    EXPECT_EQ(d.itemAs<QComboBox>(Dlg::kChannelCombo[3])->currentIndex(), -1);  // no longer in use
    EXPECT_TRUE(d.itemAs<QCheckBox>(Dlg::kInServiceCheck[3])->isChecked());
    auto* list = d.itemAs<QListWidget>(Dlg::kTransformerList);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0]->text(), FromGbk("机端TA"));
    // Two more exchanged transformers and state 0 on channel 1 (index 0).
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    test::Choose(d, Dlg::kChannelCombo[0], 0);
    test::Press(d, IDOK);
  });
  Dlg(&cfg.b.File()).DoModal();
  const std::vector<uint8_t> got = ExData(cfg.b.File());
  // Sixteen fixed bytes and three IDs of four bytes: 16 + 3 * 4 = 28.
  ASSERT_EQ(got.size(), 28u);
  const std::vector<uint8_t> states(got.begin(), got.begin() + 16);
  // State 0 gets channel 0. State 3 lost its channel, so its in-service flag is written as 0
  // although the box was ticked. States 1 and 4 come back unchanged, and the count rises from 1 to
  // 3.
  EXPECT_EQ(states, (std::vector<uint8_t>{0, 0, 0, 2, 1, 1, 255, 0, 0, 255, 0, 0, 0, 0, 0, 3}));
  for (int k = 0; k < 3; ++k) {
    uint32_t id;
    std::memcpy(&id, got.data() + 16 + 4 * k, 4);
    EXPECT_EQ(id, cfg.acIds[k]);
    EXPECT_EQ(cfg.b.File().IsExchangeAC(id), 1);
  }
  // The block still lists the transformer; changing the recorder type alone makes the answer 0.
  cfg.b.Head().wRType = wir::RT_RE3R;
  EXPECT_EQ(cfg.b.File().IsExchangeAC(cfg.acIds[0]), 0);
}

TEST(PumpStorageDlg, NoUsedDigitalChannelsStoresNoneForEveryState) {
  advtest::EditorMode mode;
  WirBuilder b(wir::RT_RI2Z_PUMPED);
  // Each state names channel 1, in service and open, but this configuration has no channel in use,
  // so OK resets all five.
  b.ExData({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
  test::OnNextDialog(616, [&](Dialog& d) {
    EXPECT_EQ(d.itemAs<QComboBox>(Dlg::kChannelCombo[2])->count(), 0);
    test::Press(d, IDOK);
  });
  Dlg(&b.File()).DoModal();
  EXPECT_EQ(ExData(b.File()), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
}

// Index 255 means "none" in the block: the last channel of eight boards is
// not offered, the one before it is.
TEST(PumpStorageDlg, LastChannelOfEightBoardsIsNotOffered) {
  advtest::EditorMode mode;
  WirBuilder b(wir::RT_RI2Z_PUMPED, 1, 8);
  // Eight boards of 32 channels, so the indexes run from 0 to 255 and the last one collides with
  // the "none" value.
  ASSERT_EQ(b.File().GetCount(4), 256);
  b.DChnl(254, 0, wir::DF_PLAIN, "开入255");
  b.DChnl(255, 0, wir::DF_PLAIN, "开入256");
  test::OnNextDialog(616, [&](Dialog& d) {
    auto* combo = d.itemAs<QComboBox>(Dlg::kChannelCombo[0]);
    // findData looks up the channel index kept with each item, not the shown text, and returns -1
    // when there is none.
    EXPECT_GE(combo->findData(254), 0);
    EXPECT_LT(combo->findData(255), 0);
    test::Press(d, IDOK);
  });
  Dlg(&b.File()).DoModal();
}

TEST(PumpStorageDlg, ShortOrOverstatedBlocksAreReadAsFarAsTheyGo) {
  advtest::EditorMode mode;
  Pumped cfg;
  // Five bytes, then a count of 9 with room for one ID only.
  for (const std::vector<uint8_t>& block :
       {std::vector<uint8_t>{2, 1, 1, 0, 1}, std::vector<uint8_t>{2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9,
                                                                   0, 0, 0, 0}}) {
    cfg.b.ExData(block);
    bool checked0 = false;
    // Starts at a value no selection count can have, so a callback that did not run fails the
    // check for 0.
    int selected = -1;
    test::OnNextDialog(616, [&](Dialog& d) {
      checked0 = d.itemAs<QCheckBox>(Dlg::kInServiceCheck[0])->isChecked();
      selected = d.itemAs<QListWidget>(Dlg::kTransformerList)->selectedItems().size();
      test::Press(d, IDCANCEL);
    });
    EXPECT_EQ(Dlg(&cfg.b.File()).DoModal(), IDCANCEL);
    EXPECT_TRUE(checked0);
    // The first block ends before its count byte. The second claims 9 IDs, 36 bytes, but has four,
    // and the ID 0 they form belongs to no listed transformer.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(ExData(cfg.b.File()), block);  // Cancel changes nothing
  }
}

TEST(PumpStorageDlg, ViewingModeDisablesEverythingButCancel) {
  advtest::EditorMode mode(1);
  Pumped cfg;
  test::OnNextDialog(616, [&](Dialog& d) {
    for (int s = 0; s < Dlg::kStates; ++s) {
      EXPECT_FALSE(d.item(Dlg::kChannelCombo[s])->isEnabled());
      EXPECT_FALSE(d.item(Dlg::kContactCombo[s])->isEnabled());
      EXPECT_FALSE(d.item(Dlg::kInServiceCheck[s])->isEnabled());
    }
    EXPECT_FALSE(d.item(Dlg::kTransformerList)->isEnabled());
    EXPECT_FALSE(d.item(IDOK)->isEnabled());
    EXPECT_TRUE(d.item(IDCANCEL)->isEnabled());
    // Pressing the disabled OK must not close the dialog; the IDCANCEL result shows that the
    // second press did.
    test::Press(d, IDOK);
    test::Press(d, IDCANCEL);
  });
  EXPECT_EQ(Dlg(&cfg.b.File()).DoModal(), IDCANCEL);
  // The fixture stores no block, and OK would have written at least sixteen bytes, so empty means
  // nothing was saved.
  EXPECT_TRUE(ExData(cfg.b.File()).empty());
}

}  // namespace
