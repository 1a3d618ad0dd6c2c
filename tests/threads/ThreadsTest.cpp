// Eight threads build, verify, print and serialise different functions of one context at once,
// starting on a fresh context, so that every first use of a type, an attribute or an operation
// name races with the others.
#include <gtest/gtest.h>

#include <thread>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

// Checks that IR text survives a round trip while threads share a context. A number is turned into
// the text of a function, which must already be in the printer's exact form, because it is parsed,
// verified, printed and compared character by character. The parsed block then goes through
// bytecode into a second block, whose print must equal the same text. Threads share the context
// and a vector of failure messages, which the main thread checks after joining them.
std::string functionText(int n) {
  std::string tile = n % 2 ? "vector<[4]x[4]xf32>" : "vector<[8]x[8]xi16>";
  std::string row = n % 2 ? "vector<[4]xf32>" : "vector<[8]xi16>";
  std::string mask = n % 2 ? "vector<[4]xi1>" : "vector<[8]xi1>";
  std::string element = n % 2 ? "f32" : "i16";
  return "func @f" + std::to_string(n) + "(%0: memref<?x?x" + element +
         ">, %1: index, %2: " + mask + ", %3: !tavrin.ptr, %4: i32) {\n" +
         "  %5 = arm_sme.tile_load %0[%1, %1] : memref<?x?x" + element + ">, " + tile + "\n" +
         "  %6 = arm_sme.extract_tile_slice %5[%1] layout<vertical> : " + row + " from " + tile +
         "\n" + "  %7 = arm_sme.zero {tile_id = " + std::to_string(n % 4) + " : i32} : " + tile +
         "\n" + "  %8 = arm_sme.insert_tile_slice %6, %7[%1] : " + row + " into " + tile + "\n" +
         "  arm_sme.tile_store %8, %0[%1, %1] layout<vertical> : memref<?x?x" + element + ">, " +
         tile + "\n" +
         "  \"arm_sme.intr.ld1w.horiz\"(%2, %3, %4) <{tile_id = " + std::to_string(n % 4) +
         " : i32}> : (" + mask + ", !tavrin.ptr, i32) -> ()\n" + "  return %8 : " + tile + "\n}\n";
}

std::string print(Block &block) {
  std::string out;
  tavrin::raw_string_ostream os(out);
  printBlock(block, os);
  return out;
}

TEST(Threads, EightThreadsWorkOnOneContextFromFirstUse) {
  QorvelContext context;
  loadHostDialects(&context);
  context.getOrLoadDialect<arm_sme::ArmSMEDialect>();
  // Sized before any thread starts, and thread n writes only element n, so the elements need no
  // lock.
  std::vector<std::string> failures(8);
  std::vector<std::thread> threads;
  for (int n = 0; n < 8; ++n)
    threads.emplace_back([&, n] {
      for (int round = 0; round < 20; ++round) {
        // Adding 8 changes neither n % 2 nor n % 4, so a thread's two texts differ only in the
        // function's name: thread 3 alternates between @f3 and @f11, both with vector<[4]x[4]xf32>
        // and tile_id 3.
        std::string text = functionText(n + 8 * (round % 2));
        Block parsed;
        if (failed(parseSourceString(text, parsed, &context, "thread")) || failed(verify(parsed)) ||
            print(parsed) != text) {
          failures[n] = "text of " + text;
          return;
        }
        std::string bytes;
        Block read;
        // The version follows the round's parity as the name does: @f3 is written as version 5 and
        // @f11 as version 6.
        if (failed(writeBytecodeFile(parsed, bytes, 5 + round % 2)) ||
            failed(readBytecodeFile(bytes, read, &context)) || print(read) != text) {
          failures[n] = "bytecode of " + text;
          return;
        }
        // Build one through the API as well.
        Block built;
        OpBuilder builder(&context);
        builder.setInsertionPointToEnd(&built);
        Location loc = Location::unknown(&context);
        // Width times size stays 128: n = 0 gives i8 with 16 by 16, n = 3 gives i64 with 2 by 2.
        // Threads n and n + 4 ask for the same types.
        Type element = IntegerType::get(&context, 8 << (n % 4));
        int64_t size = 16 >> (n % 4);
        VectorType tile = VectorType::get({size, size}, element, {true, true});
        auto zero = arm_sme::ZeroOp::create(builder, loc, tile);
        arm_sme::CopyTileOp::create(builder, loc, zero.getResult());
        if (failed(verify(built))) {
          failures[n] = "a built block";
          return;
        }
      }
    });
  // Joining comes before the messages are read and before the context that the threads use is
  // destroyed.
  for (std::thread &thread : threads) thread.join();
  for (const std::string &failure : failures) EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace qorvel
