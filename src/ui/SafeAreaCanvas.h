#pragma once
// SafeAreaCanvas: anchors a rect (usually a screen's content root) to the device's safe area, so
// nothing sits under a notch or a rounded corner. `_negateSafeZoneBy` gives pixels back on each
// side (x left, y top, z right, w bottom) when the safe area is smaller than the screen. It
// follows changes of the screen size and of the safe area while it lives.
#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace NimbusTools {

class SafeAreaCanvas : public Engine::Behaviour {
public:
    /// Fits `_safeZoneRect`'s anchors to the safe area (widened by `_negateSafeZoneBy`).
    void ApplySafeArea();

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    /// The editor's reset step: the fitted rect is the own one.
    void Reset();

private:
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::RectTransform> _safeZoneRect;
    bool _callInStart = false;
    Engine::Vector4 _negateSafeZoneBy{0, 0, 0, 0};

    int _framesUntilApply = -1;
    bool _applied = false;
    Engine::Rect _lastSafeArea;
    int _lastWidth = 0, _lastHeight = 0;
};

}  // namespace NimbusTools
