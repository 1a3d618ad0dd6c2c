// The property functions of a host operation whose record is one attribute, for the file that
// defines the operation to instantiate: `template class SingleAttributeProperties<Op, Record>;`.
#ifndef QORVEL_DIALECTS_SINGLEATTRIBUTEPROPERTIES_H
#define QORVEL_DIALECTS_SINGLEATTRIBUTEPROPERTIES_H

#include "qorvel/Dialects.h"

namespace qorvel::detail {

// Implements the property functions of an operation through two members of its Record: kName, the
// attribute's name, and kField, a pointer to the member that holds it. The functions convert that
// one field to and from a dictionary, a list of entries, a hash and bytecode. A null field means
// that the attribute is not set, and the functions that list or export attributes then leave it
// out. The field's own type decides which kind of attribute is accepted.
template <class Self, class Record>
ArrayRef<StringRef> SingleAttributeProperties<Self, Record>::getAttributeNames() {
  // Static, so that the returned ArrayRef stays valid after the call; each instantiation has its
  // own array.
  static const StringRef names[] = {Record::kName};
  return names;
}

template <class Self, class Record>
LogicalResult SingleAttributeProperties<Self, Record>::setPropertiesFromAttr(
    Record &props, Attribute attr, ErrorEmitter emitError) {
  using A = std::remove_reference_t<decltype(props.*Record::kField)>;
  auto dict = dyn_cast_or_null<DictionaryAttr>(attr);
  if (!dict) {
    // The emitter may be null, in which case the failure is reported only through the result.
    if (emitError) emitError() << "expected DictionaryAttr to set properties";
    return failure();
  }
  Attribute value = dict.get(Record::kName);
  // A missing entry is not an error: the field keeps the value it had, and an operation that needs
  // the attribute must check for it in its verifier.
  if (!value) return success();
  // Checked before the assignment below, so an attribute of the wrong kind leaves the record
  // unchanged.
  auto typed = dyn_cast<A>(value);
  if (!typed) {
    if (emitError)
      emitError() << "Invalid attribute `" << Record::kName
                  << "` in property conversion: " << value;
    return failure();
  }
  props.*Record::kField = typed;
  return success();
}

template <class Self, class Record>
Attribute SingleAttributeProperties<Self, Record>::getPropertiesAsAttr(QorvelContext *context,
                                                                       const Record &props) {
  // An unset field gives a null attribute, not an empty dictionary.
  if (!(props.*Record::kField)) return {};
  return DictionaryAttr::get(
      context, {NamedAttribute(StringAttr::get(context, Record::kName), props.*Record::kField)});
}

template <class Self, class Record>
void SingleAttributeProperties<Self, Record>::listProperties(
    const Record &props, SmallVectorImpl<PropertyEntry> &entries) {
  if (props.*Record::kField) entries.push_back({Record::kName, props.*Record::kField, {}});
}

template <class Self, class Record>
hash_code SingleAttributeProperties<Self, Record>::computePropertiesHash(const Record &props) {
  return tavrin::hash_combine(props.*Record::kField);
}

template <class Self, class Record>
std::optional<Attribute> SingleAttributeProperties<Self, Record>::getInherentAttr(
    QorvelContext *, const Record &props, StringRef name) {
  // The optional tells two cases apart: a known name returns an engaged optional, even if the
  // field in it is null, while an unknown name returns nullopt.
  if (name == Record::kName) return Attribute(props.*Record::kField);
  return std::nullopt;
}

template <class Self, class Record>
void SingleAttributeProperties<Self, Record>::setInherentAttr(Record &props, StringRef name,
                                                              Attribute value) {
  using A = std::remove_reference_t<decltype(props.*Record::kField)>;
  // A null value or one of another kind clears the field without an error, unlike
  // setPropertiesFromAttr. Other names are ignored.
  if (name == Record::kName) props.*Record::kField = dyn_cast_or_null<A>(value);
}

template <class Self, class Record>
void SingleAttributeProperties<Self, Record>::populateInherentAttrs(QorvelContext *context,
                                                                    const Record &props,
                                                                    NamedAttrList &attrs) {
  if (props.*Record::kField)
    attrs.append(StringAttr::get(context, Record::kName), props.*Record::kField);
}

template <class Self, class Record>
LogicalResult SingleAttributeProperties<Self, Record>::verifyInherentAttrs(OperationName,
                                                                           NamedAttrList &,
                                                                           ErrorEmitter) {
  return success();
}

template <class Self, class Record>
LogicalResult SingleAttributeProperties<Self, Record>::readProperties(DialectBytecodeReader &reader,
                                                                      OperationState &state) {
  // Reads straight into the state's record, adding the record first if the state has none. It must
  // mirror writeProperties, which writes this one field and nothing else.
  return reader.readAttribute(state.getOrAddProperties<Record>().*Record::kField);
}

template <class Self, class Record>
void SingleAttributeProperties<Self, Record>::writeProperties(DialectBytecodeWriter &writer) {
  // The cast requires Self to derive from this class, as the operation is reached through it.
  Operation *op = static_cast<Self *>(this)->getOperation();
  writer.writeAttribute(op->getProperties<Record>().*Record::kField);
}

}  // namespace qorvel::detail

#endif
