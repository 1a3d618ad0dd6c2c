// Writing a block's operations as a bytecode file. The operations are written first, into a
// body that interns every name, type and attribute it meets; the tables then go in front.
#include "OpQueries.h"
#include "Records.h"
#include "qorvel/Context.h"
#include "qorvel/Verifier.h"
#include "tavrin/raw_ostream.h"

namespace qorvel {

namespace {
using namespace bytecode;

/// What the writer needs of an operation name, looked up once per name.
struct OpInfo {
  uint32_t nameIndex;
  const BytecodeOpInterface::Concept *bytecode;
  bool hasRecord;
  bool isolated;
};

/// Writes a file at the end of a string.
class FileWriter {
 public:
  FileWriter(std::string &out, int64_t version)
      : out_(out), start_(out.size()), body_(out), records_(encoder_, body_, version) {}

  LogicalResult writeFile(Block &block);

 private:
  LogicalResult writeOperations(Block &block, unsigned depth);
  LogicalResult writeOperation(Operation *op, unsigned depth);
  /// What comes before the record: the name, the results' types, the operands and the
  /// discardable attributes.
  LogicalResult writeHead(Operation *op, const OpInfo &info);
  LogicalResult checkAttributes(Operation *op, DictionaryAttr attrs);
  LogicalResult writeRegions(Operation *op, bool isolated, unsigned depth);
  LogicalResult checkEncoder(Operation *op);
  OpInfo getInfo(OperationName name);
  /// The place of a value among the visible values, or kNowhere for one that the operations
  /// written so far do not define where it is used.
  static constexpr uint32_t kNowhere = UINT32_MAX;
  uint32_t placeOf(Value value) const;
  InFlightDiagnostic emitOpError(Operation *op) {
    InFlightDiagnostic diag = emitError(op->getLoc());
    diag << "'" << op->getName().getStringRef() << "' op ";
    return diag;
  }

