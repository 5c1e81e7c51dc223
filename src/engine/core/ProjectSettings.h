#pragma once
// ProjectSettings: the project's layer names, tags, collision matrix, fixed step and gravity, read
// from assets/resources/ProjectSettings.json on first use. A missing or broken file logs an error
// and leaves the defaults (layer "Default" only, everything colliding).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class ProjectSettings {
public:
    static constexpr int LayerCount = 32;

    /// The layer's name; empty for an unnamed layer.
    static const std::string& LayerName(int layer);
    /// The layer number for a name; -1 if no layer has it.
    static int NameToLayer(std::string_view name);
    /// A mask with the bits of the named layers (unknown names are skipped).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static bool LayerCollides(int a, int b);
    static void SetLayerCollision(int a, int b, bool collide);
    /// Mask of the layers that layer `layer` collides with.
    static std::uint32_t CollisionMask(int layer);
    static const std::vector<std::string>& Tags();
    static bool IsTag(std::string_view tag);
    static float FixedTimestep();
    static float MaximumDeltaTime();
    static Vector3 Gravity();

    /// Reads the settings from a file (the default one when empty). Returns false and logs on error.
    static bool Load(const std::string& path = {});
    static void Reset();

    /// What a settings file sets.
    struct Values {
        std::array<std::string, LayerCount> layerNames;
        std::array<std::uint32_t, LayerCount> collides;
        std::vector<std::string> tags{"Untagged"};
        float fixedStep = 0.02f;
        float maxDelta = 1.0f / 3.0f;
        Vector3 gravity{0, -9.81f, 0};
        Values() {
            layerNames[0] = "Default";
            collides.fill(0xFFFFFFFFu);
        }
    };
    /// Reads a settings file into values; throws FormatException ("FILE: $.path: message"). The
    /// engine's file reading installs it (the JSON reader lives above this folder); without one,
    /// Load keeps the defaults.
    using Reader = Values (*)(const std::string& path);
    static void SetReader(Reader reader);
};

}  // namespace Engine
