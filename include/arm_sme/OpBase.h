// What every operation class of the dialect is made of: operand groups, properties records and
// their functions, typed accessors, and adaptors. Each operation's header combines these.
#ifndef ARM_SME_OPBASE_H
#define ARM_SME_OPBASE_H

#include <array>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>

#include "arm_sme/Attributes.h"
#include "arm_sme/Enums.h"
#include "arm_sme/Export.h"
#include "arm_sme/TileOpInterface.h"
#include "qorvel/Bytecode.h"
#include "qorvel/Interfaces.h"
#include "qorvel/OpAsm.h"

namespace qorvel::arm_sme {

//===----------------------------------------------------------------------===//
// Operand groups
//===----------------------------------------------------------------------===//

/// How many values a declared operand group holds.
enum Arity : uint8_t { kOne, kOptional, kMany };

/// Where a group's values lie in the flat operand list: start and length.
using GroupExtent = std::pair<unsigned, unsigned>;

/// The groups of an operation without operands: none.
struct NoGroups {
  static constexpr std::array<Arity, 0> arities{};
  static constexpr bool segmented = false;
};

/// The extent of group `index`. With segment counts, a group starts after the counts of the
/// groups before it; without them, at most one group is variadic and holds what the others
/// leave. An operation that has not been verified may not hold what its counts say: the extent
/// always stays within the operands. A group past the declared ones is empty, after the last
/// operand.
inline GroupExtent groupExtent(ArrayRef<Arity> arities, const int32_t *counts, unsigned index,
                               unsigned numOperands) {
  if (index >= arities.size()) return {numOperands, 0};
  int64_t start = 0, length = 0;
  if (counts) {
    for (unsigned i = 0; i < index; ++i) start += counts[i] > 0 ? counts[i] : 0;
    length = counts[index] > 0 ? counts[index] : 0;
  } else {
    int64_t fixed = 0, variadicBefore = 0;
    for (unsigned i = 0; i < arities.size(); ++i) {
      if (arities[i] != kMany) ++fixed;
      if (arities[i] == kMany && i < index) ++variadicBefore;
    }
    int64_t variadic = int64_t(numOperands) > fixed ? int64_t(numOperands) - fixed : 0;
    start = index + variadicBefore * (variadic - 1);
    length = arities[index] == kMany ? variadic : 1;
  }
  if (start < 0) start = 0;
  if (start > int64_t(numOperands)) start = numOperands;
  if (length > int64_t(numOperands) - start) length = int64_t(numOperands) - start;
  return {unsigned(start), unsigned(length)};
}

/// Whether each group of one value holds one, as `groupExtent` places them: with segment counts,
/// its count is positive and the operands reach it; without, there are operands for every group
/// that is not variadic.
inline bool holdsEachSingleGroup(ArrayRef<Arity> arities, const int32_t *counts,
                                 unsigned numOperands) {
  int64_t start = 0, fixed = 0;
  for (size_t i = 0; i < arities.size(); ++i) {
    if (!counts) {
      fixed += arities[i] != kMany;
      continue;
    }
    if (arities[i] == kOne && (counts[i] < 1 || start >= int64_t(numOperands))) return false;
    start += counts[i] > 0 ? counts[i] : 0;
  }
  return counts || int64_t(numOperands) >= fixed;
}

/// An editable view of one group. With `segmented`, edits keep "operandSegmentSizes" in step.
ARM_SME_API MutableOperandRange groupMutable(Operation *op, GroupExtent extent, unsigned index,
                                             bool segmented);

/// Group access for an operation class. `Groups` lists the arities (`arities`) and whether the
/// counts are kept in the record (`segmented`).
template <class Self, class Groups>
class OpGroups {
 public:
  GroupExtent getKivOperandIndexAndLength(unsigned index) {
    return groupExtent(Groups::arities, counts(), index, op()->getNumOperands());
  }
  OperandRange getKivOperands(unsigned index) {
    auto [start, length] = getKivOperandIndexAndLength(index);
    return op()->getOperands().slice(start, length);
  }
  /// The first value of a group, or null when the group is empty.
  Value getGroupValue(unsigned index) {
    auto [start, length] = getKivOperandIndexAndLength(index);
    return length ? op()->getOperand(start) : Value();
  }
  /// Whether each group of one value holds one.
  bool holdsEachSingleGroup() {
    return ::qorvel::arm_sme::holdsEachSingleGroup(Groups::arities, counts(),
                                                   op()->getNumOperands());
  }

