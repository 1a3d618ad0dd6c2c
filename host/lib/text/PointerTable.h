// A table from storage pointers to what one print keeps of them beside the IR: the numbers of
// values, the texts of types and attributes. A print looks one up for nearly every piece it
// writes, so the hash is one multiplication and the table is kept at most half full, where
// nearly every lookup is answered by its first slot.
#ifndef QORVEL_TEXT_POINTERTABLE_H
#define QORVEL_TEXT_POINTERTABLE_H

#include <cstdint>
#include <vector>

namespace qorvel::text {

template <class T>
class PointerTable {
 public:
  PointerTable() { reset(kMinSlots); }
  PointerTable(const PointerTable &) = delete;

  /// What the key holds, or null; the key is not null. The pointer lasts until the next
  /// insertion.
  const T *find(const void *key) const {
    for (size_t i = slotOf(key);; i = (i + 1) & mask_) {
      const Slot &slot = slots_[i];
      if (slot.key == key) return &slot.value;
      if (!slot.key) return nullptr;
    }
  }
  /// Stores what a key holds that is neither null nor in the table yet.
  void insert(const void *key, T value) {
    if (size_ == maxSize_) grow();
    place(key, std::move(value));
    ++size_;
  }
  /// Forgets every key, in a time of the order of the number it held; the room kept is what
  /// that number needs, so that a large table is not cleared again and again for small ones.
  void clear() {
    if (!size_) return;
    size_t slots = kMinSlots;
    while (slots < size_ * 2) slots *= 2;
    if (slots < slots_.size())
      reset(slots);
    else  // only the keys matter: the value of an empty slot is never read
      for (Slot &slot : slots_) slot.key = nullptr;
    size_ = 0;
  }

 private:
  struct Slot {
    const void *key = nullptr;
    T value{};
  };
  static constexpr size_t kMinSlots = 64;
  // Fibonacci hashing: the top bits of the product, which every bit of the pointer reaches.
  size_t slotOf(const void *key) const {
    return size_t((reinterpret_cast<uintptr_t>(key) * 0x9e3779b97f4a7c15ULL) >> shift_);
  }
  // A new vector, so that a smaller table gives its memory back.
  void reset(size_t slots) {
    slots_ = std::vector<Slot>(slots);
    mask_ = slots - 1;
    shift_ = 64 - unsigned(__builtin_ctzll(slots));
    maxSize_ = slots / 2;
  }
  // Kept out of insertions, which the printer makes as it reaches each value.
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

}  // namespace qorvel::text

#endif
