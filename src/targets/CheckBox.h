#pragma once
// The quest's row of check boxes on the in-game HUD: one box per target tag of the level, ticked
// one after another as the session counts its targets.
//
//   handler->Initialize(level.GetTargets().size());   // fresh boxes, reset and invisible
//   handler->ShowBoxes();                             // revealed left to right, 0.1 s apart
//   handler->CheckBoxComplete();                      // the first active box shows its tick
//
// Every animation runs on unscaled time (slow motion never slows the HUD) and is identified by its
// box, so it dies with the box.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Texture.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Glowshot {

enum class CheckBoxState : int { None = 0, Active = 1, Fail = 2, Success = 3 };
ENGINE_ENUM(CheckBoxState, None, Active, Fail, Success)

/// One box: a faded, scaled group with an icon that shows the tick (or the cross).
class CheckBox : public Engine::Behaviour {
public:
    static constexpr float AnimationTime = 0.2f;

    CheckBoxState State() const { return _state; }
    /// Active hides the icon; Fail and Success show it with their sprite; None only records.
    void ChangeState(CheckBoxState state);
    /// Active, invisible (alpha 0) and scaled to zero.
    void ResetBox();
    /// After `delay` seconds, grows to full size and fades in (ease out-back).
    void ShowBox(float delay);
    /// After `delay` seconds, shrinks to zero and fades out (ease in-back).
    void HideBox(float delay);

    /// For boxes built in code (prefabs set these as fields).
    void SetParts(Engine::CanvasGroup* group, Engine::Image* icon, Engine::Sprite* failIcon, Engine::Sprite* successIcon) {
        _canvasGroup.Reset(group), _icon.Reset(icon), _failIconSprite.Reset(failIcon), _successIconSprite.Reset(successIcon);
    }
    Engine::Image* Icon() const { return _icon.Get(); }

    void Fields(Engine::FieldVisitor& v) override;

private:
    void Animate(float delay, float to, Engine::Ease ease);

    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Sprite> _failIconSprite;
    Engine::Ref<Engine::Sprite> _successIconSprite;
    CheckBoxState _state = CheckBoxState::None;
};

/// The row: makes the boxes from a template under itself and walks them in order.
class CheckBoxHandler : public Engine::Behaviour {
public:
    static constexpr float BoxDelay = 0.1f;

    /// Destroys the old boxes and makes `boxesCount` reset ones from the template.
    void Initialize(int boxesCount);
    void ShowBoxes();
    void HideBoxes();
    /// Ticks the first active box; nothing when none is active.
    void CheckBoxComplete();

    const std::vector<Engine::Ref<CheckBox>>& Boxes() const { return _boxes; }
    void SetTemplate(CheckBox* box) { _boxTemplate.Reset(box); }

    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<CheckBox> _boxTemplate;
    std::vector<Engine::Ref<CheckBox>> _boxes;
};

}  // namespace Glowshot