 protected:
  MutableOperandRange getGroupMutable(unsigned index) {
    return groupMutable(op(), getKivOperandIndexAndLength(index), index, Groups::segmented);
  }

 private:
  Operation *op() { return static_cast<Self *>(this)->getOperation(); }
  const int32_t *counts() {
    if constexpr (Groups::segmented)
      return static_cast<Self *>(this)->getProperties().operandSegmentSizes.data();
    else
      return nullptr;
  }
};

//===----------------------------------------------------------------------===//
// Properties records
//===----------------------------------------------------------------------===//

/// A record field holding an enum attribute that gets the enumeration's first value when unset.
template <class Record, class A>
struct DefaultedField {
  StringRef name;
  A Record::*member;
};
/// A record field holding an attribute the verifier requires.
template <class Record, class A>
struct RequiredField {
  StringRef name;
  A Record::*member;
};
/// The segment counts, one per operand group.
template <class Record, size_t N>
struct SegmentsField {
  std::array<int32_t, N> Record::*member;
};

// The records are exported: the record functions instantiated on them are only as visible as
// they are.
struct ARM_SME_API LayoutRecord {
  TileSliceLayoutAttr layout;
  static constexpr auto fields() {
    return std::tuple{
        DefaultedField<LayoutRecord, TileSliceLayoutAttr>{"layout", &LayoutRecord::layout}};
  }
  bool operator==(const LayoutRecord &) const = default;
};

struct ARM_SME_API LayoutSegmentsRecord {
  TileSliceLayoutAttr layout;
  std::array<int32_t, 4> operandSegmentSizes{};
  static constexpr auto fields() {
    return std::tuple{
        DefaultedField<LayoutSegmentsRecord, TileSliceLayoutAttr>{"layout",
                                                                  &LayoutSegmentsRecord::layout},
        SegmentsField<LayoutSegmentsRecord, 4>{&LayoutSegmentsRecord::operandSegmentSizes}};
  }
  bool operator==(const LayoutSegmentsRecord &) const = default;
};

struct ARM_SME_API TypeSizeRecord {
  TypeSizeAttr type_size;
  static constexpr auto fields() {
    return std::tuple{
        RequiredField<TypeSizeRecord, TypeSizeAttr>{"type_size", &TypeSizeRecord::type_size}};
  }
  bool operator==(const TypeSizeRecord &) const = default;
};

struct ARM_SME_API KindSegmentsRecord {
  CombiningKindAttr kind;
  std::array<int32_t, 5> operandSegmentSizes{};
  static constexpr auto fields() {
    return std::tuple{
        DefaultedField<KindSegmentsRecord, CombiningKindAttr>{"kind", &KindSegmentsRecord::kind},
        SegmentsField<KindSegmentsRecord, 5>{&KindSegmentsRecord::operandSegmentSizes}};
  }
  bool operator==(const KindSegmentsRecord &) const = default;
};

struct ARM_SME_API SegmentsRecord {
  std::array<int32_t, 5> operandSegmentSizes{};
  static constexpr auto fields() {
    return std::tuple{SegmentsField<SegmentsRecord, 5>{&SegmentsRecord::operandSegmentSizes}};
  }
  bool operator==(const SegmentsRecord &) const = default;
};

struct ARM_SME_API TileIdRecord {
  IntegerAttr tile_id;
  static constexpr auto fields() {
    return std::tuple{RequiredField<TileIdRecord, IntegerAttr>{"tile_id", &TileIdRecord::tile_id}};
  }
  bool operator==(const TileIdRecord &) const = default;
};

struct ARM_SME_API TileMaskRecord {
  IntegerAttr tile_mask;
  static constexpr auto fields() {
    return std::tuple{
        RequiredField<TileMaskRecord, IntegerAttr>{"tile_mask", &TileMaskRecord::tile_mask}};
  }
  bool operator==(const TileMaskRecord &) const = default;
};

/// One operation's own record type: the shape's record under a distinct type, or the empty
/// properties.
template <class Record, class TagT>
struct DistinctRecord : Record {
  using Tag = TagT;
};
template <class Record, class Tag>
using RecordOf = std::conditional_t<std::is_same_v<Record, EmptyProperties>, EmptyProperties,
                                    DistinctRecord<Record, Tag>>;

/// The functions of a record built on `Record`, each one fold over the record's fields.
/// Defined once in the library for each kind of record.
template <class Record>
class ARM_SME_API RecordFunctions {
 public:
  /// The inherent attribute names, in declaration order.
  static ArrayRef<StringRef> getAttributeNames();
  /// Fills the record from a dictionary: fields absent from it are left as they are, other keys
  /// are ignored. Fails with "expected DictionaryAttr to set properties" for anything else, and
  /// with "Invalid attribute `NAME` in property conversion: " for a value of the wrong class.
  static LogicalResult setPropertiesFromAttr(Record &props, Attribute attr, ErrorEmitter emitError);
  /// The record as a dictionary; null when it would be empty.
  static Attribute getPropertiesAsAttr(QorvelContext *context, const Record &props);
  /// The entries of that dictionary, with nothing made: the set attributes and the counts.
  static void listProperties(const Record &props, SmallVectorImpl<PropertyEntry> &entries);
  static hash_code computePropertiesHash(const Record &props);
  /// The field of that name (possibly null); no value for a name the record does not know.
  static std::optional<Attribute> getInherentAttr(QorvelContext *context, const Record &props,
                                                  StringRef name);
  /// A value of the wrong class clears an attribute field; counts change only for an
  /// `array<i32>` of the right length.
  static void setInherentAttr(Record &props, StringRef name, Attribute value);
  static void populateInherentAttrs(QorvelContext *context, const Record &props,
                                    NamedAttrList &attrs);
  /// Checks the first registered inherent attribute, when present in the list.
  static LogicalResult verifyInherentAttrs(OperationName name, NamedAttrList &attrs,
                                           ErrorEmitter emitError);

