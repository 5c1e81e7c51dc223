/*
 * Keeps the open screens and the three start values in one shared state that the static methods
 * reach through State(). AddScreen derives a screen's place from the orders the registered screens
 * report at that moment, and RemoveScreen leaves the rest where they are. The back-button
 * controller is looked up on each add or remove, so both also work without one.
 */
#include "ui/UIScreenLayout.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "services/UserInputService.h"

namespace NimbusTools {

namespace {
struct LayoutState {
    std::vector<IUIScreen*> screens;
    int order = UIScreenConfig::DefaultOrder;
    float planeDistance = UIScreenConfig::DefaultPlaneDistance;
    float planeDistanceStep = UIScreenConfig::DefaultPlaneDistanceStep;
};

// Built on first use, so code running during static initialisation can already call in.
LayoutState& State() {
    static LayoutState state;
    return state;
}

[[maybe_unused]] const bool resetRegistered = (Engine::ResetHooks::Register("UIScreenLayout", [] { UIScreenLayout::ResetForTests(); }), true);

IBackButtonController* BackButtons() {
    IUserInputService* input = UserInputService::Instance();
    return input ? input->BackButtonController() : nullptr;
}
}  // namespace

int UIScreenLayout::Order() { return State().order; }
void UIScreenLayout::SetOrder(int order) { State().order = order; }
float UIScreenLayout::PlaneDistance() { return State().planeDistance; }
void UIScreenLayout::SetPlaneDistance(float distance) { State().planeDistance = distance; }
float UIScreenLayout::PlaneDistanceStep() { return State().planeDistanceStep; }
void UIScreenLayout::SetPlaneDistanceStep(float step) { State().planeDistanceStep = step; }

void UIScreenLayout::Configure(const UIScreenConfig& config) {
    SetOrder(config.Order);
    SetPlaneDistance(config.PlaneDistance);
    SetPlaneDistanceStep(config.PlaneDistanceStep);
}

const std::vector<IUIScreen*>& UIScreenLayout::Screens() { return State().screens; }

int UIScreenLayout::GetMaxOrder() {
    auto& s = State();
    if (s.screens.empty()) return s.order;
    // Starting from the lowest int lets negative orders count: a lone screen at -5 gives -5, not
    // 0.
    int max = std::numeric_limits<int>::min();
    for (IUIScreen* screen : s.screens) max = std::max(max, screen->Order());
    return max;
}

void UIScreenLayout::AddScreen(IUIScreen* screen) {
    if (!screen) return;
    auto& s = State();
    if (std::find(s.screens.begin(), s.screens.end(), screen) != s.screens.end()) return;
    // Read before the push_back below, or the new screen's own old order would count too.
    const int max = GetMaxOrder();
    screen->SetOrder(max + 1);
    // Distance follows the order, not the number of screens: with the defaults, if orders 2 and 3
    // remain after the first closes, the next gets order 4 at 900 - 10 * 3 = 870.
    screen->SetPlaneDistance(s.planeDistance + s.planeDistanceStep * static_cast<float>(max - s.order));
    s.screens.push_back(screen);
    if (IBackButtonController* back = BackButtons())
        if (auto* handler = dynamic_cast<IBackButtonHandler*>(screen)) back->Add(handler);
}

void UIScreenLayout::RemoveScreen(IUIScreen* screen) {
    auto& s = State();
    std::erase(s.screens, screen);
    if (IBackButtonController* back = BackButtons())
        if (auto* handler = dynamic_cast<IBackButtonHandler*>(screen)) back->Remove(handler);
}

void UIScreenLayout::ResetForTests() { State() = LayoutState{}; }

}  // namespace NimbusTools
