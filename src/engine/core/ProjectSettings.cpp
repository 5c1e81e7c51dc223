/*
 * Holds one process-wide copy of the project settings and answers queries about it. Queries reach
 * the values through S(), which loads the default file on first use unless an explicit Load has
 * already succeeded. Install the reader before the first query: without one, that query settles on
 * the defaults until Load or Reset is called.
 */
#include "engine/core/ProjectSettings.h"


#include "engine/core/Log.h"

namespace Engine {
namespace {
struct SettingsState : ProjectSettings::Values {
    bool loaded = false;
};

ProjectSettings::Reader& InstalledReader() {
    static ProjectSettings::Reader reader = nullptr;
    return reader;
}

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

void ProjectSettings::SetReader(Reader reader) { InstalledReader() = reader; }

bool ProjectSettings::Load(const std::string& requested) {
    std::string path = requested.empty() ? std::string(GLOWSHOT_ASSETS_DIR) + "/resources/ProjectSettings.json" : requested;
    Reader reader = InstalledReader();
    if (!reader) return false;  // nothing to read files with: the defaults stay
    // Filled separately so that a throwing reader leaves the current settings untouched, including
    // changes made by SetLayerCollision.
    SettingsState fresh;
    try {
        static_cast<Values&>(fresh) = reader(path);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("The project settings could not be read, the defaults stay: ") + e.what());
        return false;
    }
    fresh.loaded = true;
    Storage() = std::move(fresh);
    return true;
}

// Clears the loaded flag too, so the next query reads the default file again.
void ProjectSettings::Reset() { Storage() = SettingsState{}; }

const std::string& ProjectSettings::LayerName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= LayerCount) return none;
    return S().layerNames[layer];
}
// Unnamed layers are skipped, so an empty name gives -1 rather than the first unnamed layer. If
// two layers share a name, the lower number wins.
int ProjectSettings::NameToLayer(std::string_view name) {
    auto& s = S();
    for (int i = 0; i < LayerCount; ++i)
        if (!s.layerNames[i].empty() && s.layerNames[i] == name) return i;
    return -1;
}
// Names on layers 0 and 3 give 1 | 8 = 9.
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
// Keeps the matrix symmetric, since LayerCollides reads only row a: for layers 2 and 5 it writes
// bit 5 of row 2 and bit 2 of row 5. The change lives in memory, and a later successful Load or
// Reset drops it.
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
