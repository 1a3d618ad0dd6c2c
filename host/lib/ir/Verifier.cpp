// The verifier: operand dominance within a function, then each operation's hooks.
#include "qorvel/Verifier.h"

#include <optional>

#include "PointerMap.h"
#include "qorvel/Interfaces.h"

namespace qorvel {

//===----------------------------------------------------------------------===//
// Structural trait checks
//===----------------------------------------------------------------------===//

namespace OpTrait::impl {
namespace {
LogicalResult reportCount(Operation *op, StringRef what, unsigned expected, unsigned found,
                          bool atLeast = false) {
  InFlightDiagnostic diag = op->emitOpError();
  diag << "requires " << (atLeast ? "at least " : "") << expected << " " << what;
  if (expected != 1 || atLeast) diag << "s";
  return diag << ", but found " << found;
}
}  // namespace

LogicalResult verifyZeroRegions(Operation *op) {
  if (hasZeroRegions(op)) return success();
  return op->emitOpError() << "requires zero regions";
}
LogicalResult verifyOneRegion(Operation *op) {
  if (hasOneRegion(op)) return success();
  return op->emitOpError() << "requires one region";
}
LogicalResult verifyZeroResults(Operation *op) {
  if (hasZeroResults(op)) return success();
  return op->emitOpError() << "requires zero results";
}
LogicalResult verifyOneResult(Operation *op) {
  if (hasOneResult(op)) return success();
  return op->emitOpError() << "requires one result";
}
LogicalResult verifyZeroSuccessors(Operation *op) {
  if (hasZeroSuccessors(op)) return success();
  return op->emitOpError() << "requires zero successors";
}
LogicalResult verifyZeroOperands(Operation *op) {
  if (hasZeroOperands(op)) return success();
  return op->emitOpError() << "requires zero operands";
}
LogicalResult verifyOneOperand(Operation *op) {
  if (hasOneOperand(op)) return success();
  return op->emitOpError() << "requires a single operand";
}
LogicalResult verifyNOperands(Operation *op, unsigned count) {
  if (hasNOperands(op, count)) return success();
  return reportCount(op, "operand", count, op->getNumOperands());
}
LogicalResult verifyAtLeastNOperands(Operation *op, unsigned count) {
  if (hasAtLeastNOperands(op, count)) return success();
  return reportCount(op, "operand", count, op->getNumOperands(), true);
}

LogicalResult verifyOperandSizes(Operation *op, StringRef name, ArrayRef<int32_t> counts) {
  int64_t total = 0;
  for (int32_t count : counts) {
    if (count < 0)
      return op->emitOpError() << "'" << name << "' attribute cannot have negative elements";
    total += count;
  }
  if (total != int64_t(op->getNumOperands()))
    return op->emitOpError() << "operand count (" << op->getNumOperands()
                             << ") does not match with the total size (" << (long long)total
                             << ") specified in attribute '" << name << "'";
  return success();
}

LogicalResult verifyOperandSizeAttr(Operation *op, StringRef name) {
  auto sizes = dyn_cast_or_null<DenseI32ArrayAttr>(op->getAttr(name));
  if (!sizes) return op->emitOpError() << "requires dense i32 array attribute '" << name << "'";
  SmallVector<int32_t, 8> counts;
  for (size_t i = 0; i < sizes.size(); ++i) counts.push_back(sizes[i]);
  return verifyOperandSizes(op, name, counts);
}
}  // namespace OpTrait::impl

//===----------------------------------------------------------------------===//
// Verification of IR
//===----------------------------------------------------------------------===//

namespace {
LogicalResult runHooks(Operation *op) {
  OperationName::Impl *impl = op->getName().getImpl();
  if (failed(impl->verifyInvariants(op))) return failure();
  return impl->verifyRegionInvariants(op);
}

/// Reports the first operand that is null or not visible; answers false.
[[gnu::cold]] bool reportOperand(Operation *op, unsigned i) {
  op->emitOpError() << "operand #" << i
                    << (op->getOperand(i) ? " is not defined before its use" : " is null");
  return false;
}
}  // namespace

LogicalResult verifyOperationHooks(Operation *op) {
  // The hooks read their operands' types: a null one is reported as the verifier reports it.
  for (unsigned i = 0, e = op->getNumOperands(); i < e; ++i)
    if (!op->getOperand(i)) {
      reportOperand(op, i);
      return failure();
    }
  return runHooks(op);
}

namespace {

bool isIsolated(Operation *op) { return isa<FunctionOpInterface>(op); }

/// Whether `op` lies inside `ancestor` (or is it).
bool isInside(Operation *op, Operation *ancestor) {
  for (; op; op = op->getParentOp())
    if (op == ancestor) return true;
  return false;
}

/// Walks operations in order, each block from its start. A value is visible to a user when it is
/// defined in the user's block or an enclosing one, without crossing into a function from
/// outside, and comes first there: an argument of that block, or a result of an operation before
/// the user (or before the operation that holds it). As each block is walked in order, those are
/// the definitions this run has verified before the user; nothing of the run lives in the IR, so
/// that any number of runs may read the same IR at once.
class Verifier {
 public:
  bool ok = true;
  /// When one operation is verified alone, values from outside it are taken as given.
  Operation *root = nullptr;

