// The .wirf file: validation, reading, size and writing.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "model/clock.h"
#include "model/lookups.h"
#include "model/wirfile.h"
#include "platform/core/file.h"

// ------------------------------------------------------------------- clock

namespace wir {
namespace {
SaveClock g_clock = nullptr;
}
void SetSaveClock(SaveClock clock) { g_clock = clock; }
int32_t SaveTimeNow() { return g_clock ? g_clock() : static_cast<int32_t>(std::time(nullptr)); }
}  // namespace wir

namespace {

constexpr uint64_t kAChnlBoardBytes = uint64_t(wir::kAChnlsPerDSP) * wir::kChnlSize;  // 2048
constexpr uint64_t kDChnlBoardBytes = uint64_t(wir::kDChnlsPerDSP) * wir::kChnlSize;  // 4096

enum class Format { Wirf, Con, Con1 };

// The format that a file's first 16 bytes announce, as text up to the first
// zero byte; a buffer without one matches neither marker.
Format FormatOf(const char (&lead)[16]) {
  if (wir::NameLen(lead, 16) < 16) {
    if (std::strcmp(lead, wir::kWirfMagic) == 0) return Format::Wirf;
    if (std::strcmp(lead, wir::kConMagic) == 0) return Format::Con;
  }
  return Format::Con1;
}

// Reads exactly count bytes.
bool ReadAll(qxcore::File& f, void* buf, uint64_t count) {
  auto* p = static_cast<uint8_t*>(buf);
  while (count > 0) {
    uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(count, 1u << 30));
    if (f.Read(p, chunk) != chunk) return false;
    p += chunk;
    count -= chunk;
  }
  return true;
}

bool WriteAll(qxcore::File& f, const void* buf, uint64_t count) {
  const auto* p = static_cast<const uint8_t*>(buf);
  while (count > 0) {
    uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(count, 1u << 30));
    if (!f.Write(p, chunk)) return false;
    p += chunk;
    count -= chunk;
  }
  return true;
}

// A head of an old version that knew one board count, wDSP (Save never
// writes a current head without analog boards).
bool OldHead(const ZA2VOZI_HEAD& h) { return h.nADSP < 1; }

// The boards of a head from wDSP, as the old version sized them.
void TakeBoardsFromWDSP(ZA2VOZI_HEAD& h) {
  const uint8_t n = static_cast<uint8_t>(h.wDSP & 0xFF);
  h.nADSP = n;
  h.nDDSP = n;
  h.nAC = static_cast<uint16_t>(wir::kAChnlsPerDSP * n);
  h.nDC = static_cast<uint16_t>(wir::kDChnlsPerDSP * n);
}

// A head of a version that sized the channel sections by wDSP while its board
// counts say otherwise: the digital section starts wDSP analog boards (taken
// as a 16-bit count) after the analog one.
bool SizedByWDSP(const ZA2VOZI_HEAD& h) {
  const uint64_t achnl = h.dwAChnlOffset, dchnl = h.dwDChnlOffset;
  return dchnl != achnl + h.nADSP * kAChnlBoardBytes && dchnl == achnl + uint64_t(h.wDSP) * kAChnlBoardBytes;
}

// The size checks of CheckWirf on a head whose unit offsets are right:
// boards in range, channel counts that match them, and sections that add up
// to the file's size.
bool HeadFitsFile(const ZA2VOZI_HEAD& h, uint64_t fileSize) {
  if (h.nADSP > wir::kMaxADSP || h.nDDSP > wir::kMaxDDSP) return false;
  if (h.nAC != 0 && (h.nAC != wir::kAChnlsPerDSP * h.nADSP || h.nDC != wir::kDChnlsPerDSP * h.nDDSP))
    return false;
  if (uint64_t(h.dwDChnlOffset) != uint64_t(h.dwAChnlOffset) + h.nADSP * kAChnlBoardBytes) return false;
  const uint64_t size = uint64_t(h.dwDChnlOffset) + h.nDDSP * kDChnlBoardBytes +
                        uint64_t(h.nU1U2CHmaps) * wir::kMapSize + uint64_t(h.dwExSize);
  return size == fileSize;
}

}  // namespace

