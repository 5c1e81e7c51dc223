/*
 * Runs the HUD's check boxes: a box holds a state that picks its icon, and a scale tween and a
 * fade tween that show or hide it. The handler clones its template into a row, and the order of
 * that vector decides both the delay of each box and which one is ticked next. Initialize has to
 * come first, since the other handler calls only walk the boxes it made. ResetBox leaves a box
 * Active, which is the state the ticking looks for.
 */
#include "targets/CheckBox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tweens.h"

namespace Glowshot {

void CheckBox::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_canvasGroup", _canvasGroup);
    v("_icon", _icon);
    v("_failIconSprite", _failIconSprite);
    v("_successIconSprite", _successIconSprite);
    v("_state", _state);
}

void CheckBox::ChangeState(CheckBoxState state) {
    if (state == _state) return;
    // Recorded before the icon check, so a box without an icon still changes state and the
    // handler's search moves past it.
    _state = state;
    Engine::Image* icon = _icon.Get();
    if (!icon) return;
    switch (state) {
        case CheckBoxState::Active: icon->GetGameObject()->SetActive(false); break;
        case CheckBoxState::Fail:
            icon->SetSprite(_failIconSprite.Get());
            icon->GetGameObject()->SetActive(true);
            break;
        case CheckBoxState::Success:
            icon->SetSprite(_successIconSprite.Get());
            icon->GetGameObject()->SetActive(true);
            break;
        case CheckBoxState::None: break;
    }
}

void CheckBox::ResetBox() {
    // Running tweens are stopped first; otherwise they would go on writing scale and alpha over
    // the zeros set below.
    Engine::Tweens::Kill(this);
    // A box ticked before must lose its icon even when its recorded state is Active already.
    _state = CheckBoxState::None;
    ChangeState(CheckBoxState::Active);
    if (_canvasGroup) _canvasGroup->SetAlpha(0);
    GetTransform()->SetLocalScale(Engine::Vectors::Zero);
}

void CheckBox::Animate(float delay, float to, Engine::Ease ease) {
    // `to` serves as both scale and alpha, so 1 shows the box and 0 hides it. Both tweens carry
    // the box as their id, which lets the single Kill in ResetBox stop them together.
    Engine::Tweens::Scale(GetTransform(), to, AnimationTime).SetEase(ease).SetDelay(delay).SetUpdate(true).SetId(this);
    if (Engine::CanvasGroup* group = _canvasGroup.Get())
        Engine::Tweens::To(group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, to, AnimationTime)
            .SetEase(ease)
            .SetDelay(delay)
            .SetUpdate(true)
            .SetId(this);
}

void CheckBox::ShowBox(float delay) { Animate(delay, 1.0f, Engine::Ease::OutBack); }
void CheckBox::HideBox(float delay) { Animate(delay, 0.0f, Engine::Ease::InBack); }

void CheckBoxHandler::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_boxTemplate", _boxTemplate);
}

void CheckBoxHandler::Initialize(int boxesCount) {
    for (auto& box : _boxes)
        if (CheckBox* b = box.Get()) Engine::Object::DestroyImmediate(b->GetGameObject());
    // The references are dropped along with their objects, so a second call starts from an empty
    // row; without a template the row stays empty.
    _boxes.clear();
    CheckBox* original = _boxTemplate.Get();
    if (!original) return;
    for (int i = 0; i < boxesCount; ++i) {
        Engine::GameObject* copy = Engine::Instantiate(original->GetGameObject(), GetTransform());
        copy->SetActive(true);
        auto* box = copy->GetComponent<CheckBox>();
        box->ResetBox();
        _boxes.emplace_back(box);
    }
}

void CheckBoxHandler::ShowBoxes() {
    // The delay grows with the index: the third box (i = 2) starts after 0.2 s and, with a 0.2 s
    // animation, is fully shown at 0.4 s.
    for (std::size_t i = 0; i < _boxes.size(); ++i)
        if (CheckBox* b = _boxes[i].Get()) b->ShowBox(static_cast<float>(i) * BoxDelay);
}

void CheckBoxHandler::HideBoxes() {
    for (std::size_t i = 0; i < _boxes.size(); ++i)
        if (CheckBox* b = _boxes[i].Get()) b->HideBox(static_cast<float>(i) * BoxDelay);
}

void CheckBoxHandler::CheckBoxComplete() {
    for (auto& box : _boxes) {
        CheckBox* b = box.Get();
        // Boxes already ticked or failed are passed over: with Success, Active, Active, this call
        // ticks the second box and the next call the third.
        if (b && b->State() == CheckBoxState::Active) {
            b->ChangeState(CheckBoxState::Success);
            return;
        }
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::CheckBox)
ENGINE_COMPONENT(Glowshot::CheckBoxHandler)
