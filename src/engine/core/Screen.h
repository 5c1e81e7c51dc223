#pragma once
// Screen: the size of the drawing surface in pixels and its safe area.
#include "engine/core/Event.h"
#include "engine/core/Rect.h"

namespace Engine {

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    /// Equal to the whole screen on desktop; tests may set it.
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);
    static void ClearSafeAreaOverride();

    // ---- engine internals (the window reports its size) ----
    static void SetSize(int width, int height);
    static Event<int, int>& SizeChanged();
    static void Reset();
};

}  // namespace Engine
