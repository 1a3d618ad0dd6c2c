// The writer and reader that an operation's properties record is given, over the encoder and
// decoder of a file or of a lone record.
#ifndef QORVEL_BYTECODE_RECORDS_H
#define QORVEL_BYTECODE_RECORDS_H

#include "Decoder.h"
#include "Encoder.h"
#include "qorvel/Bytecode.h"

namespace qorvel::bytecode {

class RecordWriter : public DialectBytecodeWriter {
 public:
  RecordWriter(Encoder &encoder, ByteBuffer &out, int64_t version)
      : encoder_(encoder), out_(out), version_(version) {}

  void writeAttribute(Attribute attr) override;
  void writeOptionalAttribute(Attribute attr) override;
  void writeVarInt(uint64_t value) override { out_.writeVarInt(value); }
  void writeSignedVarInt(int64_t value) override { out_.writeSignedVarInt(value); }
  int64_t getBytecodeVersion() const override { return version_; }

 protected:
  Encoder &encoder_;
  ByteBuffer &out_;

 private:
  int64_t version_;
};

class RecordReader : public DialectBytecodeReader {
 public:
  RecordReader(Decoder &decoder, StringRef bytes, uint64_t version, Location location)
      : decoder_(decoder), in_(bytes, location), version_(version) {}

  InFlightDiagnostic emitError(StringRef message = {}) const override {
    return in_.emitError(message);
  }
  LogicalResult readAttribute(Attribute &result) override;
  LogicalResult readOptionalAttribute(Attribute &result) override {
    return decoder_.readAttribute(in_, result);
  }
  LogicalResult readVarInt(uint64_t &result) override {
    return in_.readVarInt(result, "a properties record");
  }
  LogicalResult readSignedVarInt(int64_t &result) override {
    return in_.readSignedVarInt(result, "a properties record");
  }
  uint64_t getBytecodeVersion() const override { return version_; }

  /// What is left of the record, and whether anything was reported.
  const ByteReader &input() const { return in_; }

 private:
  Decoder &decoder_;
  ByteReader in_;
  uint64_t version_;
};

}  // namespace qorvel::bytecode

#endif
