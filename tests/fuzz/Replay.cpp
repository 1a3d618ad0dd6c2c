// Runs every file of a corpus through the rules of FuzzRules.h, as the fuzzer of the same kind
// would, and says how many it read. A broken rule aborts, naming the file.
//
//   qorvel-fuzz-replay text|bytecode FILE-OR-FOLDER...
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzRules.h"

int main(int argc, char **argv) {
  bool bytecode = argc > 2 && std::strcmp(argv[1], "bytecode") == 0;
  if (argc < 3 || (!bytecode && std::strcmp(argv[1], "text") != 0)) {
    std::fputs("usage: qorvel-fuzz-replay text|bytecode FILE-OR-FOLDER...\n", stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    std::error_code error;
    if (fs::is_directory(argv[i], error)) {
      for (const fs::directory_entry &entry : fs::directory_iterator(argv[i]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (fs::is_regular_file(argv[i], error)) {
      files.push_back(argv[i]);
    } else {
      std::fprintf(stderr, "qorvel-fuzz-replay: no file or folder '%s'\n", argv[i]);
      return 2;
    }
  }
  if (files.empty()) {
    std::fputs("qorvel-fuzz-replay: the corpus is empty\n", stderr);
    return 2;
  }
  std::sort(files.begin(), files.end());
  qorvel::fuzz::prepare();
  for (const fs::path &file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", file.c_str());
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    if (bytecode)
      qorvel::fuzz::checkBytecode(data, bytes.size());
    else
      qorvel::fuzz::checkText(data, bytes.size());
  }
  std::printf("qorvel-fuzz-replay: %zu %s inputs keep the rules\n", files.size(), argv[1]);
  return 0;
}
