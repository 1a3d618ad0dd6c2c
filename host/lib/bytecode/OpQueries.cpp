// What the bytecode writer and reader both ask of an operation name.
#include "OpQueries.h"

#include "qorvel/Dialect.h"

namespace qorvel::bytecode {

namespace {
/// The concept table of an interface, from the operation's class or else from its dialect.
void *lookupInterface(OperationName name, TypeID id) {
  if (void *found = name.getInterface(id)) return found;
  Dialect *dialect = name.getDialect();
  return dialect ? dialect->getRegisteredInterfaceForOp(id, name) : nullptr;
}
}  // namespace

const BytecodeOpInterface::Concept *getBytecodeInterface(OperationName name) {
  return static_cast<const BytecodeOpInterface::Concept *>(
      lookupInterface(name, BytecodeOpInterface::getInterfaceID()));
}

bool isFunction(OperationName name) {
  return lookupInterface(name, FunctionOpInterface::getInterfaceID()) != nullptr;
}

bool isInherentName(OperationName name, StringAttr attrName) {
  ArrayRef<StringAttr> inherent = name.getAttributeNames();
  if (inherent.empty()) return false;
  bool olderCounts = attrName.getValue() == "operand_segment_sizes";
  for (StringAttr known : inherent)
    if (known == attrName || (olderCounts && known.getValue() == "operandSegmentSizes"))
      return true;
  return false;
}

}  // namespace qorvel::bytecode
