#pragma once
// MultyFactory<TFactory, TProduct>: a factory that copies one of several templates at random and
// pools products per template.
#include <map>
#include <random>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Random.h"
#include "engine/scene/Instantiate.h"
#include "util/FactoryBase.h"
#include "util/FactoryProduct.h"

namespace NimbusTools {

/// Products of a uniformly drawn template; TProduct derives from MultyFactoryProduct.
template <class TFactory, class TProduct>
class MultyFactory : public detail::PooledFactory<TFactory, MultyFactoryProduct> {
public:
    // Seeded from the engine's generator, so a seeded run (a recording and its replay) draws the same.
    MultyFactory() : _random(Engine::Random::NextSeed()) {}

    void Fields(Engine::FieldVisitor& v) override {
        detail::PooledFactory<TFactory, MultyFactoryProduct>::Fields(v);
        v("_prefabs", _prefabs);
    }

    /// Draws a template index k; gives the first pooled product of k (activated) or a new copy of
    /// template k under the factory's object. Throws ArgumentException without templates.
    TProduct* Create() {
        if (_prefabs.empty()) throw Engine::ArgumentException("The factory '" + this->GetGameObject()->Name() + "' has no templates.");
        const int k = std::uniform_int_distribution<int>(0, static_cast<int>(_prefabs.size()) - 1)(_random);
        MultyFactoryProduct* product = nullptr;
        bool isNew = true;
        if (!this->DontUsePool()) {
            auto it = _pool.find(k);
            if (it != _pool.end()) {
                this->Prune(it->second);
                if (!it->second.empty()) {
                    product = it->second.front().Get();
                    it->second.erase(it->second.begin());
                    isNew = false;
                }
            }
        }
        if (product) {
            if (Engine::GameObject* go = product->GetGameObject()) go->SetActive(true);
        } else {
            MultyFactoryProduct* templ = _prefabs[static_cast<std::size_t>(k)].Get();
            if (!templ) throw Engine::ArgumentException("The template " + std::to_string(k) + " of factory '" + this->GetGameObject()->Name() + "' is missing.");
            if (!dynamic_cast<const TProduct*>(templ))
                throw Engine::InvalidCastException("The template " + std::to_string(k) + " of factory '" + this->GetGameObject()->Name() +
                                                   "' is not a " + Engine::TypeRegistry::ShortName<TProduct>() + ".");
            product = Engine::Instantiate(templ, this->GetTransform());
            product->SetIndex(k);
        }
        this->Register(product, isNew);
        return static_cast<TProduct*>(product);
    }

    void SetPrefabs(std::vector<Engine::Ref<MultyFactoryProduct>> prefabs) { _prefabs = std::move(prefabs); }
    /// Reseeds the template draw (tests, replays).
    void SetSeed(std::uint32_t seed) { _random.seed(seed); }
    /// Pooled products of template k.
    std::size_t PooledCount(int k) {
        auto it = _pool.find(k);
        if (it == _pool.end()) return 0;
        this->Prune(it->second);
        return it->second.size();
    }

protected:
    void PoolProduct(MultyFactoryProduct* product) override { _pool[product->Index()].emplace_back(product); }
    void UnpoolProduct(MultyFactoryProduct* product) override {
        auto it = _pool.find(product->Index());
        if (it != _pool.end()) this->Remove(it->second, product);
    }

private:
    std::vector<Engine::Ref<MultyFactoryProduct>> _prefabs;
    std::map<int, std::vector<Engine::Ref<MultyFactoryProduct>>> _pool;
    std::mt19937 _random;
};

}  // namespace NimbusTools
