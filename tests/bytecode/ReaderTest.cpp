// The reader trusts nothing: each kind of damage to a file is one clear error at the file, and
// the block it was reading into is left as it was.
#include "BytecodeTestSupport.h"

namespace bctest {
namespace {

// Input comes in three forms: text put through the writer, the same bytes with a name patched, and
// files put together by hand, where a test chooses each byte.
class ReaderTest : public BytecodeTest {
 protected:
  /// The bytes of valid text, written in the default version.
  std::string bytesFor(StringRef text) {
    Block block;
    parse(text, block);
    return write(block);
  }
  /// Replaces the one occurrence of `from` in the bytes by `to`, of the same length.
  static std::string patch(std::string bytes, StringRef from, StringRef to) {
    size_t at = bytes.find(from);
    // The search has to hit exactly once: with no hit the file would stay undamaged, and with two
    // it would be unclear which one the test changed.
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(bytes.find(from, at + 1), std::string::npos) << from;
    // A string is stored after its length, which is not updated here, so a replacement of another
    // size would shift the bytes that follow.
    EXPECT_EQ(from.size(), to.size());
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
  }
  /// A file of these tables and operations, after the magic bytes and version 6.
  static std::string file(std::initializer_list<int> rest) {
    // `rest` holds the strings, types, attributes and operations in that order, each list behind
    // its count. Four zeros thus make a file with nothing in it.
    return bytesOf({0x89, 'Q', 'V', 'B', 6}) + bytesOf(rest);
  }
};

// The sample mixes a properties record, a dialect attribute, a dialect type, a negative constant,
// a nested region with block arguments and discardable attributes, so the tests that cut or change
// it byte by byte reach many parts of the reader.
const char *const kSample =
    "%0 = \"test.record\"() <{count = 300 : i64, tag = {a = #test.color<blue>, b = \"x\"}}> "
    ": () -> !tavrin.ptr<3>\n"
    "func @sample(%0: index, %1: vector<[4]xi32>) {\n"
    "  %2 = \"arith.constant\"() <{value = -5 : index}> : () -> index\n"
    "  %3 = \"scf.for\"(%0, %2, %0, %1) ({\n"
    "  ^(%4: index, %5: vector<[4]xi32>):\n"
    "    \"scf.yield\"(%5) : (vector<[4]xi32>) -> ()\n"
    "  }) {note = array<i32: 1, 0, 2>} : (index, index, index, vector<[4]xi32>) -> "
    "vector<[4]xi32>\n"
    "  return %3 : vector<[4]xi32>\n"
    "}\n";

TEST_F(ReaderTest, EveryCutOfAFileFailsAndLeavesTheBlockAsItWas) {
  std::string bytes = bytesFor(kSample);
  Block block;
  // Something has to be in the block beforehand, as an empty block could not show whether a failed
  // read disturbs existing operations.
  Operation *existing = create(block, "test.wrap", {}, {}, {}, 1);
  for (size_t size = 0; size < bytes.size(); ++size) {
    messages.clear();
    EXPECT_TRUE(failed(readBytecodeFile(StringRef(bytes).substr(0, size), block, &context, "in")))
        << "cut at " << size;
    EXPECT_EQ(messages.size(), 1u) << "cut at " << size << ":\n" << allMessages();
    EXPECT_EQ(block.front(), existing);
    // Nothing may follow the operation that was there, so even operations read completely before
    // the cut must not be left behind.
    EXPECT_EQ(existing->getNextNode(), nullptr) << "cut at " << size;
  }
  // Whole, it reads.
  EXPECT_TRUE(succeeded(readBytecodeFile(bytes, block, &context, "in"))) << allMessages();
}

TEST_F(ReaderTest, EveryChangedByteReadsOrFailsWithOneMessage) {
  std::string bytes = bytesFor(kSample);
  for (size_t at = 0; at < bytes.size(); ++at) {
    // The values suit varints: 0 and 1 are small counts or indices, 0x7f is the largest single
    // byte, 0x80 has the continuation bit and no value bits, and 0xff has both.
    for (int value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
      std::string changed = bytes;
      changed[at] = char(value);
      Block block;
      messages.clear();
      // A changed byte can still give a valid file, for instance where it had that value already.
      // Success is accepted, but has to come without a message.
      if (succeeded(readBytecodeFile(changed, block, &context, "in"))) {
        EXPECT_TRUE(messages.empty()) << allMessages();
        continue;
      }
      EXPECT_EQ(messages.size(), 1u) << "byte " << at << " = " << value << ":\n" << allMessages();
      EXPECT_TRUE(block.empty());
    }
  }
}

TEST_F(ReaderTest, WhatIsNotAFileOfAKnownVersionIsRefusedByItsBeginning) {
  // The check needs the four magic bytes and nothing after them: three are too few, and a wrong
  // fourth fails even with a version behind it.
  EXPECT_TRUE(isBytecode("\x89QVB"));
  EXPECT_FALSE(isBytecode("\x89QV"));
  EXPECT_FALSE(isBytecode("\x89QVC\x06"));
  // The version is a varint with seven bits to a byte, low bits first. Nine bytes of 0x80 and then
  // 1 set bit 63, giving 9223372036854775808, which is read in full and refused as a version. A
  // tenth byte of 2 would set bit 64 and does not fit, and a tenth byte of 0x81 asks for an
  // eleventh, which is too long.
  struct Case {
    std::string bytes;
    const char *message;
  } cases[] = {
      {"", "in.qbc: error: not a bytecode file: it does not begin with 89 51 56 42\n"},
      {"\x89QV", "in.qbc: error: not a bytecode file: it does not begin with 89 51 56 42\n"},
      {"func @f() {\n}\n",
       "in.qbc: error: not a bytecode file: it does not begin with 89 51 56 42\n"},
      {"\x89QVB", "in.qbc: error: bytecode ends inside the version\n"},
      {"\x89QVB\x04",
       "in.qbc: error: bytecode version 4 is not supported; versions 5 to 6 are read\n"},
      {"\x89QVB\x07",
       "in.qbc: error: bytecode version 7 is not supported; versions 5 to 6 are read\n"},
      {bytesOf({0x89, 'Q', 'V', 'B', 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 1}),
       "in.qbc: error: bytecode version 9223372036854775808 is not supported; versions 5 to 6 "
       "are read\n"},
      {bytesOf(
           {0x89, 'Q', 'V', 'B', 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x81, 0}),
       "in.qbc: error: varint of more than 10 bytes in the version\n"},
      {bytesOf({0x89, 'Q', 'V', 'B', 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 2}),
       "in.qbc: error: varint does not fit in 64 bits in the version\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(readError(c.bytes), c.message) << c.message;
}

TEST_F(ReaderTest, CountsAndLengthsAreCheckedAgainstTheBytesLeftBeforeUse) {
  // Two limits apply in turn: 2^32 exceeds what the host holds, while 2^32 - 1 passes that and
  // fails against the 0 bytes left. A count is not weighed at one byte an entry: two operations
  // are refused although 5 bytes are left. In the shape, 0x80, 0x80, 0x04 is 4 << 14 = 65536
  // dimensions.
  struct Case {
    std::string bytes;
    const char *message;
  } cases[] = {
      // 2^32 strings: refused before anything is made for them.
      {file({0x80, 0x80, 0x80, 0x80, 0x10}),
       "in.qbc: error: the string table has a count of 4294967296, more than this host "
       "holds\n"},
      {file({0xff, 0xff, 0xff, 0xff, 0x0f}),
       "in.qbc: error: the string table has a count of 4294967295, but only 0 bytes are "
       "left\n"},
      {file({1, 100, 'a', 'b'}),
       "in.qbc: error: a string has a length of 100, but only 2 bytes are left\n"},
      {file({0, 0, 0, 2, 0, 0, 0, 0, 0}),
       "in.qbc: error: an operation list has a count of 2, but only 5 bytes are left\n"},
      // A vector type whose rank cannot fit.
      {file({0, 1, 9, 0x80, 0x80, 0x04, 0, 0, 0}),
       "in.qbc: error: a shape has a count of 65536, but only 3 bytes are left\n"},
      {file({0, 0, 0, 0, 7}), "in.qbc: error: bytes left over after the operations: 1\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(readError(c.bytes), c.message) << c.message;
}

TEST_F(ReaderTest, TablesHoldOnlyWhatCanBeMade) {
  // An integer type holds its width shifted left by two, plus its signedness: 0x83, 0x01 is 131,
  // or 32 << 2 | 3, a valid width with an unknown signedness. Entries refer to earlier ones, so
  // type 0 cannot name itself. In a dictionary a value of 0 means none and 1 means attribute 0,
  // which is why 0 gives "has no value" and 1 gives "index 0 is out of range".
  struct Case {
    std::string bytes;
    const char *message;
  } cases[] = {
      {file({0, 1, 1, 0}), "in.qbc: error: integer type of 0 bits\n"},
      {file({0, 1, 1, 0x83, 0x01}), "in.qbc: error: integer type of unknown signedness 3\n"},
      {file({0, 1, 1, 0x80, 0x80, 0x10}), "in.qbc: error: integer type of 65536 bits\n"},
      {file({0, 1, 13}), "in.qbc: error: unknown type kind 13\n"},
      // A vector of a type that comes after it, of size 0, and of a vector.
      {file({0, 1, 9, 1, 8, 0}),
       "in.qbc: error: type index 0 is out of range; 0 types precede it\n"},
      {file({0, 2, 2, 9, 1, 0, 0}), "in.qbc: error: vector dimension of size 0\n"},
      {file({0, 3, 2, 9, 1, 8, 0, 9, 1, 8, 1}),
       "in.qbc: error: vector of the element type vector<4xindex>\n"},
      {file({0, 3, 2, 10, 0, 0, 10, 0, 1}),
       "in.qbc: error: memref of the element type memref<index>\n"},
      {file({0, 1, 12, 0x80, 0x80, 0x80, 0x80, 0x10}), "in.qbc: error: address space 4294967296\n"},
      {file({0, 0, 1, 0}), "in.qbc: error: the attribute table holds an empty entry\n"},
      {file({0, 0, 1, 6}), "in.qbc: error: unknown attribute kind 6\n"},
      {file({0, 0, 1, 2, 0}),
       "in.qbc: error: string index 0 is out of range; the file has 0 strings\n"},
      {file({0, 1, 5, 1, 1, 0, 0}), "in.qbc: error: integer attribute of the type f32\n"},
      {file({0, 1, 1, 0x20, 1, 1, 0, 0x80, 2}),
       "in.qbc: error: integer attribute value does not fit its type i8\n"},
      {file({0, 1, 1, 0x80, 0x41, 1, 1, 0, 0}),
       "in.qbc: error: integer attribute of the type i2080, wider than 128 bits\n"},
      {file({0, 1, 1, 0x20, 1, 3, 0, 1, 0x80, 2}),
       "in.qbc: error: dense array element 128 does not fit i8\n"},
      {file({0, 1, 1, 0x0c, 1, 3, 0, 0}), "in.qbc: error: dense array of the element type i3\n"},
      {file({1, 1, 'a', 0, 1, 4, 1, 0, 0}), "in.qbc: error: dictionary entry 'a' has no value\n"},
      {file({1, 1, 'a', 0, 1, 4, 1, 0, 1}),
       "in.qbc: error: attribute index 0 is out of range; 0 attributes precede it\n"},
      {file({2, 1, 'b', 1, 'a', 1, 1, 0x80, 1, 2, 1, 0, 2, 4, 2, 0, 1, 1, 1}),
       "in.qbc: error: dictionary entry 'a' is repeated or out of name order\n"},
      {file({0, 0, 1, 5, 3, '#', 'x', '<'}),
       "in.qbc: error: dialect attribute '#x<' does not parse"},
  };
  for (const Case &c : cases) {
    std::string message = readError(c.bytes);
    // The text parser words its own complaint, after the reader's.
    EXPECT_EQ(message.substr(0, strlen(c.message)), c.message) << c.message;
  }
}

TEST_F(ReaderTest, IntegerAttributesAreTheOnesTheTextReads) {
  // Each value is the number the writer gives, the attribute's bits sign-extended from its width;
  // one that the bytecode takes is the attribute of `text`, which the text reads to the same. A
  // type wider than 128 bits holds no integer in either, whatever its value.
  const __int128 one = 1, int128Min = __int128((unsigned __int128)1 << 127),
                 int128Max = __int128(~(unsigned __int128)0 >> 1);
  // A null `text` marks a row that must be refused with `error`. The values at the edge of a width
  // show the sign extension: the set bit of i1 is -1, so 1 does not fit, and ui8 takes -1 for 255
  // but refuses 255 itself.
  struct Case {
    const char *type;
    __int128 value;
    const char *text;   // the same attribute in text, when the bytecode takes it
    const char *error;  // the reader's message otherwise
  } cases[] = {
      {"i1", 0, "0 : i1", nullptr},
      {"i1", -1, "1 : i1", nullptr},
      {"i1", 1, nullptr, "integer attribute value does not fit its type i1"},
      {"si1", -1, "-1 : si1", nullptr},
      {"si1", 1, nullptr, "integer attribute value does not fit its type si1"},
      {"ui1", -1, "1 : ui1", nullptr},
      {"i8", -128, "-128 : i8", nullptr},
      {"i8", -1, "255 : i8", nullptr},
      {"i8", 127, "127 : i8", nullptr},
      {"i8", 128, nullptr, "integer attribute value does not fit its type i8"},
      {"i8", -129, nullptr, "integer attribute value does not fit its type i8"},
      {"si8", -128, "-128 : si8", nullptr},
      {"si8", 128, nullptr, "integer attribute value does not fit its type si8"},
      {"ui8", -1, "255 : ui8", nullptr},
      {"ui8", -128, "128 : ui8", nullptr},
      {"ui8", 255, nullptr, "integer attribute value does not fit its type ui8"},
      {"i64", INT64_MIN, "-9223372036854775808 : i64", nullptr},
      {"i64", -1, "18446744073709551615 : i64", nullptr},
      {"ui64", -1, "18446744073709551615 : ui64", nullptr},
      {"index", INT64_MIN, "-9223372036854775808 : index", nullptr},
      {"index", -1, "0xffffffffffffffff : index", nullptr},
      {"i65", -(one << 64), "-18446744073709551616 : i65", nullptr},
      {"i65", (one << 64) - 1, "18446744073709551615 : i65", nullptr},
      {"i65", one << 64, nullptr, "integer attribute value does not fit its type i65"},
      {"i127", -(one << 126), "-85070591730234615865843651857942052864 : i127", nullptr},
      {"i127", -1, "170141183460469231731687303715884105727 : i127", nullptr},
      {"i127", one << 126, nullptr, "integer attribute value does not fit its type i127"},
      {"i127", -(one << 126) - 1, nullptr, "integer attribute value does not fit its type i127"},
      {"si127", (one << 126) - 1, "85070591730234615865843651857942052863 : si127", nullptr},
      {"si127", one << 126, nullptr, "integer attribute value does not fit its type si127"},
      {"ui127", -1, "170141183460469231731687303715884105727 : ui127", nullptr},
      {"ui127", one << 126, nullptr, "integer attribute value does not fit its type ui127"},
      {"i128", int128Min, "-170141183460469231731687303715884105728 : i128", nullptr},
      {"i128", int128Max, "170141183460469231731687303715884105727 : i128", nullptr},
      {"i128", -1, "0xffffffffffffffffffffffffffffffff : i128", nullptr},
      {"si128", int128Min, "-170141183460469231731687303715884105728 : si128", nullptr},
      {"ui128", -1, "340282366920938463463374607431768211455 : ui128", nullptr},
      {"i129", 0, nullptr, "integer attribute of the type i129, wider than 128 bits"},
      {"si129", -1, nullptr, "integer attribute of the type si129, wider than 128 bits"},
      {"ui129", 1, nullptr, "integer attribute of the type ui129, wider than 128 bits"},
      {"i2080", 0, nullptr, "integer attribute of the type i2080, wider than 128 bits"},
  };
  for (const Case &c : cases) {
    Type type = parseType(c.type, &context);
    ASSERT_TRUE(type) << c.type;
    std::string bytes;
    {
      // A bare record has no magic bytes or tables, so the type is written in place and not as an
      // index. The inner scope ends the writer before `bytes` is read.
      auto w = makeRecordWriter(bytes, kBytecodeVersion);
      w->writeVarInt(1);  // an integer attribute
      if (auto integer = dyn_cast<IntegerType>(type)) {
        w->writeVarInt(1);
        w->writeVarInt(uint64_t(integer.getWidth()) << 2 | integer.getSignedness());
      } else {
        w->writeVarInt(2);  // index
      }
      // A value of up to 64 bits is one signed varint. Wider types take two, the low half unsigned
      // and the high half signed: for i65, 2^64 - 1 and -1 have the same low half, and the high
      // half, 0 or -1, tells them apart.
      if (type.isIndex() || type.getIntOrFloatBitWidth() <= 64) {
        w->writeSignedVarInt(int64_t(c.value));
      } else {
        w->writeVarInt(uint64_t(c.value));
        w->writeSignedVarInt(int64_t(c.value >> 64));
      }
    }
    messages.clear();
    Attribute read;
    bool ok = succeeded(makeRecordReader(bytes, kBytecodeVersion, Location::unknown(&context))
                            ->readAttribute(read));
    // The label shows the low 64 bits, as std::to_string takes no 128-bit integer, and says so
    // when the value does not fit in them.
    std::string row = std::string(c.type) + ", value " + std::to_string(int64_t(c.value)) +
                      (c.value == __int128(int64_t(c.value)) ? "" : " (low 64 bits)");
    if (!c.text) {
      EXPECT_FALSE(ok) << row;
      EXPECT_EQ(allMessages(), "error: " + std::string(c.error) + "\n") << row;
      // No value of a type wider than 128 bits reads as text either.
      if (!type.isIndex() && type.getIntOrFloatBitWidth() > 128) {
        // Parsed after the messages were compared, because a failed parse may add its own; the
        // next row clears them.
        EXPECT_FALSE(parseAttribute(std::string("0 : ") + c.type, &context)) << row;
      }
      continue;
    }
    ASSERT_TRUE(ok) << row << ": " << allMessages();
    EXPECT_EQ(read, parseAttribute(c.text, &context)) << row << ": " << allMessages();
  }
}

TEST_F(ReaderTest, OperationsAreCheckedAgainstWhatIsRegisteredAndVisible) {
  std::string vscale = "vector.vscale";
  std::string muli = "arith.muli";
  // Builds a string table: the number of names, then the length and bytes of each. The numbers are
  // written as single bytes, which works as a varint for values below 128.
  auto strings = [](std::initializer_list<std::string> names) {
    std::string bytes = bytesOf({int(names.size())});
    for (const std::string &name : names) bytes += bytesOf({int(name.size())}) + name;
    return bytes;
  };
  std::string magic = bytesOf({0x89, 'Q', 'V', 'B', 6});
  std::string indexType = bytesOf({1, 2});  // one type: index
  // An operation is its name, result types, operands, attributes and regions, with counts before
  // the lists. Operands are numbered among the values visible so far: the multiplication names
  // values 0 and 1 when just value 0 exists, and its own result does not count as visible to it.
  // In the last row the attribute reference 1 means attribute 0, the integer `0 : index`, where a
  // dictionary is needed.
  struct Case {
    std::string bytes;
    const char *message;
  } cases[] = {
      {magic + strings({"vector.vscalf"}) + indexType + bytesOf({0, 1, 0, 1, 0, 0, 0, 0}),
       "in.qbc: error: operation 'vector.vscalf' is not registered\n"},
      {magic + strings({vscale}) + indexType + bytesOf({0, 1, 0, 0, 0, 0, 0}),
       "in.qbc: error: 'vector.vscale' op has 0 results in the file, but takes one\n"},
      {magic + strings({"scf.yield"}) + indexType + bytesOf({0, 1, 0, 1, 0, 0, 0, 0}),
       "in.qbc: error: 'scf.yield' op has 1 results in the file, but takes none\n"},
      {magic + strings({vscale}) + indexType + bytesOf({0, 1, 0, 1, 4, 0, 0, 0}),
       "in.qbc: error: type index 4 is out of range; 1 types precede it\n"},
      {magic + strings({vscale, muli}) + indexType +
           bytesOf({0, 2, 0, 1, 0, 0, 0, 0, 1, 1, 0, 2, 0, 1, 0, 0}),
       "in.qbc: error: 'arith.muli' op operand #1 is value 1, but only 1 values are visible\n"},
      // The function's block cannot see the value before the function.
      {magic + strings({vscale, "func", "f", "return"}) + indexType +
           bytesOf({1, 2, 2, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 3, 0, 1, 0, 0, 0}),
       "in.qbc: error: 'return' op operand #0 is value 0, but only 0 values are visible\n"},
      {magic + strings({vscale}) + indexType + bytesOf({1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0}),
       "in.qbc: error: 'vector.vscale' op has discardable attributes that are not a "
       "dictionary: 0 : index\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(readError(c.bytes), c.message) << c.message;
}

TEST_F(ReaderTest, NamesFromTheFileShowClippedAndEscaped) {
  // An operation name with a terminal escape sequence, a dictionary entry named by a bell, a
  // dialect attribute with an escape byte: each byte outside printable ASCII is \x and two digits,
  // a backslash is doubled, and a long name shows its first 40 bytes.
  auto named = [](const std::string &name) {
    // The bytes around the name are those of the unregistered operation in the test before, so the
    // name is what the row has wrong. The longest has 120 bytes, so its length still fits in one
    // varint byte.
    return bytesOf({0x89, 'Q', 'V', 'B', 6, 1, int(name.size())}) + name + bytesOf({1, 2}) +
           bytesOf({0, 1, 0, 1, 0, 0, 0, 0});
  };
  // The second row spells out a backslash and `x1b` in the file itself. Doubling the backslash
  // keeps that name apart from one with a real byte 0x1b, which shows with a single backslash.
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {named("vec\x1b[2Jor"), "in.qbc: error: operation 'vec\\x1b[2Jor' is not registered\n"},
      {named("vec\\x1bor"), "in.qbc: error: operation 'vec\\\\x1bor' is not registered\n"},
      {named(std::string(120, 'v')),
       "in.qbc: error: operation '" + std::string(40, 'v') + "...' is not registered\n"},
      {file({1, 2, 7, 'a', 0, 1, 4, 1, 0, 0}),
       "in.qbc: error: dictionary entry '\\x07a' has no value\n"},
      {file({2, 1, 'b', 2, 'a', 0xff, 1, 1, 0x80, 1, 2, 1, 0, 2, 4, 2, 0, 1, 1, 1}),
       "in.qbc: error: dictionary entry 'a\\xff' is repeated or out of name order\n"},
      {file({0, 0, 1, 5, 4, '#', 'x', 0x1b, '<'}),
       "in.qbc: error: dialect attribute '#x\\x1b<' does not parse"},
  };
  for (const Case &c : cases) {
    std::string message = readError(c.bytes);
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.message;
    // Searches the whole message, so the part worded by the text parser may not pass on a raw
    // escape byte either.
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
  }
}

TEST_F(ReaderTest, AnInherentNameAmongTheDiscardableAttributesIsRefused) {
  // Written under a neighbouring name, then renamed in the string table.
  struct Case {
    const char *text;
    // The two names of a row have the same length, as patch() requires, and differ in the last
    // letter. `operand_segment_sizes` counts as inherent here just as `tag` does.
    const char *written, *inherent;
  } cases[] = {
      {"\"test.record\"() <{count = 0 : i64}> {taf = 1 : i32} : () -> ()\n", "taf", "tag"},
      {"\"test.record\"() <{count = 0 : i64}> {operand_segment_sizez = 1 : i32} : () -> ()\n",
       "operand_segment_sizez", "operand_segment_sizes"},
  };
  for (const Case &c : cases) {
    std::string bytes = patch(bytesFor(c.text), c.written, c.inherent);
    EXPECT_EQ(readError(bytes), "in.qbc: error: 'test.record' op holds its inherent attribute '" +
                                    std::string(c.inherent) + "' among its discardable ones\n");
  }
}

TEST_F(ReaderTest, PropertiesRecordsAreReadExactly) {
  const char *text = "\"test.record\"() <{count = 3 : i64}> : () -> ()\n";
  // The fault is in force while the file is written and lifted before it is read, so the extra
  // byte is in the file and the reading runs normally.
  recordFault = RecordFault::ExtraByte;
  std::string longer = bytesFor(text);
  recordFault = RecordFault::None;
  EXPECT_EQ(readError(longer),
            "in.qbc: error: 'test.record' op properties record has bytes left over: 1\n");

  // A record that fails without a word gets one from the reader.
  std::string bytes = bytesFor(text);
  // Set after the writing, so the bytes are complete and it is the reading of the record that
  // fails.
  recordFault = RecordFault::SilentFailure;
  EXPECT_EQ(readError(bytes),
            "in.qbc: error: 'test.record' op properties record could not be read\n");
  recordFault = RecordFault::None;

  // A record reads the file's version: written for 5, the bytes claim 6.
  Block block;
  parse(text, block);
  std::string v5 = write(block, 5);
  // Byte 4 is the version, after the four magic bytes. The rest stays as written for 5, so the
  // record disagrees with the version the file claims.
  v5[4] = 6;
  EXPECT_EQ(readError(v5), "in.qbc: error: record written for version 5, read as 6\n");
}

TEST_F(ReaderTest, DialectAttributeTextIsParsedByItsDialect) {
  // `gruen` has as many letters as `green`, so the lengths in the file stay right and the text
  // reaches the dialect, whose complaint ends the message.
  std::string bytes = patch(
      bytesFor("\"test.wrap\"() ({\n}) {c = #test.color<green>} : () -> ()\n"), "green", "gruen");
  EXPECT_EQ(readError(bytes),
            "in.qbc: error: dialect attribute '#test.color<gruen>' does not parse: unknown color "
            "'gruen'\n");
}

TEST_F(ReaderTest, OperationsNestAt256AtMost) {
  // test.wrap in test.wrap, by hand: no operands, results or attributes, one region.
  auto nested = [](int depth) {
    std::string bytes = bytesOf({0x89, 'Q', 'V', 'B', 6, 1, 9}) + "test.wrap" + bytesOf({0, 0, 1});
    // Each level is one operation with one region of one block, and its last byte is the operation
    // count of that block. The 1 there announces the next level, so the very last one has to
    // become 0.
    for (int i = 0; i < depth; ++i) bytes += bytesOf({0, 0, 0, 0, 1, 1, 0, 1});
    bytes.back() = 0;  // the innermost block is empty
    return bytes;
  };
  Block block;
  // The limit is tested from both sides: 256 levels read, and one more is refused.
  EXPECT_TRUE(succeeded(readBytecodeFile(nested(256), block, &context, "in.qbc"))) << allMessages();
  EXPECT_EQ(readError(nested(257)), "in.qbc: error: operations nested more than 256 deep\n");
}

TEST_F(ReaderTest, AFileWithoutANameReportsWithoutOne) {
  Block block;
  messages.clear();
  // No file name is passed, so the message starts at `error:` without the `in.qbc:` that
  // readError's messages carry.
  EXPECT_TRUE(failed(readBytecodeFile("\x89QVB\x09", block, &context)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "error: bytecode version 9 is not supported; versions 5 to 6 are read\n");
}

}  // namespace
}  // namespace bctest
