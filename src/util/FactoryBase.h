#pragma once
// FactoryBase<T>: the scene component every factory derives from. T is the concrete factory class,
// so each factory class has its own cached Instance().
//
// Sections: FactoryBase (instance lookup, pool mode, the handed-out list and the bulk operations)
// and detail::PooledFactory (the return and unload handlers the three factory kinds share; each
// kind only says how its pool is searched and filled).
//
// A product is in one of three states: handed out (in the active list, its factory listening for
// its return), pooled (deactivated, in the pool, and in Unloadable mode in the unload list), or
// destroyed. A product destroyed behind the factory's back (its scene unloaded) simply drops out of
// every list the next time the list is used.
#include <algorithm>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "util/FactoryPoolType.h"
#include "util/IBaseFactoryProduct.h"

namespace NimbusTools {

/// A factory placed in a scene; see the top of this file.
template <class T>
class FactoryBase : public Engine::Behaviour, public IBaseFactory {
public:
    /// The first active T in the loaded scenes, cached; looked up again once the cached one is
    /// destroyed. Null (no error) when there is none.
    static T* Instance() {
        auto& instance = StaticInstance();
        if (!instance) instance = Engine::Ref<T>(Engine::FindFirstObjectOfType<T>());
        return instance.Get();
    }

    void Fields(Engine::FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("_pullType", _pullType);
    }

    FactoryPoolType PoolType() const { return _pullType; }
    /// Meant for set-up, before the first product is made.
    void SetPoolType(FactoryPoolType type) { _pullType = type; }
    /// True exactly in Disabled mode.
    bool DontUsePool() const { return _pullType == FactoryPoolType::Disabled; }

    /// The products handed out and not yet given back, in the order they were handed out.
    const std::vector<Engine::Ref<IBaseFactoryProduct>>& ActiveProducts() {
        Prune(_activeProducts);
        return _activeProducts;
    }
    /// The pooled products listed for unloading (Unloadable mode only).
    const std::vector<Engine::Ref<IBaseFactoryProduct>>& ProductsToUnload() {
        Prune(_productsToUnload);
        return _productsToUnload;
    }

    /// Calls Destroy() on every handed-out product, last first (each call takes the product off the
    /// list).
    void ReturnAllProducts() override {
        auto snapshot = ActiveProducts();
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
            if (IBaseFactoryProduct* product = it->Get()) product->Destroy();
    }
    /// Calls Unload() on every product listed for unloading, last first: every pooled product of an
    /// Unloadable factory is freed; handed-out products are not touched.
    void UnloadInactiveProducts() override {
        auto snapshot = ProductsToUnload();
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
            if (IBaseFactoryProduct* product = it->Get()) product->Unload();
    }

protected:
    void AddProduct(IBaseFactoryProduct* product) {
        _activeProducts.emplace_back(product);
        if (_pullType == FactoryPoolType::Unloadable) Remove(_productsToUnload, product);
    }
    void RemoveProduct(IBaseFactoryProduct* product) {
        Remove(_activeProducts, product);
        if (_pullType == FactoryPoolType::Unloadable) _productsToUnload.emplace_back(product);
    }
    void UnloadProduct(IBaseFactoryProduct* product) {
        Remove(_activeProducts, product);
        Remove(_productsToUnload, product);
        if (Engine::GameObject* go = product->SceneObject()) Engine::Object::Destroy(go);
    }

    template <class R>
    static void Prune(std::vector<R>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const R& r) { return !r; }), list.end());
    }
    template <class R, class P>
    static void Remove(std::vector<R>& list, P* product) {
        list.erase(std::remove_if(list.begin(), list.end(), [product](const R& r) { return !r || r.Get() == product; }), list.end());
    }

    FactoryPoolType _pullType = FactoryPoolType::Default;
    std::vector<Engine::Ref<IBaseFactoryProduct>> _activeProducts;
    std::vector<Engine::Ref<IBaseFactoryProduct>> _productsToUnload;

