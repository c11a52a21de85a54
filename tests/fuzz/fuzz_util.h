#pragma once
// Helpers of the fuzz harnesses: a scratch file per process, an exercise of
// everything a read configuration offers, and the save/read/save check.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/wirfile.h"
#include "platform/core/file.h"

namespace qxfuzz {

// Stops the run with a finding that the sanitizers cannot see.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

// A file name that belongs to this process, in TMPDIR, else in memory
// (/dev/shm) when there is such a folder, else in /tmp.
inline std::string ScratchPath(const char* tag) {
  const char* base = std::getenv("TMPDIR");
  std::string dir = base && *base ? base : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return dir + "/qxfuzz-" + tag + "-" + std::to_string(::getpid());
}

// A new file each time: a file rewritten in place is flushed on every close
// by some file systems, which slows the run down a hundredfold.
inline bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  ::unlink(path.c_str());
  qxcore::DiskFile f;
  if (!f.Open(path, qxcore::OpenMode::Write)) return false;
  return size == 0 || f.Write(data, static_cast<uint32_t>(size));
}

// True when the file at path holds exactly those bytes.
inline bool SameFile(const std::string& path, const uint8_t* data, size_t size) {
  qxcore::DiskFile f;
  if (!f.Open(path, qxcore::OpenMode::Read) || f.GetLength() != size) return false;
  std::vector<uint8_t> bytes(size);
  return size == 0 || (f.Read(bytes.data(), static_cast<uint32_t>(size)) == size &&
                       std::memcmp(bytes.data(), data, size) == 0);
}

// The .wirf image of the object, through the file-object form of Save.
inline bool Image(CWIRFile& f, std::vector<uint8_t>& out) {
  qxcore::MemFile m;
  if (!f.Save(m)) return false;
  out = m.Data();
  return true;
}

// Two images equal but for the save time of their heads.
inline bool SameButSaveTime(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  constexpr size_t at = offsetof(ZA2VOZI_HEAD, lSaveTime), n = sizeof(int32_t);
  if (a.size() != b.size() || a.size() < wir::kHeadSize) return false;
  return std::memcmp(a.data(), b.data(), at) == 0 &&
         std::memcmp(a.data() + at + n, b.data() + at + n, a.size() - at - n) == 0;
}

// Where two images part, for the report of a finding.
inline void DescribeDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::fprintf(stderr, "image sizes %zu and %zu\n", a.size(), b.size());
  // QXFUZZ_DUMP=<file>: the two images go to <file> and <file>.2.
  if (const char* dump = std::getenv("QXFUZZ_DUMP")) {
    const std::string names[2] = {dump, std::string(dump) + ".2"};
    const std::vector<uint8_t>* images[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
      if (FILE* o = std::fopen(names[k].c_str(), "wb")) {
        std::fwrite(images[k]->data(), 1, images[k]->size(), o);
        std::fclose(o);
      }
    }
  }
  if (a.size() < wir::kHeadSize || b.size() < wir::kHeadSize) return;
  ZA2VOZI_HEAD h;
  std::memcpy(&h, a.data(), sizeof h);
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (i >= offsetof(ZA2VOZI_HEAD, lSaveTime) && i < offsetof(ZA2VOZI_HEAD, lSaveTime) + 4) continue;
    if (a[i] == b[i]) continue;
    const char* where = i < wir::kHeadSize         ? "head"
                        : i < h.dwUnit2Offset      ? "units"
                        : i < h.dwAChnlOffset      ? "sensors"
                        : i < h.dwDChnlOffset      ? "analog channels"
                        : i < h.dwDChnlOffset + h.nDC * wir::kChnlSize ? "digital channels"
                        : i < h.dwExOffset         ? "map"
                                                   : "extension";
    const size_t base = i < wir::kHeadSize ? 0
                        : i < h.dwUnit2Offset ? (i - wir::kHeadSize) % wir::kUnit1Size
                        : i < h.dwAChnlOffset ? (i - h.dwUnit2Offset) % wir::kUnit2Size
                        : i < h.dwDChnlOffset + h.nDC * wir::kChnlSize ? (i - h.dwAChnlOffset) % wir::kChnlSize
                        : (i - h.dwDChnlOffset - h.nDC * wir::kChnlSize) % wir::kMapSize;
    std::fprintf(stderr, "first difference at byte %zu (%s, offset %zu in its record): %02x / %02x\n", i, where,
                 i < wir::kHeadSize ? i : base, a[i], b[i]);
    return;
  }
}

