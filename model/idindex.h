#pragma once
// A map from record ID to the position of its first holder, in one block
// (open addressing), for the loops of the normalisation and the channel map
// that look up an ID per record, channel or entry: they stay linear in the
// size of the configuration without a node allocation per ID.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wir {

class IdIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Room for `count` IDs; may throw std::bad_alloc.
  explicit IdIndex(size_t count) {
    size_t cap = 16;
    while (cap < 2 * count) cap <<= 1;
    slots_ = std::vector<Slot>(cap);  // zeroed in one pass: every slot empty
    mask_ = cap - 1;
    for (shift_ = 64; cap > 1; cap >>= 1) --shift_;
  }

  // Notes that position `pos` holds `id`; false (and no change) when the ID
  // already has a holder.
  bool Insert(uint32_t id, uint32_t pos) {
    if (id == 0) {
      if (zero_ != kNone) return false;
      zero_ = pos;
      return true;
    }
    for (size_t i = Home(id);; i = (i + 1) & mask_) {
      if (slots_[i].id == id) return false;
      if (slots_[i].id == 0) {
        slots_[i] = Slot{id, pos};
        return true;
      }
    }
  }

  // Position of the first holder of `id`, kNone when there is none.
  uint32_t Find(uint32_t id) const {
    if (id == 0) return zero_;
    for (size_t i = Home(id);; i = (i + 1) & mask_) {
      if (slots_[i].id == id) return slots_[i].pos;
      if (slots_[i].id == 0) return kNone;
    }
  }

 private:
  struct Slot {
    uint32_t id;  // 0: empty
    uint32_t pos;
  };
  size_t Home(uint32_t id) const {
    return static_cast<size_t>((uint64_t(id) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  unsigned shift_ = 60;
  uint32_t zero_ = kNone;
};

}  // namespace wir
