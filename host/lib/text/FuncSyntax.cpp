// The syntax of `func` and `return`.
#include "qorvel/Dialects.h"

namespace qorvel {

// A parser call that converts to true has failed, so each `||` chain stops at the first failure.
ParseResult FuncOp::parse(OpAsmParser &parser, OperationState &state) {
  StringAttr name;
  if (parser.parseSymbolName(name) || parser.parseLParen()) return failure();
  SmallVector<OpAsmParser::Argument, 4> arguments;
  // For `()` this test already consumes the closing parenthesis. Otherwise at least one argument
  // must follow, and another after each comma, so `(%a: i32,)` fails.
  if (failed(parser.parseOptionalRParen())) {
    do {
      if (parser.parseArgument(arguments.emplace_back())) return failure();
    } while (succeeded(parser.parseOptionalComma()));
    if (parser.parseRParen()) return failure();
  }
  state.getOrAddProperties<Properties>().sym_name = name;
  // The parameters are the entry block's arguments, none included: a header in the body begins
  // a second block.
  return parser.parseRegionAfterArguments(*state.addRegion(), arguments, /*isolated=*/true);
}

void FuncOp::print(OpAsmPrinter &printer) {
  Operation *op = getOperation();
  printer << " @" << getSymName();
  // A function built wrongly through the API is still shown, as far as it goes.
  if (op->getNumRegions() != 1) {
    printer << "()";
    return;
  }
  Region &body = op->getRegion(0);
  // An empty region has no front block to take arguments from, yet the parentheses are still
  // written because parse() requires them.
  if (body.empty())
    printer << "()";
  else
    printer.printBlockArguments(body.front());
  printer.printRegionAfterArguments(body);
}

ParseResult ReturnOp::parse(OpAsmParser &parser, OperationState &state) {
  SmallVector<OpAsmParser::UnresolvedOperand, 4> operands;
  if (parser.parseOperandList(operands)) return failure();
  // A bare `return` ends here, with neither colon nor types, which is the form print() writes for
  // no operands.
  if (operands.empty()) return success();
  if (parser.parseColon()) return failure();
  // Taken before the types are read, so that a wrong count is reported where their list begins.
  SMLoc typesLoc = parser.getCurrentLocation();
  SmallVector<Type, 4> types;
  do {
    if (parser.parseType(types.emplace_back())) return failure();
  } while (succeeded(parser.parseOptionalComma()));
  // The loop below indexes `types` by operand, so the counts must agree first: `%a, %b : i32`
  // stops here with "expected 2 types, one per operand, but found 1".
  if (types.size() != operands.size())
    return parser.emitError(typesLoc) << "expected " << unsigned(operands.size())
                                      << (operands.size() == 1 ? " type" : " types")
                                      << ", one per operand, but found " << unsigned(types.size());
  for (size_t i = 0; i < operands.size(); ++i)
    if (parser.resolveOperand(operands[i], types[i], state.operands)) return failure();
  return success();
}

void ReturnOp::print(OpAsmPrinter &printer) {
  Operation *op = getOperation();
  if (!op->getNumOperands()) return;
  printer << ' ';
  printer.printOperands(op->getOperands());
  printer << " : ";
  for (unsigned i = 0; i < op->getNumOperands(); ++i) {
    if (i) printer << ", ";
    Value operand = op->getOperand(i);
    // A null operand has no type to ask for, so a null Type is passed on instead.
    printer.printType(operand ? operand.getType() : Type());
  }
}

}  // namespace qorvel
