// The criterion blocks of many units under one FdzBatch: the same bytes as
// block by block without it, for every kind of block and unit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "model/wirfile.h"
#include "tests/fixtures/fdz_fixtures.h"
#include "tests/fixtures/wirbuilder.h"

using fdzfx::Config;

namespace {

// Every block of every unit, in one byte string.
std::vector<uint8_t> AllBlocks(CWIRFile& f) {
  std::vector<uint8_t> out;
  auto add = [&out](const auto& blk) {
    const auto* p = reinterpret_cast<const uint8_t*>(&blk);
    out.insert(out.end(), p, p + sizeof blk);
  };
  const auto* units = static_cast<UNIT1_STRUCT*>(f.GetUnit(1));
  // Unknown IDs too: 0 and one past the last.
  std::vector<uint32_t> ids{0, f.GetHead()->dwUID + 1};
  for (int i = 0; i < f.GetCount(1); ++i) ids.push_back(units[i].dwID);
  for (uint32_t id : ids) {
    DU3R_FDZ_TRM_Id trm;
    RE3R_FDZ_TRMA_Id trma;
    RE3R_FDZ_TRME_Id trme;
    DU3R_FDZ_TRM_Idcw idcw;
    DU3R_FDZ_TRM_Uf uf;
    RE3R_FDZ_PWR_Id pwr;
    RE3R_FDZ_PTG_Id ptg;
    RE3R_FDZ_PWR_Oth oth;
    uint8_t sq[4];
    f.FdzTrmId_Init(id, &trm);
    f.FdzTrmId_Init(id, &trma);
    f.FdzTrmId_Init(id, &trme);
    f.FdzTrmIdcw_Init(id, &idcw);
    f.FdzTrmUf_Init(id, &uf);
    f.FdzPwrId_Init(id, &pwr);
    f.FdzPTGId_Init(id, &ptg);
    f.FdzPwrOth_Init(id, &oth);
    const int mask = f.FdzSq_InitChns(f.GetUnit1(id), sq);
    add(trm), add(trma), add(trme), add(idcw), add(uf), add(pwr), add(ptg), add(oth), add(sq), add(mask);
  }
  return out;
}

// What the channel queries give for every unit and sensor (and unknown
// IDs), in one list of numbers.
std::vector<uint32_t> AllQueries(CWIRFile& f) {
  std::vector<uint32_t> out;
  std::vector<uint32_t> ids{0, f.GetHead()->dwUID + 1};
  const auto* units = static_cast<UNIT1_STRUCT*>(f.GetUnit(1));
  for (int i = 0; i < f.GetCount(1); ++i) ids.push_back(units[i].dwID);
  const auto* sensors = static_cast<UNIT2_STRUCT*>(f.GetUnit(2));
  for (int i = 0; i < f.GetCount(2); ++i) ids.push_back(sensors[i].dwID);
  for (uint32_t id : ids) {
    std::vector<uint32_t> owned;
    std::vector<uint16_t> chnls;
    out.push_back(uint32_t(f.GetU2sOnU1(id, owned)));
    out.insert(out.end(), owned.begin(), owned.end());
    const int counts[] = {f.GetAChnlsOnU1(id, chnls), f.GetDChnlsOnU1(id, chnls), f.GetAChnlsOnU2(id, chnls),
                          f.GetDChnlsOnU2(id, chnls)};
    out.insert(out.end(), std::begin(counts), std::end(counts));
    out.insert(out.end(), chnls.begin(), chnls.end());
    uint8_t slots[4];
    out.push_back(f.GetABCN_OnPtCt(id, slots));
    out.insert(out.end(), slots, slots + 4);
  }
  return out;
}

// Two transformers, an autotransformer, a generator on its main
// transformer, a bus and a line, with entries of other units and kinds in
// between and an entry whose sensor has gone.
struct Station {
  Config cfg{6};
  uint32_t trm, autoTrm, mainTrm, gen, bus, line;
  Station() {
    trm = cfg.Transformer(3, {101, 220.0}, {115, 10.5}, {110, 121.0}, 100.0);
    autoTrm = cfg.Transformer(1, {101, 220.0}, {115, 10.5}, {110, 121.0}, 100.0, 0, true);
    mainTrm = cfg.Transformer(2, {101, 242.0}, {115, 20.0}, {0, 0.0}, 360.0);
    gen = cfg.Generator(300.0, 0.85, 20.0, 2, 2, 2, 0, mainTrm);
    bus = cfg.Unit(wir::UNIT_BUS);
    line = cfg.Unit(wir::UNIT_LINE);
    cfg.CtBranch(trm, 140, wir::CRIT_TRN_DIFF, 600.0);
    cfg.CtBranch(line, 111, wir::CRIT_LINE, 600.0);
    cfg.CtBranch(trm, 160, wir::CRIT_TRN_DIFF, 1200.0, 1);
    cfg.CtBranch(trm, 150, wir::CRIT_TRN_DIFF, 3000.0);
    cfg.PtBranch(trm, 131, wir::CRIT_OVEREXC, 2200.0);
    cfg.CtBranch(autoTrm, 140, wir::CRIT_AUTO_DIFF, 600.0);
    cfg.CtBranch(autoTrm, 160, wir::CRIT_AUTO_DIFF, 1200.0);
    cfg.CtBranch(autoTrm, 143, wir::CRIT_AUTO_DIFF, 400.0);
    cfg.CtBranch(autoTrm, 140, wir::CRIT_TRN_DIFF, 600.0);
    cfg.CtBranch(autoTrm, 150, wir::CRIT_TRN_DIFF, 3000.0);
    cfg.CtBranch(mainTrm, 140, wir::CRIT_TRN_DIFF, 1200.0);
    cfg.CtBranch(gen, 180, wir::CRIT_GENERATOR, 10000.0);
    cfg.CtBranch(gen, 182, wir::CRIT_GENERATOR, 6000.0, 1);
    cfg.CtBranch(gen, 183, wir::CRIT_GENERATOR, 6000.0);
    cfg.PtBranch(gen, 171, wir::CRIT_GENERATOR, 200.0);
    cfg.PtChannel(gen, 172, wir::CRIT_GENERATOR, 200.0, wir::Q_3U0);
    cfg.PtBranch(bus, 101, wir::CRIT_VOLTAGE, 2200.0);
    // An entry whose sensor is not there: no block takes it.
    const int gone = cfg.CtBranch(trm, 141, wir::CRIT_TRN_DIFF, 600.0);
    cfg.file().RemoveUnit(cfg.file().GetAChnl(gone)->dwU2ID);
  }
};

}  // namespace

