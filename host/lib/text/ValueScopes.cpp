/*
 * Definitions form one stack, in which each links to the older one of its name, so closing a scope
 * pops back to its mark and relinks the names.
 */
#include "ValueScopes.h"

namespace qorvel::text {

// This base scope lets define and openScope read scopes_.back() before any scope is opened.
ValueScopes::ValueScopes() { scopes_.push_back({0, 0}); }

LogicalResult ValueScopes::define(StringRef name, Definition definition) {
  uint32_t &entry = entryOf(name);
  if (entry == 0) {
    latest_.push_back(0);
    entry = uint32_t(latest_.size());
  }
  definition.name = entry - 1;
  uint32_t &latest = latest_[definition.name];
  // A visible name of an outer scope also blocks the definition; with floor 3, latest 4 (index 3)
  // fails, while latest 3 (index 2) is hidden and gets shadowed.
  if (latest != 0 && latest - 1 >= scopes_.back().floor) return failure();
  definition.previous = latest;
  definitions_.push_back(definition);
  latest = uint32_t(definitions_.size());
  return success();
}

LogicalResult ValueScopes::defineArgument(StringRef name, Value argument) {
  Definition definition;
  definition.argument = argument;
  return define(name, definition);
}

LogicalResult ValueScopes::defineResults(StringRef name, Operation *op, unsigned first,
                                         unsigned count) {
  Definition definition;
  definition.op = op;
  definition.first = first;
  definition.count = count;
  return define(name, definition);
}

void ValueScopes::openScope(bool isolated) {
  size_t mark = definitions_.size();
  scopes_.push_back({mark, isolated ? mark : scopes_.back().floor});
}

void ValueScopes::closeScope() {
  size_t mark = scopes_.back().mark;
  scopes_.pop_back();
  while (definitions_.size() > mark) {
    const Definition &definition = definitions_.back();
    latest_[definition.name] = definition.previous;
    definitions_.pop_back();
  }
  // The entries index latest_, so all three are cleared together.
  if (definitions_.empty()) {
    shortEntries_.clear();
    entries_.clear();
    latest_.clear();
  }
}

}  // namespace qorvel::text
