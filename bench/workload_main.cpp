// Writes the timing input to standard output: qorvel-workload N [--one-function]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Workload.h"

// Checks the arguments, then writes the whole generated text in one call; bad arguments and a
// short write both exit with status 2.
int main(int argc, char **argv) {
  bool oneFunction = argc == 3 && std::strcmp(argv[2], "--one-function") == 0;
  char *end = nullptr;
  long operations = argc >= 2 ? std::strtol(argv[1], &end, 10) : 0;
  // The test for too few arguments must precede *end, because end is still null then.
  if (argc < 2 || argc > 3 || *end || operations < 0 || (argc == 3 && !oneFunction)) {
    std::fputs("usage: qorvel-workload N [--one-function]\n", stderr);
    return 2;
  }
  std::string text = qorvel::bench::makeWorkload(operations, oneFunction);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 2;
}
