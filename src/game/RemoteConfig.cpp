/*
 * Merges a JSON text into a live object and classifies the object's fields for that merge. The
 * settings overloads look up the shared settings instance and hand it to the generic builder
 * functions, which queue the merge as a run action.
 */
#include "game/RemoteConfig.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/json/JsonSerializer.h"
#include "game/NimbusGameSettings.h"

namespace NimbusTools::RemoteConfig {

bool RemoteConfigContractResolver::IsValue(const RemoteConfigMember& m) {
    using K = Engine::FieldKind;
    return m.kind == K::Bool || m.kind == K::Integer || m.kind == K::Number || m.kind == K::Enum;
}

// Text counts as an array here, so a string member gets the Replace creation rule, while a nested
// struct falls through to IsObject and is reused.
bool RemoteConfigContractResolver::IsArray(const RemoteConfigMember& m) {
    using K = Engine::FieldKind;
    return m.kind == K::String || m.kind == K::List || m.kind == K::Map;
}

std::vector<RemoteConfigMember> RemoteConfigContractResolver::Members(Engine::StructValue& target) const {
    struct Collect final : Engine::FieldVisitor {
        std::vector<RemoteConfigMember> out;
        void Visit(std::string_view name, Engine::FieldValue& value, Engine::FieldFlags flags) override {
            RemoteConfigMember m{std::string(name), value.Kind(), flags};
            if (HasJsonPropertyAttribute(m)) out.push_back(std::move(m));
        }
    } collect;
    if (!target.IsNull()) target.VisitFields(collect);
    // The explicit move is needed because a member of a local object would otherwise be copied on
    // return.
    return std::move(collect.out);
}

bool RemoteConfigUtils::ApplyRemoteConfig(Engine::StructValue& target, std::string_view json) {
    if (json.empty()) return true;
    try {
        const Engine::Json::OrderedJson parsed = Engine::Json::ParseOrdered(json, "remote configuration");
        // Anything but one object would leave the settings alone and look like a success.
        if (!parsed.is_object())
            throw Engine::FormatException("The remote configuration must be one JSON object, not " + Engine::Json::DescribeValue(parsed) + ".");
        Engine::Json::Populate(parsed, target);
        return true;
    } catch (const std::exception& e) {
        // The exception stops here and becomes a false result, so a bad text does not break the
        // caller's start-up.
        Engine::Debug::LogError("Failed to apply remote config. See details below.");
        Engine::Debug::LogException(e);
        return false;
    }
}

Arbor::ApplicationHost::IAppHostBuilder& ApplyRemoteGameSettings(Arbor::ApplicationHost::IAppHostBuilder& builder, std::string json) {
    // Passing false avoids creating a defaults-only instance just to merge into it. The null check
    // must come first, because the generic overload throws on a null target.
    NimbusGameSettings<>* settings = NimbusGameSettings<>::GetInstance(false);
    if (!settings) return builder;
    return ApplyRemoteConfig(builder, settings, std::move(json));
}

Arbor::ApplicationHost::IAppHostBuilder& ApplyRemoteGameSettings(Arbor::ApplicationHost::IAppHostBuilder& builder,
                                                                 std::function<std::string()> jsonFunc) {
    // The queued action keeps this raw pointer, so the instance must still exist when the host
    // runs it.
    NimbusGameSettings<>* settings = NimbusGameSettings<>::GetInstance(false);
    if (!settings) return builder;
    return ApplyRemoteConfig(builder, settings, std::move(jsonFunc));
}

}  // namespace NimbusTools::RemoteConfig
