// A small dialect for the bytecode tests: an enumeration attribute with a text form, and
// operations whose records and regions the tests control.
#ifndef QORVEL_TESTS_BYTECODE_TESTDIALECT_H
#define QORVEL_TESTS_BYTECODE_TESTDIALECT_H

#include "qorvel/Bytecode.h"
#include "qorvel/Dialect.h"
#include "qorvel/Interfaces.h"

namespace bctest {

using namespace qorvel;

class TestDialect : public Dialect {
 public:
  explicit TestDialect(QorvelContext *context);
  static constexpr StringRef getDialectNamespace() { return "test"; }
  Attribute parseAttribute(DialectAsmParser &parser, Type type) const override;
  void printAttribute(Attribute attr, DialectAsmPrinter &printer) const override;
};

/// `#test.color<red>`, `<green>` or `<blue>`. Any other value can be made, and prints as
/// `#test.color<>`, which does not parse.
class ColorAttr : public Attribute {
 public:
  using Attribute::Attribute;
  static constexpr StringRef name = "test.color";
  static ColorAttr get(QorvelContext *context, unsigned value);
  static bool classof(Attribute attr);
  unsigned getValue() const;
};

/// How the record operation misbehaves, for the tests of the reader's checks.
enum class RecordFault { None, ExtraByte, SilentFailure };
extern RecordFault recordFault;

namespace detail {
struct RecordProperties {
  int64_t count = 0;
  Attribute tag;
  bool operator==(const RecordProperties &) const = default;
};

/// The property functions of a record with the fields above, for any operation that keeps one.
struct RecordFunctions {
  using Properties = RecordProperties;
  static ArrayRef<StringRef> getAttributeNames();
  static LogicalResult setPropertiesFromAttr(Properties &props, Attribute attr,
                                             ErrorEmitter emitError);
  static Attribute getPropertiesAsAttr(QorvelContext *context, const Properties &props);
  static hash_code computePropertiesHash(const Properties &props);
  static std::optional<Attribute> getInherentAttr(QorvelContext *context, const Properties &props,
                                                  StringRef name);
  static void setInherentAttr(Properties &props, StringRef name, Attribute value);
  static void populateInherentAttrs(QorvelContext *context, const Properties &props,
                                    NamedAttrList &attrs);
  static LogicalResult verifyInherentAttrs(OperationName name, NamedAttrList &attrs,
                                           ErrorEmitter emitError);
};
}  // namespace detail

#define BCTEST_RECORD_FUNCTIONS                           \
  using Properties = detail::RecordFunctions::Properties; \
  using detail::RecordFunctions::getAttributeNames;       \
  using detail::RecordFunctions::setPropertiesFromAttr;   \
  using detail::RecordFunctions::getPropertiesAsAttr;     \
  using detail::RecordFunctions::computePropertiesHash;   \
  using detail::RecordFunctions::getInherentAttr;         \
  using detail::RecordFunctions::setInherentAttr;         \
  using detail::RecordFunctions::populateInherentAttrs;   \
  using detail::RecordFunctions::verifyInherentAttrs;

/// `test.record`: any operands and results, and a record of a count and an optional `tag`,
/// whose bytecode form also carries the version it was written for. Its inherent names are
/// "tag" and "operandSegmentSizes".
class RecordOp
    : public Op<RecordOp, OpTrait::ZeroRegions, OpTrait::VariadicResults, OpTrait::ZeroSuccessors,
                OpTrait::VariadicOperands, BytecodeOpInterface::Trait>,
      public detail::RecordFunctions {
 public:
  using Op::Op;
  BCTEST_RECORD_FUNCTIONS
  static constexpr StringRef getOperationName() { return "test.record"; }
  static LogicalResult readProperties(DialectBytecodeReader &reader, OperationState &state);
  void writeProperties(DialectBytecodeWriter &writer);
};

/// `test.plain`: the same record as `test.record`, but no bytecode form for it.
class PlainRecordOp : public Op<PlainRecordOp, OpTrait::ZeroRegions, OpTrait::ZeroResults,
                                OpTrait::ZeroSuccessors, OpTrait::ZeroOperands>,
                      public detail::RecordFunctions {
 public:
  using Op::Op;
  BCTEST_RECORD_FUNCTIONS
  static constexpr StringRef getOperationName() { return "test.plain"; }
};

/// `test.wrap`: any operands, no results, one region.
class WrapOp : public Op<WrapOp, OpTrait::OneRegion, OpTrait::ZeroResults, OpTrait::ZeroSuccessors,
                         OpTrait::VariadicOperands> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "test.wrap"; }
};

}  // namespace bctest

#endif
