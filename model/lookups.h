#pragma once
// Lookups that an operation over the whole configuration builds once and
// passes down, so that it stays linear in the size of the configuration:
// records by ID (as FindU1 / FindU2 find them: the first holder in array
// order), the used analog channels of each sensor, map entries by key.
// Each is built in one pass without a node allocation per record; building
// may throw std::bad_alloc. A lookup holds while the arrays it was built
// from keep their records and IDs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/idindex.h"
#include "model/records.h"

namespace wir {

// First holder of each ID of a record array (units or sensors).
template <typename V>
class FirstHolder {
 public:
  using Record = typename V::value_type;

  explicit FirstHolder(const V& records) : records_(records), index_(records.size()) {
    for (size_t i = 0; i < records.size(); ++i) index_.Insert(records[i].dwID, static_cast<uint32_t>(i));
  }
  const Record* operator()(uint32_t id) const {
    const uint32_t pos = index_.Find(id);
    return pos == IdIndex::kNone ? nullptr : &records_[pos];
  }

 private:
  const V& records_;
  IdIndex index_;
};

// The used channels among the first `count` of an analog block, by the
// sensor ID they name (GetAChnlsOnU2 for every sensor at once): how many,
// and the first of them.
class ChannelsBySensor {
 public:
  ChannelsBySensor(const CHNL_STRUCT* chnls, int count) : index_(static_cast<size_t>(count > 0 ? count : 0)) {
    for (int i = 0; i < count; ++i) {
      if (!chnls[i].byUsed) continue;
      const uint32_t id = chnls[i].dwU2ID;
      const uint32_t slot = index_.Find(id);
      if (slot != IdIndex::kNone) {
        ++groups_[slot].count;
        continue;
      }
      index_.Insert(id, static_cast<uint32_t>(groups_.size()));
      groups_.push_back(Group{1, static_cast<uint16_t>(i)});
    }
  }
  // Used channels that name the sensor.
  int Count(uint32_t sensorID) const {
    const uint32_t slot = index_.Find(sensorID);
    return slot == IdIndex::kNone ? 0 : groups_[slot].count;
  }
  // The first of them; only when Count is not 0.
  uint16_t First(uint32_t sensorID) const { return groups_[index_.Find(sensorID)].first; }

 private:
  struct Group {
    int count;
    uint16_t first;
  };
  IdIndex index_;
  std::vector<Group> groups_;
};

// Positions of map entries by key (unit, role, kind, code). The entries are
// the caller's, passed to each call, so that the array may grow meanwhile.
class MapKeyIndex {
 public:
  static constexpr uint32_t kNone = IdIndex::kNone;

  // Room for `count` keys; may throw std::bad_alloc.
  explicit MapKeyIndex(size_t count) {
    size_t cap = 16;
    while (cap < 2 * count) cap <<= 1;
    slots_.assign(cap, kNone);
    mask_ = cap - 1;
  }

  // Position of the noted entry of entries[] with the key of e; kNone when
  // none has it.
  uint32_t Find(const U1U2CH_MAP* entries, const U1U2CH_MAP& e) const {
    for (size_t i = Home(e);; i = (i + 1) & mask_) {
      const uint32_t pos = slots_[i];
      if (pos == kNone) return kNone;
      if (SameKey(entries[pos], e)) return pos;
    }
  }
  // Notes entries[pos] under its key, which must not be noted yet; the
  // table grows (may throw std::bad_alloc) beyond the room it was made for.
  void Insert(const U1U2CH_MAP* entries, uint32_t pos) {
    if (2 * (count_ + 1) > slots_.size()) Grow(entries);
    Place(entries, pos);
    ++count_;
  }

 private:
  void Place(const U1U2CH_MAP* entries, uint32_t pos) {
    size_t i = Home(entries[pos]);
    while (slots_[i] != kNone) i = (i + 1) & mask_;
    slots_[i] = pos;
  }
  void Grow(const U1U2CH_MAP* entries) {
    std::vector<uint32_t> old(2 * slots_.size(), kNone);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (uint32_t pos : old)
      if (pos != kNone) Place(entries, pos);
  }
  static bool SameKey(const U1U2CH_MAP& a, const U1U2CH_MAP& b) {
    return a.dwU1ID == b.dwU1ID && a.wRole == b.wRole && a.wKind == b.wKind && a.byCode == b.byCode;
  }
  size_t Home(const U1U2CH_MAP& e) const {
    const uint64_t k = (uint64_t(e.dwU1ID) << 32) ^ (uint64_t(e.wRole) << 20) ^ (uint64_t(e.wKind) << 8) ^ e.byCode;
    return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }

  std::vector<uint32_t> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

}  // namespace wir

namespace wir {

// Positions of the records of an array grouped by an ID of theirs (map
// entries by unit, say), each group in array order.
class PositionsByID {
 public:
  // key(i): the ID of record i of n.
  template <typename KeyOf>
  PositionsByID(size_t n, KeyOf key) : index_(n) {
    std::vector<uint32_t> groupOf(n);
    std::vector<uint32_t> counts;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t id = key(i);
      uint32_t g = index_.Find(id);
      if (g == IdIndex::kNone) {
        g = static_cast<uint32_t>(counts.size());
        index_.Insert(id, g);
        counts.push_back(0);
      }
      ++counts[g];
      groupOf[i] = g;
    }
    starts_.assign(counts.size() + 1, 0);
    for (size_t g = 0; g < counts.size(); ++g) starts_[g + 1] = starts_[g] + counts[g];
    positions_.resize(n);
    std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (size_t i = 0; i < n; ++i) positions_[next[groupOf[i]]++] = static_cast<uint32_t>(i);
  }

  // The positions of the records with that ID: [first, last).
  const uint32_t* First(uint32_t id) const { return Bound(id, 0); }
  const uint32_t* Last(uint32_t id) const { return Bound(id, 1); }

 private:
  const uint32_t* Bound(uint32_t id, int end) const {
    const uint32_t g = index_.Find(id);
    if (g == IdIndex::kNone) return positions_.data();
    return positions_.data() + starts_[g + end];
  }

  IdIndex index_;
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> positions_;
};

}  // namespace wir
