/*
 * Keeps one process-wide settings object and decides where it comes from: the loaded resource
 * first, then an object built from code defaults. A function-local static record holds the current
 * reference, the fallback made here and the factory that builds it. The typed accessor stores its
 * factory before it asks for the instance. If the untyped base is asked first and the load fails,
 * the fallback is a plain base object, and the typed accessor then yields null until a reset.
 */
#include "game/NimbusGameSettings.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"

namespace NimbusTools {
namespace {
struct InstanceState {
    Engine::Ref<NimbusGameSettings<>> instance;
    /// A defaults-only instance made here (the loaded asset belongs to Resources).
    NimbusGameSettings<>* owned = nullptr;
    NimbusGameSettings<>::Factory factory;
};

InstanceState& State() {
    static InstanceState state;
    static const bool registered = (Engine::ResetHooks::Register("NimbusTools.NimbusGameSettings", [] {
                                        // The hook leaves the factory in place, because the typed
                                        // accessor sets it just once per process and would not
                                        // supply it again after a reset.
                                        state.instance = {};
                                        if (state.owned) Engine::Object::DestroyImmediate(state.owned);
                                        state.owned = nullptr;
                                    }),
                                    true);
    (void)registered;
    return state;
}
}  // namespace

void DevelopmentBuildSettings::Fields(Engine::FieldVisitor& v) {
    v("_enableDevConsole", _enableDevConsole);
    v("_simulateAdsImpressions", _simulateAdsImpressions);
}

void DevelopmentBuildSettings::ResetToDefault() { *this = DevelopmentBuildSettings{}; }

void NimbusGameSettings<>::Fields(Engine::FieldVisitor& v) {
    Asset::Fields(v);
    // NoJson hides both members from the JSON serializer, which keeps the development switches out
    // of a remote configuration merge.
    v("_isDevelopmentBuild", _isDevelopmentBuild, Engine::FieldFlags::NoJson);
    v("_developmentBuildSettings", _developmentBuildSettings, Engine::FieldFlags::NoJson);
}

void NimbusGameSettings<>::ResetDeveloperBuildSettings() {
    _isDevelopmentBuild = false;
    _developmentBuildSettings.ResetToDefault();
}

void NimbusGameSettings<>::SetDefaultFactory(Factory factory) { State().factory = std::move(factory); }

NimbusGameSettings<>* NimbusGameSettings<>::GetInstance(bool createIfNotExists) {
    InstanceState& s = State();
    if (s.instance) return s.instance.Get();

    NimbusGameSettings<>* loaded = nullptr;
    try {
        Engine::Object* object = Engine::Resources::LoadObject(AssetName);
        // A resource of the wrong type gives null here and is then handled like a missing one.
        loaded = dynamic_cast<NimbusGameSettings<>*>(object);
        if (object && !loaded)
            Engine::Debug::LogError(std::string("The resource '") + AssetName + "' is a " + std::string(object->TypeName()) +
                                    ", not a settings asset.");
        else if (!object)
            Engine::Debug::LogWarning(std::string("The settings asset '") + AssetName + "' was not found.");
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    if (!loaded && createIfNotExists) {
        auto made = s.factory ? s.factory() : std::unique_ptr<NimbusGameSettings<>>(new NimbusGameSettings<>());
        made->SetName(AssetName);
        if (s.owned) Engine::Object::DestroyImmediate(s.owned);
        // Ownership passes from the unique_ptr to the raw pointer, which the reset hook later
        // destroys.
        s.owned = made.release();
        loaded = s.owned;
        Engine::Debug::LogWarning(std::string("Using the code defaults of '") + AssetName + "'.");
    }
    // Without createIfNotExists a failed load stores an empty reference, so the next call tries
    // the load again.
    s.instance = Engine::Ref<NimbusGameSettings<>>(loaded);
    return loaded;
}

}  // namespace NimbusTools
