// The plain functions behind the operation-class pattern: group extents, editable groups,
// tile-id numbers and the checks of required properties.
#include "arm_sme/OpBase.h"

#include <algorithm>

#include "tavrin/ErrorHandling.h"

namespace qorvel::arm_sme {

// Without segments the extent alone describes the range. With them, the range also gets the
// group's index and the attribute of counts, so that resizing the group can update its count along
// with the operands.
MutableOperandRange groupMutable(Operation *op, GroupExtent extent, unsigned index,
                                 bool segmented) {
  if (!segmented) return MutableOperandRange(op, extent.first, extent.second);
  // The counts are looked up under the last registered name, so a segmented operation's record
  // must keep its segments field last.
  StringAttr name = op->getName().getAttributeNames().back();
  Attribute counts = op->getInherentAttr(name.getValue()).value_or(Attribute());
  MutableOperandRange::OperandSegment segment{index, NamedAttribute(name, counts)};
  return MutableOperandRange(op, extent.first, extent.second, {segment});
}

// Ends the program, naming the operation only when one is given, so a null operation is allowed.
void reportUnsetProperty(Operation *op, StringRef name) {
  std::string message = "the property '";
  message.append(name);
  message.append("' is unset");
  if (op) {
    message.append(" in '");
    message.append(op->getName().getStringRef());
    message.append("'");
  }
  tavrin::report_fatal_error(message);
}

// Keeps the low 32 bits whatever the attribute's width: 0x100000001 gives 1. The attribute must
// not be null.
uint32_t lowBits32(IntegerAttr attr) { return uint32_t(attr.getValue().bits); }

IntegerAttr makeI32Attr(QorvelContext *context, uint32_t value) {
  return IntegerAttr::get(IntegerType::get(context, 32), APInt{value, 32});
}

namespace {
LogicalResult requirePresent(StringRef opName, Attribute attr, StringRef name, Location loc) {
  if (attr) return success();
  return emitError(loc) << "'" << opName << "' op requires attribute '" << name << "'";
}
// Presence is tested first because the type is then read from the attribute. A signed or unsigned
// 32-bit integer type is refused as well as another width.
LogicalResult verifyI32Property(StringRef opName, IntegerAttr attr, StringRef name, Location loc) {
  if (failed(requirePresent(opName, attr, name, loc))) return failure();
  if (attr.getType().isSignlessInteger(32)) return success();
  return emitError(loc) << "'" << opName << "' op attribute '" << name
                        << "' failed to satisfy constraint: 32-bit signless integer attribute";
}
}  // namespace

// Only presence is checked here, with no test of the attribute's type as for the i32 properties.
LogicalResult verifyRequiredProperties(StringRef opName, const TypeSizeRecord &props,
                                       Location location) {
  return requirePresent(opName, props.type_size, "type_size", location);
}
LogicalResult verifyRequiredProperties(StringRef opName, const TileIdRecord &props,
                                       Location location) {
  return verifyI32Property(opName, props.tile_id, "tile_id", location);
}
LogicalResult verifyRequiredProperties(StringRef opName, const TileMaskRecord &props,
                                       Location location) {
  return verifyI32Property(opName, props.tile_mask, "tile_mask", location);
}

}  // namespace qorvel::arm_sme
