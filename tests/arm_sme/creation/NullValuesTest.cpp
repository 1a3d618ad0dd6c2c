// Null and missing values handed to the public API: nothing reads through them. Builders that
// infer a result type stop with a message, printing writes what cannot be written in custom
// syntax in the generic form, and the hooks of every operation report a null operand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "arm_sme/ArmSME.h"

namespace qorvel::arm_sme {
namespace {

constexpr const char *kOperationNames[] = {
#define ARM_SME_OP(CLASS, NAME, SHAPE) NAME,
#include "arm_sme/Ops.def"
};

class NullValues : public ::testing::Test {
 protected:
  NullValues() : builder(&context) {
    loadHostDialects(&context);
    context.getOrLoadDialect<ArmSMEDialect>();
    context.getDiagEngine().setHandler(
        [this](const Diagnostic &diagnostic) { messages.push_back(diagnostic.message); });
    builder.setInsertionPointToEnd(&block);
  }
  Location loc() { return Location::unknown(&context); }
  VectorType tile() { return VectorType::get({4, 4}, builder.getI32Type(), {true, true}); }
  /// An operation of that name with a tile result and the operands given.
  Operation *build(StringRef name, ValueRange operands = {}) {
    OperationState state(loc(), name);
    state.addOperands(operands);
    state.addTypes(Type(tile()));
    return builder.create(state);
  }
  /// The block, printed as verified or not.
  std::string printFile(bool assumeVerified) {
    PrintFlags flags;
    flags.assumeVerified = assumeVerified;
    std::string text;
    tavrin::raw_string_ostream os(text);
    printBlock(block, os, flags);
    return text;
  }
  static std::string print(Operation *op, PrintFlags flags) {
    std::string text;
    tavrin::raw_string_ostream os(text);
    printOperation(op, os, flags);
    return text;
  }

