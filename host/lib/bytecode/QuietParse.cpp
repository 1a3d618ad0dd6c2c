// Reading a dialect attribute's text while keeping its diagnostics from the user.
#include "QuietParse.h"

#include "qorvel/Context.h"
#include "qorvel/Text.h"

namespace qorvel::bytecode {

Attribute parseAttributeQuietly(StringRef text, QorvelContext *context, std::string &message) {
  DiagnosticSilence silence(&message);
  return parseAttribute(text, context);
}

}  // namespace qorvel::bytecode
