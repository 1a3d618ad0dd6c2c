#include "Printer.h"

#include <cassert>

#include "GenericSyntax.h"
#include "Spelling.h"
#include "qorvel/Dialects.h"
#include "qorvel/Verifier.h"

namespace qorvel::text {

namespace {
/// The records remembered with their dictionaries, at most; the cache starts afresh when full.
constexpr size_t kMaxKnownRecords = 256;

/// The text of the value numbers below 1000, which are nearly all that a file shows; each is
/// written as a whole block of four.
struct SmallNumbers {
  static constexpr unsigned kCount = 1000;
  char text[kCount][4] = {};
  uint8_t length[kCount] = {};
  constexpr SmallNumbers() {
    for (unsigned n = 0; n < kCount; ++n) {
      char digits[3] = {char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10)};
      unsigned skip = n < 10 ? 2 : n < 100 ? 1 : 0;
      text[n][0] = '%';
      for (unsigned i = skip; i < 3; ++i) text[n][1 + i - skip] = digits[i];
      length[n] = uint8_t(1 + 3 - skip);
    }
  }
};
constexpr SmallNumbers kSmallNumbers;

bool isFunction(Operation *op) { return isa<FuncOp>(op); }

/// Calls `visit` on the values the operation defines and holds in the order of the IR, which is
/// the order of their numbers: the operation's results, then for each region in turn, for each
/// block in turn, the block's arguments and the values of its operations. The text shows them
/// in that order unless a syntax writes regions in another.
template <class Visit>
void forEachResult(Operation &op, Visit &visit) {
  for (unsigned i = 0, e = op.getNumResults(); i < e; ++i) visit(*op.getResult(i).getImpl());
}
template <class Visit>
void forEachValue(Operation *op, Visit &visit) {
  forEachResult(*op, visit);
  if (!op->getNumRegions()) return;
  for (Region &region : op->getRegions())
    for (Block *block : region.getBlocks()) {
      for (unsigned i = 0, e = block->getNumArguments(); i < e; ++i)
        visit(*block->getArgument(i).getImpl());
      // Most operations hold no region, and take no call.
      for (Operation &nested : *block) {
        if (nested.getNumRegions())
          forEachValue(&nested, visit);
        else
          forEachResult(nested, visit);
      }
    }
}

/// Whether the operation's own checks pass, without a word to the user; a null operand fails
/// them.
bool verifiesQuietly(Operation *op) {
  DiagnosticSilence silence;
  return succeeded(verifyOperationHooks(op));
}
}  // namespace

void Printer::printTopLevel(Block &block) {
  unsigned outside = 0;
  for (Operation &op : block) {
    if (isFunction(&op)) {
      numbers_.clear();
      startRun(&op, numbers_, 0);
      printLine(&op);
    } else {
      startRun(&op, outsideNumbers_, outside);
      printLine(&op);
      outside = next_;
    }
  }
}

void Printer::printAlone(Operation *op) {
  Operation *outermost = op;
  while (!isFunction(outermost) && outermost->getParentOp()) outermost = outermost->getParentOp();
  // What is numbered: the function, or the whole run of operations outside functions.
  unsigned next = 0;
  if (isFunction(outermost) || !outermost->getBlock()) {
    numberValues(outermost, next, numbers_);
  } else {
    // The run as printTopLevel has reached it at the operation: the values of the operations
    // after it are not numbered yet, and are out of its reach.
    for (Operation &sibling : *outermost->getBlock()) {
      if (!isFunction(&sibling)) numberValues(&sibling, next, numbers_);
      if (&sibling == outermost) break;
    }
  }
  printOperation(op);
}

void Printer::numberValues(Operation *op, unsigned &next, ValueNumbers &numbers) {
  auto number = [&](qorvel::detail::ValueImpl &value) {
    const uint32_t *known = numbers.find(&value);
    assert(!known || *known == next);  // what the print numbered is numbered alike
    if (!known) numbers.insert(&value, next);
    ++next;
  };
  forEachValue(op, number);
}

void Printer::startRun(Operation *op, ValueNumbers &numbers, unsigned first) {
  naming_ = &numbers;
  run_ = op;
  runFirst_ = next_ = first;
  complete_ = false;
  cursor_ = nullptr;
}

void Printer::numberArguments(Block &block) {
  for (unsigned i = 0, e = block.getNumArguments(); i < e; ++i)
    naming_->insert(block.getArgument(i).getImpl(), next_++);
}

