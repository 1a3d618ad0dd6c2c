// Values, their uses, and ranges of values.
#ifndef QORVEL_VALUE_H
#define QORVEL_VALUE_H

#include <cstdint>
#include <iterator>

#include "qorvel/Types.h"

namespace qorvel {

class Block;
class Location;
class OpOperand;
class Operation;

namespace detail {
/// A value: an operation's result or a block's argument, with the head of its use list.
struct ValueImpl {
  Type type;
  OpOperand *firstUse = nullptr;
  void *owner = nullptr;  // Operation* for a result, Block* for an argument
  uint32_t index : 31 = 0;
  uint32_t isResult : 1 = true;
};
static_assert(sizeof(ValueImpl) == 32, "a value stays in half a cache line");
}  // namespace detail

/// A handle to a value; null when default-made.
class QORVEL_API Value {
 public:
  Value() = default;
  Value(detail::ValueImpl *impl) : impl_(impl) {}
  explicit operator bool() const { return impl_ != nullptr; }
  friend bool operator==(Value a, Value b) { return a.impl_ == b.impl_; }
  friend bool operator!=(Value a, Value b) { return a.impl_ != b.impl_; }
  static bool classof(Value) { return true; }

  Type getType() const { return impl_->type; }
  void setType(Type type) { impl_->type = type; }
  QorvelContext *getContext() const { return getType().getContext(); }
  /// The operation whose result this is, or null for a block argument.
  Operation *getDefiningOp() const {
    return impl_->isResult ? static_cast<Operation *>(impl_->owner) : nullptr;
  }
  /// The block that defines the value: the argument's block or the result's operation's block.
  Block *getParentBlock() const;

  bool use_empty() const { return impl_->firstUse == nullptr; }
  bool hasOneUse() const;
  /// Makes every use of this value use `other` instead.
  void replaceAllUsesWith(Value other);

  class use_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = OpOperand;
    using difference_type = std::ptrdiff_t;
    using pointer = OpOperand *;
    using reference = OpOperand &;
    explicit use_iterator(OpOperand *use) : use_(use) {}
    OpOperand &operator*() const { return *use_; }
    OpOperand *operator->() const { return use_; }
    use_iterator &operator++();
    friend bool operator==(use_iterator a, use_iterator b) { return a.use_ == b.use_; }
    friend bool operator!=(use_iterator a, use_iterator b) { return a.use_ != b.use_; }

   private:
    OpOperand *use_;
  };
  struct use_range {
    use_iterator b, e;
    use_iterator begin() const { return b; }
    use_iterator end() const { return e; }
  };
  use_range getUses() const { return {use_iterator(impl_->firstUse), use_iterator(nullptr)}; }

  detail::ValueImpl *getImpl() const { return impl_; }
  const void *getAsOpaquePointer() const { return impl_; }
  friend hash_code hash_value(Value v) { return tavrin::hash_value(v.impl_); }

 protected:
  detail::ValueImpl *impl_ = nullptr;
};

/// A result of an operation.
class QORVEL_API OpResult : public Value {
 public:
  using Value::Value;
  static bool classof(Value v) { return v && v.getImpl()->isResult; }
  Operation *getOwner() const { return static_cast<Operation *>(impl_->owner); }
  unsigned getResultNumber() const { return impl_->index; }
};

/// An argument of a block.
class QORVEL_API BlockArgument : public Value {
 public:
  using Value::Value;
  static bool classof(Value v) { return v && !v.getImpl()->isResult; }
  Block *getOwner() const { return static_cast<Block *>(impl_->owner); }
  unsigned getArgNumber() const { return impl_->index; }
};

/// One operand slot of an operation: the value it uses, linked into that value's use list.
class QORVEL_API OpOperand {
 public:
  OpOperand() = default;
  OpOperand(const OpOperand &) = delete;
  OpOperand &operator=(const OpOperand &) = delete;
  ~OpOperand() { drop(); }

