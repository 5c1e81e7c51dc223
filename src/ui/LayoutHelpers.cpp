/*
 * Two independent components: one builds and owns a quad mesh that matches a rect's size, the
 * other turns its object about z in fixed steps. The quad is rebuilt only when UpdateMesh is
 * called, from Start or by hand, so a later resize needs another call.
 */
#include "ui/LayoutHelpers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace NimbusTools {

// ---- RectMeshQuad ----

void RectMeshQuad::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_meshFilter", _meshFilter);
    v("_rectTransform", _rectTransform);
    v("_autoInit", _autoInit);
}

void RectMeshQuad::Reset() {
    _meshFilter = Engine::Ref<Engine::MeshFilter>(GetComponent<Engine::MeshFilter>());
    _rectTransform = Engine::Ref<Engine::RectTransform>(Engine::RectTransform::Of(GetGameObject()));
}

void RectMeshQuad::Start() {
    // One missing reference is enough for Reset to look up both again on this object.
    if (!_meshFilter || !_rectTransform) Reset();
    if (_autoInit) UpdateMesh();
}

void RectMeshQuad::OnDestroy() {
    // The mesh was created by UpdateMesh and belongs to this component, so it is destroyed here.
    if (Engine::Mesh* m = _mesh.Get()) Engine::Object::Destroy(m);
    _mesh = {};
}

void RectMeshQuad::UpdateMesh() {
    if (!_rectTransform) return;
    _rect = _rectTransform->GetRect();
    if (!_mesh)
        _mesh = Engine::Ref<Engine::Mesh>(Engine::Mesh::Create("RectMeshQuad"));
    else
        _mesh->Clear();
    // Only width and height count: a 200x100 rect gives corners at ±100 and ±50.
    const float w = _rect.width * 0.5f, h = _rect.height * 0.5f;
    _mesh->SetVertices({{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}});
    _mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    _mesh->SetColors({Engine::Color::White(), Engine::Color::White(), Engine::Color::White(), Engine::Color::White()});
    // Both triangles wind the same way, so their normals agree; the normals need the indices set
    // first.
    _mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    _mesh->RecalculateNormals();
    _mesh->RecalculateBounds();
    if (_meshFilter) _meshFilter->SetSharedMesh(_mesh.Get());
}

// ---- DiscreteRotator ----

void DiscreteRotator::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_angularSpeed", _angularSpeed);
    v("_discreteAngle", _discreteAngle);
}

void DiscreteRotator::OnEnable() {
    _time = 0;
    _phase = GetTransform()->LocalEulerAngles().z;
}

void DiscreteRotator::Update() {
    // Both values are divisors below.
    if (_angularSpeed == 0 || _discreteAngle == 0) return;
    const float period = 360.0f / _angularSpeed;
    // Keeps _time small; the wrap is seamless when the step divides 360 evenly.
    if (_time >= period) _time = std::fmod(_time, period);
    const float step = _discreteAngle;
    // At speed 60 and step 10, 0.25 s gives floor(1.5) = 1 step, so 10° past the starting angle. A
    // negative step turns the other way.
    const float z = std::floor(_time * _angularSpeed / std::fabs(step)) * step + _phase;
    Engine::Vector3 e = GetTransform()->LocalEulerAngles();
    e.z = z;
    GetTransform()->SetLocalEulerAngles(e);
    _time += Engine::Time::UnscaledDeltaTime();
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::RectMeshQuad)
ENGINE_COMPONENT(NimbusTools::DiscreteRotator)
