// The text printer: the OpAsmPrinter that operations' print hooks are given.
#ifndef QORVEL_TEXT_PRINTER_H
#define QORVEL_TEXT_PRINTER_H

#include <memory>
#include <string>
#include <vector>

#include "../ir/PointerMap.h"
#include "FlatMap.h"
#include "OutputBuffer.h"
#include "RecordStorage.h"
#include "qorvel/OpAsm.h"
#include "qorvel/Text.h"

namespace qorvel::text {

/// The numbers a print gives values, by their storage.
using ValueNumbers = qorvel::detail::PointerMap<uint32_t>;

namespace detail {
// Made before the printer's base, which writes into it.
struct PrinterOutput {
  explicit PrinterOutput(tavrin::raw_ostream &os) : output(os) {}
  OutputBuffer output;
};
}  // namespace detail

/// Writes into the stream it is given once it is done (or destroyed).
class Printer final : private detail::PrinterOutput, public OpAsmPrinter {
 public:
  Printer(tavrin::raw_ostream &os, PrintFlags flags)
      : PrinterOutput(os),
        OpAsmPrinter(output),
        flags_(flags),
        alwaysCustom_(!flags.generic && flags.assumeVerified) {}

  /// The operations of a block, one a line; each function numbers its values from %0, and the
  /// values outside functions are numbered in one run of their own.
  void printTopLevel(Block &block);
  /// One operation, with no line break after it. Values are numbered as printTopLevel numbers
  /// them: in the function that holds the operation, else in the run of the outermost block up
  /// to the operation's outermost one.
  void printAlone(Operation *op);

  void printType(Type type) override;
  void printAttribute(Attribute attr) override;
  void printOperand(Value value) override;
  void printBlockArguments(Block &block) override;
  void printRegionBody(Region &region) override {
    os_ << ' ';
    printRegion(region, EntryHeader::whereNeeded);
  }
  void printRegionAfterArguments(Region &region) override {
    os_ << ' ';
    printRegion(region, EntryHeader::never);
  }
  void printRegionWithArguments(Region &region) override {
    printRegion(region, EntryHeader::withArguments);
  }

  /// The generic form asks for the record of every operation, and making its dictionary is
  /// costly, so the printer remembers the text of records it has seen (without it, printing the
  /// benchmark's bytecode takes 143 instructions an operation more). It relies on the model of
  /// the operation's kind: records that its comparison finds equal have the same dictionary, and
  /// a copy made by it compares equal to its original.
  void printProperties(Operation *op) override;

 private:
  void printAttrDict(ArrayRef<NamedAttribute> attrs, ArrayRef<StringRef> elidedNames) override;
  /// Gives the values the operation defines and holds, but those that `numbers` holds already,
  /// numbers from `next` on in `numbers`, in the order of the IR (forEachValue).
  static void numberValues(Operation *op, unsigned &next, ValueNumbers &numbers);
  /// Numbers the values of a top-level operation from `first` on in `numbers` as the print
  /// reaches them.
  void startRun(Operation *op, ValueNumbers &numbers, unsigned first);
  void numberArguments(Block &block);
  /// The regions of an operation, entered one after another.
  struct RegionCursor {
    Region *next, *end;
  };
  /// The arguments of the next region's entry block come next in the numbering, whether or
  /// not the syntax writes them.
  void numberEntryArguments(RegionCursor &cursor) {
    if (cursor.next != cursor.end && !cursor.next->empty()) numberArguments(cursor.next->front());
  }
  /// Numbers what is left of the run's values at once.
  [[gnu::noinline]] void numberRest();
  /// Writes a number as a value's text.
  void printNumber(uint32_t number);
  void printLine(Operation *op);
  void printOperation(Operation *op);
  [[gnu::noinline]] void printWithRegions(Operation *op);
  /// What follows the results.
  void printBody(Operation *op);
  /// Whether a registered operation is shown in its own syntax.
  bool printsCustom(Operation *op);
  /// When a region's entry block shows a header: where it has arguments (the generic form),
  /// where a header that follows would otherwise be read as the entry's, or never (the syntax
  /// wrote the entry's arguments).
  enum class EntryHeader { withArguments, whereNeeded, never };
  void printRegion(Region &region, EntryHeader entryHeader);
  void indent() {
    size_t size = size_t(depth_) * 2;
    if (size > kBlanks.size()) return indentDeep();
    output.writePadded(kBlanks.prefix(size));
  }
  void indentDeep();
  // Enough for the usual depths, written in whole blocks as remembered texts are.
  static constexpr PaddedRef kBlanks =
      PaddedRef::literal("                                                                ");

