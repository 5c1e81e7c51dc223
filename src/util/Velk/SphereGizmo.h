#pragma once
// SphereGizmo: a marker drawn only while a scene is edited; in the running game it removes itself.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Velk {

/// An editor-only sphere marker.
class SphereGizmo : public Engine::Behaviour {
public:
    void Fields(Engine::FieldVisitor& v) override;
    /// The game never shows gizmos: the marker destroys itself as soon as it wakes.
    void Awake() override;

private:
    float _size = 0.1f;
    Engine::Color _color{1, 0, 1, 1};
};

}  // namespace Velk
