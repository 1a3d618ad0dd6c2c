// A function built through the typed builders, as a compiler's pass builds one: a tile load, an
// outer product, slice moves, a store, constants, an instruction-level load and zero, a return.
#ifndef QORVEL_BENCH_KERNEL_H
#define QORVEL_BENCH_KERNEL_H

#include <memory>
#include <string>

#include "arm_sme/ArmSME.h"

namespace qorvel::bench {

/// A new context with the host's dialects and arm_sme loaded.
std::unique_ptr<QorvelContext> makeContext();

/// Builds function `name` at the end of `file`; `number` picks its element type and its
/// constants, so that functions of different numbers differ in types and attributes.
FuncOp buildKernel(Block &file, QorvelContext *context, const std::string &name, long number);

}  // namespace qorvel::bench

#endif
