// The new storages of a number.
#include "Storages.h"

#include <cstdio>

namespace qorvel::bench {

// Asks the context for each storage in turn and returns the bare pointers in a fixed order; the
// context owns what they point to, so they are valid only while it lives.
std::array<const void *, kStoragesPerNumber> makeStorages(QorvelContext *context, long number) {
  Type i64 = IntegerType::get(context, 64), i32 = IntegerType::get(context, 32);
  Type f32 = Float32Type::get(context);
  char text[32];
  int length = std::snprintf(text, sizeof text, "s%ld", number);
  IntegerAttr wide = IntegerAttr::get(i64, number);
  StringAttr name = StringAttr::get(context, StringRef(text, size_t(length)));
  // Adding 1 to the number keeps the static dimensions at least 1 when the number is 0.
  return {wide.getAsOpaquePointer(),
          IntegerAttr::get(i32, number).getAsOpaquePointer(),
          name.getAsOpaquePointer(),
          MemRefType::get({ShapedType::kDynamic, number + 1}, f32).getAsOpaquePointer(),
          VectorType::get({number + 1, 4}, f32, {true, false}).getAsOpaquePointer(),
          DictionaryAttr::get(context, {NamedAttribute(name, wide)}).getAsOpaquePointer()};
}

}  // namespace qorvel::bench
