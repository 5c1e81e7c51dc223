/*
 * Maps short type names to their TypeInfo and C++ types to those names, so a lookup by type goes
 * through the name. The registration macros fill both maps through Add during static
 * initialisation.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace Engine {
namespace {
struct RegistryState {
    std::map<std::string, TypeInfo, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> nameByType;
};
RegistryState& State() {
    // Created on first use, so registrations from other source files work in any initialisation
    // order, and never deleted, so lookups still work during shutdown.
    static RegistryState* s = new RegistryState();
    return *s;
}
}  // namespace

std::string TypeRegistry::StripNamespace(std::string_view name) {
    auto colon = name.rfind("::");
    // "Engine::Transform" becomes "Transform"; a name without "::" is kept whole.
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 2));
}

void TypeRegistry::Add(TypeInfo info) {
    auto& s = State();
    // Must precede the move below, which empties info.
    s.nameByType[info.type] = info.name;
    s.byName[info.name] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& s = State();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    auto& s = State();
    auto it = s.nameByType.find(std::type_index(type));
    if (it == s.nameByType.end()) return nullptr;
    return Find(it->second);
}

std::string TypeRegistry::ShortName(const std::type_info& type) {
    if (auto* info = Find(type)) return info->name;
    return ShortTypeName(type);
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : State().byName) out.push_back(&info);
    return out;
}

}  // namespace Engine
