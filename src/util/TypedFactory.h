#pragma once
// TypedFactory<TFactory, TProduct>: a factory with one template per type index, pooling returned
// products for requests of the same index.
//
//   class ProjectileFactory : public TypedFactory<ProjectileFactory, ProjectileBase> {};
//   ProjectileBase* p = ProjectileFactory::Instance()->Create(int(ProjectileType::Car), nullptr);
//   ...
//   p->Destroy();   // deactivated and pooled for the next Car
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/scene/Instantiate.h"
#include "util/FactoryBase.h"
#include "util/FactoryProduct.h"

namespace NimbusTools {

/// Products chosen by type index; TProduct derives from TypedFactoryProduct.
template <class TFactory, class TProduct>
class TypedFactory : public detail::PooledFactory<TFactory, TypedFactoryProduct> {
public:
    void Fields(Engine::FieldVisitor& v) override {
        detail::PooledFactory<TFactory, TypedFactoryProduct>::Fields(v);
        v("_prefabs", _prefabs);
    }

    /// A product of `typeIndex`: a pooled one of that index (activated, keeping its parent) or a
    /// new copy of the index's template under `parent` (the factory's own object when null).
    /// Throws ArgumentException when the index has no template and nothing of it is pooled, and
    /// InvalidCastException when the template is not a TProduct; nothing is registered then.
    TProduct* Create(int typeIndex, Engine::Transform* parent = nullptr) {
        TypedFactoryProduct* templ = nullptr;
        for (auto& p : _prefabs)
            if (p && p->TypeIndex() == typeIndex) {
                templ = p.Get();
                break;
            }
        if (!parent) parent = this->GetTransform();

        TypedFactoryProduct* product = nullptr;
        bool isNew = true;
        if (!this->DontUsePool()) {
            this->Prune(_pool);
            for (auto it = _pool.begin(); it != _pool.end(); ++it)
                if ((*it)->TypeIndex() == typeIndex) {
                    product = it->Get();
                    _pool.erase(it);
                    isNew = false;
                    break;
                }
        }
        if (product) {
            if (Engine::GameObject* go = product->GetGameObject()) go->SetActive(true);
        } else {
            product = Copy(templ, parent, typeIndex);
        }
        this->Register(product, isNew);
        return static_cast<TProduct*>(product);
    }

    /// Number of templates.
    int ProductCount() const { return static_cast<int>(_prefabs.size()); }
    /// The templates, in order; the first of an index is the one copied.
    void SetPrefabs(std::vector<Engine::Ref<TypedFactoryProduct>> prefabs) { _prefabs = std::move(prefabs); }
    const std::vector<Engine::Ref<TypedFactoryProduct>>& Prefabs() const { return _prefabs; }
    /// Products waiting for reuse, in the order they came back.
    const std::vector<Engine::Ref<TypedFactoryProduct>>& Pool() {
        this->Prune(_pool);
        return _pool;
    }

protected:
    void PoolProduct(TypedFactoryProduct* product) override { _pool.emplace_back(product); }
    void UnpoolProduct(TypedFactoryProduct* product) override { this->Remove(_pool, product); }

private:
    TypedFactoryProduct* Copy(TypedFactoryProduct* templ, Engine::Transform* parent, int typeIndex) {
        if (!templ)
            throw Engine::ArgumentException("The factory '" + this->GetGameObject()->Name() + "' has no template for type index " +
                                            std::to_string(typeIndex) + ".");
        if (!dynamic_cast<const TProduct*>(templ))
            throw Engine::InvalidCastException("The template '" + templ->GetGameObject()->Name() + "' of type index " +
                                               std::to_string(typeIndex) + " is not a " + Engine::TypeRegistry::ShortName<TProduct>() + ".");
        return Engine::Instantiate(templ, parent);
    }

    std::vector<Engine::Ref<TypedFactoryProduct>> _prefabs;
    std::vector<Engine::Ref<TypedFactoryProduct>> _pool;
};

}  // namespace NimbusTools
