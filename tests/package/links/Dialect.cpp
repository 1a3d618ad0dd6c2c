// The dialect apart from its operations: the dialect class, enumerations and enum attributes,
// the records and helpers the operation classes are made of, the tile interface and utilities.
#include "Links.h"

namespace links {

namespace {
// Names what the dialect offers beside its operations, header by header, and passes it to `keep`.
// One template serves the three enum attributes, which therefore have to offer the same set of
// members; the rest is listed directly in `keepDialect`. Functions with several overloads are
// wrapped in `function<...>` with the wanted signature, since their bare name has no single
// address. Nothing is shared between the entries, so their order follows the headers and has no
// other meaning.
template <class A>
void keepEnumAttribute() {
  // `TypeID::get<A>` is a template of `TypeID`, not a member of the attribute, so each attribute
  // type gets an instance of its own.
  keep(&TypeID::get<A>, &A::name, &A::get, &A::getValue, &A::parse, &A::print, &A::getMnemonic,
       &A::classof);
}
}  // namespace

void keepDialect() {
  using namespace qorvel::arm_sme;
  // arm_sme/Attributes.h
  keepEnumAttribute<TileSliceLayoutAttr>();
  // A new enum attribute needs one more such line. If it lacks one of the names in the template,
  // the error appears inside `keepEnumAttribute` for that type.
  keepEnumAttribute<CombiningKindAttr>();
  keepEnumAttribute<TypeSizeAttr>();
  keep(&parseArmSMEAttribute, &printArmSMEAttribute);

  // arm_sme/Dialect.h
  keep(constructor<ArmSMEDialect, QorvelContext *>(), destructor<ArmSMEDialect>(),
       &ArmSMEDialect::getDialectNamespace, &ArmSMEDialect::parseAttribute,
       &ArmSMEDialect::printAttribute);
  // Both are member templates, so the dialect has to be given as their argument before there is a
  // function to point at.
  keep(&QorvelContext::getOrLoadDialect<ArmSMEDialect>,
       &QorvelContext::getLoadedDialect<ArmSMEDialect>);

  // arm_sme/Enums.h
  keep(&stringifyArmSMETileType,
       function<std::optional<ArmSMETileType>(StringRef)>(&symbolizeArmSMETileType),
       function<std::optional<ArmSMETileType>(uint32_t)>(&symbolizeArmSMETileType),
       &stringifyCombiningKind,
       function<std::optional<CombiningKind>(StringRef)>(&symbolizeCombiningKind),
       function<std::optional<CombiningKind>(uint32_t)>(&symbolizeCombiningKind),
       &stringifyTileSliceLayout,
       function<std::optional<TileSliceLayout>(StringRef)>(&symbolizeTileSliceLayout),
       function<std::optional<TileSliceLayout>(uint32_t)>(&symbolizeTileSliceLayout),
       &stringifyTypeSize, function<std::optional<TypeSize>(StringRef)>(&symbolizeTypeSize),
       function<std::optional<TypeSize>(uint32_t)>(&symbolizeTypeSize));

  // arm_sme/OpBase.h
  keep(&NoGroups::arities, &NoGroups::segmented);
  // Equality is looked up as a member of the record. Turned into a free or friend operator, it
  // would no longer be found under this name.
  keep(&LayoutRecord::fields, &LayoutRecord::operator==);
  keep(&LayoutSegmentsRecord::fields, &LayoutSegmentsRecord::operator==);
  keep(&TypeSizeRecord::fields, &TypeSizeRecord::operator==);
  keep(&KindSegmentsRecord::fields, &KindSegmentsRecord::operator==);
  keep(&SegmentsRecord::fields, &SegmentsRecord::operator==);
  keep(&TileIdRecord::fields, &TileIdRecord::operator==);
  keep(&TileMaskRecord::fields, &TileMaskRecord::operator==);
  // `verifyRequiredProperties` is overloaded on the record type, so each version is selected by
  // its full signature. Three of the seven records above appear here; the operations with a layout
  // or a combining kind list `populateDefaultProperties` in their own functions instead.
  keep(
      &groupExtent, &groupMutable, &convertAttributesToProperties, &reportFailedInference,
      &reportUnsetProperty,
      function<LogicalResult(StringRef, const TypeSizeRecord &, Location)>(
          &verifyRequiredProperties),
      function<LogicalResult(StringRef, const TileIdRecord &, Location)>(&verifyRequiredProperties),
      function<LogicalResult(StringRef, const TileMaskRecord &, Location)>(
          &verifyRequiredProperties),
      &vectorTypeOf, &resultVectorType, &layoutOrHorizontal, &lowBits32, &makeI32Attr,
      &requiredLowBits32);

  // arm_sme/TileOpInterface.h
  keepInterface<ArmSMETileOpInterface>();
  // `qorvel` has a `detail` namespace too, so the qualifier says which one is meant, here and in
  // the entries below.
  keep(&arm_sme::detail::ArmSMETileOpInterfaceInterfaceTraits::name);
  keep(&ArmSMETileOpInterface::setTileId, &ArmSMETileOpInterface::getTileId,
       &ArmSMETileOpInterface::getTileType);
  // `setTileId` and `getTileId` here are free functions, distinct from the interface's members of
  // the same names just above, so both pairs are listed.
  keep(&arm_sme::detail::setTileId, &arm_sme::detail::getTileId,
       &arm_sme::detail::verifyArmSMETileOpInterface, &verifyOperationHasValidTileId);

  // arm_sme/Utils.h
  keep(&getSizeInBytes, &getSMETileSliceMinNumElts, &isValidSMETileElementType,
       &isValidSMETileVectorType, &getSMETileType, &isMultipleOfSMETileVectorType,
       &getSMETileTypeForElement, &createLoopOverTileSlices, &eraseTriviallyDeadTileOps,
       &isTriviallyCloneableTileOp, &hasTileResult, &getTileOpOperand, &isTileTypeGreaterOrEqual);

  // The functions that the operations' headers declare for their inline members.
  keep(&addOuterProductOperands, &arm_sme::detail::printWidening,
       &arm_sme::detail::parseAttrDictAndResultType, &arm_sme::detail::printAttrDictAndResultType,
       &arm_sme::detail::verifyTileCreation, &arm_sme::detail::verifySliceTransfer,
       &arm_sme::detail::verifySliceRead, &arm_sme::detail::verifySliceWrite,
       &arm_sme::detail::verifyIntrOuterProduct, &arm_sme::detail::setEmptyPropertiesFromParsedAttr,
       &arm_sme::detail::addAddressWriteEffect);
}

}  // namespace links
