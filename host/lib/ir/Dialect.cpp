// The dialect base: registration of attribute classes and the default hooks.
#include "qorvel/Dialect.h"

#include "ContextImpl.h"
#include "qorvel/OpAsm.h"

namespace qorvel {

// Holds a dialect's name, context and id, and enters its attribute classes in the context's table
// under that table's lock. The two default parse hooks report an error at the name and return
// null.
Dialect::Dialect(StringRef name, QorvelContext *context, TypeID id)
    : namespace_(name), context_(context), typeID_(id) {}

Dialect::~Dialect() = default;

void Dialect::addAttribute(TypeID id, StringRef name) {
  detail::ContextImpl &impl = context_->getImpl();
  std::unique_lock<std::shared_mutex> lock(impl.abstractMutex);
  auto &slot = impl.abstractAttributes[id.getAsOpaquePointer()];
  // The first registration of an id stays: a repeat finds the slot filled and changes nothing, so
  // pointers to the entry remain good.
  if (!slot) slot.reset(new AbstractAttribute{this, id, name, context_});
}

Attribute Dialect::parseAttribute(DialectAsmParser &parser, Type) const {
  parser.emitError(parser.getNameLoc())
      << "dialect '" << getNamespace() << "' provides no attribute parsing hook";
  return {};
}

Type Dialect::parseType(DialectAsmParser &parser) const {
  parser.emitError(parser.getNameLoc())
      << "dialect '" << getNamespace() << "' provides no type parsing hook";
  return {};
}

}  // namespace qorvel
