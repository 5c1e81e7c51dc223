#pragma once
// UI3DProjectile: the root of a projectile's preview model inside a screen. The model is drawn by
// the screen's camera among the screen's graphics and fills from the bottom up: below the fill
// line it keeps its colours, above it it is flat `_fillColor`; a completed model turns white-filled.
//
//   UI3DProjectile* p = UI3DProjectile::InstantiateForUi(ProjectileType::Cake, anchor, 40);  // 0.4 full
//   p->UpdageFillProgress(70);      // animates the fill to 0.7 over 0.3 s
//
// Preview models are the resources "UI3DProjectiles/UI3DProjectile_<ProjectileType>"; each nests the
// projectile's visual. Renderers whose material has no fill property are moved to the UI shader
// "Corvane/UI/DefaultShader" (its own light, no fake perspective), so any visual can be previewed.
// The fill band (bottom and top of the model) is measured once when the model is created (or on its
// first frame with a size) and turned into screen heights every frame, so the line stays on the
// model while the model moves or scales.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/GameTypes.h"

namespace Engine {
class Camera;
}

namespace Glowshot {

class UI3DProjectile : public Engine::Behaviour {
public:
    static const int _FillState, _FillStart, _FillEnd, _FillColor;
    static constexpr float FillDuration = 0.3f;

    /// The resource path of `type`'s preview model.
    static std::string ResourcePath(ProjectileType type);
    /// Loads `type`'s preview, creates it under `parent` (local placement kept, local scale 1) and
    /// sets the fill to `progress` / 100 at once. Null (with a log line) when there is no model.
    static UI3DProjectile* InstantiateForUi(ProjectileType type, Engine::Transform* parent, float progress = 0);

    float Fill() const;
    void SetFill(float value);
    float Progress() const { return _progress; }
    float BandMin() const { return _min; }
    float BandMax() const { return _max; }
    const std::vector<Engine::Ref<Engine::Renderer>>& Renderers() const { return _renderers; }

    /// Animates the fill to `newProgress` / 100 (an integer percentage).
    void UpdageFillProgress(int newProgress) { UpdateProgress(static_cast<float>(newProgress) / 100.0f, true); }
    void UpdateProgress(float newProgress, bool animated);
    /// The unfilled part turns white; the fill value stays.
    void ProjectileWasFilled();
    void BounceProjectile();
    void SetRendererFloat(int id, float value);
    void SetRendererColor(int id, const Engine::Color& value);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Prepare();
    void MeasureBand();
    Engine::Camera* UICamera() const;

    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
    Engine::Color _fillColor{0.5f, 0.5f, 0.5f, 1};
    float _minOffset = 0;
    float _maxOffset = 1;
    Engine::Tween _progressTween;
    float _progress = 0;
    float _min = 0, _max = 0;
    float _bandScale = 0;  // the model's world y scale when the band was measured
    bool _prepared = false;
};

}  // namespace Glowshot
