// Operations, blocks and regions.
#ifndef QORVEL_OPERATION_H
#define QORVEL_OPERATION_H

#include <optional>
#include <vector>

#include "qorvel/OperationSupport.h"

namespace qorvel {

/// An operation: a name, a location, operands, results, discardable attributes, an inline
/// properties record and regions. It lives in one allocation.
class QORVEL_API Operation {
 public:
  /// Creates an operation from a state, not inserted anywhere. The record is initialised from
  /// the state's; then each state attribute the operation knows as inherent moves into it. Of
  /// the successors the operation keeps only their number.
  static Operation *create(const OperationState &state);
  static Operation *create(Location location, OperationName name, TypeRange resultTypes,
                           ValueRange operands, NamedAttrList &&attributes, PropertyRef properties,
                           ArrayRef<Block *> successors, unsigned numRegions);

  /// Unlinks the operation from its block and destroys it. A user of one of its results is left
  /// with a null operand in that place (see `RewriterBase::eraseOp`).
  void erase();
  /// Destroys an operation that is in no block, with the same effect on the users of its results.
  void destroy();
  /// Unlinks the operation from its block without destroying it.
  void remove();

  OperationName getName() const { return name_; }
  bool isRegistered() const { return name_.isRegistered(); }
  Dialect *getDialect() const { return name_.getDialect(); }
  Location getLoc() const { return location_; }
  void setLoc(Location location) { location_ = location; }
  QorvelContext *getContext() const { return location_.getContext(); }

  Block *getBlock() const { return block_; }
  Region *getParentRegion() const;
  Operation *getParentOp() const;
  Operation *getNextNode() const { return next_; }
  Operation *getPrevNode() const { return prev_; }

  // Operands.
  unsigned getNumOperands() const { return numOperands_; }
  Value getOperand(unsigned i) const { return operands_[i].get(); }
  void setOperand(unsigned i, Value value) { operands_[i].set(value); }
  OperandRange getOperands() const { return OperandRange(operands_, numOperands_); }
  MutableArrayRef<OpOperand> getOpOperands() { return {operands_, numOperands_}; }
  OpOperand &getOpOperand(unsigned i) { return operands_[i]; }
  void setOperands(ValueRange values);
  void insertOperands(unsigned index, ValueRange values);
  void eraseOperands(unsigned index, unsigned length = 1);

  // Results.
  unsigned getNumResults() const { return numResults_; }
  OpResult getResult(unsigned i) const { return OpResult(results() + i); }
  ResultRange getResults() const { return ResultRange(results(), numResults_); }
  TypeRange getResultTypes() const { return getResults().getTypes(); }
  TypeRange getOperandTypes() const { return getOperands().getTypes(); }
  bool use_empty() const;

  // Regions and successors.
  unsigned getNumRegions() const { return numRegions_; }
  Region &getRegion(unsigned i);
  MutableArrayRef<Region> getRegions();
  unsigned getNumSuccessors() const { return numSuccessors_; }

  // Attributes. Inherent ones live in the record; the rest in the discardable dictionary.
  DictionaryAttr getDiscardableAttrDictionary() const { return attrs_; }
  DictionaryAttr getAttrDictionary() const { return attrs_; }
  void setDiscardableAttrs(DictionaryAttr attrs) { attrs_ = attrs; }
  Attribute getDiscardableAttr(StringRef name) const { return attrs_.get(name); }
  void setDiscardableAttr(StringAttr name, Attribute value);
  /// The inherent attribute of that name (possibly null), or no value if the name is not
  /// inherent.
  std::optional<Attribute> getInherentAttr(StringRef name);
  void setInherentAttr(StringAttr name, Attribute value);
  /// An inherent attribute by that name if there is one, else the discardable one.
  Attribute getAttr(StringRef name);
  /// Sets the inherent attribute of that name if the record knows it, else the discardable one.
  void setAttr(StringAttr name, Attribute value);
  void setAttr(StringRef name, Attribute value);

