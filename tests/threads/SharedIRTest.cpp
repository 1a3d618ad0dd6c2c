// Eight threads print, write and verify the same IR at once, which only reads it: every answer
// must be the one a single thread gives. The IR holds every operation of the dialect, functions
// and operations outside any function; the work is spread so that at any moment threads do the
// same job on the same IR and different jobs on overlapping IR.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

std::string readExample(const std::string &name) {
  std::ifstream in(std::string(QORVEL_EXAMPLES_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The operations the examples leave out, and a run of operations outside any function.
constexpr const char *kRest = R"(
func @rest(%0: vector<[8]xf16>, %1: vector<[8]xi16>, %2: vector<[16]xi8>, %3: vector<[8]xi1>, %4: vector<[16]xi1>) {
  %5 = arm_sme.get_tile : vector<[4]x[4]xi32>
  %6 = arm_sme.copy_tile %5 : vector<[4]x[4]xi32>
  %7 = arm_sme.fmops_2way %0, %0 : vector<[8]xf16>, vector<[8]xf16> into vector<[4]x[4]xf32>
  %8 = arm_sme.smopa_2way %1, %1 acc(%6) masks(%3, %3) : vector<[8]xi16>, vector<[8]xi16> into vector<[4]x[4]xi32>
  %9 = arm_sme.smops_2way %1, %1 acc(%8) : vector<[8]xi16>, vector<[8]xi16> into vector<[4]x[4]xi32>
  %10 = arm_sme.umopa_2way %1, %1 masks(%3, %3) : vector<[8]xi16>, vector<[8]xi16> into vector<[4]x[4]xi32>
  %11 = arm_sme.umops_2way %1, %1 acc(%10) : vector<[8]xi16>, vector<[8]xi16> into vector<[4]x[4]xi32>
  %12 = arm_sme.smops_4way %2, %2 acc(%11) : vector<[16]xi8>, vector<[16]xi8> into vector<[4]x[4]xi32>
  %13 = arm_sme.sumopa_4way %2, %2 acc(%12) masks(%4, %4) : vector<[16]xi8>, vector<[16]xi8> into vector<[4]x[4]xi32>
  %14 = arm_sme.sumops_4way %2, %2 acc(%13) : vector<[16]xi8>, vector<[16]xi8> into vector<[4]x[4]xi32>
  %15 = arm_sme.umopa_4way %2, %2 acc(%14) : vector<[16]xi8>, vector<[16]xi8> into vector<[4]x[4]xi32>
  %16 = arm_sme.umops_4way %2, %2 acc(%15) : vector<[16]xi8>, vector<[16]xi8> into vector<[4]x[4]xi32>
  %17 = arm_sme.usmops_4way %2, %2 acc(%16) : vector<[16]xi8>, vector<[16]xi8> into vector<[4]x[4]xi32>
  return %7, %17 : vector<[4]x[4]xf32>, vector<[4]x[4]xi32>
}
%a = "arith.constant"() <{value = 4 : index}> : () -> index
%b = "vector.vscale"() : () -> index
%c = "arith.muli"(%a, %b) : (index, index) -> index
)";

/// One job on the shared IR and what it answers: text, bytes, or whether it verified.
struct Job {
  std::string name;
  std::function<std::string()> run;
};

std::string printed(Block &block, bool generic) {
  std::string out;
  tavrin::raw_string_ostream os(out);
  printBlock(block, os, {.generic = generic});
  return out;
}
std::string printed(Operation *op, bool generic) {
  std::string out;
  tavrin::raw_string_ostream os(out);
  printOperation(op, os, {.generic = generic});
  return out;
}
std::string written(Block &block, int version) {
  std::string bytes;
  if (failed(writeBytecodeFile(block, bytes, version))) return "refused";
  return bytes;
}
std::string verified(LogicalResult result) { return succeeded(result) ? "ok" : "failed"; }

TEST(SharedIR, ReadOnlyWorkGivesEveryThreadTheAnswerOfOne) {
  QorvelContext context;
  loadHostDialects(&context);
  context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
  std::atomic<int> diagnostics{0};
  context.getDiagEngine().setHandler([&](const Diagnostic &) { ++diagnostics; });

  std::string text = readExample("tile_ops.qorvel") + readExample("matmul.qorvel") +
                     readExample("instructions.qorvel") + readExample("step.qorvel") + kRest;
  Block file;
  ASSERT_TRUE(succeeded(parseSourceString(text, file, &context, "shared")));
  ASSERT_TRUE(succeeded(verify(file)));

  // Whole file, each function, each function's body, and the operations outside functions.
  std::vector<Job> jobs;
  for (bool generic : {false, true}) {
    std::string form = generic ? " generic" : "";
    jobs.push_back({"print file" + form, [&file, generic] { return printed(file, generic); }});
    for (Operation &op : file) {
      Operation *one = &op;
      std::string name = std::string(op.getName().getStringRef());
      jobs.push_back({"print " + name + form, [one, generic] { return printed(one, generic); }});
      if (one->getNumRegions() == 1) {
        Block *body = &one->getRegion(0).front();
        jobs.push_back({"print body" + form, [body, generic] { return printed(*body, generic); }});
      }
    }
  }
  for (int version : {5, 6}) {
    jobs.push_back({"write file", [&file, version] { return written(file, version); }});
    Block *body = &file.front()->getRegion(0).front();
    jobs.push_back({"write body", [body, version] { return written(*body, version); }});
  }
  jobs.push_back({"verify file", [&file] { return verified(verify(file)); }});
  for (Operation &op : file) {
    Operation *one = &op;
    jobs.push_back({"verify one", [one] { return verified(verify(one)); }});
    if (one->getNumRegions() == 1) {
      Block *body = &one->getRegion(0).front();
      jobs.push_back({"verify body", [body] { return verified(verify(*body)); }});
    }
  }

  // What one thread answers, and how many diagnostics each job reports (writing a body alone is
  // refused: its operands come from the function's arguments).
  std::vector<std::string> expected;
  std::vector<int> reported;
  for (Job &job : jobs) {
    int before = diagnostics.load();
    expected.push_back(job.run());
    reported.push_back(diagnostics.load() - before);
  }
  diagnostics = 0;

  constexpr int kThreads = 8, kRounds = 40;
  std::vector<std::string> failures(kThreads);
  std::atomic<int> expectedDiagnostics{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Half the threads share a job each round; the others walk the list from elsewhere.
        size_t j = (t % 2 ? size_t(round) : size_t(round * 7 + t)) % jobs.size();
        expectedDiagnostics += reported[j];
        if (jobs[j].run() != expected[j]) {
          failures[t] = jobs[j].name + " answered differently";
          return;
        }
      }
    });
  for (std::thread &thread : threads) thread.join();
  for (const std::string &failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(diagnostics.load(), expectedDiagnostics.load());
  EXPECT_EQ(printed(file, false), expected[0]);
}

}  // namespace
}  // namespace qorvel
