/*
 * Collects boot steps in a builder and runs them as one coroutine, layer by layer. The builder
 * files plugins and run actions by layer and records each layer used; CommonAppHost::RunAsync
 * walks those layers, then the initialise and launch actions, and releases what it no longer
 * needs. The attached host and the first-load answer are process-wide and are cleared by a reset
 * hook. A step that throws or is cancelled ends the boot there, so later steps and the final
 * release do not run.
 */
#include "host/AppHost.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace Arbor {
namespace {
// A static inside a function is built on first use, so it does not depend on the order in which
// files are initialised.
std::shared_ptr<ApplicationHost::IAppHost>& Instance() {
    static std::shared_ptr<ApplicationHost::IAppHost> instance;
    return instance;
}
std::optional<bool>& SingleSceneAtFirstLoad() {
    static std::optional<bool> answer;
    return answer;
}
// The variable exists only to make the registration run during static initialisation; the comma
// discards Register's result and yields true. After a reset another host can be attached and
// LoadScene counts the scenes anew.
[[maybe_unused]] const bool resetRegistered = (Engine::ResetHooks::Register("Arbor.AppHost",
                                                                             [] {
                                                                                 Instance().reset();
                                                                                 SingleSceneAtFirstLoad().reset();
                                                                             }),
                                               true);
}  // namespace

std::shared_ptr<ApplicationHost::IAppHostBuilder> AppHost::CreateDefault() { return std::make_shared<ApplicationHost::CommonAppHostBuilder>(); }

void AppHost::AttachAppHost(const std::shared_ptr<ApplicationHost::IAppHost>& appHost) {
    auto& current = Instance();
    // Running a host again attaches it again; returning here keeps it from being registered in its
    // container twice.
    if (current == appHost) return;
    if (current) throw Engine::InvalidOperationException("Another application host is already attached.");
    current = appHost;
    // The container belongs to the host; registering the host in it by a non-owning pointer keeps
    // the two from owning each other (the attached host is owned here).
    std::shared_ptr<ApplicationHost::IAppHost> unowned(std::shared_ptr<void>{}, appHost.get());
    Ioc::CreateService(appHost->ServiceContainer()).SetImplementationInstance(unowned).ExclusivelyBindTo<ApplicationHost::IAppHost>().AsSingleton();
}

Ioc::IServiceContainer& AppHost::ServiceContainer() {
    if (!Instance()) throw Engine::InvalidOperationException("No application host is attached.");
    return Instance()->ServiceContainer();
}

ApplicationHost::IAppHost* AppHost::Attached() { return Instance().get(); }

}  // namespace Arbor

namespace Arbor::Threading {
Engine::Task<void> ApplyEngineExceptionLogger(const Engine::Task<void>& task, bool logIfCanceled) {
    return task.ContinueWith([logIfCanceled](const Engine::Task<void>& t) {
        if (t.IsFaulted()) {
            try {
                // Rethrown only so that the exception is the current one when LogCurrentException
                // looks for it.
                std::rethrow_exception(t.Exception());
            } catch (...) {
                Engine::Debug::LogCurrentException();
            }
        } else if (t.IsCanceled() && logIfCanceled) {
            Engine::Debug::LogError("Task cancelled");
        }
    });
}
}  // namespace Arbor::Threading

