/*
 * Runs a drop-down whose open list is built from scratch by Show and thrown away by Hide. Value
 * changes go through Set, which clamps, refreshes the caption and optionally raises the event;
 * ClearOptions alone resets the value directly. Clicks on the list's buttons lead to OnSelectItem,
 * and clicks on the blocker lead to Hide. The reference to the list doubles as the open or closed
 * state.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {
constexpr float ListPadding = 4.0f;

// With the anchors on the parent's corners and a zero size delta, the rect takes the parent's size
// and follows it.
void Stretch(RectTransform* rt) {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({0, 0});
}

// Deactivating first takes the object out of use without relying on when Destroy takes effect. The
// reference is reset either way, so IsExpanded turns false at once.
void Discard(Ref<GameObject>& ref) {
    if (GameObject* go = ref.Get()) {
        go->SetActive(false);
        Object::Destroy(go);
    }
    ref.Reset();
}
}  // namespace

void Dropdown::SetOptions(std::vector<OptionData> options) {
    _options = std::move(options);
    // Pulls the old index into the new range without raising the event: index 5 with three new
    // options becomes 2. The refresh after it is still needed, because an unchanged index may now
    // have a different text.
    Set(_value, false);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) _options.push_back(OptionData{t, {}});
    // If the list was empty, value 0 now has an entry to show.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int value) { Set(value, true); }
void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

// An empty list gives 0, which also keeps std::clamp from getting an upper bound of -1. An
// unchanged value returns early, with no refresh and no event. The caption is updated before
// listeners run.
void Dropdown::Set(int value, bool send) {
    const int clamped = _options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
    if (clamped == _value) return;
    _value = clamped;
    RefreshShownValue();
    if (send) _onValueChanged.Invoke(_value);
}

void Dropdown::SetCaptionText(Text* text) {
    _captionText.Reset(text);
    RefreshShownValue();
}

// Checks the index because options and value can disagree, for instance after loading; the caption
// is then emptied.
void Dropdown::RefreshShownValue() {
    if (Text* caption = _captionText.Get())
        caption->SetText(_value >= 0 && _value < static_cast<int>(_options.size()) ? _options[static_cast<std::size_t>(_value)].text : std::string());
}

// Does nothing when already open, so a second list is never stacked on the first. It also needs an
// enabled canvas on this object or above it, whose root will hold the blocker.
void Dropdown::Show() {
    if (!IsActive() || !IsInteractable() || IsExpanded() || _options.empty()) return;
    Canvas* canvas = nullptr;
    for (GameObject* go = GetGameObject(); go && !canvas; go = go->ParentObject())
        if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled()) canvas = c;
    auto* self = RectTransform::Of(GetGameObject());
    if (!canvas || !self) return;
    Canvas* root = canvas->RootCanvas();
    const float itemHeight = _itemHeight > 0 ? _itemHeight : std::max(self->GetRect().height, 10.0f);
    // The click handlers capture this reference instead of `this`, so they can check that the
    // drop-down still exists.
    Ref<Dropdown> alive(this);

    // A clear screen-wide button just below the list: touching anywhere else closes it.
    GameObject* blocker = RectTransform::CreateUIObject("Blocker", root->GetTransform());
    Stretch(RectTransform::Of(blocker));
    auto* blockerCanvas = blocker->AddComponent<Canvas>();
    blockerCanvas->SetOverrideSorting(true);
    blockerCanvas->SetSortingOrder(ListSortingOrder - 1);
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    auto* blockerButton = blocker->AddComponent<Button>();
    blockerButton->SetTransition(Transition::None);
    blockerButton->OnClick().Subscribe([alive] {
        if (alive) alive->Hide();
    });
    _blocker.Reset(blocker);

    GameObject* list = RectTransform::CreateUIObject("Dropdown List", self);
    auto* listRect = RectTransform::Of(list);
    // Anchored to the drop-down's bottom edge with the pivot at its own top, the list hangs below
    // at the same width. Three entries 20 high give a height of 3 * 20 + 2 * 4 = 68.
    listRect->SetAnchorMin({0, 0});
    listRect->SetAnchorMax({1, 0});
    listRect->SetPivot({0.5f, 1.0f});
    listRect->SetAnchoredPosition({0, 0});
    listRect->SetSizeDelta({0, itemHeight * static_cast<float>(_options.size()) + 2 * ListPadding});
    auto* listCanvas = list->AddComponent<Canvas>();
    listCanvas->SetOverrideSorting(true);
    listCanvas->SetSortingOrder(ListSortingOrder);
    list->AddComponent<GraphicRaycaster>();
    auto* background = list->AddComponent<Image>();
    background->SetColor(_listColor);
    if (auto* own = dynamic_cast<Image*>(TargetGraphic())) {
        background->SetSprite(own->GetSprite());
        background->SetType(own->Type());
    }

    Text* caption = _captionText.Get();
    for (std::size_t i = 0; i < _options.size(); ++i) {
        GameObject* item = RectTransform::CreateUIObject("Item " + std::to_string(i) + ": " + _options[i].text, listRect);
        auto* rt = RectTransform::Of(item);
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({1, 1});
        rt->SetPivot({0.5f, 1.0f});
        // Entries are placed downwards from the top padding: at height 20, entry 0 sits at -4 and
        // entry 1 at -24. The width is 8 less than the list's, leaving 4 on each side.
        rt->SetAnchoredPosition({0, -ListPadding - itemHeight * static_cast<float>(i)});
        rt->SetSizeDelta({-2 * ListPadding, itemHeight});
        item->AddComponent<Image>()->SetColor(static_cast<int>(i) == _value ? _selectedItemColor : _itemColor);
        auto* button = item->AddComponent<Button>();
        const int index = static_cast<int>(i);
        button->OnClick().Subscribe([alive, index] {
            if (alive) alive->OnSelectItem(index);
        });

        GameObject* label = RectTransform::CreateUIObject("Item Label", rt);
        auto* labelRect = RectTransform::Of(label);
        Stretch(labelRect);
        labelRect->SetOffsetMin({10, 0});
        labelRect->SetOffsetMax({-10, 0});
        auto* text = label->AddComponent<Text>();
        // Lets clicks pass through the label to the entry's image and button.
        text->SetRaycastTarget(false);
        if (caption) {
            text->SetFont(caption->GetFont());
            text->SetFontSize(caption->FontSize());
        }
        text->SetColor(_itemTextColor);
        text->SetAlignment(TextAnchor::MiddleLeft);
        text->SetText(_options[i].text);
    }
    _list.Reset(list);
}

void Dropdown::Hide() {
    Discard(_list);
    Discard(_blocker);
}

void Dropdown::OnSelectItem(int index) {
    // Listeners run while the list is still open. Picking the current option raises nothing and
    // just closes the list.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Start() {
    // A value from a file may lie outside the options.
    Set(_value, false);
    // Set returns early when the loaded value is already in range, so the caption has to be filled
    // here.
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The blocker is a child of the root canvas, not of this object, so it would stay and catch
    // touches if it were not removed here.
    Hide();
    Selectable::OnDisable();
}

// The open list, the blocker and the event's subscribers are not visited.
void Dropdown::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("_captionText", _captionText);
    v("_options", _options);
    v("_value", _value);
    v("_itemHeight", _itemHeight);
    v("_listColor", _listColor);
    v("_itemColor", _itemColor);
    v("_selectedItemColor", _selectedItemColor);
    v("_itemTextColor", _itemTextColor);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::Dropdown)
