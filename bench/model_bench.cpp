// Speed and memory of the model, each measured against its floor in the
// same run, and the growth of the in-memory operations (and of reading a
// legacy .con file) from 1 analog board to 6. After the usual table the program prints the ratios:
//
//   model_bench [--benchmark_filter=...] [other Google Benchmark flags]
//
// The maximal configuration: 6 analog and 8 digital boards with every
// channel in use, 200 units, 1000 sensors, the full map and 64 KiB of
// extension data. The configuration of n analog boards has the same shape
// in proportion (digital boards, units, sensors, extension data).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/run_times.h"
#include "model/wirfile.h"
#include "platform/core/file.h"
#include "tests/fixtures/samples.h"
#include "tests/fixtures/wirbuilder.h"

// ---------------------------------------------------------- heap counting
// Every allocation of the program is counted, so that the heap a loaded
// configuration holds (and the most that loading it held at once) can be
// set against the size of its file.
namespace {
std::atomic<int64_t> g_heapNow{0}, g_heapPeak{0};

// Out of line, so that the compiler does not pair the malloc and free below
// with the operators that call them.
__attribute__((noinline)) void* Allocate(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) return nullptr;
  const auto size = static_cast<int64_t>(malloc_usable_size(p));
  const int64_t now = g_heapNow.fetch_add(size) + size;
  int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
__attribute__((noinline)) void Release(void* p) {
  if (!p) return;
  g_heapNow.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}
}  // namespace

void* operator new(size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

// ------------------------------------------------------------- fixtures

// Configuration of n analog boards (n = 6: the maximal one).
std::vector<uint8_t> ScaledImage(int n) {
  if (n >= 6) return wirfix::MaximalImage();
  const uint8_t digital = static_cast<uint8_t>(std::max(1, (8 * n + 3) / 6));
  return wirfix::MaximalImage(static_cast<uint8_t>(n), digital, 200 * n / 6, 1000 * n / 6, 64 * 1024 * n / 6);
}

const std::vector<uint8_t>& Image(int n) {
  static std::map<int, std::vector<uint8_t>> images;
  auto it = images.find(n);
  if (it == images.end()) it = images.emplace(n, ScaledImage(n)).first;
  return it->second;
}

// The folder of the files the benchmarks read and write.
const wirfix::TempDir& Dir() {
  static wirfix::TempDir dir;
  return dir;
}

const std::string& MaximalPath() {
  static const std::string path = [] {
    std::string p = Dir().File("maximal.wirf");
    if (!wirfix::WriteBytes(p, Image(6))) std::abort();
    return p;
  }();
  return path;
}

// A configuration as Read leaves it.
void Load(CWIRFile& f, int n) {
  qxcore::MemFile m(Image(n).data(), Image(n).size());
  if (!f.Read(m)) std::abort();
}

// The same image read without normalising.
void LoadRaw(CWIRFile& f, const std::vector<uint8_t>& image) {
  qxcore::MemFile m(image.data(), image.size());
  if (!f.ReadWirf(m)) std::abort();
}

// The image without its map, so that Read derives it.
std::vector<uint8_t> WithoutMap(int n) {
  std::vector<uint8_t> image = Image(n);
  ZA2VOZI_HEAD h;
  std::memcpy(&h, image.data(), sizeof h);
  const size_t mapAt = h.dwDChnlOffset + size_t(h.nDC) * wir::kChnlSize, mapBytes = size_t(h.nU1U2CHmaps) * 16;
  image.erase(image.begin() + static_cast<std::ptrdiff_t>(mapAt),
              image.begin() + static_cast<std::ptrdiff_t>(mapAt + mapBytes));
  h.nU1U2CHmaps = 0;
  h.dwExOffset = static_cast<uint32_t>(mapAt);
  std::memcpy(image.data(), &h, sizeof h);
  return image;
}

// ------------------------------------------------------- files vs floor

void BM_ReadFloor(benchmark::State& state) {
  const std::string& path = MaximalPath();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    qxcore::DiskFile f;
    if (!f.Open(path, qxcore::OpenMode::Read)) std::abort();
    bytes.resize(f.GetLength());
    if (f.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) std::abort();
    f.Close();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Image(6).size()));
}
BENCHMARK(BM_ReadFloor)->UseRealTime();

