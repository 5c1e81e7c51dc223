#pragma once
// InputField: a one-line text field. A tap focuses it; while focused it takes the keyboard from
// the input layer (typed text, Backspace, Delete, the arrows; Return ends editing, Escape ends it
// and restores the text it had). The content type filters what can be typed: IntegerNumber takes
// digits and a leading minus, DecimalNumber also one decimal mark ('.' or ','). OnValueChanged is
// raised on every change, OnEndEdit when editing ends (Return, Escape, or focus lost).
//
//   field->SetContentType(ContentType::DecimalNumber);
//   field->OnEndEdit().Subscribe([](const std::string& text) { ... });
#include <string>

#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Text;

enum class ContentType { Standard = 0, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Password = 7 };
ENGINE_ENUM(ContentType, Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password)

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    InputField();
    ~InputField() override;

    /// The text as typed (UTF-8).
    const std::string& GetText() const { return _text; }
    /// Sets the text (filtered by the content type and limit); raises OnValueChanged if it changed.
    void SetText(std::string text);
    /// Sets the text without raising OnValueChanged.
    void SetTextWithoutNotify(std::string text);

    /// The text that shows what was typed.
    Text* TextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* text);
    /// Shown while the text is empty.
    Graphic* Placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* g);
    /// What may be typed.
    ContentType GetContentType() const { return _contentType; }
    void SetContentType(ContentType type);
    /// Most code points it holds (0: no limit).
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    /// Read-only fields cannot be focused.
    bool ReadOnly() const { return _readOnly; }
    void SetReadOnly(bool v) { _readOnly = v; }

    /// Whether the keyboard goes to this field.
    bool IsFocused() const { return _focused; }
    /// Code points before the caret.
    int CaretPosition() const { return _caret; }
    void SetCaretPosition(int position);

    /// Raised with the text after every change.
    Event<const std::string&>& OnValueChanged() { return _onValueChanged; }
    /// Raised with the text when editing ends.
    Event<const std::string&>& OnEndEdit() { return _onEndEdit; }

    /// Focuses the field (caret at the end).
    void ActivateInputField();
    /// Ends editing (raises OnEndEdit).
    void DeactivateInputField();
    /// What typing `ch` at `position` of `text` gives under the content type (0: refused).
    char32_t Validate(const std::u32string& text, int position, char32_t ch) const;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    bool SelectsOnPress() const override { return true; }

private:
    void Set(std::string text, bool send);
    void UpdateLabel();
    void UpdateCaret();
    std::string Filter(const std::string& text) const;

    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    std::string _text;
    ContentType _contentType = ContentType::Standard;
    int _characterLimit = 0;
    bool _readOnly = false;
    Color _caretColor{0.2f, 0.2f, 0.2f, 1};
    float _caretWidth = 2.0f;
    float _caretBlinkRate = 0.85f;

    bool _focused = false;
    int _caret = 0;
    std::string _originalText;
    float _blinkStart = 0;
    Ref<GameObject> _caretObject;
    Event<const std::string&> _onValueChanged;
    Event<const std::string&> _onEndEdit;
};

}  // namespace Engine
