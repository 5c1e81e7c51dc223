#pragma once
// Small layout components:
//   RectMeshQuad     a mesh quad the size of its rect, for 3D things laid out by the UI
//   DiscreteRotator  turns its object in steps (10° six times a second by default), on real time
#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/RectTransform.h"

namespace NimbusTools {

class RectMeshQuad : public Engine::Behaviour {
public:
    /// Rebuilds the quad from the rect (centred on the pivot's origin).
    void UpdateMesh();
    Engine::Mesh* GetMesh() const { return _mesh.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;
    virtual void Reset();

private:
    Engine::Ref<Engine::MeshFilter> _meshFilter;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    bool _autoInit = true;
    Engine::Ref<Engine::Mesh> _mesh;
    Engine::Rect _rect;
};

class DiscreteRotator : public Engine::Behaviour {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

private:
    float _angularSpeed = 60;
    float _discreteAngle = 10;
    float _time = 0;
    float _phase = 0;
};

}  // namespace NimbusTools
