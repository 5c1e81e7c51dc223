#pragma once
// The application host: a builder collects a splash, plugins and actions; the host it builds boots
// them in layers, from the highest layer value to the lowest. In each layer every plugin configures
// (registers services) before any of them runs; then the initialise actions run, the splash hides,
// and the launch actions run. One host is attached per process; AppHost::ServiceContainer() is the
// container every part of the game resolves from.
//
//   auto builder = Arbor::AppHost::CreateDefault();
//   builder->SetApplicationSplash(splash).AddPlugin(std::make_shared<FrameworkPlugin>());
//   Arbor::ApplicationHost::Run(*builder, [](IAppHost& h) { ... }, [](IAppHost& h) { ... });
//
// Every step is a Task; the boot starts inside Run and goes on over later frames on the main thread.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Enum.h"
#include "host/ServiceContainer.h"

namespace Arbor::ApplicationHost {

using Engine::CancellationToken;
using Engine::Task;

enum class AppHostLayer : int { Application = 0, CommonServices = 10, CommonServiceModules = 20, Environment = 50, Core = 1000, Default = 10 };
ENGINE_ENUM(AppHostLayer, Application, CommonServices, CommonServiceModules, Environment, Core)

class IAppHost {
public:
    virtual ~IAppHost() = default;
    virtual Ioc::IServiceContainer& ServiceContainer() = 0;
    virtual Task<void> RunAsync(CancellationToken cancellationToken) = 0;
};

class IAppHostPlugin {
public:
    virtual ~IAppHostPlugin() = default;
    /// The layers the plugin takes part in.
    virtual std::vector<AppHostLayer> Layers() const = 0;
    virtual Task<void> ConfigureAsync(IAppHost& appHost, AppHostLayer layer, CancellationToken cancellationToken) = 0;
    virtual Task<void> RunAsync(IAppHost& appHost, AppHostLayer layer, CancellationToken cancellationToken) = 0;
};

class IAppHostAction {
public:
    virtual ~IAppHostAction() = default;
    virtual Task<void> Execute(IAppHost& appHost, CancellationToken cancellationToken) = 0;
};

class IAppSplash {
public:
    virtual ~IAppSplash() = default;
    virtual Task<void> ShowAsync(CancellationToken cancellationToken) = 0;
    virtual Task<void> HideAsync(CancellationToken cancellationToken) = 0;
};

/// An action around one synchronous callback.
class AppHostAction final : public IAppHostAction {
public:
    /// Throws ArgumentNullException "action" without a callback.
    explicit AppHostAction(std::function<void(IAppHost&)> action);
    Task<void> Execute(IAppHost& appHost, CancellationToken cancellationToken) override;

private:
    std::function<void(IAppHost&)> _action;
};

/// An action around an asynchronous callback and a value bound to it.
template <class T>
class AppHostActionAsync final : public IAppHostAction {
public:
    using Callback = std::function<Task<void>(IAppHost&, T, CancellationToken)>;
    AppHostActionAsync(Callback action, T value) : _action(std::move(action)), _value(std::move(value)) {
        if (!_action) throw Engine::ArgumentNullException("action");
    }
    Task<void> Execute(IAppHost& appHost, CancellationToken token) override { return _action(appHost, _value, token); }

private:
    Callback _action;
    T _value;
};

using ActionPtr = std::shared_ptr<IAppHostAction>;
using ActionList = std::vector<ActionPtr>;

class AppHostActionsCollection {
public:
    void AddAppInitializeAction(ActionPtr action);
    const ActionList* GetAppInitializeActions() const { return _appInitActions.get(); }
    void AddAppLaunchAction(ActionPtr action);
    const ActionList* GetAppLaunchActions() const { return _appLaunchActions.get(); }
    /// Nothing adds configure actions in this game; the step is kept for the boot's shape.
    const ActionList* GetConfigureActions(AppHostLayer layer) const;
    void AddRunAction(AppHostLayer layer, ActionPtr action);
    const ActionList* GetRunActions(AppHostLayer layer) const;
    void Clear();

private:
    std::unique_ptr<ActionList> _appInitActions;
    std::unique_ptr<ActionList> _appLaunchActions;
    std::map<AppHostLayer, ActionList> _configureActions;
    std::map<AppHostLayer, ActionList> _runActions;
};

/// Distinct layers, enumerated from the highest value to the lowest (equal values keep their order).
class AppHostLayersCollection {
public:
    void Add(AppHostLayer layer);
    void Add(const std::vector<AppHostLayer>& layers);
    const std::vector<AppHostLayer>& Sorted();

private:
    std::vector<AppHostLayer> _layers;
    bool _sorted = true;
};

class AppHostLayerPluginsCollection {
public:
    explicit AppHostLayerPluginsCollection(AppHostLayer layer) : Layer(layer) {}
    AppHostLayer Layer;
    std::vector<std::shared_ptr<IAppHostPlugin>> Plugins;
};

class AppHostPluginsCollection {
public:
    /// Throws InvalidOperationException "Failed to add plugin of type '{0}' because it already exists."
    void AddPlugin(std::shared_ptr<IAppHostPlugin> plugin);
    /// The layer's plugins, or nullptr (never creates).
    const AppHostLayerPluginsCollection* GetLayerPlugins(AppHostLayer layer) const;
    const std::vector<AppHostLayerPluginsCollection>& Sorted();

private:
    AppHostLayerPluginsCollection* GetLayerPlugins(AppHostLayer layer, bool createIfNotExists);
    std::vector<AppHostLayerPluginsCollection> _layers;
    std::unordered_map<std::type_index, std::shared_ptr<IAppHostPlugin>> _uniquePlugins;
    bool _sorted = true;
};

class IAppHostBuilder {
public:
    virtual ~IAppHostBuilder() = default;
    virtual IAppHostBuilder& SetApplicationSplash(std::shared_ptr<IAppSplash> splash) = 0;
    virtual IAppHostBuilder& AddPlugin(std::shared_ptr<IAppHostPlugin> plugin) = 0;
    virtual IAppHostBuilder& AddRunAction(AppHostLayer layer, ActionPtr action) = 0;
    virtual IAppHostBuilder& AddAppInitializeAction(ActionPtr action) = 0;
    virtual IAppHostBuilder& AddAppLaunchAction(ActionPtr action) = 0;
    virtual std::shared_ptr<IAppHost> Build() = 0;
};

class CommonAppHostBuilder final : public IAppHostBuilder {
public:
    CommonAppHostBuilder();
    IAppHostBuilder& SetApplicationSplash(std::shared_ptr<IAppSplash> splash) override;
    IAppHostBuilder& AddPlugin(std::shared_ptr<IAppHostPlugin> plugin) override;
    IAppHostBuilder& AddRunAction(AppHostLayer layer, ActionPtr action) override;
    IAppHostBuilder& AddAppInitializeAction(ActionPtr action) override;
    IAppHostBuilder& AddAppLaunchAction(ActionPtr action) override;
    std::shared_ptr<IAppHost> Build() override;
    /// Made with default options on first read.
    const std::shared_ptr<Ioc::ServiceContainer>& ServiceContainer();
    const std::shared_ptr<IAppSplash>& ApplicationSplash() const { return _splash; }

private:
    std::shared_ptr<Ioc::ServiceContainer> _serviceContainer;
    std::shared_ptr<AppHostLayersCollection> _layers;
    std::shared_ptr<AppHostPluginsCollection> _plugins;
    std::shared_ptr<AppHostActionsCollection> _actions;
    std::shared_ptr<IAppSplash> _splash;
};

class CommonAppHost final : public IAppHost, public std::enable_shared_from_this<CommonAppHost> {
public:
    CommonAppHost(std::shared_ptr<Ioc::ServiceContainer> container, std::shared_ptr<IAppSplash> splash, std::shared_ptr<AppHostLayersCollection> layers,
                  std::shared_ptr<AppHostPluginsCollection> plugins, std::shared_ptr<AppHostActionsCollection> actions);
    Ioc::IServiceContainer& ServiceContainer() override { return *_serviceContainer; }
    Task<void> RunAsync(CancellationToken cancellationToken) override;

private:
    Task<void> ExecuteActions(const ActionList* actions, CancellationToken cancellationToken);

