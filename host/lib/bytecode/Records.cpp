// Record writers and readers, and the ones that stand alone, outside any file.
#include "Records.h"

#include "qorvel/Context.h"

namespace qorvel {

DialectBytecodeWriter::~DialectBytecodeWriter() = default;
DialectBytecodeReader::~DialectBytecodeReader() = default;

namespace bytecode {

void RecordWriter::writeAttribute(Attribute attr) {
  if (!attr) encoder_.note("gives no value for a required attribute of its properties");
  encoder_.writeAttribute(out_, attr);
}

void RecordWriter::writeOptionalAttribute(Attribute attr) { encoder_.writeAttribute(out_, attr); }

LogicalResult RecordReader::readAttribute(Attribute &result) {
  if (failed(readOptionalAttribute(result))) return failure();
  if (!result) return emitError("expected an attribute, but the record marks it absent");
  return success();
}

namespace {
/// Attributes in place, so that the record needs no tables, in a buffer of its own.
struct InlineEncoder {
  Encoder encoder{false};
  ByteBuffer buffer;
};

/// Passes every part on to the caller's string as soon as it is written. A lone record has no
/// operation to blame, so what it cannot write back is reported at once.
class LoneRecordWriter final : private InlineEncoder, public RecordWriter {
 public:
  LoneRecordWriter(std::string &out, int64_t version)
      : RecordWriter(encoder, buffer, version), target_(out) {}

  void writeAttribute(Attribute attr) override {
    RecordWriter::writeAttribute(attr);
    wrote(attr);
  }
  void writeOptionalAttribute(Attribute attr) override {
    RecordWriter::writeOptionalAttribute(attr);
    wrote(attr);
  }
  void writeVarInt(uint64_t value) override {
    RecordWriter::writeVarInt(value);
    wrote(Attribute());
  }
  void writeSignedVarInt(int64_t value) override {
    RecordWriter::writeSignedVarInt(value);
    wrote(Attribute());
  }

 private:
  void wrote(Attribute attr) {
    target_.append(buffer.view());
    buffer.clear();
    if (encoder.problem.empty()) return;
    if (attr) emitError(Location::unknown(attr.getContext())) << "the record " << encoder.problem;
    encoder.problem.clear();
  }

  std::string &target_;
};

struct InlineDecoder {
  explicit InlineDecoder(QorvelContext *context) : decoder(context, false) {}
  Decoder decoder;
};

class LoneRecordReader final : private InlineDecoder, public RecordReader {
 public:
  LoneRecordReader(StringRef bytes, uint64_t version, Location location)
      : InlineDecoder(location.getContext()), RecordReader(decoder, bytes, version, location) {}
};
}  // namespace

}  // namespace bytecode

std::unique_ptr<DialectBytecodeWriter> makeRecordWriter(std::string &out, int64_t version) {
  return std::make_unique<bytecode::LoneRecordWriter>(out, version);
}

std::unique_ptr<DialectBytecodeReader> makeRecordReader(StringRef bytes, uint64_t version,
                                                        Location location) {
  return std::make_unique<bytecode::LoneRecordReader>(bytes, version, location);
}

}  // namespace qorvel
