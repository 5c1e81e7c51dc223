#pragma once
// ResultScreen: the smallest result screen that finishes a level — the outcome, the stars it pays,
// and the buttons the flow needs: "Get" (or "Skip" after a loss) and "Restart". Get pays the stars
// (and the level's money) with the placements "result_stars" and "result_money"; then the transit
// shadow fades in and the screen closes with its out type. The game's full result screen (rewarded
// advertisements, unlock progress, flying icons) takes its place later.
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/GameScreens.h"
#include "ui/UIScreen.h"

namespace Glowshot {

class ResultScreen : public NimbusTools::UIScreen<ResultScreen, ResultScreenParameters, ResultScreenResult> {
public:
    using Parameters = ResultScreenParameters;
    using Result = ResultScreenResult;

    const Parameters& Shown() const { return _parameters; }
    /// Leaves the screen the way a button does: pays what Get pays, then closes with `outType`.
    void Leave(ResultScreenOutType outType);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

protected:
    void OnLoaded(const Parameters& parameters) override;

private:
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::Text> _stars;
    Engine::Ref<Engine::Button> _getButton;
    Engine::Ref<Engine::Text> _getLabel;
    Engine::Ref<Engine::Button> _restartButton;
    Parameters _parameters;
    bool _leaving = false;
};

}  // namespace Glowshot
