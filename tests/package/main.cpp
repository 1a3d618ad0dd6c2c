// Builds a function through the dialect's C++ API, verifies it and prints it: the README's
// example, built against the installed package by CI.
#include <cstdio>
#include <string>

#include "arm_sme/ArmSME.h"

using namespace qorvel;

// Exits with 0 only if the program verifies and its printed text matches to the last character;
// either failure gives 1. The file block holds the function and the function's body holds the
// rest, with one builder serving both as its insertion point moves. The dialects are loaded before
// the first type or operation is made.
int main() {
  QorvelContext context;
  loadHostDialects(&context);
  context.getOrLoadDialect<arm_sme::ArmSMEDialect>();

  // func @clear(%0: memref<?x?xf32>, %1: index) { ... }
  Block file;
  // file is declared after context, so it is destroyed first, while the context still exists.
  OpBuilder builder(&context);
  builder.setInsertionPointToEnd(&file);
  Location loc = Location::unknown(&context);
  Type f32 = builder.getF32Type();
  Type memory = MemRefType::get({ShapedType::kDynamic, ShapedType::kDynamic}, f32);
  FuncOp func = FuncOp::create(builder, loc, "clear", {memory, builder.getIndexType()});
  Value base = func.getBody().getArgument(0), i = func.getBody().getArgument(1);

  builder.setInsertionPointToEnd(&func.getBody());
  // Both dimensions are scalable, which prints as [4]x[4].
  VectorType tile = VectorType::get({4, 4}, f32, {true, true});
  auto zero = arm_sme::ZeroOp::create(builder, loc, tile);
  arm_sme::TileStoreOp::create(builder, loc, zero.getResult(), base, {i, i});
  ReturnOp::create(builder, loc, {});

  if (failed(verify(file))) return 1;
  std::string text;
  tavrin::raw_string_ostream os(text);
  printBlock(file, os);
  std::fputs(text.c_str(), stdout);
  return text == "func @clear(%0: memref<?x?xf32>, %1: index) {\n"
                 "  %2 = arm_sme.zero : vector<[4]x[4]xf32>\n"
                 "  arm_sme.tile_store %2, %0[%1, %1] : memref<?x?xf32>, vector<[4]x[4]xf32>\n"
                 "  return\n"
                 "}\n"
             ? 0
             : 1;
}
