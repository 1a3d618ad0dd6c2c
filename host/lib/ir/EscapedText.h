// Bytes of an input as the host's messages show them, so that what a file holds reaches a
// terminal as text it can read and never as control bytes.
#ifndef QORVEL_IR_ESCAPEDTEXT_H
#define QORVEL_IR_ESCAPEDTEXT_H

#include <string>

#include "tavrin/ADT.h"

namespace qorvel::detail {

/// Printable ASCII stays as it is; every other byte becomes `\x` and two lowercase hex digits,
/// a tab too unless `keepTabs` (an echoed line keeps its tabs, for the caret under it).
std::string escapeText(tavrin::StringRef bytes, bool keepTabs = false);

}  // namespace qorvel::detail

#endif
