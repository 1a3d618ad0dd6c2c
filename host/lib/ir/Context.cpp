// The context: dialect loading, uniquing, and the process-wide identities by name.
#include <algorithm>
#include <atomic>

#include "ContextImpl.h"
#include "qorvel/Dialect.h"
#include "tavrin/ErrorHandling.h"

namespace qorvel {

//===----------------------------------------------------------------------===//
// Identities by name
//===----------------------------------------------------------------------===//

TypeID detail::typeIDForName(std::string_view name) {
  // Leaked on purpose: identities outlive every static destructor that may still compare them.
  static std::mutex *mutex = new std::mutex;
  static auto *registry = new std::unordered_map<std::string, std::unique_ptr<char>>;
  // Held for the whole look-up, since threads share the registry across contexts.
  std::lock_guard<std::mutex> lock(*mutex);
  auto [it, inserted] = registry->try_emplace(std::string(name));
  // The address of this one char is the identity, and its content does not matter. Being a
  // separate allocation, it keeps its address when the map rehashes, and the same name gives the
  // same TypeID again.
  if (inserted) it->second = std::make_unique<char>(0);
  return TypeID::getFromOpaquePointer(it->second.get());
}

//===----------------------------------------------------------------------===//
// Arena and attributes of dialects
//===----------------------------------------------------------------------===//

Arena::~Arena() = default;

StringRef Arena::copy(StringRef text) {
  // Returns before allocating, so empty text takes no arena memory.
  if (text.empty()) return {};
  char *out = static_cast<char *>(allocate(text.size(), 1));
  // Copies just the characters: the result has no terminating zero and must be used with its
  // length.
  std::memcpy(out, text.data(), text.size());
  return StringRef(out, text.size());
}

namespace detail {

// The builtin attribute classes have no dialect, hence the null first field. They are kept as
// members and passed to the uniquing code directly, so they need no entry in abstractAttributes.
ContextImpl::ContextImpl(QorvelContext *context) : context(context) {
  integerAttr = {nullptr, TypeID::get<IntegerAttr>(), "builtin.integer", context};
  stringAttr = {nullptr, TypeID::get<StringAttr>(), "builtin.string", context};
  denseArrayAttr = {nullptr, TypeID::get<DenseArrayAttr>(), "builtin.dense_array", context};
  dictionaryAttr = {nullptr, TypeID::get<DictionaryAttr>(), "builtin.dictionary", context};
}

ContextImpl::~ContextImpl() {
  // Operation models refer to their dialects: drop them first.
  opNameModels.clear();
  while (!dialects.empty()) dialects.pop_back();
}

const AbstractAttribute *ContextImpl::lookupAbstract(TypeID id) const {
  // A shared lock lets several threads look up classes at once.
  std::shared_lock<std::shared_mutex> lock(abstractMutex);
  auto it = abstractAttributes.find(id.getAsOpaquePointer());
  // Returns null for a class that is not registered; uniqueAttribute turns that into a fatal
  // error.
  return it == abstractAttributes.end() ? nullptr : it->second.get();
}

const AttributeStorage *uniqueAttribute(QorvelContext *context, TypeID id, hash_code hash,
                                        function_ref<bool(const AttributeStorage *)> isEqual,
                                        function_ref<AttributeStorage *(Arena &)> construct,
                                        StringRef name) {
  ContextImpl &impl = context->getImpl();
  // A storage of this class exists only once its dialect has registered it, so a hit needs no
  // look-up of the class; only making a new one does.
  uint64_t key = tavrin::hash_combine(id, uint64_t(hash));
  return static_cast<const AttributeStorage *>(impl.attributes.getOrCreate(
      key,
      [&](const void *s) {
        auto *storage = static_cast<const AttributeStorage *>(s);
        // The class is compared first, because isEqual may read the storage as its own class and
        // entries of other classes share this table.
        return storage->abstract->typeID == id && isEqual(storage);
      },
      [&](Arena &arena) -> const void * {
        // Reached only when no equal storage exists.
        const AbstractAttribute *abstract = impl.lookupAbstract(id);
        if (!abstract) {
          std::string message = "the attribute '";
          message.append(name.empty() ? StringRef("(unnamed)") : name);
          message.append("' was made in a context where its dialect is not loaded");
          tavrin::report_fatal_error(message);
        }
        AttributeStorage *storage = construct(arena);
        // Set after construct, which fills in the value alone; later comparisons read the class
        // through this pointer.
        storage->abstract = abstract;
        return storage;
      }));
}

}  // namespace detail

//===----------------------------------------------------------------------===//
// Context
//===----------------------------------------------------------------------===//

namespace {
// Starts at 1, so the first context gets the id 1 and each later one the next number.
std::atomic<uint64_t> nextContextId{1};
}  // namespace

QorvelContext::QorvelContext()
    : impl_(std::make_unique<detail::ContextImpl>(this)), id_(nextContextId.fetch_add(1)) {
  impl_->diagEngine.reset(new DiagnosticEngine());
  // Comes after impl_ is set, as the call reaches back through this context. The cached dictionary
  // is still null here, so the call makes the real one, and later requests for an empty dictionary
  // return it.
  impl_->emptyDictionary = DictionaryAttr::getWithSorted(this, {});
}

QorvelContext::~QorvelContext() = default;

DiagnosticEngine &QorvelContext::getDiagEngine() { return *impl_->diagEngine; }

Dialect *QorvelContext::getLoadedDialect(StringRef name) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->dialectMutex);
  auto it = impl_->dialectsByName.find(std::string(name));
  return it == impl_->dialectsByName.end() ? nullptr : it->second;
}

// Returns a snapshot in the order in which loading finished. The context keeps ownership of the
// dialects.
std::vector<Dialect *> QorvelContext::getLoadedDialects() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->dialectMutex);
  std::vector<Dialect *> result;
  for (const auto &dialect : impl_->dialects) result.push_back(dialect.get());
  return result;
}

// True only while the dialect's construct callback runs; afterwards getLoadedDialect finds it
// instead.
bool QorvelContext::isDialectLoading(StringRef name) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->dialectMutex);
  return tavrin::is_contained(impl_->loading, std::string(name));
}

Dialect *QorvelContext::getOrLoadDialect(StringRef name, TypeID id,
                                         function_ref<std::unique_ptr<Dialect>()> construct) {
  // The mutex must be recursive: getLoadedDialect locks it again below, and a dialect's
  // constructor may load further dialects on the same thread.
  std::lock_guard<std::recursive_mutex> lock(impl_->dialectMutex);
  if (Dialect *loaded = getLoadedDialect(name)) {
    // The name alone is not enough: returning a dialect of another class would let the caller cast
    // it to the wrong type.
    if (loaded->getTypeID() != id)
      tavrin::report_fatal_error("two dialect classes were loaded under one namespace");
    return loaded;
  }
  std::string key(name);
  // The name is listed during construction because the dialect itself is entered into the tables
  // only afterwards.
  impl_->loading.push_back(key);
  std::unique_ptr<Dialect> dialect = construct();
  // Searched for again rather than popped or kept as an iterator, as nested loads can change the
  // vector meanwhile.
  impl_->loading.erase(std::find(impl_->loading.begin(), impl_->loading.end(), key));
  Dialect *result = dialect.get();
  impl_->dialectsByName[key] = result;
  // A dialect loaded by this one's constructor is already in the list. ContextImpl's destructor
  // pops from the back, so this one is destroyed before those it loaded.
  impl_->dialects.push_back(std::move(dialect));
  return result;
}

}  // namespace qorvel
