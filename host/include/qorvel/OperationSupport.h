// Operation names and their registration models, properties references, interface maps and
// operation states.
#ifndef QORVEL_OPERATIONSUPPORT_H
#define QORVEL_OPERATIONSUPPORT_H

#include <cstddef>
#include <memory>
#include <optional>

#include "qorvel/Context.h"
#include "qorvel/Diagnostics.h"
#include "qorvel/Value.h"

namespace qorvel {

class Block;
class Dialect;
class OpAsmParser;
class OpAsmPrinter;
class Operation;
class OperationState;
class Region;
class RewritePatternSet;

/// The result of folding: an attribute or a value.
class OpFoldResult {
 public:
  OpFoldResult() = default;
  OpFoldResult(Attribute attr) : attr_(attr) {}
  OpFoldResult(Value value) : value_(value) {}
  Attribute getAttribute() const { return attr_; }
  Value getValue() const { return value_; }

 private:
  Attribute attr_;
  Value value_;
};

/// The properties of an operation that has none.
struct EmptyProperties {
  friend bool operator==(const EmptyProperties &, const EmptyProperties &) { return true; }
};

/// One entry of a properties record as the generic form shows it, read from the record with
/// nothing made in the context: an attribute set under its name, or, with a null `value`, the
/// segment counts, shown as `array<i32: ...>`.
struct PropertyEntry {
  StringRef name;
  Attribute value;
  ArrayRef<int32_t> counts;
};

/// An untyped reference to a properties record, with the identity of its type.
class PropertyRef {
 public:
  PropertyRef() = default;
  PropertyRef(TypeID id, void *data) : id_(id), data_(data) {}
  template <class T>
  T &as() const {
    return *static_cast<T *>(data_);
  }
  void *data() const { return data_; }
  TypeID getTypeID() const { return id_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  TypeID id_;
  void *data_ = nullptr;
};

namespace detail {
/// The interfaces of one operation class: concept tables by interface identity, sorted for a
/// binary search. The map owns the tables, which were allocated with `malloc`.
class QORVEL_API InterfaceMap {
 public:
  InterfaceMap() = default;
  InterfaceMap(InterfaceMap &&other) : entries_(std::move(other.entries_)) {
    other.entries_.clear();
  }
  InterfaceMap &operator=(InterfaceMap &&other);
  ~InterfaceMap();
  /// Takes ownership of the table.
  void insert(TypeID id, void *conceptTable);
  void *lookup(TypeID id) const;
  size_t size() const { return entries_.size(); }

 private:
  SmallVector<std::pair<TypeID, void *>, 4> entries_;
};
}  // namespace detail

using ParseAssemblyFn = tavrin::unique_function<ParseResult(OpAsmParser &, OperationState &)>;
using ErrorEmitter = function_ref<InFlightDiagnostic()>;

/// The name of an operation, interned in a context. A registered name carries the model through
/// which the host reaches the operation's class.
class QORVEL_API OperationName {
 public:
  /// The registration model of one operation class: its hooks in the host's order.
  class QORVEL_API Impl {
   public:
    Impl(StringRef name, Dialect *dialect, TypeID typeID, detail::InterfaceMap interfaceMap);
    virtual ~Impl();

