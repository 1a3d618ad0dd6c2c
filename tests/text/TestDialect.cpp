/*
 * Registers an attribute and six operations with a context and reads and prints the syntax they
 * have of their own. A parse hook fills the OperationState in the order the finished operation is
 * indexed by, and the print hook reads the same indices back, so the two must change together.
 * LevelAttr is a handle on storage the context keeps, found again by its integer.
 */
#include "TestDialect.h"

namespace qorvel::test {

namespace {
// The key is the integer alone. A new field must enter KeyTy, hashKey and operator== together, or
// two different attributes would be taken for one.
struct LevelStorage : detail::AttributeStorage {
  using KeyTy = int64_t;
  int64_t value;
  static hash_code hashKey(KeyTy key) { return tavrin::hash_value(key); }
  bool operator==(KeyTy key) const { return value == key; }
  static LevelStorage *construct(Arena &arena, KeyTy key) {
    auto *storage =
        new (arena.allocate(sizeof(LevelStorage), alignof(LevelStorage))) LevelStorage();
    storage->value = key;
    return storage;
  }
};
}  // namespace

LevelAttr LevelAttr::get(QorvelContext *context, int64_t value) {
  return LevelAttr(
      detail::getAttributeStorage<LevelStorage>(context, TypeID::get<LevelAttr>(), value));
}
bool LevelAttr::classof(Attribute attr) {
  return attr && attr.getTypeID() == TypeID::get<LevelAttr>();
}
// The cast is unchecked: it relies on get or classof having settled that impl_ is a LevelStorage.
int64_t LevelAttr::getValue() const { return static_cast<const LevelStorage *>(impl_)->value; }

TestDialect::TestDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<TestDialect>()) {
  addAttribute<LevelAttr>();
  addOperations<PairOp, ScopeOp, SwapOp, TaggedOp, SilentOp, PlainOp>();
}

Attribute TestDialect::parseAttribute(DialectAsmParser &parser, Type) const {
  // Taken before the mnemonic is read, so an error found later, such as a non-integer inside
  // `level<...>`, still points at the mnemonic.
  SMLoc loc = parser.getCurrentLocation();
  StringRef mnemonic;
  if (parser.parseOptionalKeyword(&mnemonic)) return {};
  if (mnemonic.empty()) {
    parser.codeCompleteExpectedTokens({"level", "mode", "quiet"});
    parser.emitError(loc, "no mnemonic");
    return {};
  }
  if (mnemonic == "level") {
    Attribute value;
    if (parser.parseLess() || parser.parseAttribute(value) || parser.parseGreater()) return {};
    auto integer = dyn_cast<IntegerAttr>(value);
    if (!integer) {
      parser.emitError(loc, "a level is an integer");
      return {};
    }
    // Just the integer is kept, not the type written with it; printAttribute writes i64 whatever
    // was read.
    return LevelAttr::get(getContext(), integer.getInt());
  }
  if (mnemonic == "mode") {
    std::string keyword;
    if (parser.parseLess() || parser.parseKeywordOrString(&keyword) || parser.parseGreater())
      return {};
    return StringAttr::get(getContext(), "mode:" + keyword);
  }
  if (mnemonic == "quiet") return {};
  parser.emitError(loc) << "unknown test attribute '" << mnemonic << "'";
  return {};
}

void TestDialect::printAttribute(Attribute attr, DialectAsmPrinter &printer) const {
  if (auto level = dyn_cast<LevelAttr>(attr))
    printer << "level<" << (long long)level.getValue() << " : i64>";
}

// Matters for the generic form, where the types are spelled out separately; parse below gives both
// operands and the result one type.
LogicalResult PairOp::verifyInvariantsImpl() {
  Operation *op = getOperation();
  Type type = op->getResult(0).getType();
  if (op->getOperand(0).getType() != type || op->getOperand(1).getType() != type)
    return emitOpError() << "requires operands of the result's type";
  return success();
}

ParseResult PairOp::parse(OpAsmParser &parser, OperationState &state) {
  OpAsmParser::UnresolvedOperand lhs, rhs;
  Type type;
  // The type comes last in the text, so the operands are held unresolved until it is known.
  // Resolving lhs before rhs makes them operands 0 and 1.
  if (parser.parseOperand(lhs) || parser.parseComma() || parser.parseOperand(rhs) ||
      parser.parseOptionalAttrDict(state.attributes) || parser.parseColon() ||
      parser.parseType(type) || parser.resolveOperand(lhs, type, state.operands) ||
      parser.resolveOperand(rhs, type, state.operands))
    return failure();
  state.addTypes(type);
  return success();
}

void PairOp::print(OpAsmPrinter &printer) {
  Operation *op = getOperation();
  printer << ' ' << op->getOperand(0) << ", " << op->getOperand(1);
  printer.printOptionalAttrDict(op->getDiscardableAttrDictionary().getValue());
  printer << " : " << op->getResult(0).getType();
}

ParseResult ScopeOp::parse(OpAsmParser &parser, OperationState &state) {
  return parser.parseRegion(*state.addRegion(), {}, /*isolated=*/false);
}

void ScopeOp::print(OpAsmPrinter &printer) {
  printer.printRegionBody(getOperation()->getRegion(0));
}

ParseResult SwapOp::parse(OpAsmParser &parser, OperationState &state) {
  // Both regions are added before either is read, which fixes their indices: for `{A} {B}`, A
  // becomes region 1 and B region 0. print writes 1 and then 0, giving `{A} {B}` again.
  Region *first = state.addRegion(), *second = state.addRegion();
  return failure(parser.parseRegion(*second, {}, /*isolated=*/false) ||
                 parser.parseRegion(*first, {}, /*isolated=*/false));
}

void SwapOp::print(OpAsmPrinter &printer) {
  printer.printRegionBody(getOperation()->getRegion(1));
  printer.printRegionBody(getOperation()->getRegion(0));
}

ParseResult TaggedOp::parse(OpAsmParser &parser, OperationState &state) {
  Attribute tag;
  // The short form: `<fast>` becomes the StringAttr "fast", which print writes as `<fast>` again.
  auto parseShort = [&](Attribute &result, Type) -> ParseResult {
    std::string keyword;
    if (parser.parseLess() || parser.parseKeywordOrString(&keyword) || parser.parseGreater())
      return failure();
    result = StringAttr::get(parser.getContext(), keyword);
    return success();
  };
  if (parser.parseCustomAttributeWithFallback(tag, Type(), parseShort)) return failure();
  state.addAttribute("tag", tag);
  return parser.parseOptionalAttrDict(state.attributes);
}

void TaggedOp::print(OpAsmPrinter &printer) {
  Operation *op = getOperation();
  // The generic form can leave the tag out, hence the cast below that accepts null.
  Attribute tag = op->getDiscardableAttr("tag");
  if (auto text = dyn_cast_or_null<StringAttr>(tag))
    printer << " <" << text.getValue() << ">";
  else
    printer << ' ' << tag;
  // The tag is already printed above, so the dictionary must skip it or it would appear twice.
  printer.printOptionalAttrDict(op->getDiscardableAttrDictionary().getValue(), {"tag"});
}

}  // namespace qorvel::test
