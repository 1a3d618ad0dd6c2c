// Program-wide identities of classes, and the casts built on them.
#ifndef QORVEL_TYPEID_H
#define QORVEL_TYPEID_H

#include <cassert>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "tavrin/ADT.h"
#include "tavrin/Hashing.h"
#include "tavrin/LogicalResult.h"

#define QORVEL_API __attribute__((visibility("default")))

namespace qorvel {

using tavrin::ArrayRef;
using tavrin::failed;
using tavrin::failure;
using tavrin::function_ref;
using tavrin::hash_code;
using tavrin::LogicalResult;
using tavrin::MutableArrayRef;
using tavrin::OptionalParseResult;
using tavrin::ParseResult;
using tavrin::SmallVector;
using tavrin::SmallVectorImpl;
using tavrin::StringRef;
using tavrin::succeeded;
using tavrin::success;

class TypeID;

namespace detail {
/// The identity registered under a name. One name gives one identity in the whole process,
/// whichever library asks first, so identities agree across shared libraries.
QORVEL_API TypeID typeIDForName(std::string_view name);

/// The qualified name of T as the compiler spells it.
template <class T>
constexpr std::string_view typeNameOf() {
  std::string_view s = __PRETTY_FUNCTION__;
  size_t start = s.find("T = ") + 4;
  size_t end = s.find_first_of(";]", start);
  return s.substr(start, end - start);
}
template <template <class> class T>
constexpr std::string_view templateNameOf() {
  std::string_view s = __PRETTY_FUNCTION__;
  size_t start = s.find("T = ") + 4;
  size_t end = s.find_first_of(";]", start);
  return s.substr(start, end - start);
}

/// Resolves the identity of T. The default is the name-keyed identity, made once on first use.
/// A class with an explicit identity specialises this with an object defined in its library.
template <class T>
struct TypeIDResolver;
}  // namespace detail

/// An opaque, comparable identity of a class.
class TypeID {
 public:
  TypeID() = default;
  template <class T>
  static TypeID get();
  template <template <class> class Trait>
  static TypeID get();
  static TypeID getFromOpaquePointer(const void *pointer) { return TypeID(pointer); }
  const void *getAsOpaquePointer() const { return storage_; }
  explicit operator bool() const { return storage_ != nullptr; }
  friend bool operator==(TypeID a, TypeID b) { return a.storage_ == b.storage_; }
  friend bool operator<(TypeID a, TypeID b) {
    return reinterpret_cast<uintptr_t>(a.storage_) < reinterpret_cast<uintptr_t>(b.storage_);
  }
  friend hash_code hash_value(TypeID id) { return tavrin::hash_value(id.storage_); }

 private:
  explicit TypeID(const void *storage) : storage_(storage) {}
  const void *storage_ = nullptr;
};

namespace detail {
template <class T>
struct TypeIDResolver {
  static TypeID resolveTypeID() {
    static const TypeID id = typeIDForName(typeNameOf<T>());
    return id;
  }
};
template <template <class> class Trait>
struct TraitIDResolver {
  static TypeID resolveTypeID() {
    static const TypeID id = typeIDForName(templateNameOf<Trait>());
    return id;
  }
};
}  // namespace detail

template <class T>
TypeID TypeID::get() {
  return detail::TypeIDResolver<T>::resolveTypeID();
}
template <template <class> class Trait>
TypeID TypeID::get() {
  return detail::TraitIDResolver<Trait>::resolveTypeID();
}

}  // namespace qorvel

/// Declares that CLASS has an identity defined once in its own library (API marks it exported).
#define QORVEL_DECLARE_EXPLICIT_TYPE_ID(API, CLASS)                             \
  namespace qorvel::detail {                                                    \
  template <>                                                                   \
  struct API TypeIDResolver<CLASS> {                                            \
    static TypeID resolveTypeID() { return TypeID::getFromOpaquePointer(&id); } \
    static const char id;                                                       \
  };                                                                            \
  }
/// Defines the identity that QORVEL_DECLARE_EXPLICIT_TYPE_ID declared.
#define QORVEL_DEFINE_EXPLICIT_TYPE_ID(CLASS) \
  namespace qorvel::detail {                  \
  const char TypeIDResolver<CLASS>::id = 0;   \
  }

namespace qorvel {

/// Casts between handles of one family (types, attributes, operations and their classes).
/// `To::classof` decides; a handle is made from the source's underlying pointer.
template <class To, class From>
bool isa(const From &value) {
  return To::classof(value);
}
template <class To1, class To2, class... Tos, class From>
bool isa(const From &value) {
  return isa<To1>(value) || isa<To2, Tos...>(value);
}
template <class To, class From>
bool isa_and_nonnull(const From &value) {
  return value && To::classof(value);
}

namespace detail {
template <class To, class From>
To makeHandle(const From &value) {
  if constexpr (std::is_pointer_v<From>)
    return To(value);
  else
    return To(value.getImpl());
}
}  // namespace detail

template <class To, class From>
To cast(const From &value) {
  assert(To::classof(value) && "cast to an incompatible class");
  return detail::makeHandle<To>(value);
}
template <class To, class From>
To dyn_cast(const From &value) {
  return To::classof(value) ? detail::makeHandle<To>(value) : To();
}
template <class To, class From>
To dyn_cast_or_null(const From &value) {
  return (value && To::classof(value)) ? detail::makeHandle<To>(value) : To();
}
template <class To, class From>
To cast_or_null(const From &value) {
  return value ? cast<To>(value) : To();
}

}  // namespace qorvel

#endif
