#pragma once
// The three product families: FactoryProduct (one template), TypedFactoryProduct (chosen by a type
// index) and MultyFactoryProduct (one of several templates at random).
#include <cstdint>

#include "util/BaseFactoryProduct.h"

namespace NimbusTools {

/// A product of a single-template Factory.
class FactoryProduct : public BaseFactoryProduct<FactoryProduct> {};

/// A product of a TypedFactory, found by its type index. Game products override TypeIndex() to
/// return their own type field (a ProjectileType, an effect type ...).
class TypedFactoryProduct : public BaseFactoryProduct<TypedFactoryProduct> {
public:
    void Fields(Engine::FieldVisitor& v) override;
    /// The index the factory matches requests against.
    virtual std::int32_t TypeIndex() const { return _typeIndex; }
    void SetTypeIndex(std::int32_t index) { _typeIndex = index; }

protected:
    std::int32_t _typeIndex = 0;
};

/// A product of a MultyFactory; remembers which template it was copied from.
class MultyFactoryProduct : public BaseFactoryProduct<MultyFactoryProduct> {
public:
    /// Position of the product's template in the factory's template array.
    std::int32_t Index() const { return _index; }
    void SetIndex(std::int32_t index) { _index = index; }

private:
    std::int32_t _index = 0;
};

}  // namespace NimbusTools
