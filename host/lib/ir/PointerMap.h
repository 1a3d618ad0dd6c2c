// A map from pointers to small numbers, open-addressed: the tables of a print, a write or a
// verification that must leave the IR as it found it.
#ifndef QORVEL_IR_POINTERMAP_H
#define QORVEL_IR_POINTERMAP_H

#include <cstdint>
#include <vector>

namespace qorvel::detail {

class PointerMap {
 public:
  static constexpr uint32_t kMissing = UINT32_MAX;

  explicit PointerMap(size_t expected = 16) { rehash(capacityFor(expected)); }

  /// The number stored for `key`, or kMissing.
  uint32_t lookup(const void *key) const {
    for (size_t i = slotOf(key);; i = (i + 1) & mask_) {
      const Slot &slot = slots_[i];
      if (slot.generation != generation_) return kMissing;
      if (slot.key == key) return slot.value;
    }
  }
  /// Stores a number for a key that is not in the map yet.
  void insert(const void *key, uint32_t value) {
    if ((size_ + 1) * 4 > slots_.size() * 3) rehash(slots_.size() * 2);
    place(key, value);
    ++size_;
  }
  /// Forgets every key and keeps the room, in constant time.
  void clear() {
    size_ = 0;
    if (++generation_ == 0) {
      for (Slot &slot : slots_) slot.generation = 0;
      generation_ = 1;
    }
  }
  size_t size() const { return size_; }

 private:
  // A slot is in use when it carries the map's generation; clearing moves to the next one.
  struct Slot {
    const void *key = nullptr;
    uint32_t value = 0;
    uint32_t generation = 0;
  };
  static size_t capacityFor(size_t expected) {
    size_t capacity = 16;
    while (capacity * 3 < expected * 4) capacity *= 2;
    return capacity;
  }
  size_t slotOf(const void *key) const {
    uint64_t bits = reinterpret_cast<uintptr_t>(key);
    return size_t((bits * 0x9e3779b97f4a7c15ULL) >> 32) & mask_;
  }
  void place(const void *key, uint32_t value) {
    size_t i = slotOf(key);
    while (slots_[i].generation == generation_) i = (i + 1) & mask_;
    slots_[i] = Slot{key, value, generation_};
  }
  void rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    uint32_t oldGeneration = generation_;
    slots_.assign(capacity, Slot());
    mask_ = capacity - 1;
    generation_ = 1;
    for (const Slot &slot : old)
      if (slot.generation == oldGeneration) place(slot.key, slot.value);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
  uint32_t generation_ = 1;
};

}  // namespace qorvel::detail

#endif