namespace Arbor::ApplicationHost {

// ---- actions ----
AppHostAction::AppHostAction(std::function<void(IAppHost&)> action) : _action(std::move(action)) {
    if (!_action) throw Engine::ArgumentNullException("action");
}
// A throwing callback becomes a faulted task, so a synchronous action fails at the caller's
// co_await just as an asynchronous one does.
Task<void> AppHostAction::Execute(IAppHost& appHost, CancellationToken) {
    try {
        _action(appHost);
    } catch (...) {
        return Engine::Tasks::FromException(std::current_exception());
    }
    return Engine::Tasks::CompletedTask();
}

// The list is made on the first add. Until then the getter returns nullptr, which ExecuteActions
// takes as nothing to do.
void AppHostActionsCollection::AddAppInitializeAction(ActionPtr action) {
    if (!_appInitActions) {
        _appInitActions = std::make_unique<ActionList>();
        _appInitActions->reserve(1);
    }
    _appInitActions->push_back(std::move(action));
}
void AppHostActionsCollection::AddAppLaunchAction(ActionPtr action) {
    if (!_appLaunchActions) {
        _appLaunchActions = std::make_unique<ActionList>();
        _appLaunchActions->reserve(1);
    }
    _appLaunchActions->push_back(std::move(action));
}
// Uses find, because operator[] would create an empty entry for each layer asked about.
const ActionList* AppHostActionsCollection::GetConfigureActions(AppHostLayer layer) const {
    auto it = _configureActions.find(layer);
    return it == _configureActions.end() ? nullptr : &it->second;
}
void AppHostActionsCollection::AddRunAction(AppHostLayer layer, ActionPtr action) {
    auto& list = _runActions[layer];
    if (list.empty()) list.reserve(1);
    list.push_back(std::move(action));
}
const ActionList* AppHostActionsCollection::GetRunActions(AppHostLayer layer) const {
    auto it = _runActions.find(layer);
    return it == _runActions.end() ? nullptr : &it->second;
}
// The initialise and launch lists are emptied but stay allocated, while the per-layer lists are
// destroyed, so pointers obtained from GetRunActions must not be used after this.
void AppHostActionsCollection::Clear() {
    if (_appInitActions) _appInitActions->clear();
    if (_appLaunchActions) _appLaunchActions->clear();
    _configureActions.clear();
    _runActions.clear();
}

// ---- layers and plugins ----
namespace {
/// Insertion sort into descending order; equal values keep their insertion order.
template <class T, class Key>
void SortDescending(std::vector<T>& items, Key key) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = std::move(items[i]);
        std::size_t j = i;
        // The strict comparison stops at an equal key, which keeps equal items in order. For
        // example 10, 50, 1000 becomes 50, 10, 1000 and then 1000, 50, 10.
        while (j > 0 && static_cast<int>(key(items[j - 1])) < static_cast<int>(key(item))) {
            items[j] = std::move(items[j - 1]);
            --j;
        }
        items[j] = std::move(item);
    }
}
}  // namespace

void AppHostLayersCollection::Add(AppHostLayer layer) {
    // Layers are compared by value, so Default and CommonServices, both 10, count as one layer.
    if (std::find(_layers.begin(), _layers.end(), layer) != _layers.end()) return;
    _layers.push_back(layer);
    _sorted = false;
}
void AppHostLayersCollection::Add(const std::vector<AppHostLayer>& layers) {
    for (auto l : layers) Add(l);
}
// Sorts in place and only after an addition. The reference shows later additions too, so a caller
// that waits between elements needs a copy.
const std::vector<AppHostLayer>& AppHostLayersCollection::Sorted() {
    if (!_sorted) {
        SortDescending(_layers, [](AppHostLayer l) { return l; });
        _sorted = true;
    }
    return _layers;
}

void AppHostPluginsCollection::AddPlugin(std::shared_ptr<IAppHostPlugin> plugin) {
    if (!plugin) return;
    // The dynamic type is the key: two instances of one plugin class collide even if they name
    // different layers. The check comes before any change, so a rejected plugin leaves the
    // collection as it was.
    std::type_index type = typeid(*plugin);
    if (_uniquePlugins.count(type))
        throw Engine::InvalidOperationException("Failed to add plugin of type '" + Ioc::GetTypeDisplayName(typeid(*plugin)) + "' because it already exists.");
    _uniquePlugins[type] = plugin;
    // A plugin that names a layer twice would otherwise be configured and run twice in it.
    std::vector<AppHostLayer> distinct;
    for (auto l : plugin->Layers())
        if (std::find(distinct.begin(), distinct.end(), l) == distinct.end()) distinct.push_back(l);
    for (auto l : distinct) GetLayerPlugins(l, true)->Plugins.push_back(plugin);
}
// The pointer leads into a vector, so it holds only until the next layer is added or the entries
// are sorted; AddPlugin uses it at once.
AppHostLayerPluginsCollection* AppHostPluginsCollection::GetLayerPlugins(AppHostLayer layer, bool createIfNotExists) {
    for (auto& c : _layers)
        if (c.Layer == layer) return &c;
    if (!createIfNotExists) return nullptr;
    _layers.emplace_back(layer);
    _sorted = false;
    return &_layers.back();
}
const AppHostLayerPluginsCollection* AppHostPluginsCollection::GetLayerPlugins(AppHostLayer layer) const {
    for (auto& c : _layers)
        if (c.Layer == layer) return &c;
    return nullptr;
}
const std::vector<AppHostLayerPluginsCollection>& AppHostPluginsCollection::Sorted() {
    if (!_sorted) {
        SortDescending(_layers, [](const AppHostLayerPluginsCollection& c) { return c.Layer; });
        _sorted = true;
    }
    return _layers;
}

