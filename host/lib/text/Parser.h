// The text parser: one object reads one text, and is the AsmParser and OpAsmParser that the
// parse hooks of operations and dialects are given.
#ifndef QORVEL_TEXT_PARSER_H
#define QORVEL_TEXT_PARSER_H

#include <bit>
#include <cstring>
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
/// The longest spelling of a type or an attribute that the parser remembers; longer ones are
/// rare and not worth it.
inline constexpr unsigned kMaxCachedSpelling = 128;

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
  ParseResult parseRegion(Region &region, ArrayRef<Argument> arguments, bool isolated) override {
    return parseRegion(region, arguments, isolated, /*entryHeader=*/arguments.empty());
  }
  ParseResult parseRegionAfterArguments(Region &region, ArrayRef<Argument> arguments,
                                        bool isolated) override {
    return parseRegion(region, arguments, isolated, /*entryHeader=*/false);
  }
  /// Reads a region; with `entryHeader`, a header at its start is the entry block's.
  ParseResult parseRegion(Region &region, ArrayRef<Argument> arguments, bool isolated,
                          bool entryHeader);

 private:
  // Tokens and diagnostics (Parser.cpp).
  void consume() {
    prevEnd_ = tok_.end();
    lexer_.lex(tok_);
  }
  bool at(TokenKind kind) const { return tok_.kind == kind; }
  ParseResult consumeIf(TokenKind kind) {
    if (!at(kind)) return failure();
    consume();
    return success();
  }
  ParseResult expect(TokenKind kind, StringRef what) {
    if (succeeded(consumeIf(kind))) return success();
    return emitExpected(what);
  }
  /// Goes on after text that a cache answered for, which ends at `end`.
  void skipTo(const char *end) {
    lexer_.resetPointer(end);
    lexer_.lex(tok_);
    prevEnd_ = end;
  }
  /// "expected WHAT, but found TOKEN" at the current token, or the lexer's own message there.
  InFlightDiagnostic emitExpected(StringRef what);
  ParseResult expectEnd(StringRef what);
  Location locationOf(const char *pointer);
  /// Counts a level of nesting for as long as it lives.
  class Nesting {
   public:
    Nesting(Parser &parser, unsigned &depth, StringRef what)
        : depth_(depth), tooDeep_(++depth > kMaxNesting) {
      if (tooDeep_) parser.reportTooDeep(what);
    }
    ~Nesting() { --depth_; }
    bool tooDeep() const { return tooDeep_; }

   private:
    unsigned &depth_;
    bool tooDeep_;
  };
  void reportTooDeep(StringRef what);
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
  /// Whether a cached spelling may stand for its text here: the text, no longer than
  /// kMaxCachedSpelling, nests less deeply than that many levels, so it reads alike at any depth
  /// that leaves this much room.
  bool roomForCachedSpelling() const {
    return attributeDepth_ + kMaxCachedSpelling < kMaxNesting &&
           typeDepth_ + kMaxCachedSpelling < kMaxNesting;
  }
  /// Whether the completion position lies in [start, end]: text there is read in full.
  bool holdsCompletionPoint(const char *start, const char *end) const {
    return config_.completionPoint && config_.completionPoint >= start &&
           config_.completionPoint <= end;
  }
  // The type and dictionary caches find a text by its key: the text from its first token up to
  // its first closing bracket, which a search finds without reading the text through. A known
  // text is `length` bytes from `text`; where its key is found again, the rest is compared.
  /// The key: from the current token up to and with the first `close` after `from` (or up to
  /// `from` when `close` is 0), unless the text is too long to remember or holds the completion
  /// position; then empty.
  StringRef cacheKeyUpTo(const char *from, char close) const {
    if (!roomForCachedSpelling()) return {};
    const char *start = tok_.begin();
    const char *end = lexer_.bufferEnd();
    const char *limit = size_t(end - start) > kMaxCachedSpelling ? start + kMaxCachedSpelling : end;
    // A name longer than a remembered text may be is not looked at further.
    if (from > limit) return {};
    const char *keyEnd = from;
    if (close) {
      auto *found = static_cast<const char *>(std::memchr(from, close, size_t(limit - from)));
      if (!found) return {};
      keyEnd = found + 1;
    }
    if (holdsCompletionPoint(start, keyEnd)) return {};
    return StringRef(start, size_t(keyEnd - start));
  }
  /// Whether the text at `key` goes on as the known text does.
  bool continuesAsKnown(StringRef key, const char *text, size_t length) const {
    size_t rest = length - key.size();
    if (rest == 0) return true;
    const char *from = key.data() + key.size();
    return rest <= size_t(lexer_.bufferEnd() - from) &&
           std::memcmp(from, text + key.size(), rest) == 0 &&
           !holdsCompletionPoint(from, from + rest);
  }
  /// The length of the text read since `start`, or 0 when it is not to be remembered.
  size_t rememberedLength(StringRef key, const char *start) const;

  // Types (ParseTypes.cpp).
  Type parseTypeUncached();
  Type parseIntegerType(StringRef spelling);
  Type parseShapedType(bool isVector);
  ParseResult parseDimensions(bool isVector, SmallVectorImpl<int64_t> &shape,
                              SmallVectorImpl<bool> &scalable, bool &unranked);
  Type parseDialectType();
  // What a remembered type spelling covers, the one rule of the keyed cache, the recent types and
  // their slots: a spelling stands for a text that begins with its bytes when the type ends there
  // too. A type ends with a closing '>' or with a name, and a name ends it only where no name
  // character follows, nor a '<' after blanks and comments: `!tavrin. ptr` is not the whole of
  // `!tavrin. ptr<1>`, nor `i1` of `i16`.
  /// Whether a type whose remembered spelling ends just before `end` ends there in this text.
  bool typeEndsAt(const char *end) const {
    return !isIdentifierChar(end[-1]) || nameEndsTypeAt(end);
  }
  /// The same for a spelling that ends with a name.
  bool nameEndsTypeAt(const char *end) const {
    if (end == lexer_.bufferEnd()) return true;
    if (*end == '<' || isIdentifierChar(*end)) return false;
    if (static_cast<unsigned char>(*end) > ' ' && *end != '/') return true;
    const char *next = lexer_.skipTrivia(end);
    return next == lexer_.bufferEnd() || *next != '<';
  }
  /// A type read before, keyed by its name and its parameters up to the first '>' (or its name
  /// alone when no '<' follows it at once).
  struct KnownType {
    const char *text = nullptr;
    uint32_t length = 0;
    Type type;
  };
  /// The key of the type at the current token in the type cache; empty when the text is not to
  /// be remembered.
  StringRef typeCacheKey() const;
  // In front of the keyed cache: the types read last, by the first 16 bytes of their text (by
  // the name alone, when the type is a name). A type is mostly spelled again where the same
  // bytes follow, so that one look and a comparison of words find it, without a search for its
  // key.
  struct RecentType {
    const char *text = nullptr;  // the whole spelling, where it was read
    uint32_t length = 0;
    bool endsInName = false;  // whether the type ends with the spelling depends on what follows
    Type type;
    uint64_t head[2] = {};  // the first 16 bytes of the spelling, those after it cleared
    uint64_t mask[2] = {};  // which bytes of `head` are the spelling's
  };
  /// Two slots for each of half as many hashes: the newer type in the even one.
  static constexpr unsigned kRecentTypes = 128;
  /// The first 16 bytes at `p`, which has that many before the end of the text.
  struct Head {
    uint64_t word[2];
  };
  // The masks keep the first bytes of a text as the low bytes of its words.
  static_assert(std::endian::native == std::endian::little,
                "the recent types read the text as little-endian words");
  static Head headAt(const char *p) { return {{detail::load64(p), detail::load64(p + 8)}}; }
  /// Whether a text that begins with `head` begins with the recent spelling, as far as the 16
  /// bytes go.
  static bool matches(const RecentType &recent, const Head &head) {
    return (head.word[0] & recent.mask[0]) == recent.head[0] &&
           (head.word[1] & recent.mask[1]) == recent.head[1] && recent.text;
  }
  /// The slot of a text that begins with `head`, when its first `used` bytes are what counts: the
  /// name, for a type that is one bare name, and 16 bytes for any other. A lookup takes the name
  /// where the name ends a type by the rule above, and so looks where a spelling that covers the
  /// text was put.
  static unsigned recentTypeSlot(const Head &head, size_t used) {
    uint64_t low = head.word[0], high = head.word[1];
    if (used <= 8) {
      high = 0;
      if (used < 8) low &= used == 0 ? 0 : ~0ULL >> (64 - 8 * used);
    } else if (used < 16) {
      high &= ~0ULL >> (128 - 8 * used);
    }
    return unsigned(mixHash(low * 0x9e3779b97f4a7c15ULL ^ high) & (kRecentTypes - 2));
  }
  /// The recent type spelled at the current token, or null.
  const RecentType *findRecentType() const {
    bool bare = at(TokenKind::bare_identifier);
    if (!bare && !at(TokenKind::exclamation_identifier)) return nullptr;
    const char *p = tok_.begin();
    const char *end = lexer_.bufferEnd();
    if (end - p < 16 || !roomForCachedSpelling()) return nullptr;
    size_t used = bare && nameEndsTypeAt(tok_.end()) ? tok_.spelling.size() : 16;
    Head head = headAt(p);
    unsigned slot = recentTypeSlot(head, used);
    const RecentType *recent = &recentTypes_[slot];
    if (!matches(*recent, head)) {
      recent = &recentTypes_[slot ^ 1];
      if (!matches(*recent, head)) return nullptr;
    }
    size_t length = recent->length;
    if (length > 16 &&
        (size_t(end - p) < length || std::memcmp(p + 16, recent->text + 16, length - 16) != 0))
      return nullptr;
    if ((recent->endsInName && !nameEndsTypeAt(p + length)) || holdsCompletionPoint(p, p + length))
      return nullptr;
    return recent;
  }
  /// Reads a type that is not a recent one.
  ParseResult parseTypeCached(Type &result);
  void rememberRecentType(StringRef key, size_t length, Type type);

  // Attributes (ParseAttributes.cpp).
  Attribute parseAttributeUncounted(Type type);
  Attribute parseIntegerAttr(Type type);
  ParseResult parseIntegerValue(const Token &literal, Type type, APInt &value);
  Attribute parseDenseArray();
  Attribute parseDictionary();
  ParseResult parseDictionaryBody(SmallVectorImpl<NamedAttribute> &entries);
  /// A dictionary read before, keyed by its text up to the first '}': its entries in the order
  /// written, in `knownEntries_`, and the dictionary they make once one was asked for.
  struct KnownDictionary {
    const char *text = nullptr;
    uint32_t length = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    DictionaryAttr attr;
  };
  /// The key of the dictionary at the current token; empty when it is not to be remembered.
  StringRef dictionaryCacheKey() const;
  /// The known dictionary at the current token, with the lexer past it; else null.
  KnownDictionary *findKnownDictionary(StringRef key);
  /// Remembers what the text just read, which began at the key, means.
  void rememberDictionary(StringRef key, ArrayRef<NamedAttribute> entries, DictionaryAttr attr);
  ArrayRef<NamedAttribute> entriesOf(const KnownDictionary &known) const {
    return ArrayRef<NamedAttribute>(knownEntries_.data() + known.first, known.count);
  }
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
  using PlainParseFn = ParseResult (*)(OpAsmParser &, OperationState &);
  struct KnownOperation {
    OperationName name;
    ParseAssemblyFn parse;
    /// The function that `parse` wraps, when it wraps a plain one: called without the wrapper.
    PlainParseFn plainParse = nullptr;
  };
  /// The registered operation of that name, or null. The object lasts as long as the parser.
  KnownOperation *lookupOperation(StringRef name, bool cacheable);
  ParseResult parseTypeList(SmallVectorImpl<Type> &types, TokenKind close, StringRef what);
  Operation *parseGenericOperation(ArrayRef<ResultName> names);
  Operation *parseCustomOperation(ArrayRef<ResultName> names);
  ParseResult parseBlockHeader(Block &block);
  ParseResult defineArgument(const Argument &argument, Block &block);
  ParseResult parseValueName(UnresolvedOperand &result, bool allowNumber);
  /// Splits `%name#N` at the '#', which is at `hash` in the spelling that `result` holds.
  ParseResult parseResultNumber(UnresolvedOperand &result, size_t hash, bool allowNumber);
  // The reports of names and values, kept out of the way of the common path.
  [[gnu::cold]] ParseResult reportDefined(StringRef name, const char *loc);
  [[gnu::cold]] ParseResult reportUnresolved(const UnresolvedOperand &operand,
                                             const ValueScopes::Definition *definition);
  [[gnu::cold]] ParseResult reportMistyped(const UnresolvedOperand &operand, Value value,
                                           Type type);

  QorvelContext *context_;
  ParserConfig config_;
  Lexer lexer_;
  Token tok_;
  const char *bufferStart_;
  const char *prevEnd_ = nullptr;  // the end of the token consumed last
  StringRef fileNameText_;
  StringAttr fileName_;  // made with the first location
  const char *nameLoc_ = nullptr;
  /// The states of the operations being read, one a level of nesting, kept for the next
  /// operation at that level so that each keeps the memory it grew.
  std::vector<std::unique_ptr<OperationState>> states_;
  size_t statesInUse_ = 0;
  /// Holds the state of the next level for one operation. A state whose operation failed is
  /// emptied at once, so that nothing it read outlives the parse that read it.
  class StateLease {
   public:
    StateLease(Parser &parser, Location location, OperationName name) : parser_(parser) {
      if (parser.statesInUse_ == parser.states_.size())
        parser.states_.push_back(std::make_unique<OperationState>(Location(), OperationName()));
      state_ = parser.states_[parser.statesInUse_++].get();
      state_->reset(location, name);
    }
    ~StateLease() {
      if (!used_) state_->reset(Location(), OperationName());
      --parser_.statesInUse_;
    }
    OperationState &get() { return *state_; }
    /// The operation was made from the state.
    void markUsed() { used_ = true; }

   private:
    Parser &parser_;
    OperationState *state_;
    bool used_ = false;
  };
  unsigned errors_ = 0;
  unsigned regionDepth_ = 0, attributeDepth_ = 0, typeDepth_ = 0;
  Block *block_ = nullptr;  // where parsed operations go
  ValueScopes scopes_;
  FlatMap<StringRef, KnownType> typeCache_;
  RecentType recentTypes_[kRecentTypes];
  FlatMap<StringRef, KnownDictionary> dictionaryCache_;
  std::vector<NamedAttribute> knownEntries_;
  FlatMap<StringRef, KnownOperation *> operationIndex_;
  std::deque<KnownOperation> knownOperations_;
  std::string scratch_;
  LineCounter lines_;
};

}  // namespace qorvel::text

#endif
