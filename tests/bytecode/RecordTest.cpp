// One properties record on its own, without a file: its bytes, its round trips and its checks.
#include "BytecodeTestSupport.h"

namespace bctest {
namespace {

// Works the record reader and writer directly on a string of bytes. The base fixture is
// constructed first, so its context and builder are ready for the member initialisers below, and
// its message list is what the tests compare diagnostics with.
class RecordTest : public BytecodeTest {
 protected:
  // A StringRef does not own its characters, so the buffer passed in has to outlive the reads.
  std::unique_ptr<DialectBytecodeReader> reader(StringRef bytes, uint64_t version = 6) {
    return makeRecordReader(bytes, version, location);
  }
  /// Reads one attribute from bytes that must be wrong, and answers the one message.
  std::string attributeError(StringRef bytes) {
    // Messages left by an earlier case would add to the count checked below.
    messages.clear();
    Attribute attr;
    // The optional read accepts an absent mark, so a failure here comes from the bytes of the
    // attribute itself.
    EXPECT_TRUE(failed(reader(bytes)->readOptionalAttribute(attr)));
    EXPECT_EQ(messages.size(), 1u) << allMessages();
    // The expectation above does not stop the test, so an empty list is handled here instead of
    // calling front() on it.
    return messages.empty() ? std::string() : messages.front();
  }

