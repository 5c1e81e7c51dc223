#pragma once
// Aligner: lays its items out in a row along an axis, centred on itself, making them from a
// template first when it starts with none (a row of lamps, of cones, of stars).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Velk {

/// A centred row of items along `_axis`, `_margin` apart.
class Aligner : public Engine::Behaviour {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Start() override;

    /// Places item i at local position _axis x _margin x (i - (n - 1) / 2); missing items keep
    /// their slot in the row.
    void Align();
    const std::vector<Engine::Ref<Engine::Transform>>& Items() const { return _items; }
    void SetItems(std::vector<Engine::Ref<Engine::Transform>> items) { _items = std::move(items); }
    /// The object copied `Multiplications` times when the aligner starts without items.
    void SetItemTemplate(Engine::Transform* itemTemplate) { _itemTemplate = itemTemplate; }
    void SetMultiplications(int count) { _multiplications = count; }
    float Margin() const { return _margin; }
    void SetMargin(float margin) { _margin = margin; }
    const Engine::Vector3& Axis() const { return _axis; }
    void SetAxis(const Engine::Vector3& axis) { _axis = axis; }

private:
    Engine::Ref<Engine::Transform> _itemTemplate;
    int _multiplications = 0;
    float _margin = 1.0f;
    Engine::Vector3 _axis = Engine::Vectors::Right;
    std::vector<Engine::Ref<Engine::Transform>> _items;
};

}  // namespace Velk