// ------------------------------------------------------------------ checks

namespace {

// The checks of CheckWirf on the head as read from a file of st.size bytes
// (zeros past the end of a short file). Nothing is written: a head that an
// older version sized by wDSP is taken as the reader corrects it in memory.
int CheckWirfHead(const qxcore::FileStatus& st, ZA2VOZI_HEAD h) {
  if (!wir::NameEq(h.szMagic, sizeof h.szMagic, wir::kWirfMagic)) return 0;
  if (OldHead(h)) TakeBoardsFromWDSP(h);
  if (h.nADSP > wir::kMaxADSP || h.nDDSP > wir::kMaxDDSP) return 0;
  const uint64_t unit2 = uint64_t(wir::kHeadSize) + uint64_t(h.wUnit1s) * wir::kUnit1Size;
  const uint64_t achnl = uint64_t(h.dwUnit2Offset) + uint64_t(h.wUnit2s) * wir::kUnit2Size;
  if (h.dwUnit1Offset != wir::kHeadSize || h.dwUnit2Offset != unit2 || h.dwAChnlOffset != achnl) return 0;

  if (uint64_t(h.dwDChnlOffset) == uint64_t(h.dwAChnlOffset) + h.nADSP * kAChnlBoardBytes)
    return HeadFitsFile(h, st.size) ? 1 : 0;
  if (!SizedByWDSP(h)) return 0;
  TakeBoardsFromWDSP(h);
  return HeadFitsFile(h, st.size) ? 1 : 0;
}

// The first bytes of an open file, up to a .wirf head; zeros past its end.
void ReadHead(qxcore::File& f, ZA2VOZI_HEAD& h) {
  std::memset(&h, 0, sizeof h);
  f.Read(&h, sizeof h);
}

// The same of the file at path; false when it cannot be opened.
bool ReadHead(const char* path, ZA2VOZI_HEAD& h) {
  qxcore::DiskFile f;
  if (!f.Open(path, qxcore::OpenMode::Read)) return false;
  ReadHead(f, h);
  return true;
}

}  // namespace

int CWIRFile::CheckFile(const char* path) {
  if (!path) return 0;
  qxcore::FileStatus st;
  if (!qxcore::GetFileStatus(path, st)) return 0;
  // One read serves the format's marker and, for a .wirf file, its check.
  ZA2VOZI_HEAD h;
  if (!ReadHead(path, h)) return 0;
  char lead[16];
  std::memcpy(lead, &h, sizeof lead);
  switch (FormatOf(lead)) {
    case Format::Wirf: return CheckWirfHead(st, h);
    case Format::Con: return CheckCon(path);
    case Format::Con1: return CheckCon1(path);
  }
  return 0;
}

int CWIRFile::CheckWirf(const char* path) {
  if (!path) return 0;
  qxcore::FileStatus st;
  if (!qxcore::GetFileStatus(path, st)) return 0;
  ZA2VOZI_HEAD h;
  if (!ReadHead(path, h)) return 0;
  return CheckWirfHead(st, h);
}

// ----------------------------------------------------------------- reading

// CheckFile and the read on one open file: the status and the head are
// taken once, for the check, the read and the file time.
int CWIRFile::Read(const char* path) {
  if (!path) return 0;
  qxcore::FileStatus st;
  if (!qxcore::GetFileStatus(path, st)) return 0;
  qxcore::DiskFile f;
  if (!f.Open(path, qxcore::OpenMode::Read)) return 0;
  ZA2VOZI_HEAD h;
  ReadHead(f, h);
  char lead[16];
  std::memcpy(lead, &h, sizeof lead);
  int ok = 0;
  switch (FormatOf(lead)) {
    case Format::Wirf: ok = CheckWirfHead(st, h); break;
    case Format::Con: ok = CheckCon(path); break;
    case Format::Con1: ok = CheckCon1(path); break;
  }
  if (!ok || f.Seek(0, SEEK_SET) != 0) return 0;
  const int r = ReadAndUpdate(f, lead);
  f.Close();
  if (r) m_lTime = static_cast<int32_t>(st.mtime);
  return r;
}

