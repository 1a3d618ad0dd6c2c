// The pieces of operation classes (the operation base, traits and interfaces), the dialect base,
// and the host's dialects and operations, with an operation and a dialect of the user's own.
#include "Links.h"

namespace links {

namespace {

// An operation and a dialect of the user's own, made of the host's templates and of the
// dialect's protected members.
class UserOp
    : public Op<UserOp, OpTrait::OneRegion, OpTrait::OneResult, OpTrait::OneTypedResult<Type>::Impl,
                OpTrait::ZeroSuccessors, OpTrait::VariadicOperands, OpTrait::IsTerminator,
                OpTrait::OpInvariants, ConditionallySpeculatable::Trait,
                OpTrait::AlwaysSpeculatableImplTrait, MemoryEffectOpInterface::Trait,
                InferTypeOpInterface::Trait, FunctionOpInterface::Trait> {
 public:
  using Op::Op;
  static constexpr StringRef getOperationName() { return "user.op"; }
  static LogicalResult inferReturnTypes(QorvelContext *, std::optional<Location>, ValueRange,
                                        DictionaryAttr, PropertyRef, RegionRange,
                                        SmallVectorImpl<Type> &) {
    return failure();
  }
  LogicalResult verifyInvariantsImpl() { return success(); }
  void getEffects(SmallVectorImpl<MemoryEffects::EffectInstance> &) {}
};

class UserDialect : public Dialect {
 public:
  explicit UserDialect(QorvelContext *context)
      : Dialect(getDialectNamespace(), context, TypeID::get<UserDialect>()) {
    addOperations<UserOp>();
    addAttribute(TypeID::get<UserDialect>(), "user.attribute");
  }
  static constexpr StringRef getDialectNamespace() { return "user"; }
};

}  // namespace

void keepHostOperations() {
  // qorvel/OpDefinition.h
  keep(constructor<OpState>(), constructor<OpState, Operation *>(), &OpState::getOperation,
       &OpState::operator->, &OpState::operator qorvel::Operation *, &OpState::operator bool,
       &OpState::getLoc, &OpState::getContext, &OpState::emitError, &OpState::emitOpError,
       &OpState::erase, &OpState::parse, &OpState::print, &OpState::printOpName);
  keep(&OpTrait::impl::verifyZeroRegions, &OpTrait::impl::verifyOneRegion,
       &OpTrait::impl::verifyZeroResults, &OpTrait::impl::verifyOneResult,
       &OpTrait::impl::verifyZeroSuccessors, &OpTrait::impl::verifyZeroOperands,
       &OpTrait::impl::verifyOneOperand, &OpTrait::impl::verifyNOperands,
       &OpTrait::impl::verifyAtLeastNOperands, &OpTrait::impl::verifyOperandSizeAttr,
       &OpTrait::impl::verifyOperandSizes, &detail::lookupInterfaceForUnlisted,
       &detail::setEmptyPropertiesFromAttr, &detail::reportEmptyProperties,
       &detail::createFromState);

  // qorvel/Interfaces.h
  keep(&BytecodeOpInterfaceTraits::name);
  keep(&BytecodeOpInterface::writeProperties, &BytecodeOpInterface::readProperties);
  keep(constructor<SideEffects::Resource, StringRef>(), &SideEffects::Resource::getName);
  keep(&SideEffects::DefaultResource::get);
  keep(constructor<MemoryEffects::EffectInstance, MemoryEffects::Effect *, OpOperand *, int, bool,
                   SideEffects::Resource *>(),
       constructor<MemoryEffects::EffectInstance, MemoryEffects::Effect *,
                   SideEffects::Resource *>(),
       &MemoryEffects::EffectInstance::getEffect, &MemoryEffects::EffectInstance::getEffectValue,
       &MemoryEffects::EffectInstance::getValue, &MemoryEffects::EffectInstance::getStage,
       &MemoryEffects::EffectInstance::getEffectOnFullRegion,
       &MemoryEffects::EffectInstance::getResource, &MemoryEffects::EffectInstance::getParameters);
  keep(constructor<SideEffects::Effect, StringRef>(), &SideEffects::Effect::getName);
  keep(&MemoryEffects::Read::get);
  keep(&MemoryEffects::Write::get);
  keep(&MemoryEffectOpInterfaceTraits::name);
  keep(&MemoryEffectOpInterface::getEffects);
  keep(&ConditionallySpeculatableTraits::name);
  keep(&ConditionallySpeculatable::getSpeculatability);
  keep(&InferTypeOpInterfaceTraits::name);
  keep(&InferTypeOpInterface::inferReturnTypes);
  keep(&FunctionOpInterfaceTraits::name);
  keep(&FunctionOpInterface::getFunctionBody);
  keep(&detail::refineReturnTypes, &detail::sameTypes,
       function<LogicalResult(Operation *)>(&detail::verifyInferredResultTypes),
       function<LogicalResult(Operation *, InferReturnTypesFn, CompatibleReturnTypesFn)>(
           &detail::verifyInferredResultTypes),
       &detail::reportFatalInferReturnTypesError, &isOpTriviallyDead, &isMemoryEffectFree, &isPure);

  // qorvel/Dialect.h
  keep(destructor<Dialect>(), &Dialect::getNamespace, &Dialect::getContext, &Dialect::getTypeID,
       &Dialect::getCanonicalizationPatterns, &Dialect::materializeConstant,
       &Dialect::parseAttribute, &Dialect::printAttribute, &Dialect::parseType, &Dialect::printType,
       &Dialect::verifyRegionArgAttribute, &Dialect::verifyRegionResultAttribute,
       &Dialect::verifyOperationAttribute, &Dialect::getRegisteredInterfaceForOp);

  // qorvel/Dialects.h
  keep(constructor<BuiltinDialect, QorvelContext *>(), &BuiltinDialect::getDialectNamespace);
  keep(&detail::FuncOpProperties::operator==);
  keepOperation<FuncOp>();
  keep(&FuncOp::build, &FuncOp::create, &FuncOp::getSymName, &FuncOp::getBody,
       &FuncOp::readProperties, &FuncOp::writeProperties, &FuncOp::listProperties);
  keepOperation<ReturnOp>();
  keep(&ReturnOp::build, &ReturnOp::create);
  keep(constructor<Tavrin::TavrinDialect, QorvelContext *>(),
       &Tavrin::TavrinDialect::getDialectNamespace);
  keep(constructor<memref::MemRefDialect, QorvelContext *>(),
       &memref::MemRefDialect::getDialectNamespace);
  keep(constructor<arith::ArithDialect, QorvelContext *>(),
       &arith::ArithDialect::getDialectNamespace);
  keep(&arith::detail::ConstantOpProperties::operator==);
  keepOperation<arith::ConstantOp>();
  keep(&arith::ConstantOp::build, &arith::ConstantOp::getValue, &arith::ConstantOp::getEffects,
       &arith::ConstantOp::readProperties, &arith::ConstantOp::writeProperties,
       &arith::ConstantOp::listProperties);
  keep(&arith::ConstantIndexOp::classof, &arith::ConstantIndexOp::build,
       &arith::ConstantIndexOp::create, &arith::ConstantIndexOp::value);
  keepOperation<arith::MulIOp>();
  keep(&arith::MulIOp::build, &arith::MulIOp::create, &arith::MulIOp::getLhs,
       &arith::MulIOp::getRhs, &arith::MulIOp::getEffects);
  keep(constructor<vector::VectorDialect, QorvelContext *>(),
       &vector::VectorDialect::getDialectNamespace);
  keepOperation<vector::VectorScaleOp>();
  keep(&vector::VectorScaleOp::build, &vector::VectorScaleOp::create,
       &vector::VectorScaleOp::getEffects);
  keep(constructor<scf::SCFDialect, QorvelContext *>(), &scf::SCFDialect::getDialectNamespace);
  keepOperation<scf::ForOp>();
  keep(&scf::ForOp::build, &scf::ForOp::create, &scf::ForOp::getLowerBound,
       &scf::ForOp::getUpperBound, &scf::ForOp::getStep, &scf::ForOp::getInitArgs,
       &scf::ForOp::getBody, &scf::ForOp::getInductionVar, &scf::ForOp::getRegionIterArgs);
  keepOperation<scf::YieldOp>();
  keep(&scf::YieldOp::build, &scf::YieldOp::create);
  keep(&loadHostDialects);

  keepInterface<BytecodeOpInterface>();
  keepInterface<MemoryEffectOpInterface>();
  keepInterface<ConditionallySpeculatable>();
  keepInterface<InferTypeOpInterface>();
  keepInterface<FunctionOpInterface>();
  // A function class of the host or of a user converts to its interface.
  keep(constructor<FunctionOpInterface, FuncOp>(), constructor<FunctionOpInterface, UserOp>());

  keepOperation<UserOp>();
  keep(&UserOp::getResult, &UserOp::getType, &UserOp::getSpeculatability);
  keep(constructor<UserDialect, QorvelContext *>(), destructor<UserDialect>(),
       &QorvelContext::getOrLoadDialect<UserDialect>,
       &QorvelContext::getLoadedDialect<UserDialect>);
}

}  // namespace links
