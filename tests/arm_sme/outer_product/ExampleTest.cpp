// examples/matmul.qorvel, the first file the README runs: it verifies, and is written in the
// printer's own layout, so that it prints back as it stands (without its comments).
#include <fstream>

#include "OuterProductTest.h"

namespace qorvel::arm_sme::test {
namespace {

using ExampleTest = OuterProductTest;

TEST_F(ExampleTest, MatmulPrintsBackAsWritten) {
  std::ifstream file(ARM_SME_MATMUL_EXAMPLE);
  ASSERT_TRUE(file) << ARM_SME_MATMUL_EXAMPLE;
  std::string text, line, code;
  while (std::getline(file, line)) {
    text += line + "\n";
    if (line.rfind("//", 0) != 0) code += line + "\n";
  }
  ASSERT_TRUE(load(text)) << takeDiagnostics();
  EXPECT_EQ(print(), code);
  EXPECT_EQ(throughBytecode(5), code);
  EXPECT_EQ(throughBytecode(6), code);
}

}  // namespace
}  // namespace qorvel::arm_sme::test
