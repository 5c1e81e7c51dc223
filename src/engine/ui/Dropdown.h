#pragma once
// Dropdown: shows the chosen option in its caption text; a click opens a list of every option
// below it (drawn above all other UI, with a screen-wide blocker behind it that closes the list
// when touched elsewhere). Picking an option sets Value and raises OnValueChanged.
//
//   dropdown->ClearOptions();
//   dropdown->AddOptions({"Glow", "Car", "Raccoon"});
//   dropdown->SetValue(1);
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Texture.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Text;

/// One entry of a drop-down.
struct OptionData {
    /// The entry's label.
    std::string text;
    /// An optional picture (kept for content; the list shows the text).
    Ref<Sprite> image;
    /// Reflected as "text" and "image".
    void Fields(FieldVisitor& v) {
        v("text", text);
        v("image", image);
    }
};

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    /// Sorting order of the open list; its blocker lies one below.
    static constexpr int ListSortingOrder = 30000;

    /// The entries, in list order.
    const std::vector<OptionData>& Options() const { return _options; }
    void SetOptions(std::vector<OptionData> options);
    /// Appends entries (the value stays).
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    /// Removes every entry; the value becomes 0.
    void ClearOptions();

    /// The index of the chosen option (0 when there are none).
    int Value() const { return _value; }
    /// Clamped to the options; raises OnValueChanged when it changes.
    void SetValue(int value);
    /// Sets the value without raising OnValueChanged.
    void SetValueWithoutNotify(int value);
    /// Raised with the new index when the value changes.
    Event<int>& OnValueChanged() { return _onValueChanged; }

    /// The text that shows the chosen entry.
    Text* CaptionText() const { return _captionText.Get(); }
    void SetCaptionText(Text* text);
    /// Height of one list entry; 0: the drop-down's own height.
    float ItemHeight() const { return _itemHeight; }
    void SetItemHeight(float h) { _itemHeight = h; }
    /// Puts the chosen option's text into the caption.
    void RefreshShownValue();

    /// Whether the list is open.
    bool IsExpanded() const { return static_cast<bool>(_list); }
    /// Opens the list (when interactable and there is something to choose).
    void Show();
    /// Closes the list (nothing chosen).
    void Hide();
    /// The open list's object (nullptr when closed).
    GameObject* ListObject() const { return _list.Get(); }

    void OnPointerClick(PointerEventData& eventData) override;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnDisable() override;

private:
    void Set(int value, bool send);
    void OnSelectItem(int index);

    Ref<Text> _captionText;
    std::vector<OptionData> _options;
    int _value = 0;
    float _itemHeight = 0;
    Color _listColor{1, 1, 1, 1};
    Color _itemColor{1, 1, 1, 1};
    Color _selectedItemColor{0.8f, 0.87f, 1.0f, 1};
    Color _itemTextColor{0.1f, 0.1f, 0.1f, 1};
    Event<int> _onValueChanged;
    Ref<GameObject> _list;
    Ref<GameObject> _blocker;
};

}  // namespace Engine
