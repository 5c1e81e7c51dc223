/*
 * Builds a row of copies when it has no items, then spaces the row evenly about its own origin.
 * Start ends in Align, which reads the fields as they stand; the setters only store, so a later
 * change needs another Align call.
 */
#include "util/Velk/Aligner.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"

namespace Velk {

void Aligner::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_itemTemplate", _itemTemplate);
    v("_multiplications", _multiplications);
    v("_margin", _margin);
    v("_axis", _axis);
    v("_items", _items);
}

void Aligner::Start() {
    if (_items.empty() && _itemTemplate && _multiplications > 0) {
        for (int i = 0; i < _multiplications; ++i) {
            Engine::GameObject* copy = Engine::Instantiate(_itemTemplate->GetGameObject(), GetTransform());
            _items.emplace_back(copy->GetTransform());
        }
    }
    Align();
}

void Aligner::Align() {
    const Engine::Vector3 step = _axis * _margin;
    // Half the last index, so the offsets cancel out: 4 items give 1.5 and sit at -1.5, -0.5, 0.5
    // and 1.5 steps.
    const float centre = (static_cast<float>(_items.size()) - 1.0f) / 2.0f;
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (Engine::Transform* item = _items[i].Get()) item->SetLocalPosition(step * (static_cast<float>(i) - centre));
}

}  // namespace Velk

ENGINE_COMPONENT(Velk::Aligner)
