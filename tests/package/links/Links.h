// What the link check is made of. Each helper takes the address of what it is given and stores
// it where the compiler must keep it, so that this program links only when the installed
// libraries define, and export, every member it names and everything that the inline ones use.
// Nothing here is meant to run but the stores.
#ifndef PACKAGE_LINKS_LINKS_H
#define PACKAGE_LINKS_LINKS_H

#include <new>
#include <utility>

#include "arm_sme/ArmSME.h"

namespace links {

using namespace qorvel;

/// Where the addresses go: the stores to a volatile object stay in the program.
template <class T>
inline volatile T sink{};

template <class T>
void store(T address) {
  sink<T> = address;
}

/// Takes the address of every member or function given.
template <class... Ts>
void keep(Ts... addresses) {
  (store(addresses), ...);
}

/// One of a set of overloaded members, picked by its signature:
/// `overload<bool(unsigned) const>(&Type::isInteger)`.
template <class Signature, class C>
constexpr Signature C::*overload(Signature C::*member) {
  return member;
}
/// The same for functions and static members: `function<Type(StringRef)>(&parseType)`.
template <class Signature>
constexpr Signature *function(Signature *address) {
  return address;
}

/// The constructor of T from `Args`, as a function that constructs in place.
template <class T, class... Args>
auto constructor() {
  return +[](void *storage, Args... args) { ::new (storage) T(std::forward<Args>(args)...); };
}
/// The destructor of T, as a function.
template <class T>
auto destructor() {
  return +[](T *object) { object->~T(); };
}

//===----------------------------------------------------------------------===//
// Operation classes
//===----------------------------------------------------------------------===//

/// What every operation class has from the host's operation base, and the registration model
/// made from the class, which reaches the class's parser, printer, verifier and property hooks.
template <class OpT>
void keepOperation() {
  keep(constructor<OpT>(), constructor<OpT, Operation *>(),
       constructor<RegisteredOperationName::Model<OpT>, Dialect *>(), &TypeID::get<OpT>,
       &TypeID::get<typename OpT::Properties>, &OpT::getOperationName, &OpT::classof,
       &OpT::hasTrait, function<LogicalResult(Operation *)>(&OpT::verifyInvariants),
       overload<LogicalResult()>(&OpT::verifyInvariants), &OpT::verifyInvariantsImpl,
       &OpT::verifyRegionInvariants, &OpT::getInterfaceMap, &OpT::foldHook, &OpT::parse,
       &OpT::print, &OpT::canPrintCustomForm, &OpT::getAttributeNames, &OpT::setPropertiesFromAttr,
       &OpT::getPropertiesAsAttr, &OpT::computePropertiesHash, &OpT::getInherentAttr,
       &OpT::setInherentAttr, &OpT::populateInherentAttrs, &OpT::verifyInherentAttrs);
}

/// The `build` of one signature `void(Args...)`, and the two `create` functions made from it.
template <class OpT, class... Args>
void keepBuilder(void (*)(Args...)) {
  keep(function<void(OpBuilder &, OperationState &, Args...)>(&OpT::build),
       function<OpT(OpBuilder &, Location, Args...)>(&OpT::create),
       function<OpT(ImplicitLocOpBuilder &, Args...)>(&OpT::create));
}
/// The builders of every signature given, as `void(Type, Value)` and so on.
template <class OpT, class... Signatures>
void keepBuilders() {
  (keepBuilder<OpT>(static_cast<Signatures *>(nullptr)), ...);
}

/// What every operation class of the dialect has besides: its record, its operand groups, its
/// two generic builders and its adaptor.
template <class OpT>
void keepDialectOperation() {
  using P = typename OpT::Properties;
  using Adaptor = typename OpT::Adaptor;
  keepOperation<OpT>();
  keep(&OpT::getProperties, &OpT::getOperationOrNull, &OpT::getKivOperandIndexAndLength,
       &OpT::getKivOperands, &OpT::getGroupValue, &OpT::holdsEachSingleGroup);
  keepBuilders<OpT, void(TypeRange, ValueRange, ArrayRef<NamedAttribute>),
               void(TypeRange, ValueRange, const P &, ArrayRef<NamedAttribute>)>();
  keep(constructor<Adaptor, Operation *>(),
       constructor<Adaptor, ValueRange, const P &, DictionaryAttr, RegionRange>(),
       &Adaptor::getKivOperandIndexAndLength, &Adaptor::getKivOperands, &Adaptor::getGroupValue,
       &Adaptor::getOperands, &Adaptor::getOperationOrNull, &Adaptor::verify,
       &Adaptor::getProperties, &Adaptor::getAttributes, &Adaptor::getRegions);
}

/// A dialect operation that infers its result types: the inference, and the two generic
/// builders that use it.
template <class OpT>
void keepInference() {
  using P = typename OpT::Properties;
  keep(&OpT::inferReturnTypes, &OpT::refineReturnTypes, &OpT::isCompatibleReturnTypes);
  keepBuilders<OpT, void(ValueRange, ArrayRef<NamedAttribute>),
               void(ValueRange, const P &, ArrayRef<NamedAttribute>)>();
}

/// An operation with a properties record: its bytecode.
template <class OpT>
void keepBytecode() {
  keep(&OpT::readProperties, &OpT::writeProperties);
}

/// An interface handle: what it has from the host's interface base.
template <class I>
void keepInterface() {
  keep(constructor<I>(), constructor<I, Operation *>(), &I::classof, &I::getInterfaceID,
       &I::getInterfaceFor);
}

/// A tile operation: its tile and tile id.
template <class OpT>
void keepTileInterface() {
  keep(&OpT::getTileType, &OpT::setTileId, &OpT::getTileId);
}

// The areas, one file each.
void keepSupport();
void keepIR();
void keepBuilding();
void keepHostOperations();
void keepSyntax();
void keepDialect();
void keepDialectOperations();

}  // namespace links

#endif
