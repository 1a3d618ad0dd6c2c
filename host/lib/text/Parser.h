// The text parser: one object reads one text, and is the AsmParser and OpAsmParser that the
// parse hooks of operations and dialects are given.
#ifndef QORVEL_TEXT_PARSER_H
#define QORVEL_TEXT_PARSER_H

#include <deque>
#include <string>

#include "FlatMap.h"
#include "Lexer.h"
#include "ValueScopes.h"
#include "qorvel/OpAsm.h"
#include "qorvel/Text.h"

namespace qorvel::text {

/// Regions, attributes and types may each nest this deep, and no deeper.
inline constexpr unsigned kMaxNesting = 256;

class Parser final : public OpAsmParser {
 public:
  Parser(StringRef text, QorvelContext *context, StringRef fileName, const ParserConfig &config);

  /// Reads operations up to the end of the text and appends them to the block, or nothing.
  LogicalResult parseFile(Block &block);
  /// Reads the whole text as one attribute or one type; null after reporting.
  Attribute parseWholeAttribute();
  Type parseWholeType();

  // AsmParser.
  QorvelContext *getContext() const override { return context_; }
  SMLoc getCurrentLocation() override { return SMLoc{tok_.begin()}; }
  SMLoc getNameLoc() const override { return SMLoc{nameLoc_}; }
  Location getEncodedSourceLoc(SMLoc loc) override;
  InFlightDiagnostic emitError(SMLoc loc, StringRef message = {}) override;

  ParseResult parseLess() override { return expect(TokenKind::less, "'<'"); }
  ParseResult parseOptionalLess() override { return consumeIf(TokenKind::less); }
  ParseResult parseGreater() override { return expect(TokenKind::greater, "'>'"); }
  ParseResult parseOptionalGreater() override { return consumeIf(TokenKind::greater); }
  ParseResult parseColon() override { return expect(TokenKind::colon, "':'"); }
  ParseResult parseOptionalColon() override { return consumeIf(TokenKind::colon); }
  ParseResult parseComma() override { return expect(TokenKind::comma, "','"); }
  ParseResult parseOptionalComma() override { return consumeIf(TokenKind::comma); }
  ParseResult parseLParen() override { return expect(TokenKind::l_paren, "'('"); }
  ParseResult parseOptionalLParen() override { return consumeIf(TokenKind::l_paren); }
  ParseResult parseRParen() override { return expect(TokenKind::r_paren, "')'"); }
  ParseResult parseOptionalRParen() override { return consumeIf(TokenKind::r_paren); }
  ParseResult parseLSquare() override { return expect(TokenKind::l_square, "'['"); }
  ParseResult parseOptionalLSquare() override { return consumeIf(TokenKind::l_square); }
  ParseResult parseRSquare() override { return expect(TokenKind::r_square, "']'"); }
  ParseResult parseOptionalRSquare() override { return consumeIf(TokenKind::r_square); }
  ParseResult parseEqual() override { return expect(TokenKind::equal, "'='"); }

  ParseResult parseKeyword(StringRef keyword) override;
  ParseResult parseOptionalKeyword(StringRef keyword) override;
  ParseResult parseOptionalKeyword(StringRef *keyword) override;
  ParseResult parseKeywordOrString(std::string *result) override;
  void codeCompleteExpectedTokens(ArrayRef<StringRef> tokens) override;

  using AsmParser::parseType;
  ParseResult parseType(Type &result) override;
  ParseResult parseAttribute(Attribute &result, Type type = {}) override;
  using AsmParser::parseCustomAttributeWithFallback;
  ParseResult parseCustomAttributeWithFallback(
      Attribute &result, Type type,
      function_ref<ParseResult(Attribute &result, Type type)> parseShort) override;
  ParseResult parseOptionalAttrDict(NamedAttrList &result) override;

  // OpAsmParser.
  ParseResult parseOperand(UnresolvedOperand &result) override;
  OptionalParseResult parseOptionalOperand(UnresolvedOperand &result) override;
  ParseResult parseOperandList(SmallVectorImpl<UnresolvedOperand> &result) override;
  ParseResult resolveOperand(const UnresolvedOperand &operand, Type type,
                             SmallVectorImpl<Value> &result) override;
  ParseResult parseArgument(Argument &result) override;
  ParseResult parseSymbolName(StringAttr &result) override;
  ParseResult parseRegion(Region &region, ArrayRef<Argument> arguments, bool isolated) override;

