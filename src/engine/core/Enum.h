/*
 * Turns a list of enumerator names, written once in a macro, into a run-time table. Each
 * ENGINE_ENUM variant defines an EngineEnumInfo(Type*) overload that holds a static EnumInfo,
 * built by EnumInfo::Make on its first call. The Enums templates pick that overload by type and
 * convert between E and the table's 64-bit integers. The table knows only the names given to the
 * macro: an enumerator left out of the list prints as a number and cannot be parsed.
 */
#pragma once
// Reflected enumerations: type name, value names in value order, and name <-> value conversion.
//
//   enum class ProjectileType : int { Glow = 0, Car = 1, None = -1 };
//   ENGINE_ENUM(ProjectileType, Glow, Car, None)   // right after the enum, in its namespace
//
// "Value order" is the order of the values read as unsigned numbers, so a None of -1 comes last.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

/// Run-time description of one enumeration.
struct EnumInfo {
    // Without namespace or class qualifiers, which Make cuts off.
    std::string typeName;
    // Values are held as signed 64-bit whatever the underlying type is. An unsigned 64-bit value
    // above the signed range is stored as a negative number and comes back unchanged when cast to
    // the enumeration. Two names may share a value; both are kept, in declaration order.
    std::vector<std::pair<std::string, std::int64_t>> entries;  // sorted by unsigned value
    // Make leaves this false; ENGINE_FLAGS_ENUM sets it before the table is stored. The lookups
    // below do not consult it, so a combination such as 1 | 2 counts as defined only if some entry
    // has the value 3.
    bool isFlags = false;

    /// The value's name; empty if no entry has it.
    std::string_view NameOf(std::int64_t value) const;
    /// Exact name match first, then regardless of letter case.
    std::optional<std::int64_t> ValueOf(std::string_view name) const;
    // True only if an entry has exactly this value.
    bool IsDefined(std::int64_t value) const;
    // Copies the names in table order, including each name of a shared value.
    std::vector<std::string> Names() const;

    // The place where the sorting is done. A table filled by hand would still answer lookups, but
    // its names and values would come out in the order they were added.
    static EnumInfo Make(std::string typeName, std::vector<std::pair<std::string, std::int64_t>> entries);
};

/// An enumeration reflected with ENGINE_ENUM (found through argument-dependent lookup).
template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires { { EngineEnumInfo(static_cast<E*>(nullptr)) } -> std::same_as<const EnumInfo&>; };

namespace Enums {
// The one way the helpers below reach a table. The reference is to a function-local static, so it
// stays valid after the call and every call for E gives the same object.
template <ReflectedEnum E>
const EnumInfo& Info() {
    // The null pointer only carries the type for overload resolution and is not dereferenced.
    return EngineEnumInfo(static_cast<E*>(nullptr));
}
// The view points into the static table, so it may outlive the call.
template <ReflectedEnum E>
std::string_view TypeName() {
    return Info<E>().typeName;
}
/// The value's name, or its number as text for values without a name.
template <ReflectedEnum E>
std::string ToString(E value) {
    // An enumerator's name cannot be empty, so an empty result reliably means that no entry
    // matched.
    auto n = Info<E>().NameOf(static_cast<std::int64_t>(value));
    // With Glow = 0, Car = 1 and None = -1, the value 1 gives "Car" and 7 gives "7". A flags
    // combination without its own entry also comes out as a number.
    return n.empty() ? std::to_string(static_cast<std::int64_t>(value)) : std::string(n);
}
// Accepts names only, with the letter case ignored if there is no exact match: "car" gives Car,
// while "1" gives nullopt. The number that ToString writes for an unnamed value therefore does not
// parse back.
template <ReflectedEnum E>
std::optional<E> Parse(std::string_view name) {
    auto v = Info<E>().ValueOf(name);
    // Tests whether a value is present, not whether it is non-zero, so a name that stands for 0 is
    // still found.
    if (!v) return std::nullopt;
    return static_cast<E>(*v);
}
// Returns a fresh copy on each call; position i here belongs to position i of Values.
template <ReflectedEnum E>
std::vector<std::string> Names() {
    return Info<E>().Names();
}
// Lists the reflected values in unsigned order, so Glow = 0, Car = 1, None = -1 gives Glow, Car,
// None. A value with two names appears twice, which keeps the list in step with Names.
template <ReflectedEnum E>
std::vector<E> Values() {
    std::vector<E> out;
    for (auto& [n, v] : Info<E>().entries) out.push_back(static_cast<E>(v));
    return out;
}
}  // namespace Enums

}  // namespace Engine

