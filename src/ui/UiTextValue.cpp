/*
 * Supplies the value-to-text step that SetValue calls for int, float and string, and the int
 * counter, whose tween feeds each step back through SetValue.
 */
#include "ui/UiTextValue.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

namespace NimbusTools {

template <>
void UiTextValue<int>::AppendValue(std::string& out, const int& value) {
    // Room for the longest 32-bit value, -2147483648, at 11 characters; to_chars writes no
    // terminator, so r.ptr marks the end.
    char digits[16];
    auto r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, r.ptr);
}

template <>
void UiTextValue<float>::AppendValue(std::string& out, const float& value) {
    char digits[32];
    auto r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, r.ptr);
}

template <>
void UiTextValue<std::string>::AppendValue(std::string& out, const std::string& value) {
    out.append(value);
}

void UiIntTextValue::AnimateTo(int value, float duration) {
    // Stopped without completing, so a count interrupted at 40 goes on from 40.
    _tweener.Kill(false);
    _tweener = Engine::Tweens::To(
                   this, [this] { return _value; }, [this](int v) { SetValue(v); }, value, duration)
                   .SetEase(Engine::Ease::OutQuint)
                   .OnComplete([this] { _tweener.Reset(); });
}

void UiIntTextValue::OnDestroy() { _tweener.Kill(false); }

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::UiIntTextValue)
