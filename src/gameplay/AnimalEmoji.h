#pragma once
// AnimalEmoji: the raccoon's face that slides in from the side when a hero level is won, stays a
// second and slides out. One per scene; the newest one created is the one Show() uses.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

namespace Glowshot {

class AnimalEmoji : public Engine::Behaviour {
public:
    /// Seconds of each move, and of the stay between them.
    static constexpr float SlideTime = 1.0f;
    /// The local x it rests at when hidden.
    static constexpr float HiddenX = 600.0f;

    /// The registered emoji, or nullptr.
    static AnimalEmoji* Instance();
    /// Shows the registered emoji with a random face; nothing without one.
    static void Show();
    /// Slides this one in and out.
    void Play();

    void SetSprites(std::vector<Engine::Sprite*> sprites);
    Engine::Image* GetImage() const { return _image.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Image> _image;
    std::vector<Engine::Ref<Engine::Sprite>> _sprites;
};

}  // namespace Glowshot
