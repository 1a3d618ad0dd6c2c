// The names of values while a text is read: which are visible where.
#ifndef QORVEL_TEXT_VALUESCOPES_H
#define QORVEL_TEXT_VALUESCOPES_H

#include <bit>

#include "FlatMap.h"
#include "qorvel/Operation.h"

namespace qorvel::text {

/// Scopes nest as regions do. A name is visible from its definition to the end of its scope,
/// and not inside an isolated scope opened after it. Names are views of the text.
class ValueScopes {
 public:
  /// One defined name: a block argument, or `count` consecutive results of an operation.
  struct Definition {
    Operation *op = nullptr;
    Value argument;
    unsigned first = 0;
    unsigned count = 1;
    uint32_t name = 0;      // the name's entry in `latest_`
    uint32_t previous = 0;  // the older definition of the same name, plus one
    Value get(unsigned i) const { return op ? Value(op->getResult(first + i)) : argument; }
  };

  ValueScopes();
  /// The visible definition of a name, or null.
  const Definition *lookup(StringRef name) {
    const uint32_t *entry = findEntry(name);
    if (!entry) return nullptr;
    uint32_t latest = latest_[*entry - 1];
    if (latest == 0 || latest - 1 < scopes_.back().floor) return nullptr;
    return &definitions_[latest - 1];
  }
  /// Defines a name; fails, defining nothing, when the name is visible already.
  LogicalResult defineArgument(StringRef name, Value argument);
  LogicalResult defineResults(StringRef name, Operation *op, unsigned first, unsigned count);
  void openScope(bool isolated);
  void closeScope();

 private:
  LogicalResult define(StringRef name, Definition definition);
  struct Scope {
    size_t mark;   // definitions below this are outside the scope
    size_t floor;  // definitions below this are hidden by isolation
  };
  /// A name of at most 8 bytes as one word, its bytes in order and the rest 0: a name holds no
  /// 0 byte, so the word stands for the name. Read without a byte outside the name.
  static uint64_t shortKey(StringRef name) {
    const char *p = name.data();
    size_t n = name.size();
    if (n >= 4)
      return uint64_t(detail::load32(p)) | uint64_t(detail::load32(p + n - 4)) << (8 * (n - 4));
    if (n == 0) return 0;
    return uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << (8 * (n / 2)) |
           uint64_t(uint8_t(p[n - 1])) << (8 * (n - 1));
  }
  // The two loads of a name of 4 to 8 bytes overlap, and lay its bytes in order only where the
  // first byte is the lowest of a word.
  static_assert(std::endian::native == std::endian::little,
                "short value names are read as little-endian words");
  static constexpr size_t kShortName = 8;
  uint32_t *findEntry(StringRef name) {
    return name.size() <= kShortName ? shortEntries_.find(shortKey(name)) : entries_.find(name);
  }
  uint32_t &entryOf(StringRef name) {
    return name.size() <= kShortName ? shortEntries_[shortKey(name)] : entries_[name];
  }
  // Each name read gets an entry once, so that closing a scope restores the older definitions
  // of its names without hashing them again. When no definition is left, after a function,
  // the entries are dropped and their room serves the next function. Most names are short,
  // and a short one is found by its word.
  FlatMap<uint64_t, uint32_t> shortEntries_;  // a name's entry, plus one
  FlatMap<StringRef, uint32_t> entries_;
  std::vector<uint32_t> latest_;  // by entry: the newest definition, plus one; 0 for none
  std::vector<Definition> definitions_;
  std::vector<Scope> scopes_;
};

}  // namespace qorvel::text

#endif
