// Types: immutable values uniqued in a context and compared by identity.
#ifndef QORVEL_TYPES_H
#define QORVEL_TYPES_H

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "qorvel/TypeID.h"
#include "tavrin/raw_ostream.h"

namespace qorvel {

class QorvelContext;
class Type;

/// The kinds of type the host knows, for cheap class tests.
enum class TypeKind : uint8_t {
  Integer,
  Index,
  Token,
  BF16,
  F16,
  F32,
  F64,
  F128,
  Vector,
  MemRef,
  UnrankedMemRef,
  TavrinPointer,
};

namespace detail {
/// The number of question slots a type can remember (`Type::answer`).
inline constexpr unsigned kTypeQuestionSlots = 32;
/// The number of derived types a type can remember (`Type::derive`); the host keeps two of them
/// for its own vector derivations.
inline constexpr unsigned kTypeDerivationSlots = 6;

/// The one storage layout of every type: a kind and the parameters that kind uses.
struct TypeStorage {
  TypeID typeID;
  TypeKind kind = TypeKind::Integer;
  QorvelContext *context = nullptr;
  unsigned width = 0;       // integers: bits; Tavrin pointers: address space
  unsigned signedness = 0;  // integers: IntegerType::SignednessSemantics
  const TypeStorage *elementType = nullptr;
  const int64_t *shape = nullptr;
  const bool *scalable = nullptr;
  unsigned rank = 0;
  bool ranked = true;
  /// Answers to questions asked of this type (`Type::answer`): two bits a slot, asked and yes.
  mutable std::atomic<uint64_t> answers{0};
  /// Types derived from this one (`Type::derive`), one a slot.
  mutable std::atomic<const TypeStorage *> derived[kTypeDerivationSlots] = {};
};

/// Hands out `count` consecutive question slots and returns the first, or -1 when fewer than
/// `count` are left. Slots are for the life of the process.
QORVEL_API int reserveTypeQuestions(unsigned count);
/// The same for the slots of derived types.
QORVEL_API int reserveTypeDerivations(unsigned count);

/// What `Type::answer` does when the type does not remember the answer: asks, and remembers
/// the answer unless the slot is negative or the type null; stops the process for a slot that
/// was never reserved.
QORVEL_API bool answerFirst(const TypeStorage *type, int slot, bool (*predicate)(Type));
/// The same for `Type::derive`.
QORVEL_API const TypeStorage *deriveFirst(const TypeStorage *type, int slot, Type (*make)(Type));
}  // namespace detail

/// A handle to a uniqued type; null when default-made.
class QORVEL_API Type {
 public:
  using ImplType = detail::TypeStorage;
  Type() = default;
  Type(const detail::TypeStorage *impl) : impl_(impl) {}

  explicit operator bool() const { return impl_ != nullptr; }
  bool operator!() const { return impl_ == nullptr; }
  friend bool operator==(Type a, Type b) { return a.impl_ == b.impl_; }
  friend bool operator!=(Type a, Type b) { return a.impl_ != b.impl_; }
  static bool classof(Type) { return true; }

  TypeID getTypeID() const { return impl_->typeID; }
  QorvelContext *getContext() const { return impl_->context; }
  const detail::TypeStorage *getImpl() const { return impl_; }
  const void *getAsOpaquePointer() const { return impl_; }
  static Type getFromOpaquePointer(const void *p) {
    return Type(static_cast<const detail::TypeStorage *>(p));
  }

  TypeKind getKind() const { return impl_->kind; }
  bool isIndex() const { return is(TypeKind::Index); }
  bool isBF16() const { return is(TypeKind::BF16); }
  bool isF16() const { return is(TypeKind::F16); }
  bool isF32() const { return is(TypeKind::F32); }
  bool isF64() const { return is(TypeKind::F64); }
  bool isF128() const { return is(TypeKind::F128); }
  bool isInteger() const { return is(TypeKind::Integer); }
  bool isInteger(unsigned width) const { return isInteger() && impl_->width == width; }
  bool isSignlessInteger() const { return isInteger() && impl_->signedness == 0; }
  bool isSignlessInteger(unsigned width) const {
    return isSignlessInteger() && impl_->width == width;
  }
  bool isFloat() const {
    return impl_ && impl_->kind >= TypeKind::BF16 && impl_->kind <= TypeKind::F128;
  }
  bool isIntOrFloat() const { return isInteger() || isFloat(); }
  bool isIntOrIndex() const { return isInteger() || isIndex(); }
  /// True for a non-null type of that kind.
  bool is(TypeKind kind) const { return impl_ && impl_->kind == kind; }
  /// The bit width of an integer or floating-point type.
  unsigned getIntOrFloatBitWidth() const;

