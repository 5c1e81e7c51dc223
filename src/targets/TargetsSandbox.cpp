/*
 * Sets up a scene without a session by handing its quest elements and star collections the lists
 * they need.
 */
#include "targets/TargetsSandbox.h"

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "targets/CollectibleItem.h"
#include "targets/QuestElement.h"

namespace Glowshot {

using namespace Engine;

void TargetsSandbox::Start() {
    std::vector<std::string> tags;
    std::vector<QuestElement*> elements = FindObjectsOfType<QuestElement>();
    for (QuestElement* e : elements) tags.push_back(e->Tag());
    // A second pass, because each element is checked against the full tag list, which is complete
    // only after the first loop.
    for (QuestElement* e : elements) e->UpdatePriorityState(tags);
    for (CollectibleItemCollection* c : FindObjectsOfType<CollectibleItemCollection>()) {
        std::vector<std::string> stars;
        for (CollectibleItemSpawnPoint* p : c->GetComponentsInChildren<CollectibleItemSpawnPoint>(true)) stars.push_back(p->Tag());
        // Each collection receives only the tags of its own spawn points.
        c->CreateItems(stars, {});
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::TargetsSandbox)
