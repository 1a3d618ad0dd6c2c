// Builtin attributes: integers, strings, dense arrays and dictionaries.
#include "qorvel/Attributes.h"

#include <algorithm>

#include "ContextImpl.h"
#include "qorvel/Diagnostics.h"
#include "tavrin/ErrorHandling.h"

namespace qorvel {

namespace detail {
// Makes the builtin attributes and keeps one storage for each distinct value in a context. Each
// get function first brings its input into one canonical form, by cutting integers to their width
// or by sorting dictionary entries, and then calls unique, which finds an equal storage or builds
// one in the arena. Equal values therefore share a storage only if that form is the same, so hash,
// comparison and stored data must all use it. NamedAttrList is the mutable, unsorted counterpart,
// turned into a dictionary by getDictionary.
struct DenseArrayAttrStorage : AttributeStorage {
  Type elementType;
  // Elements are held sign-extended to 64 bits whatever the element type's width, in memory owned
  // by the arena.
  ArrayRef<int64_t> values;
};
}  // namespace detail

namespace {
/// Finds or makes a builtin attribute's storage.
template <class Storage>
const Storage *unique(QorvelContext *context, const AbstractAttribute &abstract, uint64_t hash,
                      function_ref<bool(const Storage &)> isEqual,
                      function_ref<Storage *(Arena &)> construct) {
  // One table holds the storages of all attribute classes, so the class identity is mixed into the
  // hash.
  detail::ContextImpl &impl = context->getImpl();
  return static_cast<const Storage *>(impl.attributes.getOrCreate(
      tavrin::hash_combine(abstract.typeID, hash),
      [&](const void *s) {
        auto *storage = static_cast<const detail::AttributeStorage *>(s);
        // The class must be compared first: only then is the cast to Storage valid, as entries of
        // other classes can have the same hash.
        return storage->abstract == &abstract && isEqual(*static_cast<const Storage *>(storage));
      },
      [&](Arena &arena) -> const void * {
        Storage *storage = construct(arena);
        // Set here for every builtin storage, as getContext reads the context through it; the
        // construct callbacks fill in only the value.
        storage->abstract = &abstract;
        return storage;
      }));
}

template <class Storage>
Storage *make(Arena &arena) {
  return new (arena.allocate(sizeof(Storage), alignof(Storage))) Storage();
}

// Keeps the low `width` bits: -1 at width 8 becomes 0xFF, and 300 becomes 44.
unsigned __int128 truncate(unsigned __int128 bits, unsigned width) {
  // Shifting a 128-bit value by 128 or more is undefined, so full width returns early.
  if (width >= 128) return bits;
  return bits & (((unsigned __int128)1 << width) - 1);
}

// An index counts as 64 bits wide; other types report their own width.
unsigned widthOf(Type type) { return type.isIndex() ? 64 : type.getIntOrFloatBitWidth(); }
}  // namespace

QorvelContext *Attribute::getContext() const { return impl_->abstract->context; }

// Needs the bits above `width` to be zero. At width 8 the sign bit is 0x80: 0xFF becomes 0x7F by
// the xor and -1 by the subtraction, while 0x7F becomes 0xFF and then 127 again.
__int128 APInt::getSExtValue() const {
  // A width of zero has no sign bit, and the shift below would be by a negative amount.
  if (width == 0) return 0;
  if (width >= 128) return (__int128)bits;
  unsigned __int128 sign = (unsigned __int128)1 << (width - 1);
  return (__int128)((bits ^ sign) - sign);
}

//===----------------------------------------------------------------------===//
// IntegerAttr
//===----------------------------------------------------------------------===//

namespace {
[[noreturn, gnu::cold]] void reportNullIntegerType() {
  tavrin::report_fatal_error("IntegerAttr::get was given a null type");
}
}  // namespace

IntegerAttr IntegerAttr::get(Type type, const APInt &value) {
  if (!type) reportNullIntegerType();
  // Cutting to the type's width makes -1 and 255 the same i8 attribute, since both become 0xFF
  // before hashing and comparison.
  unsigned __int128 bits = truncate(value.bits, widthOf(type));
  QorvelContext *context = type.getContext();
  return IntegerAttr(unique<detail::IntegerAttrStorage>(
      context, context->getImpl().integerAttr,
      tavrin::hash_combine(type, uint64_t(bits), uint64_t(bits >> 64)),
      [&](const detail::IntegerAttrStorage &s) { return s.type == type && s.bits == bits; },
      [&](Arena &arena) {
        auto *s = make<detail::IntegerAttrStorage>(arena);
        s->type = type;
        s->bits = bits;
        return s;
      }));
}

IntegerAttr IntegerAttr::get(Type type, int64_t value) {
  // Must come before widthOf, which reads the type while the other overload's argument is being
  // built.
  if (!type) reportNullIntegerType();
  // Casting through the signed 128-bit type extends the sign, so -1 sets all bits of an i128 and
  // not just the low 64.
  return get(type, APInt{(unsigned __int128)(__int128)value, widthOf(type)});
}

APInt IntegerAttr::getValue() const {
  auto *s = static_cast<const detail::IntegerAttrStorage *>(impl_);
  return APInt{s->bits, widthOf(s->type)};
}
// The stored bits carry no sign; the type decides how they are read. 0xFF gives 255 for an
// unsigned 8-bit type and -1 for a signless one. A signless i1 holding 1 therefore reads as -1.
int64_t IntegerAttr::getInt() const {
  APInt value = getValue();
  if (auto type = dyn_cast<IntegerType>(getType()); type && type.isUnsigned())
    return int64_t(uint64_t(value.bits));
  // Types wider than 64 bits lose their upper bits here.
  return int64_t(value.getSExtValue());
}
// Reads the bits without sign extension, so an i8 of -1 gives 255.
uint64_t IntegerAttr::getUInt() const { return uint64_t(getValue().bits); }

//===----------------------------------------------------------------------===//
// StringAttr
//===----------------------------------------------------------------------===//

StringAttr StringAttr::get(QorvelContext *context, StringRef value) {
  return StringAttr(unique<detail::StringAttrStorage>(
      context, context->getImpl().stringAttr, tavrin::hash_value(value),
      [&](const detail::StringAttrStorage &s) { return s.value == value; },
      [&](Arena &arena) {
        auto *s = make<detail::StringAttrStorage>(arena);
        // The text is copied only when a new storage is made, so the caller's buffer need not
        // outlive the call.
        s->value = arena.copy(value);
        return s;
      }));
}

//===----------------------------------------------------------------------===//
// DenseArrayAttr
//===----------------------------------------------------------------------===//

DenseArrayAttr DenseArrayAttr::get(Type elementType, ArrayRef<int64_t> values) {
  if (!elementType) tavrin::report_fatal_error("DenseArrayAttr::get was given a null element type");
  QorvelContext *context = elementType.getContext();
  unsigned width = elementType.getIntOrFloatBitWidth();
  // Elements are cut to the width and sign-extended before the look-up, so for i8 an input of 200
  // is stored as -56, and arrays that differ only in lost bits are one attribute.
  SmallVector<int64_t, 8> truncated;
  for (int64_t v : values)
    truncated.push_back(
        int64_t(APInt{truncate((unsigned __int128)(__int128)v, width), width}.getSExtValue()));
  // Refers to the local vector, which is enough for hashing and comparing; a new storage must take
  // the arena copy below.
  ArrayRef<int64_t> key = truncated;
  return DenseArrayAttr(unique<detail::DenseArrayAttrStorage>(
      context, context->getImpl().denseArrayAttr,
      tavrin::hash_combine(elementType, tavrin::hash_combine_range(key.begin(), key.end())),
      [&](const detail::DenseArrayAttrStorage &s) {
        return s.elementType == elementType && s.values == key;
      },
      [&](Arena &arena) {
        auto *s = make<detail::DenseArrayAttrStorage>(arena);
        s->elementType = elementType;
        s->values = ArrayRef<int64_t>(arena.copy(key), key.size());
        return s;
      }));
}
Type DenseArrayAttr::getElementType() const {
  return static_cast<const detail::DenseArrayAttrStorage *>(impl_)->elementType;
}
ArrayRef<int64_t> DenseArrayAttr::asArrayRef() const {
  return static_cast<const detail::DenseArrayAttrStorage *>(impl_)->values;
}
size_t DenseArrayAttr::size() const { return asArrayRef().size(); }
int64_t DenseArrayAttr::operator[](size_t i) const { return asArrayRef()[i]; }

namespace detail {
template <class T>
DenseArrayAttrImpl<T> DenseArrayAttrImpl<T>::get(QorvelContext *context, ArrayRef<T> values) {
  // Widens the elements to the 64-bit form that DenseArrayAttr stores; the element type records
  // the original width.
  SmallVector<int64_t, 8> wide(values.begin(), values.end());
  return DenseArrayAttrImpl<T>(
      DenseArrayAttr::get(IntegerType::get(context, sizeof(T) * 8), wide).getImpl());
}
template <class T>
bool DenseArrayAttrImpl<T>::classof(Attribute a) {
  // The class test comes first, as the cast needs it. Arrays of signed or unsigned elements do not
  // match, even at the right width.
  return DenseArrayAttr::classof(a) &&
         cast<DenseArrayAttr>(a).getElementType().isSignlessInteger(sizeof(T) * 8);
}
// The member templates are defined in this source file, so an element type used elsewhere needs an
// explicit instantiation here.
template class DenseArrayAttrImpl<int32_t>;
template class DenseArrayAttrImpl<int64_t>;
}  // namespace detail

//===----------------------------------------------------------------------===//
// DictionaryAttr
//===----------------------------------------------------------------------===//

namespace {
/// A dictionary is ordered and searched by its names: an entry must have one.
[[noreturn, gnu::cold]] void reportEntryWithoutName() {
  tavrin::report_fatal_error("DictionaryAttr::get was given an entry with a null name");
}
}  // namespace

// Requires entries sorted by name without repeats. The order is not checked, and unsorted input
// would give a separate attribute in which the binary search of getNamed can miss names.
DictionaryAttr DictionaryAttr::getWithSorted(QorvelContext *context,
                                             ArrayRef<NamedAttribute> values) {
  DictionaryAttr &empty = context->getImpl().emptyDictionary;
  // The cached dictionary is still null while the context's constructor makes it; that first call
  // falls through to the table.
  if (values.empty() && empty) return empty;
  uint64_t hash = 0x9ae16a3b2f90404fULL;
  for (const NamedAttribute &entry : values) {
    if (!entry.getName()) reportEntryWithoutName();
    hash = tavrin::hash_combine(hash, entry.getName(), entry.getValue());
  }
  return DictionaryAttr(unique<detail::DictionaryAttrStorage>(
      context, context->getImpl().dictionaryAttr, hash,
      [&](const detail::DictionaryAttrStorage &s) { return s.values == values; },
      [&](Arena &arena) {
        auto *s = make<detail::DictionaryAttrStorage>(arena);
        // The array of entries is copied because the caller's may be a local, as the one in get
        // is.
        s->values = ArrayRef<NamedAttribute>(arena.copy(values), values.size());
        return s;
      }));
}

DictionaryAttr DictionaryAttr::get(QorvelContext *context, ArrayRef<NamedAttribute> values) {
  // Zero or one entry is already sorted; getWithSorted still checks the name.
  if (values.size() <= 1) return getWithSorted(context, values);
  // The names must be checked before sorting, as the comparison reads their text.
  for (const NamedAttribute &entry : values)
    if (!entry.getName()) reportEntryWithoutName();
  SmallVector<NamedAttribute, 8> sorted(values.begin(), values.end());
  // The sort must be stable, so that entries of one name stay in input order and the last one
  // given wins below.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const NamedAttribute &a, const NamedAttribute &b) {
                     return a.getNameRef() < b.getNameRef();
                   });
  // Keep the last value of a repeated name.
  SmallVector<NamedAttribute, 8> unique;
  // Repeated names are now neighbours: a=1, b=2, a=3 sorts to a=1, a=3, b=2 and ends as a=3, b=2.
  for (const NamedAttribute &entry : sorted) {
    if (!unique.empty() && unique.back().getName() == entry.getName())
      unique.back() = entry;
    else
      unique.push_back(entry);
  }
  return getWithSorted(context, unique);
}

