/*
 * Holds one process-wide record of the surface size, an optional safe area that replaces the full
 * surface, and the event raised when the size changes.
 */
#include "engine/core/Screen.h"

#include <optional>

namespace Engine {
namespace {
struct ScreenState {
    int width = 1280, height = 720;
    std::optional<Rect> safeArea;
    Event<int, int> changed;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return 96.0f; }
Rect Screen::SafeArea() { return S().safeArea ? *S().safeArea : Rect(0, 0, float(S().width), float(S().height)); }
void Screen::SetSafeArea(const Rect& area) { S().safeArea = area; }
void Screen::ClearSafeAreaOverride() { S().safeArea.reset(); }
void Screen::SetSize(int width, int height) {
    auto& s = S();
    // Reporting the same size again raises no event. Otherwise both fields are stored first, so
    // listeners read the new size.
    if (s.width == width && s.height == height) return;
    s.width = width;
    s.height = height;
    s.changed.Invoke(width, height);
}
Event<int, int>& Screen::SizeChanged() { return S().changed; }
// Goes back to the starting size without raising the event.
void Screen::Reset() {
    auto& s = S();
    s.width = 1280;
    s.height = 720;
    s.safeArea.reset();
    s.changed.Clear();
}

}  // namespace Engine
