#include "ValueScopes.h"

namespace qorvel::text {

ValueScopes::ValueScopes() { scopes_.push_back({0, 0}); }

const ValueScopes::Definition *ValueScopes::lookup(StringRef name) {
  uint32_t *index = latest_.find(name);
  if (!index || *index == 0 || *index - 1 < scopes_.back().floor) return nullptr;
  return &definitions_[*index - 1];
}

LogicalResult ValueScopes::define(Definition definition) {
  uint32_t &latest = latest_[definition.name];
  if (latest != 0 && latest - 1 >= scopes_.back().floor) return failure();
  definition.previous = latest;
  definitions_.push_back(definition);
  latest = uint32_t(definitions_.size());
  return success();
}

LogicalResult ValueScopes::defineArgument(StringRef name, Value argument) {
  Definition definition;
  definition.name = name;
  definition.argument = argument;
  return define(definition);
}

LogicalResult ValueScopes::defineResults(StringRef name, Operation *op, unsigned first,
                                         unsigned count) {
  Definition definition;
  definition.name = name;
  definition.op = op;
  definition.first = first;
  definition.count = count;
  return define(definition);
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
}

}  // namespace qorvel::text
