// The `arm_sme` dialect: constructing it in a context registers everything of the dialect.
#ifndef ARM_SME_DIALECT_H
#define ARM_SME_DIALECT_H

#include <tuple>

#include "arm_sme/Attributes.h"
#include "arm_sme/Export.h"
#include "qorvel/Dialect.h"

namespace qorvel::arm_sme {
namespace detail {
struct DialectDefaults;
}

/// Loads "scf", "vector" and "memref" (unless one is being loaded at that moment), then
/// registers the three attribute classes and every operation of `arm_sme/Ops.def`.
class ARM_SME_API ArmSMEDialect : public Dialect {
 public:
  explicit ArmSMEDialect(QorvelContext *context);
  ~ArmSMEDialect() override;
  static constexpr StringRef getDialectNamespace() { return "arm_sme"; }

  /// Reads `layout<...>`, `kind<...>` or `type_size<...>` after "#arm_sme.".
  Attribute parseAttribute(DialectAsmParser &parser, Type type) const override;
  void printAttribute(Attribute attr, DialectAsmPrinter &printer) const override;

 private:
  friend struct detail::DialectDefaults;
  void initialize();

  // The defaults of the records' layout and kind properties: the attributes that `get` answers
  // for the enumerations' first values in this dialect's context, made when the dialect loads,
  // so that creating an operation needs no look-up for them (125 instructions an operation
  // reading text). Nothing changes them after that.
  std::tuple<TileSliceLayoutAttr, CombiningKindAttr> defaults_;
};

}  // namespace qorvel::arm_sme

QORVEL_DECLARE_EXPLICIT_TYPE_ID(ARM_SME_API, qorvel::arm_sme::ArmSMEDialect)

#endif
