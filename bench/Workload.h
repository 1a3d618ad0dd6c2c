// The timing input: a run of matrix-multiply steps, ten operations each, seven in custom syntax
// and three instructions in the generic form. A function holds ten steps, or all of them.
#ifndef QORVEL_BENCH_WORKLOAD_H
#define QORVEL_BENCH_WORKLOAD_H

#include <string>

namespace qorvel::bench {

/// The text of about `operations` operations (a multiple of ten, at least ten).
std::string makeWorkload(long operations, bool oneFunction = false);

}  // namespace qorvel::bench

#endif