    virtual LogicalResult foldHook(Operation *op, ArrayRef<Attribute> operands,
                                   SmallVectorImpl<OpFoldResult> &results) = 0;
    virtual void getCanonicalizationPatterns(RewritePatternSet &patterns,
                                             QorvelContext *context) = 0;
    virtual bool hasTrait(TypeID id) = 0;
    virtual ParseAssemblyFn getParseAssemblyFn() = 0;
    virtual void populateDefaultAttrs(const OperationName &name, NamedAttrList &attrs) = 0;
    virtual void printAssembly(Operation *op, OpAsmPrinter &printer, StringRef defaultDialect) = 0;
    virtual LogicalResult verifyInvariants(Operation *op) = 0;
    virtual LogicalResult verifyRegionInvariants(Operation *op) = 0;
    virtual std::optional<Attribute> getInherentAttr(Operation *op, StringRef name) = 0;
    virtual void setInherentAttr(Operation *op, StringAttr name, Attribute value) = 0;
    virtual void populateInherentAttrs(Operation *op, NamedAttrList &attrs) = 0;
    virtual LogicalResult verifyInherentAttrs(OperationName name, NamedAttrList &attrs,
                                              ErrorEmitter emitError) = 0;
    virtual int getOpPropertyByteSize() = 0;
    virtual void initProperties(OperationName name, PropertyRef storage, PropertyRef init) = 0;
    virtual void deleteProperties(PropertyRef storage) = 0;
    virtual void populateDefaultProperties(OperationName name, PropertyRef storage) = 0;
    virtual LogicalResult setPropertiesFromAttr(OperationName name, PropertyRef storage,
                                                Attribute attr, ErrorEmitter emitError) = 0;
    virtual Attribute getPropertiesAsAttr(Operation *op) = 0;
    virtual void copyProperties(PropertyRef dest, PropertyRef source) = 0;
    virtual bool compareProperties(PropertyRef a, PropertyRef b) = 0;
    virtual hash_code hashProperties(PropertyRef storage) = 0;
    /// The entries of the record that `getPropertiesAsAttr` would put in its dictionary, in any
    /// order, without making the dictionary: what printing shows. Answers false, listing nothing,
    /// for a class that offers no static `listProperties(const Properties &, entries)`; printing
    /// then makes the dictionary, as `getPropertiesAsAttr` does.
    virtual bool listProperties(Operation *op, SmallVectorImpl<PropertyEntry> &entries) = 0;

    StringAttr getName() const { return name_; }
    Dialect *getDialect() const { return dialect_; }
    TypeID getTypeID() const { return typeID_; }
    const detail::InterfaceMap &getInterfaceMap() const { return interfaceMap_; }
    bool isRegistered() const { return typeID_ != TypeID(); }
    ArrayRef<StringAttr> getAttributeNames() const { return attributeNames_; }
    TypeID getPropertiesTypeID() const { return propertiesTypeID_; }

   protected:
    TypeID propertiesTypeID_;

   private:
    friend class OperationName;
    friend class RegisteredOperationName;
    StringAttr name_;
    Dialect *dialect_;
    TypeID typeID_;
    detail::InterfaceMap interfaceMap_;
    SmallVector<StringAttr, 2> attributeNames_;
  };

  OperationName() = default;
  /// Interns the name; it is unregistered unless a dialect registered it.
  OperationName(StringRef name, QorvelContext *context);
  explicit OperationName(Impl *impl) : impl_(impl) {}

  StringRef getStringRef() const { return impl_->getName().getValue(); }
  StringAttr getIdentifier() const { return impl_->getName(); }
  /// The text before the first dot, or the whole name if there is none.
  StringRef getDialectNamespace() const;
  Dialect *getDialect() const { return impl_->getDialect(); }
  QorvelContext *getContext() const { return impl_->getName().getContext(); }
  bool isRegistered() const { return impl_->isRegistered(); }
  TypeID getTypeID() const { return impl_->getTypeID(); }
  ArrayRef<StringAttr> getAttributeNames() const { return impl_->getAttributeNames(); }
  bool hasTrait(TypeID id) const { return impl_->hasTrait(id); }
  template <template <class> class Trait>
  bool hasTrait() const {
    return hasTrait(TypeID::get<Trait>());
  }
  /// The concept table of an interface, or null.
  void *getInterface(TypeID id) const { return impl_->getInterfaceMap().lookup(id); }
  Impl *getImpl() const { return impl_; }
  explicit operator bool() const { return impl_ != nullptr; }
  friend bool operator==(OperationName a, OperationName b) { return a.impl_ == b.impl_; }
  friend bool operator!=(OperationName a, OperationName b) { return a.impl_ != b.impl_; }

 protected:
  Impl *impl_ = nullptr;
};

/// A registered operation name, and the registration of operation classes.
class QORVEL_API RegisteredOperationName : public OperationName {
 public:
  template <class ConcreteOp>
  class Model;

