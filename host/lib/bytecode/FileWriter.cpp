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

class FileWriter {
 public:
  explicit FileWriter(int64_t version) : encoder_(true), version_(version) {}

  LogicalResult writeFile(Block &block, std::string &out);

 private:
  LogicalResult writeOperations(ByteBuffer &out, Block &block, unsigned depth);
  LogicalResult writeOperation(ByteBuffer &out, Operation *op, unsigned depth);
  LogicalResult writeOperands(ByteBuffer &out, Operation *op);
  LogicalResult writeAttributes(ByteBuffer &out, Operation *op);
  LogicalResult writeRegions(ByteBuffer &out, Operation *op, bool isolated, unsigned depth);
  LogicalResult checkEncoder(Operation *op);
  OpInfo getInfo(OperationName name);
  void number(Value value) { value.getImpl()->number = nextValue_++; }
  InFlightDiagnostic emitOpError(Operation *op) {
    InFlightDiagnostic diag = emitError(op->getLoc());
    diag << "'" << op->getName().getStringRef() << "' op ";
    return diag;
  }

  Encoder encoder_;
  // Each value written carries its place among the visible values, as the reader counts them:
  // from the start of the file, where a region's values are dropped again at its end. An
  // operand is written as its place after `base_`, where the innermost isolated region (a
  // function) begins. The IR has verified, so no operand reaches a value out of scope but one
  // defined outside what is written (which carries no number) or outside its function.
  uint32_t nextValue_ = 0;
  uint32_t base_ = 0;
  PointerMap opIndex_;
  std::vector<OpInfo> opInfos_;
  int64_t version_;
};

LogicalResult FileWriter::writeFile(Block &block, std::string &out) {
  // The operations go straight into `out`; the tables, known once they are written, then go in
  // front of them.
  size_t start = out.size();
  ByteBuffer body(out);
  if (failed(writeOperations(body, block, 1))) {
    out.resize(start);
    return failure();
  }
  body.finish();
  ByteBuffer head;
  head.append(StringRef(kMagic, sizeof(kMagic)));
  head.writeVarInt(uint64_t(version_));
  head.writeVarInt(encoder_.numStrings);
  head.append(encoder_.strings.view());
  head.writeVarInt(encoder_.numTypes);
  head.append(encoder_.types.view());
  head.writeVarInt(encoder_.numAttributes);
  head.append(encoder_.attributes.view());
  out.insert(start, head.view().data(), head.size());
  return success();
}

LogicalResult FileWriter::writeOperations(ByteBuffer &out, Block &block, unsigned depth) {
  uint64_t count = 0;
  for ([[maybe_unused]] Operation &op : block) ++count;
  out.writeVarInt(count);
  for (Operation &op : block)
    if (failed(writeOperation(out, &op, depth))) return failure();
  return success();
}

LogicalResult FileWriter::checkEncoder(Operation *op) {
  if (encoder_.problem.empty()) return success();
  return emitOpError(op) << "cannot be written as bytecode: it " << encoder_.problem;
}

OpInfo FileWriter::getInfo(OperationName name) {
  uint32_t index = opIndex_.lookup(name.getImpl());
  if (index != PointerMap::kMissing) return opInfos_[index];
  opIndex_.insert(name.getImpl(), uint32_t(opInfos_.size()));
  return opInfos_.emplace_back(
      OpInfo{encoder_.internString(name.getIdentifier()), getBytecodeInterface(name),
             name.getImpl()->getOpPropertyByteSize() > 0, isFunction(name)});
}

LogicalResult FileWriter::writeOperation(ByteBuffer &out, Operation *op, unsigned depth) {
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
  out.writeVarInt(info.nameIndex);
  unsigned numResults = op->getNumResults();
  out.writeVarInt(numResults);
  for (unsigned i = 0; i < numResults; ++i) encoder_.writeType(out, op->getResult(i).getType());
  if (failed(writeOperands(out, op)) || failed(writeAttributes(out, op))) return failure();
  if (info.bytecode) {
    size_t record = out.beginLength();
    RecordWriter writer(encoder_, out, version_);
    info.bytecode->writeProperties(op, writer);
    out.endLength(record);
  }
  if (failed(checkEncoder(op))) return failure();

  for (unsigned i = 0; i < numResults; ++i) number(op->getResult(i));
  if (!op->getNumRegions()) {
    out.writeVarInt(0);
    return success();
  }
  return writeRegions(out, op, info.isolated, depth);
}

LogicalResult FileWriter::writeOperands(ByteBuffer &out, Operation *op) {
  out.writeVarInt(op->getNumOperands());
  for (unsigned i = 0, e = op->getNumOperands(); i < e; ++i) {
    Value operand = op->getOperand(i);
    uint32_t number = operand ? operand.getImpl()->number : detail::ValueImpl::kNoNumber;
    if (number == detail::ValueImpl::kNoNumber || number < base_)
      return emitOpError(op) << "operand #" << i
                             << " is not defined by the operations being written";
    out.writeVarInt(number - base_);
  }
  return success();
}

LogicalResult FileWriter::writeAttributes(ByteBuffer &out, Operation *op) {
  DictionaryAttr attrs = op->getDiscardableAttrDictionary();
  if (!attrs || attrs.empty()) {
    out.writeVarInt(kNoAttr);
    return success();
  }
  for (const NamedAttribute &entry : attrs)
    if (isInherentName(op->getName(), entry.getName()))
      return emitOpError(op) << "holds its inherent attribute '" << entry.getName()
                             << "' among its discardable ones";
  encoder_.writeAttribute(out, attrs);
  return success();
}

LogicalResult FileWriter::writeRegions(ByteBuffer &out, Operation *op, bool isolated,
                                       unsigned depth) {
  out.writeVarInt(op->getNumRegions());
  uint32_t outerBase = base_;
  if (isolated) base_ = nextValue_;
  for (Region &region : op->getRegions()) {
    uint32_t scopeStart = nextValue_;
    out.writeVarInt(region.size());
    for (Block *block : region.getBlocks()) {
      out.writeVarInt(block->getNumArguments());
      for (Value argument : block->getArguments()) {
        encoder_.writeType(out, argument.getType());
        number(argument);
      }
      if (failed(writeOperations(out, *block, depth + 1))) return failure();
    }
    nextValue_ = scopeStart;
  }
  base_ = outerBase;
  return success();
}

/// Puts back what the values of the operations carry outside a write.
void forgetNumbers(Block &block) {
  for (Operation &op : block) {
    for (unsigned i = 0, e = op.getNumResults(); i < e; ++i)
      op.getResult(i).getImpl()->number = detail::ValueImpl::kNoNumber;
    for (Region &region : op.getRegions())
      for (Block *nested : region.getBlocks()) {
        for (unsigned i = 0, e = nested->getNumArguments(); i < e; ++i)
          nested->getArgument(i).getImpl()->number = detail::ValueImpl::kNoNumber;
        forgetNumbers(*nested);
      }
  }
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
  LogicalResult written = FileWriter(version).writeFile(block, out);
  forgetNumbers(block);
  return written;
}

}  // namespace qorvel
