// What the bytecode writer and reader both ask of an operation name.
#ifndef QORVEL_BYTECODE_OPQUERIES_H
#define QORVEL_BYTECODE_OPQUERIES_H

#include "qorvel/Interfaces.h"

namespace qorvel::bytecode {

/// The operation's properties reader and writer, or null when it has no bytecode form.
const BytecodeOpInterface::Concept *getBytecodeInterface(OperationName name);
/// Functions number their values afresh and see none from outside.
bool isFunction(OperationName name);
/// Whether a name belongs in the operation's record rather than among its discardable
/// attributes: a registered inherent name, or the older spelling of the segment counts.
bool isInherentName(OperationName name, StringAttr attrName);

}  // namespace qorvel::bytecode

#endif
