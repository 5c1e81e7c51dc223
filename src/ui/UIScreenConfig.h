#pragma once
// UIScreenConfig: the layout's start values as the framework configuration holds them; the
// framework plugin copies them into UIScreenLayout at start-up.
#include "engine/core/Reflection.h"

namespace NimbusTools {

struct UIScreenConfig {
    static constexpr int DefaultOrder = 0;
    static constexpr float DefaultPlaneDistance = 900.0f;
    static constexpr float DefaultPlaneDistanceStep = -10.0f;

    /// Sorting order below the first screen.
    int Order = DefaultOrder;
    /// Plane distance of the first screen.
    float PlaneDistance = DefaultPlaneDistance;
    /// Change of plane distance per stacked screen (negative: nearer to the camera).
    float PlaneDistanceStep = DefaultPlaneDistanceStep;

    void Fields(Engine::FieldVisitor& v) {
        v("Order", Order);
        v("PlaneDistance", PlaneDistance);
        v("PlaneDistanceStep", PlaneDistanceStep);
    }
};

}  // namespace NimbusTools
