// The IR: type identities, types, attributes, the context, diagnostics, values, operations,
// blocks and regions, and operation names and states.
#include "Links.h"

namespace links {

void keepIR() {
  // qorvel/TypeID.h
  keep(constructor<TypeID>(), &TypeID::getFromOpaquePointer, &TypeID::getAsOpaquePointer,
       &TypeID::operator bool);
  keep(&detail::typeIDForName);

  // qorvel/Types.h
  keep(constructor<Type>(), constructor<Type, const detail::TypeStorage *>(), &Type::operator bool,
       &Type::operator!, &Type::classof, &Type::getTypeID, &Type::getContext, &Type::getImpl,
       &Type::getAsOpaquePointer, &Type::getFromOpaquePointer, &Type::getKind, &Type::isIndex,
       &Type::isBF16, &Type::isF16, &Type::isF32, &Type::isF64, &Type::isF128,
       overload<bool() const>(&Type::isInteger),
       overload<bool(unsigned int) const>(&Type::isInteger),
       overload<bool() const>(&Type::isSignlessInteger),
       overload<bool(unsigned int) const>(&Type::isSignlessInteger), &Type::isFloat,
       &Type::isIntOrFloat, &Type::isIntOrIndex, &Type::is, &Type::getIntOrFloatBitWidth,
       &Type::print, &Type::str, &Type::answer, &Type::derive, &detail::reserveTypeQuestions,
       &detail::reserveTypeDerivations, &detail::answerFirst, &detail::deriveFirst);
  keep(&IntegerType::get, &IntegerType::classof, &IntegerType::getWidth,
       &IntegerType::getSignedness, &IntegerType::isSignless, &IntegerType::isSigned,
       &IntegerType::isUnsigned, &IntegerType::kMaxWidth);
  keep(&IndexType::get, &IndexType::classof);
  keep(&TokenType::get, &TokenType::classof);
  keep(&FloatType::classof, &FloatType::getWidth);
  keep(&BFloat16Type::get, &BFloat16Type::classof);
  keep(&Float16Type::get, &Float16Type::classof);
  keep(&Float32Type::get, &Float32Type::classof);
  keep(&Float64Type::get, &Float64Type::classof);
  keep(&Float128Type::get, &Float128Type::classof);
  keep(&ShapedType::kDynamic, &ShapedType::classof, &ShapedType::getElementType,
       &ShapedType::hasRank, &ShapedType::getRank, &ShapedType::getShape, &ShapedType::getDimSize,
       function<int64_t(ArrayRef<int64_t>)>(&ShapedType::getNumElements),
       overload<int64_t() const>(&ShapedType::getNumElements));
  keep(&VectorType::get, &VectorType::name, &VectorType::classof, &VectorType::getScalableDims,
       &VectorType::isScalable, &VectorType::cloneWith, &VectorType::dropLeadingDim);
  keep(&MemRefType::get, &MemRefType::name, &MemRefType::classof);
  keep(&UnrankedMemRefType::get, &UnrankedMemRefType::classof);
  keep(&Tavrin::TavrinPointerType::get, &Tavrin::TavrinPointerType::classof,
       &Tavrin::TavrinPointerType::getAddressSpace);
  keep(constructor<TypeRange::iterator, const TypeRange *, size_t>(),
       &TypeRange::iterator::operator*, &TypeRange::iterator::operator++);
  keep(constructor<TypeRange>(), constructor<TypeRange, ArrayRef<Type>>(),
       constructor<TypeRange, std::initializer_list<Type>>(),
       constructor<TypeRange, const SmallVectorImpl<Type> &>(),
       constructor<TypeRange, const void *, size_t, Type (*)(const void *, size_t)>(),
       &TypeRange::size, &TypeRange::empty, &TypeRange::operator[], &TypeRange::front,
       &TypeRange::begin, &TypeRange::end);
  keep(&Tavrin::isCompatibleOuterType);

  // qorvel/Attributes.h
  keep(constructor<Attribute>(), constructor<Attribute, const detail::AttributeStorage *>(),
       &Attribute::operator bool, &Attribute::operator!, &Attribute::classof, &Attribute::getTypeID,
       &Attribute::getDialect, &Attribute::getContext, &Attribute::getImpl,
       &Attribute::getAsOpaquePointer, &Attribute::getFromOpaquePointer, &Attribute::print,
       &Attribute::str);
  keep(&APInt::getSExtValue, &APInt::getZExtValue);
  keep(function<IntegerAttr(Type, int64_t)>(&IntegerAttr::get),
       function<IntegerAttr(Type, const APInt &)>(&IntegerAttr::get), &IntegerAttr::classof,
       &IntegerAttr::getType, &IntegerAttr::getValue, &IntegerAttr::getInt, &IntegerAttr::getUInt);
  keep(&StringAttr::get, &StringAttr::classof, &StringAttr::getValue, &StringAttr::strref);
  keep(&DenseArrayAttr::get, &DenseArrayAttr::classof, &DenseArrayAttr::getElementType,
       &DenseArrayAttr::size, &DenseArrayAttr::operator[], &DenseArrayAttr::asArrayRef);
  keep(&DenseI32ArrayAttr::get, &DenseI32ArrayAttr::classof, &DenseI32ArrayAttr::operator[],
       &DenseI64ArrayAttr::get, &DenseI64ArrayAttr::classof, &DenseI64ArrayAttr::operator[]);
  keep(constructor<NamedAttribute>(), constructor<NamedAttribute, StringAttr, Attribute>(),
       &NamedAttribute::getName, &NamedAttribute::getNameRef, &NamedAttribute::getValue,
       &NamedAttribute::setValue);
  keep(function<DictionaryAttr(QorvelContext *, ArrayRef<NamedAttribute>)>(&DictionaryAttr::get),
       &DictionaryAttr::getWithSorted, &DictionaryAttr::classof, &DictionaryAttr::getValue,
       &DictionaryAttr::size, &DictionaryAttr::empty, &DictionaryAttr::begin, &DictionaryAttr::end,
       overload<Attribute(StringRef) const>(&DictionaryAttr::get), &DictionaryAttr::getNamed,
       &DictionaryAttr::contains);
  keep(constructor<NamedAttrList>(), constructor<NamedAttrList, ArrayRef<NamedAttribute>>(),
       constructor<NamedAttrList, DictionaryAttr>(),
       overload<void(StringAttr, Attribute)>(&NamedAttrList::append),
       overload<void(StringRef, Attribute)>(&NamedAttrList::append),
       overload<void(const NamedAttribute &)>(&NamedAttrList::append),
       overload<void(ArrayRef<NamedAttribute>)>(&NamedAttrList::append), &NamedAttrList::push_back,
       overload<void(StringAttr, Attribute)>(&NamedAttrList::set),
       overload<void(StringRef, Attribute)>(&NamedAttrList::set), &NamedAttrList::get,
       &NamedAttrList::getNamed, &NamedAttrList::erase, &NamedAttrList::clear,
       &NamedAttrList::empty, &NamedAttrList::size, &NamedAttrList::begin, &NamedAttrList::end,
       &NamedAttrList::getAttrs, &NamedAttrList::operator ArrayRef<NamedAttribute>,
       &NamedAttrList::getDictionary);
  keep(&convertFromAttribute);
  keep(+[](tavrin::raw_ostream &os, Type type, Attribute attr) { os << type << attr; });

  // qorvel/Context.h
  keep(destructor<Arena>(), &Arena::allocate, overload<StringRef(StringRef), Arena>(&Arena::copy));
  keep(constructor<QorvelContext>(), destructor<QorvelContext>(),
       overload<Dialect *(StringRef) const, QorvelContext>(&QorvelContext::getLoadedDialect),
       &QorvelContext::getLoadedDialects, &QorvelContext::isDialectLoading,
       overload<Dialect *(StringRef, TypeID, function_ref<std::unique_ptr<Dialect>()>),
                QorvelContext>(&QorvelContext::getOrLoadDialect),
       &QorvelContext::getRegisteredOperations, &QorvelContext::getDiagEngine,
       &QorvelContext::getImpl, &QorvelContext::getId);
  keep(&detail::uniqueAttribute);

  // qorvel/Diagnostics.h
  keep(constructor<Location>(), &Location::unknown, &Location::get, &Location::getContext,
       &Location::getFile, &Location::getLine, &Location::getColumn, &Location::hasPosition,
       &Location::operator bool);
  keep(constructor<InFlightDiagnostic>(),
       constructor<InFlightDiagnostic, DiagnosticEngine *, Diagnostic>(),
       constructor<InFlightDiagnostic, InFlightDiagnostic &&>(),
       overload<InFlightDiagnostic &(InFlightDiagnostic &&)>(&InFlightDiagnostic::operator=),
       destructor<InFlightDiagnostic>(),
       overload<InFlightDiagnostic &(StringRef) &, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(const char *)&, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(const std::string &)&, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(char)&, InFlightDiagnostic>(&InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(long long)&, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(unsigned long long)&, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(int)&, InFlightDiagnostic>(&InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(long)&, InFlightDiagnostic>(&InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(unsigned int)&, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(unsigned long)&, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(Type) &, InFlightDiagnostic>(&InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(Attribute) &, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(StringAttr) &, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       overload<InFlightDiagnostic &(TypeRange) &, InFlightDiagnostic>(
           &InFlightDiagnostic::operator<<),
       &InFlightDiagnostic::report, &InFlightDiagnostic::abandon, &InFlightDiagnostic::isActive,
       &InFlightDiagnostic::operator LogicalResult, &InFlightDiagnostic::operator ParseResult);
  keep(&DiagnosticEngine::setHandler, &DiagnosticEngine::emit, &DiagnosticEngine::addSource,
       &DiagnosticEngine::removeSource, &DiagnosticEngine::printDefault,
       destructor<DiagnosticEngine>());
  keep(constructor<ScopedSource, QorvelContext *, StringRef, StringRef>(),
       destructor<ScopedSource>());
  keep(constructor<DiagnosticSilence, std::string *>(), destructor<DiagnosticSilence>(),
       &DiagnosticSilence::active);
  keep(&emitError, &shownText, &shownType, &shownAttribute);

  // qorvel/Value.h
  keep(constructor<Value::use_iterator, OpOperand *>(), &Value::use_iterator::operator*,
       &Value::use_iterator::operator->, &Value::use_iterator::operator++);
  keep(&Value::use_range::begin, &Value::use_range::end);
  keep(constructor<Value>(), constructor<Value, detail::ValueImpl *>(), &Value::operator bool,
       &Value::classof, &Value::getType, &Value::setType, &Value::getContext, &Value::getDefiningOp,
       &Value::getParentBlock, &Value::use_empty, &Value::hasOneUse, &Value::replaceAllUsesWith,
       &Value::getUses, &Value::getImpl, &Value::getAsOpaquePointer);
  keep(&OpResult::classof, &OpResult::getOwner, &OpResult::getResultNumber);
  keep(&BlockArgument::classof, &BlockArgument::getOwner, &BlockArgument::getArgNumber);
  keep(constructor<OpOperand>(), destructor<OpOperand>(), &OpOperand::get, &OpOperand::set,
       &OpOperand::getOwner, &OpOperand::getOperandNumber, &OpOperand::getNextOperandUsingThisValue,
       &OpOperand::drop);
  keep(constructor<ValueRange::iterator, const ValueRange *, size_t>(),
       &ValueRange::iterator::operator*, &ValueRange::iterator::operator++,
       &ValueRange::iterator::operator-);
  keep(constructor<ValueRange>(), constructor<ValueRange, const Value &>(),
       constructor<ValueRange, std::initializer_list<Value>>(),
       constructor<ValueRange, ArrayRef<Value>>(),
       constructor<ValueRange, const SmallVectorImpl<Value> &>(),
       constructor<ValueRange, const std::vector<Value> &>(),
       constructor<ValueRange, const OpOperand *, size_t>(),
       constructor<ValueRange, const detail::ValueImpl *, size_t>(),
       constructor<ValueRange, detail::ValueImpl *const *, size_t>(), &ValueRange::size,
       &ValueRange::empty, &ValueRange::operator[], &ValueRange::front, &ValueRange::back,
       &ValueRange::slice, &ValueRange::drop_front, &ValueRange::getTypes, &ValueRange::getType,
       &ValueRange::begin, &ValueRange::end);

  // qorvel/Operation.h
  keep(function<Operation *(const OperationState &)>(&Operation::create),
       function<Operation *(Location, OperationName, TypeRange, ValueRange, NamedAttrList &&,
                            PropertyRef, ArrayRef<Block *>, unsigned int)>(&Operation::create),
       &Operation::erase, &Operation::destroy, &Operation::remove, &Operation::getName,
       &Operation::isRegistered, &Operation::getDialect, &Operation::getLoc, &Operation::setLoc,
       &Operation::getContext, &Operation::getBlock, &Operation::getParentRegion,
       &Operation::getParentOp, &Operation::getNextNode, &Operation::getPrevNode,
       &Operation::getNumOperands, &Operation::getOperand, &Operation::setOperand,
       &Operation::getOperands, &Operation::getOpOperands, &Operation::getOpOperand,
       &Operation::setOperands, &Operation::insertOperands, &Operation::eraseOperands,
       &Operation::getNumResults, &Operation::getResult, &Operation::getResults,
       &Operation::getResultTypes, &Operation::getOperandTypes, &Operation::use_empty,
       &Operation::getNumRegions, &Operation::getRegion, &Operation::getRegions,
       &Operation::getNumSuccessors, &Operation::getDiscardableAttrDictionary,
       &Operation::getAttrDictionary, &Operation::setDiscardableAttrs,
       &Operation::getDiscardableAttr, &Operation::setDiscardableAttr, &Operation::getInherentAttr,
       &Operation::setInherentAttr, &Operation::getAttr,
       overload<void(StringAttr, Attribute)>(&Operation::setAttr),
       overload<void(StringRef, Attribute)>(&Operation::setAttr), &Operation::getPropertiesStorage,
       &Operation::getPropertiesAsAttribute, &Operation::setPropertiesFromAttribute,
       &Operation::hashProperties, &Operation::emitError, &Operation::emitOpError, &Operation::walk,
       &Operation::dropAllReferences);
  keep(constructor<Block::iterator, Operation *>(), &Block::iterator::operator*,
       &Block::iterator::operator->, &Block::iterator::operator++);
  keep(constructor<Block>(), destructor<Block>(), &Block::getParent, &Block::getParentOp,
       &Block::addArgument, &Block::getNumArguments, &Block::getArgument, &Block::getArguments,
       &Block::empty, &Block::front, &Block::back, &Block::push_back, &Block::insertBefore,
       &Block::begin, &Block::end);
  keep(constructor<Region>(), constructor<Region, Operation *>(), destructor<Region>(),
       &Region::getParentOp, &Region::empty, &Region::size, &Region::front, &Region::back,
       &Region::push_back, &Region::emplaceBlock, &Region::getBlocks, &Region::takeBody);
  keep(constructor<RegionRange>(), constructor<RegionRange, MutableArrayRef<Region>>(),
       &RegionRange::size, &RegionRange::empty, &RegionRange::operator[]);
  keep(constructor<MutableOperandRange, Operation *, unsigned int, unsigned int,
                   ArrayRef<MutableOperandRange::OperandSegment>>(),
       constructor<MutableOperandRange, Operation *>(),
       overload<void(ValueRange)>(&MutableOperandRange::assign),
       overload<void(Value)>(&MutableOperandRange::assign), &MutableOperandRange::append,
       &MutableOperandRange::erase, &MutableOperandRange::clear, &MutableOperandRange::size,
       &MutableOperandRange::empty, &MutableOperandRange::operator[],
       &MutableOperandRange::operator ValueRange, &MutableOperandRange::getAsOperandRange,
       &MutableOperandRange::getOwner);

  // qorvel/OperationSupport.h
  keep(constructor<OpFoldResult>(), constructor<OpFoldResult, Attribute>(),
       constructor<OpFoldResult, Value>(), &OpFoldResult::getAttribute, &OpFoldResult::getValue);
  keep(constructor<PropertyRef>(), constructor<PropertyRef, TypeID, void *>(), &PropertyRef::data,
       &PropertyRef::getTypeID, &PropertyRef::operator bool);
  keep(constructor<detail::InterfaceMap>(),
       constructor<detail::InterfaceMap, detail::InterfaceMap &&>(),
       overload<detail::InterfaceMap &(detail::InterfaceMap &&)>(&detail::InterfaceMap::operator=),
       destructor<detail::InterfaceMap>(), &detail::InterfaceMap::insert,
       &detail::InterfaceMap::lookup, &detail::InterfaceMap::size);
  keep(destructor<OperationName::Impl>(), &OperationName::Impl::foldHook,
       &OperationName::Impl::getCanonicalizationPatterns, &OperationName::Impl::hasTrait,
       &OperationName::Impl::getParseAssemblyFn, &OperationName::Impl::populateDefaultAttrs,
       &OperationName::Impl::printAssembly, &OperationName::Impl::verifyInvariants,
       &OperationName::Impl::verifyRegionInvariants, &OperationName::Impl::getInherentAttr,
       &OperationName::Impl::setInherentAttr, &OperationName::Impl::populateInherentAttrs,
       &OperationName::Impl::verifyInherentAttrs, &OperationName::Impl::getOpPropertyByteSize,
       &OperationName::Impl::initProperties, &OperationName::Impl::deleteProperties,
       &OperationName::Impl::populateDefaultProperties, &OperationName::Impl::setPropertiesFromAttr,
       &OperationName::Impl::getPropertiesAsAttr, &OperationName::Impl::copyProperties,
       &OperationName::Impl::compareProperties, &OperationName::Impl::hashProperties,
       &OperationName::Impl::listProperties, &OperationName::Impl::getName,
       &OperationName::Impl::getDialect, &OperationName::Impl::getTypeID,
       &OperationName::Impl::getInterfaceMap, &OperationName::Impl::isRegistered,
       &OperationName::Impl::getAttributeNames, &OperationName::Impl::getPropertiesTypeID);
  keep(constructor<OperationName>(), constructor<OperationName, StringRef, QorvelContext *>(),
       constructor<OperationName, OperationName::Impl *>(), &OperationName::getStringRef,
       &OperationName::getIdentifier, &OperationName::getDialectNamespace,
       &OperationName::getDialect, &OperationName::getContext, &OperationName::isRegistered,
       &OperationName::getTypeID, &OperationName::getAttributeNames,
       overload<bool(TypeID) const, OperationName>(&OperationName::hasTrait),
       &OperationName::getInterface, &OperationName::getImpl, &OperationName::operator bool);
  keep(function<void(std::unique_ptr<OperationName::Impl>, ArrayRef<StringRef>)>(
           &RegisteredOperationName::insert),
       &RegisteredOperationName::lookup,
       constructor<RegisteredOperationName, OperationName::Impl *>());
  keep(constructor<OperationState, Location, OperationName>(),
       constructor<OperationState, Location, StringRef>(), destructor<OperationState>(),
       &OperationState::getContext, &OperationState::addOperands, &OperationState::addTypes,
       overload<void(StringRef, Attribute)>(&OperationState::addAttribute),
       overload<void(StringAttr, Attribute)>(&OperationState::addAttribute),
       &OperationState::addAttributes, overload<Region *()>(&OperationState::addRegion),
       overload<void(std::unique_ptr<Region> &&)>(&OperationState::addRegion),
       &OperationState::getRawProperties, &OperationState::copyPropertiesInto,
       &OperationState::reset);
}

}  // namespace links
