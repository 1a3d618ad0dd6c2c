// Reading a dialect attribute's text while keeping its diagnostics from the user.
#ifndef QORVEL_BYTECODE_QUIETPARSE_H
#define QORVEL_BYTECODE_QUIETPARSE_H

#include <string>

#include "qorvel/Attributes.h"

namespace qorvel::bytecode {

/// Parses the whole text as one attribute. The context's handler hears nothing: the first error
/// the parser gives goes to `message` instead, and the handler is restored afterwards.
Attribute parseAttributeQuietly(StringRef text, QorvelContext *context, std::string &message);

}  // namespace qorvel::bytecode

#endif