// Reads the format that the first 16 bytes announce from `file`, positioned
// at the start again, and finishes a successful read: the zero-drift
// threshold gets its default when it is below the minimum, then Update.
// The .wirf reader has cleaned the map already; Update cleans it again only
// when it gives units or sensors new IDs.
int CWIRFile::ReadAndUpdate(qxcore::File& file, const char (&lead)[16]) {
  const Format format = FormatOf(lead);
  int r = 0;
  switch (format) {
    case Format::Wirf: r = ReadWirf(file); break;
    case Format::Con: r = ReadCon(file); break;
    case Format::Con1: r = ReadCon1(file); break;
  }
  if (r) {
    if (!(m_Head.fZeroDrift >= 0.0001f)) m_Head.fZeroDrift = 10.0f;
    try {
      UpdateImpl(format == Format::Wirf);
    } catch (const std::bad_alloc&) {
      // As Update: what was done stays.
    }
  }
  return r;
}

// The image begins where the descriptor stands. A descriptor that cannot
// seek is refused before anything is taken from it; a refused image puts the
// descriptor back where it stood.
int CWIRFile::Read(int fd) {
  if (!qxcore::IsOpenDescriptor(fd)) return 0;
  qxcore::DiskFile f;
  f.Attach(fd);
  const int64_t start = f.Seek(0, SEEK_CUR);
  if (start < 0) return 0;
  char lead[16] = {};
  int r = 0;
  if (f.Read(lead, sizeof lead) == sizeof lead && f.Seek(start, SEEK_SET) == start) r = ReadAndUpdate(f, lead);
  if (!r) f.Seek(start, SEEK_SET);
  return r;
}

int CWIRFile::Read(qxcore::File& file) {
  if (!file.IsOpen()) return 0;
  char lead[16] = {};
  const uint32_t got = file.Read(lead, sizeof lead);
  if (file.Seek(-int64_t(got), SEEK_CUR) < 0) {
    file.Close();
    return 0;
  }
  return ReadAndUpdate(file, lead);
}

int CWIRFile::ReadWirf(int fd) {
  if (!qxcore::IsOpenDescriptor(fd)) return 0;
  qxcore::DiskFile f;
  f.Attach(fd);
  return ReadWirf(f);
}

// A failed read leaves the object empty, as the legacy readers do: never a
// half-read configuration.
int CWIRFile::ReadWirf(qxcore::File& file) {
  if (!file.IsOpen()) return 0;
  Empty();
  const int r = ReadWirfImage(file);
  if (!r) Empty();
  return r;
}

