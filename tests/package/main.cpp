// Uses the installed dialect through its one public header: parses a function, verifies it and
// prints it back. Exits 0 when the printed text is the expected one.
#include <cstdio>
#include <string>

#include "arm_sme/ArmSME.h"

int main() {
  qorvel::QorvelContext context;
  qorvel::loadHostDialects(&context);
  context.getOrLoadDialect<qorvel::arm_sme::ArmSMEDialect>();

  const char *text =
      "func @f() { %t = arm_sme.zero : vector<[4]x[4]xi32> return %t : vector<[4]x[4]xi32> }";
  const std::string expected =
      "func @f() {\n"
      "  %0 = arm_sme.zero : vector<[4]x[4]xi32>\n"
      "  return %0 : vector<[4]x[4]xi32>\n"
      "}\n";

  qorvel::Block block;
  if (failed(qorvel::parseSourceString(text, block, &context, "package-user")) ||
      failed(qorvel::verify(block)))
    return 1;
  std::string printed;
  tavrin::raw_string_ostream os(printed);
  qorvel::printBlock(block, os);
  if (printed != expected) {
    std::fprintf(stderr, "printed:\n%sexpected:\n%s", printed.c_str(), expected.c_str());
    return 1;
  }
  std::printf("%s", printed.c_str());
  return 0;
}
