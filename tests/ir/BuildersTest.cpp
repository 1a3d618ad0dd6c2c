// What a builder makes: the element types it names, each the type of its spelling in text.
#include <gtest/gtest.h>

#include <functional>

#include "arm_sme/ArmSME.h"

namespace qorvel {
namespace {

TEST(Builder, ElementTypesAreTheTypesOfTheirSpellings) {
  QorvelContext context;
  loadHostDialects(&context);
  Builder builder(&context);
  struct Case {
    const char *spelling;
    std::function<Type()> make;
  };
  const Case cases[] = {
      {"index", [&] { return builder.getIndexType(); }},
      {"i1", [&] { return builder.getI1Type(); }},
      {"i8", [&] { return builder.getI8Type(); }},
      {"i16", [&] { return builder.getI16Type(); }},
      {"i32", [&] { return builder.getI32Type(); }},
      {"i64", [&] { return builder.getI64Type(); }},
      {"f16", [&] { return builder.getF16Type(); }},
      {"bf16", [&] { return builder.getBF16Type(); }},
      {"f32", [&] { return builder.getF32Type(); }},
      {"f64", [&] { return builder.getF64Type(); }},
  };
  for (const Case &c : cases) {
    Type made = c.make();
    EXPECT_EQ(made, parseType(c.spelling, &context)) << c.spelling;
    std::string printed;
    tavrin::raw_string_ostream os(printed);
    made.print(os);
    EXPECT_EQ(printed, c.spelling);
  }
}

}  // namespace
}  // namespace qorvel
