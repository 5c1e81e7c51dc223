#pragma once
// IUIScreen: what the screen layout needs of a screen: its canvas sorting order and plane distance.
namespace NimbusTools {

class IUIScreen {
public:
    virtual ~IUIScreen() = default;
    /// The canvas sorting order (the setter does nothing while the screen locks its order).
    virtual int Order() const = 0;
    virtual void SetOrder(int order) = 0;
    /// The canvas plane distance from the UI camera (the setter does nothing while locked).
    virtual float PlaneDistance() const = 0;
    virtual void SetPlaneDistance(float distance) = 0;
};

}  // namespace NimbusTools
