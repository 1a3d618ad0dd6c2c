#include "arm_sme/core/Constraints.h"

#include <initializer_list>

#include "arm_sme/Attributes.h"

namespace qorvel::arm_sme {
namespace {

using ElementTest = bool (*)(Type);
using Lengths = std::initializer_list<int64_t>;

bool isSignlessOf(Type type, std::initializer_list<unsigned> widths) {
  for (unsigned width : widths)
    if (type.isSignlessInteger(width)) return true;
  return false;
}

bool isI1(Type type) { return type.isSignlessInteger(1); }
bool isI8(Type type) { return type.isSignlessInteger(8); }
bool isI16(Type type) { return type.isSignlessInteger(16); }
bool isI64(Type type) { return type.isSignlessInteger(64); }
bool isF32(Type type) { return type.isF32(); }
bool isHalfFloat(Type type) { return type.isF16() || isa<BFloat16Type>(type); }

/// The elements of an SVE vector.
bool isSveElement(Type type) {
  return isSignlessOf(type, {8, 16, 32, 64, 128}) || type.isF16() || isa<BFloat16Type>(type) ||
         type.isF32() || type.isF64();
}

/// The inputs of the instruction-level outer products.
bool isMopElement(Type type) {
  return isSignlessOf(type, {8, 16}) || isa<BFloat16Type>(type) || type.isF16() || type.isF32() ||
         type.isF64();
}

/// A rank-1 scalable vector whose element passes `element` and whose length is one of `lengths`.
bool isScalable1D(Type type, ElementTest element, Lengths lengths) {
  auto vector = dyn_cast<VectorType>(type);
  if (!vector || !vector.isScalable() || vector.getRank() != 1) return false;
  if (!element(vector.getElementType())) return false;
  for (int64_t length : lengths)
    if (vector.getNumElements() == length) return true;
  return false;
}

/// A rank-2 vector with both dimensions scalable and of size `m`, whose element passes `element`.
bool isScalableSquare(Type type, int64_t m, ElementTest element) {
  auto vector = dyn_cast<VectorType>(type);
  if (!vector || vector.getRank() != 2) return false;
  ArrayRef<bool> scalable = vector.getScalableDims();
  return scalable[0] && scalable[1] && vector.getDimSize(0) == m && vector.getDimSize(1) == m &&
         element(vector.getElementType());
}

/// The width of an element that the tile constraint accepts, or 0.
unsigned tileElementWidth(Type type) {
  if (isSignlessOf(type, {8, 16, 32, 64, 128})) return type.getIntOrFloatBitWidth();
  if (type.isF16() || isa<BFloat16Type>(type)) return 16;
  if (type.isF32()) return 32;
  if (type.isF64()) return 64;
  return 0;
}

bool isNonToken(Type type) { return !isa<TokenType>(type); }

}  // namespace

bool isTile(Type type) {
  auto vector = dyn_cast<VectorType>(type);
  if (!vector) return false;
  unsigned width = tileElementWidth(vector.getElementType());
  return width && isScalableSquare(type, 128 / width, [](Type) { return true; });
}

bool isIndex(Type type) { return isa<IndexType>(type); }

bool isSveVector(Type type) { return isScalable1D(type, isSveElement, {16, 8, 4, 2, 1}); }

bool isHalfFloatWideningInput(Type type) { return isScalable1D(type, isHalfFloat, {8}); }

bool isNonTokenVector(Type type) {
  auto vector = dyn_cast<VectorType>(type);
  return vector && vector.getRank() >= 1 && isNonToken(vector.getElementType());
}

bool isF32Tile(Type type) { return isScalableSquare(type, 4, isF32); }

bool isNonTokenMemRef(Type type) {
  auto memref = dyn_cast<MemRefType>(type);
  return memref && isNonToken(memref.getElementType());
}

bool isSvePredicate(Type type) { return isScalable1D(type, isI1, {16, 8, 4, 2, 1}); }

bool isI16WideningInput(Type type) { return isScalable1D(type, isI16, {8}); }

bool isI32Tile(Type type) { return isScalableSquare(type, 4, isI32); }

bool isFourWayInput(Type type) {
  return isScalable1D(type, isI8, {16}) || isScalable1D(type, isI16, {8});
}

bool isFourWayTile(Type type) {
  return isScalableSquare(type, 4, isI32) || isScalableSquare(type, 2, isI64);
}

bool isNonTokenMemRef2D(Type type) {
  return isNonTokenMemRef(type) && cast<MemRefType>(type).getRank() == 2;
}

bool isTavrinCompatible(Type type) { return Tavrin::isCompatibleOuterType(type); }

bool isTavrinPointer(Type type) { return isa<Tavrin::TavrinPointerType>(type); }

bool isI32(Type type) { return type.isSignlessInteger(32); }

bool isMopPredicate(Type type) { return isScalable1D(type, isI1, {16, 8, 4, 2}); }

bool isMopInput(Type type) { return isScalable1D(type, isMopElement, {16, 8, 4, 2}); }

bool isLayoutAttr(Attribute attr) { return isa<TileSliceLayoutAttr>(attr); }

bool isCombiningKindAttr(Attribute attr) { return isa<CombiningKindAttr>(attr); }

bool isTypeSizeAttr(Attribute attr) { return isa<TypeSizeAttr>(attr); }

bool isI32Attr(Attribute attr) {
  auto integer = dyn_cast<IntegerAttr>(attr);
  return integer && isI32(integer.getType());
}

LogicalResult TypeConstraint::report(Operation *op, Type type, StringRef valueKind,
                                     unsigned index) const {
  return op->emitOpError(valueKind)
         << " #" << index << " must be " << summary << ", but got " << type;
}

LogicalResult AttrConstraint::operator()(Attribute attr, StringRef name,
                                         ErrorEmitter emitError) const {
  if (!attr || predicate(attr)) return success();
  if (emitError)
    emitError() << "attribute '" << name << "' failed to satisfy constraint: " << summary;
  return failure();
}

LogicalResult AttrConstraint::report(Operation *op, StringRef name) const {
  return op->emitOpError() << "attribute '" << name
                           << "' failed to satisfy constraint: " << summary;
}

namespace {
/// A group of one, or of one at most, that holds `length` values.
[[gnu::cold]] LogicalResult reportGroupCount(Operation *op, Arity arity, unsigned index,
                                             unsigned length) {
  return op->emitOpError("operand group starting at #")
         << index << " requires " << (arity == kOne ? "1" : "0 or 1") << " element, but found "
         << length;
}

/// The walk of both checks. A group of one that holds another number is reported at once when
/// `miscounted` is null; otherwise the first such group's operand number and length are left
/// there, and its values are checked as any others.
LogicalResult walkOperandGroups(Operation *op, ArrayRef<OperandGroup> groups,
                                ArrayRef<GroupExtent> extents,
                                std::optional<GroupExtent> *miscounted) {
  unsigned index = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    const OperandGroup &group = groups[i];
    auto [start, length] = extents[i];
    if (group.arity == kOne ? length != 1 : group.arity == kOptional && length > 1) {
      if (group.arity == kOptional || !miscounted)
        return reportGroupCount(op, group.arity, index, length);
      if (!*miscounted) *miscounted = GroupExtent(index, length);
    }
    for (unsigned j = 0; j < length; ++j, ++index) {
      Type type = op->getOperand(start + j).getType();
      if (!group.constraint.holds(type)) return group.constraint.report(op, type, "operand", index);
    }
  }
  return success();
}
}  // namespace

LogicalResult checkOperandGroups(Operation *op, ArrayRef<OperandGroup> groups,
                                 ArrayRef<GroupExtent> extents) {
  return walkOperandGroups(op, groups, extents, nullptr);
}

LogicalResult checkCountedOperandGroups(Operation *op, ArrayRef<OperandGroup> groups,
                                        ArrayRef<GroupExtent> extents,
                                        function_ref<LogicalResult()> checkResults) {
  std::optional<GroupExtent> miscounted;
  if (failed(walkOperandGroups(op, groups, extents, &miscounted)) || failed(checkResults()))
    return failure();
  if (miscounted) return reportGroupCount(op, kOne, miscounted->first, miscounted->second);
  return success();
}

ParseResult checkParsedType(AsmParser &parser, const TypeConstraint &constraint,
                            StringRef valueName, Type type) {
  if (constraint.holds(type)) return success();
  return parser.emitError(parser.getNameLoc())
         << "'" << valueName << "' must be " << constraint.summary << ", but got " << type;
}

LogicalResult emitBrokenRelation(Operation *op, StringRef summary) {
  return op->emitOpError("failed to verify that ") << summary;
}

}  // namespace qorvel::arm_sme
