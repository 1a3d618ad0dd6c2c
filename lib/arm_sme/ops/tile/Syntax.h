// What the text of the tile operations has in common: the layout clause, and an attribute
// dictionary whose inherent entries are checked as soon as it is read. Internal to the library.
#ifndef ARM_SME_OPS_TILE_SYNTAX_H
#define ARM_SME_OPS_TILE_SYNTAX_H

#include <optional>

#include "arm_sme/OpBase.h"

namespace qorvel::arm_sme {

/// Reads `layout<vertical>` (or `layout #arm_sme.layout<vertical>`) into `layout` when the
/// keyword "layout" comes next; otherwise leaves `layout` alone.
ParseResult parseOptionalLayoutClause(OpAsmParser &parser, TileSliceLayoutAttr &layout);

/// Writes ` layout<...>` for a layout other than `Horizontal`. A cleared layout reads as
/// `Horizontal` and writes nothing.
void printLayoutClause(OpAsmPrinter &printer, TileSliceLayoutAttr layout);

/// An operation's check of the inherent entries of an attribute list (`verifyInherentAttrs`).
using InherentAttrCheck = LogicalResult (*)(OperationName, NamedAttrList &, ErrorEmitter);

/// Reads an optional attribute dictionary into the state, then checks its inherent entries.
/// A failing check is reported where the dictionary began, led by "'NAME' op ".
ParseResult parseCheckedAttrDict(OpAsmParser &parser, OperationState &state,
                                 InherentAttrCheck check);

/// Reads an operand when one comes next; `operand` stays empty otherwise.
ParseResult parseOptionalOperand(OpAsmParser &parser,
                                 std::optional<OpAsmParser::UnresolvedOperand> &operand);

}  // namespace qorvel::arm_sme

#endif
