// Operation names, registration, interface maps and operation states.
#include <algorithm>

#include "ContextImpl.h"
#include "qorvel/Dialect.h"
#include "qorvel/OpDefinition.h"

namespace qorvel {

//===----------------------------------------------------------------------===//
// Interface maps
//===----------------------------------------------------------------------===//

namespace detail {
// Each map owns its tables and releases them with free, so this map's tables go before it takes
// the other's. Without the self check, an assignment to itself would free the tables it then
// keeps.
InterfaceMap &InterfaceMap::operator=(InterfaceMap &&other) {
  if (this != &other) {
    for (auto &entry : entries_) std::free(entry.second);
    entries_ = std::move(other.entries_);
    // A moved-from container may still hold elements; emptying it ensures that the other map's
    // destructor doesn't free tables that now belong here.
    other.entries_.clear();
  }
  return *this;
}
InterfaceMap::~InterfaceMap() {
  for (auto &entry : entries_) std::free(entry.second);
}
// Takes ownership of `conceptTable`, which must come from malloc since it is released with free.
// Entries stay sorted by id, with one per id, because both this search and `lookup` are binary.
void InterfaceMap::insert(TypeID id, void *conceptTable) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto &entry, TypeID key) { return entry.first < key; });
  if (it != entries_.end() && it->first == id) {
    // The first table for an id stays. The newcomer is freed here, so the caller must not use its
    // pointer after the call.
    std::free(conceptTable);
    return;
  }
  entries_.insert(it, {id, conceptTable});
}
// The search stops at the first id not below the key, which may be a different one: with ids 10,
// 20 and 30, a look-up of 25 stops at 30, fails the comparison and gives null. The map still owns
// the table returned.
void *InterfaceMap::lookup(TypeID id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto &entry, TypeID key) { return entry.first < key; });
  return it != entries_.end() && it->first == id ? it->second : nullptr;
}

void *lookupInterfaceForUnlisted(Operation *op, TypeID id) {
  OperationName name = op->getName();
  Dialect *dialect = name.getDialect();
  // An unregistered name carries no dialect, so the one loaded under its prefix is asked instead.
  // A registered name skips this search, and with no dialect found the answer is null.
  if (!dialect && !name.isRegistered())
    dialect = op->getContext()->getLoadedDialect(name.getDialectNamespace());
  return dialect ? dialect->getRegisteredInterfaceForOp(id, name) : nullptr;
}
}  // namespace detail

//===----------------------------------------------------------------------===//
// Operation names
//===----------------------------------------------------------------------===//

OperationName::Impl::Impl(StringRef name, Dialect *dialect, TypeID typeID,
                          detail::InterfaceMap interfaceMap)
    : dialect_(dialect), typeID_(typeID), interfaceMap_(std::move(interfaceMap)) {
  // The context that interns the name is reached through the dialect. A model without one leaves
  // `name_` unset here, and the constructor of `OperationName` must set it before anyone can look
  // the model up.
  if (dialect) name_ = StringAttr::get(dialect->getContext(), name);
}
OperationName::Impl::~Impl() = default;

