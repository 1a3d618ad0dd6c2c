// The interface of the operations that act on one whole ZA tile, and the tile-id check.
#ifndef ARM_SME_TILEOPINTERFACE_H
#define ARM_SME_TILEOPINTERFACE_H

#include "arm_sme/Export.h"
#include "qorvel/Interfaces.h"

namespace qorvel::arm_sme {
namespace detail {

struct ArmSMETileOpInterfaceInterfaceTraits {
  static constexpr StringRef name = "qorvel::arm_sme::ArmSMETileOpInterface";
  struct Concept {
    void (*setTileId)(const Concept *, Operation *, IntegerAttr);
    IntegerAttr (*getTileId)(const Concept *, Operation *);
    VectorType (*getTileType)(const Concept *, Operation *);
  };
};

/// The tile id's home, the attribute "tile_id", is the same for every tile operation.
ARM_SME_API void setTileId(const ArmSMETileOpInterfaceInterfaceTraits::Concept *, Operation *op,
                           IntegerAttr tileId);
ARM_SME_API IntegerAttr getTileId(const ArmSMETileOpInterfaceInterfaceTraits::Concept *,
                                  Operation *op);

/// The interface's verifier: `verifyOperationHasValidTileId`.
ARM_SME_API LogicalResult verifyArmSMETileOpInterface(Operation *op);

}  // namespace detail

/// An operation that acts on one whole ZA tile. A tile allocator gives it a tile id, kept in
/// its attribute "tile_id" as a 32-bit signless integer. A handle made from an operation that
/// lacks the interface is null; call nothing on it.
class ArmSMETileOpInterface
    : public OpInterface<ArmSMETileOpInterface, detail::ArmSMETileOpInterfaceInterfaceTraits> {
 public:
  using OpInterface::OpInterface;

  /// Sets "tile_id"; a null attribute changes nothing.
  void setTileId(IntegerAttr tileId) { getImpl()->setTileId(getImpl(), getOperation(), tileId); }
  /// The "tile_id" attribute when it is an integer attribute; otherwise null.
  IntegerAttr getTileId() { return getImpl()->getTileId(getImpl(), getOperation()); }
  /// The type of the tile the operation acts on; null when the operation, not yet verified,
  /// has no value of vector type there.
  VectorType getTileType() { return getImpl()->getTileType(getImpl(), getOperation()); }

  /// Implements the interface for an operation class, whose `getTileType()` names its tile,
  /// and runs the tile-id check as the class's verification step.
  template <class ConcreteOp>
  class Trait : public OpTrait::TraitBase<ConcreteOp, Trait> {
   public:
    static constexpr bool isInterfaceTrait = true;
    static TypeID getInterfaceID() { return ArmSMETileOpInterface::getInterfaceID(); }
    static LogicalResult verifyTrait(Operation *op) {
      return detail::verifyArmSMETileOpInterface(op);
    }
    static void *makeConcept() {
      return ::qorvel::detail::makeConcept(Concept{
          &detail::setTileId, &detail::getTileId, [](const Concept *, Operation *op) -> VectorType {
            return ConcreteOp(op).getTileType();
          }});
    }

    void setTileId(IntegerAttr tileId) { detail::setTileId(nullptr, this->getOperation(), tileId); }
    IntegerAttr getTileId() { return detail::getTileId(nullptr, this->getOperation()); }
  };
};

/// Succeeds unless the operation is a tile operation whose "tile_id" is an integer attribute of
/// another type than the 32-bit signless integer; that reports "tile ID should be a 32-bit
/// signless integer" on the operation.
ARM_SME_API LogicalResult verifyOperationHasValidTileId(Operation *op);

}  // namespace qorvel::arm_sme

#endif