std::optional<NamedAttribute> DictionaryAttr::getNamed(StringRef name) const {
  ArrayRef<NamedAttribute> values = getValue();
  // Most dictionaries hold a few entries, which a scan by length first finds soonest.
  if (values.size() <= 8) {
    for (const NamedAttribute &entry : values) {
      StringRef key = entry.getNameRef();
      if (key.size() == name.size() && key == name) return entry;
    }
    return std::nullopt;
  }
  // Relies on the entries being in the same text order that get sorts by.
  auto it =
      std::lower_bound(values.begin(), values.end(), name,
                       [](const NamedAttribute &a, StringRef n) { return a.getNameRef() < n; });
  // lower_bound gives the first name not less than the one sought, which may be a different name
  // or the end.
  if (it != values.end() && it->getNameRef() == name) return *it;
  return std::nullopt;
}
// A null result can mean a missing name or an entry with a null value; getNamed tells the two
// apart.
Attribute DictionaryAttr::get(StringRef name) const {
  std::optional<NamedAttribute> entry = getNamed(name);
  return entry ? entry->getValue() : Attribute();
}

//===----------------------------------------------------------------------===//
// NamedAttrList
//===----------------------------------------------------------------------===//

NamedAttrList::NamedAttrList(DictionaryAttr dictionary) {
  if (dictionary) append(dictionary.getValue());
}
namespace {
/// The context in which a call that names an entry by text makes the name: the value's.
QorvelContext *contextToName(Attribute value, const char *call) {
  // Checked here because the name can be made only in a context, and the value is the one source
  // of it in these calls.
  if (!value)
    tavrin::report_fatal_error(std::string(call) +
                               " was given a null attribute, which has no context to make the "
                               "name in");
  return value.getContext();
}
}  // namespace

