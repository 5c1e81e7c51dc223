/*
 * Adds the type index to the fields the base class visits, and registers the three product
 * families as components.
 */
#include "util/FactoryProduct.h"

#include "engine/core/TypeRegistry.h"

namespace NimbusTools {

void TypedFactoryProduct::Fields(Engine::FieldVisitor& v) {
    BaseFactoryProduct::Fields(v);
    v("_typeIndex", _typeIndex);
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::FactoryProduct)
ENGINE_COMPONENT(NimbusTools::TypedFactoryProduct)
ENGINE_COMPONENT(NimbusTools::MultyFactoryProduct)
