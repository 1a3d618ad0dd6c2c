// Verification of IR.
#ifndef QORVEL_VERIFIER_H
#define QORVEL_VERIFIER_H

#include "qorvel/Operation.h"

namespace qorvel {

/// Verifies an operation and everything nested in it: operands are not null and are defined
/// before their use, then each operation's hooks run. Every failing operation gives one error
/// and verification goes on, so one run lists them all.
QORVEL_API LogicalResult verify(Operation *op);
/// Verifies each operation of a block in turn.
QORVEL_API LogicalResult verify(Block &block);
/// Runs one operation's own hooks, without its nested operations or operand checks.
QORVEL_API LogicalResult verifyOperationHooks(Operation *op);

}  // namespace qorvel

#endif
