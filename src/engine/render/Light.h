#pragma once
// Light: the scene's sun. Lit shaders take the brightest enabled directional light, shining along
// its transform's forward; point and spot lights are kept as data but not drawn.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
ENGINE_ENUM(LightType, Spot, Directional, Point)

class Light : public Component {
public:
    Light();
    ~Light() override;

    LightType Type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    /// The direction the light travels (world space).
    Vector3 Direction() const;

    /// The light lit shaders use: the brightest enabled directional light, or nullptr.
    static Light* Sun();
    static const std::vector<Light*>& Active();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType _type = LightType::Directional;
    Color _color{1.0f, 0.956f, 0.839f, 1.0f};
    float _intensity = 1.0f;
    bool _registered = false;
};

}  // namespace Engine
