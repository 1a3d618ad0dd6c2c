// The coverage-guided fuzzer, in the persistent mode of afl-fuzz: one process reads input after
// input from shared memory and checks each against the rules of FuzzRules.h.
//
//   afl-fuzz -i SEEDS -o FINDINGS [-x tests/fuzz/text.dict] -- qorvel-fuzz text|bytecode
//
// Built only by afl-clang-fast++ (QORVEL_FUZZ_AFL=ON); tests/fuzz/run-fuzzers runs it.
#include <unistd.h>  // read(), which the test-case macros use

#include <cstdio>
#include <cstring>

#include "FuzzRules.h"

__AFL_FUZZ_INIT();

int main(int argc, char **argv) {
  bool bytecode = argc == 2 && std::strcmp(argv[1], "bytecode") == 0;
  if (argc != 2 || (!bytecode && std::strcmp(argv[1], "text") != 0)) {
    std::fputs("usage: qorvel-fuzz text|bytecode\n", stderr);
    return 2;
  }
  qorvel::fuzz::prepare();
  __AFL_INIT();
  const unsigned char *data = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(10000)) {
    size_t size = __AFL_FUZZ_TESTCASE_LEN;
    if (bytecode)
      qorvel::fuzz::checkBytecode(data, size);
    else
      qorvel::fuzz::checkText(data, size);
  }
  return 0;
}
