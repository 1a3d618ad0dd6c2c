// A seeded mutation run: damages valid text and bytecode and checks that every input ends in an
// error, or in IR that verifies and comes back the same through text and through bytecode.
//
//   qorvel-mutate [--seed N] [--inputs N] [--seconds S] FILE...
//
// Each FILE is valid text; the run also writes it as bytecode of versions 5 and 6 and damages
// those. It stops at the first input that breaks the rule, prints it (escaped) with what went
// wrong, and exits 1; sanitizer builds stop at the first fault of memory or behaviour.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "arm_sme/ArmSME.h"

namespace {
using namespace qorvel;

struct Options {
  uint64_t seed = 1;
  uint64_t inputs = 100000;
  double seconds = 0;
  std::vector<std::string> files;
};

/// Pieces of valid text that make damaged text more likely to get far into the parser.
const char *const kTokens[] = {"%0",          "%1#0",
                               "%r:2",        ", ",
                               ":",           "(",
                               ")",           "[",
                               "]",           "<",
                               ">",           "{",
                               "}",           "->",
                               "?x",          "[4]x",
                               "vector<",     "memref<",
                               "xi32>",       "xf32>",
                               "xi1>",        "i64",
                               "index",       "tile_id = 0 : i32",
                               "layout",      "<vertical>",
                               "kind<sub>",   "acc(",
                               "masks(",      "into",
                               "from",        "\"",
                               "\\",          "0x",
                               "-1",          "4294967296",
                               "#arm_sme.",   "!tavrin.ptr",
                               "<{",          "}>",
                               "\"arm_sme.",  "operandSegmentSizes",
                               "array<i32: ", "0, ",
                               "-2147483648", "99999999999999999999999999999999999999999999999999"};

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : random_(seed) {}

  std::string mutate(const std::string &input, bool binary) {
    std::string out = input;
    int rounds = below(2) ? 1 : 1 + int(below(4));
    for (int i = 0; i < rounds; ++i) mutateOnce(out, binary);
    return out;
  }

 private:
  uint64_t below(uint64_t n) { return n ? random_() % n : 0; }

  /// The spans of the words (runs of letters, digits, `_`, `.`, `%`, `#`, `[`, `]`) of a text.
  static std::vector<std::pair<size_t, size_t>> words(const std::string &s) {
    std::vector<std::pair<size_t, size_t>> spans;
    auto inWord = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_.%#[]", c);
    };
    for (size_t i = 0; i < s.size();) {
      if (!inWord(s[i])) {
        ++i;
        continue;
      }
      size_t start = i;
      while (i < s.size() && inWord(s[i])) ++i;
      spans.push_back({start, i - start});
    }
    return spans;
  }

  /// Changes that keep most of a text well formed, so that the verifier and printer are reached.
  void mutateText(std::string &s) {
    auto spans = words(s);
    if (spans.size() < 2) return;
    auto [at, length] = spans[below(spans.size())];
    switch (below(3)) {
      case 0: {  // a word replaced by another word of the text, of the same kind if possible
        auto kind = [&](size_t i) {
          char c = s[i];
          return std::isdigit(static_cast<unsigned char>(c)) ? 0 : c == '%' ? 1 : 2;
        };
        auto [from, fromLength] = spans[below(spans.size())];
        for (int tries = 0; tries < 8 && kind(from) != kind(at); ++tries)
          std::tie(from, fromLength) = spans[below(spans.size())];
        s.replace(at, length, s.substr(from, fromLength));
        break;
      }
      case 1:  // a word removed
        s.erase(at, length);
        break;
      default: {  // a line duplicated, or moved
        size_t begin = s.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = s.find('\n', at);
        end = end == std::string::npos ? s.size() : end + 1;
        std::string line = s.substr(begin, end - begin);
        if (below(2)) s.erase(begin, end - begin);
        size_t target = s.find('\n', below(s.size() + 1));
        s.insert(target == std::string::npos ? s.size() : target + 1, line);
        break;
      }
    }
  }

  void mutateOnce(std::string &s, bool binary) {
    size_t at = below(s.size() + 1);
    if (!binary && below(2)) {
      mutateText(s);
      return;
    }
    switch (below(binary ? 6 : 7)) {
      case 0:  // flip a bit
        if (!s.empty()) s[below(s.size())] ^= char(1u << below(8));
        break;
      case 1:  // a random byte
        if (!s.empty()) s[below(s.size())] = char(random_());
        break;
      case 2:  // delete a run
        if (!s.empty()) s.erase(below(s.size()), 1 + below(16));
        break;
      case 3:  // duplicate a run
        if (!s.empty()) {
          size_t from = below(s.size());
          s.insert(at, s.substr(from, 1 + below(32)));
        }
        break;
      case 4:  // an interesting number, in place
        if (!s.empty()) {
          static const unsigned char kBytes[] = {0x00, 0x01, 0x7f, 0x80, 0xff, 0xfe, 0x3f};
          s[below(s.size())] = char(kBytes[below(sizeof kBytes)]);
        }
        break;
      case 5:  // cut short
        s.resize(below(s.size() + 1));
        break;
      default:  // a token of the syntax
        s.insert(at, kTokens[below(sizeof kTokens / sizeof *kTokens)]);
        break;
    }
  }

  std::mt19937_64 random_;
};

