// The functions of the properties records, each one fold over a record's fields, defined once
// for every kind of record.
#include "arm_sme/Dialect.h"
#include "arm_sme/OpBase.h"
#include "arm_sme/core/Constraints.h"
#include "tavrin/ErrorHandling.h"

namespace qorvel::arm_sme::detail {

// The name that every function here writes. The older spelling is only accepted on input, by
// setPropertiesFromAttr, getInherentAttr and setInherentAttr; setFromParsedAttr does not take it.
constexpr StringRef kSegmentsName = "operandSegmentSizes";
constexpr StringRef kOldSegmentsName = "operand_segment_sizes";

template <class R, class A>
constexpr StringRef nameOf(const DefaultedField<R, A> &f) {
  return f.name;
}
template <class R, class A>
constexpr StringRef nameOf(const RequiredField<R, A> &f) {
  return f.name;
}
// The name comes from the field's kind rather than from the field itself, so all records spell
// their segment counts alike.
template <class R, size_t N>
constexpr StringRef nameOf(const SegmentsField<R, N> &) {
  return kSegmentsName;
}

/// The constraint that an attribute field's class is checked with.
template <class A>
const AttrConstraint &constraintFor() {
  // The last branch takes every class not named above it, so a new attribute class that is not an
  // i32 integer needs its own branch.
  if constexpr (std::is_same_v<A, TileSliceLayoutAttr>)
    return kLayoutAttr;
  else if constexpr (std::is_same_v<A, CombiningKindAttr>)
    return kCombiningKindAttr;
  else if constexpr (std::is_same_v<A, TypeSizeAttr>)
    return kTypeSizeAttr;
  else
    return kI32Attr;
}

// Left undefined for other types, so that a new kind of field fails to compile until its traits
// are given.
template <class Field>
struct FieldTraits;
template <class R, class A>
struct FieldTraits<DefaultedField<R, A>> {
  using Attr = A;
  // A defaulted field may be unset: populateDefaults fills it, and the bytecode functions treat it
  // as optional.
  static constexpr bool isAttribute = true, isDefaulted = true;
};
template <class R, class A>
struct FieldTraits<RequiredField<R, A>> {
  using Attr = A;
  // A required field has no default, and write stops the program when it is unset.
  static constexpr bool isAttribute = true, isDefaulted = false;
};
template <class R, size_t N>
struct FieldTraits<SegmentsField<R, N>> {
  static constexpr bool isAttribute = false, isDefaulted = false;
  // The number of operand groups, which setInherentAttr demands of a new value.
  static constexpr size_t size = N;
};

/// Calls `visit` on each field in order until one fails.
template <class Record, class Visit>
LogicalResult forEachField(Visit &&visit) {
  // The && fold stops at the first failure, and `result` then holds that failure. A record without
  // fields gives success.
  LogicalResult result = success();
  std::apply([&](const auto &...field) { (void)((succeeded(result = visit(field))) && ...); },
             Record::fields());
  return result;
}
template <class Record, class Visit>
void forEachFieldAlways(Visit &&visit) {
  // The comma fold visits from left to right, so lists, dictionaries and bytecode built through it
  // follow the order of the record's fields.
  std::apply([&](const auto &...field) { (visit(field), ...); }, Record::fields());
}

/// The defaults the dialect made when it loaded.
struct DialectDefaults {
  template <class A>
  static A get(const ArmSMEDialect &dialect) {
    // The default is picked by its type, which compiles only while each attribute class occurs
    // exactly once among the dialect's defaults.
    return std::get<A>(dialect.defaults_);
  }
};

}  // namespace qorvel::arm_sme::detail

