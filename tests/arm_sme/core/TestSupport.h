// What the core tests share: small operations that implement the tile interface, and a context
// that records its diagnostics.
#ifndef ARM_SME_TESTS_CORE_TESTSUPPORT_H
#define ARM_SME_TESTS_CORE_TESTSUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "arm_sme/Attributes.h"
#include "arm_sme/TileOpInterface.h"
#include "qorvel/Dialects.h"

namespace qorvel::arm_sme::test {

template <class ConcreteOp, template <class> class... Traits>
using TestOp = Op<ConcreteOp, OpTrait::ZeroRegions, OpTrait::VariadicResults,
                  OpTrait::ZeroSuccessors, OpTrait::VariadicOperands, Traits...>;

/// "test.tile_update": pure; any operands, and results that must be tiles. Its tile is its
/// first result's.
class TileUpdateOp
    : public TestOp<TileUpdateOp, OpTrait::OpInvariants, ArmSMETileOpInterface::Trait,
                    ConditionallySpeculatable::Trait, OpTrait::AlwaysSpeculatableImplTrait,
                    MemoryEffectOpInterface::Trait> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.tile_update"; }
  LogicalResult verifyInvariantsImpl();
  VectorType getTileType();
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
};

/// "test.tile_read": reads memory; its tile is its first result's.
class TileReadOp
    : public TestOp<TileReadOp, ArmSMETileOpInterface::Trait, MemoryEffectOpInterface::Trait> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.tile_read"; }
  VectorType getTileType();
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects);
};

/// "test.tile_write": writes memory; its tile is its first operand's.
class TileWriteOp
    : public TestOp<TileWriteOp, ArmSMETileOpInterface::Trait, MemoryEffectOpInterface::Trait> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.tile_write"; }
  VectorType getTileType();
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &effects);
};

/// "test.use": anything in, anything out, no interfaces; it may do anything.
class UseOp : public TestOp<UseOp> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.use"; }
};

/// `test.layout <vertical>`: reads its layout as operations read theirs, the short form or a
/// whole attribute, into the discardable attribute "layout".
class LayoutOp : public TestOp<LayoutOp> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.layout"; }
  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
};

/// `%0 = test.typed : TYPE`: a result whose type the parser tests against the tile constraint
/// before anything else, as the parsers of some operations do.
class TypedOp : public TestOp<TypedOp> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.typed"; }
  static ParseResult parse(OpAsmParser &parser, OperationState &state);
  void print(OpAsmPrinter &printer);
};

class TestDialect : public Dialect {
 public:
  explicit TestDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "test"; }
};

/// A context with the host's dialects, the `arm_sme` dialect and the test operations, which keeps
/// every diagnostic as "LINE:COLUMN: MESSAGE" (or the message alone, without a position).
class TestContext {
 public:
  TestContext();
  QorvelContext *get() { return &context_; }
  operator QorvelContext *() { return &context_; }

  /// The diagnostics so far, and forgets them.
  std::vector<std::string> takeDiagnostics();

  Type type(StringRef text);
  Attribute attribute(StringRef text);
  /// Parses a file's text into a fresh top-level block, which must succeed.
  Block &parse(StringRef text);
  /// The body of the first function of a file.
  static Block &bodyOf(Block &file);
  /// The text of a block as the printer writes it.
  static std::string print(Block &block);

 private:
  QorvelContext context_;
  std::vector<std::string> diagnostics_;
  std::vector<std::unique_ptr<Block>> blocks_;
};

}  // namespace qorvel::arm_sme::test

#endif
