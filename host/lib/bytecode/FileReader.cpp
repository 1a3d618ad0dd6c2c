// Reading a bytecode file into a block. Operations are created as they are read and appended
// where they belong; when anything fails, what was appended to the caller's block is erased.
#include <cstring>

#include "OpQueries.h"
#include "Records.h"
#include "qorvel/Context.h"
#include "qorvel/Diagnostics.h"

namespace qorvel {

namespace {
using namespace bytecode;

/// The least an operation takes: its name, result, operand and region counts, and attributes.
constexpr size_t kMinOperationSize = 5;
/// The least a block takes: its argument and operation counts.
constexpr size_t kMinBlockSize = 2;

/// What the reader needs of an operation name, looked up once per name in the string table.
struct OpInfo {
  OperationName name;
  const BytecodeOpInterface::Concept *bytecode = nullptr;
  bool isolated = false;
  bool zeroResults = false;
  bool oneResult = false;
};

class FileReader {
 public:
  FileReader(QorvelContext *context, uint64_t version, Location location)
      : decoder_(context, true),
        version_(version),
        location_(location),
        state_(location, OperationName()) {}

  LogicalResult readFile(ByteReader &in, Block &block);

 private:
  LogicalResult readOperations(ByteReader &in, Block &block, unsigned depth);
  LogicalResult readOperation(ByteReader &in, Block &block, unsigned depth);
  LogicalResult readOpInfo(ByteReader &in, const OpInfo *&result);
  LogicalResult readResultTypes(ByteReader &in, const OpInfo &info, OperationState &state);
  LogicalResult readOperands(ByteReader &in, const OpInfo &info, OperationState &state);
  LogicalResult readAttributes(ByteReader &in, const OpInfo &info, DictionaryAttr &result);
  LogicalResult readProperties(ByteReader &in, const OpInfo &info, OperationState &state);
  LogicalResult readRegions(ByteReader &in, const OpInfo &info, Operation *op, unsigned depth);
  InFlightDiagnostic emitOpError(ByteReader &in, const OpInfo &info) {
    InFlightDiagnostic diag = in.emitError();
    diag << "'" << info.name.getStringRef() << "' op ";
    return diag;
  }

