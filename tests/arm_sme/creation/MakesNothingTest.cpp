// Printing, verifying and writing bytecode only read: one function of each operation of the
// dialect, in a context of its own that holds only the types and attributes its text made, is
// verified, printed in every form and written without a new type or attribute in the context.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ContextImpl.h"
#include "arm_sme/ArmSME.h"

namespace qorvel::arm_sme {
namespace {

/// A function around one line, with the parameters given.
std::string function(const std::string &parameters, const std::string &lines) {
  return "func @f(" + parameters + ") {\n" + lines + "  return\n}\n";
}

/// The widening outer products: inputs of the shape's element type, into a tile of four times
/// (4-way) or twice (2-way) their width.
std::string widening(const std::string &name, const std::string &shape) {
  std::string input = shape == "Widening2WayFloat" ? "vector<[8]xf16>"
                      : shape == "Widening2WayInt" ? "vector<[8]xi16>"
                                                   : "vector<[16]xi8>";
  std::string mask = shape == "Widening4Way" ? "vector<[16]xi1>" : "vector<[8]xi1>";
  std::string tile = shape == "Widening2WayFloat" ? "vector<[4]x[4]xf32>" : "vector<[4]x[4]xi32>";
  return function("%0: " + input + ", %1: " + mask + ", %2: " + tile,
                  "  %3 = " + name + " %0, %0 acc(%2) masks(%1, %1) : " + input + ", " + input +
                      " into " + tile + "\n");
}

/// The high-level operations other than the widening ones. The slice operations name no slice
/// type of their tile: only its mask.
const std::map<std::string, std::string> kHighLevel = {
    {"arm_sme.copy_tile",
     function("%0: vector<[4]x[4]xi32>", "  %1 = arm_sme.copy_tile %0 : vector<[4]x[4]xi32>\n")},
    {"arm_sme.extract_tile_slice",
     function("%0: vector<[4]x[4]xi32>, %1: index",
              "  %2 = arm_sme.extract_tile_slice %0[%1] layout<vertical> : vector<[4]xi32> from "
              "vector<[4]x[4]xi32>\n")},
    {"arm_sme.get_tile", function("", "  %0 = arm_sme.get_tile : vector<[4]x[4]xi32>\n")},
    {"arm_sme.insert_tile_slice",
     function("%0: vector<[4]xi32>, %1: vector<[4]x[4]xi32>, %2: index",
              "  %3 = arm_sme.insert_tile_slice %0, %1[%2] : vector<[4]xi32> into "
              "vector<[4]x[4]xi32>\n")},
    {"arm_sme.load_tile_slice",
     function("%0: memref<?x?xi32>, %1: vector<[4]xi1>, %2: vector<[4]x[4]xi32>, %3: index",
              "  %4 = arm_sme.load_tile_slice %0[%3, %3], %1, %2, %3 : memref<?x?xi32>, "
              "vector<[4]xi1>, vector<[4]x[4]xi32>\n"
              "  %5 = arm_sme.load_tile_slice %0[%3, %3], %1, %4, %3 layout<vertical> : "
              "memref<?x?xi32>, vector<[4]xi1>, vector<[4]x[4]xi32>\n")},
    {"arm_sme.outerproduct",
     function("%0: vector<[4]xf32>, %1: vector<[4]xi1>, %2: vector<[4]x[4]xf32>",
              "  %3 = arm_sme.outerproduct %0, %0 kind<sub> acc(%2) masks(%1, %1) : "
              "vector<[4]xf32>, vector<[4]xf32>\n")},
    {"arm_sme.store_tile_slice",
     function("%0: vector<[4]x[4]xi32>, %1: index, %2: vector<[4]xi1>, %3: memref<?x?xi32>",
              "  arm_sme.store_tile_slice %0, %1, %2, %3[%1, %1] : memref<?x?xi32>, "
              "vector<[4]xi1>, vector<[4]x[4]xi32>\n"
              "  arm_sme.store_tile_slice %0, %1, %2, %3[%1, %1] layout<vertical> : "
              "memref<?x?xi32>, vector<[4]xi1>, vector<[4]x[4]xi32>\n")},
    {"arm_sme.streaming_vl", function("", "  %0 = arm_sme.streaming_vl <word>\n")},
    {"arm_sme.tile_load",
     function("%0: memref<?x?xi32>, %1: index, %2: i32, %3: vector<[4]x[4]xi1>",
              "  %4 = arm_sme.tile_load %0[%1, %1], %2, %3 : memref<?x?xi32>, "
              "vector<[4]x[4]xi32>\n")},
    {"arm_sme.tile_store",
     function("%0: vector<[4]x[4]xi32>, %1: memref<?x?xi32>, %2: index, %3: vector<[4]x[4]xi1>",
              "  arm_sme.tile_store %0, %1[%2, %2], %3 layout<vertical> : memref<?x?xi32>, "
              "vector<[4]x[4]xi32>\n")},
    {"arm_sme.zero",
     function("", "  %0 = arm_sme.zero {tile_id = 0 : i32} : vector<[4]x[4]xi32>\n")},
};

/// A function of one instruction-level operation: the line of the example that shows it, under
/// that example's parameters.
std::string instruction(const std::string &name) {
  std::ifstream file(QORVEL_EXAMPLES_DIR "/instructions.qorvel");
  std::string line, header, found;
  while (std::getline(file, line)) {
    if (line.rfind("func @instructions(", 0) == 0)
      header = line.substr(19, line.size() - 19 - 3);  // the parameters, without ") {"
    if (line.find("\"" + name + "\"(") == std::string::npos) continue;
    // A slice written there is one read before it, of the type of a parameter.
    for (auto [read, parameter] : {std::pair{"%15)", "%13)"}, std::pair{"%16)", "%11)"}})
      if (size_t at = line.find(read); at != std::string::npos) line.replace(at, 4, parameter);
    found = line + "\n";
  }
  return found.empty() ? "" : function(header, found);
}

std::string print(Block &block, PrintFlags flags) {
  std::string text;
  tavrin::raw_string_ostream os(text);
  printBlock(block, os, flags);
  return text;
}

TEST(MakesNothing, PrintingVerifyingAndWritingEveryOperationMakeNoTypeOrAttribute) {
  std::vector<std::pair<std::string, std::string>> operations;
#define ARM_SME_OP(CLASS, NAME, SHAPE)                                         \
  operations.emplace_back(NAME, std::string(#SHAPE).rfind("Widening", 0) == 0  \
                                    ? widening(NAME, #SHAPE)                   \
                                : kHighLevel.count(NAME) ? kHighLevel.at(NAME) \
                                                         : instruction(NAME));
#include "arm_sme/Ops.def"
  for (const auto &[name, text] : operations) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(text.empty()) << "no function shows " << name;
    QorvelContext context;
    loadHostDialects(&context);
    context.getOrLoadDialect<ArmSMEDialect>();
    Block block;
    ASSERT_TRUE(succeeded(parseSourceString(text, block, &context))) << text;
    qorvel::detail::ContextImpl &impl = context.getImpl();
    size_t types = impl.types.size(), attributes = impl.attributes.size();
    EXPECT_TRUE(succeeded(verify(block)));
    PrintFlags generic, verified;
    generic.generic = true;
    verified.assumeVerified = true;
    std::string custom = print(block, {});
    // Each in its own form: the instruction-level ones have only the generic one.
    bool instruction = name.rfind("arm_sme.intr.", 0) == 0;
    EXPECT_EQ(custom.find("\"" + name + "\""), instruction ? custom.find('"') : std::string::npos)
        << custom;
    print(block, generic);
    EXPECT_EQ(print(block, verified), custom);
    EXPECT_EQ(impl.types.size(), types);
    EXPECT_EQ(impl.attributes.size(), attributes);
    // Bytecode of the current version makes nothing either; version 5 writes the segment counts
    // as an attribute, which it may make.
    std::string bytes;
    EXPECT_TRUE(succeeded(writeBytecodeFile(block, bytes)));
    EXPECT_EQ(impl.types.size(), types);
    EXPECT_EQ(impl.attributes.size(), attributes);
  }
}

}  // namespace
}  // namespace qorvel::arm_sme