  // Line and column 0 stand for no position, so the expected messages start with "rec.bin: error:"
  // and carry no numbers.
  Location location = Location::get(&context, builder.getStringAttr("rec.bin"), 0, 0);
  Type i32 = builder.getI32Type();
};

// Varints hold seven bits a byte, low bits first, with the top bit set while more bytes follow:
// 300 is 2 * 128 + 44, hence 0xac (44 + 128) and 2. Signed values are mapped to unsigned ones
// first, n to 2n and negative n to -2n - 1, so -2 becomes 3 and INT64_MIN has the bytes of
// UINT64_MAX.
TEST_F(RecordTest, PartsHaveTheDocumentedBytes) {
  struct Case {
    const char *name;
    std::function<void(DialectBytecodeWriter &)> write;
    std::string bytes;
  } cases[] = {
      {"varint 0", [](auto &w) { w.writeVarInt(0); }, bytesOf({0})},
      {"varint 127", [](auto &w) { w.writeVarInt(127); }, bytesOf({0x7f})},
      {"varint 128", [](auto &w) { w.writeVarInt(128); }, bytesOf({0x80, 1})},
      {"varint 300", [](auto &w) { w.writeVarInt(300); }, bytesOf({0xac, 2})},
      {"varint max", [](auto &w) { w.writeVarInt(UINT64_MAX); },
       bytesOf({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 1})},
      {"svarint -1", [](auto &w) { w.writeSignedVarInt(-1); }, bytesOf({1})},
      {"svarint 1", [](auto &w) { w.writeSignedVarInt(1); }, bytesOf({2})},
      {"svarint -2", [](auto &w) { w.writeSignedVarInt(-2); }, bytesOf({3})},
      {"svarint min", [](auto &w) { w.writeSignedVarInt(INT64_MIN); },
       bytesOf({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 1})},
      {"absent", [](auto &w) { w.writeOptionalAttribute(Attribute()); }, bytesOf({0})},
      {"5 : i32", [&](auto &w) { w.writeAttribute(builder.getI32IntegerAttr(5)); },
       bytesOf({1, 1, 0x80, 1, 10})},
      {"-1 : index", [&](auto &w) { w.writeAttribute(builder.getIndexAttr(-1)); },
       bytesOf({1, 2, 1})},
      {"string", [&](auto &w) { w.writeAttribute(builder.getStringAttr("hi")); },
       bytesOf({2, 2, 'h', 'i'})},
      {"dense array",
       [&](auto &w) {
         // After the element count the elements are signed varints, so 1 and -1 end the bytes as 2
         // and 1.
         w.writeAttribute(builder.getDenseI32ArrayAttr({1, -1}));
       },
       bytesOf({3, 1, 0x80, 1, 2, 2, 1})},
      {"dictionary",
       [&](auto &w) {
         // The entries are given as b, a and expected as a, b: the bytes follow name order, not
         // the order of construction.
         w.writeAttribute(
             builder.getDictionaryAttr({builder.getNamedAttr("b", builder.getStringAttr("")),
                                        builder.getNamedAttr("a", builder.getDictionaryAttr({}))}));
       },
       bytesOf({4, 2, 1, 'a', 4, 0, 1, 'b', 2, 0})},
      {"dialect", [&](auto &w) { w.writeAttribute(ColorAttr::get(&context, 0)); },
       bytesOf({5, 16}) + "#test.color<red>"},
      {"sparse array, mostly zero",
       [](auto &w) {
         // The first varint is the length doubled, plus 1 for the sparse form: 6 * 2 + 1 = 13.
         // Then come the entry count 1, the index 2, and the value 5 as 10.
         w.writeSparseArray(ArrayRef<int32_t>({0, 0, 5, 0, 0, 0}));
       },
       bytesOf({13, 1, 2, 10})},
      {"sparse array, mostly not",
       [](auto &w) {
         // With few zeros the low bit stays 0, so 3 * 2 = 6, and the elements follow in order, the
         // zero included.
         w.writeSparseArray(ArrayRef<int32_t>({1, 2, 0}));
       },
       bytesOf({6, 2, 4, 0})},
  };
  for (const Case &c : cases) {
    std::string bytes;
    // The writer is a temporary that dies at the end of this statement, so the bytes are compared
    // after it is gone.
    c.write(*makeRecordWriter(bytes, 6));
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
}

TEST_F(RecordTest, WhatIsWrittenReadsBackInOrder) {
  // These include a negative integer wider than 64 bits, a string that starts with a null byte and
  // so needs its length given, a dialect attribute two dictionaries deep, and both i8 limits.
  Attribute attrs[] = {
      builder.getIntegerAttr(IntegerType::get(&context, 128), -3),
      builder.getStringAttr(StringRef("\0x", 2)),
      builder.getDictionaryAttr(
          {builder.getNamedAttr("memref", builder.getIntegerAttr(builder.getIndexType(), 4)),
           builder.getNamedAttr("nested", builder.getDictionaryAttr({builder.getNamedAttr(
                                              "c", ColorAttr::get(&context, 2))}))}),
      DenseArrayAttr::get(builder.getIntegerType(8), {-128, 0, 127}),
  };
  const uint64_t varints[] = {0, 127, 128, UINT64_MAX};
  const int64_t svarints[] = {0, -1, INT64_MIN, INT64_MAX};
  // One array is mostly zeros and the other has none, so both array forms are read back.
  const int32_t sparse[] = {0, 0, -7, 0, 0}, dense[] = {1, INT32_MIN, INT32_MAX};

  for (int64_t version : {5, 6}) {
    std::string bytes;
    {
      // The inner scope destroys the writer before the reader looks at the bytes.
      auto w = makeRecordWriter(bytes, version);
      EXPECT_EQ(w->getBytecodeVersion(), version);
      for (uint64_t v : varints) w->writeVarInt(v);
      for (int64_t v : svarints) w->writeSignedVarInt(v);
      for (Attribute attr : attrs) w->writeAttribute(attr);
      w->writeOptionalAttribute(Attribute());
      w->writeSparseArray(ArrayRef<int32_t>(sparse));
      w->writeSparseArray(ArrayRef<int32_t>(dense));
    }
    auto r = reader(bytes, uint64_t(version));
    EXPECT_EQ(r->getBytecodeVersion(), uint64_t(version));
    for (uint64_t v : varints) {
      uint64_t got;
      // The values follow each other directly, so after a failed read the later ones would start
      // at the wrong place. The assertion ends the test instead.
      ASSERT_TRUE(succeeded(r->readVarInt(got)));
      EXPECT_EQ(got, v);
    }
    for (int64_t v : svarints) {
      int64_t got;
      ASSERT_TRUE(succeeded(r->readSignedVarInt(got)));
      EXPECT_EQ(got, v);
    }
    for (Attribute attr : attrs) {
      Attribute got;
      ASSERT_TRUE(succeeded(r->readAttribute(got))) << allMessages();
      EXPECT_EQ(got, attr) << attr.str();
    }
    // Reading an absent attribute succeeds and leaves the variable as it was, so a value set
    // beforehand can serve as a default.
    StringAttr untouched = builder.getStringAttr("kept");
    ASSERT_TRUE(succeeded(r->readOptionalAttribute(untouched)));
    EXPECT_EQ(untouched, builder.getStringAttr("kept"));
    // The nines prove that zeros are written too: the sparse form carries an entry for -7 alone,
    // and the other four places must still be overwritten.
    int32_t sparseBack[5] = {9, 9, 9, 9, 9}, denseBack[3];
    ASSERT_TRUE(succeeded(r->readSparseArray(MutableArrayRef<int32_t>(sparseBack, 5))));
    ASSERT_TRUE(succeeded(r->readSparseArray(MutableArrayRef<int32_t>(denseBack, 3))));
    EXPECT_TRUE(ArrayRef<int32_t>(sparseBack) == ArrayRef<int32_t>(sparse));
    EXPECT_TRUE(ArrayRef<int32_t>(denseBack) == ArrayRef<int32_t>(dense));
  }
  EXPECT_TRUE(messages.empty()) << allMessages();
}

TEST_F(RecordTest, EveryCutOfARecordFailsWithOneMessage) {
  std::string bytes;
  {
    auto w = makeRecordWriter(bytes, 6);
    w->writeVarInt(300);
    w->writeAttribute(
        builder.getDictionaryAttr({builder.getNamedAttr("a", builder.getDenseI32ArrayAttr({1, 2})),
                                   builder.getNamedAttr("b", ColorAttr::get(&context, 2))}));
    w->writeSparseArray(ArrayRef<int32_t>({0, 4, 0, 0}));
  }
  // The full size is left out because it would read well. Size 0 is the empty record.
  for (size_t size = 0; size < bytes.size(); ++size) {
    messages.clear();
    auto r = reader(StringRef(bytes).substr(0, size));
    uint64_t number;
    Attribute attr;
    int32_t array[4];
    // The && stops at the first failed read. Without it, later reads would go on with the same
    // reader and could add messages of their own.
    bool ok = succeeded(r->readVarInt(number)) && succeeded(r->readAttribute(attr)) &&
              succeeded(r->readSparseArray(MutableArrayRef<int32_t>(array, 4)));
    EXPECT_FALSE(ok) << "cut at " << size;
    EXPECT_EQ(messages.size(), 1u) << "cut at " << size << ":\n" << allMessages();
  }
}

TEST_F(RecordTest, ReadsReportAtTheReadersLocation) {
  struct Case {
    const char *name;
    std::string bytes;
    std::function<LogicalResult(DialectBytecodeReader &)> read;
    const char *message;
  } cases[] = {
      {"cut short", "",
       [](auto &r) {
         uint64_t v;
         return r.readVarInt(v);
       },
       "rec.bin: error: bytecode ends inside a properties record\n"},
      {"absent where required", bytesOf({0}),
       [](auto &r) {
         Attribute a;
         return r.readAttribute(a);
       },
       "rec.bin: error: expected an attribute, but the record marks it absent\n"},
      {"wrong class", bytesOf({2, 1, 'x'}),
       [](auto &r) {
         IntegerAttr a;
         return r.readAttribute(a);
       },
       "rec.bin: error: expected qorvel::IntegerAttr, but got: \"x\"\n"},
      {"wrong class, optional", bytesOf({1, 2, 0}),
       [](auto &r) {
         // Optional covers absence alone: an attribute that is present but of another class is
         // still an error.
         StringAttr a;
         return r.readOptionalAttribute(a);
       },
       "rec.bin: error: expected qorvel::StringAttr, but got: 0 : index\n"},
      {"wrong array class", bytesOf({3, 1, 0x80, 2, 0}),
       [](auto &r) {
         // The element type is part of the class, so even an empty i64 array is refused. The
         // message shows the template behind the alias.
         DenseI32ArrayAttr a;
         return r.readAttribute(a);
       },
       "rec.bin: error: expected qorvel::detail::DenseArrayAttrImpl<int32_t>, but got: "
       "array<i64>\n"},
      {"sparse length", bytesOf({6, 2, 4, 6}),
       [](auto &r) {
         // The header 6 means three elements in the dense form, and the length has to match the
         // caller's array exactly.
         int32_t a[4];
         return r.readSparseArray(MutableArrayRef<int32_t>(a, 4));
       },
       "rec.bin: error: sparse array of 3 elements where 4 are expected\n"},
      {"sparse count", bytesOf({5, 3, 0, 2, 1, 2, 0, 2}),
       [](auto &r) {
         // The header 5 means two elements in the sparse form, yet the count after it is 3.
         int32_t a[2];
         return r.readSparseArray(MutableArrayRef<int32_t>(a, 2));
       },
       "rec.bin: error: sparse array has more entries than elements\n"},
      {"sparse index", bytesOf({5, 1, 2, 2}),
       [](auto &r) {
         // The single entry names index 2, where 0 and 1 are valid.
         int32_t a[2];
         return r.readSparseArray(MutableArrayRef<int32_t>(a, 2));
       },
       "rec.bin: error: sparse array index out of range\n"},
      {"sparse element", bytesOf({2, 0x80, 4}),
       [](auto &r) {
         // The bytes 0x80, 4 are the varint 512, which stands for 256. That must be refused, not
         // cut down to 0 in an int8_t.
         int8_t a[1];
         return r.readSparseArray(MutableArrayRef<int8_t>(a, 1));
       },
       "rec.bin: error: sparse array element out of range\n"},
      {"own message", "", [](auto &r) -> LogicalResult { return r.emitError("bad ") << "record"; },
       "rec.bin: error: bad record\n"},
  };
  for (const Case &c : cases) {
    messages.clear();
    auto r = reader(c.bytes);
    EXPECT_TRUE(failed(c.read(*r))) << c.name;
    // The whole text is compared, so an extra message fails the case as well.
    EXPECT_EQ(allMessages(), c.message) << c.name;
  }
}

TEST_F(RecordTest, AttributesInPlaceAreCheckedLikeThoseOfAFile) {
  std::string deep;
  // Each round opens a dictionary with one entry, whose value is whatever follows. The integer
  // appended next therefore sits inside 256 dictionaries, at level 257.
  for (int i = 0; i < 256; ++i) deep += bytesOf({4, 1, 1, 'x'});
  deep += bytesOf({1, 1, 0x80, 1, 0});
  // The integer cases are one past the limit: 0x80, 2 is the varint 256 and stands for 128, where
  // i8 ends at 127. The ui32 value likewise stands for 2^32.
  struct Case {
    std::string bytes;
    const char *message;
  } cases[] = {
      {bytesOf({1, 1, 0x20, 0x80, 2}),
       "rec.bin: error: integer attribute value does not fit its type i8\n"},
      {bytesOf({1, 1, 0x82, 0x01, 0x80, 0x80, 0x80, 0x80, 0x20}),
       "rec.bin: error: integer attribute value does not fit its type ui32\n"},
      {bytesOf({9}), "rec.bin: error: unknown attribute kind 9\n"},
      {bytesOf({1, 9, 1, 2, 9, 1, 2, 9, 1, 2, 9}), "rec.bin: error: type nested too deeply\n"},
      {deep, "rec.bin: error: attribute nested more than 256 deep\n"},
      {bytesOf({4, 2, 1, 'a', 2, 0, 1, 'a', 2, 0}),
       "rec.bin: error: dictionary entry 'a' is repeated or out of name order\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(attributeError(c.bytes), c.message) << c.message;

  // One level less is fine.
  Attribute attr;
  // Dropping four bytes removes the outermost dictionary, which puts the integer at level 256, the
  // deepest one accepted.
  EXPECT_TRUE(succeeded(reader(StringRef(deep).substr(4))->readAttribute(attr))) << allMessages();
}

TEST_F(RecordTest, ALoneWriterReportsAnAttributeItCannotWriteBack) {
  std::string bytes;
  messages.clear();
  // A dialect attribute is stored as its text, so it can be kept only if that text parses back to
  // it. This writer is given no location, hence a message without a file name.
  makeRecordWriter(bytes, 6)->writeAttribute(ColorAttr::get(&context, 5));
  EXPECT_EQ(allMessages(),
            "error: the record holds the attribute #test.color<>, whose text does not parse "
            "back to it\n");
}

}  // namespace
}  // namespace bctest
