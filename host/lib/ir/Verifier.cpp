// The verifier: operand dominance within a function, then each operation's hooks.
#include "qorvel/Verifier.h"

#include <unordered_set>

#include "qorvel/Interfaces.h"

namespace qorvel {

//===----------------------------------------------------------------------===//
// Structural trait checks
//===----------------------------------------------------------------------===//

namespace OpTrait::impl {
namespace {
LogicalResult expectCount(Operation *op, StringRef what, unsigned expected, unsigned found,
                          bool atLeast = false) {
  if (atLeast ? found >= expected : found == expected) return success();
  InFlightDiagnostic diag = op->emitOpError();
  diag << "requires " << (atLeast ? "at least " : "") << expected << " " << what;
  if (expected != 1 || atLeast) diag << "s";
  return diag << ", but found " << found;
}
}  // namespace

LogicalResult verifyZeroRegions(Operation *op) {
  if (op->getNumRegions() == 0) return success();
  return op->emitOpError() << "requires zero regions";
}
LogicalResult verifyOneRegion(Operation *op) {
  if (op->getNumRegions() == 1) return success();
  return op->emitOpError() << "requires one region";
}
LogicalResult verifyZeroResults(Operation *op) {
  if (op->getNumResults() == 0) return success();
  return op->emitOpError() << "requires zero results";
}
LogicalResult verifyOneResult(Operation *op) {
  if (op->getNumResults() == 1) return success();
  return op->emitOpError() << "requires one result";
}
LogicalResult verifyZeroSuccessors(Operation *op) {
  if (op->getNumSuccessors() == 0) return success();
  return op->emitOpError() << "requires zero successors";
}
LogicalResult verifyZeroOperands(Operation *op) {
  if (op->getNumOperands() == 0) return success();
  return op->emitOpError() << "requires zero operands";
}
LogicalResult verifyOneOperand(Operation *op) {
  if (op->getNumOperands() == 1) return success();
  return op->emitOpError() << "requires a single operand";
}
LogicalResult verifyNOperands(Operation *op, unsigned count) {
  return expectCount(op, "operand", count, op->getNumOperands());
}
LogicalResult verifyAtLeastNOperands(Operation *op, unsigned count) {
  return expectCount(op, "operand", count, op->getNumOperands(), true);
}

LogicalResult verifyOperandSizeAttr(Operation *op, StringRef name) {
  Attribute attr = op->getAttr(name);
  auto sizes = dyn_cast_or_null<DenseI32ArrayAttr>(attr);
  if (!sizes) return op->emitOpError() << "requires dense i32 array attribute '" << name << "'";
  int64_t total = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i] < 0)
      return op->emitOpError() << "'" << name << "' attribute cannot have negative elements";
    total += sizes[i];
  }
  if (total != int64_t(op->getNumOperands()))
    return op->emitOpError() << "operand count (" << op->getNumOperands()
                             << ") does not match with the total size (" << (long long)total
                             << ") specified in attribute '" << name << "'";
  return success();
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
/// Walks operations in order, keeping the values visible at each point. A function sees only its
/// own values; a region's values are not visible after it.
class Verifier {
 public:
  bool ok = true;
  /// When one operation is verified alone, values from outside it are taken as given.
  Operation *root = nullptr;

  bool definedInside(Value value) const {
    if (!root) return true;
    Block *block = value.getParentBlock();
    Operation *owner = value.getDefiningOp();
    if (owner == root) return true;
    for (Operation *op = block ? block->getParentOp() : nullptr; op; op = op->getParentOp())
      if (op == root) return true;
    return false;
  }

  void verifyOp(Operation *op) {
    bool operandsOk = true;
    for (unsigned i = 0; i < op->getNumOperands(); ++i) {
      Value operand = op->getOperand(i);
      if (!operand) {
        op->emitOpError() << "operand #" << i << " is null";
        operandsOk = false;
        break;
      }
      if (!visible_.count(operand.getImpl()) && definedInside(operand)) {
        op->emitOpError() << "operand #" << i << " is not defined before its use";
        operandsOk = false;
        break;
      }
    }
    // A function starts a fresh scope: nothing from outside is visible in it.
    bool isolated = isa<FunctionOpInterface>(op);
    std::unordered_set<const detail::ValueImpl *> outer;
    if (isolated) outer.swap(visible_);
    for (Region &region : op->getRegions())
      for (Block *block : region.getBlocks()) verifyBlock(*block);
    if (isolated) visible_.swap(outer);
    if (!operandsOk || failed(verifyOperationHooks(op))) ok = false;
    for (Value result : op->getResults()) visible_.insert(result.getImpl());
  }

  void verifyBlock(Block &block) {
    size_t mark = defined_.size();
    for (Value argument : block.getArguments()) define(argument);
    for (Operation &op : block) {
      verifyOp(&op);
      for (Value result : op.getResults()) defined_.push_back(result.getImpl());
    }
    // Values of this block go out of scope.
    while (defined_.size() > mark) {
      visible_.erase(defined_.back());
      defined_.pop_back();
    }
  }

 private:
  void define(Value value) {
    visible_.insert(value.getImpl());
    defined_.push_back(value.getImpl());
  }
  std::unordered_set<const detail::ValueImpl *> visible_;
  std::vector<const detail::ValueImpl *> defined_;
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
