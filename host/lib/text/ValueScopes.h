// The names of values while a text is read: which are visible where.
#ifndef QORVEL_TEXT_VALUESCOPES_H
#define QORVEL_TEXT_VALUESCOPES_H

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
    const uint32_t *entry = entries_.find(name);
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
  // Each name read gets an entry once, so that closing a scope restores the older definitions
  // of its names without hashing them again. When no definition is left, after a function,
  // the entries are dropped and their room serves the next function.
  FlatMap<StringRef, uint32_t> entries_;  // a name's entry, plus one
  std::vector<uint32_t> latest_;          // by entry: the newest definition, plus one; 0 for none
  std::vector<Definition> definitions_;
  std::vector<Scope> scopes_;
};

}  // namespace qorvel::text

#endif
