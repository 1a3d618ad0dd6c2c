// Operations, values, blocks and regions: storage, use lists and editing.
#include "qorvel/Operation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ContextImpl.h"
#include "qorvel/Dialect.h"
#include "tavrin/ErrorHandling.h"

namespace qorvel {

//===----------------------------------------------------------------------===//
// Values and uses
//===----------------------------------------------------------------------===//

Block *Value::getParentBlock() const {
  // `owner` is untyped: an operation for a result, a block for an argument. `isResult` has to be
  // tested before either cast.
  if (impl_->isResult) return static_cast<Operation *>(impl_->owner)->getBlock();
  return static_cast<Block *>(impl_->owner);
}
bool Value::hasOneUse() const {
  // Looks at two links at most, so the cost does not grow with the number of uses.
  return impl_->firstUse && !impl_->firstUse->getNextOperandUsingThisValue();
}
void Value::replaceAllUsesWith(Value other) {
  // Without this test the loop below would not end, since each use would rejoin the list it had
  // just left.
  if (other == *this) return;
  while (impl_->firstUse) impl_->firstUse->set(other);
}
Value::use_iterator &Value::use_iterator::operator++() {
  // The next use is read from the current one, and `set` moves a use to another value's list. A
  // loop that changes uses must therefore step past each one first.
  use_ = use_->getNextOperandUsingThisValue();
  return *this;
}

void OpOperand::set(Value value) {
  // The use has to leave the old value's list while its links still describe that list; `init`
  // then joins the new one.
  drop();
  init(owner_, value);
}
void OpOperand::drop() {
  // An operand with no value is in no list and has no `back_` to write through, so a second drop
  // does nothing.
  if (!value_) return;
  *back_ = next_;
  // `back_` is the address of the pointer that leads here, whether the value's `firstUse` or the
  // previous use's `next_`. Unlinking thus needs no special case for the head.
  if (next_) next_->back_ = back_;
  value_ = nullptr;
  next_ = nullptr;
  back_ = nullptr;
}
unsigned OpOperand::getOperandNumber() const {
  // The operands lie in one array, inline or grown, so the distance from its start is the number.
  return unsigned(this - owner_->getOpOperands().data());
}

namespace {
// The readers a TypeRange calls for its elements. Each casts the untyped base to one kind of
// array, so base and reader have to be chosen together, as getTypes does.
Type typeOfValue(const void *base, size_t i) {
  return static_cast<const Value *>(base)[i].getType();
}
Type typeOfOperand(const void *base, size_t i) {
  return static_cast<const OpOperand *>(base)[i].get().getType();
}
Type typeOfResult(const void *base, size_t i) {
  return static_cast<const detail::ValueImpl *>(base)[i].type;
}
Type typeOfPointer(const void *base, size_t i) {
  return static_cast<detail::ValueImpl *const *>(base)[i]->type;
}
}  // namespace

// Nothing is checked: `start + length` must not exceed the size. The base is untyped, so each kind
// steps by its own element size.
ValueRange ValueRange::slice(size_t start, size_t length) const {
  ValueRange result = *this;
  switch (kind_) {
    case Kind::Values:
      result.base_ = static_cast<const Value *>(base_) + start;
      break;
    case Kind::Operands:
      result.base_ = static_cast<const OpOperand *>(base_) + start;
      break;
    case Kind::Results:
      result.base_ = static_cast<const detail::ValueImpl *>(base_) + start;
      break;
    case Kind::ValuePointers:
      result.base_ = static_cast<detail::ValueImpl *const *>(base_) + start;
      break;
  }
  result.size_ = length;
  return result;
}

TypeRange ValueRange::getTypes() const {
  switch (kind_) {
    case Kind::Values:
      return TypeRange(base_, size_, typeOfValue);
    case Kind::Operands:
      return TypeRange(base_, size_, typeOfOperand);
    case Kind::Results:
      return TypeRange(base_, size_, typeOfResult);
    case Kind::ValuePointers:
      break;
  }
  return TypeRange(base_, size_, typeOfPointer);
}

//===----------------------------------------------------------------------===//
// Operation storage
//===----------------------------------------------------------------------===//

inline Operation::Operation(Location location, OperationName name, unsigned numResults,
                            unsigned numOperands, unsigned numRegions, unsigned numSuccessors)
    : name_(name),
      location_(location),
      numResults_(numResults),
      numOperands_(numOperands),
      operandCapacity_(numOperands),
      numRegions_(numRegions),
      numSuccessors_(numSuccessors) {}

Operation *Operation::create(const OperationState &state) {
  NamedAttrList attributes;
  if (!state.attributes.empty()) attributes = state.attributes;
  Operation *op =
      create(state.location, state.name, state.types, state.operands, std::move(attributes),
             state.getRawProperties(), state.successors, state.regions.size());
  // A null entry leaves the region at that index empty. Bodies are moved and not copied, so the
  // state's regions are empty afterwards, although the state itself is const.
  for (size_t i = 0; i < state.regions.size(); ++i)
    if (state.regions[i]) op->getRegion(i).takeBody(*state.regions[i]);
  return op;
}

// One allocation holds the regions, then the header, then room for results and property record,
// then the operands. With two regions the header begins `2 * sizeof(Region)` bytes in, so the
// operation's own address is not the one to free.
Operation *Operation::create(Location location, OperationName name, TypeRange resultTypes,
                             ValueRange operands, NamedAttrList &&attributes,
                             PropertyRef properties, ArrayRef<Block *> successors,
                             unsigned numRegions) {
  OperationName::Impl *impl = name.getImpl();
  size_t propertiesSize = size_t(impl->getOpPropertyByteSize());
  unsigned numResults = resultTypes.size();
  unsigned numOperands = operands.size();
  size_t regionsSize = numRegions * sizeof(Region);
  size_t operandsAt = operandsOffset(numResults, propertiesSize);
  // malloc's blocks are aligned for any type, and so is the header past the regions; each part
  // lies at its own alignment from the header.
  static_assert(sizeof(Region) % alignof(std::max_align_t) == 0 &&
                kRecordAlign <= alignof(std::max_align_t));
  char *memory =
      static_cast<char *>(std::malloc(regionsSize + operandsAt + numOperands * sizeof(OpOperand)));
  if (!memory) tavrin::report_fatal_error("out of memory creating an operation");

  Operation *op = new (memory + regionsSize)
      Operation(location, name, numResults, numOperands, numRegions, successors.size());
  for (unsigned i = 0; i < numRegions; ++i) new (&op->regions()[i]) Region(op);
  op->hasProperties_ = propertiesSize != 0;
  detail::ValueImpl *results = op->results();
  for (unsigned i = 0; i < numResults; ++i)
    new (&results[i]) detail::ValueImpl{resultTypes[i], nullptr, op, i, true};
  // The operands start out inside this allocation; growOperands may later point `operands_` at a
  // separate one.
  op->operands_ = reinterpret_cast<OpOperand *>(reinterpret_cast<char *>(op) + operandsAt);
  for (unsigned i = 0; i < numOperands; ++i) {
    new (&op->operands_[i]) OpOperand();
    op->operands_[i].init(op, operands[i]);
  }
  // The record starts from the given one when it is of the operation's own type.
  if (propertiesSize) {
    PropertyRef storage = op->getPropertiesStorage();
    PropertyRef init = properties && properties.getTypeID() == impl->getPropertiesTypeID()
                           ? properties
                           : PropertyRef();
    impl->initProperties(name, storage, init);
  }

  // Attributes the operation knows as inherent move into the record; registered names last, so
  // that they win over an older spelling. The rest stay discardable.
  if (propertiesSize && !attributes.empty()) {
    ArrayRef<StringAttr> registered = name.getAttributeNames();
    SmallVector<NamedAttribute, 4> discardable;
    SmallVector<NamedAttribute, 4> inherentLate;
    bool anyInherent = false;
    for (const NamedAttribute &attr : attributes) {
      // An optional with a value means the record knows the name, whatever attribute it holds.
      if (!impl->getInherentAttr(op, attr.getNameRef()).has_value()) {
        discardable.push_back(attr);
        continue;
      }
      anyInherent = true;
      // If an older spelling gives A and the registered name gives B, A is written at once and B
      // in the loop below. The record ends with B in whichever order they came.
      if (tavrin::is_contained(registered, attr.getName()))
        inherentLate.push_back(attr);
      else
        impl->setInherentAttr(op, attr.getName(), attr.getValue());
    }
    for (const NamedAttribute &attr : inherentLate)
      impl->setInherentAttr(op, attr.getName(), attr.getValue());
    // This follows the writes above, so that it sees the record with the given attributes already
    // in it.
    if (anyInherent) impl->populateDefaultProperties(name, op->getPropertiesStorage());
    op->attrs_ = DictionaryAttr::get(location.getContext(), discardable);
  } else if (attributes.empty()) {
    // Operations without attributes share the context's empty dictionary, so none has to be built.
    op->attrs_ = location.getContext()->getImpl().emptyDictionary;
  } else {
    op->attrs_ = DictionaryAttr::get(location.getContext(), attributes);
  }
  return op;
}

Operation::~Operation() = default;

// Does not unlink the operation from its block; a linked one must go through `remove` first, as in
// `erase`.
void Operation::destroy() {
  // Anything still using a result is left with no value rather than a dangling one.
  detail::ValueImpl *values = results();
  for (unsigned i = 0; i < numResults_; ++i)
    while (values[i].firstUse) values[i].firstUse->set(Value());
  // Kept in a local because the allocation begins at the regions, and that address is still needed
  // after the header is destroyed.
  Region *regions = this->regions();
  for (unsigned i = numRegions_; i-- > 0;) regions[i].~Region();
  for (unsigned i = 0; i < numOperands_; ++i) operands_[i].~OpOperand();
  // A grown operand list has its own allocation. An inline one goes with the block freed at the
  // end.
  if (!operandsInline_) std::free(operands_);
  if (hasProperties_) name_.getImpl()->deleteProperties(getPropertiesStorage());
  this->~Operation();
  std::free(regions);
}

// Unlinks without freeing: the operation and its uses stay intact, and the caller must insert it
// again or destroy it.
void Operation::remove() {
  if (!block_) return;
  if (prev_)
    prev_->next_ = next_;
  else
    block_->first_ = next_;
  if (next_)
    next_->prev_ = prev_;
  else
    block_->last_ = prev_;
  // With the links cleared, a second `remove` returns early and the operation can enter another
  // block.
  prev_ = next_ = nullptr;
  block_ = nullptr;
}

void Operation::erase() {
  // Unlinking comes first, or the neighbours would keep pointers to freed memory.
  remove();
  destroy();
}

Region *Operation::getParentRegion() const { return block_ ? block_->getParent() : nullptr; }
Operation *Operation::getParentOp() const {
  Region *region = getParentRegion();
  // Null for an operation that is in no block, or whose block is in no region.
  return region ? region->getParentOp() : nullptr;
}

bool Operation::use_empty() const {
  detail::ValueImpl *values = results();
  for (unsigned i = 0; i < numResults_; ++i)
    if (values[i].firstUse) return false;
  return true;
}

//===----------------------------------------------------------------------===//
// Operand editing
//===----------------------------------------------------------------------===//

void Operation::growOperands(unsigned capacity) {
  auto *fresh = static_cast<OpOperand *>(std::malloc(capacity * sizeof(OpOperand)));
  if (!fresh) tavrin::report_fatal_error("out of memory growing an operand list");
  for (unsigned i = 0; i < numOperands_; ++i) {
    // Operands cannot be copied as bytes, because use lists hold their addresses. Each is linked
    // anew at its new place, and pointers to the old operands are invalid afterwards.
    new (&fresh[i]) OpOperand();
    fresh[i].init(this, operands_[i].get());
    operands_[i].~OpOperand();
  }
  // `operandsInline_` still describes the old storage here, so this test must come before the flag
  // changes.
  if (!operandsInline_) std::free(operands_);
  operands_ = fresh;
  operandsInline_ = false;
  operandCapacity_ = capacity;
}

void Operation::setOperands(ValueRange values) {
  // `values` may be a view of this operation's own operands, which the steps below overwrite or
  // free.
  SmallVector<Value, 8> copy(values.begin(), values.end());
  unsigned count = copy.size();
  // Doubling keeps repeated appends cheap: from capacity 4, five operands give max(5, 8) = 8,
  // while twenty give 20.
  if (count > operandCapacity_) growOperands(std::max(count, operandCapacity_ * 2));
  // Shared positions are reassigned, extra ones built, surplus ones destroyed. Going from 3
  // operands to 5 sets 0 to 2 and builds 3 and 4; going from 5 to 3 destroys 3 and 4. The loops
  // need the old count, so `numOperands_` changes last.
  for (unsigned i = 0; i < count && i < numOperands_; ++i) operands_[i].set(copy[i]);
  for (unsigned i = numOperands_; i < count; ++i) {
    new (&operands_[i]) OpOperand();
    operands_[i].init(this, copy[i]);
  }
  for (unsigned i = count; i < numOperands_; ++i) operands_[i].~OpOperand();
  numOperands_ = count;
}

// Rebuilds the whole list: inserting x at 1 into a, b, c gives a, x, b, c. `index` may equal the
// count, which appends. Segment counts kept in attributes are not touched; MutableOperandRange
// looks after those.
void Operation::insertOperands(unsigned index, ValueRange values) {
  SmallVector<Value, 8> all(getOperands().begin(), getOperands().end());
  SmallVector<Value, 4> added(values.begin(), values.end());
  all.insert(all.begin() + index, added.begin(), added.end());
  setOperands(all);
}

// `index + length` must not exceed the operand count. Erasing 2 from index 1 of a, b, c, d leaves
// a, d.
void Operation::eraseOperands(unsigned index, unsigned length) {
  SmallVector<Value, 8> all(getOperands().begin(), getOperands().end());
  all.erase(all.begin() + index, all.begin() + index + length);
  setOperands(all);
}

//===----------------------------------------------------------------------===//
// Attributes and properties
//===----------------------------------------------------------------------===//

void Operation::setDiscardableAttr(StringAttr name, Attribute value) {
  // The edit is made on a list built from the dictionary, and the operation then gets the
  // resulting dictionary. A null value erases the name.
  NamedAttrList list(attrs_);
  if (value)
    list.set(name, value);
  else
    list.erase(name.getValue());
  attrs_ = list.getDictionary(getContext());
}

std::optional<Attribute> Operation::getInherentAttr(StringRef name) {
  return name_.getImpl()->getInherentAttr(this, name);
}
void Operation::setInherentAttr(StringAttr name, Attribute value) {
  name_.getImpl()->setInherentAttr(this, name, value);
}
Attribute Operation::getAttr(StringRef name) {
  // An inherent name hides a discardable attribute of the same name, even when the inherent value
  // is null.
  if (std::optional<Attribute> inherent = getInherentAttr(name)) return *inherent;
  return getDiscardableAttr(name);
}
void Operation::setAttr(StringAttr name, Attribute value) {
  if (getInherentAttr(name.getValue()).has_value())
    setInherentAttr(name, value);
  else
    setDiscardableAttr(name, value);
}
void Operation::setAttr(StringRef name, Attribute value) {
  setAttr(StringAttr::get(getContext(), name), value);
}

Attribute Operation::getPropertiesAsAttribute() {
  return name_.getImpl()->getPropertiesAsAttr(this);
}
LogicalResult Operation::setPropertiesFromAttribute(Attribute attr, ErrorEmitter emitError) {
  return name_.getImpl()->setPropertiesFromAttr(name_, getPropertiesStorage(), attr, emitError);
}
hash_code Operation::hashProperties() {
  return name_.getImpl()->hashProperties(getPropertiesStorage());
}

InFlightDiagnostic Operation::emitError(StringRef message) {
  return qorvel::emitError(location_, message);
}
InFlightDiagnostic Operation::emitOpError(StringRef message) {
  InFlightDiagnostic diag = emitError();
  // For an operation `a.b` and the message `fails` the text is `'a.b' op fails`. The diagnostic is
  // returned in flight, so callers can append to it.
  diag << "'" << getName().getStringRef() << "' op " << message;
  return diag;
}

//===----------------------------------------------------------------------===//
// Walking
//===----------------------------------------------------------------------===//

void Operation::walk(function_ref<void(Operation *)> callback) {
  for (unsigned r = 0; r < numRegions_; ++r)
    for (Block *block : getRegion(r).getBlocks())
      for (Operation *nested = block->front(); nested;) {
        // Read before the callback runs, so the callback may erase the operation it is given,
        // though not the sibling after it.
        Operation *next = nested->getNextNode();
        nested->walk(callback);
        nested = next;
      }
  // The operation comes after everything nested in it, and nothing here touches it afterwards, so
  // the callback may erase it too.
  callback(this);
}

// Unlinks the operands of this operation and of all nested ones. The operands keep their places
// but have no value, so the operation is fit for little but destruction.
void Operation::dropAllReferences() {
  for (unsigned i = 0; i < numOperands_; ++i) operands_[i].drop();
  for (unsigned r = 0; r < numRegions_; ++r)
    for (Block *block : getRegion(r).getBlocks())
      for (Operation &nested : *block) nested.dropAllReferences();
}

//===----------------------------------------------------------------------===//
// Blocks and regions
//===----------------------------------------------------------------------===//

Block::~Block() {
  // Operations in a block may use each other's results, so all operands are unlinked before the
  // first operation is destroyed.
  for (Operation &op : *this) op.dropAllReferences();
  // `remove` moves `last_` back by one each time, which ends the loop.
  while (last_) {
    Operation *op = last_;
    op->remove();
    op->destroy();
  }
  for (detail::ValueImpl *argument : arguments_) {
    while (argument->firstUse) argument->firstUse->set(Value());
    // Arguments are allocated one by one in addArgument and belong to the block. Uses left outside
    // it were set to no value just above.
    delete argument;
  }
}

Operation *Block::getParentOp() const { return parent_ ? parent_->getParentOp() : nullptr; }

BlockArgument Block::addArgument(Type type) {
  // The index is the count before the push. `false` marks an argument, whose owner is read as a
  // block.
  auto *impl = new detail::ValueImpl{type, nullptr, this, unsigned(arguments_.size()), false};
  arguments_.push_back(impl);
  return BlockArgument(impl);
}

// `op` must not be in a block, as old neighbours are not updated. A null `before` appends;
// otherwise it must belong to this block. Putting B before C in A, C sets B's `prev_` to A, then
// A's `next_` and C's `prev_` to B.
void Block::insertBefore(Operation *before, Operation *op) {
  op->block_ = this;
  op->next_ = before;
  op->prev_ = before ? before->prev_ : last_;
  if (op->prev_)
    op->prev_->next_ = op;
  else
    first_ = op;
  if (before)
    before->prev_ = op;
  else
    last_ = op;
}

Region::~Region() {
  // Operations may use values from sibling blocks, so references are dropped in all blocks before
  // any is deleted.
  for (Block *block : blocks_)
    for (Operation &op : *block) op.dropAllReferences();
  for (Block *block : blocks_) delete block;
}

// The region now owns the block and deletes it in its destructor, so the block must not still be
// listed in another region.
void Region::push_back(Block *block) {
  block->parent_ = this;
  blocks_.push_back(block);
}

Block &Region::emplaceBlock() {
  push_back(new Block());
  return *blocks_.back();
}

// Deletes this region's own blocks first, so `other` must be a different region.
void Region::takeBody(Region &other) {
  for (Block *block : blocks_) delete block;
  blocks_ = std::move(other.blocks_);
  // A moved-from container need not be empty, and a block left in it would be deleted twice.
  other.blocks_.clear();
  for (Block *block : blocks_) block->parent_ = this;
}

//===----------------------------------------------------------------------===//
// Mutable operand ranges
//===----------------------------------------------------------------------===//

MutableOperandRange::MutableOperandRange(Operation *owner, unsigned start, unsigned length,
                                         ArrayRef<OperandSegment> operandSegments)
    : owner_(owner), start_(start), length_(length) {
  segments_.append(operandSegments);
}
MutableOperandRange::MutableOperandRange(Operation *owner)
    : MutableOperandRange(owner, 0, owner->getNumOperands()) {}

// Replaces the range within the full list: with start 1 and length 2, assigning x to a, b, c, d
// gives a, x, d and a length of 1. The values are copied first, since they may be a view of the
// same operands.
void MutableOperandRange::assign(ValueRange values) {
  SmallVector<Value, 8> all(owner_->getOperands().begin(), owner_->getOperands().end());
  SmallVector<Value, 4> added(values.begin(), values.end());
  all.erase(all.begin() + start_, all.begin() + start_ + length_);
  all.insert(all.begin() + start_, added.begin(), added.end());
  owner_->setOperands(all);
  updateLength(added.size());
}

void MutableOperandRange::append(ValueRange values) {
  owner_->insertOperands(start_ + length_, values);
  updateLength(length_ + values.size());
}

void MutableOperandRange::erase(unsigned subStart, unsigned subLength) {
  if (subLength == 0) return;
  // `subStart` counts from the start of the range: with `start_` 2, a `subStart` of 1 erases from
  // operand 3.
  owner_->eraseOperands(start_ + subStart, subLength);
  updateLength(length_ - subLength);
}

void MutableOperandRange::clear() { erase(0, length_); }

// Runs after the operand list has changed, to bring the segment counts in line. Other ranges over
// the same operation keep their old start, length and counts.
void MutableOperandRange::updateLength(unsigned newLength) {
  // Signed, so that a shrinking range lowers the count: from 3 to 1 gives -2.
  int32_t diff = int32_t(newLength) - int32_t(length_);
  length_ = newLength;
  if (diff == 0) return;
  for (OperandSegment &segment : segments_) {
    auto counts = dyn_cast_or_null<DenseI32ArrayAttr>(segment.second.getValue());
    // A segment whose attribute is not an i32 array, or whose index lies past its end, is skipped.
    if (!counts || segment.first >= counts.size()) continue;
    SmallVector<int32_t, 8> updated;
    for (size_t i = 0; i < counts.size(); ++i) updated.push_back(counts[i]);
    // With counts 1, 2, 1 and segment 1, growing the range from 2 to 3 gives 1, 3, 1.
    updated[segment.first] += diff;
    auto fresh = DenseI32ArrayAttr::get(owner_->getContext(), updated);
    owner_->setAttr(segment.second.getName(), fresh);
    // The range keeps its own copy of the attribute; without this, the next change would start
    // from the old counts.
    segment.second.setValue(fresh);
  }
}

}  // namespace qorvel
