// Verification of IR.
#ifndef QORVEL_VERIFIER_H
#define QORVEL_VERIFIER_H

#include "qorvel/Operation.h"

namespace qorvel {

/// Verifies an operation and everything nested in it: operands are not null and are defined
/// before their use, then each operation's hooks run. Every failing operation gives one error
/// and verification goes on, so one run lists them all.
///
/// Verification only reads the IR and keeps what it has seen to itself: any number of threads
/// may verify the same IR at once, and a diagnostic handler may verify again, while no thread
/// changes the IR. Changing IR that another thread reads is not allowed.
QORVEL_API LogicalResult verify(Operation *op);
/// Verifies each operation of a block in turn.
QORVEL_API LogicalResult verify(Block &block);
/// Runs one operation's own hooks, without its nested operations, the check that its operands
/// are defined before their use, or the check that each of its regions has a block. A null
/// operand is reported first, as `verify` reports it, since the hooks read their operands'
/// types.
QORVEL_API LogicalResult verifyOperationHooks(Operation *op);

}  // namespace qorvel

#endif