namespace qorvel::arm_sme {

template <class Record>
ArrayRef<StringRef> RecordFunctions<Record>::getAttributeNames() {
  // The array is static because the returned ArrayRef only points at it. Its order is that of the
  // fields, on which groupMutable and verifyInherentAttrs depend.
  static constexpr auto names = std::apply(
      [](const auto &...field) {
        return std::array<StringRef, sizeof...(field)>{detail::nameOf(field)...};
      },
      Record::fields());
  return names;
}

// The lenient conversion: a missing entry leaves its member as it was and an unknown key is
// ignored. Fields are stored one at a time, so after a failure the earlier ones keep their new
// values.
template <class Record>
LogicalResult RecordFunctions<Record>::setPropertiesFromAttr(Record &props, Attribute attr,
                                                             ErrorEmitter emitError) {
  // A null attribute is refused just like one of another class, so a caller with nothing to set
  // must pass an empty dictionary.
  auto dict = dyn_cast_or_null<DictionaryAttr>(attr);
  if (!dict) {
    if (emitError) emitError() << "expected DictionaryAttr to set properties";
    return failure();
  }
  return detail::forEachField<Record>([&](const auto &field) -> LogicalResult {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isAttribute) {
      Attribute value = dict.get(field.name);
      if (!value) return success();
      auto typed = dyn_cast<typename Traits::Attr>(value);
      if (!typed) {
        if (emitError)
          emitError() << "Invalid attribute `" << field.name
                      << "` in property conversion: " << value;
        return failure();
      }
      props.*field.member = typed;
      return success();
    } else {
      Attribute value = dict.get(detail::kSegmentsName);
      // The old spelling is read only when the current one is missing, so the current one wins
      // where both are present.
      if (!value) value = dict.get(detail::kOldSegmentsName);
      if (!value) return success();
      // Puts the property's name before the message of the conversion. It calls emitError, so it
      // is handed on only when there is an emitter; otherwise an empty one keeps the conversion
      // silent.
      auto prefixed = [&]() -> InFlightDiagnostic {
        InFlightDiagnostic diag = emitError();
        diag << "for `operandSegmentSizes`: ";
        return diag;
      };
      auto &counts = props.*field.member;
      // The conversion writes straight into the record's own array through this view.
      return convertFromAttribute(MutableArrayRef<int32_t>(counts.data(), counts.size()), value,
                                  emitError ? ErrorEmitter(prefixed) : ErrorEmitter());
    }
  });
}

// The strict conversion for parsed text: unlike setPropertiesFromAttr, it needs an entry for every
// field, defaulted ones included, and refuses keys that no field has.
template <class Record>
LogicalResult RecordFunctions<Record>::setFromParsedAttr(Record &props, Attribute attr,
                                                         ErrorEmitter emitError) {
  auto dict = dyn_cast_or_null<DictionaryAttr>(attr);
  if (!dict) {
    if (emitError) emitError() << "expected DictionaryAttr to set properties";
    return failure();
  }
  LogicalResult stored = detail::forEachField<Record>([&](const auto &field) -> LogicalResult {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    StringRef name = detail::nameOf(field);
    Attribute value = dict.get(name);
    if (!value) {
      if (emitError)
        emitError() << "expected key entry for " << name << " in DictionaryAttr to set Properties.";
      return failure();
    }
    if constexpr (Traits::isAttribute) {
      auto typed = dyn_cast<typename Traits::Attr>(value);
      if (!typed) {
        if (emitError)
          emitError() << "Invalid attribute `" << name << "` in property conversion: " << value;
        return failure();
      }
      props.*field.member = typed;
      return success();
    } else {
      auto &counts = props.*field.member;
      return convertFromAttribute(MutableArrayRef<int32_t>(counts.data(), counts.size()), value,
                                  emitError);
    }
  });
  if (failed(stored)) return failure();
  // Unknown keys are looked for only after all fields are stored, so a missing or mistyped field
  // is reported first, and a record refused for an unknown key has already been changed.
  ArrayRef<StringRef> expected = getAttributeNames();
  for (const NamedAttribute &entry : dict) {
    if (tavrin::is_contained(expected, entry.getNameRef())) continue;
    if (emitError)
      emitError() << "unknown key '" << shownText(entry.getNameRef())
                  << "' when parsing properties dictionary";
    return failure();
  }
  return success();
}

// Unset attributes are left out, so setPropertiesFromAttr can read the result back while
// setFromParsedAttr would miss their keys. Segment counts are always written.
template <class Record>
Attribute RecordFunctions<Record>::getPropertiesAsAttr(QorvelContext *context,
                                                       const Record &props) {
  SmallVector<NamedAttribute, 2> entries;
  detail::forEachFieldAlways<Record>([&](const auto &field) {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isAttribute) {
      if (props.*field.member)
        entries.emplace_back(StringAttr::get(context, field.name), props.*field.member);
    } else {
      entries.emplace_back(StringAttr::get(context, detail::kSegmentsName),
                           DenseI32ArrayAttr::get(context, props.*field.member));
    }
  });
  // Reached with no entries only when the record has no segments and all its attributes are unset;
  // the answer is then a null attribute, not an empty dictionary.
  if (entries.empty()) return {};
  return DictionaryAttr::get(context, entries);
}

