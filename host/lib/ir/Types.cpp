// Type construction, uniquing and queries.
#include "qorvel/Types.h"

#include <string>

#include "ContextImpl.h"
#include "tavrin/ErrorHandling.h"

namespace qorvel {

namespace {
/// Everything that tells two types apart.
struct TypeKey {
  TypeID id;
  // Stored but neither hashed nor compared: every `get` here pairs a given TypeID with one fixed
  // kind, so `id` already settles it.
  TypeKind kind;
  // The bit width of an integer, or the address space of a `TavrinPointerType`; 0 for the rest,
  // floats included.
  unsigned width = 0;
  unsigned signedness = 0;
  // Compared by address, which is enough because element types are themselves uniqued.
  const detail::TypeStorage *element = nullptr;
  // Borrowed from the caller, like `scalable`, so a key must not outlive the call that builds it;
  // a new storage gets its own copies.
  ArrayRef<int64_t> shape = {};
  // Either empty or one flag per dimension; `matches` relies on that.
  ArrayRef<bool> scalable = {};
  bool ranked = true;
};

// Must read nothing that `matches` ignores, or equal keys could hash apart and one type would get
// two storages. A collision merely costs an extra comparison. The uniquer takes the shard from the
// top bits and the tag from bit 25 up, so the result has to be well mixed throughout.
uint64_t hashKey(const TypeKey &key) {
  uint64_t h =
      tavrin::mix64(uint64_t(uintptr_t(key.id.getAsOpaquePointer())) ^ (uint64_t(key.width) << 32) ^
                    (uint64_t(key.signedness) << 1) ^ uint64_t(key.ranked));
  h = tavrin::mix64(h ^ uint64_t(uintptr_t(key.element)));
  for (int64_t size : key.shape) h = tavrin::mix64(h ^ uint64_t(size));
  // The flags 64 at a time, so that no flag of a long shape is shifted out of the hash.
  uint64_t flags = 0;
  for (size_t i = 0; i < key.scalable.size(); ++i) {
    flags = flags << 1 | uint64_t(key.scalable[i]);
    // With 70 flags, the first 64 are mixed in at i = 63 and the last 6 by the return below.
    if (i % 64 == 63) {
      h = tavrin::mix64(h ^ flags);
      flags = 0;
    }
  }
  // The count goes in the top byte because leading false flags leave no trace in `flags`: {false}
  // and {false, false} both give 0.
  return tavrin::mix64(h ^ flags ^ (uint64_t(key.scalable.size()) << 56));
}

// A storage does not record how many flags it has, so the length is inferred from the key: none if
// the key has none, else the rank. The shapes are compared first, so the ranks already agree by
// then.
bool matches(const detail::TypeStorage &s, const TypeKey &key) {
  return s.typeID == key.id && s.width == key.width && s.signedness == key.signedness &&
         s.elementType == key.element && s.ranked == key.ranked &&
         ArrayRef<int64_t>(s.shape, s.rank) == key.shape &&
         ArrayRef<bool>(s.scalable, key.scalable.empty() ? 0 : s.rank) == key.scalable;
}

// A hit takes no lock. On a miss the construct callback runs with a bucket's lock held, so it must
// not ask for another type; an element type therefore has to exist before its key is built.
const detail::TypeStorage *getType(QorvelContext *context, const TypeKey &key) {
  detail::ContextImpl &impl = context->getImpl();
  return static_cast<const detail::TypeStorage *>(impl.types.getOrCreate(
      hashKey(key),
      [&](const void *s) { return matches(*static_cast<const detail::TypeStorage *>(s), key); },
      [&](Arena &arena) -> const void * {
        void *memory = arena.allocate(sizeof(detail::TypeStorage), alignof(detail::TypeStorage));
        auto *storage = new (memory) detail::TypeStorage();
        storage->typeID = key.id;
        storage->kind = key.kind;
        storage->context = context;
        storage->width = key.width;
        storage->signedness = key.signedness;
        storage->elementType = key.element;
        storage->shape = arena.copy(key.shape);
        storage->scalable = arena.copy(key.scalable);
        storage->rank = key.shape.size();
        storage->ranked = key.ranked;
        // Every field must be set by now: the table publishes this pointer with a release store,
        // and other threads may read the storage at once without a lock.
        return storage;
      }));
}

// The host's own derivations take the first slots, before any that `reserveTypeDerivations`
// hands out.
enum : unsigned { kI1ElementsSlot, kWithoutLeadingDimSlot, kHostDerivationSlots };
std::atomic<unsigned> nextQuestionSlot{0}, nextDerivationSlot{kHostDerivationSlots};

// Claims `count` consecutive slots and returns the first, or returns -1 and leaves the counter
// alone. A failed exchange reloads `first`, so the limit is tested again on each round.
int reserveSlots(std::atomic<unsigned> &next, unsigned limit, unsigned count) {
  unsigned first = next.load();
  do {
    // Testing `count` first keeps the subtraction from wrapping. With limit 8 and count 3, a
    // counter at 5 passes and moves to 8, while one at 6 is refused because 6 > 5.
    if (count > limit || first > limit - count) return -1;
  } while (!next.compare_exchange_weak(first, first + count));
  return int(first);
}

/// Stops the process unless `slot` is below every slot handed out from `next`.
void checkReserved(const std::atomic<unsigned> &next, const char *call, int slot) {
  // Callers have already dealt with negative slots. Passing this test also keeps the slot under
  // the limit of `reserveSlots`, which the shift and the array index after it depend on.
  if (unsigned(slot) < next.load()) return;
  std::string message(call);
  message.append(" was given slot ");
  message.append(std::to_string(slot));
  message.append(", which was never reserved");
  tavrin::report_fatal_error(message);
}
}  // namespace

int detail::reserveTypeQuestions(unsigned count) {
  return reserveSlots(nextQuestionSlot, kTypeQuestionSlots, count);
}
int detail::reserveTypeDerivations(unsigned count) {
  return reserveSlots(nextDerivationSlot, kTypeDerivationSlots, count);
}

// Each slot owns two bits of `answers`: the lower says the question was asked, the upper holds the
// answer. Slot 3 uses bits 6 and 7, so true sets 0xC0 and false 0x40. Threads may race to run the
// predicate, so it must depend on the type alone, and a slot must keep to one predicate.
bool detail::answerFirst(const TypeStorage *type, int slot, bool (*predicate)(Type)) {
  // Without a reserved slot, or without a storage to remember it in, the answer is computed
  // afresh.
  if (slot < 0 || !type) return predicate(Type(type));
  checkReserved(nextQuestionSlot, "Type::answer", slot);
  bool result = predicate(Type(type));
  uint64_t asked = uint64_t(1) << (2 * slot);
  // Relaxed is enough, since the bits are the whole answer and publish no other memory.
  type->answers.fetch_or(result ? asked | asked << 1 : asked, std::memory_order_relaxed);
  return result;
}

const detail::TypeStorage *detail::deriveFirst(const TypeStorage *type, int slot,
                                               Type (*make)(Type)) {
  if (slot < 0 || !type) return make(Type(type)).getImpl();
  checkReserved(nextDerivationSlot, "Type::derive", slot);
  const TypeStorage *result = make(Type(type)).getImpl();
  // Release, because the pointer leads to a storage whose fields a reader in another thread must
  // see filled in. Racing threads store the same pointer, as `make` yields a uniqued type.
  type->derived[slot].store(result, std::memory_order_release);
  return result;
}

unsigned Type::getIntOrFloatBitWidth() const {
  if (isInteger()) return impl_->width;
  // A float's storage has width 0, so its width is worked out from which type it is.
  if (isa<FloatType>(*this)) return cast<FloatType>(*this).getWidth();
  return 0;
}

IntegerType IntegerType::get(QorvelContext *context, unsigned width,
                             SignednessSemantics signedness) {
  const detail::TypeStorage **cached = nullptr;
  // Small signless integers skip hashing through an array indexed by width: i32 sits at
  // `signless[32]`. Threads that both find the entry empty get one storage from the uniquer, so
  // either store is right.
  if (signedness == Signless && width <= 64) {
    cached = &context->getImpl().signless[width];
    if (const detail::TypeStorage *type = __atomic_load_n(cached, __ATOMIC_ACQUIRE))
      return IntegerType(type);
  }
  TypeKey key{TypeID::get<IntegerType>(), TypeKind::Integer, width, unsigned(signedness)};
  const detail::TypeStorage *type = getType(context, key);
  if (cached) __atomic_store_n(cached, type, __ATOMIC_RELEASE);
  return IntegerType(type);
}

IndexType IndexType::get(QorvelContext *context) {
  const detail::TypeStorage **cached = &context->getImpl().index;
  if (const detail::TypeStorage *type = __atomic_load_n(cached, __ATOMIC_ACQUIRE))
    return IndexType(type);
  const detail::TypeStorage *type = getType(context, {TypeID::get<IndexType>(), TypeKind::Index});
  __atomic_store_n(cached, type, __ATOMIC_RELEASE);
  return IndexType(type);
}

TokenType TokenType::get(QorvelContext *context) {
  return TokenType(getType(context, {TypeID::get<TokenType>(), TypeKind::Token}));
}

unsigned FloatType::getWidth() const {
  if (isBF16() || isF16()) return 16;
  if (isF32()) return 32;
  if (isF64()) return 64;
  return 128;
}

#define QORVEL_FLOAT_TYPE(NAME, KIND)                                     \
  NAME NAME::get(QorvelContext *context) {                                \
    return NAME(getType(context, {TypeID::get<NAME>(), TypeKind::KIND})); \
  }
QORVEL_FLOAT_TYPE(BFloat16Type, BF16)
QORVEL_FLOAT_TYPE(Float16Type, F16)
QORVEL_FLOAT_TYPE(Float32Type, F32)
QORVEL_FLOAT_TYPE(Float64Type, F64)
QORVEL_FLOAT_TYPE(Float128Type, F128)
#undef QORVEL_FLOAT_TYPE

namespace {
/// The context of a shaped type's element type; stops the process, naming the call, for a null
/// one, which has none.
QorvelContext *contextOfElement(Type elementType, const char *call) {
  if (!elementType)
    tavrin::report_fatal_error(std::string(call) + " was given a null element type");
  return elementType.getContext();
}
}  // namespace

VectorType VectorType::get(ArrayRef<int64_t> shape, Type elementType, ArrayRef<bool> scalableDims) {
  QorvelContext *context = contextOfElement(elementType, "VectorType::get");
  SmallVector<bool, 4> flags;
  // Flags are padded with false or cut to the rank, so that one type has one key: shape {4, 8}
  // with {true} becomes {true, false}. `flags` has to live until `getType` returns, since the key
  // points into it.
  if (scalableDims.size() != shape.size()) {
    flags.append(scalableDims);
    flags.resize(shape.size(), false);
    scalableDims = flags;
  }
  TypeKey key{TypeID::get<VectorType>(),
              TypeKind::Vector,
              0,
              0,
              elementType.getImpl(),
              shape,
              scalableDims};
  return VectorType(getType(context, key));
}

namespace {
Type withI1Elements(Type type) {
  auto vector = cast<VectorType>(type);
  return VectorType::get(vector.getShape(), IntegerType::get(type.getContext(), 1),
                         vector.getScalableDims());
}
// The flags are dropped along with the sizes, so that they still line up. A vector of rank 1
// becomes one of rank 0.
Type withoutLeadingDim(Type type) {
  auto vector = cast<VectorType>(type);
  return VectorType::get(vector.getShape().drop_front(), vector.getElementType(),
                         vector.getScalableDims().drop_front());
}
}  // namespace

VectorType VectorType::cloneWith(Type elementType) const {
  // Masks are derived from their vectors all the time; other element types are rare.
  if (!elementType.isSignlessInteger(1)) return get(getShape(), elementType, getScalableDims());
  // The cached derivation takes no element type: it builds i1 anew from this vector's own context.
  return cast<VectorType>(derive(kI1ElementsSlot, withI1Elements));
}

VectorType VectorType::dropLeadingDim() const {
  return cast<VectorType>(derive(kWithoutLeadingDimSlot, withoutLeadingDim));
}

MemRefType MemRefType::get(ArrayRef<int64_t> shape, Type elementType) {
  QorvelContext *context = contextOfElement(elementType, "MemRefType::get");
  TypeKey key{TypeID::get<MemRefType>(), TypeKind::MemRef, 0, 0, elementType.getImpl(), shape};
  return MemRefType(getType(context, key));
}

UnrankedMemRefType UnrankedMemRefType::get(Type elementType) {
  QorvelContext *context = contextOfElement(elementType, "UnrankedMemRefType::get");
  TypeKey key{TypeID::get<UnrankedMemRefType>(), TypeKind::UnrankedMemRef, 0, 0,
              elementType.getImpl()};
  // The shape is empty here as for a memref of rank 0, so this flag records the difference in the
  // storage.
  key.ranked = false;
  return UnrankedMemRefType(getType(context, key));
}

namespace Tavrin {
TavrinPointerType TavrinPointerType::get(QorvelContext *context, unsigned addressSpace) {
  TypeKey key{TypeID::get<TavrinPointerType>(), TypeKind::TavrinPointer, addressSpace};
  return TavrinPointerType(getType(context, key));
}

// Accepts a scalar or a vector of rank 1 of scalars, scalable or not: a vector of 4 f32 passes,
// one of 2x4 f32 does not.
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
