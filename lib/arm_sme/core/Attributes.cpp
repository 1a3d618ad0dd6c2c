#include "arm_sme/Attributes.h"

#include <string>

#include "arm_sme/core/EnumKeywords.h"

QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::TileSliceLayoutAttr)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CombiningKindAttr)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::TypeSizeAttr)

namespace qorvel::arm_sme {
namespace {

/// How the diagnostics of an attribute's parser name the attribute and its enumeration.
template <class E>
struct EnumAttrNames;
template <>
struct EnumAttrNames<TileSliceLayout> {
  static constexpr StringRef definition = "ArmSME_TileSliceLayoutAttr";
  static constexpr StringRef enumeration = "::qorvel::arm_sme::TileSliceLayout";
};
template <>
struct EnumAttrNames<CombiningKind> {
  static constexpr StringRef definition = "ArmSME_CombiningKindAttr";
  static constexpr StringRef enumeration = "::qorvel::arm_sme::CombiningKind";
};
template <>
struct EnumAttrNames<TypeSize> {
  static constexpr StringRef definition = "ArmSME_TypeSizeAttr";
  static constexpr StringRef enumeration = "::qorvel::arm_sme::TypeSize";
};

struct EnumAttrText {
  StringRef definition;
  StringRef enumeration;
  ArrayRef<StringRef> keywords;
};

template <class E>
EnumAttrText textOf() {
  return {EnumAttrNames<E>::definition, EnumAttrNames<E>::enumeration, detail::keywordsOf<E>()};
}

/// Reads `<keyword>` and answers the keyword's index. A value that is missing or names no
/// keyword gets its specific error and then the attribute's parameter error.
std::optional<uint32_t> parseEnumBody(AsmParser &parser, const EnumAttrText &text) {
  if (parser.parseLess()) return std::nullopt;
  SMLoc valueLoc = parser.getCurrentLocation();
  std::string keyword;
  if (succeeded(parser.parseKeywordOrString(&keyword))) {
    if (std::optional<uint32_t> index = detail::findKeyword(text.keywords, keyword)) {
      if (parser.parseGreater()) return std::nullopt;
      return index;
    }
    InFlightDiagnostic diag = parser.emitError(valueLoc, "expected ");
    diag << text.enumeration << " to be one of: ";
    for (size_t i = 0; i < text.keywords.size(); ++i) diag << (i ? ", " : "") << text.keywords[i];
  }
  parser.emitError(parser.getCurrentLocation())
      << "failed to parse " << text.definition << " parameter 'value' which is to be a `"
      << text.enumeration << "`";
  return std::nullopt;
}

template <class A>
bool printAs(Attribute attr, AsmPrinter &printer) {
  auto typed = dyn_cast_or_null<A>(attr);
  if (!typed) return false;
  printer << A::getMnemonic();
  typed.print(printer);
  return true;
}

/// The dialect's attribute classes, in the order in which mnemonics are tried.
template <class... Attrs>
struct AttributeList {
  static constexpr StringRef mnemonics[] = {Attrs::getMnemonic()...};

  /// The parse of the class with that mnemonic; `found` tells whether one has it.
  static Attribute parse(StringRef mnemonic, AsmParser &parser, Type type, bool &found) {
    Attribute result;
    found =
        ((mnemonic == Attrs::getMnemonic() && (result = Attrs::parse(parser, type), true)) || ...);
    return result;
  }
  static void print(Attribute attr, AsmPrinter &printer) {
    (void)(printAs<Attrs>(attr, printer) || ...);
  }
};
using DialectAttributes = AttributeList<TileSliceLayoutAttr, CombiningKindAttr, TypeSizeAttr>;

}  // namespace

namespace detail {

template <class Derived, class E>
Derived EnumAttr<Derived, E>::get(QorvelContext *context, E value) {
  return Derived(qorvel::detail::getAttributeStorage<ImplType>(context, TypeID::get<Derived>(),
                                                               value, Derived::name));
}

template <class Derived, class E>
Attribute EnumAttr<Derived, E>::parse(AsmParser &parser, Type) {
  std::optional<uint32_t> index = parseEnumBody(parser, textOf<E>());
  if (!index) return {};
  return get(parser.getContext(), static_cast<E>(*index));
}

template <class Derived, class E>
void EnumAttr<Derived, E>::print(AsmPrinter &printer) const {
  printer << '<' << stringifyEnum(getValue()) << '>';
}

template class EnumAttr<TileSliceLayoutAttr, TileSliceLayout>;
template class EnumAttr<CombiningKindAttr, CombiningKind>;
template class EnumAttr<TypeSizeAttr, TypeSize>;

}  // namespace detail

Attribute parseArmSMEAttribute(DialectAsmParser &parser, Type type) {
  SMLoc loc = parser.getCurrentLocation();
  StringRef mnemonic;
  if (parser.parseOptionalKeyword(&mnemonic)) return {};
  if (mnemonic.empty()) {
    parser.codeCompleteExpectedTokens(DialectAttributes::mnemonics);
  } else {
    bool found = false;
    Attribute result = DialectAttributes::parse(mnemonic, parser, type, found);
    if (found) return result;
  }
  parser.emitError(loc) << "unknown attribute `" << shownText(mnemonic) << "` in dialect `arm_sme`";
  return {};
}

void printArmSMEAttribute(Attribute attr, DialectAsmPrinter &printer) {
  DialectAttributes::print(attr, printer);
}

}  // namespace qorvel::arm_sme
