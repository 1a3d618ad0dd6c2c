// The text printer: the OpAsmPrinter that operations' print hooks are given.
#ifndef QORVEL_TEXT_PRINTER_H
#define QORVEL_TEXT_PRINTER_H

#include <memory>
#include <string>
#include <vector>

#include "FlatMap.h"
#include "OutputBuffer.h"
#include "RecordStorage.h"
#include "qorvel/OpAsm.h"
#include "qorvel/Text.h"

namespace qorvel::text {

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
      : PrinterOutput(os), OpAsmPrinter(output), flags_(flags) {}

  /// The operations of a block, one a line; each function numbers its values from %0, and the
  /// values outside functions are numbered in one run of their own.
  void printTopLevel(Block &block);
  /// One operation, with no line break after it. Values are numbered as printTopLevel numbers
  /// them: in the function that holds the operation, else in the run of the outermost block.
  void printAlone(Operation *op);

  void printType(Type type) override;
  void printAttribute(Attribute attr) override;
  void printOperand(Value value) override;
  void printOptionalAttrDict(ArrayRef<NamedAttribute> attrs,
                             ArrayRef<StringRef> elidedNames = {}) override;
  void printBlockArguments(Block &block) override;
  void printRegionBody(Region &region) override {
    os_ << ' ';
    printRegion(region, false);
  }
  void printRegionWithArguments(Region &region) override { printRegion(region, true); }

  /// The operation's record as a dictionary, as Operation::getPropertiesAsAttribute gives it.
  /// The generic form asks for it for every operation and making it is costly, so the printer
  /// remembers it for records it has seen.
  Attribute getPropertiesAsAttribute(Operation *op) override;

 private:
  /// Gives the values the operation defines and holds numbers from `next` on, in the order in
  /// which the text shows them. Each value carries its number until forgetNumbers, so that a
  /// value without one is out of this print's reach.
  void numberValues(Operation *op, unsigned &next);
  void forgetNumbers(Operation *op);
  void printLine(Operation *op);
  void printOperation(Operation *op);
  bool printsCustom(Operation *op);
  void printRegion(Region &region, bool entryArguments);
  void indent();

  // Types and attributes are uniqued, so their text is made once and written from `texts_`
  // after that.
  struct TextRange {
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  void writeText(TextRange range) { os_.write(texts_.data() + range.offset, range.length); }
  template <class PrintFn>
  TextRange remember(PrintFn print);

  struct KnownRecord {
    KnownRecord(OperationName name, PropertyRef record, Attribute attr)
        : impl(name.getImpl()), copy(name), attr(attr) {
      impl->copyProperties(copy.ref(), record);
    }
    OperationName::Impl *impl;
    RecordStorage copy;
    Attribute attr;
  };
  // By a hash of the operation's kind and its record.
  FlatMap<uint64_t, uint32_t> knownRecordIndex_;
  std::vector<std::unique_ptr<KnownRecord>> knownRecords_;

  PrintFlags flags_;
  unsigned depth_ = 0;
  FlatMap<const void *, TextRange> typeTexts_{32};
  FlatMap<const void *, TextRange> attributeTexts_{32};
  std::string texts_;
};

}  // namespace qorvel::text

#endif
