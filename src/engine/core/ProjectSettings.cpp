#include "engine/core/ProjectSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Engine {
namespace {
struct SettingsState {
    bool loaded = false;
    std::array<std::string, ProjectSettings::LayerCount> names;
    std::array<std::uint32_t, ProjectSettings::LayerCount> collides;
    std::vector<std::string> tags{"Untagged"};
    float fixedStep = 0.02f;
    float maxDelta = 1.0f / 3.0f;
    Vector3 gravity{0, -9.81f, 0};
    SettingsState() {
        names[0] = "Default";
        collides.fill(0xFFFFFFFFu);
    }
};
SettingsState& Storage() {
    static SettingsState s;
    return s;
}
/// The settings, read from the default file on first use.
SettingsState& S() {
    auto& s = Storage();
    if (!s.loaded) {
        s.loaded = true;  // a failed read keeps the defaults and is not retried every call
        ProjectSettings::Load();
    }
    return s;
}
}  // namespace

bool ProjectSettings::Load(const std::string& requested) {
    std::string path = requested.empty() ? std::string(GLOWSHOT_ASSETS_DIR) + "/resources/ProjectSettings.json" : requested;
    SettingsState fresh;
    try {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot open the file");
        nlohmann::json j = nlohmann::json::parse(in);
        for (auto& [name, number] : j.at("layers").items()) {
            int n = number.get<int>();
            if (n < 0 || n >= LayerCount) throw std::runtime_error("layer '" + name + "' has number " + std::to_string(n) + ", outside 0..31");
            fresh.names[n] = name;
        }
        if (j.contains("tags")) fresh.tags = j["tags"].get<std::vector<std::string>>();
        auto layerOf = [&](const std::string& name) {
            for (int i = 0; i < LayerCount; ++i)
                if (fresh.names[i] == name) return i;
            throw std::runtime_error("unknown layer '" + name + "' in ignoredCollisions");
        };
        if (j.contains("ignoredCollisions"))
            for (auto& pair : j["ignoredCollisions"]) {
                auto a = pair.at(0).get<std::string>(), b = pair.at(1).get<std::string>();
                int la = layerOf(a);
                if (b != "*") layerOf(b);
                for (int lb = 0; lb < LayerCount; ++lb) {
                    if (b != "*" && fresh.names[lb] != b) continue;
                    fresh.collides[la] &= ~(1u << lb);
                    fresh.collides[lb] &= ~(1u << la);
                }
            }
        fresh.fixedStep = j.value("fixedTimestep", 0.02f);
        fresh.maxDelta = j.value("maximumDeltaTime", 1.0f / 3.0f);
        if (j.contains("gravity")) {
            auto g = j["gravity"].get<std::vector<float>>();
            if (g.size() != 3) throw std::runtime_error("gravity needs three numbers");
            fresh.gravity = {g[0], g[1], g[2]};
        }
    } catch (const std::exception& e) {
        Debug::LogError("Project settings " + path + " could not be read: " + e.what());
        return false;
    }
    fresh.loaded = true;
    Storage() = std::move(fresh);
    return true;
}

void ProjectSettings::Reset() { Storage() = SettingsState{}; }

const std::string& ProjectSettings::LayerName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= LayerCount) return none;
    return S().names[layer];
}
int ProjectSettings::NameToLayer(std::string_view name) {
    auto& s = S();
    for (int i = 0; i < LayerCount; ++i)
        if (!s.names[i].empty() && s.names[i] == name) return i;
    return -1;
}
std::uint32_t ProjectSettings::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}
bool ProjectSettings::LayerCollides(int a, int b) {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return false;
    return (S().collides[a] >> b) & 1u;
}
void ProjectSettings::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return;
    auto& s = S();
    if (collide) {
        s.collides[a] |= 1u << b;
        s.collides[b] |= 1u << a;
    } else {
        s.collides[a] &= ~(1u << b);
        s.collides[b] &= ~(1u << a);
    }
}
std::uint32_t ProjectSettings::CollisionMask(int layer) { return layer >= 0 && layer < LayerCount ? S().collides[layer] : 0; }
const std::vector<std::string>& ProjectSettings::Tags() { return S().tags; }
bool ProjectSettings::IsTag(std::string_view tag) {
    for (auto& t : S().tags)
        if (t == tag) return true;
    return false;
}
float ProjectSettings::FixedTimestep() { return S().fixedStep; }
float ProjectSettings::MaximumDeltaTime() { return S().maxDelta; }
Vector3 ProjectSettings::Gravity() { return S().gravity; }

}  // namespace Engine
