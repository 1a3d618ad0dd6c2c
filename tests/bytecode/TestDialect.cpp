// The bytecode tests' own dialect.
#include "TestDialect.h"

#include "qorvel/OpAsm.h"

namespace bctest {

// Both of RecordOp's bytecode methods read this one process-wide variable, so a test that sets it
// has to put None back, or the records of later tests misbehave too.
RecordFault recordFault = RecordFault::None;

namespace {
// A color's value is its index here, for parsing and printing alike: red is 0, blue is 2.
// Reordering the names changes what a given value prints as.
constexpr StringRef kColors[] = {"red", "green", "blue"};

// hashKey and operator== look at the same key, so equal keys hash alike; anything added to the key
// has to go into both.
struct ColorStorage : qorvel::detail::AttributeStorage {
  using KeyTy = unsigned;
  unsigned value = 0;
  static hash_code hashKey(KeyTy key) { return tavrin::hash_value(key); }
  bool operator==(KeyTy key) const { return value == key; }
  static ColorStorage *construct(Arena &arena, KeyTy key) {
    auto *storage =
        new (arena.allocate(sizeof(ColorStorage), alignof(ColorStorage))) ColorStorage();
    storage->value = key;
    return storage;
  }
};
}  // namespace

// Takes any value without a range check, which is how the tests get attributes with no text form,
// such as 3 or 7.
ColorAttr ColorAttr::get(QorvelContext *context, unsigned value) {
  return ColorAttr(
      qorvel::detail::getAttributeStorage<ColorStorage>(context, TypeID::get<ColorAttr>(), value));
}
bool ColorAttr::classof(Attribute attr) {
  return attr && attr.getTypeID() == TypeID::get<ColorAttr>();
}
unsigned ColorAttr::getValue() const { return static_cast<const ColorStorage *>(impl_)->value; }

TestDialect::TestDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<TestDialect>()) {
  addAttribute<ColorAttr>();
  addOperations<RecordOp, PlainRecordOp, WrapOp>();
}

// The parser's methods answer true on failure, and each failed step returns a null attribute.
// `color<green>` matches at i = 1 and gives the value 1.
Attribute TestDialect::parseAttribute(DialectAsmParser &parser, Type) const {
  StringRef keyword;
  if (parser.parseKeyword("color") || parser.parseLess()) return {};
  // Taken before the keyword is consumed, so that both errors below point at the word itself.
  SMLoc loc = parser.getCurrentLocation();
  if (parser.parseOptionalKeyword(&keyword)) {
    parser.emitError(loc, "expected a color");
    return {};
  }
  for (unsigned i = 0; i < std::size(kColors); ++i)
    if (keyword == kColors[i]) {
      if (parser.parseGreater()) return {};
      return ColorAttr::get(getContext(), i);
    }
  parser.emitError(loc) << "unknown color '" << keyword << "'";
  return {};
}

void TestDialect::printAttribute(Attribute attr, DialectAsmPrinter &printer) const {
  unsigned value = cast<ColorAttr>(attr).getValue();
  // The bound keeps values from 3 up away from the table: 1 prints `color<green>`, 7 prints
  // `color<>`.
  printer << "color<" << (value < std::size(kColors) ? kColors[value] : StringRef()) << ">";
}

namespace detail {
ArrayRef<StringRef> RecordFunctions::getAttributeNames() {
  static const StringRef names[] = {"tag", "operandSegmentSizes"};
  return names;
}

LogicalResult RecordFunctions::setPropertiesFromAttr(Properties &props, Attribute attr,
                                                     ErrorEmitter emitError) {
  auto dict = dyn_cast_or_null<DictionaryAttr>(attr);
  if (!dict) {
    if (emitError) emitError() << "expected DictionaryAttr to set properties";
    return failure();
  }
  // A missing or non-integer count leaves props.count as it was, while a missing tag overwrites
  // props.tag with null.
  if (auto count = dyn_cast_or_null<IntegerAttr>(dict.get("count"))) props.count = count.getInt();
  props.tag = dict.get("tag");
  return success();
}

Attribute RecordFunctions::getPropertiesAsAttr(QorvelContext *context, const Properties &props) {
  Builder builder(context);
  NamedAttrList attrs;
  attrs.append("count", builder.getIntegerAttr(builder.getI64Type(), props.count));
  if (props.tag) attrs.append("tag", props.tag);
  return attrs.getDictionary(context);
}

hash_code RecordFunctions::computePropertiesHash(const Properties &props) {
  return tavrin::hash_combine(props.count, props.tag.getAsOpaquePointer());
}

std::optional<Attribute> RecordFunctions::getInherentAttr(QorvelContext *, const Properties &props,
                                                          StringRef name) {
  // An unset tag comes back as an optional holding a null attribute, which differs from nullopt,
  // the answer for every other name, `count` included.
  if (name == "tag") return props.tag;
  return std::nullopt;
}

void RecordFunctions::setInherentAttr(Properties &props, StringRef name, Attribute value) {
  if (name == "tag") props.tag = value;
}

void RecordFunctions::populateInherentAttrs(QorvelContext *context, const Properties &props,
                                            NamedAttrList &attrs) {
  if (props.tag) attrs.append("tag", props.tag);
}

LogicalResult RecordFunctions::verifyInherentAttrs(OperationName, NamedAttrList &, ErrorEmitter) {
  return success();
}
}  // namespace detail

// The reads must follow the order of writeProperties: count, tag, version.
LogicalResult RecordOp::readProperties(DialectBytecodeReader &reader, OperationState &state) {
  Properties &props = state.getOrAddProperties<Properties>();
  uint64_t version;
  if (failed(reader.readSignedVarInt(props.count)) ||
      failed(reader.readOptionalAttribute(props.tag)) || failed(reader.readVarInt(version)))
    return failure();
  if (version != reader.getBytecodeVersion())
    return reader.emitError() << "record written for version " << version << ", read as "
                              << reader.getBytecodeVersion();
  // By now the whole record has been read, so the caller gets a failure that no message from here
  // explains.
  if (recordFault == RecordFault::SilentFailure) return failure();
  return success();
}

void RecordOp::writeProperties(DialectBytecodeWriter &writer) {
  const Properties &props = getOperation()->getProperties<Properties>();
  writer.writeSignedVarInt(props.count);
  writer.writeOptionalAttribute(props.tag);
  writer.writeVarInt(uint64_t(writer.getBytecodeVersion()));
  // readProperties stops after the version, so this value is left over in the record.
  if (recordFault == RecordFault::ExtraByte) writer.writeVarInt(0);
}

}  // namespace bctest
