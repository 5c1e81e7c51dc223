/*
 * Keeps an edited string in UTF-8 and edits it by code point, so caret positions count characters
 * rather than bytes. Text set from code goes through Set and Filter, while typed keys are applied
 * in OnUpdateSelected; both ask Validate about each character. Focus starts in ActivateInputField
 * and ends in DeactivateInputField or OnDisable, which raise the end-of-edit event. UpdateLabel
 * pushes the string to the text component and placeholder, then UpdateCaret places a bar that
 * Update blinks.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {
std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += EncodeUtf8(c);
    return out;
}
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
}  // namespace

InputField::InputField() = default;
InputField::~InputField() = default;

// Returns the character to insert, or 0 to refuse it. The rules look at the text before insertion,
// so callers must pass the string as built so far.
char32_t InputField::Validate(const std::u32string& text, int position, char32_t ch) const {
    if (IsControl(ch)) return 0;
    switch (_contentType) {
        case ContentType::Standard:
        case ContentType::Password: return ch;
        case ContentType::Alphanumeric:
            return (IsDigit(ch) || (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z')) ? ch : 0;
        case ContentType::IntegerNumber:
        case ContentType::DecimalNumber: {
            // For DecimalNumber, "1,2.3" filters to "1,23": the comma is the first mark, so the
            // later point is refused. In "12-3" the minus is at position 2 and is dropped, giving
            // "123".
            const bool hasMinus = text.find(U'-') != std::u32string::npos;
            if (IsDigit(ch)) {
                // Nothing may go in front of the minus sign.
                if (position == 0 && hasMinus) return 0;
                return ch;
            }
            if (ch == U'-') return (position == 0 && !hasMinus) ? ch : 0;
            if (_contentType == ContentType::DecimalNumber && (ch == U'.' || ch == U',')) {
                const bool hasMark = text.find(U'.') != std::u32string::npos || text.find(U',') != std::u32string::npos;
                if (hasMark || (position == 0 && hasMinus)) return 0;
                return ch;
            }
            return 0;
        }
    }
    return 0;
}

// Rebuilds the text as if typed at the end, one character at a time. The limit counts accepted
// characters, so refused ones use up no room.
std::string InputField::Filter(const std::string& text) const {
    std::u32string out;
    for (char32_t c : DecodeUtf8(text)) {
        if (_characterLimit > 0 && static_cast<int>(out.size()) >= _characterLimit) break;
        if (char32_t v = Validate(out, static_cast<int>(out.size()), c)) out.push_back(v);
    }
    return Encode(out);
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::Set(std::string text, bool send) {
    std::string filtered = Filter(text);
    // The label is refreshed even when the string is the same, because a switch to or from
    // Password changes what is shown without changing the text. No event is raised here.
    if (filtered == _text) {
        UpdateLabel();
        return;
    }
    _text = std::move(filtered);
    // Keeps the caret inside a shorter text; while the field is focused it jumps to the end
    // instead.
    _caret = std::min(_caret, static_cast<int>(DecodeUtf8(_text).size()));
    if (_focused) _caret = static_cast<int>(DecodeUtf8(_text).size());
    UpdateLabel();
    if (send) _onValueChanged.Invoke(_text);
}

void InputField::SetTextComponent(Text* text) {
    _textComponent.Reset(text);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    _placeholder.Reset(g);
    UpdateLabel();
}

void InputField::SetContentType(ContentType type) {
    if (_contentType == type) return;
    _contentType = type;
    Set(_text, true);
    UpdateLabel();
}

void InputField::SetCharacterLimit(int limit) {
    // Negative limits become 0, meaning no limit. Lowering the limit cuts existing text at once:
    // with 3, "hello" becomes "hel" and the change event is raised.
    _characterLimit = std::max(limit, 0);
    Set(_text, true);
}

void InputField::SetCaretPosition(int position) {
    _caret = std::clamp(position, 0, static_cast<int>(DecodeUtf8(_text).size()));
    _blinkStart = Time::UnscaledElapsed();
    UpdateCaret();
}

void InputField::UpdateLabel() {
    if (Text* t = _textComponent.Get()) {
        // One asterisk per code point, not per byte, so the caret index fits the masked label too.
        if (_contentType == ContentType::Password)
            t->SetText(std::string(DecodeUtf8(_text).size(), '*'));
        else
            t->SetText(_text);
    }
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty());
    UpdateCaret();
}

void InputField::UpdateCaret() {
    Text* text = _textComponent.Get();
    // Also the way the caret gets hidden: callers clear _focused first and then call this.
    if (!_focused || !text || !IsActive()) {
        if (GameObject* c = _caretObject.Get()) c->SetActive(false);
        return;
    }
    auto* parent = RectTransform::Of(text->GetGameObject());
    if (!parent) return;
    GameObject* caret = _caretObject.Get();
    // The caret object is made on first need as a child of the text's rect, then kept and reused.
    // It ignores raycasts so it does not take pointer hits.
    if (!caret) {
        caret = RectTransform::CreateUIObject("Caret", parent);
        auto* image = caret->AddComponent<Image>();
        image->SetRaycastTarget(false);
        _caretObject.Reset(caret);
    }
    caret->SetActive(true);
    if (auto* image = caret->GetComponent<Image>()) image->SetColor(_caretColor);
    float height = 0;
    const Vector2 at = text->CaretPosition(_caret, &height);
    auto* rt = RectTransform::Of(caret);
    // Anchored at the text's pivot, so the anchored position is the text's local position.
    rt->SetAnchorMin(parent->Pivot());
    rt->SetAnchorMax(parent->Pivot());
    // Bottom centre pivot: the bar stands on the returned point and extends up by the height.
    rt->SetPivot({0.5f, 0.0f});
    rt->SetSizeDelta({_caretWidth, height});
    rt->SetAnchoredPosition(at);
}

void InputField::ActivateInputField() {
    if (_focused || !IsActive() || !IsInteractable() || _readOnly) return;
    // Set before the selection call below, so that if selecting leads back here through OnSelect,
    // the guard above returns at once.
    _focused = true;
    _originalText = _text;
    _caret = static_cast<int>(DecodeUtf8(_text).size());
    _blinkStart = Time::UnscaledElapsed();
    // Skipped when this object is already selected or a selection is in progress, as when OnSelect
    // is the caller.
    if (auto* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() != GetGameObject() && !es->AlreadySelecting())
        es->SetSelectedGameObject(GetGameObject());
    UpdateCaret();
}

void InputField::DeactivateInputField() {
    // Makes ending idempotent: after Return has ended editing, a later deselect raises no second
    // end event.
    if (!_focused) return;
    _focused = false;
    UpdateCaret();
    _onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnUpdateSelected(BaseEventData&) {
    if (!_focused) return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Cancelled: back to the text it had when editing began.
        Set(_originalText, true);
        // Runs after the restore, so end-of-edit listeners receive the original text.
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
        return;
    }
    // All edits of this frame go into a decoded copy, in the order deletions, arrows, typed
    // characters.
    std::u32string t = DecodeUtf8(_text);
    bool changed = false;
    // With "abc" and the caret at 2, Backspace removes "b" and leaves the caret at 1; Delete would
    // remove "c" and leave it at 2.
    if (Input::GetKeyDown(KeyCode::Backspace) && _caret > 0) {
        t.erase(static_cast<std::size_t>(_caret - 1), 1);
        --_caret;
        changed = true;
    }
    if (Input::GetKeyDown(KeyCode::Delete) && _caret < static_cast<int>(t.size())) {
        t.erase(static_cast<std::size_t>(_caret), 1);
        changed = true;
    }
    if (Input::GetKeyDown(KeyCode::LeftArrow)) _caret = std::max(0, _caret - 1), _blinkStart = Time::UnscaledElapsed();
    if (Input::GetKeyDown(KeyCode::RightArrow)) _caret = std::min(static_cast<int>(t.size()), _caret + 1), _blinkStart = Time::UnscaledElapsed();
    for (char32_t ch : DecodeUtf8(Input::InputString())) {
        if (_characterLimit > 0 && static_cast<int>(t.size()) >= _characterLimit) break;
        // Checked against the copy, so characters typed earlier in the same frame count, for
        // example a decimal mark.
        if (char32_t v = Validate(t, _caret, ch)) {
            t.insert(t.begin() + _caret, v);
            ++_caret;
            changed = true;
        }
    }
    if (changed) {
        // Written directly rather than through Set, which would move the caret of a focused field
        // to the end.
        _text = Encode(t);
        _blinkStart = Time::UnscaledElapsed();
        UpdateLabel();
        _onValueChanged.Invoke(_text);
    } else {
        UpdateCaret();
    }
}

void InputField::Update() {
    GameObject* caret = _caretObject.Get();
    if (!_focused || !caret) return;
    // Visible for the first half of each blink period, and always right after typing.
    const float period = 1.0f / std::max(_caretBlinkRate, 0.01f);
    // At the default rate of 0.85 the period is about 1.18 s, with the caret shown for the first
    // 0.59 s. The 0.01 floor avoids division by zero.
    const bool visible = std::fmod(Time::UnscaledElapsed() - _blinkStart, period) < period * 0.5f;
    if (auto* image = caret->GetComponent<Image>()) image->SetEnabled(visible);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Applies the content type and limit to text that was stored without passing through Set, such
    // as a loaded field; no change event is raised.
    _text = Filter(_text);
    UpdateLabel();
}

void InputField::OnDisable() {
    if (_focused) {
        // Cleared before the event, so listeners already see the field as unfocused.
        _focused = false;
        _onEndEdit.Invoke(_text);
    }
    if (GameObject* c = _caretObject.Get()) c->SetActive(false);
    Selectable::OnDisable();
}

// Only the configuration and text are visited; focus, caret position and the Escape copy are
// runtime state.
void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("_textComponent", _textComponent);
    v("_placeholder", _placeholder);
    v("_text", _text);
    v("_contentType", _contentType);
    v("_characterLimit", _characterLimit);
    v("_readOnly", _readOnly);
    v("_caretColor", _caretColor);
    v("_caretWidth", _caretWidth);
    v("_caretBlinkRate", _caretBlinkRate);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::InputField)
