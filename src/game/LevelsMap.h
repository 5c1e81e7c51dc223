#pragma once
// LevelsMap: the strip of regular levels on the main menu. Initialize(regularLevel) asks the
// settings for the block of levels around it and lays out one point per level: those behind are
// done, the current one is marked and bigger, and a family marker (the family's icon and colour)
// sits where the next family starts. Premium levels are never on the map.
//
//   map->Initialize(save->RegularLevel());
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSettings.h"

namespace Glowshot {

class LevelsMap : public Engine::Behaviour {
public:
    enum class PointState { Done, Current, Next };
    struct Point {
        PointState state = PointState::Next;
        ProjectileBaseType marker = ProjectileBaseType::None;
        Engine::Ref<Engine::RectTransform> rect;
    };

    void Initialize(int regularLevel);
    const LevelsMapData& Data() const { return _data; }
    const std::vector<Point>& Points() const { return _points; }

    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::RectTransform> _container;
    Engine::Ref<Engine::Text> _levelText;
    Engine::Ref<Engine::Sprite> _pointSprite;
    float _spacing = 120;
    float _pointSize = 56;
    float _currentPointSize = 88;
    Engine::Color _doneColor{1.0f, 0.78f, 0.22f, 1};
    Engine::Color _currentColor{1, 1, 1, 1};
    Engine::Color _nextColor{1, 1, 1, 0.35f};
    LevelsMapData _data;
    std::vector<Point> _points;
};

}  // namespace Glowshot
