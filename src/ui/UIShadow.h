#pragma once
// UIShadow: the full-screen transit shadow screens fade in and out when they change. Its image's
// material has a float "_Fade" (0 clear, 1 fully dark); each shadow fades a private copy of it.
// Both fades run on real time, so they play at full speed while the game is slowed or paused.
//
//   shadow->Show([] { LoadNext(); }, 0, 0.2f);   // 0.5 s to dark, hold 0.2 s, then the callback
//   shadow->Hide();                             // dark at once, 0.55 s to clear, image off
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace NimbusTools {

class UIShadow : public Engine::Behaviour {
public:
    /// The engine's id of "_Fade".
    static int Fade();

    /// Waits `preDelay`, fades from clear to dark over 0.5 s (ease out-sine), waits `postDelay`,
    /// then calls `callback`.
    void Show(std::function<void()> callback = {}, float preDelay = 0, float postDelay = 0.2f);
    /// Goes dark at once, waits `preDelay`, fades to clear over 0.55 s (ease in-sine), waits
    /// `postDelay`, switches the image off, then calls `callback`.
    void Hide(std::function<void()> callback = {}, float preDelay = 0, float postDelay = 0);

    Engine::Image* ShadowImage() const { return _shadow.Get(); }
    /// The image to fade (normally set in the scene); its material is copied when the shadow wakes.
    void SetShadowImage(Engine::Image* image) { _shadow = Engine::Ref<Engine::Image>(image); }
    /// The darkness now (0 without an image).
    float CurrentFade() const;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void SetFade(float value);
    /// A newer fade takes over: the running one jumps to its end first, so its callback still runs.
    void FinishRunning();

    Engine::Ref<Engine::Image> _shadow;
    Engine::Ref<Engine::Material> _material;
    Engine::Sequence _sequence;
};

/// Another name for the transit shadow.
class UiShadow : public UIShadow {};

}  // namespace NimbusTools
