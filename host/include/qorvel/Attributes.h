// Attributes: immutable values uniqued in a context and compared by identity.
#ifndef QORVEL_ATTRIBUTES_H
#define QORVEL_ATTRIBUTES_H

#include <cstdint>
#include <optional>
#include <string>

#include "qorvel/Types.h"

namespace qorvel {

class Dialect;
class InFlightDiagnostic;
class Attribute;

/// What a context knows of one attribute class: its identity, name and dialect.
struct AbstractAttribute {
  Dialect *dialect = nullptr;
  TypeID typeID;
  StringRef name;
  QorvelContext *context = nullptr;
};

namespace detail {
/// The header of every attribute's storage.
struct AttributeStorage {
  const AbstractAttribute *abstract = nullptr;
};
struct IntegerAttrStorage : AttributeStorage {
  Type type;
  unsigned __int128 bits;
};
struct StringAttrStorage : AttributeStorage {
  StringRef value;
};
}  // namespace detail

/// A handle to a uniqued attribute; null when default-made.
class QORVEL_API Attribute {
 public:
  using ImplType = detail::AttributeStorage;
  Attribute() = default;
  Attribute(const detail::AttributeStorage *impl) : impl_(impl) {}

  explicit operator bool() const { return impl_ != nullptr; }
  bool operator!() const { return impl_ == nullptr; }
  friend bool operator==(Attribute a, Attribute b) { return a.impl_ == b.impl_; }
  friend bool operator!=(Attribute a, Attribute b) { return a.impl_ != b.impl_; }
  static bool classof(Attribute) { return true; }

  TypeID getTypeID() const { return impl_->abstract->typeID; }
  Dialect *getDialect() const { return impl_->abstract->dialect; }
  QorvelContext *getContext() const;
  const detail::AttributeStorage *getImpl() const { return impl_; }
  const void *getAsOpaquePointer() const { return impl_; }
  static Attribute getFromOpaquePointer(const void *p) {
    return Attribute(static_cast<const detail::AttributeStorage *>(p));
  }

  /// Writes the attribute's text, as a file spells it.
  void print(tavrin::raw_ostream &os) const;
  std::string str() const;

  friend hash_code hash_value(Attribute a) { return tavrin::hash_value(a.impl_); }

 protected:
  const detail::AttributeStorage *impl_ = nullptr;
};

/// An integer up to 128 bits wide, in two's complement, truncated to its width.
struct QORVEL_API APInt {
  unsigned __int128 bits = 0;
  unsigned width = 0;
  /// The value sign-extended from its width.
  __int128 getSExtValue() const;
  unsigned __int128 getZExtValue() const { return bits; }
  friend bool operator==(const APInt &a, const APInt &b) {
    return a.bits == b.bits && a.width == b.width;
  }
};

namespace detail {
struct IntegerAttrStorage;
struct StringAttrStorage;
struct DenseArrayAttrStorage;
struct DictionaryAttrStorage;
}  // namespace detail

/// An integer (or index) value together with its type.
class QORVEL_API IntegerAttr : public Attribute {
 public:
  using Attribute::Attribute;
  /// The value is truncated to the type's width (64 bits for index).
  static IntegerAttr get(Type type, int64_t value);
  static IntegerAttr get(Type type, const APInt &value);
  static bool classof(Attribute a) { return a && a.getTypeID() == TypeID::get<IntegerAttr>(); }
  Type getType() const { return static_cast<const detail::IntegerAttrStorage *>(impl_)->type; }
  APInt getValue() const;
  /// The value sign-extended to 64 bits (zero-extended for unsigned types).
  int64_t getInt() const;
  uint64_t getUInt() const;
};

/// A string of bytes.
class QORVEL_API StringAttr : public Attribute {
 public:
  using Attribute::Attribute;
  static StringAttr get(QorvelContext *context, StringRef value);
  static bool classof(Attribute a) { return a && a.getTypeID() == TypeID::get<StringAttr>(); }
  StringRef getValue() const {
    return static_cast<const detail::StringAttrStorage *>(impl_)->value;
  }
  StringRef strref() const { return getValue(); }
  friend bool operator<(StringAttr a, StringAttr b) { return a.getValue() < b.getValue(); }
};

/// A dense array of integers of one element type, `array<i32: 1, 2>`.
class QORVEL_API DenseArrayAttr : public Attribute {
 public:
  using Attribute::Attribute;
  /// Element type is a signless integer type of 1, 8, 16, 32 or 64 bits.
  static DenseArrayAttr get(Type elementType, ArrayRef<int64_t> values);
  static bool classof(Attribute a) { return a && a.getTypeID() == TypeID::get<DenseArrayAttr>(); }
  Type getElementType() const;
  size_t size() const;
  int64_t operator[](size_t i) const;
  ArrayRef<int64_t> asArrayRef() const;
};

namespace detail {
/// A dense array whose elements are T.
template <class T>
class QORVEL_API DenseArrayAttrImpl : public DenseArrayAttr {
 public:
  using DenseArrayAttr::DenseArrayAttr;
  static DenseArrayAttrImpl get(QorvelContext *context, ArrayRef<T> values);
  static bool classof(Attribute a);
  T operator[](size_t i) const { return static_cast<T>(DenseArrayAttr::operator[](i)); }
};
extern template class DenseArrayAttrImpl<int32_t>;
extern template class DenseArrayAttrImpl<int64_t>;
}  // namespace detail
using DenseI32ArrayAttr = detail::DenseArrayAttrImpl<int32_t>;
using DenseI64ArrayAttr = detail::DenseArrayAttrImpl<int64_t>;

/// A name and a value.
class NamedAttribute {
 public:
  NamedAttribute() = default;
  NamedAttribute(StringAttr name, Attribute value) : name_(name), value_(value) {}
  StringAttr getName() const { return name_; }
  StringRef getNameRef() const { return name_.getValue(); }
  Attribute getValue() const { return value_; }
  void setValue(Attribute value) { value_ = value; }
  friend bool operator==(const NamedAttribute &a, const NamedAttribute &b) {
    return a.name_ == b.name_ && a.value_ == b.value_;
  }

