// New types and attributes only, as a program makes them that reads constants and shapes it has
// not seen before: integers of i64 and i32, a string, a memref, a vector, a dictionary of one
// entry.
#ifndef QORVEL_BENCH_STORAGES_H
#define QORVEL_BENCH_STORAGES_H

#include <array>

#include "qorvel/Attributes.h"
#include "qorvel/Types.h"

namespace qorvel::bench {

/// How many storages `makeStorages` asks for.
constexpr int kStoragesPerNumber = 6;

/// The storages of `number`, all of them new in a context that has not been asked for that
/// number before: an i64 and an i32 integer attribute, a string attribute, a memref type, a
/// vector type and a dictionary of one entry. Numbers from 0 to 2^30 give different storages.
std::array<const void *, kStoragesPerNumber> makeStorages(QorvelContext *context, long number);

}  // namespace qorvel::bench

#endif
