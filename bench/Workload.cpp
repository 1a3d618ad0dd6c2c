// The timing input, step by step.
#include "Workload.h"

#include <algorithm>

namespace qorvel::bench {

namespace {
// Generates the text of functions that cycle through four combinations of element types.
// makeWorkload turns the operation count into steps and functions, then calls appendFunction once
// for each function number. That call picks a table row by the number, spells the types once and
// appends the steps, each of which passes its tile from one operation to the next. The same
// arguments give the same text.
struct Kernel {
  const char *element;
  int rows;
  const char *narrow;
  // Equals rows times the ways of the widening operation: 4 x 2 = 8 for f16 into f32, 2 x 4 = 8
  // for i16 into i64.
  int length;
  const char *widening;
};
// tile element, tile rows, input element, input length, widening operation
constexpr Kernel kKernels[] = {
    {"f32", 4, "f16", 8, "fmopa_2way"},
    {"i32", 4, "i8", 16, "smopa_4way"},
    {"i64", 2, "i16", 8, "umopa_4way"},
    {"f32", 4, "bf16", 8, "fmops_2way"},
};
constexpr long kStepsPerFunction = 10;

void appendFunction(std::string &out, long number, long steps) {
  // The number must not be negative, and the divisor must match the length of the table.
  const Kernel &k = kKernels[number % 4];
  const std::string rows = std::to_string(k.rows), length = std::to_string(k.length);
  const std::string tile = "vector<[" + rows + "]x[" + rows + "]x" + k.element + ">";
  const std::string row = "vector<[" + rows + "]x" + k.element + ">";
  const std::string rowMask = "vector<[" + rows + "]xi1>";
  const std::string wide = "vector<[" + length + "]x" + k.narrow + ">";
  const std::string wideMask = "vector<[" + length + "]xi1>";
  const std::string memory = std::string("memref<?x?x") + k.element + ">";
  out += "func @kernel" + std::to_string(number) + "(%mem: " + memory +
         ", %i: index, %j: index, %m: " + rowMask + ", %a: " + wide + ", %p: " + wideMask +
         ", %ptr: !tavrin.ptr, %s: i32) {\n";
  for (long n = 0; n < steps; ++n) {
    // The step number ends each result name, so that no name is defined twice within a function.
    const std::string s = std::to_string(n);
    const std::string tileId = "tile_id = " + std::to_string(n % 4) + " : i32";
    out += "  %t" + s + " = arm_sme.tile_load %mem[%i, %j] : " + memory + ", " + tile + "\n";
    out += "  %v" + s + " = arm_sme.extract_tile_slice %t" + s + "[%i] layout<vertical> : " + row +
           " from " + tile + "\n";
    out += "  %o" + s + " = arm_sme.outerproduct %v" + s + ", %v" + s + " acc(%t" + s +
           ") masks(%m, %m) : " + row + ", " + row + "\n";
    out += "  %w" + s + " = arm_sme." + k.widening + " %a, %a acc(%o" + s + ") {" + tileId +
           "} : " + wide + ", " + wide + " into " + tile + "\n";
    out += "  %x" + s + " = arm_sme.insert_tile_slice %v" + s + ", %w" + s + "[%j] : " + row +
           " into " + tile + "\n";
    out += "  %y" + s + " = arm_sme.load_tile_slice %mem[%i, %j], %m, %x" + s + ", %i : " + memory +
           ", " + rowMask + ", " + tile + "\n";
    out += "  arm_sme.tile_store %y" + s + ", %mem[%i, %j] : " + memory + ", " + tile + "\n";
    out += "  \"arm_sme.intr.ld1w.horiz\"(%m, %ptr, %s) <{" + tileId + "}> : (" + rowMask +
           ", !tavrin.ptr, i32) -> ()\n";
    out += "  \"arm_sme.intr.mopa.wide\"(%p, %p, %a, %a) <{" + tileId + "}> : (" + wideMask + ", " +
           wideMask + ", " + wide + ", " + wide + ") -> ()\n";
    out += "  \"arm_sme.intr.st1w.vert\"(%m, %ptr, %s) <{" + tileId + "}> : (" + rowMask +
           ", !tavrin.ptr, i32) -> ()\n";
  }
  out += "}\n";
}
}  // namespace

std::string makeWorkload(long operations, bool oneFunction) {
  // Counts from 0 to 19 all give one step, so the division by perFunction below never meets a
  // zero.
  long steps = std::max(1L, operations / 10);
  long perFunction = oneFunction ? steps : std::min(steps, kStepsPerFunction);
  std::string out;
  out.reserve(size_t(steps) * 900);
  // The division drops a remainder: 150 operations make 15 steps but one function of ten, so 100
  // operations, while 50 make one function of five steps.
  for (long number = 0; number < steps / perFunction; ++number)
    appendFunction(out, number, perFunction);
  return out;
}

}  // namespace qorvel::bench
