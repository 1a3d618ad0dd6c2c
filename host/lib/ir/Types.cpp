// Type construction, uniquing and queries.
#include "ContextImpl.h"
#include "qorvel/Types.h"

namespace qorvel {

namespace {
/// Everything that tells two types apart.
struct TypeKey {
  TypeID id;
  unsigned width = 0;
  unsigned signedness = 0;
  const detail::TypeStorage *element = nullptr;
  ArrayRef<int64_t> shape = {};
  ArrayRef<bool> scalable = {};
  bool ranked = true;
};

uint64_t hashKey(const TypeKey &key) {
  return tavrin::hash_combine(
      key.id, key.width, key.signedness, key.element, key.ranked,
      tavrin::hash_combine_range(key.shape.begin(), key.shape.end()),
      tavrin::hash_combine_range(key.scalable.begin(), key.scalable.end()));
}

bool matches(const detail::TypeStorage &s, const TypeKey &key) {
  return s.typeID == key.id && s.width == key.width && s.signedness == key.signedness &&
         s.elementType == key.element && s.ranked == key.ranked &&
         ArrayRef<int64_t>(s.shape, s.rank) == key.shape &&
         ArrayRef<bool>(s.scalable, key.scalable.empty() ? 0 : s.rank) == key.scalable;
}

const detail::TypeStorage *getType(QorvelContext *context, const TypeKey &key) {
  detail::ContextImpl &impl = context->getImpl();
  return static_cast<const detail::TypeStorage *>(impl.types.getOrCreate(
      hashKey(key),
      [&](const void *s) { return matches(*static_cast<const detail::TypeStorage *>(s), key); },
      [&]() -> const void * {
        void *memory = impl.arena.allocate(sizeof(detail::TypeStorage), alignof(detail::TypeStorage));
        auto *storage = new (memory) detail::TypeStorage();
        storage->typeID = key.id;
        storage->context = context;
        storage->width = key.width;
        storage->signedness = key.signedness;
        storage->elementType = key.element;
        storage->shape = impl.arena.copy(key.shape);
        storage->scalable = impl.arena.copy(key.scalable);
        storage->rank = key.shape.size();
        storage->ranked = key.ranked;
        return storage;
      }));
}

template <class T>
bool hasID(Type t) {
  return t && t.getTypeID() == TypeID::get<T>();
}
}  // namespace

bool Type::isIndex() const { return hasID<IndexType>(*this); }
bool Type::isBF16() const { return hasID<BFloat16Type>(*this); }
bool Type::isF16() const { return hasID<Float16Type>(*this); }
bool Type::isF32() const { return hasID<Float32Type>(*this); }
bool Type::isF64() const { return hasID<Float64Type>(*this); }
bool Type::isF128() const { return hasID<Float128Type>(*this); }
bool Type::isInteger() const { return hasID<IntegerType>(*this); }
bool Type::isInteger(unsigned width) const { return isInteger() && impl_->width == width; }
bool Type::isSignlessInteger() const {
  return isInteger() && impl_->signedness == IntegerType::Signless;
}
bool Type::isSignlessInteger(unsigned width) const {
  return isSignlessInteger() && impl_->width == width;
}
bool Type::isIntOrFloat() const { return isInteger() || isa<FloatType>(*this); }
bool Type::isIntOrIndex() const { return isInteger() || isIndex(); }
unsigned Type::getIntOrFloatBitWidth() const {
  if (isInteger()) return impl_->width;
  if (isa<FloatType>(*this)) return cast<FloatType>(*this).getWidth();
  return 0;
}

IntegerType IntegerType::get(QorvelContext *context, unsigned width,
                             SignednessSemantics signedness) {
  TypeKey key{TypeID::get<IntegerType>(), width, unsigned(signedness)};
  return IntegerType(getType(context, key));
}
bool IntegerType::classof(Type t) { return hasID<IntegerType>(t); }

IndexType IndexType::get(QorvelContext *context) {
  return IndexType(getType(context, {TypeID::get<IndexType>()}));
}
bool IndexType::classof(Type t) { return hasID<IndexType>(t); }

TokenType TokenType::get(QorvelContext *context) {
  return TokenType(getType(context, {TypeID::get<TokenType>()}));
}
bool TokenType::classof(Type t) { return hasID<TokenType>(t); }

bool FloatType::classof(Type t) {
  return hasID<BFloat16Type>(t) || hasID<Float16Type>(t) || hasID<Float32Type>(t) ||
         hasID<Float64Type>(t) || hasID<Float128Type>(t);
}
unsigned FloatType::getWidth() const {
  if (isBF16() || isF16()) return 16;
  if (isF32()) return 32;
  if (isF64()) return 64;
  return 128;
}

#define QORVEL_FLOAT_TYPE(NAME)                                       \
  NAME NAME::get(QorvelContext *context) {                            \
    return NAME(getType(context, {TypeID::get<NAME>()}));             \
  }                                                                   \
  bool NAME::classof(Type t) { return hasID<NAME>(t); }
QORVEL_FLOAT_TYPE(BFloat16Type)
QORVEL_FLOAT_TYPE(Float16Type)
QORVEL_FLOAT_TYPE(Float32Type)
QORVEL_FLOAT_TYPE(Float64Type)
QORVEL_FLOAT_TYPE(Float128Type)
#undef QORVEL_FLOAT_TYPE

bool ShapedType::classof(Type t) {
  return hasID<VectorType>(t) || hasID<MemRefType>(t) || hasID<UnrankedMemRefType>(t);
}

int64_t ShapedType::getNumElements(ArrayRef<int64_t> shape) {
  int64_t count = 1;
  for (int64_t size : shape) {
    if (size < 0) return kDynamic;
    if (__builtin_mul_overflow(count, size, &count)) return std::numeric_limits<int64_t>::max();
  }
  return count;
}

VectorType VectorType::get(ArrayRef<int64_t> shape, Type elementType,
                           ArrayRef<bool> scalableDims) {
  SmallVector<bool, 4> flags;
  if (scalableDims.empty())
    flags.resize(shape.size(), false);
  else
    flags.append(scalableDims);
  flags.resize(shape.size(), false);
  TypeKey key{TypeID::get<VectorType>(), 0, 0, elementType.getImpl(), shape, flags};
  return VectorType(getType(elementType.getContext(), key));
}
bool VectorType::classof(Type t) { return hasID<VectorType>(t); }
bool VectorType::isScalable() const {
  for (bool flag : getScalableDims())
    if (flag) return true;
  return false;
}
VectorType VectorType::cloneWith(Type elementType) const {
  return get(getShape(), elementType, getScalableDims());
}

MemRefType MemRefType::get(ArrayRef<int64_t> shape, Type elementType) {
  TypeKey key{TypeID::get<MemRefType>(), 0, 0, elementType.getImpl(), shape};
  return MemRefType(getType(elementType.getContext(), key));
}
bool MemRefType::classof(Type t) { return hasID<MemRefType>(t); }

UnrankedMemRefType UnrankedMemRefType::get(Type elementType) {
  TypeKey key{TypeID::get<UnrankedMemRefType>(), 0, 0, elementType.getImpl()};
  key.ranked = false;
  return UnrankedMemRefType(getType(elementType.getContext(), key));
}
bool UnrankedMemRefType::classof(Type t) { return hasID<UnrankedMemRefType>(t); }

namespace Tavrin {
TavrinPointerType TavrinPointerType::get(QorvelContext *context, unsigned addressSpace) {
  TypeKey key{TypeID::get<TavrinPointerType>(), addressSpace};
  return TavrinPointerType(getType(context, key));
}
bool TavrinPointerType::classof(Type t) { return hasID<TavrinPointerType>(t); }

bool isCompatibleOuterType(Type type) {
  auto scalar = [](Type t) {
    return t.isSignlessInteger() || isa<FloatType>(t) || isa<TavrinPointerType>(t);
  };
  if (auto vector = dyn_cast<VectorType>(type))
    return vector.getRank() == 1 && scalar(vector.getElementType());
  return scalar(type);
}
}  // namespace Tavrin

}  // namespace qorvel