private:
    static Engine::Ref<T>& StaticInstance() {
        static Engine::Ref<T> instance;
        static const bool registered =
            (Engine::ResetHooks::Register(std::string("NimbusTools.FactoryBase:") + typeid(T).name(), [] { instance = {}; }), true);
        (void)registered;
        return instance;
    }
};

namespace detail {

/// The return and unload handling shared by the three factory kinds. `TFamily` is the product
/// family (TypedFactoryProduct ...); subclasses keep the pool and say how it is filled and emptied.
template <class TFactory, class TFamily>
class PooledFactory : public FactoryBase<TFactory> {
protected:
    using Base = FactoryBase<TFactory>;

    /// Puts a returned product into the pool (it is already deactivated).
    virtual void PoolProduct(TFamily* product) = 0;
    /// Takes a product out of the pool, wherever it is.
    virtual void UnpoolProduct(TFamily* product) = 0;

    /// Steps 5 and 6 of a creation: listen for the product's return (and, for a new copy, its
    /// unload), then list it as handed out.
    void Register(TFamily* product, bool isNew) {
        Subscription& s = SubscriptionFor(product);
        if (!s.returnToken) s.returnToken = product->ReturnedToFactory.Subscribe(Handler<&PooledFactory::OnReturned>());
        if (isNew && !s.unloadToken) s.unloadToken = product->Unloaded.Subscribe(Handler<&PooledFactory::OnUnloaded>());
        Base::AddProduct(product);
    }

private:
    struct Subscription {
        Engine::Ref<TFamily> product;
        Engine::EventToken returnToken = 0;
        Engine::EventToken unloadToken = 0;
    };

    // The handlers hold the factory by pointer and generation only: small enough for the callback
    // to need no allocation, and a product that outlives its factory (parented elsewhere, say)
    // finds the factory gone instead of calling into freed memory.
    template <void (PooledFactory::*Method)(TFamily*)>
    auto Handler() {
        // Slot and generation are copied, not read through the pointer: the factory may be freed.
        const std::uint32_t slot = this->SlotIndex();
        const std::uint32_t generation = this->SlotGeneration();
        return [self = this, slot, generation](TFamily* product) {
            if (Engine::detail::ObjectSlots::Get(slot, generation) == self) (self->*Method)(product);
        };
    }

    void OnReturned(TFamily* product) {
        Base::RemoveProduct(product);
        Subscription& s = SubscriptionFor(product);
        product->ReturnedToFactory.Unsubscribe(s.returnToken);
        s.returnToken = 0;
        if (Base::DontUsePool()) {
            product->Unloaded.Unsubscribe(s.unloadToken);
            Forget(product);
            if (Engine::GameObject* go = product->GetGameObject()) Engine::Object::Destroy(go);
            return;
        }
        if (Engine::GameObject* go = product->GetGameObject()) go->SetActive(false);
        PoolProduct(product);
    }

    void OnUnloaded(TFamily* product) {
        UnpoolProduct(product);
        Subscription& s = SubscriptionFor(product);
        product->Unloaded.Unsubscribe(s.unloadToken);
        product->ReturnedToFactory.Unsubscribe(s.returnToken);
        Forget(product);
        Base::UnloadProduct(product);
    }

    Subscription& SubscriptionFor(TFamily* product) {
        for (auto& s : _subscriptions)
            if (s.product.Get() == product) return s;
        Forget(nullptr);  // drop entries of products destroyed meanwhile
        _subscriptions.push_back({Engine::Ref<TFamily>(product), 0, 0});
        return _subscriptions.back();
    }
    /// Drops the product's entry (and every entry whose product is gone).
    void Forget(TFamily* product) {
        std::erase_if(_subscriptions, [product](const Subscription& s) { return !s.product || s.product.Get() == product; });
    }

    std::vector<Subscription> _subscriptions;
};

}  // namespace detail

}  // namespace NimbusTools
