#pragma once
// NimbusGameSettings: the framework's base of the game's settings asset, with the process-wide
// instance and the development-build switches.
//
//   GameSettings* settings = NimbusGameSettings<GameSettings>::Instance();
//   bool dev = NimbusGameSettings<>::Instance()->IsDevelopmentBuild();   // the untyped base
//
// The instance is the asset named "GameSettings" under assets/resources, read once. When it is
// missing or cannot be read, an instance holding only the code defaults takes its place (the
// failure is logged), so the game still starts; such an instance has an empty catalogue.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace NimbusTools {

/// The developer switches of a development build.
class DevelopmentBuildSettings {
public:
    void Fields(Engine::FieldVisitor& v);
    bool IsDevConsoleEnabled() const { return _enableDevConsole; }
    /// Read by the development-build ads service: fake impressions instead of real ones.
    bool IsAdsSimulationEnabled() const { return _simulateAdsImpressions; }
    void SetDevConsoleEnabled(bool enabled) { _enableDevConsole = enabled; }
    void SetAdsSimulationEnabled(bool enabled) { _simulateAdsImpressions = enabled; }
    /// Back to the defaults (console on, no ads simulation).
    void ResetToDefault();

private:
    bool _enableDevConsole = true;
    bool _simulateAdsImpressions = false;
};

template <class T = void>
class NimbusGameSettings;

/// The framework's settings asset base (NimbusGameSettings<>); the game's settings derive from
/// NimbusGameSettings<T>.
template <>
class NimbusGameSettings<void> : public Engine::Asset {
public:
    /// The resource name the settings asset is found under.
    static constexpr const char* AssetName = "GameSettings";

    /// GetInstance(true).
    static NimbusGameSettings<>* Instance() { return GetInstance(true); }
    /// The held instance; when none is held, the "GameSettings" asset is loaded, and when that
    /// fails and `createIfNotExists` is set, an instance with code defaults is made (of the type a
    /// NimbusGameSettings<T> asked for, else of this base). Null only without `createIfNotExists`.
    static NimbusGameSettings<>* GetInstance(bool createIfNotExists);

    void Fields(Engine::FieldVisitor& v) override;

    bool IsDevelopmentBuild() const { return _isDevelopmentBuild; }
    void SetIsDevelopmentBuild(bool development) { _isDevelopmentBuild = development; }
    DevelopmentBuildSettings& GetDevelopmentBuildSettings() { return _developmentBuildSettings; }
    const DevelopmentBuildSettings& GetDevelopmentBuildSettings() const { return _developmentBuildSettings; }

    /// Not a development build, and the developer switches back to their defaults.
    virtual void ResetDeveloperBuildSettings();
    /// The asset editor's reset hook.
    void Reset() { ResetDeveloperBuildSettings(); }
    /// Marks the asset changed for the editor; nothing at run time.
    void MarkChangedSafety() {}

    /// How a defaults-only instance is made when the asset cannot be loaded.
    using Factory = std::function<std::unique_ptr<NimbusGameSettings<>>()>;

protected:
    static void SetDefaultFactory(Factory factory);

private:
    bool _isDevelopmentBuild = false;
    DevelopmentBuildSettings _developmentBuildSettings;
};

/// The typed access to the settings instance; T derives from NimbusGameSettings<T>.
template <class T>
class NimbusGameSettings : public NimbusGameSettings<> {
public:
    /// The instance as a T; null when the held instance is of another type.
    static T* Instance() {
        static const bool factorySet = (SetDefaultFactory([] { return std::unique_ptr<NimbusGameSettings<>>(new T()); }), true);
        (void)factorySet;
        return dynamic_cast<T*>(NimbusGameSettings<>::GetInstance(true));
    }
};

}  // namespace NimbusTools