TEST(FdzBatch, BlocksOfEveryUnitAreThoseWithoutIt) {
  Station s;
  CWIRFile& f = s.cfg.file();
  const std::vector<uint8_t> plain = AllBlocks(f);
  // Not a comparison of cleared blocks: the station computes blocks.
  DU3R_FDZ_TRM_Id trm;
  RE3R_FDZ_PWR_Id pwr;
  RE3R_FDZ_PTG_Id ptg;
  DU3R_FDZ_TRM_Idcw idcw;
  f.FdzTrmId_Init(s.trm, &trm);
  f.FdzPwrId_Init(s.gen, &pwr);
  f.FdzPTGId_Init(s.gen, &ptg);
  f.FdzTrmIdcw_Init(s.autoTrm, &idcw);
  EXPECT_NE(trm.flags1 & 0xFF, 0);
  EXPECT_NE(pwr.flags1 & 0xFF, 0);
  EXPECT_NE(ptg.flags1 & 0xFF, 0);
  EXPECT_NE(idcw.flags1 & 0xFF, 0);
  {
    CWIRFile::FdzBatch batch(f);
    EXPECT_EQ(AllBlocks(f), plain);
    {
      CWIRFile::FdzBatch inner(f);  // an inner batch uses the outer one's indexes
      EXPECT_EQ(AllBlocks(f), plain);
    }
    EXPECT_EQ(AllBlocks(f), plain) << "the outer batch still serves";
  }
  // After the batch, the lookups follow the configuration again.
  f.RemoveUnit(s.gen);
  std::vector<uint8_t> after = AllBlocks(f);
  EXPECT_NE(after, plain);
  CWIRFile::FdzBatch batch(f);
  EXPECT_EQ(AllBlocks(f), after);
}

