// The dialect's enum attributes: `#arm_sme.layout<vertical>`, `#arm_sme.kind<sub>` and
// `#arm_sme.type_size<double>`.
#ifndef ARM_SME_ATTRIBUTES_H
#define ARM_SME_ATTRIBUTES_H

#include "arm_sme/Enums.h"
#include "arm_sme/Export.h"
#include "qorvel/Context.h"
#include "qorvel/Dialect.h"
#include "qorvel/OpAsm.h"

namespace qorvel::arm_sme {
class TileSliceLayoutAttr;
class CombiningKindAttr;
class TypeSizeAttr;
}  // namespace qorvel::arm_sme

QORVEL_DECLARE_EXPLICIT_TYPE_ID(ARM_SME_API, qorvel::arm_sme::TileSliceLayoutAttr)
QORVEL_DECLARE_EXPLICIT_TYPE_ID(ARM_SME_API, qorvel::arm_sme::CombiningKindAttr)
QORVEL_DECLARE_EXPLICIT_TYPE_ID(ARM_SME_API, qorvel::arm_sme::TypeSizeAttr)

namespace qorvel::arm_sme {
namespace detail {

/// The storage of an enum attribute: the value alone, uniqued per context.
template <class E>
struct EnumAttrStorage : qorvel::detail::AttributeStorage {
  using KeyTy = E;
  E value;

  static hash_code hashKey(const KeyTy &key) {
    return tavrin::hash_value(static_cast<uint32_t>(key));
  }
  bool operator==(const KeyTy &key) const { return value == key; }
  static EnumAttrStorage *construct(Arena &arena, const KeyTy &key) {
    auto *storage =
        new (arena.allocate(sizeof(EnumAttrStorage), alignof(EnumAttrStorage))) EnumAttrStorage();
    storage->value = key;
    return storage;
  }
};

using TileSliceLayoutAttrStorage = EnumAttrStorage<TileSliceLayout>;
using CombiningKindAttrStorage = EnumAttrStorage<CombiningKind>;
using TypeSizeAttrStorage = EnumAttrStorage<TypeSize>;

/// What the three enum attributes share. `Derived` supplies `name`, "arm_sme." followed by the
/// mnemonic. The members are instantiated in the library for the three classes below.
template <class Derived, class E>
class ARM_SME_API EnumAttr : public Attribute {
 public:
  using Attribute::Attribute;
  using ImplType = EnumAttrStorage<E>;
  using ValueType = E;

  /// The attribute of that value in the context, made on first request. The value is not
  /// checked: one outside the enumeration prints as `<>`.
  static Derived get(QorvelContext *context, E value);
  E getValue() const { return static_cast<const ImplType *>(impl_)->value; }

  /// Reads the short form, the keyword in angle brackets (`<vertical>`, or `<"vertical">`).
  /// Returns null after reporting; the type is ignored.
  static Attribute parse(AsmParser &parser, Type type);
  /// Writes the short form.
  void print(AsmPrinter &printer) const;

  /// The name without the dialect's prefix, as it follows `#arm_sme.` in text.
  static constexpr StringRef getMnemonic() {
    return Derived::name.substr(Derived::name.find('.') + 1);
  }
  static bool classof(Attribute attr) { return attr && attr.getTypeID() == TypeID::get<Derived>(); }
};

}  // namespace detail

/// The layout of a tile slice, the `layout` of the tile load, store and slice operations.
class ARM_SME_API TileSliceLayoutAttr
    : public detail::EnumAttr<TileSliceLayoutAttr, TileSliceLayout> {
 public:
  using EnumAttr::EnumAttr;
  static constexpr StringRef name = "arm_sme.layout";
};

/// The combining kind of an outer product, its `kind`.
class ARM_SME_API CombiningKindAttr : public detail::EnumAttr<CombiningKindAttr, CombiningKind> {
 public:
  using EnumAttr::EnumAttr;
  static constexpr StringRef name = "arm_sme.kind";
};

/// An element size, the `type_size` of `arm_sme.streaming_vl`.
class ARM_SME_API TypeSizeAttr : public detail::EnumAttr<TypeSizeAttr, TypeSize> {
 public:
  using EnumAttr::EnumAttr;
  static constexpr StringRef name = "arm_sme.type_size";
};

/// The dialect's attribute parser: reads the text after `#arm_sme.`, a mnemonic and the short
/// form. An unknown mnemonic reports "unknown attribute `M` in dialect `arm_sme`". At a
/// completion point it offers the three mnemonics. Returns null after reporting.
ARM_SME_API Attribute parseArmSMEAttribute(DialectAsmParser &parser, Type type);
/// The dialect's attribute printer: writes the mnemonic and the short form of one of the three
/// attributes, and nothing for any other attribute.
ARM_SME_API void printArmSMEAttribute(Attribute attr, DialectAsmPrinter &printer);

}  // namespace qorvel::arm_sme

#endif
