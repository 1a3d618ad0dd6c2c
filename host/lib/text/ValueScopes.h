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
    StringRef name;
    Operation *op = nullptr;
    Value argument;
    unsigned first = 0;
    unsigned count = 1;
    uint32_t previous = 0;  // the older definition of the same name, plus one
    Value get(unsigned i) const { return op ? Value(op->getResult(first + i)) : argument; }
  };

  ValueScopes();
  /// The visible definition of a name, or null.
  const Definition *lookup(StringRef name);
  /// Defines a name; fails, defining nothing, when the name is visible already.
  LogicalResult defineArgument(StringRef name, Value argument);
  LogicalResult defineResults(StringRef name, Operation *op, unsigned first, unsigned count);
  void openScope(bool isolated);
  void closeScope();

 private:
  LogicalResult define(Definition definition);
  struct Scope {
    size_t mark;   // definitions below this are outside the scope
    size_t floor;  // definitions below this are hidden by isolation
  };
  FlatMap<StringRef, uint32_t> latest_;  // the newest definition of a name, plus one
  std::vector<Definition> definitions_;
  std::vector<Scope> scopes_;
};

}  // namespace qorvel::text

#endif