TEST(FdzBatch, EmptyConfiguration) {
  CWIRFile f;
  const std::vector<uint8_t> plain = AllBlocks(f);
  CWIRFile::FdzBatch batch(f);
  EXPECT_EQ(AllBlocks(f), plain);
}

// Threads that each run a batch on one shared object, beginning and ending
// their batches at different moments, and a thread without a batch among
// them: every thread gets the blocks it would get alone.
TEST(FdzBatch, ThreadsWithBatchesOnOneObjectEachGetTheBlocksWithoutOne) {
  Station s;
  CWIRFile& f = s.cfg.file();
  const std::vector<uint8_t> plain = AllBlocks(f);
  std::atomic<int> wrong{0};
  auto run = [&](bool withBatch, int rounds) {
    for (int i = 0; i < rounds; ++i) {
      std::unique_ptr<CWIRFile::FdzBatch> batch;
      if (withBatch) batch = std::make_unique<CWIRFile::FdzBatch>(f);
      if (AllBlocks(f) != plain) ++wrong;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(run, true, 150 + 10 * t);
  threads.emplace_back(run, false, 150);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Sensors of a unit out of order, a twin ID on another unit, a sensor with
// ID 0, free channels and channels beyond nAC / nDC naming sensors, digital
// channels of a sensor that is gone.
TEST(FdzBatch, ChannelQueriesAreThoseWithoutIt) {
  wirfix::WirBuilder b(wir::RT_RE3R, 2, 1);
  const uint32_t line = b.Line("line"), bus = b.Bus("bus");
  const uint32_t ct = b.CT(line, "ct"), pt = b.PT(bus, "pt"), pt2 = b.PT(line, "pt2");
  const uint32_t twin = b.CT(bus, "twin"), zero = b.PT(line, "zero");
  b.AChnl(9, ct, wir::Q_IC);
  b.AChnl(2, ct, wir::Q_IA);
  b.AChnl(5, ct, wir::Q_IA);  // a second Ia
  b.AChnl(7, ct, wir::Q_IB).byUsed = 0;
  b.AChnl(3, pt2, wir::Q_UB);
  b.AChnl(4, pt2, wir::Q_UA);
  b.AChnl(6, pt2, wir::Q_3U0);
  b.AChnl(8, pt2, wir::Q_UC);
  b.AChnl(11, pt2, wir::Q_UA);  // all four slots found before it
  b.AChnl(12, pt, wir::Q_UA);
  b.AChnl(30, pt, wir::Q_UB);
  b.AChnl(1, 0, wir::Q_ANGLE);
  b.DChnl(4, ct);
  b.DChnl(0, ct);
  b.DChnl(2, 777);  // its sensor is gone
  b.DChnl(31, pt2);
  b.Head().nAC = 30;
  b.Head().nDC = 31;
  CWIRFile& f = b.File();
  b.U2(twin).dwID = ct;
  b.U2(zero).dwID = 0;
  const std::vector<uint32_t> plain = AllQueries(f);
  std::vector<uint16_t> chnls;
  ASSERT_EQ(f.GetAChnlsOnU1(line, chnls), 8) << "the fixture gives the unit channels of two sensors";
  {
    CWIRFile::FdzBatch batch(f);
    EXPECT_EQ(AllQueries(f), plain);
  }
  CWIRFile empty;
  const std::vector<uint32_t> none = AllQueries(empty);
  CWIRFile::FdzBatch batch(empty);
  EXPECT_EQ(AllQueries(empty), none);
}