// ---- builder ----
CommonAppHostBuilder::CommonAppHostBuilder()
    : _layers(std::make_shared<AppHostLayersCollection>()), _plugins(std::make_shared<AppHostPluginsCollection>()),
      _actions(std::make_shared<AppHostActionsCollection>()) {}

IAppHostBuilder& CommonAppHostBuilder::SetApplicationSplash(std::shared_ptr<IAppSplash> splash) {
    _splash = std::move(splash);
    return *this;
}
IAppHostBuilder& CommonAppHostBuilder::AddPlugin(std::shared_ptr<IAppHostPlugin> plugin) {
    if (!plugin) return *this;
    // Plugins go first because AddPlugin may throw, and then no layer is recorded. The layers must
    // be recorded as well, since the boot visits only those in `_layers`.
    _plugins->AddPlugin(plugin);
    _layers->Add(plugin->Layers());
    return *this;
}
IAppHostBuilder& CommonAppHostBuilder::AddRunAction(AppHostLayer layer, ActionPtr action) {
    // A null action is ignored and does not record its layer either.
    if (!action) return *this;
    _actions->AddRunAction(layer, std::move(action));
    _layers->Add(layer);
    return *this;
}
IAppHostBuilder& CommonAppHostBuilder::AddAppInitializeAction(ActionPtr action) {
    if (action) _actions->AddAppInitializeAction(std::move(action));
    return *this;
}
IAppHostBuilder& CommonAppHostBuilder::AddAppLaunchAction(ActionPtr action) {
    if (action) _actions->AddAppLaunchAction(std::move(action));
    return *this;
}
// The container is made once and the built host receives the same one, so services registered
// through the builder before Build are there at boot.
const std::shared_ptr<Ioc::ServiceContainer>& CommonAppHostBuilder::ServiceContainer() {
    if (!_serviceContainer) _serviceContainer = std::make_shared<Ioc::ServiceContainer>();
    return _serviceContainer;
}
std::shared_ptr<IAppHost> CommonAppHostBuilder::Build() {
    // The host shares the builder's collections instead of copying them: what is added after Build
    // still reaches a host that has not yet read it, and the clearing at the end of the boot
    // empties the builder's actions too.
    return std::make_shared<CommonAppHost>(ServiceContainer(), _splash, _layers, _plugins, _actions);
}

// ---- the boot ----
CommonAppHost::CommonAppHost(std::shared_ptr<Ioc::ServiceContainer> container, std::shared_ptr<IAppSplash> splash,
                             std::shared_ptr<AppHostLayersCollection> layers, std::shared_ptr<AppHostPluginsCollection> plugins,
                             std::shared_ptr<AppHostActionsCollection> actions)
    : _serviceContainer(std::move(container)), _appSplash(std::move(splash)), _layers(std::move(layers)), _plugins(std::move(plugins)),
      _actions(std::move(actions)) {}

// Runs the actions strictly one after another. Cancellation is checked after each, so an action
// that ignores the token still cannot let the boot go on.
Task<void> CommonAppHost::ExecuteActions(const ActionList* actions, CancellationToken token) {
    if (!actions) co_return;
    // The list may be cleared while an action runs; walk a copy.
    ActionList copy = *actions;
    for (auto& action : copy) {
        co_await action->Execute(*this, token);
        token.ThrowIfCancellationRequested();
    }
}