// ---- macro machinery: ENGINE_ENUM(Type, A, B, ...) up to 48 names ----
#define ENGINE_DETAIL_EXPAND(x) x
// Returns its 49th argument. The caller puts the enumerator names first and the list macros after
// them, so each extra name pushes the macros one place to the right and a different one lands on
// NAME.
#define ENGINE_DETAIL_GET_MACRO(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, NAME, ...) NAME
// Makes one table entry: Car becomes {"Car", static_cast<std::int64_t>(T::Car)}. The explicit cast
// is needed because a scoped enumeration does not convert to an integer by itself. An enumerator
// that shares its name with a defined macro is already replaced by the time it gets here.
#define ENGINE_DETAIL_E1(T, a) {#a, static_cast<std::int64_t>(T::a)}
// A macro cannot expand itself again, so there is one macro for each list length; each emits the
// first name and hands the rest to the next shorter one. ENGINE_DETAIL_EXPAND forces another scan,
// which splits __VA_ARGS__ at its commas on preprocessors that would pass it on as a single
// argument.
#define ENGINE_DETAIL_E2(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E1(T, __VA_ARGS__))
// For A, B, C this emits the entry for A and leaves B, C to E2, which emits B and ends with E1 for
// C.
#define ENGINE_DETAIL_E3(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E2(T, __VA_ARGS__))
#define ENGINE_DETAIL_E4(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E3(T, __VA_ARGS__))
#define ENGINE_DETAIL_E5(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E4(T, __VA_ARGS__))
#define ENGINE_DETAIL_E6(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E5(T, __VA_ARGS__))
#define ENGINE_DETAIL_E7(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E6(T, __VA_ARGS__))
#define ENGINE_DETAIL_E8(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E7(T, __VA_ARGS__))
#define ENGINE_DETAIL_E9(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E8(T, __VA_ARGS__))
#define ENGINE_DETAIL_E10(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E9(T, __VA_ARGS__))
#define ENGINE_DETAIL_E11(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E10(T, __VA_ARGS__))
#define ENGINE_DETAIL_E12(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E11(T, __VA_ARGS__))
#define ENGINE_DETAIL_E13(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E12(T, __VA_ARGS__))
#define ENGINE_DETAIL_E14(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E13(T, __VA_ARGS__))
#define ENGINE_DETAIL_E15(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E14(T, __VA_ARGS__))
#define ENGINE_DETAIL_E16(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E15(T, __VA_ARGS__))
#define ENGINE_DETAIL_E17(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E16(T, __VA_ARGS__))
#define ENGINE_DETAIL_E18(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E17(T, __VA_ARGS__))
#define ENGINE_DETAIL_E19(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E18(T, __VA_ARGS__))
#define ENGINE_DETAIL_E20(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E19(T, __VA_ARGS__))
#define ENGINE_DETAIL_E21(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E20(T, __VA_ARGS__))
#define ENGINE_DETAIL_E22(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E21(T, __VA_ARGS__))
#define ENGINE_DETAIL_E23(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E22(T, __VA_ARGS__))
#define ENGINE_DETAIL_E24(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E23(T, __VA_ARGS__))
#define ENGINE_DETAIL_E25(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E24(T, __VA_ARGS__))
#define ENGINE_DETAIL_E26(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E25(T, __VA_ARGS__))
#define ENGINE_DETAIL_E27(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E26(T, __VA_ARGS__))
#define ENGINE_DETAIL_E28(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E27(T, __VA_ARGS__))
#define ENGINE_DETAIL_E29(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E28(T, __VA_ARGS__))
#define ENGINE_DETAIL_E30(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E29(T, __VA_ARGS__))
#define ENGINE_DETAIL_E31(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E30(T, __VA_ARGS__))
#define ENGINE_DETAIL_E32(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E31(T, __VA_ARGS__))
#define ENGINE_DETAIL_E33(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E32(T, __VA_ARGS__))
#define ENGINE_DETAIL_E34(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E33(T, __VA_ARGS__))
#define ENGINE_DETAIL_E35(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E34(T, __VA_ARGS__))
#define ENGINE_DETAIL_E36(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E35(T, __VA_ARGS__))
#define ENGINE_DETAIL_E37(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E36(T, __VA_ARGS__))
#define ENGINE_DETAIL_E38(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E37(T, __VA_ARGS__))
#define ENGINE_DETAIL_E39(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E38(T, __VA_ARGS__))
#define ENGINE_DETAIL_E40(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E39(T, __VA_ARGS__))
#define ENGINE_DETAIL_E41(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E40(T, __VA_ARGS__))
#define ENGINE_DETAIL_E42(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E41(T, __VA_ARGS__))
#define ENGINE_DETAIL_E43(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E42(T, __VA_ARGS__))
#define ENGINE_DETAIL_E44(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E43(T, __VA_ARGS__))
#define ENGINE_DETAIL_E45(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E44(T, __VA_ARGS__))
#define ENGINE_DETAIL_E46(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E45(T, __VA_ARGS__))
#define ENGINE_DETAIL_E47(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E46(T, __VA_ARGS__))
// The longest list supported. Going further takes an E49 here, a _49 parameter before NAME in
// ENGINE_DETAIL_GET_MACRO, and E49 at the front of the list below.
#define ENGINE_DETAIL_E48(T, a, ...) ENGINE_DETAIL_E1(T, a), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_E47(T, __VA_ARGS__))
// Picks the list macro that fits the number of names and calls it. The macros must stay in
// descending order: with three names, E48 down to E4 fill the other 45 places and E3 becomes NAME.
// With 49 names, NAME would be the last enumerator instead of a macro, and the list would not
// expand.
#define ENGINE_DETAIL_ENTRIES(T, ...)                                                                                      \
    ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_GET_MACRO(__VA_ARGS__, ENGINE_DETAIL_E48, ENGINE_DETAIL_E47, ENGINE_DETAIL_E46,     \
        ENGINE_DETAIL_E45, ENGINE_DETAIL_E44, ENGINE_DETAIL_E43, ENGINE_DETAIL_E42, ENGINE_DETAIL_E41, ENGINE_DETAIL_E40,  \
        ENGINE_DETAIL_E39, ENGINE_DETAIL_E38, ENGINE_DETAIL_E37, ENGINE_DETAIL_E36, ENGINE_DETAIL_E35, ENGINE_DETAIL_E34,  \
        ENGINE_DETAIL_E33, ENGINE_DETAIL_E32, ENGINE_DETAIL_E31, ENGINE_DETAIL_E30, ENGINE_DETAIL_E29, ENGINE_DETAIL_E28,  \
        ENGINE_DETAIL_E27, ENGINE_DETAIL_E26, ENGINE_DETAIL_E25, ENGINE_DETAIL_E24, ENGINE_DETAIL_E23, ENGINE_DETAIL_E22,  \
        ENGINE_DETAIL_E21, ENGINE_DETAIL_E20, ENGINE_DETAIL_E19, ENGINE_DETAIL_E18, ENGINE_DETAIL_E17, ENGINE_DETAIL_E16,  \
        ENGINE_DETAIL_E15, ENGINE_DETAIL_E14, ENGINE_DETAIL_E13, ENGINE_DETAIL_E12, ENGINE_DETAIL_E11, ENGINE_DETAIL_E10,  \
        ENGINE_DETAIL_E9, ENGINE_DETAIL_E8, ENGINE_DETAIL_E7, ENGINE_DETAIL_E6, ENGINE_DETAIL_E5, ENGINE_DETAIL_E4,        \
        ENGINE_DETAIL_E3, ENGINE_DETAIL_E2, ENGINE_DETAIL_E1)(T, __VA_ARGS__))

