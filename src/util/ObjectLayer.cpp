/*
 * Resolves six named physics layers to numbers and one-bit masks. The public getters go through
 * Layer or Mask to a shared static table, which the first request fills in one pass and a
 * registered reset hook empties, so the next request reads the project settings again.
 */
#include "util/ObjectLayer.h"

#include <array>
#include <string_view>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"

namespace Glowshot {
namespace {
// Slot values index both Names and the layers array, so a new slot needs its name at the same
// position, before SlotCount.
enum Slot { DefaultSlot, IgnoreRaycastSlot, StairSlot, IgnoreStairSlot, SideColliderSlot, TargetSlot, SlotCount };
constexpr std::array<std::string_view, SlotCount> Names = {"Default", "Ignore Raycast", "Stair", "IgnoreStair", "SideCollider", "Target"};

struct Table {
    bool resolved = false;
    std::array<int, SlotCount> layers{};
};

Table& State() {
    static Table table;
    // The static initializer registers the hook once, however often State is called.
    static const bool registered = (Engine::ResetHooks::Register("Glowshot.ObjectLayer", [] { table = {}; }), true);
    (void)registered;
    return table;
}

int Layer(Slot slot) {
    Table& t = State();
    if (!t.resolved) {
        for (int i = 0; i < SlotCount; ++i) t.layers[i] = Engine::ProjectSettings::NameToLayer(Names[i]);
        t.resolved = true;
    }
    return t.layers[slot];
}

// Layer 8 gives 1u << 8 = 256; a negative layer must be caught first, since shifting by it is
// undefined.
std::uint32_t Mask(Slot slot) {
    const int layer = Layer(slot);
    return layer < 0 ? 0u : (1u << layer);
}
}  // namespace

int ObjectLayer::Default() { return Layer(DefaultSlot); }
int ObjectLayer::IgnoreRaycast() { return Layer(IgnoreRaycastSlot); }
int ObjectLayer::Stair() { return Layer(StairSlot); }
int ObjectLayer::IgnoreStair() { return Layer(IgnoreStairSlot); }
int ObjectLayer::SideCollider() { return Layer(SideColliderSlot); }
int ObjectLayer::Target() { return Layer(TargetSlot); }

std::uint32_t ObjectLayerMask::Default() { return Mask(DefaultSlot); }
std::uint32_t ObjectLayerMask::IgnoreRaycast() { return Mask(IgnoreRaycastSlot); }
std::uint32_t ObjectLayerMask::Stair() { return Mask(StairSlot); }
std::uint32_t ObjectLayerMask::IgnoreStair() { return Mask(IgnoreStairSlot); }
std::uint32_t ObjectLayerMask::SideCollider() { return Mask(SideColliderSlot); }
std::uint32_t ObjectLayerMask::Target() { return Mask(TargetSlot); }

}  // namespace Glowshot
