#pragma once
// Sandbox: a small lit scene made of primitives (a floor, a few props, a person made of capsules,
// a particle fountain, a camera and a light), built in code. It is the same content as
// assets/scenes/Sandbox.scene.json, and the benchmark grows it with more props.
#include "engine/core/GameObject.h"

namespace Engine::Sandbox {

/// Objects the sandbox is made of, for tests and the benchmark.
struct Content {
    GameObject* camera = nullptr;
    GameObject* light = nullptr;
    GameObject* floor = nullptr;
    GameObject* person = nullptr;
    GameObject* fountain = nullptr;
    int meshRenderers = 0;
};

/// Builds the sandbox in the active scene. With `totalMeshRenderers` above the sandbox's own
/// count, rows of extra props are added behind it until there are that many mesh renderers.
Content Build(int totalMeshRenderers = 0);

}  // namespace Engine::Sandbox
