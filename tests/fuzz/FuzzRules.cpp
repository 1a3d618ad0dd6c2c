/*
 * Runs one input, text or bytecode, through the reader and the verifier, and aborts the process at
 * the first broken rule. Input that is refused with an error ends there; verified IR goes on to be
 * printed and written in each form, read back and compared by its printed text. All inputs share
 * one context and one list of diagnostics, cleared at the start of each check, and the rules on
 * silence and on errors are judged from that list.
 */
#include "FuzzRules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arm_sme/ArmSME.h"

namespace qorvel::fuzz {
namespace {

struct Harness {
  Harness() {
    loadHostDialects(&context);
    context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
    // The handler holds this object's address, so a Harness must not be copied or moved.
    context.getDiagEngine().setHandler(
        [this](const Diagnostic &diagnostic) { messages.push_back(diagnostic); });
  }
  QorvelContext context;
  std::vector<Diagnostic> messages;
};

// Built on the first call and never deleted, so its context is not torn down at exit.
Harness &harness() {
  static Harness *instance = new Harness;
  return *instance;
}

/// The input being checked, for the report of a broken rule.
StringRef current;

// abort() raises SIGABRT, which afl-fuzz records as a crash. The input goes out through fwrite
// with its size, because it may hold null bytes.
[[noreturn]] void broken(const char *rule, const std::string &text = {}) {
  std::fprintf(stderr, "rule broken: %s\n", rule);
  for (const Diagnostic &diagnostic : harness().messages)
    std::fprintf(stderr, "  reported: %s\n", diagnostic.message.c_str());
  if (!text.empty()) std::fprintf(stderr, "--- printed:\n%s---\n", text.c_str());
  std::fprintf(stderr, "--- input (%zu bytes):\n", current.size());
  std::fwrite(current.data(), 1, current.size(), stderr);
  std::fputs("\n---\n", stderr);
  std::abort();
}

bool reportedAnError() {
  for (const Diagnostic &diagnostic : harness().messages)
    if (diagnostic.severity == DiagnosticSeverity::Error) return true;
  return false;
}

// assumeVerified makes verification the caller's duty: each block passed here has gone through
// verify() first.
std::string print(Block &block, bool generic) {
  std::string out;
  tavrin::raw_string_ostream os(out);
  PrintFlags flags;
  flags.generic = generic;
  flags.assumeVerified = true;
  printBlock(block, os, flags);
  return out;
}

/// A read of IR that was written from verified IR: it must succeed silently and verify.
void readBackVerified(LogicalResult read, Block &block, const char *what, const std::string &text) {
  if (failed(read)) broken(what, text);
  if (!harness().messages.empty()) broken(what, text);
  if (failed(verify(block))) broken(what, text);
}

// IR counts as the same when it prints the same. Each of the two texts is read back and printed in
// both forms, so the generic text must also give back the custom one, and the reverse.
void checkVerified(Block &block) {
  QorvelContext &context = harness().context;
  std::string custom = print(block, false);
  std::string generic = print(block, true);
  for (bool fromGeneric : {false, true}) {
    const std::string &text = fromGeneric ? generic : custom;
    Block again;
    readBackVerified(parseSourceString(text, again, &context, "printed"), again,
                     fromGeneric ? "the generic text does not read back as verified IR"
                                 : "the custom text does not read back as verified IR",
                     text);
    if (print(again, false) != custom)
      broken("the printed text read back prints other custom text", text);
    if (print(again, true) != generic)
      broken("the printed text read back prints other generic text", text);
  }
  // The rule texts below name 5 and 6, so they have to change along with these constants.
  for (int64_t version : {kMinBytecodeVersion, kBytecodeVersion}) {
    std::string bytes;
    if (failed(writeBytecodeFile(block, bytes, version, /*verified=*/true)))
      broken(version == 5 ? "verified IR that bytecode 5 cannot hold"
                          : "verified IR that bytecode 6 cannot hold",
             custom);
    Block again;
    readBackVerified(readBytecodeFile(bytes, again, &context, "written"), again,
                     version == 5 ? "bytecode 5 written from verified IR does not read back"
                                  : "bytecode 6 written from verified IR does not read back",
                     custom);
    if (print(again, false) != custom)
      broken(
          version == 5 ? "bytecode 5 reads back as other IR" : "bytecode 6 reads back as other IR",
          custom);
  }
}

void check(const uint8_t *data, size_t size, bool bytecode) {
  Harness &h = harness();
  // The bytes in a buffer of their own size, so that a read past the end is a fault.
  std::unique_ptr<char[]> copy(new char[size ? size : 1]);
  // An empty input gets a one-byte buffer and no memcpy, whose source must not be null even for
  // size 0.
  if (size) std::memcpy(copy.get(), data, size);
  current = StringRef(copy.get(), size);
  // Cleared just once per input, so the silence that readBackVerified() asks for covers the
  // printing and writing before each read as well.
  h.messages.clear();

  Block block;
  LogicalResult read = bytecode ? readBytecodeFile(current, block, &h.context, "input")
                                : parseSourceString(current, block, &h.context, "input");
  if (failed(read)) {
    if (!block.empty()) broken("a failed read added operations to the block");
    if (!reportedAnError()) broken("a failed read reported no error");
    return;
  }
  if (!h.messages.empty()) broken("a read that succeeded reported something");
  if (failed(verify(block))) {
    if (!reportedAnError()) broken("IR that does not verify got no error");
    // IR that does not verify still prints, each such operation in the generic form.
    std::string out;
    // The text is thrown away; what counts is that the printer gets through such IR without
    // crashing.
    tavrin::raw_string_ostream os(out);
    printBlock(block, os);
    return;
  }
  if (!h.messages.empty()) broken("IR that verifies got a diagnostic");
  checkVerified(block);
  current = {};
}

}  // namespace

// AflFuzzer.cpp calls this before __AFL_INIT(), so the dialects are loaded once, ahead of the fork
// server, and not again in each forked process.
void prepare() { harness(); }

void checkText(const uint8_t *data, size_t size) { check(data, size, false); }

void checkBytecode(const uint8_t *data, size_t size) { check(data, size, true); }

}  // namespace qorvel::fuzz
