#pragma once
// BaseFactoryProduct<T>: the base of everything a factory makes. T is the product family's own
// class (FactoryProduct, TypedFactoryProduct, MultyFactoryProduct), which is what the two events
// hand to their listeners.
//
//   bullet->DestroyWithDelay(2.0f);   // back to the pool in two seconds of game time
//   bullet->Destroy();                // back to the pool now
//
// A product never frees itself: Destroy() stops the tweens aimed at it and tells whoever listens
// to ReturnedToFactory (its factory, collections that list it). A product no factory made has
// no such listener, so Destroy() leaves it in the scene.
#include "engine/async/Routine.h"
#include "engine/clock/BaseBehaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "util/IBaseFactoryProduct.h"

namespace NimbusTools {

/// A gameplay behaviour that belongs to a factory's pool.
template <class T>
class BaseFactoryProduct : public Engine::BaseBehaviour, public IBaseFactoryProduct {
public:
    /// Raised by Destroy(): the factory takes the product back.
    Engine::Event<T*> ReturnedToFactory;
    /// Raised by Unload(): the factory frees the product.
    Engine::Event<T*> Unloaded;

    /// Stops every tween whose id or target is this product (without completing it), then hands
    /// the product to the ReturnedToFactory listeners, if any.
    void Destroy() override {
        StopAnimations();
        if (!ReturnedToFactory.Empty()) ReturnedToFactory.Invoke(Self());
    }
    /// Stops the product's tweens the same way, then hands it to the Unloaded listeners.
    void Unload() override {
        StopAnimations();
        Unloaded.Invoke(Self());
    }
    Engine::GameObject* SceneObject() override { return GetGameObject(); }

    /// Destroy() after `delay` seconds of scaled time, by a routine on this product (which stops
    /// if the product is deactivated first). An inactive product is given back at once.
    void DestroyWithDelay(float delay) {
        Engine::GameObject* go = GetGameObject();
        if (go && go->ActiveInHierarchy() && IsActiveAndEnabled())
            StartRoutine(DelayedDestroy(delay));
        else
            Destroy();
    }
    /// The same as DestroyWithDelay; the wait is in scaled time too, as the callers expect.
    void DestroyWithRealtimeDelay(float delay) { DestroyWithDelay(delay); }

protected:
    T* Self() { return static_cast<T*>(this); }

private:
    void StopAnimations() { Engine::Tweens::Kill(static_cast<Engine::Object*>(this), false); }
    Engine::Routine DelayedDestroy(float delay) {
        co_await Engine::WaitForSeconds{delay};
        Destroy();
    }
};

}  // namespace NimbusTools