  QorvelContext context;
  Block block;
  OpBuilder builder;
  std::vector<std::string> messages;
};

using NullValuesDeathTest = NullValues;

TEST_F(NullValuesDeathTest, BuildersThatInferStopWithAMessage) {
  struct Case {
    const char *what;
    std::function<void(OpBuilder &, Location)> call;
    const char *message;
  };
  const Case cases[] = {
      {"copy_tile", [](OpBuilder &b, Location l) { CopyTileOp::create(b, l, Value()); },
       "Failed to infer result type\\(s\\) of 'arm_sme.copy_tile'"},
      {"insert_tile_slice",
       [](OpBuilder &b, Location l) {
         InsertTileSliceOp::create(b, l, Value(), Value(), Value(), TileSliceLayout::Horizontal);
       },
       "Failed to infer result type\\(s\\) of 'arm_sme.insert_tile_slice'"},
      {"extract_tile_slice",
       [](OpBuilder &b, Location l) {
         ExtractTileSliceOp::create(b, l, Value(), Value(), TileSliceLayout::Vertical);
       },
       "Failed to infer result type\\(s\\) of 'arm_sme.extract_tile_slice'"},
      {"load_tile_slice",
       [](OpBuilder &b, Location l) {
         LoadTileSliceOp::create(b, l, Value(), Value(), Value(), ValueRange(), Value(),
                                 TileSliceLayout::Horizontal);
       },
       "Failed to infer result type\\(s\\) of 'arm_sme.load_tile_slice'"},
      {"outerproduct",
       [](OpBuilder &b, Location l) {
         OuterProductOp::create(b, l, Value(), Value(), Value(), Value(), Value(),
                                CombiningKind::Add);
       },
       "Failed to infer result type\\(s\\) of 'arm_sme.outerproduct'"},
      {"NamedAttrList::append",
       [](OpBuilder &, Location) { NamedAttrList().append("x", Attribute()); },
       "NamedAttrList::append\\(StringRef, Attribute\\) was given a null attribute"},
      {"NamedAttrList::set", [](OpBuilder &, Location) { NamedAttrList().set("x", Attribute()); },
       "NamedAttrList::set\\(StringRef, Attribute\\) was given a null attribute"},
      {"VectorType::get", [](OpBuilder &, Location) { VectorType::get({4}, Type()); },
       "VectorType::get was given a null element type"},
      {"MemRefType::get", [](OpBuilder &, Location) { MemRefType::get({4}, Type()); },
       "MemRefType::get was given a null element type"},
      {"UnrankedMemRefType::get", [](OpBuilder &, Location) { UnrankedMemRefType::get(Type()); },
       "UnrankedMemRefType::get was given a null element type"},
      {"IntegerAttr::get", [](OpBuilder &, Location) { IntegerAttr::get(Type(), 1); },
       "IntegerAttr::get was given a null type"},
      {"DenseArrayAttr::get", [](OpBuilder &, Location) { DenseArrayAttr::get(Type(), {1}); },
       "DenseArrayAttr::get was given a null element type"},
      {"an attribute without a name",
       [](OpBuilder &b, Location l) {
         OperationState state(l, ZeroOp::getOperationName());
         state.addAttribute(StringAttr(), b.getI32IntegerAttr(0));
         b.create(state);
       },
       "DictionaryAttr::get was given an entry with a null name"},
      {"a dictionary with an entry without a name",
       [](OpBuilder &b, Location) {
         DictionaryAttr::get(b.getContext(),
                             {b.getNamedAttr("y", b.getI32IntegerAttr(0)),
                              NamedAttribute(StringAttr(), b.getI32IntegerAttr(0))});
       },
       "DictionaryAttr::get was given an entry with a null name"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(c.call(builder, loc()), std::string("fatal error: ") + c.message);
  }
}

// Taken as verified, an operation is still written in the generic form where its custom syntax
// would read a value it does not hold; each prints, and none reads through what is missing.
TEST_F(NullValues, PrintingTakenAsVerifiedWritesWhatIsMissingInTheGenericForm) {
  PrintFlags verified;
  verified.assumeVerified = true;
  for (std::string name : kOperationNames) {
    SCOPED_TRACE(name);
    Operation *op = build(name);
    // Those whose syntax writes no operand keep it; the others are generic, and so is the
    // streaming vector length, whose syntax writes its size, which is unset.
    bool noOperands = name == "arm_sme.zero" || name == "arm_sme.get_tile";
    std::string start = "%0 = " + (noOperands ? name : "\"" + name + "\"(");
    EXPECT_EQ(print(op, verified).substr(0, start.size()), start);
    op->erase();
  }
  EXPECT_EQ(
      print(build("arm_sme.tile_store"), verified),
      "%0 = \"arm_sme.tile_store\"() <{layout = #arm_sme.layout<horizontal>, operandSegmentSizes "
      "= array<i32: 0, 0, 0, 0>}> : () -> vector<[4]x[4]xi32>");
}

// Erasing an operation whose result is still used leaves its user with a null operand: printed in
// either way, the user is written in the generic form with a marker that the text refuses.
TEST_F(NullValues, AUserOfAnErasedValueIsWrittenWithAMarkerTheTextRefuses) {
  FuncOp func = FuncOp::create(
      builder, loc(), "f",
      {MemRefType::get({ShapedType::kDynamic, ShapedType::kDynamic}, builder.getI32Type()),
       builder.getIndexType()});
  Block &body = func.getBody();
  OpBuilder inner(&context);
  inner.setInsertionPointToEnd(&body);
  auto zero = ZeroOp::create(inner, loc(), tile());
  TileStoreOp::create(inner, loc(), zero.getResult(), body.getArgument(0),
                      {body.getArgument(1), body.getArgument(1)});
  ReturnOp::create(inner, loc(), {});
  zero.erase();
  const std::string expected =
      "func @f(%0: memref<?x?xi32>, %1: index) {\n"
      "  \"arm_sme.tile_store\"(<<null value>>, %0, %1, %1) <{layout = "
      "#arm_sme.layout<horizontal>, operandSegmentSizes = array<i32: 1, 1, 2, 0>}> : "
      "(<<null type>>, memref<?x?xi32>, index, index) -> ()\n"
      "  return\n"
      "}\n";
  for (bool assumeVerified : {false, true}) {
    std::string text = printFile(assumeVerified);
    EXPECT_EQ(text, expected);
    Block read;
    EXPECT_TRUE(failed(parseSourceString(text, read, &context)));
  }
}

// `func` and `return` have no other form: they show what they hold, whether or not the IR is
// taken as verified.
TEST_F(NullValues, FunctionsAndReturnsShowWhatTheyHold) {
  FuncOp func = FuncOp::create(builder, loc(), "f", {});
  OpBuilder inner(&context);
  inner.setInsertionPointToEnd(&func.getBody());
  ReturnOp::create(inner, loc(), {Value()});
  OperationState bare(loc(), "func");
  bare.getOrAddProperties<FuncOp::Properties>().sym_name = builder.getStringAttr("g");
  builder.create(bare);
  for (bool assumeVerified : {false, true})
    EXPECT_EQ(printFile(assumeVerified),
              "func @f() {\n  return <<null value>> : <<null type>>\n}\nfunc @g()\n");
}

// The hooks of every operation, given 1 to 5 null operands, report the first as the verifier
// does; with none, they answer without reading what is missing.
TEST_F(NullValues, TheHooksOfEveryOperationReportANullOperand) {
  for (std::string name : kOperationNames) {
    for (unsigned count = 0; count <= 5; ++count) {
      SCOPED_TRACE(name + " with " + std::to_string(count) + " null operands");
      messages.clear();
      std::vector<Value> operands(count);
      Operation *op = build(name, operands);
      bool ok = succeeded(verifyOperationHooks(op));
      if (count) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(messages, std::vector<std::string>{"'" + name + "' op operand #0 is null"});
      }
      op->erase();
    }
  }
}

}  // namespace
}  // namespace qorvel::arm_sme
