// Writes the dictionary of the text fuzzer (afl-fuzz -x): the words of text.dict, then the name
// of every operation of the dialect, taken from its operation list, so that a new row of
// Ops.def reaches the fuzzer without a line of its own. It refuses a words file whose lines are
// not comments, blank, or NAME="VALUE" entries with names of their own, as afl-fuzz would at the
// start of a run.
//
//   qorvel-fuzz-dictionary WORDS OUT
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kOperations[] = {
#define ARM_SME_OP(CLASS, NAME, SHAPE) NAME,
#include "arm_sme/Ops.def"
};

/// The name of an entry line, or "" when the line is not NAME="VALUE".
std::string entryName(const std::string &line) {
  size_t equals = line.find('=');
  if (equals == 0 || equals == std::string::npos || line.size() < equals + 3 ||
      line[equals + 1] != '"' || line.back() != '"')
    return "";
  for (size_t i = 0; i < equals; ++i)
    if (!std::isalnum(static_cast<unsigned char>(line[i])) && line[i] != '_') return "";
  return line.substr(0, equals);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fputs("usage: qorvel-fuzz-dictionary WORDS OUT\n", stderr);
    return 2;
  }
  std::ifstream words(argv[1]);
  if (!words) {
    std::fprintf(stderr, "qorvel-fuzz-dictionary: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string text, line;
  std::set<std::string> names;
  bool valid = true;
  for (int number = 1; std::getline(words, line); ++number) {
    text += line + "\n";
    if (line.empty() || line[0] == '#') continue;
    std::string name = entryName(line);
    if (name.empty() || !names.insert(name).second) {
      std::fprintf(stderr, "qorvel-fuzz-dictionary: %s:%d: %s\n", argv[1], number,
                   name.empty() ? "not an entry NAME=\"VALUE\"" : "a name given twice");
      valid = false;
    }
  }
  text += "# Operations of arm_sme, from Ops.def\n";
  for (std::string_view operation : kOperations) {
    std::string name = "op_" + std::string(operation);
    for (char &c : name)
      if (c == '.') c = '_';
    if (!names.insert(name).second) {
      std::fprintf(stderr, "qorvel-fuzz-dictionary: %s: %s is made from Ops.def\n", argv[1],
                   name.c_str());
      valid = false;
    }
    text += name + "=\"" + std::string(operation) + "\"\n";
  }
  if (!valid) return 1;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "qorvel-fuzz-dictionary: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