void Printer::numberRest() {
  next_ = runFirst_;
  numberValues(run_, next_, *naming_);
  complete_ = true;
}

void Printer::indentDeep() {
  size_t left = size_t(depth_) * 2;
  for (; left > kBlanks.size(); left -= kBlanks.size()) os_ << kBlanks.view();
  os_ << kBlanks.prefix(left).view();
}

void Printer::printLine(Operation *op) {
  indent();
  printOperation(op);
  os_ << '\n';
}

void Printer::printOperation(Operation *op) {
  // All that the text shows of most operations: the results, then what the operation's own
  // syntax writes.
  if (unsigned numResults = op->getNumResults()) {
    for (unsigned i = 0; i < numResults; ++i) {
      if (i) os_ << ", ";
      if (complete_) {
        printOperand(op->getResult(i));
      } else {
        naming_->insert(op->getResult(i).getImpl(), next_);
        printNumber(next_++);
      }
    }
    os_ << " = ";
  }
  // Most operations hold no region, and need no cursor.
  if (op->getNumRegions()) return printWithRegions(op);
  printBody(op);
}

void Printer::printWithRegions(Operation *op) {
  MutableArrayRef<Region> regions = op->getRegions();
  RegionCursor cursor{regions.begin(), regions.end()};
  RegionCursor *outer = cursor_;
  cursor_ = &cursor;
  if (!complete_) numberEntryArguments(cursor);
  printBody(op);
  cursor_ = outer;
  // A region that was not printed still counts in the numbers of what follows it.
  if (!complete_ && cursor.next != cursor.end) numberRest();
}

void Printer::printBody(Operation *op) {
  // Taken as verified, an operation is still written in the generic form where its own syntax
  // would read what it does not hold: its model asks `canPrintCustomForm`.
  if (op->isRegistered() && (alwaysCustom_ || printsCustom(op)))
    op->getName().getImpl()->printAssembly(op, *this, "");
  else
    OpState::print(op, *this, "");
}

bool Printer::printsCustom(Operation *op) {
  // `func` and `return` have no other form.
  if (isa<FuncOp>(op) || isa<ReturnOp>(op)) return true;
  // What does not verify is shown in the generic form, so that nothing is hidden.
  return !flags_.generic && verifiesQuietly(op);
}

void Printer::printRegion(Region &region, EntryHeader entryHeader) {
  RegionCursor *cursor = cursor_;
  // Another region first, one a second time, or one of an operation not being written.
  bool inOrder = cursor && cursor->next != cursor->end && cursor->next == &region;
  if (!complete_ && !inOrder) numberRest();
  cursor_ = nullptr;
  os_ << "{\n";
  ++depth_;
  bool entry = true;
  for (Block *block : region.getBlocks()) {
    // The entry block's arguments were numbered as the region came next.
    if (!entry && !complete_) numberArguments(*block);
    // The entry block's header is written where it shows arguments, and where the entry block
    // is empty and another follows, whose header would otherwise be read as the entry's; never
    // after arguments that the operation's syntax writes, where a header begins a block.
    bool entryShown = entryHeader == EntryHeader::withArguments
                          ? block->getNumArguments() || (region.size() > 1 && block->empty())
                          : entryHeader == EntryHeader::whereNeeded && region.size() > 1 &&
                                block->empty() && !block->getNumArguments();
    if (!entry || entryShown) {
      --depth_;
      indent();
      os_ << '^';
      printBlockArguments(*block);
      os_ << ":\n";
      ++depth_;
    }
    entry = false;
    for (Operation &op : *block) printLine(&op);
  }
  --depth_;
  indent();
  os_ << '}';
  cursor_ = cursor;
  if (inOrder) {
    ++cursor->next;
    if (!complete_) numberEntryArguments(*cursor);
  }
}

template <class PrintFn>
void Printer::TextCache::printNew(const void *key, tavrin::raw_ostream &os, PrintFn print) {
  if (bytes_ >= kMaxBytes) return print(os);
  std::string text;
  tavrin::raw_string_ostream textStream(text);
  print(textStream);
  const PaddedText &kept = texts_.emplace_back(text);
  bytes_ += kept.room();
  index_.insert(key, kept.ref());
  os << text;
}

void Printer::printType(Type type) {
  if (type)
    if (const PaddedRef *known = typeTexts_.find(type.getAsOpaquePointer()))
      return writeText(*known);
  printNewType(type);
}

