/*
 * Builds the name/value table of an enumeration and answers lookups by scanning it in order, so
 * the order Make sets decides which entry wins.
 */
#include "engine/core/Enum.h"

#include <algorithm>
#include <cctype>

namespace Engine {

EnumInfo EnumInfo::Make(std::string typeName, std::vector<std::pair<std::string, std::int64_t>> entries) {
    EnumInfo info;
    auto colon = typeName.rfind("::");
    // Keeps only the last part of a qualified name: "Game::Mode" becomes "Mode".
    info.typeName = colon == std::string::npos ? typeName : typeName.substr(colon + 2);
    // Compared as unsigned, -1 is the largest value and sorts last. The sort is stable, so names
    // sharing a value stay in declaration order and NameOf returns the first declared.
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) {
        return static_cast<std::uint64_t>(a.second) < static_cast<std::uint64_t>(b.second);
    });
    info.entries = std::move(entries);
    return info;
}

std::string_view EnumInfo::NameOf(std::int64_t value) const {
    for (auto& [name, v] : entries)
        if (v == value) return name;
    return {};
}

static bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::optional<std::int64_t> EnumInfo::ValueOf(std::string_view name) const {
    for (auto& [n, v] : entries)
        if (n == name) return v;
    // A second pass, so an exact match later in the table still beats an earlier one that differs
    // in case.
    for (auto& [n, v] : entries)
        if (EqualsIgnoreCase(n, name)) return v;
    return std::nullopt;
}

bool EnumInfo::IsDefined(std::int64_t value) const {
    return std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.second == value; });
}

std::vector<std::string> EnumInfo::Names() const {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.first);
    return out;
}

}  // namespace Engine
