#pragma once
// The round trip of the fuzz harness fuzz_roundtrip, on one input: a
// configuration built from the bytes (boards, units, sensors, channels, map
// entries, extension data) is normalised and saved; the image reads back,
// and saving that writes the same image but for the save time. The harness
// runs it on every input; the model tests replay the findings kept in
// tests/fuzz/findings/fuzz_roundtrip/.
#ifdef QX_FUZZ_PROVIDER_HEADER
// A compiler without libFuzzer's headers (the default build) names clang's
// copy by its path.
#include QX_FUZZ_PROVIDER_HEADER
#else
#include <fuzzer/FuzzedDataProvider.h>
#endif

#include "tests/fuzz/fuzz_util.h"

namespace qxfuzz {
namespace roundtrip {

// Raw record bytes from the provider: whatever it has left, zeros after.
template <typename T>
void Fill(FuzzedDataProvider& p, T& rec) {
  std::memset(&rec, 0, sizeof rec);
  std::vector<uint8_t> b = p.ConsumeBytes<uint8_t>(sizeof rec);
  if (!b.empty()) std::memcpy(&rec, b.data(), b.size());
}

// An ID of the list, now and then one that names nothing.
inline uint32_t Pick(FuzzedDataProvider& p, const std::vector<uint32_t>& ids) {
  if (ids.empty() || p.ConsumeIntegralInRange<int>(0, 7) == 0) return p.ConsumeIntegral<uint32_t>();
  return ids[p.ConsumeIntegralInRange<size_t>(0, ids.size() - 1)];
}

inline const uint16_t kRTypes[] = {wir::RT_RI2Z, wir::RT_RI2Z_PUMPED, wir::RT_DA2,  wir::RT_VA3_1X, wir::RT_VA3_2X,
                            wir::RT_RU101, wir::RT_VU701,      wir::RT_RE3R, wir::RT_DU3R};

}  // namespace roundtrip

// Null when the round trip holds, else what broke. `exercise` also runs
// every query and criterion block on the configuration (Exercise), which
// stops the process on a finding.
inline const char* RoundTripCase(const uint8_t* data, size_t size, bool exercise) {
  using namespace roundtrip;
  FuzzedDataProvider p(data, size);
  CWIRFile f;
  ZA2VOZI_HEAD& h = *f.GetHead();
  if (p.ConsumeBool()) {
    // Head fields as the bytes give them; the save completes the counts.
    ZA2VOZI_HEAD raw;
    Fill(p, raw);
    std::memcpy(h.szStation, raw.szStation, sizeof h.szStation);
    std::memcpy(h.szRecorder, raw.szRecorder, sizeof h.szRecorder);
    h.dSysFreq = raw.dSysFreq;
    // Read replaces a threshold below 0.0001 (or NaN) with its default.
    if (raw.fZeroDrift >= 0.0001f) h.fZeroDrift = raw.fZeroDrift;
    h.wADBits = raw.wADBits;
    h.dwADFull = raw.dwADFull;
  }
  h.wRType = p.PickValueInArray(kRTypes);
  const uint8_t a = p.ConsumeIntegralInRange<uint8_t>(0, wir::kMaxADSP);
  const uint8_t d = p.ConsumeIntegralInRange<uint8_t>(0, wir::kMaxDDSP);
  if (!f.SetDSPCount(a, d)) return "SetDSPCount refused counts in range";
  h.nAC = p.ConsumeIntegralInRange<uint16_t>(0, 16 * a);
  h.nDC = p.ConsumeIntegralInRange<uint16_t>(0, 32 * d);

  std::vector<uint32_t> units, sensors;
  const int nUnits = p.ConsumeIntegralInRange<int>(0, 40);
  for (int i = 0; i < nUnits; ++i) {
    UNIT1_STRUCT u;
    Fill(p, u);
    u.byType = p.ConsumeIntegralInRange<uint8_t>(0, 6);
    if (p.ConsumeBool()) u.dwID = 0;
    if (u.byType == wir::UNIT_LINE) u.Line.dwBusID = Pick(p, units);
    if (u.byType == wir::UNIT_GENERATOR) u.Gen.dwMainTrID = Pick(p, units);
    if (u.byType == wir::UNIT_EXCITER) u.Exc.dwGenID = Pick(p, units);
    if (f.SaveUnit(u)) units.push_back(u.dwID);
  }
  const int nSensors = p.ConsumeIntegralInRange<int>(0, 80);
  for (int i = 0; i < nSensors; ++i) {
    UNIT2_STRUCT s;
    Fill(p, s);
    s.byKind = p.ConsumeIntegralInRange<uint8_t>(0, 6);
    if (p.ConsumeBool()) s.dwID = 0;
    s.dwOwner = Pick(p, units);
    s.bySide = p.ConsumeIntegralInRange<uint8_t>(0, 7);
    if (p.ConsumeBool()) s.byRole = 0;
    if (s.byKind == wir::SENSOR_CT) s.Pt.dwPTID = Pick(p, sensors);
    if (f.SaveUnit(s)) sensors.push_back(s.dwID);
  }
  const int nA = p.ConsumeIntegralInRange<int>(0, 16 * a);
  for (int i = 0; i < nA; ++i) {
    CHNL_STRUCT c;
    Fill(p, c);
    c.byUsed = p.ConsumeIntegralInRange<uint8_t>(0, 2);
    c.dwU2ID = Pick(p, sensors);
    c.byKind = p.ConsumeIntegralInRange<uint8_t>(0, 7);
    c.byCode = p.ConsumeIntegralInRange<uint8_t>(0, 40);
    f.SetAChnl(p.ConsumeIntegralInRange<int>(-1, 16 * a), &c);
  }
  const int nD = p.ConsumeIntegralInRange<int>(0, 32 * d);
  for (int i = 0; i < nD; ++i) {
    CHNL_STRUCT c;
    Fill(p, c);
    c.byUsed = p.ConsumeIntegralInRange<uint8_t>(0, 2);
    c.dwU2ID = Pick(p, sensors);
    c.byKind = p.ConsumeBool() ? wir::CHK_DIGITAL : p.ConsumeIntegral<uint8_t>();
    f.SetDChnl(p.ConsumeIntegralInRange<int>(-1, 32 * d), &c);
  }
  const int nMaps = p.ConsumeIntegralInRange<int>(0, 64);
  for (int i = 0; i < nMaps; ++i) {
    U1U2CH_MAP e;
    Fill(p, e);
    e.wChnl = p.ConsumeIntegralInRange<uint16_t>(0, 16 * a);
    e.dwU1ID = Pick(p, units);
    e.dwU2ID = Pick(p, sensors);
    f.U1U2CHMapSave(e);
  }
  if (p.ConsumeBool()) {
    std::vector<uint8_t> ex = p.ConsumeBytes<uint8_t>(p.ConsumeIntegralInRange<size_t>(0, 4096));
    if (!f.SetExData(ex.empty() ? nullptr : ex.data(), static_cast<uint32_t>(ex.size())))
      return "SetExData refused a small block";
  }

  if (a == 0 && d > 0) {
    // Not a head the format can hold (no analog board marks an old file).
    std::vector<uint8_t> refused;
    if (Image(f, refused)) return "saved digital boards without an analog board";
    return nullptr;
  }

  // A copy must behave as the original.
  CWIRFile copy;
  if (!copy.Copy(&f)) return "Copy failed";
  f.Update();
  if (exercise) Exercise(f);

  std::vector<uint8_t> first, second, copied;
  if (!Image(f, first)) return "Save failed";
  if (first.size() < wir::kHeadSize) return "image shorter than its head";
  CWIRFile g;
  qxcore::MemFile m(first.data(), first.size());
  if (!g.Read(m)) return "a saved image does not read";
  if (!Image(g, second)) return "a read image does not save";
  if (!SameButSaveTime(first, second)) return DescribeDiff(first, second), "save, read, save changes the image";
  if (!Image(copy, copied)) return "the copy does not save";
  if (!SameButSaveTime(first, copied)) return DescribeDiff(first, copied), "the copy saves another image";
  return nullptr;
}

}  // namespace qxfuzz