 private:
  // Tokens and diagnostics (Parser.cpp).
  void consume();
  bool at(TokenKind kind) const { return tok_.kind == kind; }
  ParseResult consumeIf(TokenKind kind);
  ParseResult expect(TokenKind kind, StringRef what);
  /// "expected WHAT, but found TOKEN" at the current token, or the lexer's own message there.
  InFlightDiagnostic emitExpected(StringRef what);
  ParseResult expectEnd(StringRef what);
  /// Writes text from the input into a message, clipped when it is long.
  static void appendShown(InFlightDiagnostic &diag, StringRef text);
  Location locationOf(const char *pointer);
  /// Counts a level of nesting for as long as it lives.
  class Nesting {
   public:
    Nesting(Parser &parser, unsigned &depth, StringRef what);
    ~Nesting() { --depth_; }
    bool tooDeep() const { return tooDeep_; }

   private:
    unsigned &depth_;
    bool tooDeep_;
  };
  /// Whether anything was reported since the count was `before`: a hook that fails must not
  /// fail silently, so the parser reports for it when it did not.
  bool reportedSince(unsigned before) const { return errors_ != before; }
  StringRef stringValue(const Token &token) { return decodeString(token.spelling, scratch_); }
  /// Makes `loc` the name location for as long as it lives: the hooks of an operation or of a
  /// dialect attribute ask for it.
  class NameScope {
   public:
    NameScope(Parser &parser, const char *loc) : slot_(parser.nameLoc_), saved_(slot_) {
      slot_ = loc;
    }
    ~NameScope() { slot_ = saved_; }

   private:
    const char *&slot_;
    const char *saved_;
  };

  // Types (ParseTypes.cpp).
  Type parseTypeUncached();
  Type parseIntegerType(StringRef spelling);
  Type parseShapedType(bool isVector);
  ParseResult parseDimensions(bool isVector, SmallVectorImpl<int64_t> &shape,
                              SmallVectorImpl<bool> &scalable, bool &unranked);
  Type parseDialectType();
  StringRef cacheableTypeSpelling() const;

  // Attributes (ParseAttributes.cpp).
  Attribute parseAttributeUncounted(Type type);
  Attribute parseIntegerAttr(Type type);
  ParseResult parseIntegerValue(const Token &literal, Type type, APInt &value);
  Attribute parseDenseArray();
  Attribute parseDictionary();
  ParseResult parseDictionaryBody(SmallVectorImpl<NamedAttribute> &entries);
  Attribute parseDialectAttribute(Type type);

  // Operations (ParseOperations.cpp).
  struct ResultName {
    StringRef name;
    unsigned count;
    const char *loc;
  };
  ParseResult parseOperations(TokenKind end);
  ParseResult parseOperation();
  ParseResult parseResultNames(SmallVectorImpl<ResultName> &names);
  ParseResult checkResultCount(ArrayRef<ResultName> names, size_t numResults);
  struct KnownOperation {
    OperationName name;
    ParseAssemblyFn parse;
  };
  /// The registered operation of that name, or null. The object lasts as long as the parser.
  KnownOperation *lookupOperation(StringRef name, bool cacheable);
  ParseResult parseTypeList(SmallVectorImpl<Type> &types, TokenKind close, StringRef what);
  Operation *parseGenericOperation(ArrayRef<ResultName> names);
  Operation *parseCustomOperation(ArrayRef<ResultName> names);
  ParseResult parseBlockHeader(Block &block);
  ParseResult defineArgument(const Argument &argument, Block &block);
  ParseResult parseValueName(UnresolvedOperand &result, bool allowNumber);
  ParseResult reportDefined(StringRef name, const char *loc);

  QorvelContext *context_;
  ParserConfig config_;
  Lexer lexer_;
  Token tok_;
  const char *bufferStart_;
  const char *prevEnd_ = nullptr;  // the end of the token consumed last
  StringAttr fileName_;
  const char *nameLoc_ = nullptr;
  unsigned errors_ = 0;
  unsigned regionDepth_ = 0, attributeDepth_ = 0, typeDepth_ = 0;
  Block *block_ = nullptr;  // where parsed operations go
  ValueScopes scopes_;
  FlatMap<StringRef, Type> typeCache_;
  FlatMap<StringRef, KnownOperation *> operationIndex_;
  std::deque<KnownOperation> knownOperations_;
  std::string scratch_;
  // Where line counting stopped last; positions asked for mostly grow.
  const char *linePos_;
  const char *lineStart_;
  unsigned line_ = 1;
};

}  // namespace qorvel::text

#endif