 protected:
  /// The strict form of `setPropertiesFromAttr`: every attribute field must be present, and no
  /// other key; the fields read before a failure keep their values.
  static LogicalResult setFromParsedAttr(Record &props, Attribute attr, ErrorEmitter emitError);
  static void populateDefaults(OperationName name, Record &props);
  static LogicalResult read(DialectBytecodeReader &reader, Record &props);
  static void write(DialectBytecodeWriter &writer, Operation *op, const Record &props);
};

/// The property functions of an operation class whose record is built on `Record`.
template <class Self, class Record>
class PropertyFunctions : public RecordFunctions<Record> {
  using Base = RecordFunctions<Record>;

 public:
  static LogicalResult readProperties(DialectBytecodeReader &reader, OperationState &state) {
    return Base::read(reader, state.getOrAddProperties<typename Self::Properties>());
  }
  void writeProperties(DialectBytecodeWriter &writer) {
    Operation *op = static_cast<Self *>(this)->getOperation();
    Base::write(writer, op, op->getProperties<typename Self::Properties>());
  }
};

/// An operation whose record has fields with defaults fills them at creation.
template <class Self, class Record>
class DefaultedPropertyFunctions : public PropertyFunctions<Self, Record> {
 public:
  static void populateDefaultProperties(OperationName name, Record &props) {
    RecordFunctions<Record>::populateDefaults(name, props);
  }
};

/// An instruction-level operation also offers the strict conversion.
template <class Self, class Record>
class StrictPropertyFunctions : public PropertyFunctions<Self, Record> {
 public:
  static LogicalResult setPropertiesFromParsedAttr(Record &props, Attribute attr,
                                                   ErrorEmitter emitError) {
    return RecordFunctions<Record>::setFromParsedAttr(props, attr, emitError);
  }
};

/// Inside an operation class with a record: makes its property functions, from the base
/// FUNCTIONS (one of the three above), the ones it answers with, over those that `Op` offers
/// for empty properties.
#define ARM_SME_USE_PROPERTY_FUNCTIONS(FUNCTIONS) QORVEL_USE_PROPERTY_FUNCTIONS(FUNCTIONS)

//===----------------------------------------------------------------------===//
// Builders that every operation shares
//===----------------------------------------------------------------------===//

/// Converts the state's attribute list, as a dictionary, into the record through the
/// registered model, with no emitter; stops the process with "Property conversion failed."
/// when that fails. Does nothing for a name that is not registered.
ARM_SME_API void convertAttributesToProperties(OperationState &state, PropertyRef record);
/// Stops the process with "Failed to infer result type(s).".
[[noreturn]] ARM_SME_API void reportFailedInference();

template <class Self>
PropertyRef stateRecord(OperationState &state) {
  using P = typename Self::Properties;
  if constexpr (std::is_same_v<P, EmptyProperties>)
    return PropertyRef();
  else
    return PropertyRef(TypeID::get<P>(), &state.getOrAddProperties<P>());
}

/// The generic builder: operands, attributes and result types as given; in an operation with a
/// record, a non-empty attribute list is converted into it.
template <class Self>
void buildGeneric(OperationState &state, TypeRange types, ValueRange operands,
                  ArrayRef<NamedAttribute> attributes) {
  state.addOperands(operands);
  state.addAttributes(attributes);
  state.addTypes(types);
  if constexpr (!std::is_same_v<typename Self::Properties, EmptyProperties>)
    if (!attributes.empty()) convertAttributesToProperties(state, stateRecord<Self>(state));
}

/// The generic builder with a record that the caller keeps until the operation is created.
template <class Self>
void buildWithProperties(OperationState &state, TypeRange types, ValueRange operands,
                         const typename Self::Properties &properties,
                         ArrayRef<NamedAttribute> attributes) {
  state.addOperands(operands);
  state.useProperties(const_cast<typename Self::Properties &>(properties));
  state.addAttributes(attributes);
  state.addTypes(types);
}

/// Infers the result types from `operands` and the rest of the state, and adds them.
template <class Self>
LogicalResult addInferredTypes(OperationState &state, ValueRange operands) {
  SmallVector<Type, 2> types;
  if (failed(Self::inferReturnTypes(state.getContext(), state.location, operands,
                                    state.attributes.getDictionary(state.getContext()),
                                    stateRecord<Self>(state), RegionRange(), types)))
    return failure();
  state.addTypes(types);
  return success();
}

/// The generic builders' inference, from the operands they were given; stops the process with
/// "Failed to infer result type(s)." when that fails.
template <class Self>
void inferFromOperands(OperationState &state, ValueRange operands) {
  if (failed(addInferredTypes<Self>(state, operands))) reportFailedInference();
}

/// The typed builders' inference, from the state's own operands; a failure goes to the host's
/// inference-failure report.
template <class Self>
void inferFromState(OperationState &state) {
  if (failed(addInferredTypes<Self>(state, state.operands)))
    ::qorvel::detail::reportFatalInferReturnTypesError(state);
}

/// Stops the process: an accessor or writer needed a property that is unset.
[[noreturn]] ARM_SME_API void reportUnsetProperty(Operation *op, StringRef name);

/// The checks of an adaptor whose record holds a required attribute: present, and for an
/// integer one of type i32. The messages carry the operation name, as there is no operation.
ARM_SME_API LogicalResult verifyRequiredProperties(StringRef opName, const TypeSizeRecord &props,
                                                   Location location);
ARM_SME_API LogicalResult verifyRequiredProperties(StringRef opName, const TileIdRecord &props,
                                                   Location location);
ARM_SME_API LogicalResult verifyRequiredProperties(StringRef opName, const TileMaskRecord &props,
                                                   Location location);

//===----------------------------------------------------------------------===//
// Typed accessors of properties, for operations and adaptors alike
//===----------------------------------------------------------------------===//

/// The value's type when it is a vector type; null for a null value or another type. For the
/// `getTileType` of an operation whose tile is an operand, which may be missing before
/// verification.
inline VectorType vectorTypeOf(Value value) {
  return value ? dyn_cast<VectorType>(value.getType()) : VectorType();
}

/// The type of the first result when it is a vector type; null when the operation has no result
/// or one of another type. For the `getTileType` of an operation whose tile is its result.
inline VectorType resultVectorType(Operation *op) {
  return op->getNumResults() ? vectorTypeOf(op->getResult(0)) : VectorType();
}

/// The value of a layout attribute; `Horizontal` for one that has been cleared.
inline TileSliceLayout layoutOrHorizontal(TileSliceLayoutAttr attr) {
  return attr ? attr.getValue() : TileSliceLayout::Horizontal;
}

template <class Self>
class LayoutAccess {
 public:
  TileSliceLayoutAttr getLayoutAttr() { return self().getProperties().layout; }
  /// The layout; `Horizontal` when the attribute has been cleared.
  TileSliceLayout getLayout() { return layoutOrHorizontal(getLayoutAttr()); }
  void setLayoutAttr(TileSliceLayoutAttr attr) { self().getProperties().layout = attr; }
  void setLayout(TileSliceLayout value) {
    setLayoutAttr(TileSliceLayoutAttr::get(self()->getContext(), value));
  }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

template <class Self>
class KindAccess {
 public:
  CombiningKindAttr getKindAttr() { return self().getProperties().kind; }
  /// The combining kind; `Add` when the attribute has been cleared.
  CombiningKind getKind() {
    CombiningKindAttr attr = getKindAttr();
    return attr ? attr.getValue() : CombiningKind::Add;
  }
  void setKindAttr(CombiningKindAttr attr) { self().getProperties().kind = attr; }
  void setKind(CombiningKind value) {
    setKindAttr(CombiningKindAttr::get(self()->getContext(), value));
  }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

template <class Self>
class TypeSizeAccess {
 public:
  TypeSizeAttr getTypeSizeAttr() { return self().getProperties().type_size; }
  /// The element size; the property must be set (stops the process otherwise).
  TypeSize getTypeSize() {
    TypeSizeAttr attr = getTypeSizeAttr();
    if (!attr) reportUnsetProperty(self().getOperationOrNull(), "type_size");
    return attr.getValue();
  }
  void setTypeSizeAttr(TypeSizeAttr attr) { self().getProperties().type_size = attr; }
  void setTypeSize(TypeSize value) {
    setTypeSizeAttr(TypeSizeAttr::get(self()->getContext(), value));
  }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

/// The low 32 bits of an integer attribute, as an unsigned number.
ARM_SME_API uint32_t lowBits32(IntegerAttr attr);
/// The i32 attribute holding that bit pattern.
ARM_SME_API IntegerAttr makeI32Attr(QorvelContext *context, uint32_t value);
/// The low 32 bits of a required integer property. Stops the process when it is unset, naming
/// the property and, when there is one, the operation.
inline uint32_t requiredLowBits32(IntegerAttr attr, Operation *op, StringRef name) {
  if (!attr) reportUnsetProperty(op, name);
  return lowBits32(attr);
}

template <class Self>
class TileIdAccess {
 public:
  /// The tile id; the property must be set (stops the process otherwise).
  uint32_t getTileId() {
    return requiredLowBits32(self().getProperties().tile_id, self().getOperationOrNull(),
                             "tile_id");
  }
  void setTileId(uint32_t value) {
    self().getProperties().tile_id = makeI32Attr(self()->getContext(), value);
  }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

template <class Self>
class TileMaskAccess {
 public:
  /// The tile mask; the property must be set (stops the process otherwise).
  uint32_t getTileMask() {
    return requiredLowBits32(self().getProperties().tile_mask, self().getOperationOrNull(),
                             "tile_mask");
  }
  void setTileMask(uint32_t value) {
    self().getProperties().tile_mask = makeI32Attr(self()->getContext(), value);
  }

