// A small open-addressing hash map for the parser's and printer's tables: names to values,
// spellings to types, types to their text. Entries are never removed, only overwritten, and a
// lookup allocates nothing.
#ifndef QORVEL_TEXT_FLATMAP_H
#define QORVEL_TEXT_FLATMAP_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "tavrin/ADT.h"

namespace qorvel::text {

// The keys are short names and pointers, hashed on every operation, so the hash is a few
// multiplications inline. The seed differs from map to map, so that no fixed text can be made
// to collide.
inline uint64_t mixHash(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 29);
}
inline uint64_t hashKey(tavrin::StringRef key, uint64_t seed) {
  const char *p = key.data();
  size_t left = key.size();
  uint64_t h = seed ^ (left * 0x9e3779b97f4a7c15ULL);
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = mixHash(h ^ word) * 0xc4ceb9fe1a85ec53ULL;
  }
  if (left) {
    uint64_t word = 0;
    std::memcpy(&word, p, left);
    h = (h ^ word) * 0xc4ceb9fe1a85ec53ULL;
  }
  return mixHash(h);
}
inline uint64_t hashKey(const void *key, uint64_t seed) {
  return mixHash((reinterpret_cast<uintptr_t>(key) ^ seed) * 0x9e3779b97f4a7c15ULL);
}

template <class Key, class Value>
class FlatMap {
 public:
  /// Room for `expected` entries; none is allocated until the first insertion when it is 0.
  explicit FlatMap(size_t expected = 0)
      : seed_(mixHash(reinterpret_cast<uintptr_t>(this) ^ 0x2545f4914f6cdd1dULL)) {
    if (expected) rehash(capacityFor(expected));
  }
  FlatMap(const FlatMap &) = delete;

  /// The value of the key, or null. The pointer lasts until the next insertion.
  Value *find(const Key &key) {
    if (slots_.empty()) return nullptr;
    uint64_t hash = hashKey(key, seed_);
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.hash == hash && slot.key == key) return &slot.value;
    }
  }
  /// The value of the key, made default when it is new. The reference lasts until the next
  /// insertion.
  Value &operator[](const Key &key) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    return insert(key, hashKey(key, seed_));
  }
  size_t size() const { return size_; }

 private:
  struct Slot {
    Key key{};
    Value value{};
    uint64_t hash = 0;
    bool used = false;
  };
  Value &insert(const Key &key, uint64_t hash) {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (!slot.used) {
        slot.used = true;
        slot.key = key;
        slot.hash = hash;
        ++size_;
        return slot.value;
      }
      if (slot.hash == hash && slot.key == key) return slot.value;
    }
  }
  static size_t capacityFor(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    return capacity;
  }
  void rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot());
    mask_ = capacity - 1;
    size_ = 0;
    for (Slot &slot : old)
      if (slot.used) insert(slot.key, slot.hash) = std::move(slot.value);
  }

  uint64_t seed_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace qorvel::text

#endif
