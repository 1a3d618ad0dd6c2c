#include "Options.h"

#include <getopt.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "qorvel/Bytecode.h"
#include "tavrin/raw_ostream.h"

namespace qorvel_host {
namespace {

constexpr const char kUsage[] =
    "Usage: qorvel-host [FILE] [-o OUT] [--generic | --bytecode[=VERSION] | --check]\n"
    "\n"
    "Reads IR from FILE, or from standard input when FILE is absent or '-', as text or as\n"
    "bytecode (told apart by the first bytes), verifies it and writes it to OUT, or to standard\n"
    "output when OUT is absent or '-'. Nothing is written unless everything succeeds; an\n"
    "existing regular file OUT is replaced whole or left as it was.\n"
    "\n"
    "  -o OUT                write the result to OUT\n"
    "  --generic             write text with every operation in the generic form\n"
    "  --bytecode[=VERSION]  write bytecode of VERSION, 5 or 6 (default 6)\n"
    "  --check               only verify; write nothing\n"
    "  -h, --help            show this text\n"
    "\n"
    "Bytecode is not written to a terminal: give -o OUT, or send standard output into a pipe.\n"
    "\n"
    "Exit status: 0 done, 1 the input is invalid, 2 bad usage or a failed read or write.\n";

enum LongOnly : int { kHelp = 256, kGeneric, kBytecode, kCheck };

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"generic", no_argument, nullptr, kGeneric},
    {"bytecode", optional_argument, nullptr, kBytecode},
    {"check", no_argument, nullptr, kCheck},
    {nullptr, 0, nullptr, 0},
};

Request badUsage(std::string_view reason) {
  tavrin::errs() << "qorvel-host: " << reason << "\nTry 'qorvel-host --help'.\n";
  return Request::BadUsage;
}

bool parseVersion(std::string_view text, int64_t &version) {
  const char *end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, version);
  return !text.empty() && error == std::errc() && ptr == end;
}

const char *formName(OutputForm form) {
  switch (form) {
    case OutputForm::Custom:
      return "";
    case OutputForm::Generic:
      return "--generic";
    case OutputForm::Bytecode:
      return "--bytecode";
    case OutputForm::None:
      return "--check";
  }
  return "";
}

}  // namespace

const char *usageText() { return kUsage; }

Request parseOptions(int argc, char **argv, Options &options) {
  bool formGiven = false;
  bool outputGiven = false;
  bool help = false;
  // The word after a --bytecode that has no version, which may be a version meant for it.
  const char *afterBareBytecode = nullptr;
  // The first --bytecode as it is given, with its version or without: a second must ask the same.
  std::string bytecodeGiven;
  int64_t bytecodeVersion = 0;
  // Messages are the command's own, worded like every other usage error.
  opterr = 0;
  optind = 1;
  int code;
  while ((code = getopt_long(argc, argv, ":ho:", kLongOptions, nullptr)) != -1) {
    OutputForm form;
    switch (code) {
      case 'o':
        if (outputGiven) return badUsage("-o is given more than once");
        // An empty name, as an unset variable gives, would stand for a standard stream.
        if (*optarg == '\0') return badUsage("-o is given an empty file name");
        outputGiven = true;
        options.output = optarg;
        continue;
      case 'h':
      case kHelp:
        help = true;
        continue;
      case kGeneric:
        form = OutputForm::Generic;
        break;
      case kCheck:
        form = OutputForm::None;
        break;
      case kBytecode:
        form = OutputForm::Bytecode;
        options.bytecodeVersion = qorvel::kBytecodeVersion;
        afterBareBytecode = !optarg && optind < argc ? argv[optind] : nullptr;
        if (optarg && !parseVersion(optarg, options.bytecodeVersion))
          return badUsage(std::string("bytecode version '") + optarg + "' is not a number");
        if (options.bytecodeVersion < qorvel::kMinBytecodeVersion ||
            options.bytecodeVersion > qorvel::kBytecodeVersion)
          return badUsage(
              "bytecode version " + std::to_string(options.bytecodeVersion) +
              " is not supported (supported: " + std::to_string(qorvel::kMinBytecodeVersion) +
              " to " + std::to_string(qorvel::kBytecodeVersion) + ")");
        break;
      case ':':
        return badUsage(std::string("option '-") + char(optopt) + "' needs an argument");
      default:
        // getopt_long leaves the long option's code in optopt when it was given an argument it
        // does not take, a short option's letter when unknown, and 0 for an unknown long one.
        if (optopt >= kHelp)
          return badUsage(std::string("option '") + argv[optind - 1] + "' takes no argument");
        if (optopt != 0) return badUsage(std::string("unknown option '-") + char(optopt) + "'");
        return badUsage(std::string("unknown option '") + argv[optind - 1] + "'");
    }
    if (formGiven && form != options.form)
      return badUsage(std::string(formName(options.form)) + " and " + formName(form) +
                      " cannot be combined");
    formGiven = true;
    options.form = form;
    if (form != OutputForm::Bytecode) continue;
    std::string given = optarg ? std::string("--bytecode=") + optarg : "--bytecode";
    if (bytecodeGiven.empty()) {
      bytecodeGiven = given;
      bytecodeVersion = options.bytecodeVersion;
    } else if (options.bytecodeVersion != bytecodeVersion) {
      return badUsage(bytecodeGiven + " and " + given + " cannot be combined");
    }
  }
  if (outputGiven && options.form == OutputForm::None)
    return badUsage("--check and -o cannot be combined");
  if (help) return Request::Help;
  // An optional argument is taken only after '=': "--bytecode 5" names a file 5. Where there is
  // none, the version was meant. (getopt_long moves the file names to the end of argv.)
  for (int i = optind; i < argc; ++i) {
    int64_t version;
    if (argv[i] == afterBareBytecode && parseVersion(argv[i], version) &&
        ::access(argv[i], F_OK) != 0)
      return badUsage(std::string("no file is named '") + argv[i] +
                      "'; a bytecode version goes as --bytecode=" + argv[i]);
  }
  if (argc - optind > 1) return badUsage("more than one input file is given");
  if (optind < argc && *argv[optind] == '\0') return badUsage("an empty input file name is given");
  if (optind < argc) options.input = argv[optind];
  return Request::Run;
}

}  // namespace qorvel_host