  Encoder encoder_{true};
  std::string &out_;
  size_t start_;
  // The operations go straight into `out_`; the tables, known once they are written, then go
  // in front of them.
  ByteBuffer body_;
  // What the operations' records are written with, into the body.
  RecordWriter records_;
  // Each value written has its place among the visible values, as the reader counts them: from
  // the start of the file, where a region's values are dropped again at its end. An operand is
  // written as its place after `base_`, where the innermost isolated region (a function) begins.
  // The IR has verified, so no operand reaches a value out of scope but one defined outside what
  // is written or outside its function.
  //
  // The places are the write's own and the IR holds none of them, so that any number of writes
  // may read the same IR at once. An argument's place follows from its block's first, kept while
  // the block is written; a result's from its operation's first, in a table of the innermost
  // isolated region, which nothing outside that region may use.
  uint32_t nextValue_ = 0;
  uint32_t base_ = 0;
  struct OpenBlock {
    Block *block;
    uint32_t firstArgument;
  };
  std::vector<OpenBlock> openBlocks_;
  std::vector<Index> firstResults_ = std::vector<Index>(1);
  unsigned isolation_ = 0;
  Index *results_ = &firstResults_[0];
  Index opIndex_;
  std::vector<OpInfo> opInfos_;
};

LogicalResult FileWriter::writeFile(Block &block) {
  if (failed(writeOperations(block, 1))) {
    out_.resize(start_);
    return failure();
  }
  body_.finish();
  ByteBuffer head;
  head.append(StringRef(kMagic, sizeof(kMagic)));
  head.writeVarInt(uint64_t(records_.getBytecodeVersion()));
  head.writeVarInt(encoder_.numStrings);
  head.append(encoder_.strings.view());
  head.writeVarInt(encoder_.numTypes);
  head.append(encoder_.types.view());
  head.writeVarInt(encoder_.numAttributes);
  head.append(encoder_.attributes.view());
  out_.insert(start_, head.view().data(), head.size());
  return success();
}

LogicalResult FileWriter::writeOperations(Block &block, unsigned depth) {
  uint64_t count = 0;
  for ([[maybe_unused]] Operation &op : block) ++count;
  body_.writeVarInt(count);
  for (Operation &op : block)
    if (failed(writeOperation(&op, depth))) return failure();
  return success();
}

LogicalResult FileWriter::checkEncoder(Operation *op) {
  if (encoder_.problem.empty()) return success();
  return emitOpError(op) << "cannot be written as bytecode: it " << encoder_.problem;
}

OpInfo FileWriter::getInfo(OperationName name) {
  if (const uint32_t *index = opIndex_.find(name.getImpl())) return opInfos_[*index];
  opIndex_.insert(name.getImpl(), uint32_t(opInfos_.size()));
  return opInfos_.emplace_back(
      OpInfo{encoder_.internString(name.getIdentifier()), getBytecodeInterface(name),
             name.getImpl()->getOpPropertyByteSize() > 0, isFunction(name)});
}

LogicalResult FileWriter::writeOperation(Operation *op, unsigned depth) {
  if (depth > kMaxNesting)
    return emitOpError(op) << "is nested more than " << kMaxNesting
                           << " deep, which bytecode does not hold";
  if (!op->isRegistered())
    return emitOpError(op) << "is not registered, so bytecode cannot hold it";
  if (op->getNumSuccessors())
    return emitOpError(op) << "has successors, which bytecode does not hold";
  OpInfo info = getInfo(op->getName());
  if (!info.bytecode && info.hasRecord)
    return emitOpError(op) << "has a properties record, but no bytecode form for it";
  if (failed(writeHead(op, info))) return failure();
  if (info.bytecode) {
    size_t record = body_.beginLength();
    info.bytecode->writeProperties(op, records_);
    body_.endLength(record);
  }
  if (failed(checkEncoder(op))) return failure();

  if (unsigned numResults = op->getNumResults()) {
    results_->insert(op, nextValue_);
    nextValue_ += numResults;
  }
  if (!op->getNumRegions()) {
    body_.writeVarInt(0);
    return success();
  }
  return writeRegions(op, info.isolated, depth);
}

uint32_t FileWriter::placeOf(Value value) const {
  if (Operation *definition = value.getDefiningOp()) {
    const uint32_t *first = results_->find(definition);
    return first ? *first + cast<OpResult>(value).getResultNumber() : kNowhere;
  }
  Block *owner = cast<BlockArgument>(value).getOwner();
  for (auto open = openBlocks_.rbegin(); open != openBlocks_.rend(); ++open)
    if (open->block == owner)
      return open->firstArgument + cast<BlockArgument>(value).getArgNumber();
  return kNowhere;
}

LogicalResult FileWriter::writeHead(Operation *op, const OpInfo &info) {
  body_.writeVarInt(info.nameIndex);
  unsigned numResults = op->getNumResults();
  body_.writeVarInt(numResults);
  for (unsigned i = 0; i < numResults; ++i)
    body_.writeVarInt(encoder_.typeIndex(op->getResult(i).getType()));

  unsigned numOperands = op->getNumOperands();
  body_.writeVarInt(numOperands);
  for (unsigned i = 0; i < numOperands; ++i) {
    Value operand = op->getOperand(i);
    uint32_t place = operand ? placeOf(operand) : kNowhere;
    if (place == kNowhere || place < base_)
      return emitOpError(op) << "operand #" << i
                             << " is not defined by the operations being written";
    body_.writeVarInt(place - base_);
  }

  DictionaryAttr attrs = op->getDiscardableAttrDictionary();
  if (!attrs || attrs.empty()) {
    body_.writeVarInt(kNoAttr);
    return success();
  }
  if (failed(checkAttributes(op, attrs))) return failure();
  body_.writeVarInt(encoder_.attributeRef(attrs));
  return success();
}

LogicalResult FileWriter::checkAttributes(Operation *op, DictionaryAttr attrs) {
  for (const NamedAttribute &entry : attrs)
    if (isInherentName(op->getName(), entry.getName()))
      return emitOpError(op) << "holds its inherent attribute '" << entry.getName()
                             << "' among its discardable ones";
  return success();
}

LogicalResult FileWriter::writeRegions(Operation *op, bool isolated, unsigned depth) {
  body_.writeVarInt(op->getNumRegions());
  uint32_t outerBase = base_;
  if (isolated) {
    base_ = nextValue_;
    if (++isolation_ == firstResults_.size())
      firstResults_.emplace_back();
    else
      firstResults_[isolation_].clear();
    results_ = &firstResults_[isolation_];
  }
  for (Region &region : op->getRegions()) {
    uint32_t scopeStart = nextValue_;
    body_.writeVarInt(region.size());
    for (Block *block : region.getBlocks()) {
      body_.writeVarInt(block->getNumArguments());
      for (Value argument : block->getArguments()) encoder_.writeType(body_, argument.getType());
      if (failed(checkEncoder(op))) return failure();
      openBlocks_.push_back({block, nextValue_});
      nextValue_ += block->getNumArguments();
      if (failed(writeOperations(*block, depth + 1))) return failure();
      openBlocks_.pop_back();
    }
    nextValue_ = scopeStart;
  }
  if (isolated) results_ = &firstResults_[--isolation_];
  base_ = outerBase;
  return success();
}

/// The context of the IR in a block, if the block has any to tell.
QorvelContext *contextOf(Block &block) {
  if (!block.empty()) return block.front()->getContext();
  if (Operation *parent = block.getParentOp()) return parent->getContext();
  return nullptr;
}
}  // namespace

LogicalResult writeBytecodeFile(Block &block, std::string &out, int64_t version, bool verified) {
  if (version < kMinBytecodeVersion || version > kBytecodeVersion) {
    if (QorvelContext *context = contextOf(block))
      return emitError(Location::unknown(context))
             << "cannot write bytecode version " << version << "; versions " << kMinBytecodeVersion
             << " to " << kBytecodeVersion << " are written";
    // Nothing to report through: say it where the default handler would.
    tavrin::errs() << "error: cannot write bytecode version " << version << "\n";
    return failure();
  }
  if (!verified && failed(verify(block))) return failure();
  return FileWriter(out, version).writeFile(block);
}

}  // namespace qorvel
