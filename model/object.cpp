// The configuration object: construction, clearing, copying, units and
// sensors, channels and boards, extension data.
#include <algorithm>
#include <cstring>
#include <new>

#include "model/internal.h"
#include "model/lookups.h"
#include "model/wirfile.h"

namespace {

// Swapping with an empty temporary gives the storage back when the temporary dies at the end of
// the statement; clear() would keep the capacity.
template <typename V>
void FreeVector(V& v) {
  V().swap(v);
}

// A copy of a record array in one block copy (an element-wise copy is what
// the allocator of the arrays would do).
template <typename V>
V CopyOf(const V& v) {
  V c;
  c.resize(v.size());
  // The guard is needed because data() of an empty vector may be null, and memcpy must not get a
  // null pointer even for zero bytes.
  if (!v.empty()) std::memcpy(c.data(), v.data(), v.size() * sizeof v[0]);
  return c;
}

}  // namespace

CWIRFile::CWIRFile() : m_lTime(0) { Empty(); }

CWIRFile::~CWIRFile() { Empty(); }

// Also the fallback when Copy fails late. Clearing the whole head resets the channel and board
// counts together with the arrays, and the ID counter dwUID too, so the first record saved
// afterwards gets ID 1. The names must be set after the memset, which would wipe them.
void CWIRFile::Empty() {
  m_lTime = 0;
  std::memset(&m_Head, 0, sizeof m_Head);
  FreeVector(m_AChnls);
  FreeVector(m_DChnls);
  FreeVector(m_ExData);
  FreeVector(m_Units);
  FreeVector(m_Sensors);
  FreeVector(m_Maps);
  wir::SetName(m_Head.szMagic, wir::kWirfMagic);
  wir::SetName(m_Head.szVersion, "2.00");
  wir::SetName(m_Head.szStationNo, "0001");
  wir::SetName(m_Head.szStation, "1#Station");
  wir::SetName(m_Head.szRecorder, "1#Recorder");
  wir::SetName(m_Head.szModel, "RE-3R");
  m_Head.dSysFreq = 50.0;
  m_Head.wRType = wir::RT_RE3R;
  m_Head.wADBits = 14;
  m_Head.dwADFull = 8192;
  m_Head.fZeroDrift = 10.0f;
}

