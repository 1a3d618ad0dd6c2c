// Writes the dictionary of the text fuzzer (afl-fuzz -x): the words of text.dict, then the name
// of every operation of the dialect, taken from its operation list, so that a new row of
// Ops.def reaches the fuzzer without a line of its own. It refuses a words file whose lines are
// not comments, blank, or NAME="VALUE" entries with names of their own, as afl-fuzz would at the
// start of a run, and a VALUE with an escape other than \\, \" and \xNN: afl-fuzz only warns of
// one and drops its backslash, so that "\n" would be the letter n.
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

/// Whether the value of an entry, the text between its quotes, has a backslash that afl-fuzz does
/// not read as one of its escapes \\, \" and \xNN.
bool hasForeignEscape(std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') continue;
    char next = i + 1 < value.size() ? value[i + 1] : '\0';
    if (next == '\\' || next == '"') {
      i += 1;
    } else if (next == 'x' && i + 3 < value.size() &&
               std::isxdigit(static_cast<unsigned char>(value[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(value[i + 3]))) {
      i += 3;
    } else {
      return true;
    }
  }
  return false;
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
    const char *problem = nullptr;
    if (name.empty())
      problem = "not an entry NAME=\"VALUE\"";
    else if (!names.insert(name).second)
      problem = "a name given twice";
    else if (hasForeignEscape(
                 std::string_view(line).substr(name.size() + 2, line.size() - name.size() - 3)))
      problem = "an escape afl-fuzz does not read (it reads \\\\, \\\" and \\xNN)";
    if (problem) {
      std::fprintf(stderr, "qorvel-fuzz-dictionary: %s:%d: %s\n", argv[1], number, problem);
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
