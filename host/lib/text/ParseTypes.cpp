// Reading types.
#include "Parser.h"
#include "Spelling.h"
#include "qorvel/Context.h"
#include "qorvel/Dialects.h"

namespace qorvel::text {

namespace {
// Turns the text at the current token into a type, in up to three steps: the recent types, the
// keyed cache, then a full read chosen by the first token. A hit in either cache only moves the
// lexer past the spelling, and a full read feeds both caches where the text may be remembered.
// Vectors and memrefs scan their dimensions as raw characters, then come back to parseType for the
// element, so nested types use the same caches.
bool isScalarOrPointer(Type type) {
  return isa<IntegerType, IndexType, FloatType, TokenType, Tavrin::TavrinPointerType>(type);
}
}  // namespace

// A recent hit skips the depth count below. findRecentType makes up for that by answering only
// where both depths leave kMaxCachedSpelling levels free.
ParseResult Parser::parseType(Type &result) {
  // A file spells the same few types over and over: a spelling seen before is not read again.
  if (const RecentType *recent = findRecentType()) {
    skipTo(tok_.begin() + recent->length);
    result = recent->type;
    return success();
  }
  return parseTypeCached(result);
}

ParseResult Parser::parseTypeCached(Type &result) {
  // The constructor reports the 257th level itself, so the failure on the next line adds no
  // message.
  Nesting nesting(*this, typeDepth_, "types");
  if (nesting.tooDeep()) return failure();
  StringRef key = typeCacheKey();
  if (!key.empty()) {
    // An equal key is not enough: `memref<4xvector<4xf32>>` has 23 bytes, but its key stops at the
    // first '>', after 22. The rest is compared, and the type must end there in this text too.
    if (KnownType *known = typeCache_.find(key);
        known && continuesAsKnown(key, known->text, known->length) &&
        typeEndsAt(key.data() + known->length)) {
      rememberRecentType(key, known->length, known->type);
      skipTo(key.data() + known->length);
      result = known->type;
      return success();
    }
  }
  const char *start = tok_.begin();
  result = parseTypeUncached();
  if (!result) return failure();
  // Length 0 means the text is not to be remembered. Otherwise the entry replaces one with the
  // same key and another ending.
  if (size_t length = rememberedLength(key, start)) {
    typeCache_[key] = KnownType{start, uint32_t(length), result};
    rememberRecentType(key, length, result);
  }
  return success();
}

void Parser::rememberRecentType(StringRef key, size_t length, Type type) {
  const char *text = key.data();
  // headAt loads 16 bytes, so a type that starts closer to the end of the text goes into the keyed
  // cache only.
  if (lexer_.bufferEnd() - text < 16) return;
  RecentType recent{text, uint32_t(length), isIdentifierChar(text[length - 1]), type};
  Head head = headAt(text);
  for (int i = 0; i < 2; ++i) {
    size_t bytes = length > size_t(8 * i) ? length - size_t(8 * i) : 0;
    // For the 13 bytes of `vector<4xf32>` the first mask is full and the second keeps the low 5
    // bytes (a shift by 24). Zero bytes need their own case, as a shift by 64 is undefined.
    recent.mask[i] = bytes >= 8 ? ~0ULL : bytes == 0 ? 0 : ~0ULL >> (64 - 8 * bytes);
    recent.head[i] = head.word[i] & recent.mask[i];
  }
  bool bareName = isBareIdentifier(StringRef(text, length));
  // A bare name is hashed alone, so `f32` finds its slot whatever follows it. Other spellings hash
  // all 16 bytes, including text after a shorter one.
  unsigned slot = recentTypeSlot(head, bareName ? length : 16);
  // The slot is the even one of a pair: the older type moves to the odd one and pushes out what
  // was there.
  recentTypes_[slot ^ 1] = recentTypes_[slot];
  recentTypes_[slot] = recent;
}

StringRef Parser::typeCacheKey() const {
  const char *end = lexer_.bufferEnd();
  const char *p = tok_.end();
  if (at(TokenKind::exclamation_identifier)) {
    while (p != end && isIdentifierChar(*p)) ++p;
  } else if (!at(TokenKind::bare_identifier)) {
    return {};
  }
  // `vector<4xf32>` is its own key, while `vector <4xf32>` has only the key `vector`, since the
  // '<' does not follow at once.
  return cacheKeyUpTo(p, p != end && *p == '<' ? '>' : 0);
}

Type Parser::parseTypeUncached() {
  if (at(TokenKind::exclamation_identifier)) return parseDialectType();
  if (!at(TokenKind::bare_identifier)) {
    emitExpected("a type");
    return {};
  }
  StringRef spelling = tok_.spelling;
  Type type;
  if (spelling == "index") {
    type = IndexType::get(context_);
  } else if (spelling == "f16") {
    type = Float16Type::get(context_);
  } else if (spelling == "bf16") {
    type = BFloat16Type::get(context_);
  } else if (spelling == "f32") {
    type = Float32Type::get(context_);
  } else if (spelling == "f64") {
    type = Float64Type::get(context_);
  } else if (spelling == "f128") {
    type = Float128Type::get(context_);
  } else if (spelling == "token") {
    type = TokenType::get(context_);
  } else if (spelling == "vector" || spelling == "memref") {
    consume();
    return parseShapedType(spelling == "vector");
  } else {
    return parseIntegerType(spelling);
  }
  // Only the plain names get here; the other branches consume their own tokens.
  consume();
  return type;
}

// `si8` leaves the digits `8`. A lone `i` leaves none and is no type at all, while `i0` counts as
// an integer type and fails the range check instead.
Type Parser::parseIntegerType(StringRef spelling) {
  IntegerType::SignednessSemantics signedness = IntegerType::Signless;
  StringRef digits = spelling;
  if (digits.starts_with("si")) {
    signedness = IntegerType::Signed;
    digits.remove_prefix(2);
  } else if (digits.starts_with("ui")) {
    signedness = IntegerType::Unsigned;
    digits.remove_prefix(2);
  } else if (digits.starts_with("i")) {
    digits.remove_prefix(1);
  } else {
    digits = {};
  }
  bool allDigits = !digits.empty();
  uint64_t width = 0;
  for (char c : digits) {
    if (!isDigit(c)) allDigits = false;
    // The width stops growing once it is past kMaxWidth, so a long run of digits cannot wrap
    // around into the valid range.
    if (allDigits && width <= IntegerType::kMaxWidth) width = width * 10 + (c - '0');
  }
  if (!allDigits) {
    emitExpected("a type");
    return {};
  }
  if (width < 1 || width > IntegerType::kMaxWidth) {
    emitError(getCurrentLocation()) << "integer width must be from 1 to " << IntegerType::kMaxWidth
                                    << ", but found '" << shownText(spelling) << "'";
    return {};
  }
  consume();
  return IntegerType::get(context_, unsigned(width), signedness);
}

Type Parser::parseShapedType(bool isVector) {
  if (parseLess()) return {};
  SmallVector<int64_t, 4> shape;
  SmallVector<bool, 4> scalable;
  bool unranked = false;
  if (parseDimensions(isVector, shape, scalable, unranked)) return {};
  // Kept for the report below, because parseType moves past the element.
  const char *elementLoc = tok_.begin();
  Type element;
  if (parseType(element)) return {};
  // A memref may hold vectors but a vector may not, and neither takes a memref as its element.
  bool fits = isScalarOrPointer(element) || (!isVector && isa<VectorType>(element));
  if (!fits) {
    emitError(SMLoc{elementLoc}) << "expected "
                                 << (isVector
                                         ? "an integer, index, float, token or pointer"
                                         : "an integer, index, float, token, pointer or vector")
                                 << " element type for " << (isVector ? "vector" : "memref")
                                 << ", but found " << element;
    return {};
  }
  if (parseGreater()) return {};
  if (isVector) {
    return VectorType::get(shape, element, scalable);
  }
  if (unranked) return UnrankedMemRefType::get(element);
  return MemRefType::get(shape, element);
}

// `4x[8]xf32` gives the shape {4, 8} and scalable {false, true}, and leaves `f32` as the current
// token. With no dimensions both lists stay empty and the call still succeeds.
ParseResult Parser::parseDimensions(bool isVector, SmallVectorImpl<int64_t> &shape,
                                    SmallVectorImpl<bool> &scalable, bool &unranked) {
  // Read character by character: "4x[8]xf32" is not made of ordinary tokens. The current
  // token is the first one after the '<'; the scan starts where it begins.
  const char *end = lexer_.bufferEnd();
  const char *p = tok_.begin();
  // Takes a single character, which is what splits the `x` from `f32` in `4xf32`.
  auto expectX = [&]() -> ParseResult {
    p = lexer_.skipTrivia(p);
    if (p == end || *p != 'x') return emitError(SMLoc{p}) << "expected 'x' after a dimension";
    ++p;
    return success();
  };
  while (true) {
    p = lexer_.skipTrivia(p);
    if (p == end) break;
    if (*p == '*' && !isVector && shape.empty()) {
      unranked = true;
      ++p;
      if (expectX()) return failure();
      break;
    }
    int64_t size = 0;
    bool isScalable = false;
    if (*p == '?' && !isVector) {
      size = ShapedType::kDynamic;
      ++p;
    } else if (isDigit(*p) || (*p == '[' && isVector)) {
      if (*p == '[') {
        isScalable = true;
        p = lexer_.skipTrivia(p + 1);
        if (p == end || !isDigit(*p)) return emitError(SMLoc{p}) << "expected a size after '['";
      }
      const char *digits = p;
      uint64_t value = 0;
      bool tooLarge = false;
      for (; p != end && isDigit(*p); ++p) {
        // Tested before multiplying, so nothing overflows: after 922337203685477580 a 7 still fits
        // and gives 2^63 - 1, but an 8 does not. The loop then runs on to pass the remaining
        // digits.
        if (value > (uint64_t(INT64_MAX) - uint64_t(*p - '0')) / 10) tooLarge = true;
        if (!tooLarge) value = value * 10 + uint64_t(*p - '0');
      }
      if (tooLarge) return emitError(SMLoc{digits}) << "dimension must be below 2^63";
      if (isVector && value == 0)
        return emitError(SMLoc{digits}) << "vector sizes must be at least 1";
      size = int64_t(value);
      if (isScalable) {
        p = lexer_.skipTrivia(p);
        if (p == end || *p != ']') return emitError(SMLoc{p}) << "expected ']' after a size";
        ++p;
      }
    } else {
      break;  // the element type
    }
    shape.push_back(size);
    scalable.push_back(isScalable);
    if (expectX()) return failure();
  }
  // The scan moved only p. The lexer has to restart there, or tok_ would still be the token at the
  // first dimension.
  lexer_.resetPointer(p);
  consume();
  return success();
}

Type Parser::parseDialectType() {
  const char *start = tok_.begin();
  StringRef ns = tok_.spelling.substr(1, tok_.spelling.size() - 2);
  consume();
  if (ns == Tavrin::TavrinDialect::getDialectNamespace()) {
    if (parseKeyword("ptr")) return {};
    unsigned addressSpace = 0;
    if (succeeded(parseOptionalLess())) {
      APInt value;
      if (!at(TokenKind::integer)) {
        emitExpected("an address space");
        return {};
      }
      // The literal is read from tok_, so this must come before consume() replaces it.
      if (parseIntegerValue(tok_, IntegerType::get(context_, 32, IntegerType::Unsigned), value))
        return {};
      consume();
      addressSpace = unsigned(value.bits);
      if (parseGreater()) return {};
    }
    return Tavrin::TavrinPointerType::get(context_, addressSpace);
  }
  Dialect *dialect = context_->getLoadedDialect(ns);
  if (!dialect) {
    emitError(SMLoc{start}) << "dialect '" << shownText(ns) << "' is not loaded";
    return {};
  }
  NameScope nameScope(*this, start);
  unsigned before = errors_;
  Type type = dialect->parseType(*this);
  // The error count tells a hook that failed silently from one that reported, so the general
  // message does not follow a more precise one.
  if (!type && !reportedSince(before))
    emitError(SMLoc{start}) << "failed to parse a type of dialect '" << shownText(ns) << "'";
  return type;
}

}  // namespace qorvel::text