    std::shared_ptr<Ioc::ServiceContainer> _serviceContainer;
    std::shared_ptr<IAppSplash> _appSplash;
    std::shared_ptr<AppHostLayersCollection> _layers;
    std::shared_ptr<AppHostPluginsCollection> _plugins;
    std::shared_ptr<AppHostActionsCollection> _actions;
};

using HostCallback = std::function<void(IAppHost&)>;

/// Adds the callbacks as initialise and launch actions, builds, runs, and logs a fault. Returns once
/// the boot's first real wait has begun.
IAppHostBuilder& Run(IAppHostBuilder& builder, HostCallback initializeAction, HostCallback launchAction);
/// A run action of layer CommonServices.
IAppHostBuilder& AddRunAction(IAppHostBuilder& builder, HostCallback action);
IAppHostBuilder& AddAppInitializeAction(IAppHostBuilder& builder, HostCallback action);
template <class T>
IAppHostBuilder& AddAppInitializeAction(IAppHostBuilder& builder, typename AppHostActionAsync<T>::Callback action, T value) {
    return builder.AddAppInitializeAction(std::make_shared<AppHostActionAsync<T>>(std::move(action), std::move(value)));
}
IAppHostBuilder& AddAppLaunchAction(IAppHostBuilder& builder, HostCallback action);
/// Runs the host with a fresh cancellation source nobody keeps.
Task<void> RunAsync(IAppHost& appHost);

namespace AppHostLayerUtils {
inline std::vector<AppHostLayer> ToEnumerable(AppHostLayer layer) { return {layer}; }
}  // namespace AppHostLayerUtils

/// Scene loading as a boot step.
class EngineSceneManagerActions {
public:
    /// Adds an initialise action that loads the scene additively, when `force` is set or exactly
    /// one scene was loaded at this function's first call in the process.
    static IAppHostBuilder& LoadScene(IAppHostBuilder& builder, const std::string& sceneName, bool force = false);
    static Task<void> LoadSceneAsync(IAppHost& appHost, std::string sceneName, CancellationToken cancellationToken);
};

}  // namespace Arbor::ApplicationHost

namespace Arbor {

/// The process-wide host.
class AppHost {
public:
    static std::shared_ptr<ApplicationHost::IAppHostBuilder> CreateDefault();
    /// Throws InvalidOperationException "Another application host is already attached." for a second host.
    static void AttachAppHost(const std::shared_ptr<ApplicationHost::IAppHost>& appHost);
    /// The attached host's container; throws InvalidOperationException when no host is attached.
    static Ioc::IServiceContainer& ServiceContainer();
    static ApplicationHost::IAppHost* Attached();
};

}  // namespace Arbor

namespace Arbor::Threading {
/// Logs the task's fault as an exception entry (and "Task cancelled" as an error when asked) on the
/// main thread once it ends.
Engine::Task<void> ApplyEngineExceptionLogger(const Engine::Task<void>& task, bool logIfCanceled = false);
}  // namespace Arbor::Threading
