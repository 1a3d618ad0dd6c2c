// The parts of the generic form that the printer also makes on its own.
#ifndef QORVEL_TEXT_GENERICSYNTAX_H
#define QORVEL_TEXT_GENERICSYNTAX_H

#include "qorvel/OpAsm.h"

namespace qorvel::text {

/// Writes ` <{...}>` with `printer`, the record of a registered operation as the dictionary that
/// Operation::getPropertiesAsAttribute gives, read from the record without making that
/// dictionary; nothing when it would be null or empty.
void printPropertiesDictionary(Operation *op, AsmPrinter &printer);

}  // namespace qorvel::text

#endif
