#pragma once
// UiTextValue<T>: a text that shows a value between a prefix and a postfix ("x" + 5 + "" = "x5").
// UiIntTextValue counts its number towards a new value with AnimateTo.
//
//   counter->AnimateTo(250, 0.5f);    // ease out-quint; a new call replaces the running count
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace NimbusTools {

template <class T>
class UiTextValue : public Engine::Behaviour {
public:
    Engine::Text* Text() const { return _text.Get(); }
    void SetText(Engine::Text* text) { _text = Engine::Ref<Engine::Text>(text); }
    const std::string& Prefix() const { return _prefix; }
    void SetPrefix(std::string prefix) { _prefix = std::move(prefix); }
    const std::string& Postfix() const { return _postfix; }
    void SetPostfix(std::string postfix) { _postfix = std::move(postfix); }
    const T& Value() const { return _value; }
    /// Stores the value and writes prefix, value and postfix into the text.
    void SetValue(const T& value) {
        _value = value;
        if (Engine::Text* text = _text.Get()) {
            _buffer.assign(_prefix);
            AppendValue(_buffer, value);
            _buffer.append(_postfix);
            if (text->GetText() != _buffer) text->SetText(_buffer);
        }
    }

    void Fields(Engine::FieldVisitor& v) override {
        Engine::Behaviour::Fields(v);
        v("_text", _text);
        v("_prefix", _prefix);
        v("_postfix", _postfix);
        v("_value", _value);
    }

protected:
    static void AppendValue(std::string& out, const T& value);

    Engine::Ref<Engine::Text> _text;
    std::string _prefix;
    std::string _postfix;
    T _value{};

private:
    // Kept between calls so a counter that counts every frame reuses its storage.
    std::string _buffer;
};

class UiIntTextValue : public UiTextValue<int> {
public:
    /// Counts from the value shown now to `value` over `duration` seconds (ease out-quint),
    /// replacing a running count.
    void AnimateTo(int value, float duration);
    /// The running count, if any.
    const Engine::Tween& Tweener() const { return _tweener; }
    bool IsAnimating() const { return _tweener.IsActive(); }

    void OnDestroy() override;

private:
    Engine::Tween _tweener;
};

}  // namespace NimbusTools