  /// Registers an operation class with its dialect.
  template <class ConcreteOp>
  static void insert(Dialect &dialect) {
    insert(std::make_unique<Model<ConcreteOp>>(&dialect), ConcreteOp::getAttributeNames());
  }
  /// Hands a model to its dialect's context, which takes ownership, with the names of the
  /// operation's inherent attributes.
  static void insert(std::unique_ptr<OperationName::Impl> model, ArrayRef<StringRef> attrNames);
  /// The registered name of that spelling in a context, if any.
  static std::optional<RegisteredOperationName> lookup(StringRef name, QorvelContext *context);

  explicit RegisteredOperationName(Impl *impl) : OperationName(impl) {}
};

/// Everything needed to create an operation.
class QORVEL_API OperationState {
 public:
  OperationState(Location location, OperationName name);
  /// Resolves the name in the location's context.
  OperationState(Location location, StringRef name);
  OperationState(const OperationState &) = delete;
  ~OperationState();

  Location location;
  OperationName name;
  SmallVector<Value, 6> operands;
  SmallVector<Type, 2> types;
  NamedAttrList attributes;
  SmallVector<Block *, 1> successors;
  SmallVector<std::unique_ptr<Region>, 1> regions;

  QorvelContext *getContext() const { return location.getContext(); }
  /// Empties the state for another operation, keeping the memory it has: for a reader that
  /// makes one operation after another.
  void reset(Location newLocation, OperationName newName);
  void addOperands(ValueRange values);
  void addTypes(TypeRange newTypes);
  void addAttribute(StringRef name, Attribute attr);
  void addAttribute(StringAttr name, Attribute attr) { attributes.append(name, attr); }
  void addAttributes(ArrayRef<NamedAttribute> newAttributes) { attributes.append(newAttributes); }
  Region *addRegion();
  void addRegion(std::unique_ptr<Region> &&region);

  /// The state's record of type T, made value-initialised on first use and owned by the state.
  template <class T>
  T &getOrAddProperties() {
    if (!properties_ || propertiesId_ != TypeID::get<T>()) {
      releaseProperties();
      propertiesId_ = TypeID::get<T>();
      // A small record lives in the state itself.
      if constexpr (sizeof(T) <= kInlineProperties && alignof(T) <= alignof(std::max_align_t)) {
        properties_ = new (inlineProperties_) T();
        propertiesDeleter_ = [](void *p) { static_cast<T *>(p)->~T(); };
      } else {
        properties_ = new T();
        propertiesDeleter_ = [](void *p) { delete static_cast<T *>(p); };
      }
      propertiesCopier_ = [](void *dest, const void *src) {
        *static_cast<T *>(dest) = *static_cast<const T *>(src);
      };
    }
    return *static_cast<T *>(properties_);
  }
  /// Uses a record that the caller keeps alive until the operation is created.
  template <class T>
  void useProperties(T &record) {
    releaseProperties();
    properties_ = &record;
    propertiesId_ = TypeID::get<T>();
    propertiesDeleter_ = [](void *) {};
    propertiesCopier_ = [](void *dest, const void *src) {
      *static_cast<T *>(dest) = *static_cast<const T *>(src);
    };
  }
  /// The record, or a null reference when the state has none.
  PropertyRef getRawProperties() const { return PropertyRef(propertiesId_, properties_); }
  /// Copies the state's record into `dest`, which must be of the same type.
  void copyPropertiesInto(void *dest) const { propertiesCopier_(dest, properties_); }

 private:
  void releaseProperties() {
    if (properties_ && propertiesDeleter_) propertiesDeleter_(properties_);
    properties_ = nullptr;
    propertiesId_ = TypeID();
  }
  static constexpr size_t kInlineProperties = 48;
  alignas(std::max_align_t) unsigned char inlineProperties_[kInlineProperties];
  void *properties_ = nullptr;
  TypeID propertiesId_;
  void (*propertiesDeleter_)(void *) = nullptr;
  void (*propertiesCopier_)(void *, const void *) = nullptr;
};

}  // namespace qorvel

#endif
