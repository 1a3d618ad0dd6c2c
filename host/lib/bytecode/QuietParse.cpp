// Reading a dialect attribute's text while keeping its diagnostics from the user.
#include "QuietParse.h"

#include "qorvel/Context.h"
#include "qorvel/Text.h"

namespace qorvel::bytecode {

Attribute parseAttributeQuietly(StringRef text, QorvelContext *context, std::string &message) {
  DiagnosticEngine &engine = context->getDiagEngine();
  DiagnosticEngine::Handler saved = engine.getHandler();
  bool heard = false;
  engine.setHandler([&](const Diagnostic &diagnostic) {
    if (heard || diagnostic.severity != DiagnosticSeverity::Error) return;
    heard = true;
    message = diagnostic.message;
  });
  Attribute attr = parseAttribute(text, context);
  engine.setHandler(std::move(saved));
  return attr;
}

}  // namespace qorvel::bytecode
