// The context: owner of dialects, operation names, types and attributes.
#ifndef QORVEL_CONTEXT_H
#define QORVEL_CONTEXT_H

#include <memory>
#include <vector>

#include "qorvel/Attributes.h"
#include "qorvel/Types.h"

namespace qorvel {

class Dialect;
class DiagnosticEngine;
class OperationName;

namespace detail {
struct ContextImpl;
}

/// Memory that lives as long as its context.
class QORVEL_API Arena {
 public:
  virtual ~Arena();
  virtual void *allocate(size_t size, size_t align) = 0;
  template <class T>
  T *copy(ArrayRef<T> values) {
    if (values.empty()) return nullptr;
    T *out = static_cast<T *>(allocate(sizeof(T) * values.size(), alignof(T)));
    std::uninitialized_copy(values.begin(), values.end(), out);
    return out;
  }
  StringRef copy(StringRef text);
};

/// Owns everything uniqued or registered. Types and attributes may be asked for from any
/// thread at any time; loading dialects is meant for set-up.
class QORVEL_API QorvelContext {
 public:
  QorvelContext();
  ~QorvelContext();
  QorvelContext(const QorvelContext &) = delete;
  QorvelContext &operator=(const QorvelContext &) = delete;

  /// The dialect loaded under a namespace, or null.
  Dialect *getLoadedDialect(StringRef name) const;
  std::vector<Dialect *> getLoadedDialects() const;
  /// True while the dialect of that namespace is being constructed in this context.
  bool isDialectLoading(StringRef name) const;
  /// The loaded dialect, or a new one made by `construct`.
  Dialect *getOrLoadDialect(StringRef name, TypeID id,
                            function_ref<std::unique_ptr<Dialect>()> construct);
  template <class T>
  T *getOrLoadDialect() {
    return static_cast<T *>(getOrLoadDialect(T::getDialectNamespace(), TypeID::get<T>(),
                                             [this] { return std::make_unique<T>(this); }));
  }
  template <class T>
  T *getLoadedDialect() const {
    return static_cast<T *>(getLoadedDialect(T::getDialectNamespace()));
  }

  /// Every registered operation name, in the order of registration.
  std::vector<OperationName> getRegisteredOperations() const;

  DiagnosticEngine &getDiagEngine();
  detail::ContextImpl &getImpl() { return *impl_; }

  /// A number that no other context of the process has had or will have: a key for caches that
  /// must not mistake a new context for an old one at the same address.
  uint64_t getId() const { return id_; }

 private:
  std::unique_ptr<detail::ContextImpl> impl_;
  uint64_t id_;
};

namespace detail {
/// Finds or makes the storage of a dialect attribute. The class must be registered by its
/// dialect in this context; otherwise the call has no answer and stops the process. `construct`
/// runs while the context holds a lock of its attributes' table, so it makes no type or attribute
/// itself: it copies the key into the arena.
QORVEL_API const AttributeStorage *uniqueAttribute(
    QorvelContext *context, TypeID id, hash_code hash,
    function_ref<bool(const AttributeStorage *)> isEqual,
    function_ref<AttributeStorage *(Arena &)> construct, StringRef name = {});

/// Typed front of `uniqueAttribute`: Storage has KeyTy, `hashKey`, `operator==(KeyTy)` and
/// `construct(Arena&, KeyTy)`.
/// `name` is the class's registered name, for the report when its dialect is not loaded.
template <class Storage>
const Storage *getAttributeStorage(QorvelContext *context, TypeID id,
                                   const typename Storage::KeyTy &key, StringRef name = {}) {
  return static_cast<const Storage *>(uniqueAttribute(
      context, id, Storage::hashKey(key),
      [&](const AttributeStorage *s) { return *static_cast<const Storage *>(s) == key; },
      [&](Arena &arena) -> AttributeStorage * { return Storage::construct(arena, key); }, name));
}
}  // namespace detail

}  // namespace qorvel

#endif
