#pragma once
// The in-level star pick-ups. CollectibleItem is a pooled product of CollectibleItemFactory (one
// kind, type index 0); it spins and pays one star ("CollectInGame") when a solid rigid body enters
// its trigger, then goes back to the factory. CollectibleItemSpawnPoint is a named point (its
// name is its tag); CollectibleItemCollection holds the points and creates items at the ones a
// level lists.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/ILevelParts.h"
#include "util/FactoryProduct.h"
#include "util/TypedFactory.h"

namespace Glowshot {

class CollectibleItem : public NimbusTools::TypedFactoryProduct {
public:
    /// An item of type 0 from the factory at `position`, or nullptr (logged) without a factory.
    static CollectibleItem* Create(const Engine::Vector3& position);
    Engine::Event<CollectibleItem*> Collected;

    void Update() override;
    void OnTriggerEnter(Engine::Collider* other) override;
};

class CollectibleItemFactory : public NimbusTools::TypedFactory<CollectibleItemFactory, CollectibleItem> {};

class CollectibleItemSpawnPoint : public Engine::Behaviour {
public:
    const std::string& Tag() const { return GetGameObject()->Name(); }
    CollectibleItem* Create();
};

class CollectibleItemCollection : public Engine::Behaviour, public ICollectibleItemCollection {
public:
    void CreateItems(const std::vector<std::string>& tags, std::function<void(Engine::Vector3)> callback) override;
};

}  // namespace Glowshot