 private:
  Self &self() { return *static_cast<Self *>(this); }
};

//===----------------------------------------------------------------------===//
// Operation classes and adaptors
//===----------------------------------------------------------------------===//

/// The base of an operation class with record `P` (built with RecordOf, or the empty
/// properties) and groups `Groups`: the two generic builders. A class that declares builders of
/// its own names these with `using ArmSMEOp::build;`.
template <class Self, class P, class Groups, template <class> class... Traits>
class ArmSMEOp : public Op<Self, Traits...>, public OpGroups<Self, Groups> {
 public:
  using Op<Self, Traits...>::Op;
  using Properties = P;
  Properties &getProperties() { return this->getOperation()->template getProperties<P>(); }
  Operation *getOperationOrNull() { return this->getOperation(); }

  /// What the host asks of every class, and a value in each group of one value: the custom
  /// syntax writes each of those values and its type.
  static bool canPrintCustomForm(Operation *op) {
    return Op<Self, Traits...>::canPrintCustomForm(op) && Self(op).holdsEachSingleGroup();
  }

  /// Operands, attributes and result types as given; nothing is checked. With a record, a
  /// non-empty attribute list is converted into it (the operand counts of a record that keeps
  /// them from "operandSegmentSizes", or "operand_segment_sizes"), and the process stops with
  /// "Property conversion failed." when that fails; without one, the attributes stay
  /// discardable.
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, ValueRange operands,
                    ArrayRef<NamedAttribute> attributes) {
    buildGeneric<Self>(state, resultTypes, operands, attributes);
  }
  /// The state uses the caller's record, which must live until the operation is created (the
  /// operation keeps a copy); the attributes are added as they are.
  static void build(OpBuilder &, OperationState &state, TypeRange resultTypes, ValueRange operands,
                    const P &properties, ArrayRef<NamedAttribute> attributes) {
    buildWithProperties<Self>(state, resultTypes, operands, properties, attributes);
  }
};

/// The base of an operation class that infers its result types (`Self::inferReturnTypes`): the
/// generic builders of ArmSMEOp, and two more without result types.
template <class Self, class P, class Groups, template <class> class... Traits>
class InferringArmSMEOp : public ArmSMEOp<Self, P, Groups, Traits...> {
 public:
  using InferringArmSMEOp::ArmSMEOp::ArmSMEOp;
  using InferringArmSMEOp::ArmSMEOp::build;

