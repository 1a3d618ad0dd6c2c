// Hash codes for uniquing and for properties records.
#ifndef TAVRIN_HASHING_H
#define TAVRIN_HASHING_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "tavrin/ADT.h"

#define TAVRIN_API __attribute__((visibility("default")))

namespace tavrin {

/// A 64-bit hash value.
class hash_code {
 public:
  hash_code() = default;
  constexpr explicit hash_code(uint64_t value) : value_(value) {}
  constexpr operator uint64_t() const { return value_; }
  friend bool operator==(hash_code a, hash_code b) { return a.value_ == b.value_; }

 private:
  uint64_t value_ = 0;
};

/// The 64-bit xxh3 hash of a run of bytes.
TAVRIN_API uint64_t xxh3_64bits(const void *data, size_t size);

inline hash_code hash_value(hash_code code) { return code; }
inline hash_code hash_value(std::string_view text) {
  return hash_code(xxh3_64bits(text.data(), text.size()));
}
/// Scrambles the bits of a 64-bit value (a bijection), cheaply.
constexpr uint64_t mix64(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

template <class T>
std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, hash_code> hash_value(T value) {
  return hash_code(mix64(static_cast<uint64_t>(value)));
}
template <class T>
hash_code hash_value(const T *pointer) {
  return hash_code(mix64(reinterpret_cast<uintptr_t>(pointer)));
}

namespace detail {
inline uint64_t mix(uint64_t seed, uint64_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}
template <class T>
uint64_t hashOf(const T &value) {
  using tavrin::hash_value;
  return static_cast<uint64_t>(hash_value(value));
}
}  // namespace detail

/// Combines the hashes of the arguments, in order. With no argument it gives a fixed code.
template <class... Ts>
hash_code hash_combine(const Ts &...values) {
  uint64_t seed = 0x51ed270b27a3c5f1ULL;
  ((seed = detail::mix(seed, detail::hashOf(values))), ...);
  return hash_code(mix64(seed));
}

/// One hash over a range of values.
template <class It>
hash_code hash_combine_range(It first, It last) {
  uint64_t seed = 0x2545f4914f6cdd1dULL;
  for (; first != last; ++first) seed = detail::mix(seed, detail::hashOf(*first));
  return hash_code(mix64(seed));
}

}  // namespace tavrin

#endif
