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

class FileWriter {
 public:
  explicit FileWriter(int64_t version) : encoder_(true), values_(1024), version_(version) {}

  LogicalResult writeFile(Block &block, std::string &out);

 private:
  LogicalResult writeOperations(std::string &out, Block &block, unsigned depth);
  LogicalResult writeOperation(std::string &out, Operation *op, unsigned depth);
  LogicalResult writeOperands(std::string &out, Operation *op);
  LogicalResult writeAttributes(std::string &out, Operation *op);
  LogicalResult writeRegions(std::string &out, Operation *op, unsigned depth);
  LogicalResult checkEncoder(Operation *op);
  void number(Value value) { values_.insert(value.getImpl(), nextValue_++); }
  InFlightDiagnostic emitOpError(Operation *op) {
    InFlightDiagnostic diag = emitError(op->getLoc());
    diag << "'" << op->getName().getStringRef() << "' op ";
    return diag;
  }

  Encoder encoder_;
  // Every value written so far and its number in its scope. Scopes are not erased on exit:
  // the IR has verified, so no operand reaches a value that is out of scope.
  PointerMap values_;
  uint32_t nextValue_ = 0;
  std::string record_;
  int64_t version_;
};

LogicalResult FileWriter::writeFile(Block &block, std::string &out) {
  std::string body;
  if (failed(writeOperations(body, block, 1))) return failure();
  out.append(kMagic, sizeof(kMagic));
  writeVarInt(out, uint64_t(version_));
  writeVarInt(out, encoder_.numStrings);
  out += encoder_.strings;
  writeVarInt(out, encoder_.numTypes);
  out += encoder_.types;
  writeVarInt(out, encoder_.numAttributes);
  out += encoder_.attributes;
  out += body;
  return success();
}

LogicalResult FileWriter::writeOperations(std::string &out, Block &block, unsigned depth) {
  uint64_t count = 0;
  for (Operation &op : block) (void)op, ++count;
  writeVarInt(out, count);
  for (Operation &op : block)
    if (failed(writeOperation(out, &op, depth))) return failure();
  return success();
}

LogicalResult FileWriter::checkEncoder(Operation *op) {
  if (encoder_.problem.empty()) return success();
  return emitOpError(op) << "cannot be written as bytecode: it " << encoder_.problem;
}

LogicalResult FileWriter::writeOperation(std::string &out, Operation *op, unsigned depth) {
  if (depth > kMaxNesting)
    return emitOpError(op) << "is nested more than " << kMaxNesting
                           << " deep, which bytecode does not hold";
  if (!op->isRegistered())
    return emitOpError(op) << "is not registered, so bytecode cannot hold it";
  if (op->getNumSuccessors())
    return emitOpError(op) << "has successors, which bytecode does not hold";
  OperationName name = op->getName();
  encoder_.writeString(out, name.getIdentifier());
  writeVarInt(out, op->getNumResults());
  for (Value result : op->getResults()) encoder_.writeType(out, result.getType());
  if (failed(writeOperands(out, op)) || failed(writeAttributes(out, op))) return failure();

  if (const BytecodeOpInterface::Concept *bytecode = getBytecodeInterface(name)) {
    record_.clear();
    RecordWriter writer(encoder_, record_, version_);
    bytecode->writeProperties(op, writer);
    writeBytes(out, record_);
  } else if (name.getImpl()->getOpPropertyByteSize() > 0) {
    return emitOpError(op) << "has a properties record, but no bytecode form for it";
  }
  if (failed(checkEncoder(op))) return failure();

  for (Value result : op->getResults()) number(result);
  return writeRegions(out, op, depth);
}

LogicalResult FileWriter::writeOperands(std::string &out, Operation *op) {
  writeVarInt(out, op->getNumOperands());
  for (unsigned i = 0, e = op->getNumOperands(); i < e; ++i) {
    Value operand = op->getOperand(i);
    uint32_t index = operand ? values_.lookup(operand.getImpl()) : PointerMap::kMissing;
    if (index == PointerMap::kMissing)
      return emitOpError(op) << "operand #" << i
                             << " is not defined by the operations being written";
    writeVarInt(out, index);
  }
  return success();
}

LogicalResult FileWriter::writeAttributes(std::string &out, Operation *op) {
  DictionaryAttr attrs = op->getDiscardableAttrDictionary();
  if (!attrs || attrs.empty()) {
    writeVarInt(out, kNoAttr);
    return success();
  }
  for (const NamedAttribute &entry : attrs)
    if (isInherentName(op->getName(), entry.getName()))
      return emitOpError(op) << "holds its inherent attribute '" << entry.getName()
                             << "' among its discardable ones";
  encoder_.writeAttribute(out, attrs);
  return success();
}

LogicalResult FileWriter::writeRegions(std::string &out, Operation *op, unsigned depth) {
  writeVarInt(out, op->getNumRegions());
  bool isolated = op->getNumRegions() && isFunction(op->getName());
  for (Region &region : op->getRegions()) {
    uint32_t scopeStart = nextValue_;
    if (isolated) nextValue_ = 0;
    writeVarInt(out, region.size());
    for (Block *block : region.getBlocks()) {
      writeVarInt(out, block->getNumArguments());
      for (Value argument : block->getArguments()) {
        encoder_.writeType(out, argument.getType());
        number(argument);
      }
      if (failed(writeOperations(out, *block, depth + 1))) return failure();
    }
    nextValue_ = scopeStart;
  }
  return success();
}

/// The context of the IR in a block, if the block has any to tell.
QorvelContext *contextOf(Block &block) {
  if (!block.empty()) return block.front()->getContext();
  if (Operation *parent = block.getParentOp()) return parent->getContext();
  return nullptr;
}
}  // namespace

LogicalResult writeBytecodeFile(Block &block, std::string &out, int64_t version) {
  if (version < kMinBytecodeVersion || version > kBytecodeVersion) {
    if (QorvelContext *context = contextOf(block))
      return emitError(Location::unknown(context))
             << "cannot write bytecode version " << version << "; versions " << kMinBytecodeVersion
             << " to " << kBytecodeVersion << " are written";
    // Nothing to report through: say it where the default handler would.
    tavrin::errs() << "error: cannot write bytecode version " << version << "\n";
    return failure();
  }
  if (failed(verify(block))) return failure();
  return FileWriter(version).writeFile(block, out);
}

}  // namespace qorvel