  /// What the generic builders do, with no result types given; then adds the types inferred
  /// from `operands` and the state, and stops the process with "Failed to infer result type(s)."
  /// when inference fails.
  static void build(OpBuilder &, OperationState &state, ValueRange operands,
                    ArrayRef<NamedAttribute> attributes) {
    buildGeneric<Self>(state, {}, operands, attributes);
    inferFromOperands<Self>(state, operands);
  }
  static void build(OpBuilder &, OperationState &state, ValueRange operands, const P &properties,
                    ArrayRef<NamedAttribute> attributes) {
    buildWithProperties<Self>(state, {}, operands, properties, attributes);
    inferFromOperands<Self>(state, operands);
  }
};

/// The `create` functions of an operation class on ArmSMEOp with record `P`: those of its typed
/// builders, `Typed`, then those of the two generic ones.
template <class Self, class P, class... Typed>
using ArmSMECreators =
    Creators<Self, Typed..., void(TypeRange, ValueRange, ArrayRef<NamedAttribute>),
             void(TypeRange, ValueRange, const P &, ArrayRef<NamedAttribute>)>;

/// The `create` functions of a class on InferringArmSMEOp: those of ArmSMECreators, and those of
/// the two inferring builders.
template <class Self, class P, class... Typed>
using InferringArmSMECreators =
    ArmSMECreators<Self, P, Typed..., void(ValueRange, ArrayRef<NamedAttribute>),
                   void(ValueRange, const P &, ArrayRef<NamedAttribute>)>;

/// The fields every adaptor holds: the attributes, the name, a copy of the record and the
/// regions.
template <class P, class Groups>
class GenericAdaptorBase {
 public:
  using Properties = P;
  GenericAdaptorBase(DictionaryAttr attrs, const Properties &properties = {},
                     RegionRange regions = {})
      : attributes_(attrs), properties_(properties), regions_(regions) {}
  explicit GenericAdaptorBase(Operation *op)
      : attributes_(op->getAttrDictionary()), name_(op->getName()), regions_(op->getRegions()) {
    if constexpr (!std::is_same_v<P, EmptyProperties>) properties_ = op->getProperties<P>();
  }
  /// The extent of a group; with segment counts it reads them from the record and ignores
  /// `operandCount`.
  GroupExtent getKivOperandIndexAndLength(unsigned index, unsigned operandCount) const {
    if constexpr (Groups::segmented)
      return groupExtent(Groups::arities, properties_.operandSegmentSizes.data(), index,
                         std::numeric_limits<unsigned>::max());
    else
      return groupExtent(Groups::arities, nullptr, index, operandCount);
  }
  const Properties &getProperties() const { return properties_; }
  /// The layout attribute of the copied record, for a record that holds one: null when it has
  /// been cleared, while `getLayout` then answers `Horizontal`.
  TileSliceLayoutAttr getLayoutAttr() const requires requires(const P &p) { p.layout; }
  { return properties_.layout; }
  TileSliceLayout getLayout() const requires requires(const P &p) { p.layout; }
  { return layoutOrHorizontal(properties_.layout); }
  /// The tile id, or the tile mask, of the copied record, for a record that holds one; it must
  /// be set (stops the process otherwise).
  uint32_t getTileId() const requires requires(const P &p) { p.tile_id; }
  { return requiredLowBits32(properties_.tile_id, nullptr, "tile_id"); }
  uint32_t getTileMask() const requires requires(const P &p) { p.tile_mask; }
  { return requiredLowBits32(properties_.tile_mask, nullptr, "tile_mask"); }
  DictionaryAttr getAttributes() const { return attributes_; }
  RegionRange getRegions() const { return regions_; }