// The invariants of a configuration that any read leaves, then every query
// and criterion block on every unit, sensor and channel.
inline void Exercise(CWIRFile& f) {
  const uint16_t nADSP = f.GetCount(10), nDDSP = f.GetCount(11);
  const uint16_t nAC = f.GetCount(3), nDC = f.GetCount(4);
  if (nADSP > wir::kMaxADSP || nDDSP > wir::kMaxDDSP) Fail("board count out of range");
  if (nAC > 16 * nADSP || nDC > 32 * nDDSP) Fail("channel count beyond its block");
  if (nAC && !f.GetAChnl(nAC - 1)) Fail("analog channel missing");
  if (nDC && !f.GetDChnl(nDC - 1)) Fail("digital channel missing");
  if (f.GetAChnl(16 * nADSP) || f.GetDChnl(32 * nDDSP) || f.GetAChnl(-1)) Fail("channel past its block");

  std::vector<uint32_t> units, sensors;
  for (const auto* u = static_cast<UNIT1_STRUCT*>(f.GetUnit(1)); u && units.size() < f.GetCount(1); ++u)
    units.push_back(u->dwID);
  for (const auto* s = static_cast<UNIT2_STRUCT*>(f.GetUnit(2)); s && sensors.size() < f.GetCount(2); ++s)
    sensors.push_back(s->dwID);

  char text[64];
  for (int i = 0; i < nAC; ++i) {
    const uint16_t c = static_cast<uint16_t>(i);
    (void)f.GetK_Sto2(c);
    (void)f.GetK_2to1(c, text);
    (void)f.Convert_2to1(c, 1.0, text);
    (void)f.GetUnit1(f.GetAChnl(i));
    (void)f.GetUnit2(f.GetAChnl(i));
  }
  for (int g = 0; g < 16 * wir::kMaxADSP / 4 + 1; ++g) (void)f.GetChnlGroupType(g);
  for (uint16_t b = 0; b <= wir::kMaxADSP; ++b) {
    (void)f.CanCheckFreq(b);
    (void)f.CanCheckExci(b);
    (void)f.CanCheckLowExci(b);
    (void)f.CanCheckRealPwr(b);
    (void)f.CanCheckTrnExci(b);
    (void)f.CanCheckCurErr(b);
  }
  // The channel queries of every sensor and unit, as numbers; the same under
  // a batch as without.
  auto queries = [&] {
    std::vector<uint32_t> ids;
    std::vector<uint16_t> chnls;
    for (uint32_t id : sensors) {
      uint8_t slots[4];
      ids.push_back(f.GetABCN_OnPtCt(id, slots));
      ids.insert(ids.end(), slots, slots + 4);
      ids.push_back(uint32_t(f.GetAChnlsOnU2(id, chnls)));
      ids.push_back(uint32_t(f.GetDChnlsOnU2(id, chnls)));
      (void)f.IsExchangeAC(id);
    }
    for (uint32_t id : units) {
      ids.push_back(uint32_t(f.GetU2sOnU1(id, ids)));
      ids.push_back(uint32_t(f.GetAChnlsOnU1(id, chnls)));
      ids.push_back(uint32_t(f.GetDChnlsOnU1(id, chnls)));
    }
    ids.insert(ids.end(), chnls.begin(), chnls.end());
    return ids;
  };
  const std::vector<uint32_t> answers = queries();
  {
    const CWIRFile::FdzBatch batch(f);
    if (queries() != answers) Fail("a channel query differs under a batch");
  }
  // Every block of a unit, as bytes; the same under a batch as without.
  auto blocks = [&f](uint32_t id) {
    std::vector<uint8_t> out;
    auto add = [&out](const auto& blk) {
      const auto* p = reinterpret_cast<const uint8_t*>(&blk);
      out.insert(out.end(), p, p + sizeof blk);
    };
    uint8_t slots[4];
    add(f.FdzSq_InitChns(f.GetUnit1(id), slots));
    add(slots);
    DU3R_FDZ_TRM_Id trm;
    f.FdzTrmId_Init(id, &trm);
    RE3R_FDZ_TRMA_Id trma;
    f.FdzTrmId_Init(id, &trma);
    RE3R_FDZ_TRME_Id trme;
    f.FdzTrmId_Init(id, &trme);
    DU3R_FDZ_TRM_Idcw cw;
    f.FdzTrmIdcw_Init(id, &cw);
    DU3R_FDZ_TRM_Uf uf;
    f.FdzTrmUf_Init(id, &uf);
    RE3R_FDZ_PWR_Id pwr;
    f.FdzPwrId_Init(id, &pwr);
    RE3R_FDZ_PTG_Id ptg;
    f.FdzPTGId_Init(id, &ptg);
    RE3R_FDZ_PWR_Oth oth;
    f.FdzPwrOth_Init(id, &oth);
    add(trm), add(trma), add(trme), add(cw), add(uf), add(pwr), add(ptg), add(oth);
    return out;
  };
  std::vector<std::vector<uint8_t>> plain;
  for (uint32_t id : units) plain.push_back(blocks(id));
  {
    const CWIRFile::FdzBatch batch(f);
    for (size_t k = 0; k < units.size(); ++k)
      if (blocks(units[k]) != plain[k]) Fail("a criterion block differs under a batch");
  }
  (void)f.GetSize();
}

// What was read can be written, the image reads again, and a second save of
// that writes the same image but for the save time.
inline void CheckResave(CWIRFile& f) {
  std::vector<uint8_t> first, second;
  if (!Image(f, first)) Fail("a read configuration does not save");
  CWIRFile g;
  qxcore::MemFile m(first.data(), first.size());
  if (!g.Read(m)) Fail("a saved image does not read");
  if (!Image(g, second)) Fail("a read image does not save");
  if (!SameButSaveTime(first, second)) {
    DescribeDiff(first, second);
    Fail("saving again changes the image");
  }
}

}  // namespace qxfuzz
