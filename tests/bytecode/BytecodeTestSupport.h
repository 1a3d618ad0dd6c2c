// What the bytecode tests share: a context with the host's dialects and the test dialect, whose
// diagnostics are collected as the default handler would print them.
#ifndef QORVEL_TESTS_BYTECODE_BYTECODETESTSUPPORT_H
#define QORVEL_TESTS_BYTECODE_BYTECODETESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDialect.h"
#include "qorvel/Dialects.h"
#include "qorvel/Text.h"

namespace bctest {

class BytecodeTest : public ::testing::Test {
 protected:
  BytecodeTest() : builder(&context) {
    loadHostDialects(&context);
    context.getOrLoadDialect<TestDialect>();
    context.getDiagEngine().setHandler([this](const Diagnostic &diagnostic) {
      std::string text;
      tavrin::raw_string_ostream os(text);
      context.getDiagEngine().printDefault(diagnostic, os);
      messages.push_back(text);
    });
  }
  ~BytecodeTest() override {
    context.getDiagEngine().setHandler(nullptr);
    recordFault = RecordFault::None;
  }

  /// All messages so far, one after the other.
  std::string allMessages() const {
    std::string text;
    for (const std::string &message : messages) text += message;
    return text;
  }

  /// Parses text that must be valid into `block`.
  void parse(StringRef text, Block &block) {
    ASSERT_TRUE(succeeded(parseSourceString(text, block, &context, "input.qorvel")))
        << allMessages();
  }
  /// Writes a block that must be writable.
  std::string write(Block &block, int64_t version = kBytecodeVersion) {
    std::string bytes;
    EXPECT_TRUE(succeeded(writeBytecodeFile(block, bytes, version))) << allMessages();
    return bytes;
  }
  std::string print(Block &block) {
    std::string text;
    tavrin::raw_string_ostream os(text);
    printBlock(block, os);
    return text;
  }
  /// Reads `bytes` into an empty block, expecting failure, and answers the one message.
  std::string readError(StringRef bytes) {
    Block block;
    messages.clear();
    EXPECT_TRUE(failed(readBytecodeFile(bytes, block, &context, "in.qbc")));
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(messages.size(), 1u) << allMessages();
    return messages.empty() ? std::string() : messages.front();
  }
  /// An operation at the end of `block`.
  Operation *create(Block &block, StringRef name, TypeRange resultTypes = {},
                    ValueRange operands = {}, ArrayRef<NamedAttribute> attrs = {},
                    unsigned numRegions = 0) {
    OperationState state(Location::unknown(&context), name);
    state.addTypes(resultTypes);
    state.addOperands(operands);
    state.addAttributes(attrs);
    for (unsigned i = 0; i < numRegions; ++i) state.addRegion()->emplaceBlock();
    Operation *op = Operation::create(state);
    block.push_back(op);
    return op;
  }

  QorvelContext context;
  Builder builder;
  std::vector<std::string> messages;
};

/// Bytes from a list of numbers, for files written by hand.
inline std::string bytesOf(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(char(value));
  return bytes;
}

}  // namespace bctest

#endif
