// `arm_sme.streaming_vl`.
#include "arm_sme/ops/tile/StreamingVL.h"

#include "arm_sme/core/Constraints.h"
#include "arm_sme/ops/tile/Syntax.h"

namespace qorvel::arm_sme {

void StreamingVLOp::build(OpBuilder &, OperationState &state, Type resultType,
                          TypeSizeAttr typeSize) {
  // Set without a null test, unlike the optional layout of the slice operations. A null size gets
  // as far as the verifier, which rejects it.
  state.getOrAddProperties<Properties>().type_size = typeSize;
  state.addTypes(resultType);
}
void StreamingVLOp::build(OpBuilder &, OperationState &state, TypeSizeAttr typeSize) {
  state.getOrAddProperties<Properties>().type_size = typeSize;
  // Inference needs neither operands nor the size just stored, since the result is `index` in
  // every case.
  inferFromState<StreamingVLOp>(state);
}
void StreamingVLOp::build(OpBuilder &, OperationState &state, TypeRange resultTypes,
                          TypeSizeAttr typeSize) {
  state.getOrAddProperties<Properties>().type_size = typeSize;
  state.addTypes(resultTypes);
}
void StreamingVLOp::build(OpBuilder &builder, OperationState &state, Type resultType,
                          TypeSize typeSize) {
  // The enum overloads wrap the size in an attribute and leave the rest to the overloads above.
  build(builder, state, resultType, TypeSizeAttr::get(state.getContext(), typeSize));
}
void StreamingVLOp::build(OpBuilder &builder, OperationState &state, TypeSize typeSize) {
  build(builder, state, TypeSizeAttr::get(state.getContext(), typeSize));
}
void StreamingVLOp::build(OpBuilder &builder, OperationState &state, TypeRange resultTypes,
                          TypeSize typeSize) {
  build(builder, state, resultTypes, TypeSizeAttr::get(state.getContext(), typeSize));
}

LogicalResult StreamingVLOp::inferReturnTypes(QorvelContext *context, std::optional<Location>,
                                              ValueRange, DictionaryAttr, PropertyRef, RegionRange,
                                              SmallVectorImpl<Type> &inferred) {
  inferred.clear();
  // The type depends on the context alone; operands, attributes and properties are ignored, so
  // this cannot fail.
  inferred.push_back(IndexType::get(context));
  return success();
}

// $type_size attr-dict
ParseResult StreamingVLOp::parse(OpAsmParser &parser, OperationState &state) {
  // The size has no keyword and is not optional, so text without it is a parse error.
  if (parser.parseCustomAttributeWithFallback(state.getOrAddProperties<Properties>().type_size) ||
      parseCheckedAttrDict(parser, state, &verifyInherentAttrs))
    return failure();
  // The text carries no result type, so it is supplied here, matching `inferReturnTypes`.
  state.addTypes(parser.getBuilder().getIndexType());
  return success();
}

bool StreamingVLOp::canPrintCustomForm(Operation *op) {
  // The custom form cannot express a missing size, and `print` hands the attribute to the printer
  // without a test. Refusing the form here keeps a null attribute from getting there.
  return InferringArmSMEOp::canPrintCustomForm(op) && StreamingVLOp(op).getTypeSizeAttr();
}

void StreamingVLOp::print(OpAsmPrinter &printer) {
  printer << " ";
  printer.printStrippedAttrOrType(getTypeSizeAttr());
  // The size already stands at the front, so the dictionary leaves it out.
  printer.printOptionalAttrDict(getOperation()->getAttrDictionary().getValue(), {"type_size"});
}

LogicalResult StreamingVLOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  TypeSizeAttr typeSize = getTypeSizeAttr();
  // Absence is tested separately to get its own message, before the constraint looks at the value.
  if (!typeSize) return op->emitOpError("requires attribute 'type_size'");
  if (failed(kTypeSizeAttr(op, typeSize, "type_size"))) return failure();
  return kIndex(op, op->getResult(0).getType(), "result", 0);
}

}  // namespace qorvel::arm_sme
