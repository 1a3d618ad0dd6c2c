// Reading operations, regions and the names of values.
#include <memory>

#include "Parser.h"
#include "RecordStorage.h"
#include "Spelling.h"
#include "qorvel/Dialects.h"

namespace qorvel::text {

namespace {
/// More results than this under one name is taken for a mistake, before anything is made.
constexpr uint64_t kMaxResultCount = INT32_MAX;

void plural(InFlightDiagnostic &diag, uint64_t count, StringRef noun) {
  diag << (unsigned long long)count << " " << noun << (count == 1 ? "" : "s");
}
}  // namespace

//===----------------------------------------------------------------------===//
// Blocks of operations
//===----------------------------------------------------------------------===//

LogicalResult Parser::parseFile(Block &block) {
  // Operations gather in a block of their own, so that a failure leaves the caller's untouched.
  Block parsed;
  block_ = &parsed;
  if (parseOperations(TokenKind::eof)) return failure();
  while (Operation *op = parsed.front()) {
    op->remove();
    block.push_back(op);
  }
  return success();
}

ParseResult Parser::parseOperations(TokenKind end) {
  // In a region, a block header ends the block before it.
  while (!at(end) && (end != TokenKind::r_brace || !at(TokenKind::caret))) {
    if (!at(TokenKind::percent_identifier) && !at(TokenKind::string) &&
        !at(TokenKind::bare_identifier))
      return emitExpected(end == TokenKind::eof ? "an operation" : "an operation or '}'");
    if (parseOperation()) return failure();
  }
  return success();
}

ParseResult Parser::parseOperation() {
  SmallVector<ResultName, 2> names;
  if (at(TokenKind::percent_identifier) && parseResultNames(names)) return failure();
  Operation *op = nullptr;
  if (at(TokenKind::string))
    op = parseGenericOperation(names);
  else if (at(TokenKind::bare_identifier))
    op = parseCustomOperation(names);
  else
    return emitExpected("an operation name");
  if (!op) return failure();
  block_->push_back(op);
  unsigned first = 0;
  for (const ResultName &name : names) {
    if (failed(scopes_.defineResults(name.name, op, first, name.count)))
      return reportDefined(name.name, name.loc);
    first += name.count;
  }
  return success();
}

ParseResult Parser::parseResultNames(SmallVectorImpl<ResultName> &names) {
  uint64_t total = 0;
  do {
    UnresolvedOperand name;
    if (parseValueName(name, /*allowNumber=*/false)) return failure();
    uint64_t count = 1;
    if (succeeded(parseOptionalColon())) {
      const char *countLoc = tok_.begin();
      if (!at(TokenKind::integer) || !isDigit(tok_.spelling.front()) ||
          (tok_.spelling.size() > 1 && tok_.spelling[1] == 'x'))
        return emitExpected("a result count");
      count = 0;
      for (char c : tok_.spelling)
        if (count <= kMaxResultCount) count = count * 10 + uint64_t(c - '0');
      if (count == 0 || count > kMaxResultCount)
        return emitError(SMLoc{countLoc})
               << "a result count must be from 1 to " << (unsigned long long)kMaxResultCount;
      consume();
    }
    total += count;
    if (total > kMaxResultCount)
      return emitError(name.location)
             << "more than " << (unsigned long long)kMaxResultCount << " results are named";
    names.push_back({name.name, unsigned(count), name.location.pointer});
  } while (succeeded(parseOptionalComma()));
  return parseEqual();
}

ParseResult Parser::checkResultCount(ArrayRef<ResultName> names, size_t numResults) {
  uint64_t named = 0;
  for (const ResultName &name : names) named += name.count;
  if (names.empty() || named == numResults) return success();
  InFlightDiagnostic diag = emitError(SMLoc{names.front().loc});
  diag << "the operation has ";
  plural(diag, numResults, "result");
  diag << ", but ";
  plural(diag, named, "result name");
  return diag << (named == 1 ? " is" : " are") << " given";
}

Parser::KnownOperation *Parser::lookupOperation(StringRef name, bool cacheable) {
  if (cacheable)
    if (KnownOperation **known = operationIndex_.find(name)) return *known;
  std::optional<RegisteredOperationName> registered =
      RegisteredOperationName::lookup(name, context_);
  if (!registered) return nullptr;
  KnownOperation &known = knownOperations_.emplace_back(
      KnownOperation{*registered, registered->getImpl()->getParseAssemblyFn()});
  if (PlainParseFn *plain = known.parse.target<PlainParseFn>()) known.plainParse = *plain;
  if (cacheable) operationIndex_[name] = &known;
  return &known;
}

ParseResult Parser::parseTypeList(SmallVectorImpl<Type> &types, TokenKind close, StringRef what) {
  if (succeeded(consumeIf(close))) return success();
  do {
    if (parseType(types.emplace_back())) return failure();
  } while (succeeded(parseOptionalComma()));
  return expect(close, what);
}

//===----------------------------------------------------------------------===//
// The generic form and custom syntax
//===----------------------------------------------------------------------===//

Operation *Parser::parseGenericOperation(ArrayRef<ResultName> names) {
  const char *nameLoc = tok_.begin();
  bool cacheable = !hasEscape(tok_.spelling);
  StringRef name = stringValue(tok_);
  KnownOperation *known = lookupOperation(name, cacheable);
  if (!known) {
    emitError(SMLoc{nameLoc}) << "unregistered operation '" << shownText(name) << "'";
    return nullptr;
  }
  OperationName opName = known->name;
  name = opName.getStringRef();  // the decoded text may be overwritten by later strings
  if (opName.getTypeID() == TypeID::get<FuncOp>() ||
      opName.getTypeID() == TypeID::get<ReturnOp>()) {
    emitError(SMLoc{nameLoc}) << "'" << name << "' is written in its own syntax only, unquoted";
    return nullptr;
  }
  OperationName::Impl *impl = opName.getImpl();
  // The position is found while the line counter is at it: after the regions it would be
  // behind the counter.
  Location location = locationOf(nameLoc);
  consume();
  NameScope nameScope(*this, nameLoc);
  auto opEmitter = [&](const char *loc) {
    return [this, loc, opName]() {
      return std::move(emitError(SMLoc{loc}) << "'" << opName.getStringRef() << "' op ");
    };
  };

  SmallVector<UnresolvedOperand, 4> operands;
  if (parseLParen() || parseOperandList(operands) || parseRParen()) return nullptr;

  std::optional<RecordStorage> record;
  if (at(TokenKind::less)) {
    const char *propertiesLoc = tok_.begin();
    consume();
    Attribute properties;
    if (parseAttribute(properties) || parseGreater()) return nullptr;
    record.emplace(opName);
    unsigned before = errors_;
    if (failed(impl->setPropertiesFromAttr(opName, record->ref(), properties,
                                           opEmitter(propertiesLoc)))) {
      if (!reportedSince(before))
        emitError(SMLoc{propertiesLoc}) << "'" << name << "' op rejects these properties";
      return nullptr;
    }
  }

  SmallVector<std::unique_ptr<Region>, 1> regions;
  if (succeeded(parseOptionalLParen())) {
    do {
      regions.push_back(std::make_unique<Region>());
      if (parseRegion(*regions.back(), {}, /*isolated=*/false)) return nullptr;
    } while (succeeded(parseOptionalComma()));
    if (parseRParen()) return nullptr;
  }

  NamedAttrList attributes;
  const char *attributesLoc = tok_.begin();
  if (parseOptionalAttrDict(attributes)) return nullptr;
  if (!attributes.empty()) {
    unsigned before = errors_;
    if (failed(impl->verifyInherentAttrs(opName, attributes, opEmitter(attributesLoc)))) {
      if (!reportedSince(before))
        emitError(SMLoc{attributesLoc}) << "'" << name << "' op rejects these attributes";
      return nullptr;
    }
  }

  SmallVector<Type, 4> operandTypes;
  SmallVector<Type, 2> resultTypes;
  if (parseColon()) return nullptr;
  const char *typesLoc = tok_.begin();
  if (parseLParen() || parseTypeList(operandTypes, TokenKind::r_paren, "',' or ')'") ||
      expect(TokenKind::arrow, "'->'"))
    return nullptr;
  if (succeeded(parseOptionalLParen())) {
    if (parseTypeList(resultTypes, TokenKind::r_paren, "',' or ')'")) return nullptr;
  } else if (parseType(resultTypes.emplace_back())) {
    return nullptr;
  }
  if (operandTypes.size() != operands.size()) {
    InFlightDiagnostic diag = emitError(SMLoc{typesLoc});
    diag << "expected ";
    plural(diag, operands.size(), "operand type");
    diag << ", one per operand, but found " << (unsigned long long)operandTypes.size();
    return nullptr;
  }
  if (checkResultCount(names, resultTypes.size())) return nullptr;
  SmallVector<Value, 4> values;
  for (size_t i = 0; i < operands.size(); ++i)
    if (resolveOperand(operands[i], operandTypes[i], values)) return nullptr;

  Operation *op = Operation::create(location, opName, resultTypes, values, std::move(attributes),
                                    record ? record->ref() : PropertyRef(), {}, regions.size());
  for (size_t i = 0; i < regions.size(); ++i) op->getRegion(i).takeBody(*regions[i]);
  return op;
}

Operation *Parser::parseCustomOperation(ArrayRef<ResultName> names) {
  const char *nameLoc = tok_.begin();
  StringRef name = tok_.spelling;
  KnownOperation *known = lookupOperation(name, /*cacheable=*/true);
  if (!known) {
    emitError(SMLoc{nameLoc}) << "unregistered operation '" << shownText(name) << "'";
    return nullptr;
  }
  consume();
  NameScope nameScope(*this, nameLoc);
  StateLease lease(*this, locationOf(nameLoc), known->name);
  OperationState &state = lease.get();
  unsigned before = errors_;
  ParseResult parsed =
      known->plainParse ? known->plainParse(*this, state) : known->parse(*this, state);
  if (parsed) {
    if (!reportedSince(before)) emitError(SMLoc{nameLoc}) << "failed to parse '" << name << "'";
    return nullptr;
  }
  if (checkResultCount(names, state.types.size())) return nullptr;
  lease.markUsed();
  return Operation::create(state);
}

//===----------------------------------------------------------------------===//
// Regions
//===----------------------------------------------------------------------===//

ParseResult Parser::parseRegion(Region &region, ArrayRef<Argument> arguments, bool isolated,
                                bool entryHeader) {
  Nesting nesting(*this, regionDepth_, "regions");
  if (nesting.tooDeep() || expect(TokenKind::l_brace, "'{'")) return failure();
  Block *block = region.empty() ? &region.emplaceBlock() : &region.front();
  scopes_.openScope(isolated);
  for (const Argument &argument : arguments)
    if (defineArgument(argument, *block)) return failure();
  // A header at the start is the entry block's, unless the caller gave the entry's arguments;
  // every other header begins a block of its own.
  if (entryHeader && at(TokenKind::caret) && parseBlockHeader(*block)) return failure();
  Block *outer = block_;
  for (;;) {
    block_ = block;
    if (parseOperations(TokenKind::r_brace)) return failure();
    if (at(TokenKind::r_brace)) break;
    // A block sees the values of the blocks around its region, not those of the blocks before
    // it in the region.
    scopes_.closeScope();
    scopes_.openScope(isolated);
    block = &region.emplaceBlock();
    if (parseBlockHeader(*block)) return failure();
  }
  block_ = outer;
  consume();
  scopes_.closeScope();
  return success();
}

ParseResult Parser::parseBlockHeader(Block &block) {
  consume();
  if (parseLParen()) return failure();
  if (!at(TokenKind::r_paren)) {
    do {
      Argument argument;
      if (parseArgument(argument) || defineArgument(argument, block)) return failure();
    } while (succeeded(parseOptionalComma()));
  }
  return failure(parseRParen() || parseColon());
}

ParseResult Parser::defineArgument(const Argument &argument, Block &block) {
  StringRef name = argument.ssaName.name;
  if (scopes_.lookup(name)) return reportDefined(name, argument.ssaName.location.pointer);
  return scopes_.defineArgument(name, block.addArgument(argument.type));
}

//===----------------------------------------------------------------------===//
// Values
//===----------------------------------------------------------------------===//

ParseResult Parser::reportDefined(StringRef name, const char *loc) {
  return emitError(SMLoc{loc}) << "value '" << shownText(name) << "' is already defined";
}

ParseResult Parser::parseValueName(UnresolvedOperand &result, bool allowNumber) {
  if (!at(TokenKind::percent_identifier)) return emitExpected("a value");
  StringRef spelling = tok_.spelling;
  result.location = SMLoc{tok_.begin()};
  result.name = spelling;
  result.number = 0;
  // The lexer takes '#' into a name only before the digits that end it; the '%' stops the scan.
  size_t hash = spelling.size();
  while (isDigit(spelling[hash - 1])) --hash;
  if (spelling[hash - 1] == '#' && parseResultNumber(result, hash - 1, allowNumber))
    return failure();
  consume();
  return success();
}

ParseResult Parser::parseResultNumber(UnresolvedOperand &result, size_t hash, bool allowNumber) {
  StringRef spelling = result.name;
  result.name = spelling.substr(0, hash);
  if (!allowNumber)
    return emitError(result.location)
           << "expected a value name without '#', but found '" << shownText(spelling) << "'";
  uint64_t number = 0;
  for (char c : spelling.substr(hash + 1)) {
    number = number * 10 + uint64_t(c - '0');
    if (number > UINT32_MAX)
      return emitError(result.location)
             << "result number in '" << shownText(spelling) << "' is too large";
  }
  result.number = unsigned(number);
  return success();
}

ParseResult Parser::parseOperand(UnresolvedOperand &result) {
  return parseValueName(result, /*allowNumber=*/true);
}

OptionalParseResult Parser::parseOptionalOperand(UnresolvedOperand &result) {
  if (!at(TokenKind::percent_identifier)) return std::nullopt;
  return parseOperand(result);
}

ParseResult Parser::parseOperandList(SmallVectorImpl<UnresolvedOperand> &result) {
  if (!at(TokenKind::percent_identifier)) return success();
  do {
    if (parseOperand(result.emplace_back())) return failure();
  } while (succeeded(parseOptionalComma()));
  return success();
}

ParseResult Parser::resolveOperand(const UnresolvedOperand &operand, Type type,
                                   SmallVectorImpl<Value> &result) {
  const ValueScopes::Definition *definition = scopes_.lookup(operand.name);
  if (!definition || operand.number >= definition->count)
    return reportUnresolved(operand, definition);
  Value value = definition->get(operand.number);
  if (type && value.getType() != type) return reportMistyped(operand, value, type);
  result.push_back(value);
  return success();
}

ParseResult Parser::reportUnresolved(const UnresolvedOperand &operand,
                                     const ValueScopes::Definition *definition) {
  if (!definition)
    return emitError(operand.location)
           << "use of undefined value '" << shownText(operand.name) << "'";
  std::string name = shownText(operand.name);
  InFlightDiagnostic diag = emitError(operand.location);
  diag << "use of '" << name << "#" << operand.number << "', but '" << name << "' has only ";
  plural(diag, definition->count, "value");
  return diag;
}

ParseResult Parser::reportMistyped(const UnresolvedOperand &operand, Value value, Type type) {
  InFlightDiagnostic diag = emitError(operand.location);
  diag << "'" << shownText(operand.name);
  if (operand.number) diag << "#" << operand.number;
  return diag << "' has type " << value.getType() << ", but " << type << " is expected";
}

ParseResult Parser::parseArgument(Argument &result) {
  if (parseValueName(result.ssaName, /*allowNumber=*/false) || parseColon()) return failure();
  return parseType(result.type);
}

ParseResult Parser::parseSymbolName(StringAttr &result) {
  if (!at(TokenKind::at_identifier)) return emitExpected("a symbol name");
  StringRef name = tok_.spelling.substr(1);
  for (char c : name)
    if (!isLetter(c) && !isDigit(c) && c != '_')
      return emitError(getCurrentLocation())
             << "expected a symbol name of letters, digits and '_', but found '"
             << shownText(tok_.spelling) << "'";
  result = StringAttr::get(context_, name);
  consume();
  return success();
}

}  // namespace qorvel::text