void Printer::printNewType(Type type) {
  if (!type) return type.print(os_);
  typeTexts_.printNew(type.getAsOpaquePointer(), os_,
                      [&](tavrin::raw_ostream &text) { type.print(text); });
}

void Printer::printAttribute(Attribute attr) {
  if (attr)
    if (const PaddedRef *known = attributeTexts_.find(attr.getAsOpaquePointer()))
      return writeText(*known);
  printNewAttribute(attr);
}

void Printer::printNewAttribute(Attribute attr) {
  if (!attr) return AsmPrinter::printAttribute(attr);
  // A plain printer makes the same text, and keeps the nested parts out of this one's output.
  attributeTexts_.printNew(attr.getAsOpaquePointer(), os_, [&](tavrin::raw_ostream &text) {
    AsmPrinter(text).printAttribute(attr);
  });
}

void Printer::printProperties(Operation *op) {
  PropertyRef record = op->getPropertiesStorage();
  if (!record) return OpAsmPrinter::printProperties(op);
  OperationName::Impl *impl = op->getName().getImpl();
  // The map mixes the key again, and a hit is checked in full: a cheap combination is enough.
  uint64_t key = uint64_t(impl->hashProperties(record)) ^
                 reinterpret_cast<uintptr_t>(impl) * 0x9e3779b97f4a7c15ULL;
  if (uint32_t *index = knownRecordIndex_.find(key)) {
    const KnownRecord &known = *knownRecords_[*index];
    if (known.impl == impl && impl->compareProperties(known.copy.ref(), record))
      return writeText(known.text.ref());
    return OpAsmPrinter::printProperties(op);
  }
  // A plain printer makes the dictionary's text as this one does, and keeps its parts out of
  // this one's caches.
  std::string text;
  tavrin::raw_string_ostream textStream(text);
  AsmPrinter plain(textStream);
  printPropertiesDictionary(op, plain);
  if (knownRecords_.size() == kMaxKnownRecords) {
    knownRecordIndex_.clear();
    knownRecords_.clear();
  }
  knownRecordIndex_[key] = uint32_t(knownRecords_.size());
  const KnownRecord &known =
      *knownRecords_.emplace_back(std::make_unique<KnownRecord>(op->getName(), record, text));
  writeText(known.text.ref());
}

void Printer::printNumber(uint32_t number) {
  if (number < SmallNumbers::kCount)
    return output.writeBlock(kSmallNumbers.text[number], kSmallNumbers.length[number]);
  printLargeNumber(number);
}

void Printer::printLargeNumber(uint32_t number) { os_ << '%' << number; }

void Printer::printOperand(Value value) {
  // A null key would be taken for an empty slot.
  const uint32_t *n = value ? naming_->find(value.getImpl()) : nullptr;
  if (n) return printNumber(*n);
  printOtherValue(value);
}

void Printer::printOtherValue(Value value) {
  if (!value) {
    os_ << "<<null value>>";
    return;
  }
  if (!complete_) numberRest();
  if (const uint32_t *number = naming_->find(value.getImpl()))
    printNumber(*number);
  else
    os_ << "<<unknown value>>";  // defined where this print does not reach
}

void Printer::printAttrDict(ArrayRef<NamedAttribute> attrs, ArrayRef<StringRef> elidedNames) {
  bool any = false;
  for (const NamedAttribute &attr : attrs) {
    if (tavrin::is_contained(elidedNames, attr.getNameRef())) continue;
    os_ << (any ? ", " : " {");
    any = true;
    printName(os_, attr.getNameRef());
    os_ << " = ";
    printAttribute(attr.getValue());
  }
  if (any) os_ << '}';
}

void Printer::printBlockArguments(Block &block) {
  os_ << '(';
  for (unsigned i = 0; i < block.getNumArguments(); ++i) {
    if (i) os_ << ", ";
    BlockArgument argument = block.getArgument(i);
    printOperand(argument);
    os_ << ": ";
    printType(argument.getType());
  }
  os_ << ')';
}

}  // namespace qorvel::text

namespace qorvel {

void printBlock(Block &block, tavrin::raw_ostream &os, PrintFlags flags) {
  text::Printer(os, flags).printTopLevel(block);
}

void printOperation(Operation *op, tavrin::raw_ostream &os, PrintFlags flags) {
  text::Printer(os, flags).printAlone(op);
}

}  // namespace qorvel
