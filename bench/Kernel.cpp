// The built function, operation by operation.
#include "Kernel.h"

namespace qorvel::bench {

// Makes contexts and, at each call of buildKernel, adds one small function to a block through the
// typed builders. The caller owns the context and must keep it alive as long as the blocks built
// in it. buildKernel first inserts the function into the file block, then moves its builder into
// the body, where the operations take the function's arguments and the results of earlier
// operations.
std::unique_ptr<QorvelContext> makeContext() {
  auto context = std::make_unique<QorvelContext>();
  loadHostDialects(context.get());
  context->getOrLoadDialect<arm_sme::ArmSMEDialect>();
  return context;
}

// The number must not be negative, since its remainder becomes a tile number and a shift count.
// Number 7 gives f64, a [2]x[2] tile, tile number 3 and offset 7; types and constants repeat after
// 16 numbers.
FuncOp buildKernel(Block &file, QorvelContext *context, const std::string &name, long number) {
  OpBuilder builder(context);
  builder.setInsertionPointToEnd(&file);
  Location loc = Location::unknown(context);
  // f32 tiles of 4x4 and f64 tiles of 2x2 slices, by turns.
  bool wide = number % 2;
  // Both arms are wrapped in Type because the two float classes differ and the conditional needs
  // one common type.
  Type element = wide ? Type(Float64Type::get(context)) : Type(builder.getF32Type());
  int64_t rows = wide ? 2 : 4;
  VectorType tile = VectorType::get({rows, rows}, element, {true, true});
  VectorType row = VectorType::get({rows}, element, {true});
  VectorType mask = VectorType::get({rows}, builder.getI1Type(), {true});
  Type memory = MemRefType::get({ShapedType::kDynamic, ShapedType::kDynamic}, element);
  Type i32 = builder.getI32Type();
  FuncOp func = FuncOp::create(
      builder, loc, name,
      {memory, builder.getIndexType(), row, mask, Tavrin::TavrinPointerType::get(context), i32});
  Block &body = func.getBody();
  Value base = body.getArgument(0), i = body.getArgument(1), vector = body.getArgument(2);
  Value predicate = body.getArgument(3), address = body.getArgument(4), slice = body.getArgument(5);

  builder.setInsertionPointToEnd(&body);
  unsigned tileId = unsigned(number % 4);
  Value offset = arith::ConstantIndexOp::create(builder, loc, number % 16).getResult();
  auto load = arm_sme::TileLoadOp::create(builder, loc, tile, base, {i, offset},
                                          arm_sme::TileSliceLayout::Vertical);
  auto product = arm_sme::OuterProductOp::create(builder, loc, vector, vector, predicate, predicate,
                                                 load.getResult(), arm_sme::CombiningKind::Sub);
  auto extracted = arm_sme::ExtractTileSliceOp::create(builder, loc, product.getResult(), i,
                                                       arm_sme::TileSliceLayout::Vertical);
  // The tile is square, so a slice taken out vertically has the right type to go back in
  // horizontally.
  auto inserted =
      arm_sme::InsertTileSliceOp::create(builder, loc, extracted.getResult(), product.getResult(),
                                         offset, arm_sme::TileSliceLayout::Horizontal);
  arm_sme::TileStoreOp::create(builder, loc, inserted.getResult(), base, {offset, i});
  arm_sme::aarch64_sme_ld1w_horiz::create(builder, loc, predicate, address, tileId, slice);
  // The mask has just the bit at tileId set: tile 3 gives 8.
  arm_sme::aarch64_sme_zero::create(builder, loc, 1u << tileId);
  ReturnOp::create(builder, loc, {inserted.getResult()});
  return func;
}

}  // namespace qorvel::bench