// Creates no attribute for the counts: the entry points into `props`, so the record must outlive
// the entries and keep its counts unchanged while they are read.
template <class Record>
void RecordFunctions<Record>::listProperties(const Record &props,
                                             SmallVectorImpl<PropertyEntry> &entries) {
  detail::forEachFieldAlways<Record>([&](const auto &field) {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isAttribute) {
      if (props.*field.member) entries.push_back({field.name, props.*field.member, {}});
    } else {
      const auto &counts = props.*field.member;
      entries.push_back(
          {detail::kSegmentsName, {}, ArrayRef<int32_t>(counts.data(), counts.size())});
    }
  });
}

// Attributes are hashed by their pointer, not their content. That is enough because attributes are
// uniqued in their context, but the value means nothing in another run and must not be stored.
// Counts are hashed by value.
template <class Record>
hash_code RecordFunctions<Record>::computePropertiesHash(const Record &props) {
  auto part = [&](const auto &field) -> uint64_t {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isAttribute)
      return tavrin::hash_value((props.*field.member).getAsOpaquePointer());
    else
      return tavrin::hash_combine_range((props.*field.member).begin(), (props.*field.member).end());
  };
  return std::apply([&](const auto &...field) { return tavrin::hash_combine(part(field)...); },
                    Record::fields());
}

// Tells two cases apart: an empty optional means that no field has this name, while an optional
// holding a null attribute means that the field exists but is unset.
template <class Record>
std::optional<Attribute> RecordFunctions<Record>::getInherentAttr(QorvelContext *context,
                                                                  const Record &props,
                                                                  StringRef name) {
  std::optional<Attribute> result;
  detail::forEachFieldAlways<Record>([&](const auto &field) {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isAttribute) {
      if (name == field.name) result = Attribute(props.*field.member);
    } else {
      // The counts are plain integers in the record, so asking for them makes an attribute in the
      // context on each call.
      if (name == detail::kSegmentsName || name == detail::kOldSegmentsName)
        result = DenseI32ArrayAttr::get(context, props.*field.member);
    }
  });
  return result;
}

// Reports nothing, and treats unsuitable values by kind of field: an attribute field is cleared by
// a null value or one of another class, while segment counts keep their old values.
template <class Record>
void RecordFunctions<Record>::setInherentAttr(Record &props, StringRef name, Attribute value) {
  detail::forEachFieldAlways<Record>([&](const auto &field) {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isAttribute) {
      if (name == field.name) props.*field.member = dyn_cast_or_null<typename Traits::Attr>(value);
    } else {
      if (name != detail::kSegmentsName && name != detail::kOldSegmentsName) return;
      auto counts = dyn_cast_or_null<DenseI32ArrayAttr>(value);
      // With three groups, an array of two or four counts is ignored as a whole, so the record
      // never holds a partly replaced set.
      if (!counts || counts.size() != Traits::size) return;
      for (size_t i = 0; i < Traits::size; ++i) (props.*field.member)[i] = counts[i];
    }
  });
}

// Appends to what `attrs` already holds. Unset attributes are skipped, so a null value never
// enters the list.
template <class Record>
void RecordFunctions<Record>::populateInherentAttrs(QorvelContext *context, const Record &props,
                                                    NamedAttrList &attrs) {
  detail::forEachFieldAlways<Record>([&](const auto &field) {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isAttribute) {
      if (props.*field.member)
        attrs.append(StringAttr::get(context, field.name), props.*field.member);
    } else {
      attrs.append(StringAttr::get(context, detail::kSegmentsName),
                   DenseI32ArrayAttr::get(context, props.*field.member));
    }
  });
}

// Looks at the record's first field, and only when it is an attribute. An attribute that is not in
// the list passes, since this checks the form of what is given and not its presence.
template <class Record>
LogicalResult RecordFunctions<Record>::verifyInherentAttrs(OperationName name, NamedAttrList &attrs,
                                                           ErrorEmitter emitError) {
  const auto &first = std::get<0>(Record::fields());
  using Traits = detail::FieldTraits<std::decay_t<decltype(first)>>;
  if constexpr (Traits::isAttribute) {
    ArrayRef<StringAttr> registered = name.getAttributeNames();
    // The operation's registered name is preferred; the field's own name serves when the operation
    // has registered none.
    StringRef firstName = registered.empty() ? first.name : registered.front().getValue();
    if (Attribute attr = attrs.get(firstName))
      return detail::constraintFor<typename Traits::Attr>()(attr, firstName, emitError);
  }
  return success();
}