 private:
  StringAttr name_;
  Attribute value_;
};

/// A dictionary of named attributes, kept in name order, each name once.
namespace detail {
struct DictionaryAttrStorage : AttributeStorage {
  ArrayRef<NamedAttribute> values;
};
}  // namespace detail

class QORVEL_API DictionaryAttr : public Attribute {
 public:
  using Attribute::Attribute;
  /// Sorts the entries by name; a repeated name keeps its last value.
  static DictionaryAttr get(QorvelContext *context, ArrayRef<NamedAttribute> values = {});
  /// Takes entries already sorted with unique names.
  static DictionaryAttr getWithSorted(QorvelContext *context, ArrayRef<NamedAttribute> values);
  static bool classof(Attribute a) { return a && a.getTypeID() == TypeID::get<DictionaryAttr>(); }
  ArrayRef<NamedAttribute> getValue() const {
    return static_cast<const detail::DictionaryAttrStorage *>(impl_)->values;
  }
  size_t size() const { return getValue().size(); }
  bool empty() const { return getValue().empty(); }
  const NamedAttribute *begin() const { return getValue().begin(); }
  const NamedAttribute *end() const { return getValue().end(); }
  Attribute get(StringRef name) const;
  std::optional<NamedAttribute> getNamed(StringRef name) const;
  bool contains(StringRef name) const { return bool(get(name)); }
};

/// An ordered, mutable list of named attributes, for building.
class QORVEL_API NamedAttrList {
 public:
  NamedAttrList() = default;
  NamedAttrList(ArrayRef<NamedAttribute> attributes) { append(attributes); }
  NamedAttrList(DictionaryAttr dictionary);

  void append(StringAttr name, Attribute value) { entries_.emplace_back(name, value); }
  /// Makes the name in the value's context: the value must not be null (the process stops,
  /// naming this call); give a StringAttr name for a null value.
  void append(StringRef name, Attribute value);
  void append(const NamedAttribute &attribute) { entries_.push_back(attribute); }
  void append(ArrayRef<NamedAttribute> attributes) { entries_.append(attributes); }
  void push_back(const NamedAttribute &attribute) { append(attribute); }
  /// Replaces the value of a name, or appends it.
  void set(StringAttr name, Attribute value);
  /// As `append` by text: the value must not be null.
  void set(StringRef name, Attribute value);
  /// The last value under the name, or null.
  Attribute get(StringRef name) const;
  std::optional<NamedAttribute> getNamed(StringRef name) const;
  Attribute erase(StringRef name);
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  const NamedAttribute *begin() const { return entries_.begin(); }
  const NamedAttribute *end() const { return entries_.end(); }
  ArrayRef<NamedAttribute> getAttrs() const { return entries_; }
  operator ArrayRef<NamedAttribute>() const { return entries_; }
  /// The entries as a dictionary (a repeated name keeps its last value).
  DictionaryAttr getDictionary(QorvelContext *context) const;

 private:
  SmallVector<NamedAttribute, 4> entries_;
};

/// Fills `storage` from an `array<i32>` of exactly its length; otherwise reports through the
/// emitter (if any) and fails.
QORVEL_API LogicalResult convertFromAttribute(MutableArrayRef<int32_t> storage, Attribute attr,
                                              function_ref<InFlightDiagnostic()> emitError);

inline tavrin::raw_ostream &operator<<(tavrin::raw_ostream &os, Attribute attr) {
  attr.print(os);
  return os;
}

}  // namespace qorvel

#endif
