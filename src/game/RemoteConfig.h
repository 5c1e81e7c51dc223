#pragma once
// Remote configuration: the JSON object the publisher SDK fetched at boot, merged into an object in
// memory (the settings asset) member by member.
//
//   RemoteConfigUtils::ApplyRemoteConfig(*settings, text);               // merge now
//   ApplyRemoteConfig(builder, settings, [] { return Quillet::RemoteConfigJson(); });  // at boot
//
// Rules (the JSON serializer's lenient policy): members are matched by field name, exactly first and
// then regardless of letter case; unknown members are ignored; values and enumerations are
// overwritten; an existing nested object is filled in place, a missing one is built with code
// defaults; lists are replaced as a whole, each element built with code defaults for what it omits.
// An empty text changes nothing. A text that is not one JSON object, or a value of the wrong type,
// logs "Failed to apply remote config. See details below." and then the exception; the members
// applied before the fault keep their new values, the rest keep their old ones.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Reflection.h"
#include "host/AppHost.h"

namespace NimbusTools::RemoteConfig {

/// How a merge treats an existing value (the vocabulary of the merge; the merge that runs uses the
/// resolver's creation rules below).
enum class MergeStrategy : int { None = 0, Join = 1, Replace = 2, Append = 3 };

/// One member of a target as the merge sees it: its field name, its value view and its flags.
struct RemoteConfigMember {
    std::string name;
    Engine::FieldKind kind = Engine::FieldKind::Struct;
    Engine::FieldFlags flags = Engine::FieldFlags::None;
};

/// Which members exist for the merge and how each is classified.
class RemoteConfigContractResolver {
public:
    virtual ~RemoteConfigContractResolver() = default;
    /// The member is visible to the JSON serializer (not marked NoJson).
    static bool HasJsonPropertyAttribute(const RemoteConfigMember& m) { return !Engine::HasFlag(m.flags, Engine::FieldFlags::NoJson); }
    /// A primitive (boolean, number) or an enumeration.
    static bool IsValue(const RemoteConfigMember& m);
    /// An array or any enumerable type, text included.
    static bool IsArray(const RemoteConfigMember& m);
    /// Neither a value nor an array (nested records, vectors, references).
    static bool IsObject(const RemoteConfigMember& m) { return !IsValue(m) && !IsArray(m); }
    /// The visible members of a target, in field order.
    std::vector<RemoteConfigMember> Members(Engine::StructValue& target) const;
};

/// The resolver of the merge that runs: arrays and enumerables are replaced by a new collection
/// built from the text; everything else keeps the serializer's rule (an existing nested object is
/// reused and filled in place).
class RemoteConfigRuntimeContractResolver : public RemoteConfigContractResolver {
public:
    enum class CreationRule { Reuse, Replace };
    static CreationRule CreationRuleOf(const RemoteConfigMember& m) { return IsArray(m) ? CreationRule::Replace : CreationRule::Reuse; }
    /// Join for objects, Replace otherwise.
    static MergeStrategy GetDefaultMergeStrategy(const RemoteConfigMember& m) { return IsObject(m) ? MergeStrategy::Join : MergeStrategy::Replace; }
};

struct RemoteConfigUtils {
    /// Merges `json` into the struct view; returns false when it failed (already logged).
    static bool ApplyRemoteConfig(Engine::StructValue& target, std::string_view json);
    template <Engine::Reflectable T>
    static bool ApplyRemoteConfig(T& target, std::string_view json) {
        bool ok = true;
        Engine::WithStructValue(target, [&](Engine::StructValue& sv) { ok = ApplyRemoteConfig(sv, json); });
        return ok;
    }
};

/// Merges at once.
template <Engine::Reflectable T>
bool ApplyRemoteConfigImpl(T& target, std::string_view json) {
    return RemoteConfigUtils::ApplyRemoteConfig(target, json);
}

/// Adds a run action of layer CommonServices that asks `jsonFunc` for the text when it runs and
/// merges it into `target`. Throws ArgumentNullException "target" / "jsonFunc" when one is missing.
template <Engine::Reflectable T>
Arbor::ApplicationHost::IAppHostBuilder& ApplyRemoteConfig(Arbor::ApplicationHost::IAppHostBuilder& builder, T* target,
                                                           std::function<std::string()> jsonFunc) {
    if (!target) throw Engine::ArgumentNullException("target");
    if (!jsonFunc) throw Engine::ArgumentNullException("jsonFunc");
    return builder.AddRunAction(Arbor::ApplicationHost::AppHostLayer::CommonServices,
                                std::make_shared<Arbor::ApplicationHost::AppHostAction>(
                                    [target, jsonFunc](Arbor::ApplicationHost::IAppHost&) { ApplyRemoteConfigImpl(*target, jsonFunc()); }));
}

/// The same with a fixed text; nothing is added for an empty text.
template <Engine::Reflectable T>
Arbor::ApplicationHost::IAppHostBuilder& ApplyRemoteConfig(Arbor::ApplicationHost::IAppHostBuilder& builder, T* target, std::string json) {
    if (!target) throw Engine::ArgumentNullException("target");
    if (json.empty()) return builder;
    return ApplyRemoteConfig(builder, target, std::function<std::string()>([json] { return json; }));
}

/// The two forms above with the settings instance as the target (nothing added without one).
Arbor::ApplicationHost::IAppHostBuilder& ApplyRemoteGameSettings(Arbor::ApplicationHost::IAppHostBuilder& builder, std::string json);
Arbor::ApplicationHost::IAppHostBuilder& ApplyRemoteGameSettings(Arbor::ApplicationHost::IAppHostBuilder& builder,
                                                                 std::function<std::string()> jsonFunc);

}  // namespace NimbusTools::RemoteConfig