  void verifyOp(Operation *op) {
    unsigned i = 0, count = op->getNumOperands();
    while (i < count && isVisible(op->getOperand(i), op)) ++i;
    bool structureOk = i == count || reportOperand(op, i);
    Region *withoutBlock = op->getNumRegions() ? verifyRegions(op) : nullptr;
    // A region without a block is reported only once the operation's own checks pass, so that
    // it hides none of theirs ("requires zero regions" first of all).
    if (!structureOk || failed(runHooks(op)) ||
        (withoutBlock && !reportEmptyRegion(op, *withoutBlock)))
      ok = false;
  }

  void verifyBlock(Block &block) {
    for (Operation &op : block) verifyOp(&op);
  }

 private:
  /// Verifies the operations of each region of `op`; answers its first region without a block,
  /// or null. Out of line: most operations have no region, and their verification stays short.
  [[gnu::noinline]] Region *verifyRegions(Operation *op) {
    Region *withoutBlock = nullptr;
    for (Region &region : op->getRegions()) {
      if (region.empty() && !withoutBlock) withoutBlock = &region;
      for (Block *block : region.getBlocks()) verifyBlock(*block);
    }
    return withoutBlock;
  }

  /// Reports a region without a block, which the text has no form for (`{}` is a region of one
  /// empty block); answers false.
  [[gnu::cold]] static bool reportEmptyRegion(Operation *op, Region &region) {
    size_t index = &region - op->getRegions().data();
    op->emitOpError() << "requires a block in region #" << unsigned(index) << ", but it has none";
    return false;
  }

  /// Whether the value is not null and visible to the user.
  bool isVisible(Value value, Operation *user) {
    if (!value) return false;
    Operation *def = value.getDefiningOp();
    Block *definingBlock = def ? def->getBlock() : cast<BlockArgument>(value).getOwner();
    if (root && !isInside(def ? def : definingBlock->getParentOp(), root)) return true;
    // `holder` is the user or the operation in `block` that holds it.
    Operation *holder = user;
    for (Block *block = user->getBlock(); block; block = holder->getBlock()) {
      if (block == definingBlock) return !def || precedes(def, holder);
      holder = block->getParentOp();
      if (!holder || isIsolated(holder)) return false;
    }
    return false;
  }

  /// Whether `op` comes before `later`, in the same block.
  bool precedes(Operation *op, Operation *later) {
    // Most values are used a few operations after their definition: those are found by walking
    // back. Further apart, the block's order is read from a table of the run, numbered once.
    Operation *before = later->getPrevNode();
    for (int step = 0; step < kNearby && before; ++step, before = before->getPrevNode())
      if (before == op) return true;
    return before && positionOf(op) < positionOf(later);
  }

  uint32_t positionOf(Operation *op) {
    if (!positions_) positions_.emplace();
    if (const uint32_t *position = positions_->find(op)) return *position;
    uint32_t next = 0;
    for (Operation &each : *op->getBlock()) positions_->insert(&each, next++);
    return *positions_->find(op);
  }

  static constexpr int kNearby = 8;
  /// The place of each operation in its block, for the blocks that needed it.
  std::optional<detail::PointerMap<uint32_t>> positions_;
};
}  // namespace

LogicalResult verify(Operation *op) {
  Verifier verifier;
  verifier.root = op;
  verifier.verifyOp(op);
  return success(verifier.ok);
}

LogicalResult verify(Block &block) {
  Verifier verifier;
  verifier.verifyBlock(block);
  return success(verifier.ok);
}

}  // namespace qorvel
