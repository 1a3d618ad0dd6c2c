// The checks that the verifiers of the instruction-level operations are made of. Internal to the
// library.
#ifndef ARM_SME_INTR_MEMORY_INTRINSICCHECKS_H
#define ARM_SME_INTR_MEMORY_INTRINSICCHECKS_H

#include "arm_sme/core/Constraints.h"

namespace qorvel::arm_sme {

/// A required integer property: "requires attribute 'NAME'" when unset, then the i32 attribute
/// check, both reported on the operation.
LogicalResult checkRequiredProperty(Operation *op, IntegerAttr attr, StringRef name);

/// Each operand, then each result, against the constraint at its position, stopping at the
/// first failure. The structural checks have already fixed the counts.
LogicalResult checkPositionalValues(Operation *op, ArrayRef<const TypeConstraint *> operands,
                                    ArrayRef<const TypeConstraint *> results = {});

/// The dimension sizes of two types are the same; scalable flags take no part, and a type
/// without a shape has none to share.
bool haveSameShape(Type a, Type b);

}  // namespace qorvel::arm_sme

#endif
