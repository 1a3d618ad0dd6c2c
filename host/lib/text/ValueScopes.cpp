#include "ValueScopes.h"

namespace qorvel::text {

ValueScopes::ValueScopes() : latest_(256) {
  definitions_.reserve(256);
  scopes_.reserve(16);
  scopes_.push_back({0, 0});
}

const ValueScopes::Definition *ValueScopes::lookup(StringRef name) {
  uint32_t *index = latest_.find(name);
  if (!index || *index == 0 || *index - 1 < scopes_.back().floor) return nullptr;
  return &definitions_[*index - 1];
}

void ValueScopes::define(Definition definition) {
  uint32_t &latest = latest_[definition.name];
  definition.previous = latest;
  definitions_.push_back(definition);
  latest = uint32_t(definitions_.size());
}

void ValueScopes::defineArgument(StringRef name, Value argument) {
  Definition definition;
  definition.name = name;
  definition.argument = argument;
  define(definition);
}

void ValueScopes::defineResults(StringRef name, Operation *op, unsigned first, unsigned count) {
  Definition definition;
  definition.name = name;
  definition.op = op;
  definition.first = first;
  definition.count = count;
  define(definition);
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
