// A small open-addressing hash map for the parser's and printer's tables: names to values,
// spellings to types, types to their text. Entries are never removed, only overwritten, and a
// lookup allocates nothing.
#ifndef QORVEL_TEXT_FLATMAP_H
#define QORVEL_TEXT_FLATMAP_H

#include <cstdint>
#include <vector>

#include "tavrin/Hashing.h"

namespace qorvel::text {

inline uint64_t hashKey(tavrin::StringRef key) { return tavrin::xxh3_64bits(key.data(), key.size()); }
inline uint64_t hashKey(const void *key) {
  uint64_t bits = reinterpret_cast<uintptr_t>(key);
  bits ^= bits >> 29;
  bits *= 0xbf58476d1ce4e5b9ULL;
  return bits ^ (bits >> 32);
}

template <class Key, class Value>
class FlatMap {
 public:
  /// Room for `expected` entries; none is allocated until the first insertion when it is 0.
  explicit FlatMap(size_t expected = 0) {
    if (expected) rehash(capacityFor(expected));
  }

  /// The value of the key, or null. The pointer lasts until the next insertion.
  Value *find(const Key &key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = hashKey(key) & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  /// The value of the key, made default when it is new. The reference lasts until the next
  /// insertion.
  Value &operator[](const Key &key) {
    if ((size_ + 1) * 4 > slots_.size() * 3) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    for (size_t i = hashKey(key) & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (!slot.used) {
        slot.used = true;
        slot.key = key;
        ++size_;
        return slot.value;
      }
      if (slot.key == key) return slot.value;
    }
  }
  size_t size() const { return size_; }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };
  static size_t capacityFor(size_t expected) {
    size_t capacity = 16;
    while (capacity * 3 < expected * 4) capacity *= 2;
    return capacity;
  }
  void rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot());
    mask_ = capacity - 1;
    size_ = 0;
    for (Slot &slot : old)
      if (slot.used) (*this)[slot.key] = std::move(slot.value);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace qorvel::text

#endif
