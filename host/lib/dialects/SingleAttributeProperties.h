// The property functions of a host operation whose record is one required attribute.
#ifndef QORVEL_DIALECTS_SINGLEATTRIBUTERECORD_H
#define QORVEL_DIALECTS_SINGLEATTRIBUTERECORD_H

#include "qorvel/Bytecode.h"
#include "qorvel/OpDefinition.h"

namespace qorvel::detail {

/// Record functions for a record with one attribute field named `Name`, of class A.
template <class Props, class A, A Props::*Field>
struct SingleAttributeRecord {
  static LogicalResult setFromAttr(StringRef name, Props &props, Attribute attr,
                                   ErrorEmitter emitError) {
    auto dict = dyn_cast_or_null<DictionaryAttr>(attr);
    if (!dict) {
      if (emitError) emitError() << "expected DictionaryAttr to set properties";
      return failure();
    }
    Attribute value = dict.get(name);
    if (!value) return success();
    auto typed = dyn_cast<A>(value);
    if (!typed) {
      if (emitError)
        emitError() << "Invalid attribute `" << name << "` in property conversion: " << value;
      return failure();
    }
    props.*Field = typed;
    return success();
  }
  static Attribute asAttr(StringRef name, QorvelContext *context, const Props &props) {
    if (!(props.*Field)) return {};
    return DictionaryAttr::get(context,
                               {NamedAttribute(StringAttr::get(context, name), props.*Field)});
  }
  static void list(StringRef name, const Props &props, SmallVectorImpl<PropertyEntry> &entries) {
    if (props.*Field) entries.push_back({name, props.*Field, {}});
  }
  static std::optional<Attribute> get(StringRef name, const Props &props, StringRef key) {
    if (key == name) return Attribute(props.*Field);
    return std::nullopt;
  }
  static void set(StringRef name, Props &props, StringRef key, Attribute value) {
    if (key == name) props.*Field = dyn_cast_or_null<A>(value);
  }
  static void populate(StringRef name, QorvelContext *context, const Props &props,
                       NamedAttrList &attrs) {
    if (props.*Field) attrs.append(StringAttr::get(context, name), props.*Field);
  }
  static LogicalResult read(DialectBytecodeReader &reader, OperationState &state) {
    return reader.readAttribute(state.getOrAddProperties<Props>().*Field);
  }
};

}  // namespace qorvel::detail

#endif
