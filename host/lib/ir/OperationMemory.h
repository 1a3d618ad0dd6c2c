// Memory for operations. Each operation is one block; making and erasing them is the commonest
// thing the IR does, so blocks come from free lists of a few sizes on the calling thread instead
// of from malloc.
#ifndef QORVEL_IR_OPERATIONMEMORY_H
#define QORVEL_IR_OPERATIONMEMORY_H

#include <cstddef>

namespace qorvel::detail {

/// A block of at least `size` bytes, 8-byte aligned. Never null: running out of memory
/// stops the process.
void *allocateOperationMemory(size_t size);
/// Gives back a block from `allocateOperationMemory` of the same `size`, on any thread.
void freeOperationMemory(void *block, size_t size);

}  // namespace qorvel::detail

#endif
