// Builds, through the dialect's C++ interface, a function that loads a tile of f32 from memory
// one horizontal slice at a time, in a loop over the tile's slices, and stores the tile back
// whole. It verifies the function and prints it; the exit status is 1 when it does not verify.
//
//   func @copy_by_slices(%mem: memref<?x?xf32>, %out: memref<?x?xf32>, %col: index,
//                        %mask: vector<[4]xi1>)
#include <cstdio>
#include <string>

#include "arm_sme/ArmSME.h"

using namespace qorvel;

int main() {
  QorvelContext context;
  loadHostDialects(&context);
  context.getOrLoadDialect<arm_sme::ArmSMEDialect>();

  Block file;
  PatternRewriter rewriter(&context);
  rewriter.setInsertionPointToEnd(&file);
  Location loc = Location::unknown(&context);

  VectorType tileType = arm_sme::getSMETileTypeForElement(rewriter.getF32Type());
  MemRefType memType =
      MemRefType::get({ShapedType::kDynamic, ShapedType::kDynamic}, tileType.getElementType());
  VectorType maskType = VectorType::get({tileType.getDimSize(1)}, rewriter.getI1Type(), {true});
  auto function = FuncOp::create(rewriter, loc, "copy_by_slices",
                                 {memType, memType, rewriter.getIndexType(), maskType});
  Block &body = function.getBody();
  Value mem = body.getArgument(0), out = body.getArgument(1), col = body.getArgument(2),
        mask = body.getArgument(3);

  rewriter.setInsertionPointToEnd(&body);
  Value tile = arm_sme::GetTileOp::create(rewriter, loc, tileType).getResult();
  // Slice i of the tile comes from row i of the memref; its type is the tile's.
  scf::ForOp loop = arm_sme::createLoopOverTileSlices(
      rewriter, loc, tile, [&](OpBuilder &builder, Location at, Value slice, Value current) {
        return arm_sme::LoadTileSliceOp::create(builder, at, mem, mask, current, {slice, col},
                                                slice, arm_sme::TileSliceLayout::Horizontal)
            .getResult();
      });
  Value zero = arith::ConstantIndexOp::create(rewriter, loc, 0).getResult();
  arm_sme::TileStoreOp::create(rewriter, loc, loop->getResult(0), out, {zero, col});
  ReturnOp::create(rewriter, loc, {});

  if (failed(verify(file))) return 1;
  std::string text;
  tavrin::raw_string_ostream os(text);
  printBlock(file, os);
  std::fputs(text.c_str(), stdout);
  return 0;
}
