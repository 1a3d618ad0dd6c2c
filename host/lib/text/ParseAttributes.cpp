// Reading attributes.
#include "Parser.h"
#include "Spelling.h"
#include "qorvel/Context.h"
#include "qorvel/Dialect.h"

namespace qorvel::text {

namespace {
using u128 = unsigned __int128;

/// The value of an integer token, or nothing when it does not fit in 128 bits.
std::optional<u128> magnitudeOf(StringRef spelling) {
  if (spelling.front() == '-') spelling.remove_prefix(1);
  u128 value = 0;
  if (spelling.size() > 2 && spelling[1] == 'x') {
    for (char c : spelling.substr(2)) {
      if (value >> 124) return std::nullopt;
      value = value << 4 | u128(hexValue(c));
    }
    return value;
  }
  constexpr u128 kMax = ~u128(0);
  for (char c : spelling) {
    unsigned digit = unsigned(c - '0');
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

bool isDenseArrayElement(Type type) {
  if (!type.isSignlessInteger()) return false;
  unsigned width = type.getIntOrFloatBitWidth();
  return width == 1 || width == 8 || width == 16 || width == 32 || width == 64;
}

/// Dictionaries this small look for a repeated name by a plain scan.
constexpr size_t kScannedDictionary = 8;
/// The dictionary cache holds the spellings met most recently, up to this many, with up to
/// this many entries in all (a spelling read again in another form takes new ones).
constexpr size_t kKnownDictionaries = 256;
constexpr size_t kKnownEntries = 4096;
}  // namespace

ParseResult Parser::parseAttribute(Attribute &result, Type type) {
  Nesting nesting(*this, attributeDepth_, "attributes");
  if (nesting.tooDeep()) return failure();
  result = parseAttributeUncounted(type);
  return success(bool(result));
}

Attribute Parser::parseAttributeUncounted(Type type) {
  switch (tok_.kind) {
    case TokenKind::integer:
      return parseIntegerAttr(type);
    case TokenKind::string: {
      StringAttr attr = StringAttr::get(context_, stringValue(tok_));
      consume();
      return attr;
    }
    case TokenKind::l_brace:
      return parseDictionary();
    case TokenKind::hash_identifier:
      return parseDialectAttribute(type);
    case TokenKind::bare_identifier:
      if (tok_.spelling == "array") return parseDenseArray();
      break;
    default:
      break;
  }
  emitExpected("an attribute");
  return {};
}

Attribute Parser::parseIntegerAttr(Type type) {
  Token literal = tok_;
  consume();
  const char *typeLoc = literal.begin();
  if (succeeded(parseOptionalColon())) {
    typeLoc = tok_.begin();
    if (parseType(type)) return {};
  } else if (!type) {
    type = IntegerType::get(context_, 64);
  }
  if (!isa<IntegerType, IndexType>(type)) {
    emitError(SMLoc{typeLoc}) << "expected an integer or index type for an integer, but found "
                              << type;
    return {};
  }
  APInt value;
  if (parseIntegerValue(literal, type, value)) return {};
  return IntegerAttr::get(type, value);
}

ParseResult Parser::parseIntegerValue(const Token &literal, Type type, APInt &value) {
  SMLoc loc{literal.begin()};
  unsigned width = isa<IndexType>(type) ? 64 : type.getIntOrFloatBitWidth();
  if (width > 128)
    return emitError(loc) << "integers of more than 128 bits cannot be written, but found " << type;
  std::optional<u128> magnitude = magnitudeOf(literal.spelling);
  auto doesNotFit = [&]() {
    InFlightDiagnostic diag = emitError(loc);
    return std::move(diag << "integer " << shownText(literal.spelling) << " does not fit in ");
  };
  if (!magnitude) return doesNotFit() << "128 bits";
  bool negative = literal.spelling.front() == '-';
  auto integerType = dyn_cast<IntegerType>(type);
  bool isSigned = integerType && integerType.isSigned();
  bool isUnsigned = integerType && integerType.isUnsigned();
  u128 mask = width == 128 ? ~u128(0) : (u128(1) << width) - 1;
  u128 signBit = u128(1) << (width - 1);
  // A signless integer may be written signed or unsigned.
  bool fits = negative ? !isUnsigned && *magnitude <= signBit
                       : *magnitude <= (isSigned ? signBit - 1 : mask);
  if (!fits) return doesNotFit() << type;
  value.bits = (negative ? u128(0) - *magnitude : *magnitude) & mask;
  value.width = width;
  return success();
}

Attribute Parser::parseDenseArray() {
  consume();
  if (parseLess()) return {};
  const char *typeLoc = tok_.begin();
  Type element;
  if (parseType(element)) return {};
  if (!isDenseArrayElement(element)) {
    emitError(SMLoc{typeLoc}) << "expected i1, i8, i16, i32 or i64 as array element type, but "
                                 "found "
                              << element;
    return {};
  }
  SmallVector<int64_t, 8> values;
  if (succeeded(parseOptionalColon())) {
    do {
      if (!at(TokenKind::integer)) {
        emitExpected("an integer");
        return {};
      }
      APInt value;
      if (parseIntegerValue(tok_, element, value)) return {};
      consume();
      values.push_back(int64_t(value.getSExtValue()));
    } while (succeeded(parseOptionalComma()));
  }
  if (parseGreater()) return {};
  return DenseArrayAttr::get(element, values);
}

Attribute Parser::parseDictionary() {
  // A file spells the same few dictionaries over and over, `<{tile_id = 0 : i32}>` above all.
  StringRef key = dictionaryCacheKey();
  if (KnownDictionary *known = findKnownDictionary(key)) {
    if (!known->attr) known->attr = DictionaryAttr::get(context_, entriesOf(*known));
    return known->attr;
  }
  SmallVector<NamedAttribute, 8> entries;
  if (parseDictionaryBody(entries)) return {};
  DictionaryAttr attr = DictionaryAttr::get(context_, entries);
  rememberDictionary(key, entries, attr);
  return attr;
}

StringRef Parser::dictionaryCacheKey() const {
  if (!at(TokenKind::l_brace)) return {};
  return cacheKeyUpTo(tok_.begin(), '}');
}

Parser::KnownDictionary *Parser::findKnownDictionary(StringRef key) {
  if (key.empty()) return nullptr;
  KnownDictionary *known = dictionaryCache_.find(key);
  if (!known || !continuesAsKnown(key, known->text, known->length)) return nullptr;
  skipTo(key.data() + known->length);
  return known;
}

void Parser::rememberDictionary(StringRef key, ArrayRef<NamedAttribute> entries,
                                DictionaryAttr attr) {
  size_t length = rememberedLength(key, key.data());
  if (!length) return;
  if (dictionaryCache_.size() == kKnownDictionaries || knownEntries_.size() >= kKnownEntries) {
    dictionaryCache_.clear();
    knownEntries_.clear();
  }
  KnownDictionary &known = dictionaryCache_[key];
  known.text = key.data();
  known.length = uint32_t(length);
  known.first = uint32_t(knownEntries_.size());
  known.count = uint32_t(entries.size());
  known.attr = attr;
  knownEntries_.insert(knownEntries_.end(), entries.begin(), entries.end());
}

ParseResult Parser::parseDictionaryBody(SmallVectorImpl<NamedAttribute> &entries) {
  if (expect(TokenKind::l_brace, "'{'")) return failure();
  if (succeeded(consumeIf(TokenKind::r_brace))) return success();
  size_t first = entries.size();
  FlatMap<const void *, bool> seen(0);
  do {
    const char *keyLoc = tok_.begin();
    StringRef key;
    if (at(TokenKind::bare_identifier)) {
      key = tok_.spelling;
    } else if (at(TokenKind::string)) {
      key = stringValue(tok_);
    } else {
      return emitExpected("an attribute name");
    }
    StringAttr name = StringAttr::get(context_, key);
    consume();
    // A repeated name is found when it is read, so the error is the first in the text.
    bool repeated = false;
    size_t count = entries.size() - first;
    if (count < kScannedDictionary) {
      for (size_t i = first; i < entries.size(); ++i) repeated |= entries[i].getName() == name;
    } else {
      if (seen.size() == 0)
        for (size_t i = first; i < entries.size(); ++i)
          seen[entries[i].getName().getAsOpaquePointer()] = true;
      repeated = seen.find(name.getAsOpaquePointer()) != nullptr;
      seen[name.getAsOpaquePointer()] = true;
    }
    if (repeated)
      return emitError(SMLoc{keyLoc})
             << "name '" << shownText(name.getValue()) << "' is repeated in the dictionary";
    Attribute value;
    if (parseEqual() || parseAttribute(value)) return failure();
    entries.push_back(NamedAttribute(name, value));
  } while (succeeded(parseOptionalComma()));
  return expect(TokenKind::r_brace, "',' or '}'");
}

ParseResult Parser::parseOptionalAttrDict(NamedAttrList &result) {
  if (!at(TokenKind::l_brace)) return success();
  Nesting nesting(*this, attributeDepth_, "attributes");
  if (nesting.tooDeep()) return failure();
  StringRef key = dictionaryCacheKey();
  if (KnownDictionary *known = findKnownDictionary(key)) {
    result.append(entriesOf(*known));
    return success();
  }
  SmallVector<NamedAttribute, 8> entries;
  if (parseDictionaryBody(entries)) return failure();
  rememberDictionary(key, entries, DictionaryAttr());
  result.append(ArrayRef<NamedAttribute>(entries));
  return success();
}

Attribute Parser::parseDialectAttribute(Type type) {
  const char *start = tok_.begin();
  StringRef ns = tok_.spelling.substr(1, tok_.spelling.size() - 2);
  Dialect *dialect = context_->getLoadedDialect(ns);
  if (!dialect) {
    emitError(SMLoc{start}) << "dialect '" << shownText(ns) << "' is not loaded";
    return {};
  }
  consume();
  NameScope nameScope(*this, start);
  unsigned before = errors_;
  Attribute attr = dialect->parseAttribute(*this, type);
  if (!attr && !reportedSince(before))
    emitError(SMLoc{start}) << "failed to parse an attribute of dialect '" << shownText(ns) << "'";
  return attr;
}

ParseResult Parser::parseCustomAttributeWithFallback(
    Attribute &result, Type type, function_ref<ParseResult(Attribute &, Type)> parseShort) {
  if (at(TokenKind::hash_identifier)) return parseAttribute(result, type);
  Nesting nesting(*this, attributeDepth_, "attributes");
  if (nesting.tooDeep()) return failure();
  const char *start = tok_.begin();
  unsigned before = errors_;
  if (parseShort(result, type)) {
    if (!reportedSince(before)) emitError(SMLoc{start}, "failed to parse an attribute");
    result = {};
    return failure();
  }
  return success();
}

}  // namespace qorvel::text
