#include "arm_sme/TileOpInterface.h"

namespace qorvel::arm_sme {

static constexpr StringRef kTileIdName = "tile_id";

void detail::setTileId(const ArmSMETileOpInterfaceInterfaceTraits::Concept *, Operation *op,
                       IntegerAttr tileId) {
  if (tileId) op->setAttr(kTileIdName, tileId);
}

IntegerAttr detail::getTileId(const ArmSMETileOpInterfaceInterfaceTraits::Concept *,
                              Operation *op) {
  // Most tile operations carry no attribute at all, and none keeps a "tile_id" in its record:
  // ask the record only when it knows the name.
  for (StringAttr name : op->getName().getAttributeNames())
    if (name.getValue() == kTileIdName)
      return dyn_cast_or_null<IntegerAttr>(op->getInherentAttr(kTileIdName).value_or(Attribute()));
  DictionaryAttr attrs = op->getAttrDictionary();
  return attrs.empty() ? IntegerAttr() : dyn_cast_or_null<IntegerAttr>(attrs.get(kTileIdName));
}

static LogicalResult checkTileId(Operation *op, IntegerAttr tileId) {
  if (!tileId || tileId.getType().isSignlessInteger(32)) return success();
  return op->emitOpError("tile ID should be a 32-bit signless integer");
}

LogicalResult detail::verifyArmSMETileOpInterface(Operation *op) {
  // The interface's own verification: the operation is known to implement it, and every
  // implementation reads the tile id alike.
  return checkTileId(op, getTileId(nullptr, op));
}

LogicalResult verifyOperationHasValidTileId(Operation *op) {
  ArmSMETileOpInterface tileOp(op);
  if (!tileOp) return success();
  return checkTileId(op, tileOp.getTileId());
}

}  // namespace qorvel::arm_sme