// Every count of the head is checked against the blocks it fills and against
// the bytes that are left, whatever path led here: a file that CheckWirf
// would refuse is refused here too rather than read past either end.
int CWIRFile::ReadWirfImage(qxcore::File& file) {
  const uint64_t length = file.GetLength();
  const uint64_t start = file.GetPosition();
  const uint64_t left = length > start ? length - start : 0;

  ZA2VOZI_HEAD h;
  if (!ReadAll(file, &h, sizeof h)) return 0;
  std::memcpy(&m_Head, &h, sizeof h);
  if (OldHead(m_Head)) {
    // Sized by wDSP alone, as CheckWirf measured it: the channel counts go
    // with the boards.
    wir::SetName(m_Head.szVersion, "2.00");
    TakeBoardsFromWDSP(m_Head);
  } else if (SizedByWDSP(m_Head)) {
    // Corrected here only: the file keeps its head until it is saved.
    TakeBoardsFromWDSP(m_Head);
  }
  const uint8_t a = m_Head.nADSP, d = m_Head.nDDSP;
  m_Head.wDSP = 0;
  m_Head.nADSP = 0;
  m_Head.nDDSP = 0;
  const uint16_t nac = m_Head.nAC, ndc = m_Head.nDC;
  if (!SetDSPCount(a, d)) return 0;
  // SetDSPCount bounds the channel counts by the (then empty) blocks.
  m_Head.nAC = nac;
  m_Head.nDC = ndc;
  if (m_Head.nAC == 0) {
    m_Head.nAC = static_cast<uint16_t>(wir::kAChnlsPerDSP * a);
    m_Head.nDC = static_cast<uint16_t>(wir::kDChnlsPerDSP * d);
  }
  if (m_Head.nAC > m_AChnls.size() || m_Head.nDC > m_DChnls.size()) return 0;

  const uint64_t need = uint64_t(wir::kHeadSize) + uint64_t(m_Head.wUnit1s) * wir::kUnit1Size +
                        uint64_t(m_Head.wUnit2s) * wir::kUnit2Size +
                        (uint64_t(m_Head.nAC) + m_Head.nDC) * wir::kChnlSize +
                        uint64_t(m_Head.nU1U2CHmaps) * wir::kMapSize + uint64_t(m_Head.dwExSize);
  if (need > left) return 0;

  try {
    // Not zeroed first: the reads below fill them.
    m_Units.resize(m_Head.wUnit1s);
    m_Sensors.resize(m_Head.wUnit2s);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!ReadAll(file, m_Units.data(), uint64_t(m_Units.size()) * wir::kUnit1Size)) return 0;
  if (!ReadAll(file, m_Sensors.data(), uint64_t(m_Sensors.size()) * wir::kUnit2Size)) return 0;
  if (!ReadAll(file, m_AChnls.data(), uint64_t(m_Head.nAC) * wir::kChnlSize)) return 0;
  if (!ReadAll(file, m_DChnls.data(), uint64_t(m_Head.nDC) * wir::kChnlSize)) return 0;
  try {
    // The section in one read, then stored as U1U2CHMapSave stores entries:
    // a later entry with the same key replaces the earlier one in its place.
    m_Maps.resize(m_Head.nU1U2CHmaps);
    if (!ReadAll(file, m_Maps.data(), uint64_t(m_Maps.size()) * wir::kMapSize)) return 0;
    wir::MapKeyIndex at(m_Maps.size());
    size_t kept = 0;
    for (size_t k = 0; k < m_Maps.size(); ++k) {
      const uint32_t pos = at.Find(m_Maps.data(), m_Maps[k]);
      if (pos != wir::MapKeyIndex::kNone) {
        std::memmove(&m_Maps[pos], &m_Maps[k], sizeof(U1U2CH_MAP));
        continue;
      }
      if (kept != k) std::memmove(&m_Maps[kept], &m_Maps[k], sizeof(U1U2CH_MAP));
      at.Insert(m_Maps.data(), static_cast<uint32_t>(kept++));
    }
    m_Maps.resize(kept);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  m_Head.nU1U2CHmaps = static_cast<uint16_t>(U1U2CHMapClean());
  if (m_Head.dwExSize > 0) {
    try {
      m_ExData.resize(m_Head.dwExSize);  // read over at once
    } catch (const std::bad_alloc&) {
      return 0;
    }
    if (!ReadAll(file, m_ExData.data(), m_ExData.size())) return 0;
  }
  return 1;
}

// ----------------------------------------------------------------- writing

uint32_t CWIRFile::GetSize() {
  uint64_t size = uint64_t(wir::kHeadSize) + uint64_t(m_Units.size()) * wir::kUnit1Size +
                  uint64_t(m_Sensors.size()) * wir::kUnit2Size +
                  (uint64_t(m_Head.nAC) + m_Head.nDC) * wir::kChnlSize + m_ExData.size();
  const uint16_t rt = m_Head.wRType;
  if (rt == wir::RT_VA3_2X || rt == wir::RT_VU701 || rt == wir::RT_RE3R || rt == wir::RT_DU3R)
    size += uint64_t(m_Maps.size()) * wir::kMapSize;
  return static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX));
}

