// A map from storage pointers to what a print, a write or a verification keeps of them beside
// the IR, which each of them must leave as it found it: the numbers of values, the places of
// operations, the indices of names, types and attributes, the texts of types. They ask it for
// nearly every piece of IR they pass, so the hash is one multiplication and the table is kept at
// most half full, where nearly every look-up is answered by its first slot.
#ifndef QORVEL_IR_POINTERMAP_H
#define QORVEL_IR_POINTERMAP_H

#include <cstdint>
#include <utility>
#include <vector>

namespace qorvel::detail {

template <class T>
class PointerMap {
 public:
  /// Room for `expected` keys before the first growth.
  explicit PointerMap(size_t expected = 0) { reset(capacityFor(expected)); }

  /// What the key holds, or null; the key is not null. The pointer lasts until the next
  /// insertion.
  const T *find(const void *key) const {
    for (size_t i = slotOf(key);; i = (i + 1) & mask_) {
      const Slot &slot = slots_[i];
      if (slot.key == key) return &slot.value;
      if (!slot.key) return nullptr;
    }
  }
  /// Stores what a key holds that is neither null nor in the map yet.
  void insert(const void *key, T value) {
    if (size_ == maxSize_) grow();
    place(key, std::move(value));
    ++size_;
  }
  /// Forgets every key, in a time of the order of the number it held; the room kept is what
  /// that number needs, so that a large map is not cleared again and again for small ones.
  void clear() {
    if (!size_) return;
    size_t capacity = capacityFor(size_);
    if (capacity < slots_.size())
      reset(capacity);
    else  // only the keys matter: the value of an empty slot is never read
      for (Slot &slot : slots_) slot.key = nullptr;
    size_ = 0;
  }
  size_t size() const { return size_; }

 private:
  struct Slot {
    const void *key = nullptr;  // null in an empty slot
    T value{};
  };
  static size_t capacityFor(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    return capacity;
  }
  // Fibonacci hashing: the top bits of the product, which every bit of the pointer reaches.
  size_t slotOf(const void *key) const {
    return size_t((reinterpret_cast<uintptr_t>(key) * 0x9e3779b97f4a7c15ULL) >> shift_);
  }
  // A new vector, so that a smaller map gives its memory back.
  void reset(size_t capacity) {
    slots_ = std::vector<Slot>(capacity);
    mask_ = capacity - 1;
    shift_ = 64 - unsigned(__builtin_ctzll(capacity));
    maxSize_ = capacity / 2;
  }
  // Out of line: insertions are inlined where the maps are filled.
  [[gnu::noinline]] void grow() {
    std::vector<Slot> old = std::move(slots_);
    reset(old.size() * 2);
    for (Slot &slot : old)
      if (slot.key) place(slot.key, std::move(slot.value));
  }
  void place(const void *key, T value) {
    size_t i = slotOf(key);
    while (slots_[i].key) i = (i + 1) & mask_;
    slots_[i] = Slot{key, std::move(value)};
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  unsigned shift_ = 0;
  size_t size_ = 0;
  size_t maxSize_ = 0;  // half the slots
};

}  // namespace qorvel::detail

#endif