 protected:
  DictionaryAttr attributes_;
  std::optional<OperationName> name_;
  Properties properties_;
  RegionRange regions_;
};

/// An adaptor: a generic adaptor base over a list of operand values.
template <class Base>
class GenericAdaptor : public Base {
 public:
  GenericAdaptor(ValueRange operands, const typename Base::Properties &properties = {},
                 DictionaryAttr attrs = {}, RegionRange regions = {})
      : Base(attrs, properties, regions), operands_(operands) {}
  explicit GenericAdaptor(Operation *op) : Base(op), operands_(op->getOperands()) {}

  /// The extent within this adaptor's operands, even where the counts say more.
  GroupExtent getKivOperandIndexAndLength(unsigned index) const {
    auto [start, length] = Base::getKivOperandIndexAndLength(index, operands_.size());
    unsigned size = operands_.size();
    if (start > size) start = size;
    if (length > size - start) length = size - start;
    return {start, length};
  }
  ValueRange getKivOperands(unsigned index) const {
    auto [start, length] = getKivOperandIndexAndLength(index);
    return operands_.slice(start, length);
  }
  Value getGroupValue(unsigned index) const {
    auto [start, length] = getKivOperandIndexAndLength(index);
    return length ? operands_[start] : Value();
  }
  ValueRange getOperands() const { return operands_; }
  Operation *getOperationOrNull() const { return nullptr; }
  /// Checks that the required properties are set and of the right type.
  LogicalResult verify(Location location) const {
    using P = typename Base::Properties;
    if constexpr (requires(const P &p) { verifyRequiredProperties(StringRef(), p, location); })
      return verifyRequiredProperties(P::Tag::getOperationName(), this->properties_, location);
    else
      return success();
  }

