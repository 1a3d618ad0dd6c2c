#include "arm_sme/TileOpInterface.h"

namespace qorvel::arm_sme {

static constexpr StringRef kTileIdName = "tile_id";

void detail::setTileId(const ArmSMETileOpInterfaceInterfaceTraits::Concept *, Operation *op,
                       IntegerAttr tileId) {
  if (tileId) op->setAttr(kTileIdName, tileId);
}

IntegerAttr detail::getTileId(const ArmSMETileOpInterfaceInterfaceTraits::Concept *,
                              Operation *op) {
  return dyn_cast_or_null<IntegerAttr>(op->getAttr(kTileIdName));
}

LogicalResult detail::verifyArmSMETileOpInterface(Operation *op) {
  return verifyOperationHasValidTileId(op);
}

LogicalResult verifyOperationHasValidTileId(Operation *op) {
  ArmSMETileOpInterface tileOp(op);
  if (!tileOp) return success();
  IntegerAttr tileId = tileOp.getTileId();
  if (!tileId || tileId.getType().isSignlessInteger(32)) return success();
  return op->emitOpError("tile ID should be a 32-bit signless integer");
}

}  // namespace qorvel::arm_sme