// The same into a buffer allocated for each read, as the object allocates
// its arrays (a block this large comes fresh from the system each time).
void BM_ReadFloorFresh(benchmark::State& state) {
  const std::string& path = MaximalPath();
  for (auto _ : state) {
    qxcore::DiskFile f;
    if (!f.Open(path, qxcore::OpenMode::Read)) std::abort();
    std::vector<uint8_t> bytes(f.GetLength());
    if (f.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) std::abort();
    f.Close();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Image(6).size()));
}
BENCHMARK(BM_ReadFloorFresh)->UseRealTime();

// Read by path: CheckFile, the read and Update.
void BM_ReadUpdate(benchmark::State& state) {
  const std::string& path = MaximalPath();
  for (auto _ : state) {
    CWIRFile f;
    if (!f.Read(path.c_str())) std::abort();
    benchmark::DoNotOptimize(f.GetHead());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Image(6).size()));
}
BENCHMARK(BM_ReadUpdate)->UseRealTime();

// The parts of BM_ReadUpdate: the path check alone, and the read from
// bytes already in memory (with Update).
void BM_CheckFile(benchmark::State& state) {
  const std::string& path = MaximalPath();
  for (auto _ : state)
    if (!CWIRFile::CheckFile(path.c_str())) std::abort();
}
BENCHMARK(BM_CheckFile)->UseRealTime();

void BM_ReadFromMemory(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Image(6);
  for (auto _ : state) {
    CWIRFile f;
    qxcore::MemFile m(bytes.data(), bytes.size());
    if (!f.Read(m)) std::abort();
    benchmark::DoNotOptimize(f.GetHead());
  }
}
BENCHMARK(BM_ReadFromMemory)->UseRealTime();

// Writing the same bytes through a temporary file renamed over the target,
// as Save does (synced before the rename).
void BM_SaveFloor(benchmark::State& state) {
  const std::string path = Dir().File("floor.wirf");
  const std::vector<uint8_t>& bytes = Image(6);
  for (auto _ : state) {
    qxcore::AtomicFile f;
    if (!f.Open(path) || !f.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) || !f.Commit()) std::abort();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SaveFloor)->UseRealTime();

void BM_Save(benchmark::State& state) {
  const std::string path = Dir().File("saved.wirf");
  CWIRFile f;
  Load(f, 6);
  for (auto _ : state)
    if (!f.Save(path.c_str())) std::abort();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Image(6).size()));
}
BENCHMARK(BM_Save)->UseRealTime();

// ---------------------------------------------- operations, 1 to 6 boards

// Save into memory (the synced write of a save by path would hide the cost
// of the model), against writing the same bytes into memory.
void BM_SaveToMemory(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWIRFile f;
  Load(f, n);
  for (auto _ : state) {
    qxcore::MemFile m;
    if (!f.Save(m)) std::abort();
    benchmark::DoNotOptimize(m.Data().data());
  }
}
BENCHMARK(BM_SaveToMemory)->DenseRange(1, 6);

void BM_WriteToMemory(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Image(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qxcore::MemFile m;
    if (!m.Write(bytes.data(), static_cast<uint32_t>(bytes.size()))) std::abort();
    benchmark::DoNotOptimize(m.Data().data());
  }
}
BENCHMARK(BM_WriteToMemory)->DenseRange(1, 6);

// The sensor clean-up of Save on a configuration where every sensor stays.
void BM_CleanU2(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWIRFile f;
  Load(f, n);
  for (auto _ : state)
    if (f.CleanU2() != f.GetCount(2)) std::abort();
}
BENCHMARK(BM_CleanU2)->DenseRange(1, 6);

// A channel query asked for every unit (the phase slots: for every sensor
// of every unit), as a host program asks them: in one FdzBatch made in the
// loop, and call by call without one.
enum class Query { AChnlsOnU1, DChnlsOnU1, ABCN_OnPtCt };