// Adds without looking for the name, so repeats can build up; getNamed and getDictionary both let
// the last one win.
void NamedAttrList::append(StringRef name, Attribute value) {
  entries_.emplace_back(
      StringAttr::get(contextToName(value, "NamedAttrList::append(StringRef, Attribute)"), name),
      value);
}
void NamedAttrList::set(StringAttr name, Attribute value) {
  for (NamedAttribute &entry : entries_)
    if (entry.getName() == name) {
      entry.setValue(value);
      return;
    }
  append(name, value);
}
void NamedAttrList::set(StringRef name, Attribute value) {
  set(StringAttr::get(contextToName(value, "NamedAttrList::set(StringRef, Attribute)"), name),
      value);
}
std::optional<NamedAttribute> NamedAttrList::getNamed(StringRef name) const {
  // Searches from the back to agree with getDictionary, which keeps the last value of a repeated
  // name.
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].getNameRef() == name) return entries_[i];
  return std::nullopt;
}
Attribute NamedAttrList::get(StringRef name) const {
  std::optional<NamedAttribute> entry = getNamed(name);
  return entry ? entry->getValue() : Attribute();
}
Attribute NamedAttrList::erase(StringRef name) {
  Attribute removed;
  // Going backwards keeps the indices still to be visited valid after an erase, and lets one pass
  // remove every entry of that name.
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].getNameRef() == name) {
      removed = entries_[i].getValue();
      entries_.erase(entries_.begin() + i);
    }
  return removed;
}
DictionaryAttr NamedAttrList::getDictionary(QorvelContext *context) const {
  return DictionaryAttr::get(context, entries_);
}

// The array must have exactly as many elements as the storage. The check comes before the copy, so
// a failure leaves the storage untouched; a null attribute fails as well.
LogicalResult convertFromAttribute(MutableArrayRef<int32_t> storage, Attribute attr,
                                   function_ref<InFlightDiagnostic()> emitError) {
  auto array = dyn_cast_or_null<DenseI32ArrayAttr>(attr);
  if (!array || array.size() != storage.size()) {
    if (emitError)
      emitError() << "expected array<i32> of " << (unsigned long long)storage.size()
                  << " elements, but got " << attr;
    return failure();
  }
  for (size_t i = 0; i < storage.size(); ++i) storage[i] = array[i];
  return success();
}

}  // namespace qorvel
