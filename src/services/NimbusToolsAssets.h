#pragma once
// NimbusToolsAssets: the framework's shared pictures (two radial gradients), loaded once from the
// resource "NimbusToolsAssets"; an empty in-memory asset stands in when it is missing (logged).
#include "engine/core/Asset.h"
#include "engine/core/Texture.h"

namespace NimbusTools {

class NimbusToolsAssets : public Engine::Asset {
public:
    static constexpr const char* ResourceName = "NimbusToolsAssets";
    /// Never null.
    static NimbusToolsAssets* Instance();
    static void ResetForTests();

    Engine::Sprite* RadialGradientSprite() const { return _radialGradientSprite.Get(); }
    Engine::Sprite* RadialGradientInvertedSprite() const { return _radialGradientInvertedSprite.Get(); }

    void Fields(Engine::FieldVisitor& v) override {
        Asset::Fields(v);
        v("RadialGradientSprite", _radialGradientSprite);
        v("RadialGradientInvertedSprite", _radialGradientInvertedSprite);
    }

private:
    Engine::Ref<Engine::Sprite> _radialGradientSprite;
    Engine::Ref<Engine::Sprite> _radialGradientInvertedSprite;
};

}  // namespace NimbusTools
