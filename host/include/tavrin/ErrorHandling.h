// The one way the host and the dialect stop the process.
#ifndef TAVRIN_ERRORHANDLING_H
#define TAVRIN_ERRORHANDLING_H

#include <string_view>

#include "tavrin/Hashing.h"

namespace tavrin {

/// Writes "fatal error: " and the message to standard error and aborts. Used where a call has no
/// answer, never for bad input.
[[noreturn]] TAVRIN_API void report_fatal_error(std::string_view message);

}  // namespace tavrin

#endif
