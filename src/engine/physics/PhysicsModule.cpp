// The engine-loop side of the physics layer: one simulation step per fixed step, after the
// behaviours' FixedUpdate, with the contact events sent at its end.
#include "engine/core/Runtime.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace Engine {

class PhysicsModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Physics"; }
    void Startup(const RuntimeOptions&) override { detail::PhysicsWorld::Get(); }
    void FixedStep(float fixedDeltaTime) override { detail::PhysicsWorld::Get().Step(fixedDeltaTime); }
    void Shutdown() override { detail::PhysicsWorld::Destroy(); }
};

}  // namespace Engine

ENGINE_MODULE(Engine::PhysicsModule)