Task<void> CommonAppHost::RunAsync(CancellationToken token) {
    auto self = shared_from_this();  // keeps the host alive across frames
    // Attached before the splash and the plugins, so that AppHost::ServiceContainer() already
    // works inside them. It throws when a different host is attached.
    AppHost::AttachAppHost(self);
    // A finished boot has released its splash, plugins and actions: running the host again finds
    // nothing left to do and completes. The actions are held for the whole run, so a run that
    // finishes while another is still awaiting cannot pull them out from under it.
    std::shared_ptr<AppHostActionsCollection> actions = _actions;
    if (!actions) co_return;
    if (_appSplash) co_await _appSplash->ShowAsync(token);
    // A copy, because a step may add layers while the loop is suspended; a layer added that late
    // is not visited.
    std::vector<AppHostLayer> layers = _layers->Sorted();
    // With Core and CommonServices present, Core (1000) configures and runs completely before
    // CommonServices (10) configures, so a lower layer can build on a running higher one.
    for (AppHostLayer layer : layers) {
        const AppHostLayerPluginsCollection* plugins = _plugins ? _plugins->GetLayerPlugins(layer) : nullptr;
        // Also copied: the collection's vectors may grow and move while a plugin is awaited.
        std::vector<std::shared_ptr<IAppHostPlugin>> layerPlugins = plugins ? plugins->Plugins : std::vector<std::shared_ptr<IAppHostPlugin>>{};
        for (auto& plugin : layerPlugins) {
            co_await plugin->ConfigureAsync(*this, layer, token);
            token.ThrowIfCancellationRequested();
        }
        co_await ExecuteActions(actions->GetConfigureActions(layer), token);
        // A separate loop, so a plugin that runs can resolve what the others in its layer
        // registered.
        for (auto& plugin : layerPlugins) {
            co_await plugin->RunAsync(*this, layer, token);
            token.ThrowIfCancellationRequested();
        }
        co_await ExecuteActions(actions->GetRunActions(layer), token);
    }
    co_await ExecuteActions(actions->GetAppInitializeActions(), token);
    // The splash stays up through the initialise actions, so scenes loaded by them appear behind
    // it; launch actions start with it gone.
    if (_appSplash) co_await _appSplash->HideAsync(token);
    co_await ExecuteActions(actions->GetAppLaunchActions(), token);
    // Reached only by a boot that completed. The reset `_actions` is what makes a later run return
    // early; the container stays, as the game goes on resolving from it.
    _appSplash.reset();
    _plugins.reset();
    actions->Clear();
    _actions.reset();
}

// ---- conveniences ----
Task<void> RunAsync(IAppHost& appHost) {
    Engine::CancellationTokenSource source;
    return appHost.RunAsync(source.Token());
}

IAppHostBuilder& Run(IAppHostBuilder& builder, HostCallback initializeAction, HostCallback launchAction) {
    if (initializeAction) builder.AddAppInitializeAction(std::make_shared<AppHostAction>(std::move(initializeAction)));
    if (launchAction) builder.AddAppLaunchAction(std::make_shared<AppHostAction>(std::move(launchAction)));
    auto host = builder.Build();
    // The resulting task is dropped, so a fault shows up only in the log and never reaches the
    // caller, and a cancelled boot is not logged. The local `host` may go out of scope, because
    // the running boot and then the attachment keep it alive.
    Threading::ApplyEngineExceptionLogger(RunAsync(*host), false);
    return builder;
}
// Run skips an empty callback, but this helper and the two below throw for one, since
// AppHostAction rejects it.
IAppHostBuilder& AddRunAction(IAppHostBuilder& builder, HostCallback action) {
    return builder.AddRunAction(AppHostLayer::CommonServices, std::make_shared<AppHostAction>(std::move(action)));
}
IAppHostBuilder& AddAppInitializeAction(IAppHostBuilder& builder, HostCallback action) {
    return builder.AddAppInitializeAction(std::make_shared<AppHostAction>(std::move(action)));
}
IAppHostBuilder& AddAppLaunchAction(IAppHostBuilder& builder, HostCallback action) {
    return builder.AddAppLaunchAction(std::make_shared<AppHostAction>(std::move(action)));
}

IAppHostBuilder& EngineSceneManagerActions::LoadScene(IAppHostBuilder& builder, const std::string& sceneName, bool force) {
    auto& answer = SingleSceneAtFirstLoad();
    // Answered once and kept, because the count changes as scenes load. If two scenes were open at
    // the first call, the answer is false and later calls without `force` add nothing.
    if (!answer) answer = Engine::SceneManager::SceneCount() == 1;
    if (!force && !*answer) return builder;
    return AddAppInitializeAction<std::string>(builder, &EngineSceneManagerActions::LoadSceneAsync, sceneName);
}

// The name is taken by value because the coroutine outlives the caller's string across its waits.
Task<void> EngineSceneManagerActions::LoadSceneAsync(IAppHost&, std::string sceneName, CancellationToken token) {
    if (Engine::SceneManager::GetSceneByName(sceneName)) {
        Engine::Debug::LogWarning("Scene '" + sceneName + "' is already loaded.");
        co_return;
    }
    auto operation = Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive);
    // Polls once per frame. Cancellation ends this wait, but nothing here stops the load already
    // under way.
    while (!operation->IsDone()) {
        token.ThrowIfCancellationRequested();
        co_await Engine::Tasks::NextFrame();
    }
}

}  // namespace Arbor::ApplicationHost