  /// `predicate(*this)`, asked once per type and then remembered in it: for the checks that
  /// verifiers make of every value. `slot` comes from `detail::reserveTypeQuestions` (a negative
  /// one remembers nothing), and the predicate must depend on the type alone. A slot that was
  /// never reserved stops the process with a fatal error that names this call.
  bool answer(int slot, bool (*predicate)(Type)) const {
    // Only a reserved slot ever has its bits set: any other, negative, out of range or never
    // reserved, goes to the first answer, which asks without remembering or refuses.
    if (unsigned(slot) < detail::kTypeQuestionSlots && impl_) {
      uint64_t asked = uint64_t(1) << (2 * slot);
      uint64_t known = impl_->answers.load(std::memory_order_relaxed);
      if (known & asked) return known & (asked << 1);
    }
    return detail::answerFirst(impl_, slot, predicate);
  }
  /// `make(*this)`, made once per type and then remembered in it, for a type that verifiers and
  /// parsers derive from this one over and over. `slot` comes from
  /// `detail::reserveTypeDerivations` (a negative one remembers nothing), and `make` must
  /// depend on the type alone and never answer null. A slot that was never reserved stops the
  /// process with a fatal error that names this call.
  Type derive(int slot, Type (*make)(Type)) const {
    // As in `answer`: only a reserved slot ever holds a type.
    if (unsigned(slot) < detail::kTypeDerivationSlots && impl_)
      if (const detail::TypeStorage *known = impl_->derived[slot].load(std::memory_order_acquire))
        return known;
    return detail::deriveFirst(impl_, slot, make);
  }

  /// Writes the type's text, as a file spells it.
  void print(tavrin::raw_ostream &os) const;
  std::string str() const;

  friend hash_code hash_value(Type t) { return tavrin::hash_value(t.impl_); }