  /// The text of uniqued types or attributes, made once per print and copied out after that.
  /// It relies on uniquing: one storage is one type or attribute, whose text does not change
  /// while the IR is not changed. Found by the storage pointer in a PointerMap, which takes 42
  /// instructions an operation fewer than a FlatMap printing the benchmark's bytecode (1.6%).
  class TextCache {
   public:
    /// The text of the key, or null.
    const PaddedRef *find(const void *key) const { return index_.find(key); }
    /// Makes the text of a key that is not in the cache by `print` into a stream, and answers
    /// it; once the cache holds kMaxBytes, the text is written to `os` and not remembered.
    template <class PrintFn>
    void printNew(const void *key, tavrin::raw_ostream &os, PrintFn print);

   private:
    static constexpr size_t kMaxBytes = 1 << 20;
    qorvel::detail::PointerMap<PaddedRef> index_;
    std::vector<PaddedText> texts_;
    size_t bytes_ = 0;
  };
  // Remembered texts and indentation are copied in whole blocks: printing the benchmark's
  // bytecode takes 63 instructions an operation fewer than with plain writes.
  void writeText(PaddedRef text) { output.writePadded(text); }
  // What the caches and the table of numbers do not answer; kept out of line, so that the
  // calls that they do answer stay short.
  [[gnu::noinline]] void printNewType(Type type);
  [[gnu::noinline]] void printNewAttribute(Attribute attr);
  [[gnu::noinline]] void printOtherValue(Value value);
  [[gnu::noinline]] void printLargeNumber(uint32_t number);

  struct KnownRecord {
    KnownRecord(OperationName name, PropertyRef record, StringRef text)
        : impl(name.getImpl()), copy(name), text(text) {
      impl->copyProperties(copy.ref(), record);
    }
    OperationName::Impl *impl;
    RecordStorage copy;
    PaddedText text;
  };
  // By a hash of the operation's kind and its record.
  FlatMap<uint64_t, uint32_t> knownRecordIndex_;
  std::vector<std::unique_ptr<KnownRecord>> knownRecords_;

  PrintFlags flags_;
  // Registered operations are all shown in their own syntax when the IR is known to verify.
  bool alwaysCustom_;
  unsigned depth_ = 0;
  TextCache typeTexts_, attributeTexts_;
  // The numbers of the values, kept here rather than in the IR, so that a print only reads the
  // IR and any number of prints may read it at once: those of the function being printed (or
  // of all that printAlone numbers), and those of printTopLevel's run of operations outside
  // functions, which lasts from one function to the next. A value is named only by the table
  // of what is being printed; elsewhere it is out of this print's reach.
  ValueNumbers numbers_, outsideNumbers_;
  ValueNumbers *naming_ = &numbers_;
  // A print that writes each operation's regions once, in their order, reaches the values'
  // definitions in the order of their numbers. So printTopLevel numbers a top-level
  // operation's values as the print reaches them, rather than in a walk before it, and writes
  // each result's number without a look-up: printing the benchmark's bytecode takes 33
  // instructions an operation fewer. Where the print leaves that order, or asks for a value it
  // has not reached (used before its definition, which IR that does not verify may do, or out
  // of reach), numberRest numbers the rest of the run at once.
  Operation *run_ = nullptr;  // the top-level operation being numbered
  unsigned runFirst_ = 0;     // and its first number
  // The number of the next value reached; once the run is complete, the end of its numbers.
  unsigned next_ = 0;
  // Whether `naming_` holds every value of the run: from the start for printAlone.
  bool complete_ = true;
  // The regions of the operation being written, while they are entered; null inside a region,
  // where only an operation of the region may enter one of its own.
  RegionCursor *cursor_ = nullptr;
};

}  // namespace qorvel::text

#endif
