// What a context holds, shared by the files of the IR library.
#ifndef QORVEL_IR_CONTEXTIMPL_H
#define QORVEL_IR_CONTEXTIMPL_H

#include <memory_resource>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "qorvel/Context.h"
#include "qorvel/Diagnostics.h"
#include "qorvel/OperationSupport.h"

namespace qorvel::detail {

/// Arena memory behind a lock, so that any thread may unique into it.
class LockedArena final : public Arena {
 public:
  void *allocate(size_t size, size_t align) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return resource_.allocate(size, align);
  }

 private:
  std::mutex mutex_;
  std::pmr::monotonic_buffer_resource resource_{64 * 1024};
};

/// A thread-safe set of uniqued storages keyed by a hash and an equality test. A hit allocates
/// nothing and is answered under a shared lock; nothing of it is kept outside the context.
class Uniquer {
 public:
  const void *getOrCreate(uint64_t hash, function_ref<bool(const void *)> isEqual,
                          function_ref<const void *()> construct);

 private:
  const void *find(uint64_t hash, function_ref<bool(const void *)> isEqual) const;
  mutable std::shared_mutex mutex_;
  std::unordered_multimap<uint64_t, const void *> table_;
};

struct ContextImpl {
  explicit ContextImpl(QorvelContext *context);
  ~ContextImpl();

  QorvelContext *context;
  LockedArena arena;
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

  // Operation names, registered or not.
  mutable std::shared_mutex opNameMutex;
  std::unordered_map<std::string_view, std::unique_ptr<OperationName::Impl>> opNames;
  std::vector<OperationName::Impl *> registrationOrder;
  // Unregistered names that a registration replaced; handles to them may still exist.
  std::vector<std::unique_ptr<OperationName::Impl>> retiredNames;

  std::unique_ptr<DiagnosticEngine> diagEngine;

  const AbstractAttribute *lookupAbstract(TypeID id) const;
};

}  // namespace qorvel::detail

#endif
