/*
 * Hooks of the test components: Probe logs its calls and takes a snapshot during Awake, and
 * Spawner creates objects named after the running hook.
 */
#include "TestComponents.h"

#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"

namespace SceneTests {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void Probe::Awake() {
    Calls().push_back(_label + ".Awake");
    ++awakeCount;
    // The field starts at -1, so a probe whose Awake never ran differs from one that woke before
    // its fields were loaded, which gives 0.
    fieldsLoadedBeforeAwake = fieldsLoaded;
    peerLiveAtAwake = _peer && !_peer->GetGameObject()->IsTemplate();
    probesVisibleAtAwake = FindObjectsOfType<Probe>(true).size();
}

void Spawner::Awake() { GameObject::Create(_label + ".Awake"); }
void Spawner::OnEnable() { GameObject::Create(_label + ".OnEnable"); }
void Spawner::Start() {
    GameObject::Create(_label + ".Start");
    if (_prefab) Instantiate(_prefab.Get())->SetName(_label + ".Prefab");
}

}  // namespace SceneTests

ENGINE_COMPONENT(SceneTests::Probe)
ENGINE_COMPONENT(SceneTests::Spawner)
ENGINE_COMPONENT(SceneTests::Mover)
ENGINE_COMPONENT(SceneTests::WideTransform)
ENGINE_ASSET(SceneTests::TestSettings)
