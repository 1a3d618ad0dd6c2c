/*
 * Implements the small test operations and the context that the core tests run them in. The
 * TestContext constructor loads the dialects and then installs a handler that turns each
 * diagnostic into a string, which collects until takeDiagnostics hands the strings over. Parsed
 * blocks belong to the context, so a reference returned by parse lasts as long as the context
 * does.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include "arm_sme/Dialect.h"
#include "arm_sme/core/Constraints.h"
#include "qorvel/Text.h"

namespace qorvel::arm_sme::test {

// Gives a null type when there are no values or the first is not a vector.
static VectorType typeOfFirst(ValueRange values) {
  return values.empty() ? VectorType() : dyn_cast<VectorType>(values[0].getType());
}

// Stops at the first result that is not a tile, so at most one result is reported. The index
// supplies the number in the message: a bad second result is "result #1". No results at all is a
// success.
LogicalResult TileUpdateOp::verifyInvariantsImpl() {
  unsigned index = 0;
  for (Value result : getOperation()->getResults())
    if (failed(kTile(getOperation(), result.getType(), "result", index++))) return failure();
  return success();
}

VectorType TileUpdateOp::getTileType() { return typeOfFirst(getOperation()->getResults()); }

VectorType TileReadOp::getTileType() { return typeOfFirst(getOperation()->getResults()); }

void TileReadOp::getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
  effects.emplace_back(MemoryEffects::Read::get());
}

VectorType TileWriteOp::getTileType() { return typeOfFirst(getOperation()->getOperands()); }

void TileWriteOp::getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects) {
  effects.emplace_back(MemoryEffects::Write::get());
}

ParseResult LayoutOp::parse(OpAsmParser &parser, OperationState &state) {
  TileSliceLayoutAttr layout;
  if (parser.parseCustomAttributeWithFallback(layout)) return failure();
  state.addAttribute("layout", layout);
  return success();
}

// Relies on the "layout" attribute that parse stores.
void LayoutOp::print(OpAsmPrinter &printer) {
  printer << ' ';
  printer.printStrippedAttrOrType(cast<TileSliceLayoutAttr>(getOperation()->getAttr("layout")));
}

ParseResult TypedOp::parse(OpAsmParser &parser, OperationState &state) {
  Type type;
  // The order matters: the constraint is tested on a type that has been parsed, and the result is
  // added after it passes.
  if (parser.parseColon() || parser.parseType(type) ||
      checkParsedType(parser, kTile, "result", type))
    return failure();
  state.addTypes(type);
  return success();
}

// Reads result 0, which parse adds, although the class's traits allow an operation with none.
void TypedOp::print(OpAsmPrinter &printer) {
  printer << " : " << getOperation()->getResult(0).getType();
}

TestDialect::TestDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<TestDialect>()) {
  addOperations<TileUpdateOp, TileReadOp, TileWriteOp, UseOp, LayoutOp, TypedOp>();
}

TestContext::TestContext() {
  loadHostDialects(&context_);
  context_.getOrLoadDialect<ArmSMEDialect>();
  context_.getOrLoadDialect<TestDialect>();
  // The handler captures this, so the object has to stay at the address where it was built. A
  // positioned diagnostic becomes, for example, "3:7: message".
  context_.getDiagEngine().setHandler([this](const Diagnostic &diagnostic) {
    std::string text;
    if (diagnostic.location.hasPosition())
      text = std::to_string(diagnostic.location.getLine()) + ":" +
             std::to_string(diagnostic.location.getColumn()) + ": ";
    diagnostics_.push_back(text + diagnostic.message);
  });
}

std::vector<std::string> TestContext::takeDiagnostics() {
  std::vector<std::string> taken;
  taken.swap(diagnostics_);
  return taken;
}

Type TestContext::type(StringRef text) {
  Type type = parseType(text, &context_);
  // A failed expectation does not stop the test, so the caller still receives the null type.
  // attribute() has no such expectation.
  EXPECT_TRUE(type) << "the type " << text << " does not parse";
  return type;
}

Attribute TestContext::attribute(StringRef text) { return parseAttribute(text, &context_); }

Block &TestContext::parse(StringRef text) {
  // Each block is allocated separately, so references handed out earlier survive growth of the
  // vector.
  blocks_.push_back(std::make_unique<Block>());
  EXPECT_TRUE(succeeded(parseSourceString(text, *blocks_.back(), &context_)))
      << "the text does not parse:\n"
      << text;
  return *blocks_.back();
}

// Needs a first operation whose first region has a block.
Block &TestContext::bodyOf(Block &file) { return file.front()->getRegion(0).front(); }

std::string TestContext::print(Block &block) {
  std::string text;
  tavrin::raw_string_ostream os(text);
  printBlock(block, os);
  return text;
}

}  // namespace qorvel::arm_sme::test
