// What a context holds, shared by the files of the IR library.
#ifndef QORVEL_IR_CONTEXTIMPL_H
#define QORVEL_IR_CONTEXTIMPL_H

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Uniquer.h"
#include "qorvel/Context.h"
#include "qorvel/Diagnostics.h"
#include "qorvel/OperationSupport.h"

namespace qorvel::detail {

struct ContextImpl {
  explicit ContextImpl(QorvelContext *context);
  ~ContextImpl();

  QorvelContext *context;
  Uniquer types;
  Uniquer attributes;

  // Dialects, in load order.
  mutable std::recursive_mutex dialectMutex;
  std::vector<std::unique_ptr<Dialect>> dialects;
  std::unordered_map<std::string, Dialect *> dialectsByName;
  std::vector<std::string> loading;

  // Attribute classes by identity.
  mutable std::shared_mutex abstractMutex;
  std::unordered_map<const void *, std::unique_ptr<AbstractAttribute>> abstractAttributes;
  AbstractAttribute integerAttr, stringAttr, denseArrayAttr, dictionaryAttr;
  /// The dictionary most operations have, and the signless integers of 1 to 64 bits that the
  /// dialects ask for all the time.
  DictionaryAttr emptyDictionary;
  const TypeStorage *signless[65] = {};
  const TypeStorage *index = nullptr;

  // Operation names, registered or not, by the hash of their text: looked up without a lock,
  // made and registered under `opNameMutex`. Every model ever made stays in `opNameModels`, an
  // unregistered one that a registration replaced too, since handles to it may still exist.
  ConcurrentTable opNames;
  mutable std::mutex opNameMutex;
  std::vector<std::unique_ptr<OperationName::Impl>> opNameModels;
  std::vector<OperationName::Impl *> registrationOrder;
  /// The model of this name in `opNames`, or null.
  OperationName::Impl *findOpName(StringRef name) const;

  std::unique_ptr<DiagnosticEngine> diagEngine;

  const AbstractAttribute *lookupAbstract(TypeID id) const;
};

}  // namespace qorvel::detail

#endif