 protected:
  ValueRange operands_;
};

/// Declares an operation's generic adaptor base and adaptor over a record and groups; the
/// arguments after GROUPS list the accessor mixins the adaptor shares with the operation.
#define ARM_SME_DECLARE_ADAPTORS(CLASS, RECORD, GROUPS, ...)                                     \
  class CLASS;                                                                                   \
  namespace detail {                                                                             \
  class CLASS##GenericAdaptorBase                                                                \
      : public ::qorvel::arm_sme::GenericAdaptorBase<::qorvel::arm_sme::RecordOf<RECORD, CLASS>, \
                                                     GROUPS> {                                   \
   public:                                                                                       \
    using GenericAdaptorBase::GenericAdaptorBase;                                                \
  };                                                                                             \
  }                                                                                              \
  class CLASS##Adaptor : public GenericAdaptor<detail::CLASS##GenericAdaptorBase> __VA_OPT__(, ) \
                             __VA_ARGS__ {                                                       \
   public:                                                                                       \
    using GenericAdaptor::GenericAdaptor;                                                        \
  };

/// Declares one member of a family whose shape is SHAPE: the family supplies the class template
/// SHAPE##Op, SHAPE##Record, SHAPE##Groups and SHAPE##Accessors (the read accessors it shares
/// with the adaptor). Used at global scope.
#define ARM_SME_DECLARE_FAMILY_MEMBER_NO_RECORD(CLASS, NAME, SHAPE) \
  namespace qorvel::arm_sme {                                       \
  ARM_SME_DECLARE_ADAPTORS(CLASS, SHAPE##Record, SHAPE##Groups,     \
                           public SHAPE##Accessors<CLASS##Adaptor>) \
  class CLASS : public SHAPE##Op<CLASS> {                           \
   public:                                                          \
    using SHAPE##Op<CLASS>::SHAPE##Op;                              \
    using Adaptor = CLASS##Adaptor;                                 \
    static constexpr StringRef getOperationName() { return NAME; }  \
  };                                                                \
  }                                                                 \
  ARM_SME_DECLARE_OP_TYPE_IDS(CLASS)
#define ARM_SME_DECLARE_FAMILY_MEMBER(CLASS, NAME, SHAPE)     \
  ARM_SME_DECLARE_FAMILY_MEMBER_NO_RECORD(CLASS, NAME, SHAPE) \
  ARM_SME_DECLARE_RECORD_TYPE_ID(CLASS)

/// Declares the explicit identities of an operation class and of its record.
#define ARM_SME_DECLARE_OP_TYPE_IDS(CLASS) \
  QORVEL_DECLARE_EXPLICIT_TYPE_ID(ARM_SME_API, ::qorvel::arm_sme::CLASS)
#define ARM_SME_DECLARE_RECORD_TYPE_ID(CLASS) \
  QORVEL_DECLARE_EXPLICIT_TYPE_ID(ARM_SME_API, ::qorvel::arm_sme::CLASS::Properties)

}  // namespace qorvel::arm_sme

#endif
