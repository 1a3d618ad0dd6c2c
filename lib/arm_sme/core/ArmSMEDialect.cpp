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
  addOperations<CopyTileOp, GetTileOp, ZeroOp, OuterProductOp>();
  addOperations<ExtractTileSliceOp, InsertTileSliceOp, LoadTileSliceOp, StoreTileSliceOp,
                StreamingVLOp, TileLoadOp, TileStoreOp>();
#define ARM_SME_WIDENING_2WAY_FLOAT(CLASS, NAME) addOperations<CLASS>();
#define ARM_SME_WIDENING_2WAY_INT(CLASS, NAME) addOperations<CLASS>();
#define ARM_SME_WIDENING_4WAY(CLASS, NAME) addOperations<CLASS>();
#include "arm_sme/Ops.def"
  // The instruction-level operations, in the order of the list, whose last row is
  // `aarch64_sme_zero`.
#define ARM_SME_INTRINSIC(CLASS, NAME) \
  if constexpr (StringRef(NAME).starts_with("arm_sme.intr.")) addOperations<CLASS>();
#define ARM_SME_OP_NO_RECORD(CLASS, NAME, SHAPE) ARM_SME_INTRINSIC(CLASS, NAME)
#define ARM_SME_SLICE_LOAD ARM_SME_INTRINSIC
#define ARM_SME_SLICE_STORE ARM_SME_INTRINSIC
#define ARM_SME_SLICE_READ ARM_SME_INTRINSIC
#define ARM_SME_SLICE_WRITE ARM_SME_INTRINSIC
#define ARM_SME_MOP ARM_SME_INTRINSIC
#include "arm_sme/Ops.def"
#undef ARM_SME_INTRINSIC
  addOperations<aarch64_sme_zero>();
}

Attribute ArmSMEDialect::parseAttribute(DialectAsmParser &parser, Type type) const {
  return parseArmSMEAttribute(parser, type);
}

void ArmSMEDialect::printAttribute(Attribute attr, DialectAsmPrinter &printer) const {
  printArmSMEAttribute(attr, printer);
}

}  // namespace qorvel::arm_sme

QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::ArmSMEDialect)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CopyTileOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::GetTileOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::ZeroOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::OuterProductOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::OuterProductOp::Properties)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::ExtractTileSliceOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::ExtractTileSliceOp::Properties)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::InsertTileSliceOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::InsertTileSliceOp::Properties)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::LoadTileSliceOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::LoadTileSliceOp::Properties)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::StoreTileSliceOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::StoreTileSliceOp::Properties)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::StreamingVLOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::StreamingVLOp::Properties)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::TileLoadOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::TileLoadOp::Properties)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::TileStoreOp)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::TileStoreOp::Properties)
#define ARM_SME_WIDENING_TYPE_IDS(CLASS)                  \
  QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CLASS) \
  QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CLASS::Properties)
#define ARM_SME_WIDENING_2WAY_FLOAT(CLASS, NAME) ARM_SME_WIDENING_TYPE_IDS(CLASS)
#define ARM_SME_WIDENING_2WAY_INT(CLASS, NAME) ARM_SME_WIDENING_TYPE_IDS(CLASS)
#define ARM_SME_WIDENING_4WAY(CLASS, NAME) ARM_SME_WIDENING_TYPE_IDS(CLASS)
#include "arm_sme/Ops.def"
#undef ARM_SME_WIDENING_TYPE_IDS
#define ARM_SME_INTRINSIC_TYPE_IDS(CLASS, NAME)          \
  QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CLASS) \
  QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::CLASS::Properties)
#define ARM_SME_SLICE_LOAD ARM_SME_INTRINSIC_TYPE_IDS
#define ARM_SME_SLICE_STORE ARM_SME_INTRINSIC_TYPE_IDS
#define ARM_SME_SLICE_READ ARM_SME_INTRINSIC_TYPE_IDS
#define ARM_SME_SLICE_WRITE ARM_SME_INTRINSIC_TYPE_IDS
#define ARM_SME_MOP ARM_SME_INTRINSIC_TYPE_IDS
#include "arm_sme/Ops.def"
#undef ARM_SME_INTRINSIC_TYPE_IDS
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::aarch64_sme_cntsd)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::aarch64_sme_str)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::aarch64_sme_zero)
QORVEL_DEFINE_EXPLICIT_TYPE_ID(qorvel::arm_sme::aarch64_sme_zero::Properties)
