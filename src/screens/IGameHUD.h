#pragma once
// IGameHUD: what the level flow asks of the in-game HUD of the first scene (GameHUDManager
// implements it). Kept apart so the level loop builds without the screen framework; Instance() is
// null when the first scene has no HUD (a test, a tool), and callers then skip the HUD.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/GameTypes.h"

namespace Glowshot {

class IGameHUD {
public:
    virtual ~IGameHUD() = default;

    /// The first scene's HUD (looked up when the cache is empty or stale), or null.
    static IGameHUD* Instance();

    virtual HUDElementType ActiveElements() const = 0;
    virtual void ShowUI(HUDElementType elements = HUDElementType::IngameAll, bool updateElementsContent = true) = 0;
    virtual void HideUI(HUDElementType elements = HUDElementType::All) = 0;
    virtual void SetActiveCounters(bool active) = 0;
    /// New quest check boxes for the level at the saved level index, revealed.
    virtual void ShowProgressBar() = 0;
    virtual void HideProgressBar() = 0;
    /// Ticks the next quest check box.
    virtual void ProgressBarBoxComplete() = 0;
    /// A default praise phrase, unless one is on screen.
    virtual void ShowPerfect() = 0;
    virtual void ShowPerfect(const std::string& text) = 0;
    /// The stars counter's bounce and count to `balance`.
    virtual void AnimateStarsCounter(int balance) = 0;
    virtual void HideTransitShadow() = 0;
};

}  // namespace Glowshot