// Returns 1 for a copy onto itself and 0 for a null source or for board counts beyond the limits;
// these cases are settled before anything is changed.
int CWIRFile::Copy(CWIRFile* src) {
  if (src == this) return 1;
  if (!src) return 0;
  const ZA2VOZI_HEAD& sh = src->m_Head;
  if (sh.nADSP > wir::kMaxADSP || sh.nDDSP > wir::kMaxDDSP) return 0;
  // Everything is copied aside first, so that running out of memory leaves
  // this object as it was.
  try {
    std::vector<CHNL_STRUCT> achnls(src->m_AChnls);
    std::vector<CHNL_STRUCT> dchnls(src->m_DChnls);
    // The blocks always follow the board counts of the head.
    achnls.resize(size_t(wir::kAChnlsPerDSP) * sh.nADSP, CHNL_STRUCT{});
    // A source block shorter than its board count is padded with zeroed channels, a longer one is
    // cut.
    dchnls.resize(size_t(wir::kDChnlsPerDSP) * sh.nDDSP, CHNL_STRUCT{});
    Records<uint8_t> ex = CopyOf(src->m_ExData);
    Records<UNIT1_STRUCT> units = CopyOf(src->m_Units);
    Records<UNIT2_STRUCT> sensors = CopyOf(src->m_Sensors);
    Records<U1U2CH_MAP> maps = CopyOf(src->m_Maps);
    // Nothing from here to the end of the block allocates, so the handler below is reached only
    // while this object is still untouched.
    m_Head = sh;
    // The source head may claim more channels than its blocks hold, so the copied counts are
    // limited to the resized blocks.
    m_Head.nAC = static_cast<uint16_t>(std::min<size_t>(m_Head.nAC, achnls.size()));
    m_Head.nDC = static_cast<uint16_t>(std::min<size_t>(m_Head.nDC, dchnls.size()));
    m_AChnls.swap(achnls);
    m_DChnls.swap(dchnls);
    m_ExData.swap(ex);
    m_Units.swap(units);
    m_Sensors.swap(sensors);
    m_Maps.swap(maps);
    m_lTime = src->m_lTime;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // The former content is already gone here, released with the swapped locals. There is nothing to
  // go back to, so running out of memory now leaves the object empty instead of half updated.
  try {
    UpdateImpl();
  } catch (const std::bad_alloc&) {
    Empty();
    return 0;
  }
  return 1;
}

// ------------------------------------------------------------ units, sensors

namespace {

// Stores rec in v: in place when a record with its (non-zero) ID exists,
// else as a new record with the next ID of the counter.
template <typename Rec, typename A>
int SaveRecord(std::vector<Rec, A>& v, Rec& rec, uint32_t& counter) {
  const uint32_t id = rec.dwID;
  // ID 0 marks a record that was never stored, so it skips the search. A non-zero ID without a
  // holder is not kept either: with the counter at 12, a record that arrives with ID 7 and finds
  // no match is stored as 13.
  if (id != 0) {
    for (Rec& r : v) {
      if (r.dwID == id) {
        std::memcpy(&r, &rec, sizeof(Rec));
        return 1;
      }
    }
  }
  // Counting past the maximum would wrap to 0, the value that stands for no ID.
  if (counter == UINT32_MAX) return 0;  // no ID left to hand out
  ++counter;
  rec.dwID = counter;
  // A push_back that runs out of memory leaves the array as it was, but the number stays used and
  // rec keeps it.
  try {
    v.push_back(rec);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Linear search; when several records share an ID, the first in array order wins.
template <typename Rec, typename A>
int IndexOf(const std::vector<Rec, A>& v, uint32_t id) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].dwID == id) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Units and sensors draw their IDs from the one counter in the head: saving a unit, a sensor and a
// unit on a fresh object gives 1, 2 and 3. The counter is written back on failure as well. The
// parameter is not const because a new ID is stored in the caller's record.
int CWIRFile::SaveUnit(UNIT1_STRUCT& unit) {
  uint32_t counter = m_Head.dwUID;
  int r = SaveRecord(m_Units, unit, counter);
  m_Head.dwUID = counter;
  return r;
}

// Only sensors are searched for the ID, so a sensor that carries the ID of a unit is stored as a
// new one.
int CWIRFile::SaveUnit(UNIT2_STRUCT& sensor) {
  uint32_t counter = m_Head.dwUID;
  int r = SaveRecord(m_Sensors, sensor, counter);
  m_Head.dwUID = counter;
  return r;
}

// Removes one record per call, and looks among the sensors only when no unit has the ID. Sensors,
// channels and map entries that name the ID are left alone; CleanU2 can drop sensors orphaned this
// way. Positions and pointers obtained earlier for the shortened array no longer hold.
int CWIRFile::RemoveUnit(uint32_t id) {
  int i = IndexOf(m_Units, id);
  if (i >= 0) {
    m_Units.erase(m_Units.begin() + i);
    return 1;
  }
  i = IndexOf(m_Sensors, id);
  if (i >= 0) {
    m_Sensors.erase(m_Sensors.begin() + i);
    return 1;
  }
  return 0;
}

int CWIRFile::FindUnit(int selector, uint32_t id) const {
  if (selector == 1) return IndexOf(m_Units, id);
  if (selector == 2) return IndexOf(m_Sensors, id);
  return -1;
}

// The pointer leads into the array itself, so it is good only until records are added or removed.
const UNIT1_STRUCT* CWIRFile::FindU1(uint32_t id) const {
  int i = IndexOf(m_Units, id);
  return i < 0 ? nullptr : &m_Units[i];
}

const UNIT2_STRUCT* CWIRFile::FindU2(uint32_t id) const {
  int i = IndexOf(m_Sensors, id);
  return i < 0 ? nullptr : &m_Sensors[i];
}

// Casting const away is sound because these methods are not const, so the object they run on can
// be modified.
UNIT1_STRUCT* CWIRFile::GetUnit1(uint32_t id) { return const_cast<UNIT1_STRUCT*>(FindU1(id)); }
UNIT2_STRUCT* CWIRFile::GetUnit2(uint32_t id) { return const_cast<UNIT2_STRUCT*>(FindU2(id)); }

int CWIRFile::GetUnit(uint32_t id, UNIT1_STRUCT& unit) {
  const UNIT1_STRUCT* p = FindU1(id);
  if (!p) return 0;
  std::memcpy(&unit, p, sizeof unit);
  return 1;
}

int CWIRFile::GetUnit(uint32_t id, UNIT2_STRUCT& sensor) {
  const UNIT2_STRUCT* p = FindU2(id);
  if (!p) return 0;
  std::memcpy(&sensor, p, sizeof sensor);
  return 1;
}

// The selectors mean the same as in GetCount, which tells how many records may be read from the
// pointer. The caller must cast to the record type that belongs to the selector.
void* CWIRFile::GetUnit(int selector) {
  switch (selector) {
    case 1: return m_Units.empty() ? nullptr : m_Units.data();
    case 2: return m_Sensors.empty() ? nullptr : m_Sensors.data();
    case 3: return m_AChnls.empty() ? nullptr : m_AChnls.data();
    case 4: return m_DChnls.empty() ? nullptr : m_DChnls.data();
    case 12: return m_Maps.empty() ? nullptr : m_Maps.data();
    default: return nullptr;
  }
}

UNIT2_STRUCT* CWIRFile::GetUnit2(const CHNL_STRUCT* chnl) {
  if (!chnl) return nullptr;
  return GetUnit2(static_cast<uint32_t>(chnl->dwU2ID));
}

// Follows channel to sensor to owning unit, and gives null as soon as one link is missing.
UNIT1_STRUCT* CWIRFile::GetUnit1(const CHNL_STRUCT* chnl) {
  const UNIT2_STRUCT* s = GetUnit2(chnl);
  if (!s) return nullptr;
  return GetUnit1(static_cast<uint32_t>(s->dwOwner));
}

// The first analog, else digital channel so named, among the nAC / nDC
// channels, in use or not.
const CHNL_STRUCT* CWIRFile::FirstChnlNamed(const char* name) const {
  for (int i = 0; i < ACount(); ++i)
    if (wir::NameEq(m_AChnls[i].szName, sizeof m_AChnls[i].szName, name)) return &m_AChnls[i];
  for (int i = 0; i < DCount(); ++i)
    if (wir::NameEq(m_DChnls[i].szName, sizeof m_DChnls[i].szName, name)) return &m_DChnls[i];
  return nullptr;
}

// Tries unit names, then sensor names, then channel names, and returns 0 when nothing leads to a
// unit.
uint32_t CWIRFile::FindUnit1(const char* name) {
  if (!name) return 0;
  for (const UNIT1_STRUCT& u : m_Units)
    if (wir::NameEq(u.szName, sizeof u.szName, name)) return u.dwID;
  for (const UNIT2_STRUCT& s : m_Sensors)
    if (wir::NameEq(s.szName, sizeof s.szName, name)) {
      // The first sensor with the name decides: if its owner does not exist the answer is 0, and
      // channel names are not tried.
      const UNIT1_STRUCT* u = FindU1(s.dwOwner);
      return u ? u->dwID : 0;
    }
  if (const CHNL_STRUCT* c = FirstChnlNamed(name)) {
    const UNIT2_STRUCT* s = FindU2(c->dwU2ID);
    const UNIT1_STRUCT* u = s ? FindU1(s->dwOwner) : nullptr;
    return u ? u->dwID : 0;
  }
  return 0;
}

uint32_t CWIRFile::FindUnit2(const char* name) {
  if (!name) return 0;
  for (const UNIT2_STRUCT& s : m_Sensors)
    if (wir::NameEq(s.szName, sizeof s.szName, name)) return s.dwID;
  if (const CHNL_STRUCT* c = FirstChnlNamed(name)) {
    const UNIT2_STRUCT* s = FindU2(c->dwU2ID);
    return s ? s->dwID : 0;
  }
  return 0;
}

int CWIRFile::CleanU2() {
  // A sensor stays when one of the nAC analog channels (in use or not) names
  // it or its owner exists; the decision of one never depends on another.
  const int nac = ACount();
  // Both the indexed and the linear path share this removal and differ only in the two tests
  // passed in. The sensors that stay keep their order.
  auto keepAll = [this](const auto& named, const auto& findU1) {
    auto drop = [&](const UNIT2_STRUCT& s) { return !named(s.dwID) && !findU1(s.dwOwner); };
    m_Sensors.erase(std::remove_if(m_Sensors.begin(), m_Sensors.end(), drop), m_Sensors.end());
  };
  try {
    wir::IdIndex named(static_cast<size_t>(nac));
    // The stored 0 is a filler; only whether an ID is found matters.
    for (int i = 0; i < nac; ++i) named.Insert(m_AChnls[i].dwU2ID, 0);
    // Both indexes are complete before the first sensor is erased, so if building them fails the
    // fallback starts from the full array. Erasing sensors does not disturb the unit index, which
    // refers to m_Units.
    keepAll([&named](uint32_t id) { return named.Find(id) != wir::IdIndex::kNone; }, wir::FirstHolder(m_Units));
  } catch (const std::bad_alloc&) {
    // Without the memory for the indexes, the same checks by linear search.
    auto named = [this, nac](uint32_t id) {
      for (int i = 0; i < nac; ++i)
        if (m_AChnls[i].dwU2ID == id) return true;
      return false;
    };
    keepAll(named, [this](uint32_t id) { return FindU1(id); });
  }
  // The result is the number of sensors left, not the number removed.
  return static_cast<int>(m_Sensors.size());
}

// -------------------------------------------------------- counts, channels

int CWIRFile::ACount() const { return static_cast<int>(std::min<size_t>(m_Head.nAC, m_AChnls.size())); }
int CWIRFile::DCount() const { return static_cast<int>(std::min<size_t>(m_Head.nDC, m_DChnls.size())); }

uint32_t CWIRFile::LargestNamedId() const {
  uint32_t top = 0;
  // By value: the records are packed, their IDs unaligned.
  auto raise = [&top](uint32_t id) {
    if (id > top) top = id;
  };
  for (const UNIT1_STRUCT& u : m_Units) raise(u.dwID);
  for (const UNIT2_STRUCT& s : m_Sensors) raise(s.dwID);
  // Channels count only when in use, so an ID left in an unused channel does not raise the result;
  // units, sensors and map entries count regardless.
  for (int i = 0, n = ACount(); i < n; ++i)
    if (m_AChnls[i].byUsed) raise(m_AChnls[i].dwU2ID);
  for (int i = 0, n = DCount(); i < n; ++i)
    if (m_DChnls[i].byUsed) raise(m_DChnls[i].dwU2ID);
  for (const U1U2CH_MAP& m : m_Maps) {
    raise(m.dwU1ID);
    raise(m.dwU2ID);
  }
  return top;
}

uint16_t CWIRFile::GetCount(int selector) const {
  auto kinds = [this](uint8_t kind) {
    return static_cast<uint16_t>(std::count_if(m_Sensors.begin(), m_Sensors.end(),
                                               [kind](const UNIT2_STRUCT& s) { return s.byKind == kind; }));
  };
  switch (selector) {
    case 1: return static_cast<uint16_t>(m_Units.size());
    case 2: return static_cast<uint16_t>(m_Sensors.size());
    case 3: return static_cast<uint16_t>(ACount());
    case 4: return static_cast<uint16_t>(DCount());
    case 5: return m_Head.wDSP;
    case 6: return kinds(wir::SENSOR_PT);
    case 7: return kinds(wir::SENSOR_CT);
    case 8: return kinds(wir::SENSOR_DCV);
    case 9: return kinds(wir::SENSOR_DCI);
    case 10: return m_Head.nADSP;
    case 11: return m_Head.nDDSP;
    case 12: return static_cast<uint16_t>(m_Maps.size());
    default: return 0;
  }
}

uint16_t CWIRFile::GetUsedACCount() const {
  uint16_t n = 0;
  for (int i = 0; i < ACount(); ++i) n += m_AChnls[i].byUsed != 0;
  return n;
}

uint16_t CWIRFile::GetUsedDCCount() const {
  uint16_t n = 0;
  for (int i = 0; i < DCount(); ++i) n += m_DChnls[i].byUsed != 0;
  return n;
}

// Indexes are 0-based and end at the channel count, not at the block: with nAC at 12, index 11 is
// the last one and 12 gives null even if the block is longer.
const CHNL_STRUCT* CWIRFile::AChnl(int index) const {
  return index >= 0 && index < ACount() ? &m_AChnls[index] : nullptr;
}

const CHNL_STRUCT* CWIRFile::DChnl(int index) const {
  return index >= 0 && index < DCount() ? &m_DChnls[index] : nullptr;
}

CHNL_STRUCT* CWIRFile::GetAChnl(int index) { return const_cast<CHNL_STRUCT*>(AChnl(index)); }
CHNL_STRUCT* CWIRFile::GetDChnl(int index) { return const_cast<CHNL_STRUCT*>(DChnl(index)); }

int CWIRFile::SetAChnl(int index, const CHNL_STRUCT* chnl) {
  CHNL_STRUCT* c = GetAChnl(index);
  if (!c || !chnl) return 0;
  // memmove, because chnl may point to this very channel, for instance when it came from GetAChnl.
  std::memmove(c, chnl, sizeof *c);
  return 1;
}

int CWIRFile::SetDChnl(int index, const CHNL_STRUCT* chnl) {
  CHNL_STRUCT* c = GetDChnl(index);
  if (!c || !chnl) return 0;
  std::memmove(c, chnl, sizeof *c);
  return 1;
}

// Channels that fit the new blocks keep their place and content, added ones are zeroed, and the
// rest are dropped. Both blocks are built before either is swapped in, so a failed allocation
// changes nothing.
int CWIRFile::SetDSPCount(uint8_t analogBoards, uint8_t digitalBoards) {
  if (analogBoards > wir::kMaxADSP || digitalBoards > wir::kMaxDDSP) return 0;
  try {
    std::vector<CHNL_STRUCT> a(size_t(wir::kAChnlsPerDSP) * analogBoards, CHNL_STRUCT{});
    std::vector<CHNL_STRUCT> d(size_t(wir::kDChnlsPerDSP) * digitalBoards, CHNL_STRUCT{});
    std::copy_n(m_AChnls.begin(), std::min(a.size(), m_AChnls.size()), a.begin());
    std::copy_n(m_DChnls.begin(), std::min(d.size(), m_DChnls.size()), d.begin());
    m_AChnls.swap(a);
    m_DChnls.swap(d);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  m_Head.nADSP = analogBoards;
  m_Head.nDDSP = digitalBoards;
  m_Head.wDSP = analogBoards;
  // The channel counts are the caller's to set, but never beyond the blocks.
  m_Head.nAC = static_cast<uint16_t>(std::min<size_t>(m_Head.nAC, m_AChnls.size()));
  // Growing does not raise the counts, so added channels stay out of reach of AChnl and DChnl
  // until the caller raises nAC or nDC.
  m_Head.nDC = static_cast<uint16_t>(std::min<size_t>(m_Head.nDC, m_DChnls.size()));
  return 1;
}

// ---------------------------------------------------------------- extension

int CWIRFile::SetExData(const void* data, uint32_t size) {
  // The new block is made before the old one goes: data may point into it.
  Records<uint8_t> block;
  if (size > 0) {
    try {
      block.assign(size, 0);
    } catch (const std::bad_alloc&) {
      // Unlike SetDSPCount, a failure here does not keep the old content: the extension data is
      // empty afterwards.
      FreeVector(m_ExData);
      return 0;
    }
    // Null data with a non-zero size gives a zeroed block of that size.
    if (data) std::memcpy(block.data(), data, size);
  }
  // With size 0 the block is empty, so the swap removes the extension data. The old storage is
  // freed on return, after the copy from data is done.
  m_ExData.swap(block);
  return 1;
}

void* CWIRFile::GetExData(uint32_t& size) {
  size = static_cast<uint32_t>(m_ExData.size());
  return m_ExData.empty() ? nullptr : m_ExData.data();
}

// Joins the head, the record arrays and the extension data into one byte string, without
// separators. Channels beyond nAC and nDC are left out, and an empty array adds nothing because
// its pointer is null.
std::vector<uint8_t> ContentOf(CWIRFile& f) {
  std::vector<uint8_t> out;
  auto add = [&out](const void* p, size_t n) {
    if (p) out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  add(f.GetHead(), sizeof(ZA2VOZI_HEAD));
  add(f.GetUnit(1), f.GetCount(1) * sizeof(UNIT1_STRUCT));
  add(f.GetUnit(2), f.GetCount(2) * sizeof(UNIT2_STRUCT));
  add(f.GetUnit(3), f.GetCount(3) * sizeof(CHNL_STRUCT));
  add(f.GetUnit(4), f.GetCount(4) * sizeof(CHNL_STRUCT));
  add(f.GetUnit(12), f.GetCount(12) * sizeof(U1U2CH_MAP));
  uint32_t n = 0;
  // A separate statement, because n must be filled before it is passed to add; the order in which
  // arguments of one call are evaluated is not fixed.
  const void* ex = f.GetExData(n);
  add(ex, n);
  return out;
}
