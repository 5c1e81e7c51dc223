// Projectile previews inside screens: loading, the fill band and its animation.
#include "screens/UI3DProjectile.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace Glowshot {

using namespace Engine;

const int UI3DProjectile::_FillState = Shader::PropertyToID("_FillState");
const int UI3DProjectile::_FillStart = Shader::PropertyToID("_FillStart");
const int UI3DProjectile::_FillEnd = Shader::PropertyToID("_FillEnd");
const int UI3DProjectile::_FillColor = Shader::PropertyToID("_FillColor");

namespace {
constexpr const char* UIShaderName = "Corvane/UI/DefaultShader";

void SetLayerRecursively(Transform* t, int layer) {
    t->GetGameObject()->SetLayer(layer);
    for (int i = 0; i < t->ChildCount(); ++i) SetLayerRecursively(t->GetChild(i), layer);
}
}  // namespace

std::string UI3DProjectile::ResourcePath(ProjectileType type) { return "UI3DProjectiles/UI3DProjectile_" + std::string(Enums::ToString(type)); }

UI3DProjectile* UI3DProjectile::InstantiateForUi(ProjectileType type, Transform* parent, float progress) {
    const std::string path = ResourcePath(type);
    const GameObject* templ = nullptr;
    try {
        templ = Resources::Load<GameObject>(path);
    } catch (const std::exception& e) {
        Debug::LogError("The preview model '" + path + "' cannot be read: " + e.what());
        return nullptr;
    }
    if (!templ) {
        Debug::LogError("There is no preview model '" + path + "'.");
        return nullptr;
    }
    GameObject* go = Instantiate(templ, parent, false);
    if (!go) return nullptr;
    go->GetTransform()->SetLocalScale({1, 1, 1});
    UI3DProjectile* p = go->GetComponent<UI3DProjectile>();
    if (!p) {
        Debug::LogError("The preview model '" + path + "' has no UI3DProjectile on its root.");
        return nullptr;
    }
    p->Prepare();
    p->UpdateProgress(progress / 100.0f, false);
    return p;
}

void UI3DProjectile::Fields(FieldVisitor& v) {
    v("_renderers", _renderers);
    v("_fillColor", _fillColor);
    v("_minOffset", _minOffset);
    v("_maxOffset", _maxOffset);
}

void UI3DProjectile::Awake() { Prepare(); }

void UI3DProjectile::Prepare() {
    if (_prepared) return;
    _prepared = true;
    // Drawn by the screen's camera: the whole model sits on the root's layer (the UI layer).
    SetLayerRecursively(GetTransform(), GetGameObject()->Layer());
    // An empty list means every renderer of the model.
    std::erase_if(_renderers, [](const Ref<Renderer>& r) { return !r.Get(); });
    if (_renderers.empty())
        for (Renderer* r : GetGameObject()->GetComponentsInChildren<Renderer>(true)) _renderers.emplace_back(r);

    Shader* ui = Shader::Find(UIShaderName);
    for (const auto& ref : _renderers) {
        for (Material* m : ref->GetMaterials()) {
            if (!m || m->HasProperty(_FillState) || !ui) continue;
            // Visuals made for the level are lit by its sun; inside a screen they take the UI
            // shader, which keeps their colour and texture and brings its own light.
            m->SetShader(ui);
            m->SetFloat("_CustomScale", 1.0f);
            m->SetFloat("_Perspective", 0.0f);
        }
    }
    MeasureBand();
    SetRendererColor(_FillColor, _fillColor);
}

void UI3DProjectile::MeasureBand() {
    // Measured in world units at the model's current size; a model created while its screen part
    // is still scaled to nothing is measured on its first frame with a size.
    _bandScale = GetTransform()->LossyScale().y;
    if (std::abs(_bandScale) < 1e-6f) return;
    const Vector3 origin = GetTransform()->Position();
    Bounds merged(origin, {0, 0, 0});
    for (const auto& ref : _renderers)
        if (Renderer* r = ref.Get()) merged.Encapsulate(r->GetBounds());
    const float h = merged.Size().y;
    _min = merged.Min().y - origin.y + h * _minOffset;
    _max = merged.Max().y - origin.y + h * (_maxOffset - 1.0f);
}

Camera* UI3DProjectile::UICamera() const {
    if (const Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true)) {
        const Canvas* root = canvas->RootCanvas();
        if (root && root->WorldCamera()) return root->WorldCamera();
    }
    return Camera::Main();
}

void UI3DProjectile::LateUpdate() {
    Camera* cam = UICamera();
    if (!cam) return;
    if (std::abs(_bandScale) < 1e-6f) MeasureBand();
    if (std::abs(_bandScale) < 1e-6f) return;
    const Vector3 p = GetTransform()->Position();
    // The band follows the model's size (a bounce, a screen part scaling in) as well as its place;
    // the model's own x and z, so a perspective camera measures the band where the model is.
    const float k = GetTransform()->LossyScale().y / _bandScale;
    SetRendererFloat(_FillStart, cam->WorldToScreenPoint({p.x, p.y + _min * k, p.z}).y);
    SetRendererFloat(_FillEnd, cam->WorldToScreenPoint({p.x, p.y + _max * k, p.z}).y);
}

void UI3DProjectile::OnDestroy() {
    _progressTween.Kill();
    Tweens::Kill(this);
}

float UI3DProjectile::Fill() const {
    for (const auto& ref : _renderers)
        if (Renderer* r = ref.Get(); r && r->MaterialCount() > 0) {
            const Material* m = r->DrawMaterial(0);
            return m ? m->GetFloat(_FillState) : 0.0f;
        }
    return 0.0f;
}

void UI3DProjectile::SetFill(float value) { SetRendererFloat(_FillState, value); }

void UI3DProjectile::UpdateProgress(float newProgress, bool animated) {
    _progress = newProgress;
    _progressTween.Kill();
    if (!animated) {
        SetFill(newProgress);
        return;
    }
    Ref<UI3DProjectile> self(this);
    _progressTween = Tweens::To(
                         this, [self] { return self.Get() ? self->Fill() : 0.0f; },
                         [self](float f) {
                             if (UI3DProjectile* s = self.Get()) s->SetFill(f);
                         },
                         newProgress, FillDuration)
                         .SetUpdate(true)
                         .OnComplete([self, newProgress] {
                             if (UI3DProjectile* s = self.Get()) s->SetFill(newProgress);
                         });
}

void UI3DProjectile::ProjectileWasFilled() { SetRendererColor(_FillColor, Color::White()); }

void UI3DProjectile::BounceProjectile() {
    Transform* t = GetTransform();
    Sequence s = Tweens::CreateSequence().SetTarget(this).SetUpdate(true);
    s.Append(Tweens::Scale(t, 1.2f, 0.15f).SetEase(Ease::InQuad));
    s.Append(Tweens::Scale(t, 0.95f, 0.1f).SetEase(Ease::InQuad));
    s.Append(Tweens::Scale(t, 1.0f, 0.05f).SetEase(Ease::OutBack));
}

void UI3DProjectile::SetRendererFloat(int id, float value) {
    for (const auto& ref : _renderers)
        if (Renderer* r = ref.Get())
            for (Material* m : r->GetMaterials())
                if (m) m->SetFloat(id, value);
}

void UI3DProjectile::SetRendererColor(int id, const Color& value) {
    for (const auto& ref : _renderers)
        if (Renderer* r = ref.Get())
            for (Material* m : r->GetMaterials())
                if (m) m->SetColor(id, value);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::UI3DProjectile)