  Decoder decoder_;
  uint64_t version_;
  Location location_;
  std::vector<OpInfo> opInfos_;  // by string index; a null name is not looked up yet
  // The visible values; operands count from `base_`, where the innermost function begins.
  std::vector<Value> values_;
  size_t base_ = 0;
  // The state of the operation being read, one for all: each operation is made before the
  // operations of its regions are read.
  OperationState state_;
};

LogicalResult FileReader::readFile(ByteReader &in, Block &block) {
  if (failed(decoder_.loadTables(in))) return failure();
  opInfos_.resize(decoder_.getNumStrings());
  // Each value takes a byte of the file at least, for its type.
  values_.reserve(in.remaining() / 8 + 16);
  if (failed(readOperations(in, block, 1))) return failure();
  if (!in.atEnd())
    return in.emitError() << "bytes left over after the operations: " << in.remaining();
  return success();
}

LogicalResult FileReader::readOperations(ByteReader &in, Block &block, unsigned depth) {
  uint64_t count;
  if (failed(in.readCount(count, "an operation list", kMinOperationSize))) return failure();
  for (uint64_t i = 0; i < count; ++i)
    if (failed(readOperation(in, block, depth))) return failure();
  return success();
}

LogicalResult FileReader::readOpInfo(ByteReader &in, const OpInfo *&result) {
  uint64_t index;
  if (failed(decoder_.readStringIndex(in, index))) return failure();
  OpInfo &info = opInfos_[index];
  if (!info.name) {
    StringRef spelling = decoder_.getString(index);
    std::optional<RegisteredOperationName> name =
        RegisteredOperationName::lookup(spelling, decoder_.getContext());
    if (!name)
      return in.emitError() << "operation '" << shownText(spelling) << "' is not registered";
    info.name = *name;
    info.bytecode = getBytecodeInterface(*name);
    info.isolated = isFunction(*name);
    info.zeroResults = name->hasTrait<OpTrait::ZeroResults>();
    info.oneResult = name->hasTrait<OpTrait::OneResult>();
  }
  result = &info;
  return success();
}

LogicalResult FileReader::readOperation(ByteReader &in, Block &block, unsigned depth) {
  if (depth > kMaxNesting)
    return in.emitError() << "operations nested more than " << kMaxNesting << " deep";
  const OpInfo *info;
  if (failed(readOpInfo(in, info))) return failure();
  OperationState &state = state_;
  state.reset(location_, info->name);
  DictionaryAttr attrs;
  if (failed(readResultTypes(in, *info, state)) || failed(readOperands(in, *info, state)) ||
      failed(readAttributes(in, *info, attrs)) || failed(readProperties(in, *info, state)))
    return failure();
  uint64_t numRegions;
  if (failed(in.readCount(numRegions, "a region list"))) return failure();
  for (uint64_t i = 0; i < numRegions; ++i) state.addRegion();

  Operation *op = Operation::create(state);
  if (attrs) op->setDiscardableAttrs(attrs);
  block.push_back(op);
  for (Value result : op->getResults()) values_.push_back(result);
  return readRegions(in, *info, op, depth);
}

LogicalResult FileReader::readResultTypes(ByteReader &in, const OpInfo &info,
                                          OperationState &state) {
  uint64_t count;
  if (failed(in.readCount(count, "a result list"))) return failure();
  if (info.zeroResults && count != 0)
    return emitOpError(in, info) << "has " << count << " results in the file, but takes none";
  if (info.oneResult && count != 1)
    return emitOpError(in, info) << "has " << count << " results in the file, but takes one";
  for (uint64_t i = 0; i < count; ++i) {
    Type type;
    if (failed(decoder_.readType(in, type))) return failure();
    state.types.push_back(type);
  }
  return success();
}

LogicalResult FileReader::readOperands(ByteReader &in, const OpInfo &info, OperationState &state) {
  uint64_t count;
  if (failed(in.readCount(count, "an operand list"))) return failure();
  size_t visible = values_.size() - base_;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t index;
    if (failed(in.readVarInt(index, "an operand"))) return failure();
    if (index >= visible)
      return emitOpError(in, info) << "operand #" << i << " is value " << index << ", but only "
                                   << visible << " values are visible";
    state.operands.push_back(values_[base_ + index]);
  }
  return success();
}

LogicalResult FileReader::readAttributes(ByteReader &in, const OpInfo &info,
                                         DictionaryAttr &result) {
  Attribute attr;
  if (failed(decoder_.readAttribute(in, attr))) return failure();
  if (!attr) return success();
  result = dyn_cast<DictionaryAttr>(attr);
  if (!result)
    return emitOpError(in, info) << "has discardable attributes that are not a dictionary: "
                                 << attr;
  for (const NamedAttribute &entry : result)
    if (isInherentName(info.name, entry.getName()))
      return emitOpError(in, info)
             << "holds its inherent attribute '" << shownText(entry.getName().getValue())
             << "' among its discardable ones";
  return success();
}

LogicalResult FileReader::readProperties(ByteReader &in, const OpInfo &info,
                                         OperationState &state) {
  if (!info.bytecode) return success();
  StringRef bytes;
  if (failed(in.readBytes(bytes, "a properties record"))) return failure();
  RecordReader reader(decoder_, bytes, version_, location_);
  if (failed(BytecodeOpInterface::readProperties(info.bytecode, reader, state))) {
    if (reader.input().hasReported()) return failure();
    return emitOpError(in, info) << "properties record could not be read";
  }
  if (!reader.input().atEnd())
    return emitOpError(in, info) << "properties record has bytes left over: "
                                 << reader.input().remaining();
  return success();
}

LogicalResult FileReader::readRegions(ByteReader &in, const OpInfo &info, Operation *op,
                                      unsigned depth) {
  size_t outerBase = base_;
  if (info.isolated) base_ = values_.size();
  for (Region &region : op->getRegions()) {
    size_t scopeStart = values_.size();
    uint64_t numBlocks;
    if (failed(in.readCount(numBlocks, "a block list", kMinBlockSize))) return failure();
    for (uint64_t b = 0; b < numBlocks; ++b) {
      Block &block = region.emplaceBlock();
      uint64_t numArguments;
      if (failed(in.readCount(numArguments, "an argument list"))) return failure();
      for (uint64_t i = 0; i < numArguments; ++i) {
        Type type;
        if (failed(decoder_.readType(in, type))) return failure();
        values_.push_back(block.addArgument(type));
      }
      if (failed(readOperations(in, block, depth + 1))) return failure();
    }
    values_.resize(scopeStart);
  }
  base_ = outerBase;
  return success();
}

/// Erases the operations after `last` (all of them when it is null), whose values may be used
/// among themselves.
void eraseAfter(Block &block, Operation *last) {
  std::vector<Operation *> added;
  for (Operation *op = last ? last->getNextNode() : block.front(); op; op = op->getNextNode())
    added.push_back(op);
  for (Operation *op : added) op->dropAllReferences();
  for (auto it = added.rbegin(); it != added.rend(); ++it) (*it)->erase();
}
}  // namespace

bool isBytecode(StringRef bytes) {
  return bytes.size() >= sizeof(kMagic) && std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) == 0;
}

LogicalResult readBytecodeFile(StringRef bytes, Block &block, QorvelContext *context,
                               StringRef fileName) {
  Location location = fileName.empty()
                          ? Location::unknown(context)
                          : Location::get(context, StringAttr::get(context, fileName), 0, 0);
  if (!isBytecode(bytes))
    return emitError(location, "not a bytecode file: it does not begin with 89 51 56 42");
  ByteReader in(bytes.substr(sizeof(kMagic)), location);
  uint64_t version;
  if (failed(in.readVarInt(version, "the version"))) return failure();
  if (version < uint64_t(kMinBytecodeVersion) || version > uint64_t(kBytecodeVersion))
    return emitError(location) << "bytecode version " << version << " is not supported; "
                               << "versions " << kMinBytecodeVersion << " to " << kBytecodeVersion
                               << " are read";

  Operation *last = block.back();
  FileReader reader(context, version, location);
  if (failed(reader.readFile(in, block))) {
    eraseAfter(block, last);
    return failure();
  }
  return success();
}

}  // namespace qorvel
