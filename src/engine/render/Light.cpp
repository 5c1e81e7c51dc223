/*
 * Keeps one process-wide list of enabled lights and picks the sun from it. OnEnable and OnDisable
 * add and remove a light, with _registered making repeated calls harmless, and the destructor
 * leaves the list too, so no dangling pointer stays behind.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
std::vector<Light*>& Registered() {
    static auto* list = new std::vector<Light*>();
    return *list;
}
}  // namespace

Light::Light() = default;
Light::~Light() {
    if (_registered) OnDisable();
}

void Light::OnEnable() {
    if (_registered) return;
    Registered().push_back(this);
    _registered = true;
}

void Light::OnDisable() {
    if (!_registered) return;
    std::erase(Registered(), this);
    _registered = false;
}

const std::vector<Light*>& Light::Active() { return Registered(); }

Vector3 Light::Direction() const {
    Transform* t = GetTransform();
    return t ? t->Forward() : Vectors::Forward;
}

Light* Light::Sun() {
    Light* best = nullptr;
    // The strict > keeps the earlier registered light on a tie: intensities 1, 2, 2 give the
    // second.
    for (Light* l : Registered())
        if (l->_type == LightType::Directional && (!best || l->_intensity > best->_intensity)) best = l;
    return best;
}

void Light::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_type", _type);
    v("_color", _color);
    v("_intensity", _intensity);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::Light)