 protected:
  const detail::TypeStorage *impl_ = nullptr;
};

/// A signless, signed or unsigned integer of 1 to 65535 bits.
class QORVEL_API IntegerType : public Type {
 public:
  enum SignednessSemantics : unsigned { Signless, Signed, Unsigned };
  using Type::Type;
  static IntegerType get(QorvelContext *context, unsigned width,
                         SignednessSemantics signedness = Signless);
  static bool classof(Type t) { return t.isInteger(); }
  unsigned getWidth() const { return impl_->width; }
  SignednessSemantics getSignedness() const {
    return static_cast<SignednessSemantics>(impl_->signedness);
  }
  bool isSignless() const { return getSignedness() == Signless; }
  bool isSigned() const { return getSignedness() == Signed; }
  bool isUnsigned() const { return getSignedness() == Unsigned; }
  static constexpr unsigned kMaxWidth = 65535;
};

class QORVEL_API IndexType : public Type {
 public:
  using Type::Type;
  static IndexType get(QorvelContext *context);
  static bool classof(Type t) { return t.isIndex(); }
};

class QORVEL_API TokenType : public Type {
 public:
  using Type::Type;
  static TokenType get(QorvelContext *context);
  static bool classof(Type t) { return t.is(TypeKind::Token); }
};

/// Any of the floating-point types.
class QORVEL_API FloatType : public Type {
 public:
  using Type::Type;
  static bool classof(Type t) { return t.isFloat(); }
  unsigned getWidth() const;
};
#define QORVEL_FLOAT_TYPE(NAME, KIND)                            \
  class QORVEL_API NAME : public FloatType {                     \
   public:                                                       \
    using FloatType::FloatType;                                  \
    static NAME get(QorvelContext *context);                     \
    static bool classof(Type t) { return t.is(TypeKind::KIND); } \
  };
QORVEL_FLOAT_TYPE(BFloat16Type, BF16)
QORVEL_FLOAT_TYPE(Float16Type, F16)
QORVEL_FLOAT_TYPE(Float32Type, F32)
QORVEL_FLOAT_TYPE(Float64Type, F64)
QORVEL_FLOAT_TYPE(Float128Type, F128)
#undef QORVEL_FLOAT_TYPE

/// What vectors and memrefs share: a shape and an element type.
class QORVEL_API ShapedType : public Type {
 public:
  using Type::Type;
  static constexpr int64_t kDynamic = std::numeric_limits<int64_t>::min();
  static bool classof(Type t) {
    return t.is(TypeKind::Vector) || t.is(TypeKind::MemRef) || t.is(TypeKind::UnrankedMemRef);
  }
  Type getElementType() const { return Type(impl_->elementType); }
  bool hasRank() const { return impl_->ranked; }
  unsigned getRank() const { return impl_->rank; }
  ArrayRef<int64_t> getShape() const { return ArrayRef<int64_t>(impl_->shape, impl_->rank); }
  int64_t getDimSize(unsigned i) const { return impl_->shape[i]; }
  /// The product of the sizes of a static shape (kDynamic when a size is dynamic, the largest
  /// number when it overflows).
  static int64_t getNumElements(ArrayRef<int64_t> shape) {
    int64_t count = 1;
    for (int64_t size : shape) {
      if (size < 0) return kDynamic;
      if (__builtin_mul_overflow(count, size, &count)) return std::numeric_limits<int64_t>::max();
    }
    return count;
  }
  int64_t getNumElements() const { return getNumElements(getShape()); }
};

/// A vector of fixed or scalable dimensions; rank 0 is allowed.
class QORVEL_API VectorType : public ShapedType {
 public:
  using ShapedType::ShapedType;
  /// Makes the vector type; no flag given means no dimension is scalable.
  static VectorType get(ArrayRef<int64_t> shape, Type elementType,
                        ArrayRef<bool> scalableDims = {});
  static constexpr StringRef name = "builtin.vector";
  static bool classof(Type t) { return t.is(TypeKind::Vector); }
  ArrayRef<bool> getScalableDims() const { return ArrayRef<bool>(impl_->scalable, impl_->rank); }
  bool isScalable() const {
    for (bool flag : getScalableDims())
      if (flag) return true;
    return false;
  }
  /// The same shape and scalable flags with another element type.
  VectorType cloneWith(Type elementType) const;
  /// The type without its first dimension (shape and scalable flags); rank 1 or more.
  VectorType dropLeadingDim() const;
};

/// A ranked memref (rank 0 allowed).
class QORVEL_API MemRefType : public ShapedType {
 public:
  using ShapedType::ShapedType;
  static MemRefType get(ArrayRef<int64_t> shape, Type elementType);
  static constexpr StringRef name = "builtin.memref";
  static bool classof(Type t) { return t.is(TypeKind::MemRef); }
};

/// A memref of unknown rank, `memref<*xf32>`.
class QORVEL_API UnrankedMemRefType : public ShapedType {
 public:
  using ShapedType::ShapedType;
  static UnrankedMemRefType get(Type elementType);
  static bool classof(Type t) { return t.is(TypeKind::UnrankedMemRef); }
};

namespace Tavrin {
/// The Tavrin dialect's opaque pointer, `!tavrin.ptr` or `!tavrin.ptr<3>`.
class QORVEL_API TavrinPointerType : public Type {
 public:
  using Type::Type;
  static TavrinPointerType get(QorvelContext *context, unsigned addressSpace = 0);
  static bool classof(Type t) { return t.is(TypeKind::TavrinPointer); }
  unsigned getAddressSpace() const { return impl_->width; }
};

/// True for signless integers, floats, the Tavrin pointer and rank-1 vectors of those.
QORVEL_API bool isCompatibleOuterType(Type type);
}  // namespace Tavrin

/// A range of types, over a contiguous array or over the types of a value range.
class QORVEL_API TypeRange {
 public:
  TypeRange() = default;
  TypeRange(ArrayRef<Type> types) : types_(types.data()), size_(types.size()) {}
  TypeRange(std::initializer_list<Type> list) : TypeRange(ArrayRef<Type>(list)) {}
  TypeRange(const SmallVectorImpl<Type> &types) : TypeRange(ArrayRef<Type>(types)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Type, T>>>
  TypeRange(const T &one) : types_(&one), size_(1) {}
  /// Over values: reads each value's type.
  TypeRange(const void *values, size_t size, Type (*typeAt)(const void *, size_t))
      : values_(values), size_(size), typeAt_(typeAt) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Type operator[](size_t i) const { return typeAt_ ? typeAt_(values_, i) : types_[i]; }
  Type front() const { return (*this)[0]; }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Type;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Type;
    iterator(const TypeRange *range, size_t i) : range_(range), i_(i) {}
    Type operator*() const { return (*range_)[i_]; }
    iterator &operator++() {
      ++i_;
      return *this;
    }
    friend bool operator==(iterator a, iterator b) { return a.i_ == b.i_; }
    friend bool operator!=(iterator a, iterator b) { return a.i_ != b.i_; }

   private:
    const TypeRange *range_;
    size_t i_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size_); }
  friend bool operator==(const TypeRange &a, const TypeRange &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  const Type *types_ = nullptr;
  const void *values_ = nullptr;
  size_t size_ = 0;
  Type (*typeAt_)(const void *, size_t) = nullptr;
};

inline tavrin::raw_ostream &operator<<(tavrin::raw_ostream &os, Type type) {
  type.print(os);
  return os;
}

}  // namespace qorvel

#endif