int CWIRFile::Save(qxcore::File& file) {
  // A map that these clean-ups empty would be derived from the channels when
  // the file is read: derived here, the object holds what the file gives.
  const bool hadMap = !m_Maps.empty();
  CleanU2();
  if (U1U2CHMapClean() == 0 && hadMap) U1U2CHMapFill();
  const bool withMap = wir::RTypeWritesMap(m_Head.wRType);
  if (m_Units.size() > UINT16_MAX || m_Sensors.size() > UINT16_MAX || (withMap && m_Maps.size() > UINT16_MAX))
    return 0;
  if (m_ExData.size() > UINT32_MAX) return 0;
  // A head without analog boards is the head of an old file, whose one board
  // count serves both blocks: digital boards without an analog one would be
  // written as a file that reads back without them.
  if (m_AChnls.empty() && !m_DChnls.empty()) return 0;

  ZA2VOZI_HEAD& h = m_Head;
  // The channel sections always hold whole boards, so that the file passes
  // its own check.
  h.nADSP = static_cast<uint8_t>(m_AChnls.size() / wir::kAChnlsPerDSP);
  h.nDDSP = static_cast<uint8_t>(m_DChnls.size() / wir::kDChnlsPerDSP);
  h.nAC = static_cast<uint16_t>(m_AChnls.size());
  h.nDC = static_cast<uint16_t>(m_DChnls.size());
  h.wDSP = h.nADSP;
  h.wUnit1s = static_cast<uint16_t>(m_Units.size());
  h.wUnit2s = static_cast<uint16_t>(m_Sensors.size());
  h.dwUnit1Offset = wir::kHeadSize;
  h.dwUnit2Offset = h.dwUnit1Offset + h.wUnit1s * wir::kUnit1Size;
  h.dwAChnlOffset = h.dwUnit2Offset + h.wUnit2s * wir::kUnit2Size;
  h.dwDChnlOffset = h.dwAChnlOffset + h.nAC * wir::kChnlSize;
  h.nU1U2CHmaps = withMap ? static_cast<uint16_t>(m_Maps.size()) : 0;
  h.dwExOffset = h.dwDChnlOffset + h.nDC * wir::kChnlSize + h.nU1U2CHmaps * wir::kMapSize;
  h.dwExSize = static_cast<uint32_t>(m_ExData.size());
  h.lSaveTime = wir::SaveTimeNow();
  // One above every ID the configuration names: an ID that a channel or a map
  // entry still names after its record was removed is not handed out again.
  const uint64_t maxID = LargestNamedId();
  const bool any = !m_Units.empty() || !m_Sensors.empty() || maxID != 0;
  h.dwUID = any ? static_cast<uint32_t>(std::min<uint64_t>(maxID + 1, UINT32_MAX)) : 0;

  if (!WriteAll(file, &h, sizeof h)) return 0;
  if (!WriteAll(file, m_Units.data(), uint64_t(m_Units.size()) * wir::kUnit1Size)) return 0;
  if (!WriteAll(file, m_Sensors.data(), uint64_t(m_Sensors.size()) * wir::kUnit2Size)) return 0;
  if (!WriteAll(file, m_AChnls.data(), uint64_t(h.nAC) * wir::kChnlSize)) return 0;
  if (!WriteAll(file, m_DChnls.data(), uint64_t(h.nDC) * wir::kChnlSize)) return 0;
  if (!WriteAll(file, m_Maps.data(), uint64_t(h.nU1U2CHmaps) * wir::kMapSize)) return 0;
  if (!WriteAll(file, m_ExData.data(), m_ExData.size())) return 0;
  return 1;
}

int CWIRFile::Save(const char* path) {
  errno = 0;
  if (!path || !*path) return 0;
  qxcore::AtomicFile f;
  if (!f.Open(path)) return 0;
  if (!Save(f) || !f.Commit()) return 0;
  qxcore::FileStatus st;
  if (qxcore::GetFileStatus(path, st)) m_lTime = static_cast<int32_t>(st.mtime);
  return 1;
}