std::string print(Block &block) {
  std::string out;
  tavrin::raw_string_ostream os(out);
  PrintFlags flags;
  flags.assumeVerified = true;
  printBlock(block, os, flags);
  return out;
}

std::string escaped(const std::string &bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(char(c));
    } else if (c == '\n') {
      out += "\\n";
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    }
  }
  return out;
}

/// How far the inputs got.
struct Tally {
  uint64_t read = 0, verified = 0;
};

/// Runs one input; answers what went wrong, or "" when it kept the rule.
std::string check(QorvelContext &context, const std::string &input, Tally &tally) {
  Block block;
  bool bytecode = isBytecode(input);
  LogicalResult read = bytecode ? readBytecodeFile(input, block, &context, "input")
                                : parseSourceString(input, block, &context, "input");
  if (failed(read)) return "";
  ++tally.read;
  if (failed(verify(block))) return "";
  ++tally.verified;
  std::string text = print(block);
  Block again;
  if (failed(parseSourceString(text, again, &context, "printed")) || failed(verify(again)))
    return "its printed text does not read back:\n" + text;
  if (print(again) != text) return "its printed text changes on a second trip:\n" + text;
  for (int64_t version : {kMinBytecodeVersion, kBytecodeVersion}) {
    std::string bytes;
    if (failed(writeBytecodeFile(block, bytes, version)))
      return "verified IR that bytecode " + std::to_string(version) + " cannot hold:\n" + text;
    Block read;
    if (failed(readBytecodeFile(bytes, read, &context, "written")) || failed(verify(read)))
      return "bytecode " + std::to_string(version) + " that does not read back:\n" + text;
    if (print(read) != text)
      return "bytecode " + std::to_string(version) + " that reads back as other IR:\n" + text;
  }
  return "";
}

bool parseOptions(int argc, char **argv, Options &options) {
  for (int i = 1; i < argc; ++i) {
    auto value = [&](const char *flag) -> const char * {
      return std::strcmp(argv[i], flag) == 0 && i + 1 < argc ? argv[++i] : nullptr;
    };
    if (const char *v = value("--seed"))
      options.seed = std::strtoull(v, nullptr, 10);
    else if (const char *v = value("--inputs"))
      options.inputs = std::strtoull(v, nullptr, 10);
    else if (const char *v = value("--seconds"))
      options.seconds = std::strtod(v, nullptr);
    else if (argv[i][0] == '-')
      return false;
    else
      options.files.push_back(argv[i]);
  }
  return !options.files.empty();
}
}  // namespace

int main(int argc, char **argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fputs("usage: qorvel-mutate [--seed N] [--inputs N] [--seconds S] FILE...\n", stderr);
    return 2;
  }
  QorvelContext context;
  loadHostDialects(&context);
  context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
  context.getDiagEngine().setHandler([](const Diagnostic &) {});

  // The seeds: each file as text, and as bytecode of both versions.
  std::vector<std::pair<std::string, bool>> seeds;
  for (const std::string &file : options.files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Block block;
    if (failed(parseSourceString(text.str(), block, &context, file)) || failed(verify(block))) {
      std::fprintf(stderr, "qorvel-mutate: %s is not valid IR\n", file.c_str());
      return 2;
    }
    // The whole file, and each function alone, whose damage is likelier to stay readable.
    std::vector<Block *> pieces{&block};
    std::vector<std::unique_ptr<Block>> functions;
    for (Operation &op : block) {
      std::string one;
      tavrin::raw_string_ostream os(one);
      printOperation(&op, os);
      functions.push_back(std::make_unique<Block>());
      if (failed(parseSourceString(one, *functions.back(), &context, file))) return 2;
      pieces.push_back(functions.back().get());
    }
    for (Block *piece : pieces) {
      seeds.push_back({print(*piece), false});
      for (int64_t version : {kMinBytecodeVersion, kBytecodeVersion}) {
        std::string bytes;
        if (failed(writeBytecodeFile(*piece, bytes, version))) return 2;
        seeds.push_back({bytes, true});
      }
    }
  }

  Mutator mutator(options.seed);
  Tally tally;
  auto start = std::chrono::steady_clock::now();
  uint64_t done = 0;
  for (; done < options.inputs; ++done) {
    if (options.seconds > 0 && done % 256 == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            options.seconds)
      break;
    const auto &[seed, binary] = seeds[done % seeds.size()];
    std::string input = mutator.mutate(seed, binary);
    std::string problem = check(context, input, tally);
    if (!problem.empty()) {
      std::printf("input %llu (seed %llu) breaks the rule: %s\ninput: %s\n",
                  (unsigned long long)done, (unsigned long long)options.seed, problem.c_str(),
                  escaped(input).c_str());
      return 1;
    }
  }
  std::printf("qorvel-mutate: %llu inputs, seed %llu, %llu read, %llu verified, no finding\n",
              (unsigned long long)done, (unsigned long long)options.seed,
              (unsigned long long)tally.read, (unsigned long long)tally.verified);
  return 0;
}
