// A small open-addressing hash map for the parser's and printer's tables: names to values,
// spellings to types, types to their text. Entries are never removed one by one, only all at
// once, and a lookup allocates nothing.
#ifndef QORVEL_TEXT_FLATMAP_H
#define QORVEL_TEXT_FLATMAP_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "tavrin/ADT.h"

namespace qorvel::text {

namespace detail {
inline uint64_t load64(const char *p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}
inline uint32_t load32(const char *p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}
}  // namespace detail

// The keys are short names and pointers, hashed on every operation, so the hash is a few
// multiplications inline, and a short key is read in at most two overlapping loads. The seed
// differs from map to map, so that no fixed text collides in every map.
inline uint64_t mixHash(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 29);
}
inline uint64_t hashKey(tavrin::StringRef key, uint64_t seed) {
  using detail::load32, detail::load64;
  const char *p = key.data();
  size_t n = key.size();
  uint64_t h = seed ^ (n * 0x9e3779b97f4a7c15ULL);
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) h = mixHash(h ^ load64(p + i)) * 0xc4ceb9fe1a85ec53ULL;
    h ^= load64(p + n - 8);
  } else if (n >= 4) {
    h ^= uint64_t(load32(p)) << 32 | load32(p + n - 4);
  } else if (n) {
    h ^= uint64_t(uint8_t(p[0])) << 16 | uint64_t(uint8_t(p[n / 2])) << 8 | uint8_t(p[n - 1]);
  }
  return mixHash(h * 0xc4ceb9fe1a85ec53ULL);
}
inline uint64_t hashKey(const void *key, uint64_t seed) {
  return mixHash((reinterpret_cast<uintptr_t>(key) ^ seed) * 0x9e3779b97f4a7c15ULL);
}

/// Byte equality of two texts, with the same loads as the hash.
inline bool sameKey(tavrin::StringRef a, tavrin::StringRef b) {
  using detail::load32, detail::load64;
  size_t n = a.size();
  if (n != b.size()) return false;
  const char *x = a.data(), *y = b.data();
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (load64(x + i) != load64(y + i)) return false;
    return load64(x + n - 8) == load64(y + n - 8);
  }
  if (n >= 4) return load32(x) == load32(y) && load32(x + n - 4) == load32(y + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}
inline bool sameKey(const void *a, const void *b) { return a == b; }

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
    if (size_ == 0) return nullptr;
    uint32_t hash = uint32_t(hashKey(key, seed_));
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (slot.generation != generation_) return nullptr;
      if (slot.hash == hash && sameKey(slot.key, key)) return &slot.value;
    }
  }
  /// The value of the key, made default when it is new. The reference lasts until the next
  /// insertion.
  Value &operator[](const Key &key) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    return insert(key, uint32_t(hashKey(key, seed_)));
  }
  /// Forgets every entry and keeps the room, in constant time.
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
    Key key{};
    Value value{};
    uint32_t hash = 0;
    uint32_t generation = 0;
  };
  Value &insert(const Key &key, uint32_t hash) {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (slot.generation != generation_) {
        slot = Slot{key, Value{}, hash, generation_};
        ++size_;
        return slot.value;
      }
      if (slot.hash == hash && sameKey(slot.key, key)) return slot.value;
    }
  }
  static size_t capacityFor(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    return capacity;
  }
  void rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    uint32_t oldGeneration = generation_;
    slots_.assign(capacity, Slot());
    mask_ = capacity - 1;
    size_ = 0;
    generation_ = 1;
    for (Slot &slot : old)
      if (slot.generation == oldGeneration) insert(slot.key, slot.hash) = std::move(slot.value);
  }

  uint64_t seed_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
  uint32_t generation_ = 1;
};

}  // namespace qorvel::text

#endif