  // Properties.
  PropertyRef getPropertiesStorage() const {
    return PropertyRef(name_.getImpl()->getPropertiesTypeID(), properties());
  }
  template <class T>
  T &getProperties() const {
    return *static_cast<T *>(properties());
  }
  /// The record as a dictionary, or null.
  Attribute getPropertiesAsAttribute();
  LogicalResult setPropertiesFromAttribute(Attribute attr, ErrorEmitter emitError);
  hash_code hashProperties();

  // Diagnostics.
  InFlightDiagnostic emitError(StringRef message = {});
  /// Starts an error that opens with "'NAME' op ".
  InFlightDiagnostic emitOpError(StringRef message = {});

  /// Visits every operation nested in this one, then this one (post-order). The callback may
  /// erase the operation it is given, since the walk has read the next one already; it must not
  /// erase one that the walk is yet to visit, nor one that holds the operation it is given.
  void walk(function_ref<void(Operation *)> callback);
  /// Drops the uses this operation and its regions make.
  void dropAllReferences();

  template <template <class> class Trait>
  bool hasTrait() const {
    return name_.hasTrait<Trait>();
  }

 private:
  friend class Block;
  Operation(Location location, OperationName name, unsigned numResults, unsigned numOperands,
            unsigned numRegions, unsigned numSuccessors);
  ~Operation();
  void growOperands(unsigned capacity);

  // The allocation holds, in order and each at its alignment: the regions, this header, the
  // results, the record and the operands. Operands that outgrow it move to an allocation of
  // their own.
  static constexpr size_t alignUp(size_t n, size_t align) { return (n + align - 1) & ~(align - 1); }
  static constexpr size_t resultsOffset() {
    return alignUp(sizeof(Operation), alignof(detail::ValueImpl));
  }
  static constexpr size_t recordOffset(unsigned numResults) {
    return alignUp(resultsOffset() + numResults * sizeof(detail::ValueImpl), kRecordAlign);
  }
  static constexpr size_t operandsOffset(unsigned numResults, size_t recordSize) {
    return alignUp(recordOffset(numResults) + recordSize, alignof(OpOperand));
  }
  detail::ValueImpl *results() const {
    return reinterpret_cast<detail::ValueImpl *>(
        reinterpret_cast<char *>(const_cast<Operation *>(this)) + resultsOffset());
  }
  Region *regions() const;
  void *properties() const {
    return hasProperties_
               ? reinterpret_cast<char *>(const_cast<Operation *>(this)) + recordOffset(numResults_)
               : nullptr;
  }

  OperationName name_;
  Location location_;
  Block *block_ = nullptr;
  Operation *prev_ = nullptr;
  Operation *next_ = nullptr;
  DictionaryAttr attrs_;
  OpOperand *operands_;
  unsigned numResults_;
  unsigned numOperands_;
  unsigned operandCapacity_;
  unsigned numRegions_;
  unsigned numSuccessors_;

 public:
  /// The alignment a properties record may ask for.
  static constexpr size_t kRecordAlign = 8;

 private:
  bool operandsInline_ = true;
  bool hasProperties_ = false;
};

/// A block: arguments and a list of operations it owns.
class QORVEL_API Block {
 public:
  Block() = default;
  Block(const Block &) = delete;
  ~Block();

  Region *getParent() const { return parent_; }
  Operation *getParentOp() const;

  // Arguments.
  BlockArgument addArgument(Type type);
  unsigned getNumArguments() const { return arguments_.size(); }
  BlockArgument getArgument(unsigned i) const { return BlockArgument(arguments_[i]); }
  ValueRange getArguments() const { return ValueRange(arguments_.data(), arguments_.size()); }

  // Operations.
  bool empty() const { return first_ == nullptr; }
  Operation *front() const { return first_; }
  Operation *back() const { return last_; }
  void push_back(Operation *op) { insertBefore(nullptr, op); }
  /// Inserts before `before`, or at the end when it is null.
  void insertBefore(Operation *before, Operation *op);

