// The parser's tokens, diagnostics, keywords and entry points.
#include "Parser.h"

#include <cstring>

#include "Spelling.h"
#include "qorvel/Context.h"

namespace qorvel::text {

// Sets up a parser over one text and holds what its reading methods share: error reports,
// locations, keywords and the entry points. The constructor reads the first token, so tok_ is
// valid before any parse method runs, and the methods then look at tok_ and consume it when it
// fits. Reports made through the parser go through emitError, whose count lets callers see whether
// a hook has reported. The free functions at the end each build a parser for a single call.
Parser::Parser(StringRef text, QorvelContext *context, StringRef fileName,
               const ParserConfig &config)
    : context_(context),
      config_(config),
      lexer_(text, config.completionPoint),
      bufferStart_(text.data()),
      fileNameText_(fileName),
      lines_(text) {
  lexer_.lex(tok_);
  prevEnd_ = bufferStart_;
}

//===----------------------------------------------------------------------===//
// Tokens and diagnostics
//===----------------------------------------------------------------------===//

InFlightDiagnostic Parser::emitExpected(StringRef what) {
  SMLoc loc = getCurrentLocation();
  // An error token has no useful spelling to show, so the lexer's message replaces the "expected"
  // text.
  if (at(TokenKind::error)) return emitError(loc, lexer_.errorMessage());
  InFlightDiagnostic diag = emitError(loc);
  diag << "expected " << what << ", but found ";
  if (at(TokenKind::eof)) return std::move(diag << "end of input");
  if (at(TokenKind::code_complete)) return std::move(diag << "the completion point");
  return std::move(diag << "'" << shownText(tok_.spelling) << "'");
}

ParseResult Parser::expectEnd(StringRef what) {
  if (at(TokenKind::eof)) return success();
  return emitExpected(what);
}

Location Parser::locationOf(const char *pointer) {
  // A null pointer stands for the current token.
  LineCounter::Position position = lines_.positionOf(pointer ? pointer : tok_.begin());
  // Made with the first location, so that reading a piece of text that needs none (an
  // attribute's, when bytecode is written) makes nothing more than what the text holds.
  if (!fileName_) fileName_ = StringAttr::get(context_, fileNameText_);
  return Location::get(context_, fileName_, position.line, position.column);
}

Location Parser::getEncodedSourceLoc(SMLoc loc) { return locationOf(loc.pointer); }

InFlightDiagnostic Parser::emitError(SMLoc loc, StringRef message) {
  // reportedSince compares this count, so a report that bypassed this method would look like a
  // silent failure.
  ++errors_;
  return qorvel::emitError(locationOf(loc.pointer), message);
}

void Parser::reportTooDeep(StringRef what) {
  emitError(getCurrentLocation()) << what << " nested deeper than " << kMaxNesting << " levels";
}

size_t Parser::rememberedLength(StringRef key, const char *start) const {
  // prevEnd_ is the end of the last consumed token, so blanks and comments after the text are not
  // counted.
  size_t length = size_t(prevEnd_ - start);
  // The key can reach past what was read: for `i8<4>` it has 5 bytes, but the type ends after 2.
  // Such a text is not remembered.
  if (key.empty() || key.data() != start || length < key.size() || length > kMaxCachedSpelling ||
      holdsCompletionPoint(start, prevEnd_))
    return 0;
  return length;
}

//===----------------------------------------------------------------------===//
// Keywords and completion
//===----------------------------------------------------------------------===//

ParseResult Parser::parseKeyword(StringRef keyword) {
  if (succeeded(parseOptionalKeyword(keyword))) return success();
  return emitError(getCurrentLocation()) << "expected '" << keyword << "'";
}

ParseResult Parser::parseOptionalKeyword(StringRef keyword) {
  // On a mismatch nothing is consumed or reported, so the caller can try another keyword at the
  // same token.
  if (!at(TokenKind::bare_identifier) || tok_.spelling != keyword) return failure();
  consume();
  return success();
}

ParseResult Parser::parseOptionalKeyword(StringRef *keyword) {
  // The completion token stays, so that the caller can offer what may stand there.
  if (at(TokenKind::code_complete)) {
    *keyword = StringRef();
    // Success with an empty keyword and no progress: a caller that loops on keywords must check
    // for it.
    return success();
  }
  if (!at(TokenKind::bare_identifier)) return failure();
  *keyword = tok_.spelling;
  consume();
  return success();
}

ParseResult Parser::parseKeywordOrString(std::string *result) {
  if (at(TokenKind::bare_identifier)) {
    result->assign(tok_.spelling);
  } else if (at(TokenKind::string)) {
    // Decoding may use scratch_, which the next string reuses; assign makes a copy that does not
    // depend on it.
    result->assign(stringValue(tok_));
  } else {
    return emitError(getCurrentLocation(), "expected valid keyword or string");
  }
  consume();
  return success();
}

void Parser::codeCompleteExpectedTokens(ArrayRef<StringRef> tokens) {
  // Does nothing unless the parser stands at the completion point and the config has a list to
  // fill. The token is not consumed.
  if (!at(TokenKind::code_complete) || !config_.offeredTokens) return;
  for (StringRef token : tokens) config_.offeredTokens->emplace_back(token);
}

//===----------------------------------------------------------------------===//
// Entry points
//===----------------------------------------------------------------------===//

Attribute Parser::parseWholeAttribute() {
  Attribute attr;
  // The end is checked only after a successful read, so a failed attribute does not draw a second
  // report about leftover text.
  if (parseAttribute(attr) || expectEnd("end of input after the attribute")) return {};
  return attr;
}

Type Parser::parseWholeType() {
  Type type;
  // `f32 f64` reads a valid type and still gives null, because `f64` is left over.
  if (parseType(type) || expectEnd("end of input after the type")) return {};
  return type;
}

}  // namespace qorvel::text

namespace qorvel {

AsmParser::~AsmParser() = default;

LogicalResult parseSourceString(StringRef text, Block &block, QorvelContext *context,
                                StringRef fileName, const ParserConfig &config) {
  return text::Parser(text, context, fileName, config).parseFile(block);
}

Attribute parseAttribute(StringRef text, QorvelContext *context) {
  // Locations in reports name the text `<string>`, as there is no file.
  return text::Parser(text, context, "<string>", {}).parseWholeAttribute();
}

Type parseType(StringRef text, QorvelContext *context) {
  return text::Parser(text, context, "<string>", {}).parseWholeType();
}

}  // namespace qorvel
