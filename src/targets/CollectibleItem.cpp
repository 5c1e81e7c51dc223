/*
 * Places star pick-ups and pays for them on contact. The collection compares its spawn points'
 * names with the level's tags, has an item made at each match and reports one position for the
 * camera. An item comes from the factory, turns while it waits, and ends its life in
 * OnTriggerEnter. Failures to make an item are logged and give nullptr, so the remaining points
 * are still served.
 */
#include "targets/CollectibleItem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/CustomVfx.h"
#include "targets/TargetSupport.h"

namespace Glowshot {

using namespace Engine;

CollectibleItem* CollectibleItem::Create(const Vector3& position) {
    CollectibleItemFactory* factory = CollectibleItemFactory::Instance();
    if (!factory) {
        Debug::LogError("No star pick-up factory in the loaded scenes: no star was placed.");
        return nullptr;
    }
    try {
        CollectibleItem* item = factory->Create(0, nullptr);
        if (item) item->GetTransform()->SetPosition(position);
        return item;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A star pick-up was not made: ") + e.what());
        return nullptr;
    }
}

void CollectibleItem::Update() {
    Transform* t = GetTransform();
    // Scaling by the frame time keeps the speed at 90 degrees per second: a frame of 0.02 s turns
    // the star 1.8 degrees, and a full turn takes 4 s.
    t->SetLocalRotation(t->LocalRotation() * Rotations::AngleAxis(90.0f * Time::DeltaTime(), Vectors::Up));
}

void CollectibleItem::OnTriggerEnter(Collider* other) {
    // Triggers and colliders without a rigid body are ignored, so plain scenery overlapping the
    // star does not collect it.
    if (!other || other->IsTrigger() || !other->AttachedRigidbody()) return;
    // Read before Destroy, because the effect is created after the item has been given up.
    const Vector3 position = GetTransform()->Position();
    TargetSupport::PayStars(1, "CollectInGame");
    // Listeners are called ahead of Destroy, so the item they receive has not been given up yet.
    Collected.Invoke(this);
    Destroy();
    CustomVfx::Create(CustomVfxType::FxCoinPickup, position);
}

CollectibleItem* CollectibleItemSpawnPoint::Create() { return CollectibleItem::Create(GetTransform()->Position()); }

void CollectibleItemCollection::CreateItems(const std::vector<std::string>& tags, std::function<void(Vector3)> callback) {
    std::vector<CollectibleItemSpawnPoint*> points = GetComponentsInChildren<CollectibleItemSpawnPoint>(true);
    CollectibleItemSpawnPoint* first = nullptr;
    // Only the first tag decides where the camera looks; if several points bear that name, the
    // first one found wins.
    if (!tags.empty())
        for (CollectibleItemSpawnPoint* p : points)
            if (p->Tag() == tags.front()) {
                first = p;
                break;
            }
    for (CollectibleItemSpawnPoint* p : points)
        if (std::find(tags.begin(), tags.end(), p->Tag()) != tags.end()) p->Create();
    Vector3 look = GetTransform()->Position();
    if (first) {
        look = first->GetTransform()->Position();
    } else {
        // Content error: the camera has no star to turn to; it turns to the collection instead.
        Debug::LogError("The star collection '" + GetGameObject()->Name() + "' has no spawn point named '" + (tags.empty() ? std::string() : tags.front()) +
                        "', the level's first star tag.");
    }
    // The callback runs even when no point matched, with the collection's own position, so a
    // caller waiting for it is not left hanging.
    if (callback) callback(look);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::CollectibleItem)
ENGINE_COMPONENT(Glowshot::CollectibleItemFactory)
ENGINE_COMPONENT(Glowshot::CollectibleItemSpawnPoint)
ENGINE_COMPONENT(Glowshot::CollectibleItemCollection)