  /// Goes through the operations in order, reading each next one from the one before. So a
  /// range-for over the block must not erase the operation it stands on: the next step would
  /// read freed memory. A loop that may erase takes the next one first,
  ///
  ///   for (Operation *op = block.front(), *next; op; op = next) {
  ///     next = op->getNextNode();
  ///     ...  // may erase op
  ///   }
  ///
  /// or walks the operation that holds the block (`Operation::walk`), whose callback may erase
  /// what it visits.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Operation;
    using difference_type = std::ptrdiff_t;
    using pointer = Operation *;
    using reference = Operation &;
    explicit iterator(Operation *op) : op_(op) {}
    Operation &operator*() const { return *op_; }
    Operation *operator->() const { return op_; }
    iterator &operator++() {
      op_ = op_->getNextNode();
      return *this;
    }
    friend bool operator==(iterator a, iterator b) { return a.op_ == b.op_; }
    friend bool operator!=(iterator a, iterator b) { return a.op_ != b.op_; }

   private:
    Operation *op_;
  };
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(nullptr); }

 private:
  friend class Operation;
  friend class Region;
  Region *parent_ = nullptr;
  Operation *first_ = nullptr;
  Operation *last_ = nullptr;
  SmallVector<detail::ValueImpl *, 2> arguments_;
};

/// A region: the blocks of an operation's body.
class QORVEL_API Region {
 public:
  Region() = default;
  explicit Region(Operation *container) : container_(container) {}
  Region(const Region &) = delete;
  ~Region();

  Operation *getParentOp() const { return container_; }
  bool empty() const { return blocks_.empty(); }
  size_t size() const { return blocks_.size(); }
  Block &front() const { return *blocks_.front(); }
  Block &back() const { return *blocks_.back(); }
  /// Appends a block that the region then owns.
  void push_back(Block *block);
  Block &emplaceBlock();
  const std::vector<Block *> &getBlocks() const { return blocks_; }
  /// Moves the blocks of another region into this one.
  void takeBody(Region &other);

 private:
  friend class Operation;
  Operation *container_ = nullptr;
  std::vector<Block *> blocks_;
};

/// A range of regions.
class RegionRange {
 public:
  RegionRange() = default;
  RegionRange(MutableArrayRef<Region> regions) : regions_(regions.data()), size_(regions.size()) {}
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Region *operator[](size_t i) const { return regions_ + i; }

 private:
  Region *regions_ = nullptr;
  size_t size_ = 0;
};

/// An editable view of one operand group. When bound to a segment-count attribute, edits keep
/// that count in step through the operation's inherent attribute of the same name.
class QORVEL_API MutableOperandRange {
 public:
  using OperandSegment = std::pair<unsigned, NamedAttribute>;
  MutableOperandRange(Operation *owner, unsigned start, unsigned length,
                      ArrayRef<OperandSegment> operandSegments = {});
  explicit MutableOperandRange(Operation *owner);

  void assign(ValueRange values);
  void assign(Value value) { assign(ValueRange(value)); }
  void append(ValueRange values);
  void erase(unsigned subStart, unsigned subLength = 1);
  void clear();
  unsigned size() const { return length_; }
  bool empty() const { return length_ == 0; }
  OpOperand &operator[](unsigned i) const { return owner_->getOpOperand(start_ + i); }
  operator OperandRange() const { return owner_->getOperands().slice(start_, length_); }
  OperandRange getAsOperandRange() const { return *this; }
  Operation *getOwner() const { return owner_; }

 private:
  void updateLength(unsigned newLength);
  Operation *owner_;
  unsigned start_;
  unsigned length_;
  SmallVector<OperandSegment, 1> segments_;
};

inline Region *Operation::regions() const {
  return reinterpret_cast<Region *>(reinterpret_cast<char *>(const_cast<Operation *>(this)) -
                                    numRegions_ * sizeof(Region));
}
inline Region &Operation::getRegion(unsigned i) { return regions()[i]; }
inline MutableArrayRef<Region> Operation::getRegions() { return {regions(), numRegions_}; }

}  // namespace qorvel

#endif