  Value get() const { return Value(value_); }
  /// Uses another value (null to use none).
  void set(Value value);
  Operation *getOwner() const { return owner_; }
  unsigned getOperandNumber() const;
  OpOperand *getNextOperandUsingThisValue() const { return next_; }
  /// Unlinks the slot from its value's use list.
  void drop();

 private:
  friend class Operation;
  /// Gives a slot that uses nothing its owner, and puts it at the front of the value's use list.
  void init(Operation *owner, Value value) {
    owner_ = owner;
    value_ = value.getImpl();
    if (!value_) return;
    next_ = value_->firstUse;
    if (next_) next_->back_ = &next_;
    back_ = &value_->firstUse;
    value_->firstUse = this;
  }
  detail::ValueImpl *value_ = nullptr;
  OpOperand *next_ = nullptr;
  OpOperand **back_ = nullptr;
  Operation *owner_ = nullptr;
};

/// A range of values over one of the ways the host stores them: plain values, operand slots,
/// result storage, or block argument pointers.
class QORVEL_API ValueRange {
 public:
  enum class Kind : uint8_t { Values, Operands, Results, ValuePointers };
  ValueRange() = default;
  ValueRange(const Value &value) : base_(&value), size_(1) {}
  TAVRIN_BRACED_LIST_VIEW_BEGIN
  ValueRange(std::initializer_list<Value> list) : base_(list.begin()), size_(list.size()) {}
  TAVRIN_BRACED_LIST_VIEW_END
  ValueRange(ArrayRef<Value> values) : base_(values.data()), size_(values.size()) {}
  ValueRange(const SmallVectorImpl<Value> &values) : base_(values.data()), size_(values.size()) {}
  ValueRange(const std::vector<Value> &values) : base_(values.data()), size_(values.size()) {}
  ValueRange(const OpOperand *operands, size_t size)
      : base_(operands), size_(size), kind_(Kind::Operands) {}
  ValueRange(const detail::ValueImpl *results, size_t size)
      : base_(results), size_(size), kind_(Kind::Results) {}
  ValueRange(detail::ValueImpl *const *values, size_t size)
      : base_(values), size_(size), kind_(Kind::ValuePointers) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Value operator[](size_t i) const {
    switch (kind_) {
      case Kind::Values:
        return static_cast<const Value *>(base_)[i];
      case Kind::Operands:
        return static_cast<const OpOperand *>(base_)[i].get();
      case Kind::Results:
        return Value(
            const_cast<detail::ValueImpl *>(static_cast<const detail::ValueImpl *>(base_)) + i);
      case Kind::ValuePointers:
        break;
    }
    return Value(static_cast<detail::ValueImpl *const *>(base_)[i]);
  }
  Value front() const { return (*this)[0]; }
  Value back() const { return (*this)[size_ - 1]; }
  ValueRange slice(size_t start, size_t length) const;
  ValueRange drop_front(size_t n = 1) const { return slice(n, size_ - n); }
  /// The types of the values.
  TypeRange getTypes() const;
  TypeRange getType() const { return getTypes(); }

  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;
    iterator(const ValueRange *range, size_t i) : range_(range), i_(i) {}
    Value operator*() const { return (*range_)[i_]; }
    iterator &operator++() {
      ++i_;
      return *this;
    }
    difference_type operator-(const iterator &other) const { return i_ - other.i_; }
    friend bool operator==(iterator a, iterator b) { return a.i_ == b.i_; }
    friend bool operator!=(iterator a, iterator b) { return a.i_ != b.i_; }

   private:
    const ValueRange *range_;
    size_t i_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size_); }

 private:
  const void *base_ = nullptr;
  size_t size_ = 0;
  Kind kind_ = Kind::Values;
};

using OperandRange = ValueRange;
using ResultRange = ValueRange;

}  // namespace qorvel

#endif
