/*
 * Exposes a marker's size and colour as fields, and on waking destroys the component but not its
 * GameObject.
 */
#include "util/Velk/SphereGizmo.h"

#include "engine/core/TypeRegistry.h"

namespace Velk {

void SphereGizmo::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_size", _size);
    v("_color", _color);
}

void SphereGizmo::Awake() { Engine::Object::Destroy(this); }

}  // namespace Velk

ENGINE_COMPONENT(Velk::SphereGizmo)