/// Reflects an enumeration. Use it in the enumeration's own namespace, right after it (inside a
/// class for a nested enumeration, where it declares a friend).
#define ENGINE_ENUM(Type, ...)                                                                           \
    [[maybe_unused]] inline const ::Engine::EnumInfo& EngineEnumInfo(Type*) {                            \
        static const ::Engine::EnumInfo info = ::Engine::EnumInfo::Make(#Type, {ENGINE_DETAIL_ENTRIES(Type, __VA_ARGS__)}); \
        return info;                                                                                     \
    }

/// ENGINE_ENUM for an enumeration nested in a class; use inside the class.
#define ENGINE_NESTED_ENUM(Type, ...)                                                                    \
    friend const ::Engine::EnumInfo& EngineEnumInfo(Type*) {                                             \
        static const ::Engine::EnumInfo info = ::Engine::EnumInfo::Make(#Type, {ENGINE_DETAIL_ENTRIES(Type, __VA_ARGS__)}); \
        return info;                                                                                     \
    }

/// ENGINE_ENUM for a flags enumeration (values combine with |).
#define ENGINE_FLAGS_ENUM(Type, ...)                                                                     \
    [[maybe_unused]] inline const ::Engine::EnumInfo& EngineEnumInfo(Type*) {                            \
        static const ::Engine::EnumInfo info = [] {                                                      \
            auto i = ::Engine::EnumInfo::Make(#Type, {ENGINE_DETAIL_ENTRIES(Type, __VA_ARGS__)});         \
            i.isFlags = true;                                                                            \
            return i;                                                                                    \
        }();                                                                                             \
        return info;                                                                                     \
    }
