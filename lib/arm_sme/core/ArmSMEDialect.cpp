// The dialect's construction: its dependent dialects, attributes and all its operations, in
// the order of the operation list. This is the one file that looks back at the operations.
#include "arm_sme/ArmSME.h"

namespace qorvel::arm_sme {

namespace {
template <class D>
void loadDependent(QorvelContext *context) {
  // A dialect being loaded right now (one that loads this one, say) is skipped.
  if (!context->isDialectLoading(D::getDialectNamespace())) context->getOrLoadDialect<D>();
}
}  // namespace

ArmSMEDialect::ArmSMEDialect(QorvelContext *context)
    : Dialect(getDialectNamespace(), context, TypeID::get<ArmSMEDialect>()) {
  loadDependent<scf::SCFDialect>(context);
  loadDependent<vector::VectorDialect>(context);
  loadDependent<memref::MemRefDialect>(context);
  initialize();
}

ArmSMEDialect::~ArmSMEDialect() = default;

void ArmSMEDialect::initialize() {
  addAttribute<TileSliceLayoutAttr>();
  addAttribute<CombiningKindAttr>();
  addAttribute<TypeSizeAttr>();
  QorvelContext *context = getContext();
  defaults_ = {TileSliceLayoutAttr::get(context, {}), CombiningKindAttr::get(context, {})};
#define ARM_SME_OP(CLASS, NAME, SHAPE) RegisteredOperationName::insert<CLASS>(*this);
#include "arm_sme/Ops.def"
}

Attribute ArmSMEDialect::parseAttribute(DialectAsmParser &parser, Type type) const {
  return parseArmSMEAttribute(parser, type);
}

void ArmSMEDialect::printAttribute(Attribute attr, DialectAsmPrinter &printer) const {
  printArmSMEAttribute(attr, printer);
}

}  // namespace qorvel::arm_sme

QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::ArmSMEDialect)
#define ARM_SME_OP_NO_RECORD(CLASS, NAME, SHAPE) \
  QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CLASS)
#define ARM_SME_OP(CLASS, NAME, SHAPE)                   \
  QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CLASS) \
  QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CLASS::Properties)
#include "arm_sme/Ops.def"