// Fills only what is unset, so values given by the caller survive and a second call changes
// nothing.
template <class Record>
void RecordFunctions<Record>::populateDefaults(OperationName name, Record &props) {
  detail::forEachFieldAlways<Record>([&](const auto &field) {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isDefaulted) {
      using A = typename Traits::Attr;
      // Leaves the visit of this field only; the remaining fields are still visited.
      if (props.*field.member) return;
      // The dialect keeps the defaults; an operation of another dialect made of these records
      // finds them in its context.
      const Dialect *dialect = name.getDialect();
      // The type id is compared before the static_cast, which would be invalid for any other
      // dialect. The fallback makes the attribute from a value-initialized ValueType; for an
      // enumeration that is number 0, such as horizontal for a layout.
      props.*field.member =
          dialect && dialect->getTypeID() == TypeID::get<ArmSMEDialect>()
              ? detail::DialectDefaults::get<A>(*static_cast<const ArmSMEDialect *>(dialect))
              : A::get(name.getContext(), typename A::ValueType{});
    }
  });
}

// Reads the fields in the order in which write emits them, with no names in between. Reordering a
// record's fields, or turning a required one into a defaulted one, therefore changes the format.
template <class Record>
LogicalResult RecordFunctions<Record>::read(DialectBytecodeReader &reader, Record &props) {
  return detail::forEachField<Record>([&](const auto &field) -> LogicalResult {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isDefaulted) {
      return reader.readOptionalAttribute(props.*field.member);
    } else if constexpr (Traits::isAttribute) {
      return reader.readAttribute(props.*field.member);
    } else {
      auto &counts = props.*field.member;
      // From version 6 on the counts are a sparse array; before that they are a whole attribute.
      // The test must match the one in write.
      if (reader.getBytecodeVersion() >= 6)
        return reader.readSparseArray(MutableArrayRef<int32_t>(counts.data(), counts.size()));
      DenseI32ArrayAttr array;
      if (failed(reader.readAttribute(array))) return failure();
      // A longer array would run past the end of the record's counts. A shorter one is accepted
      // and fills the front: two values read into three counts leave the third as it was.
      if (array.size() > counts.size())
        return reader.emitError("size mismatch for operand/result_segment_size");
      for (size_t i = 0; i < array.size(); ++i) counts[i] = array[i];
      return success();
    }
  });
}

// The counterpart of read, which must take the same branch for each kind of field and each
// version.
template <class Record>
void RecordFunctions<Record>::write(DialectBytecodeWriter &writer, Operation *op,
                                    const Record &props) {
  detail::forEachFieldAlways<Record>([&](const auto &field) {
    using Traits = detail::FieldTraits<std::decay_t<decltype(field)>>;
    if constexpr (Traits::isDefaulted) {
      writer.writeOptionalAttribute(props.*field.member);
    } else if constexpr (Traits::isAttribute) {
      // An unset required attribute ends the program here, before a null attribute reaches the
      // writer; read has no way to take one back.
      if (!(props.*field.member)) reportUnsetProperty(op, field.name);
      writer.writeAttribute(props.*field.member);
    } else {
      const auto &counts = props.*field.member;
      if (writer.getBytecodeVersion() >= 6)
        writer.writeSparseArray(ArrayRef<int32_t>(counts.data(), counts.size()));
      else
        writer.writeAttribute(DenseI32ArrayAttr::get(op->getContext(), counts));
    }
  });
}

// The member functions are defined in this source file, so each kind of record must be
// instantiated here, or code elsewhere that uses it fails to link.
template class RecordFunctions<LayoutRecord>;
template class RecordFunctions<LayoutSegmentsRecord>;
template class RecordFunctions<TypeSizeRecord>;
template class RecordFunctions<KindSegmentsRecord>;
template class RecordFunctions<SegmentsRecord>;
template class RecordFunctions<TileIdRecord>;
template class RecordFunctions<TileMaskRecord>;

// Copies the listed attributes into the record that `record` refers to. Entries missing from the
// list leave the record's members alone, so defaults have to be filled in separately.
void convertAttributesToProperties(OperationState &state, PropertyRef record) {
  // Without its dialect the name has no model and the operation no record: the attributes stay
  // in the list, to become the operation's own.
  if (!state.name.isRegistered()) return;
  DictionaryAttr dict = state.attributes.getDictionary(state.getContext());
  OperationName::Impl *model = state.name.getImpl();
  // The empty emitter means that no diagnostic explains a failure; an attribute of the wrong class
  // under a known name ends the program with this message alone.
  if (failed(model->setPropertiesFromAttr(state.name, record, dict, ErrorEmitter())))
    tavrin::report_fatal_error("Property conversion failed.");
}

void reportFailedInference() { tavrin::report_fatal_error("Failed to infer result type(s)."); }

}  // namespace qorvel::arm_sme
