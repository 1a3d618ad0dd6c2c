// The verifier: operand dominance within a function, then each operation's hooks.
#include "qorvel/Verifier.h"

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

LogicalResult verifyOperationHooks(Operation *op) {
  OperationName::Impl *impl = op->getName().getImpl();
  if (failed(impl->verifyInvariants(op))) return failure();
  return impl->verifyRegionInvariants(op);
}

namespace {
using detail::PointerMap;

bool isIsolated(Operation *op) { return isa<FunctionOpInterface>(op); }

/// Whether `op` lies inside `ancestor` (or is it).
bool isInside(Operation *op, Operation *ancestor) {
  for (; op; op = op->getParentOp())
    if (op == ancestor) return true;
  return false;
}

/// Walks operations in order. A value is visible to a user when its definition has been verified
/// in this run (or is a block argument) and is in the user's block or an enclosing one, without
/// crossing into a function from outside.
class Verifier {
 public:
  bool ok = true;
  /// When one operation is verified alone, values from outside it are taken as given.
  Operation *root = nullptr;

  void verifyOp(Operation *op) {
    bool operandsOk = true;
    for (unsigned i = 0; i < op->getNumOperands(); ++i) {
      Value operand = op->getOperand(i);
      if (!operand) {
        op->emitOpError() << "operand #" << i << " is null";
        operandsOk = false;
        break;
      }
      if (!isVisible(operand, op)) {
        op->emitOpError() << "operand #" << i << " is not defined before its use";
        operandsOk = false;
        break;
      }
    }
    if (op->getNumRegions()) verifyRegions(op);
    if (!operandsOk || failed(verifyOperationHooks(op))) ok = false;
    if (op->getNumResults()) verified_->insert(op, 0);
  }

  void verifyBlock(Block &block) {
    for (Operation &op : block) verifyOp(&op);
  }

 private:
  bool isVisible(Value value, Operation *user) {
    Block *definingBlock;
    if (Operation *def = value.getDefiningOp()) {
      if (verified_->lookup(def) == PointerMap::kMissing) return root && !isInside(def, root);
      definingBlock = def->getBlock();
    } else {
      definingBlock = cast<BlockArgument>(value).getOwner();
      if (root && !isInside(definingBlock->getParentOp(), root)) return true;
    }
    for (Block *block = user->getBlock(); block;) {
      if (block == definingBlock) return true;
      Operation *parent = block->getParentOp();
      if (!parent || isIsolated(parent)) return false;
      block = parent->getBlock();
    }
    return false;
  }

  void verifyRegions(Operation *op);

  // The operations with results that this run has verified, in one table for each isolated
  // region open, outermost first. They are the run's own, so that any number of runs may read
  // the same IR at once.
  std::vector<PointerMap> verifiedByLevel_ = std::vector<PointerMap>(1);
  size_t level_ = 0;
  PointerMap *verified_ = &verifiedByLevel_[0];
};

void Verifier::verifyRegions(Operation *op) {
  // Nothing inside a function sees a value from outside it: its operations take a table of
  // their own, which the ones outside never look in.
  bool isolated = isIsolated(op);
  if (isolated) {
    if (++level_ == verifiedByLevel_.size())
      verifiedByLevel_.emplace_back();
    else
      verifiedByLevel_[level_].clear();
    verified_ = &verifiedByLevel_[level_];
  }
  for (Region &region : op->getRegions())
    for (Block *block : region.getBlocks()) verifyBlock(*block);
  if (isolated) verified_ = &verifiedByLevel_[--level_];
}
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
