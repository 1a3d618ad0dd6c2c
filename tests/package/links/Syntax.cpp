// Reading and writing: the assembly parser and printer, text and bytecode, and verification.
#include "Links.h"

namespace links {

// Hands the addresses of the parser, printer, text, bytecode and verifier entry points to keep,
// which stores them one by one in volatile objects. Nothing is parsed or printed: constructor and
// destructor only yield function pointers, so no object is made either. The groups do not depend
// on each other, and their order does not matter. A member given by its bare name must have a
// single overload; once it gains a second, the line stops compiling until overload or function
// picks one by signature.
void keepSyntax() {
  // qorvel/OpAsm.h
  keep(&SMLoc::operator bool);
  // The two forms of parseOptionalKeyword differ only in their argument, StringRef or StringRef *,
  // so both signatures are spelled out. For parseType and parseCustomAttributeWithFallback the
  // class is passed to overload as well, which leaves nothing to deduce: the compiler cannot
  // deduce C from an overload set that holds a function template.
  keep(destructor<AsmParser>(), &AsmParser::getContext, &AsmParser::getBuilder,
       &AsmParser::getCurrentLocation, &AsmParser::getNameLoc, &AsmParser::getEncodedSourceLoc,
       &AsmParser::emitError, &AsmParser::parseLess, &AsmParser::parseOptionalLess,
       &AsmParser::parseGreater, &AsmParser::parseOptionalGreater, &AsmParser::parseColon,
       &AsmParser::parseOptionalColon, &AsmParser::parseComma, &AsmParser::parseOptionalComma,
       &AsmParser::parseLParen, &AsmParser::parseOptionalLParen, &AsmParser::parseRParen,
       &AsmParser::parseOptionalRParen, &AsmParser::parseLSquare, &AsmParser::parseOptionalLSquare,
       &AsmParser::parseRSquare, &AsmParser::parseOptionalRSquare, &AsmParser::parseEqual,
       &AsmParser::parseKeyword, overload<ParseResult(StringRef)>(&AsmParser::parseOptionalKeyword),
       overload<ParseResult(StringRef *)>(&AsmParser::parseOptionalKeyword),
       &AsmParser::parseKeywordOrString, &AsmParser::codeCompleteExpectedTokens,
       overload<ParseResult(Type &), AsmParser>(&AsmParser::parseType), &AsmParser::parseAttribute,
       overload<ParseResult(Attribute &, Type, function_ref<ParseResult(Attribute &, Type)>),
                AsmParser>(&AsmParser::parseCustomAttributeWithFallback),
       &AsmParser::parseOptionalAttrDict);
  keep(&OpAsmParser::parseOperand, &OpAsmParser::parseOptionalOperand,
       &OpAsmParser::parseOperandList, &OpAsmParser::resolveOperand, &OpAsmParser::parseArgument,
       &OpAsmParser::parseSymbolName, &OpAsmParser::parseRegion,
       &OpAsmParser::parseRegionAfterArguments, &OpAsmParser::resolveOperands);
  // AsmPrinter is the one class here whose constructor is taken too, which requires that it is not
  // abstract and can be built from a stream alone.
  keep(constructor<AsmPrinter, tavrin::raw_ostream &>(), destructor<AsmPrinter>(),
       &AsmPrinter::getStream, &AsmPrinter::printType, &AsmPrinter::printAttribute,
       overload<AsmPrinter &(StringRef)>(&AsmPrinter::operator<<),
       overload<AsmPrinter &(const char *)>(&AsmPrinter::operator<<),
       overload<AsmPrinter &(char)>(&AsmPrinter::operator<<),
       overload<AsmPrinter &(long long)>(&AsmPrinter::operator<<),
       overload<AsmPrinter &(int)>(&AsmPrinter::operator<<),
       overload<AsmPrinter &(unsigned int)>(&AsmPrinter::operator<<),
       overload<AsmPrinter &(Type)>(&AsmPrinter::operator<<),
       overload<AsmPrinter &(Attribute)>(&AsmPrinter::operator<<));
  // The return type is part of the signature that overload matches, so these entries name
  // operators that return OpAsmPrinter &, apart from those of AsmPrinter above, which return
  // AsmPrinter &.
  keep(&OpAsmPrinter::printOperand, &OpAsmPrinter::printOperands,
       &OpAsmPrinter::printOptionalAttrDict, &OpAsmPrinter::printBlockArguments,
       &OpAsmPrinter::printRegionBody, &OpAsmPrinter::printRegionAfterArguments,
       &OpAsmPrinter::printRegionWithArguments,
       overload<OpAsmPrinter &(Value)>(&OpAsmPrinter::operator<<),
       overload<OpAsmPrinter &(StringRef)>(&OpAsmPrinter::operator<<),
       overload<OpAsmPrinter &(const char *)>(&OpAsmPrinter::operator<<),
       overload<OpAsmPrinter &(char)>(&OpAsmPrinter::operator<<),
       overload<OpAsmPrinter &(long long)>(&OpAsmPrinter::operator<<),
       overload<OpAsmPrinter &(int)>(&OpAsmPrinter::operator<<),
       overload<OpAsmPrinter &(unsigned int)>(&OpAsmPrinter::operator<<),
       overload<OpAsmPrinter &(Type)>(&OpAsmPrinter::operator<<),
       overload<OpAsmPrinter &(Attribute)>(&OpAsmPrinter::operator<<));

  // qorvel/Text.h
  keep(&parseSourceString, &parseAttribute, &parseType, &printBlock, &printOperation);

  // qorvel/Bytecode.h
  keep(destructor<DialectBytecodeWriter>(), &DialectBytecodeWriter::writeAttribute,
       &DialectBytecodeWriter::writeOptionalAttribute, &DialectBytecodeWriter::writeVarInt,
       &DialectBytecodeWriter::writeSignedVarInt, &DialectBytecodeWriter::getBytecodeVersion);
  // readAttribute and readOptionalAttribute are picked in their plain Attribute & form, with the
  // class named outright as for parseType.
  keep(destructor<DialectBytecodeReader>(), &DialectBytecodeReader::emitError,
       overload<LogicalResult(Attribute &), DialectBytecodeReader>(
           &DialectBytecodeReader::readAttribute),
       overload<LogicalResult(Attribute &), DialectBytecodeReader>(
           &DialectBytecodeReader::readOptionalAttribute),
       &DialectBytecodeReader::readVarInt, &DialectBytecodeReader::readSignedVarInt,
       &DialectBytecodeReader::getBytecodeVersion);
  // A function template has an address only once its arguments are given, so attributeClassName is
  // instantiated for two attribute classes.
  keep(&attributeClassName<IntegerAttr>, &attributeClassName<DenseI32ArrayAttr>, &makeRecordWriter,
       &makeRecordReader, &writeBytecodeFile, &readBytecodeFile, &isBytecode);

  // qorvel/Verifier.h
  keep(function<LogicalResult(Operation *)>(&verify), function<LogicalResult(Block &)>(&verify),
       &verifyOperationHooks);
}

}  // namespace links
