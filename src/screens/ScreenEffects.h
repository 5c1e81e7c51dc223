#pragma once
// Screen effects for the game's panels, all on unscaled time:
//   Confetti        a burst of coloured paper strips that fall and tumble across its rect
//   RotatingRays    turns its object endlessly (the rays behind a reward)
//   Shine           a soft pulse of scale and alpha (a glow behind an icon)
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Glowshot {

class Confetti : public Engine::Behaviour {
public:
    /// Throws a new burst; earlier pieces keep falling.
    void Show();
    int PieceCount() const { return static_cast<int>(_pieces.size()); }

    void Fields(Engine::FieldVisitor& v) override;
    void Update() override;

private:
    struct Piece {
        Engine::Ref<Engine::RectTransform> rect;
        Engine::Vector2 velocity;
        float spin = 0;
        float age = 0;
    };
    int _count = 70;
    float _lifetime = 2.6f;
    float _gravity = 1400;
    std::vector<Piece> _pieces;
};

class RotatingRays : public Engine::Behaviour {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Update() override;

private:
    float _degreesPerSecond = 25;
};

class Shine : public Engine::Behaviour {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Update() override;

private:
    float _period = 1.6f;
    float _minScale = 0.9f;
    float _maxScale = 1.1f;
    float _minAlpha = 0.55f;
    float _maxAlpha = 1.0f;
    float _phase = 0;
};

}  // namespace Glowshot