namespace {
/// The model of a name no dialect registered: no record, no traits, no syntax of its own.
class UnregisteredOpModel final : public OperationName::Impl {
 public:
  explicit UnregisteredOpModel(Dialect *dialect)
      : Impl({}, nullptr, TypeID(), detail::InterfaceMap()) {
    (void)dialect;
  }
  LogicalResult foldHook(Operation *, ArrayRef<Attribute>, SmallVectorImpl<OpFoldResult> &) final {
    return failure();
  }
  void getCanonicalizationPatterns(RewritePatternSet &, QorvelContext *) final {}
  bool hasTrait(TypeID) final { return false; }
  ParseAssemblyFn getParseAssemblyFn() final { return &OpState::parse; }
  void populateDefaultAttrs(const OperationName &, NamedAttrList &) final {}
  void printAssembly(Operation *op, OpAsmPrinter &printer, StringRef defaultDialect) final {
    OpState::print(op, printer, defaultDialect);
  }
  LogicalResult verifyInvariants(Operation *) final { return success(); }
  LogicalResult verifyRegionInvariants(Operation *) final { return success(); }
  std::optional<Attribute> getInherentAttr(Operation *, StringRef) final { return std::nullopt; }
  void setInherentAttr(Operation *, StringAttr, Attribute) final {}
  void populateInherentAttrs(Operation *, NamedAttrList &) final {}
  LogicalResult verifyInherentAttrs(OperationName, NamedAttrList &, ErrorEmitter) final {
    return success();
  }
  // Zero bytes means there is no property storage, which is why the hooks that initialize, copy
  // and delete properties do nothing.
  int getOpPropertyByteSize() final { return 0; }
  void initProperties(OperationName, PropertyRef, PropertyRef) final {}
  void deleteProperties(PropertyRef) final {}
  void populateDefaultProperties(OperationName, PropertyRef) final {}
  LogicalResult setPropertiesFromAttr(OperationName, PropertyRef, Attribute,
                                      ErrorEmitter emitError) final {
    // Unlike `setEmptyPropertiesFromAttr`, this refuses even a dictionary.
    detail::reportEmptyProperties(emitError);
    return failure();
  }
  Attribute getPropertiesAsAttr(Operation *) final { return {}; }
  void copyProperties(PropertyRef, PropertyRef) final {}
  bool compareProperties(PropertyRef, PropertyRef) final { return true; }
  // Any two property sets compare equal above, so they must all share one hash.
  hash_code hashProperties(PropertyRef) final { return hash_code(0); }
  bool listProperties(Operation *, SmallVectorImpl<PropertyEntry> &) final { return true; }
};

uint64_t hashOfName(StringRef name) { return uint64_t(tavrin::hash_value(name)); }
}  // namespace

// Different names can share a hash, so the text decides. Gives null when no model has the name,
// and takes no lock itself.
OperationName::Impl *detail::ContextImpl::findOpName(StringRef name) const {
  const void *model = opNames.find(hashOfName(name), [&](const void *candidate) {
    return static_cast<const OperationName::Impl *>(candidate)->getName().getValue() == name;
  });
  return static_cast<OperationName::Impl *>(const_cast<void *>(model));
}

// Finds the model of a name or makes an unregistered one, so a name always has a model afterwards.
// The first look-up spares known names the mutex.
OperationName::OperationName(StringRef name, QorvelContext *context) {
  detail::ContextImpl &impl = context->getImpl();
  if ((impl_ = impl.findOpName(name))) return;
  StringAttr interned = StringAttr::get(context, name);
  std::lock_guard<std::mutex> lock(impl.opNameMutex);
  // Another thread may have added the name between the first look-up and the lock; without this
  // second look-up one name could get two models.
  if ((impl_ = impl.findOpName(name))) return;
  auto model = std::make_unique<UnregisteredOpModel>(nullptr);
  // The name must be in place before the insertion below, because `findOpName` reads it from every
  // candidate it compares.
  model->name_ = interned;
  impl_ = model.get();
  impl.opNames.insert(hashOfName(name), impl_);
  // The table holds plain pointers; this list owns the models and keeps them alive for the names
  // that point to them.
  impl.opNameModels.push_back(std::move(model));
}

// The part before the first dot: "a.b.c" gives "a", and a name without a dot is returned whole.
StringRef OperationName::getDialectNamespace() const {
  StringRef name = getStringRef();
  size_t dot = name.find('.');
  return dot == StringRef::npos ? name : name.substr(0, dot);
}

