#pragma once
// Factory<TFactory, TProduct>: a factory with a single template; any pooled product serves.
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/scene/Instantiate.h"
#include "util/FactoryBase.h"
#include "util/FactoryProduct.h"

namespace NimbusTools {

/// Copies of one template; TProduct derives from FactoryProduct.
template <class TFactory, class TProduct>
class Factory : public detail::PooledFactory<TFactory, FactoryProduct> {
public:
    void Fields(Engine::FieldVisitor& v) override {
        detail::PooledFactory<TFactory, FactoryProduct>::Fields(v);
        v("_prefab", _prefab);
    }

    /// The first pooled product (activated) or a new copy under `parent` (the factory's own object
    /// when null). Throws ArgumentException without a template, InvalidCastException when the
    /// template is not a TProduct.
    TProduct* Create(Engine::Transform* parent = nullptr) {
        if (!parent) parent = this->GetTransform();
        FactoryProduct* product = nullptr;
        bool isNew = true;
        if (!this->DontUsePool()) {
            this->Prune(_pool);
            if (!_pool.empty()) {
                product = _pool.front().Get();
                _pool.erase(_pool.begin());
                isNew = false;
            }
        }
        if (product) {
            if (Engine::GameObject* go = product->GetGameObject()) go->SetActive(true);
        } else {
            if (!_prefab) throw Engine::ArgumentException("The factory '" + this->GetGameObject()->Name() + "' has no template.");
            if (!dynamic_cast<const TProduct*>(_prefab.Get()))
                throw Engine::InvalidCastException("The template of factory '" + this->GetGameObject()->Name() + "' is not a " +
                                                   Engine::TypeRegistry::ShortName<TProduct>() + ".");
            product = Engine::Instantiate(_prefab.Get(), parent);
        }
        this->Register(product, isNew);
        return static_cast<TProduct*>(product);
    }

    void SetPrefab(FactoryProduct* prefab) { _prefab = prefab; }
    const std::vector<Engine::Ref<FactoryProduct>>& Pool() {
        this->Prune(_pool);
        return _pool;
    }

protected:
    void PoolProduct(FactoryProduct* product) override { _pool.emplace_back(product); }
    void UnpoolProduct(FactoryProduct* product) override { this->Remove(_pool, product); }

private:
    Engine::Ref<FactoryProduct> _prefab;
    std::vector<Engine::Ref<FactoryProduct>> _pool;
};

}  // namespace NimbusTools