void BM_Query(benchmark::State& state, Query query, bool batch) {
  const int n = static_cast<int>(state.range(0));
  CWIRFile f;
  Load(f, n);
  std::vector<uint32_t> units, sensors;
  const auto* u = static_cast<UNIT1_STRUCT*>(f.GetUnit(1));
  for (int i = 0; i < f.GetCount(1); ++i) {
    units.push_back(u[i].dwID);
    f.GetU2sOnU1(u[i].dwID, sensors);
  }
  std::vector<uint16_t> chnls;
  size_t found = 0;
  auto ask = [&] {
    chnls.clear();
    found = 0;
    uint8_t slots[4];
    switch (query) {
      case Query::AChnlsOnU1: for (uint32_t id : units) f.GetAChnlsOnU1(id, chnls); break;
      case Query::DChnlsOnU1: for (uint32_t id : units) f.GetDChnlsOnU1(id, chnls); break;
      case Query::ABCN_OnPtCt: for (uint32_t id : sensors) found += f.GetABCN_OnPtCt(id, slots) != 0; break;
    }
    found += chnls.size();
  };
  for (auto _ : state) {
    if (batch) {
      const CWIRFile::FdzBatch b(f);
      ask();
    } else {
      ask();
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["calls"] = double(query == Query::ABCN_OnPtCt ? sensors.size() : units.size());
  state.counters["found"] = double(found);
}
BENCHMARK_CAPTURE(BM_Query, AChnlsOnU1, Query::AChnlsOnU1, true)->DenseRange(1, 6);
BENCHMARK_CAPTURE(BM_Query, DChnlsOnU1, Query::DChnlsOnU1, true)->DenseRange(1, 6);
BENCHMARK_CAPTURE(BM_Query, ABCN_OnPtCt, Query::ABCN_OnPtCt, true)->DenseRange(1, 6);
BENCHMARK_CAPTURE(BM_Query, AChnlsOnU1_nobatch, Query::AChnlsOnU1, false)->DenseRange(1, 6);
BENCHMARK_CAPTURE(BM_Query, DChnlsOnU1_nobatch, Query::DChnlsOnU1, false)->DenseRange(1, 6);
BENCHMARK_CAPTURE(BM_Query, ABCN_OnPtCt_nobatch, Query::ABCN_OnPtCt, false)->DenseRange(1, 6);

void BM_Copy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWIRFile src, dst;
  Load(src, n);
  for (auto _ : state)
    if (!dst.Copy(&src)) std::abort();
}
BENCHMARK(BM_Copy)->DenseRange(1, 6);

// Update of a configuration just read without normalising, whose map has
// to be derived.
void BM_Update(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<uint8_t> image = WithoutMap(n);
  CWIRFile f;
  for (auto _ : state) {
    state.PauseTiming();
    LoadRaw(f, image);
    state.ResumeTiming();
    f.Update();
  }
}
BENCHMARK(BM_Update)->DenseRange(1, 6);

// Update of a configuration whose sensors have no role yet, as after adding
// sensors or reading a legacy file: every role is derived from the owner and
// the channels of its sensor.
void BM_UpdateNoRoles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWIRFile f;
  for (auto _ : state) {
    state.PauseTiming();
    LoadRaw(f, Image(n));
    auto* s = static_cast<UNIT2_STRUCT*>(f.GetUnit(2));
    for (int i = 0; i < f.GetCount(2); ++i) s[i].byRole = 0;
    state.ResumeTiming();
    f.Update();
  }
}
BENCHMARK(BM_UpdateNoRoles)->DenseRange(1, 6);

// Read + Update of a legacy .con file of n boards from memory: conversion,
// roles and the whole map derived.
void BM_ReadCon(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<uint8_t> image = wirfix::MaximalConImage(static_cast<uint8_t>(n));
  for (auto _ : state) {
    CWIRFile f;
    qxcore::MemFile m(image.data(), image.size());
    if (!f.Read(m)) std::abort();
    benchmark::DoNotOptimize(f.GetHead());
  }
  state.counters["file_bytes"] = double(image.size());
}
BENCHMARK(BM_ReadCon)->DenseRange(1, 6);