// The model must have a dialect, as the context comes from it. If the name is already registered,
// the new model is destroyed on return.
void RegisteredOperationName::insert(std::unique_ptr<OperationName::Impl> model,
                                     ArrayRef<StringRef> attrNames) {
  QorvelContext *context = model->getDialect()->getContext();
  for (StringRef attrName : attrNames)
    model->attributeNames_.push_back(StringAttr::get(context, attrName));
  detail::ContextImpl &impl = context->getImpl();
  std::lock_guard<std::mutex> lock(impl.opNameMutex);
  StringRef key = model->getName().getValue();
  OperationName::Impl *existing = impl.findOpName(key);
  if (existing && existing->isRegistered()) return;  // the first registration stands
  // An unregistered model of the name gives way; it stays among the models for its handles.
  impl.opNames.assign(
      hashOfName(key), [&](const void *candidate) { return candidate == existing; }, model.get());
  // The raw pointer is taken before the next line moves the model away and leaves `model` null.
  impl.registrationOrder.push_back(model.get());
  impl.opNameModels.push_back(std::move(model));
}

// A name that has only an unregistered model counts as not found.
std::optional<RegisteredOperationName> RegisteredOperationName::lookup(StringRef name,
                                                                       QorvelContext *context) {
  OperationName::Impl *model = context->getImpl().findOpName(name);
  if (!model || !model->isRegistered()) return std::nullopt;
  return RegisteredOperationName(model);
}

// Lists names in the order they were registered, under the mutex because a registration may be
// extending the list.
std::vector<OperationName> QorvelContext::getRegisteredOperations() const {
  std::lock_guard<std::mutex> lock(impl_->opNameMutex);
  std::vector<OperationName> names;
  for (OperationName::Impl *impl : impl_->registrationOrder) names.emplace_back(impl);
  return names;
}

//===----------------------------------------------------------------------===//
// Operation states
//===----------------------------------------------------------------------===//

OperationState::OperationState(Location location, OperationName name)
    : location(location), name(name) {}
OperationState::OperationState(Location location, StringRef name)
    : location(location), name(name, location.getContext()) {}
OperationState::~OperationState() { releaseProperties(); }

// Drops everything gathered for the previous operation, including regions nobody has taken over,
// so that the state can be filled again.
void OperationState::reset(Location newLocation, OperationName newName) {
  location = newLocation;
  name = newName;
  operands.clear();
  types.clear();
  attributes.clear();
  successors.clear();
  regions.clear();
  releaseProperties();
}
void OperationState::addOperands(ValueRange values) {
  for (Value value : values) operands.push_back(value);
}
void OperationState::addTypes(TypeRange newTypes) {
  for (Type type : newTypes) types.push_back(type);
}
void OperationState::addAttribute(StringRef attrName, Attribute attr) {
  attributes.append(StringAttr::get(getContext(), attrName), attr);
}
// The state owns the region. The pointer stays good while more regions are added, since growing
// the list moves only the owning pointers.
Region *OperationState::addRegion() {
  regions.push_back(std::make_unique<Region>());
  return regions.back().get();
}
void OperationState::addRegion(std::unique_ptr<Region> &&region) {
  regions.push_back(std::move(region));
}

//===----------------------------------------------------------------------===//
// Empty properties and creation
//===----------------------------------------------------------------------===//

namespace detail {
// The emitter may be empty, in which case nothing is reported; callers signal the failure through
// their own result.
void reportEmptyProperties(ErrorEmitter emitError) {
  if (emitError) emitError() << "this operation has empty properties";
}
// Any dictionary is accepted and its entries are not looked at; a null attribute fails like one of
// another kind.
LogicalResult setEmptyPropertiesFromAttr(Attribute attr, ErrorEmitter emitError) {
  if (isa_and_nonnull<DictionaryAttr>(attr)) return success();
  if (emitError) emitError() << "expected DictionaryAttr to set properties";
  return failure();
}
Operation *createFromState(OpBuilder &builder, OperationState &state) {
  return builder.create(state);
}
}  // namespace detail

}  // namespace qorvel
