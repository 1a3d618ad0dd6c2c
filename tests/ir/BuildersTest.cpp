// What a builder makes: the element types it names, each the type of its spelling in text, and
// a function handle that goes where a function is asked for.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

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

/// Answers the body of the function it is given, as code that takes any function does.
Region *bodyOf(FunctionOpInterface function) { return &function.getFunctionBody(); }

TEST(FunctionHandle, ConvertsToTheFunctionInterfaceAsItIs) {
  static_assert(std::is_convertible_v<FuncOp, FunctionOpInterface>);
  // A class without the interface converts only when asked to, and gives a null handle.
  static_assert(!std::is_convertible_v<ReturnOp, FunctionOpInterface>);
  static_assert(std::is_constructible_v<FunctionOpInterface, ReturnOp>);

  QorvelContext context;
  loadHostDialects(&context);
  Block file;
  OpBuilder builder(&context);
  builder.setInsertionPointToEnd(&file);
  Location loc = Location::unknown(&context);
  FuncOp func = FuncOp::create(builder, loc, "f", {builder.getI32Type()});
  EXPECT_EQ(bodyOf(func), &func->getRegion(0));
  FunctionOpInterface function = func;
  EXPECT_EQ(function.getOperation(), func.getOperation());
  EXPECT_FALSE(FunctionOpInterface(FuncOp()));

  builder.setInsertionPointToEnd(&func.getBody());
  ReturnOp ret = ReturnOp::create(builder, loc, {});
  EXPECT_FALSE(FunctionOpInterface(ret));
}

}  // namespace
}  // namespace qorvel