// Update of a configuration that is already normal (its second run).
void BM_UpdateAgain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWIRFile f;
  Load(f, n);
  for (auto _ : state) f.Update();
}
BENCHMARK(BM_UpdateAgain)->DenseRange(1, 6);

// Deriving the whole map from the channels.
void BM_U1U2CHMapFill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<uint8_t> image = WithoutMap(n);
  CWIRFile f;
  int entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoadRaw(f, image);
    state.ResumeTiming();
    entries = f.U1U2CHMapFill();
  }
  state.counters["entries"] = entries;
}
BENCHMARK(BM_U1U2CHMapFill)->DenseRange(1, 6);

// The criterion blocks of every transformer and generator, in one batch
// (its indexes made in the loop: they are part of the cost); the items are
// the units.
void BM_Fdz(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWIRFile f;
  Load(f, n);
  std::vector<uint32_t> trms, gens;
  const auto* u = static_cast<UNIT1_STRUCT*>(f.GetUnit(1));
  for (int i = 0; i < f.GetCount(1); ++i) {
    if (u[i].byType == wir::UNIT_TRANSFORMER) trms.push_back(u[i].dwID);
    if (u[i].byType == wir::UNIT_GENERATOR) gens.push_back(u[i].dwID);
  }
  DU3R_FDZ_TRM_Id id;
  DU3R_FDZ_TRM_Idcw idcw;
  DU3R_FDZ_TRM_Uf uf;
  RE3R_FDZ_TRMA_Id trma;
  RE3R_FDZ_PWR_Id pwr;
  RE3R_FDZ_PTG_Id ptg;
  RE3R_FDZ_PWR_Oth oth;
  int computed = 0;
  for (auto _ : state) {
    computed = 0;
    const CWIRFile::FdzBatch batch(f);
    for (uint32_t t : trms) {
      f.FdzTrmId_Init(t, &id);
      f.FdzTrmId_Init(t, &trma);
      f.FdzTrmIdcw_Init(t, &idcw);
      f.FdzTrmUf_Init(t, &uf);
      computed += (id.flags1 & 0xFF) != 0;
    }
    for (uint32_t g : gens) {
      f.FdzPwrId_Init(g, &pwr);
      f.FdzPTGId_Init(g, &ptg);
      f.FdzPwrOth_Init(g, &oth);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(trms.size() + gens.size()));
  state.counters["units"] = double(trms.size() + gens.size());
  state.counters["trm_computed"] = computed;
}
BENCHMARK(BM_Fdz)->DenseRange(1, 6);

// ------------------------------------------------------------- memory

// Heap of the loaded maximal configuration, and the most that reading it
// held at once, against the size of its file.
void BM_LoadedMemory(benchmark::State& state) {
  const std::string& path = MaximalPath();
  int64_t held = 0, peak = 0;
  for (auto _ : state) {
    const int64_t before = g_heapNow.load();
    g_heapPeak.store(before);
    auto* f = new CWIRFile;
    if (!f->Read(path.c_str())) std::abort();
    held = g_heapNow.load() - before;
    peak = g_heapPeak.load() - before;
    delete f;
  }
  const double size = double(Image(6).size());
  state.counters["file_bytes"] = size;
  state.counters["heap_loaded"] = double(held);
  state.counters["heap_peak"] = double(peak);
  state.counters["loaded_per_file_byte"] = double(held) / size;
  state.counters["peak_per_file_byte"] = double(peak) / size;
}
BENCHMARK(BM_LoadedMemory)->UseRealTime();

// ------------------------------------------------------------- ratios

// Console output, and the mean real time per iteration of every run kept
// for the ratios.
constexpr double kGrowthGoal = 10.0;

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
      times_.Add(r);
      for (const auto& [name, counter] : r.counters) counters_[r.benchmark_name() + "/" + name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nRatios (same run; median over the repetitions of the real time per iteration)\n");
    Ratio("Read + Update / read of the bytes", "BM_ReadUpdate/real_time", "BM_ReadFloor/real_time", 2.5);
    Ratio("  the same / read into a fresh buffer", "BM_ReadUpdate/real_time", "BM_ReadFloorFresh/real_time", 2.5);
    Ratio("Save / atomic write of the bytes", "BM_Save/real_time", "BM_SaveFloor/real_time", 2.0);
    // Growth of each whole operation from 1 board to 6 (the configuration
    // grows 6 to 7 times; a cost growing with its square would be about 40x).
    std::printf("  growth from 1 to 6 boards (goal below x%.0f)\n", kGrowthGoal);
    for (const char* op : {"BM_Copy", "BM_Update", "BM_UpdateNoRoles", "BM_UpdateAgain", "BM_U1U2CHMapFill",
                           "BM_ReadCon", "BM_Fdz", "BM_SaveToMemory", "BM_CleanU2", "BM_Query/AChnlsOnU1",
                           "BM_Query/DChnlsOnU1", "BM_Query/ABCN_OnPtCt"}) {
      const std::string one = std::string(op) + "/1", six = std::string(op) + "/6";
      const double t1 = Time(one), t6 = Time(six);
      if (t1 <= 0 || t6 <= 0) continue;
      const double g = t6 / t1;
      std::printf("  %-20s 1 board %10.1f us, 6 boards %10.1f us: x%.2f (%s)\n", op, t1 * 1e6, t6 * 1e6, g,
                  g < kGrowthGoal ? "met" : "MISSED");
    }
    Growth("  the same bytes written to memory", "BM_WriteToMemory");
    // Without a batch, every call walks the arrays once: the time of a call
    // grows as the configuration, the whole loop as its square.
    std::printf("  queries without a batch, per call (goal below x%.0f)\n", kGrowthGoal);
    for (const char* op : {"BM_Query/AChnlsOnU1_nobatch", "BM_Query/DChnlsOnU1_nobatch",
                           "BM_Query/ABCN_OnPtCt_nobatch"}) {
      const std::string one = std::string(op) + "/1", six = std::string(op) + "/6";
      const double c1 = Counter(one + "/calls"), c6 = Counter(six + "/calls");
      const double t1 = Time(one), t6 = Time(six);
      if (t1 <= 0 || t6 <= 0 || c1 <= 0 || c6 <= 0) continue;
      const double g = (t6 / c6) / (t1 / c1);
      std::printf("  %-28s 1 board %8.3f us, 6 boards %8.3f us a call: x%.2f (%s); all calls x%.2f\n", op,
                  t1 / c1 * 1e6, t6 / c6 * 1e6, g, g < kGrowthGoal ? "met" : "MISSED", t6 / t1);
    }
    const double con = Time("BM_ReadCon/6");
    if (con > 0)
      std::printf("  Read + Update of the maximal .con (%.0f bytes): %.1f us\n", Counter("BM_ReadCon/6/file_bytes"),
                  con * 1e6);
    const double perByte = Counter("BM_LoadedMemory/real_time/loaded_per_file_byte");
    const double peakPerByte = Counter("BM_LoadedMemory/real_time/peak_per_file_byte");
    if (perByte > 0)
      std::printf("  heap of the loaded maximal configuration: %.2f x its file (%.0f bytes), peak while "
                  "reading %.2f x\n",
                  perByte, Counter("BM_LoadedMemory/real_time/file_bytes"), peakPerByte);
  }

 private:
  double Time(const std::string& name) const { return times_.Median(name); }
  double Counter(const std::string& name) const {
    auto it = counters_.find(name);
    return it == counters_.end() ? 0 : it->second;
  }
  void Growth(const char* what, const std::string& op) const {
    const double t1 = Time(op + "/1"), t6 = Time(op + "/6");
    if (t1 > 0 && t6 > 0)
      std::printf("%-22s 1 board %10.1f us, 6 boards %10.1f us: x%.2f\n", what, t1 * 1e6, t6 * 1e6, t6 / t1);
  }
  void Ratio(const char* what, const std::string& num, const std::string& den, double goal) const {
    const double a = Time(num), b = Time(den);
    if (a <= 0 || b <= 0) return;
    std::printf("  %-36s %8.2f  (goal below %.1f: %s)\n", what, a / b, goal, a / b < goal ? "met" : "MISSED");
  }

  RunTimes times_;
  std::map<std::string, double> counters_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
