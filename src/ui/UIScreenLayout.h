#pragma once
// UIScreenLayout: the screens that are enabled now, oldest first. Each newly enabled screen is
// put one sorting order above the highest open screen and one plane-distance step nearer to the
// UI camera, and joins the back-button chain so the newest screen hears the back key first.
//
//   UIScreenLayout::AddScreen(screen);      // screens do this themselves when enabled
//   auto* menu = UIScreenLayout::FindScreen<MainMenuScreen>();
//
// With the defaults the first screen gets order 1 at plane distance 900, a second one order 2 at
// 890, a third 3 at 880. Screens below keep their places when a screen above them closes.
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "ui/IUIScreen.h"
#include "ui/UIScreenConfig.h"

namespace NimbusTools {

class UIScreenLayout {
public:
    UIScreenLayout() = delete;

    /// Sorting order below the first screen (alias OrderStart).
    static int Order();
    static void SetOrder(int order);
    static int OrderStart() { return Order(); }
    static void SetOrderStart(int order) { SetOrder(order); }
    /// Plane distance of the first screen (alias UiPlaneStart).
    static float PlaneDistance();
    static void SetPlaneDistance(float distance);
    static float UiPlaneStart() { return PlaneDistance(); }
    static void SetUiPlaneStart(float distance) { SetPlaneDistance(distance); }
    /// Change of plane distance per stacked screen (alias UiPlaneDistance).
    static float PlaneDistanceStep();
    static void SetPlaneDistanceStep(float step);
    static float UiPlaneDistance() { return PlaneDistanceStep(); }
    static void SetUiPlaneDistance(float step) { SetPlaneDistanceStep(step); }
    /// Copies the three start values from the framework configuration.
    static void Configure(const UIScreenConfig& config);

    /// The registered screens, oldest first.
    static const std::vector<IUIScreen*>& Screens();
    /// The largest order of the registered screens (their canvases' real orders), or Order() when
    /// none is registered.
    static int GetMaxOrder();
    /// The scene a screen class lives in: its simple class name, without namespace.
    template <class TScreen>
    static std::string GetSceneName() {
        return Engine::TypeRegistry::StripNamespace(Engine::ShortTypeName(typeid(TScreen)));
    }
    /// Places the screen above the others, registers it and adds it to the back-button chain
    /// (when a user-input service with a back-button controller exists).
    static void AddScreen(IUIScreen* screen);
    /// Unregisters the screen and takes it out of the back-button chain.
    static void RemoveScreen(IUIScreen* screen);
    /// The oldest registered screen that is a TScreen, or nullptr.
    template <class TScreen>
    static TScreen* FindScreen() {
        for (IUIScreen* s : Screens())
            if (auto* t = dynamic_cast<TScreen*>(s)) return t;
        return nullptr;
    }

    /// Forgets every screen and restores the defaults (tests).
    static void ResetForTests();
};

}  // namespace NimbusTools
