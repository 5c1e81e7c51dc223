#pragma once
// INimbusUi: a UI element the framework's tweens can fade and move as a whole (buttons, toggles,
// tabs, pages, progress bars): an alpha, usually its canvas group's, and its transform.
namespace Engine {
class Transform;
}

namespace NimbusTools {

class INimbusUi {
public:
    virtual ~INimbusUi() = default;
    /// The element's opacity, 0 to 1.
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
    /// The transform that moves the element.
    virtual Engine::Transform* UiTransform() const = 0;
};

}  // namespace NimbusTools
