/*
 * Keeps a progress value and passes it to whichever of the label and the fill image are present.
 */
#include "ui/ProgressBar.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace NimbusTools {

void ProgressBar::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_group", _group);
    v("_fill", _fill);
    v("_text", _text);
    v("_value", _value);
}

void ProgressBar::SetValue(float value) {
    // Clamping comes before the update: 1.3 is stored as 1, so the label reads 100%.
    _value = std::clamp(value, 0.0f, 1.0f);
    UpdateComponents();
}

void ProgressBar::UpdateComponents() {
    if (_text) _text->SetText(std::to_string(static_cast<int>(_value * 100.0f)) + "%");
    if (_fill) _fill->SetFillAmount(_value);
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::ProgressBar)
