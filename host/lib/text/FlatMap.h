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

inline uint64_t mixHash(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 29);
}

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

/// How a map hashes and compares its keys. Every lookup first makes a probe of the key, once;
/// a slot keeps the probe of its own key beside it.
template <class Key>
struct KeyInfo;

/// The keys are mostly short names and spellings, hashed on every operation. Up to 16 bytes
/// are read in two overlapping loads, which together with the length stand for the bytes, so
/// that comparing two such keys is comparing three words.
template <>
struct KeyInfo<tavrin::StringRef> {
  struct Probe {
    uint64_t head = 0;
    uint64_t tail = 0;
    uint64_t size = 0;
  };
  static Probe probe(tavrin::StringRef key) {
    const char *p = key.data();
    size_t n = key.size();
    if (n >= 8) return {load64(p), load64(p + n - 8), n};
    if (n >= 4) return {load32(p), load32(p + n - 4), n};
    if (n)
      return {uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 |
                  uint64_t(uint8_t(p[n - 1])) << 16,
              0, n};
    return {};
  }
  static uint64_t hash(tavrin::StringRef key, const Probe &probe, uint64_t seed) {
    uint64_t h = (probe.head ^ seed) * 0x9e3779b97f4a7c15ULL ^
                 (probe.tail + probe.size) * 0xc4ceb9fe1a85ec53ULL;
    for (size_t i = 8; i + 8 < key.size(); i += 8)
      h = (h ^ load64(key.data() + i)) * 0x9e3779b97f4a7c15ULL;
    return mixHash(h);
  }
  static bool equal(tavrin::StringRef a, const Probe &pa, tavrin::StringRef b, const Probe &pb) {
    if (pa.head != pb.head || pa.tail != pb.tail || pa.size != pb.size) return false;
    // The words between the two loads, the last one overlapping the tail.
    for (size_t i = 8; i + 8 < pa.size; i += 8)
      if (load64(a.data() + i) != load64(b.data() + i)) return false;
    return true;
  }
};

template <>
struct KeyInfo<uint64_t> {
  struct Probe {};
  static Probe probe(uint64_t) { return {}; }
  static uint64_t hash(uint64_t key, Probe, uint64_t seed) {
    return mixHash((key ^ seed) * 0x9e3779b97f4a7c15ULL);
  }
  static bool equal(uint64_t a, Probe, uint64_t b, Probe) { return a == b; }
};

template <>
struct KeyInfo<const void *> {
  struct Probe {};
  static Probe probe(const void *) { return {}; }
  static uint64_t hash(const void *key, Probe, uint64_t seed) {
    return mixHash((reinterpret_cast<uintptr_t>(key) ^ seed) * 0x9e3779b97f4a7c15ULL);
  }
  static bool equal(const void *a, Probe, const void *b, Probe) { return a == b; }
};
}  // namespace detail

template <class Key, class Value>
class FlatMap {
  using Info = detail::KeyInfo<Key>;
  using Probe = typename Info::Probe;

 public:
  /// Room for `expected` entries; none is allocated until the first insertion when it is 0.
  /// The seed differs from map to map, so that no fixed text collides in every map.
  explicit FlatMap(size_t expected = 0)
      : seed_(mixHash(reinterpret_cast<uintptr_t>(this) ^ 0x2545f4914f6cdd1dULL)) {
    if (expected) rehash(capacityFor(expected));
  }
  FlatMap(const FlatMap &) = delete;

  /// The value of the key, or null. The pointer lasts until the next insertion.
  Value *find(const Key &key) {
    if (size_ == 0) return nullptr;
    Probe probe = Info::probe(key);
    for (size_t i = Info::hash(key, probe, seed_) & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (slot.generation != generation_) return nullptr;
      if (Info::equal(slot.key, slot.probe, key, probe)) return &slot.value;
    }
  }
  /// The value of the key, made default when it is new. The reference lasts until the next
  /// insertion.
  Value &operator[](const Key &key) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    Probe probe = Info::probe(key);
    return insert(key, probe, Info::hash(key, probe, seed_));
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
    Probe probe{};
    Value value{};
    uint32_t hash = 0;
    uint32_t generation = 0;
  };
  Value &insert(const Key &key, const Probe &probe, uint64_t hash) {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (slot.generation != generation_) {
        slot = Slot{key, probe, Value{}, uint32_t(hash), generation_};
        ++size_;
        return slot.value;
      }
      if (Info::equal(slot.key, slot.probe, key, probe)) return slot.value;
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
      if (slot.generation == oldGeneration)
        insert(slot.key, slot.probe, slot.hash) = std::move(slot.value);
  }

  uint64_t seed_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
  uint32_t generation_ = 1;
};

}  // namespace qorvel::text

#endif
