// The rules that every input, whatever its bytes, must keep; the fuzzers and the corpus replay
// check them. Each function reads one input and aborts, after saying which rule broke, when it
// does not keep them:
//  - a read that fails reports an error and adds nothing to the block;
//  - a read that succeeds reports nothing;
//  - IR that reads and verifies prints, reads back and prints the same in the custom and in the
//    generic form, and goes through bytecode of versions 5 and 6 and back to the same text.
#ifndef QORVEL_TESTS_FUZZ_FUZZRULES_H
#define QORVEL_TESTS_FUZZ_FUZZRULES_H

#include <cstddef>
#include <cstdint>

namespace qorvel::fuzz {

/// Makes the context (every dialect loaded) that all inputs share.
void prepare();
/// Reads the bytes as text.
void checkText(const uint8_t *data, size_t size);
/// Reads the bytes as a bytecode file.
void checkBytecode(const uint8_t *data, size_t size);

}  // namespace qorvel::fuzz

#endif
