/*
 * Keeps the process-wide set of scenes, loads and unloads them, and decides which one is active.
 * Shared state sits in one ManagerState reached through State(). LoadScene works at once: it reads
 * the file into roots, unloads the others for Single, then adopts the roots and raises the loaded
 * event. The async calls only queue an entry, which ProcessPending runs on a later frame through
 * the same synchronous functions. Unloaded scenes stay in the list with their loaded flag cleared,
 * so loops over it must test IsLoaded.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
struct PendingOperation {
    enum class Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    // Null for a Load, and for an Unload whose name matched no scene; ProcessPending turns the
    // latter into an error.
    Scene* scene;
    AsyncOperationPtr operation;
    std::int64_t queuedFrame;
};

struct ManagerState {
    // Owns the scenes. Unloading does not erase an entry, so raw Scene pointers held in pending
    // operations stay valid until ResetForTests clears the list.
    std::vector<std::unique_ptr<Scene>> scenes;  // every scene ever made, in creation order
    Scene* active = nullptr;
    Scene* dontDestroy = nullptr;
    int nextHandle = 1;
    SceneManager::SceneReader reader;
    std::vector<PendingOperation> pending;
    Event<Scene*, LoadSceneMode> loaded;
    Event<Scene*> unloaded;
    Event<Scene*, Scene*> activeChanged;
    std::string scenesRoot = std::string(GLOWSHOT_ASSETS_DIR) + "/scenes";
};
// A function-local static is built on first use, so this also works when called from another
// file's static initializer.
ManagerState& State() {
    static ManagerState s;
    return s;
}

bool IsPathLike(std::string_view name) {
    return name.find('/') != std::string_view::npos || name.ends_with(".json");
}

// "assets/scenes/Town.scene.json" gives "Town". The longer suffix is tried first, since stripping
// ".json" first would leave "Town.scene".
std::string SceneNameOf(std::string_view nameOrPath) {
    if (!IsPathLike(nameOrPath)) return std::string(nameOrPath);
    std::string file = std::filesystem::path(std::string(nameOrPath)).filename().string();
    for (std::string_view suffix : {".scene.json", ".json"})
        if (file.ends_with(suffix)) return file.substr(0, file.size() - suffix.size());
    return file;
}

// Expects the scene to be marked unloaded already, or the loop could pick it again. The earliest
// created scene still loaded takes over; with none left, listeners get null as the new scene.
void ChooseActiveAfterUnload(Scene* gone) {
    auto& s = State();
    if (s.active != gone) return;
    Scene* previous = s.active;
    s.active = nullptr;
    for (auto& sc : s.scenes)
        if (sc->IsLoaded() && sc.get() != s.dontDestroy) {
            s.active = sc.get();
            break;
        }
    s.activeChanged.Invoke(previous, s.active);
}

// The comma expression yields true, so initializing these constants runs the registrations at
// program start.
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("SceneManager", [] { SceneManager::ResetForTests(); }), true);
[[maybe_unused]] const bool directoryInstalled = (SceneDirectory::Install({&SceneManager::SceneForNewObjects, &SceneManager::LoadedScenes,
                                                                           &SceneManager::GetActiveScene}),
                                                  true);
}  // namespace

std::string SceneManager::ScenePath(std::string_view name) {
    if (IsPathLike(name)) return std::string(name);
    return State().scenesRoot + "/" + std::string(name) + ".scene.json";
}

bool SceneManager::SceneExists(std::string_view name) {
    // With an error code, a failed file lookup yields false instead of throwing.
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(ScenePath(name), ec);
}

void SceneManager::SetSceneReader(SceneReader reader) { State().reader = std::move(reader); }

Scene* SceneManager::CreateScene(std::string name) {
    auto& s = State();
    // Duplicate names are refused here but not in LoadScene, where an additive load can repeat a
    // name; GetSceneByName then returns the earlier one.
    if (GetSceneByName(name)) throw InvalidOperationException("A scene named '" + name + "' is already loaded.");
    s.scenes.push_back(std::make_unique<Scene>(std::move(name), "", s.nextHandle++));
    Scene* scene = s.scenes.back().get();
    if (!s.active) SetActiveScene(scene);
    return scene;
}

Scene* SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    auto& s = State();
    std::string name = SceneNameOf(nameOrPath);
    if (!SceneExists(nameOrPath))
        throw ArgumentException("Scene '" + name + "' couldn't be loaded: there is no scene file " + ScenePath(nameOrPath) + ".");
    if (!s.reader) throw InvalidOperationException("Scene '" + name + "' couldn't be loaded: no scene reader is installed.");
    // Must stay ahead of the unloading below: if the reader throws, the current scenes are still
    // untouched.
    auto roots = s.reader(ScenePath(nameOrPath));
    if (mode == LoadSceneMode::Single)
        for (Scene* other : LoadedScenes())
            if (other != s.dontDestroy) UnloadSceneImmediate(other);
    // Listed before its roots are adopted, so code that runs during adoption can already find the
    // scene.
    s.scenes.push_back(std::make_unique<Scene>(name, ScenePath(nameOrPath), s.nextHandle++));
    Scene* scene = s.scenes.back().get();
    GameObject::AdoptAll(std::move(roots), scene);
    if (mode == LoadSceneMode::Single || !s.active) SetActiveScene(scene);
    s.loaded.Invoke(scene, mode);
    return scene;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // Nothing is checked yet; a missing file surfaces through the operation when ProcessPending
    // runs the load.
    State().pending.push_back({PendingOperation::Kind::Load, std::string(nameOrPath), mode, nullptr, op, Time::FrameCount()});
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    // The name is copied for the error message, and the mode is a filler that unloading does not
    // read.
    State().pending.push_back({PendingOperation::Kind::Unload, scene ? scene->Name() : "", LoadSceneMode::Additive, scene, op, Time::FrameCount()});
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    auto op = UnloadSceneAsync(scene);
    // The call above has just queued this entry with an empty name; filling it in lets the error
    // name the requested scene.
    if (!scene) State().pending.back().name = std::string(name);
    return op;
}

void SceneManager::ProcessPending() {
    auto& s = State();
    std::int64_t frame = Time::FrameCount();
    std::vector<PendingOperation> due;
    std::vector<PendingOperation> later;
    // An operation queued in frame 10 is held back during frame 10 and runs in frame 11 at the
    // earliest.
    for (auto& p : s.pending) (p.queuedFrame < frame ? due : later).push_back(std::move(p));
    // Replaced before anything runs, so operations queued by hooks or listeners during the loop
    // land in the new list and not in the one being iterated.
    s.pending = std::move(later);
    for (auto& p : due) {
        std::string error;
        if (p.kind == PendingOperation::Kind::Load) {
            try {
                LoadScene(p.name, p.mode);
            } catch (const std::exception& e) {
                error = e.what();
                Debug::LogError(error);
            }
        } else {
            // Checked now and not when queued, because an earlier operation, such as a Single load
            // in the same batch, may have unloaded the scene meanwhile.
            if (!p.scene || !p.scene->IsLoaded()) {
                error = "Scene '" + p.name + "' couldn't be unloaded: it is not loaded.";
                Debug::LogError(error);
            } else {
                UnloadSceneImmediate(p.scene);
            }
        }
        p.operation->Complete(error);
    }
}

Scene* SceneManager::GetActiveScene() {
    auto& s = State();
    if (!s.active || !s.active->IsLoaded()) {
        s.active = nullptr;
        for (auto& sc : s.scenes)
            if (sc->IsLoaded() && sc.get() != s.dontDestroy) return SetActiveScene(sc.get()), sc.get();
        // Objects made before any scene exists go into an empty scene made for them.
        s.scenes.push_back(std::make_unique<Scene>("Untitled", "", s.nextHandle++));
        SetActiveScene(s.scenes.back().get());
    }
    return s.active;
}

Scene* SceneManager::SceneForNewObjects() {
    Scene* creating = CreatingScene::Current();
    if (creating && creating->IsLoaded() && creating != State().dontDestroy) return creating;
    return GetActiveScene();
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto& s = State();
    if (!scene || !scene->IsLoaded() || scene == s.dontDestroy) return false;
    // Already active counts as success, but raises no change event.
    if (s.active == scene) return true;
    Scene* previous = s.active;
    s.active = scene;
    s.activeChanged.Invoke(previous, scene);
    return true;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    auto& s = State();
    std::vector<Scene*> out;
    for (auto& sc : s.scenes)
        if (sc->IsLoaded() && sc.get() != s.dontDestroy) out.push_back(sc.get());
    // Listed last, and only while it holds objects, so searches over the loaded scenes reach those
    // objects too.
    if (s.dontDestroy && s.dontDestroy->RootCount() > 0) out.push_back(s.dontDestroy);
    return out;
}

int SceneManager::SceneCount() {
    auto& s = State();
    int n = 0;
    // The DontDestroyOnLoad scene is left out even when it has objects, so this can be one less
    // than LoadedScenes().size(). It matches the indices GetSceneAt accepts.
    for (auto& sc : s.scenes) n += sc->IsLoaded() && sc.get() != s.dontDestroy;
    return n;
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& s = State();
    int i = 0;
    for (auto& sc : s.scenes) {
        if (!sc->IsLoaded() || sc.get() == s.dontDestroy) continue;
        // With A unloaded and B and C loaded, index 1 skips A, passes B at 0 and returns C. A
        // negative index matches nothing and ends in the throw.
        if (i++ == index) return sc.get();
    }
    throw IndexOutOfRangeException("Scene index " + std::to_string(index) + " is out of range.");
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (Scene* sc : LoadedScenes())
        if (sc->Name() == name) return sc;
    return nullptr;
}

Scene* SceneManager::DontDestroyOnLoadScene() {
    auto& s = State();
    if (!s.dontDestroy) {
        s.scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", "", s.nextHandle++));
        s.dontDestroy = s.scenes.back().get();
    }
    return s.dontDestroy;
}

void SceneManager::DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->GetGameObject();
    if (!go || go->IsTemplate()) return;
    // The whole hierarchy moves, even when a child or one of its components was passed.
    GameObject* root = go->GetTransform()->Root()->GetGameObject();
    if (root->GetScene() == DontDestroyOnLoadScene()) return;
    root->MoveTo(nullptr, DontDestroyOnLoadScene());
}

Event<Scene*, LoadSceneMode>& SceneManager::SceneLoaded() { return State().loaded; }
Event<Scene*>& SceneManager::SceneUnloaded() { return State().unloaded; }
Event<Scene*, Scene*>& SceneManager::ActiveSceneChanged() { return State().activeChanged; }

void SceneManager::UnloadSceneImmediate(Scene* scene) {
    if (!scene || !scene->IsLoaded()) return;
    // Roots are destroyed while the scene still counts as loaded. The flag is cleared before a new
    // active scene is chosen, and listeners are told last, when both are settled.
    scene->DestroyAllRoots();
    scene->SetLoaded(false);
    ChooseActiveAfterUnload(scene);
    State().unloaded.Invoke(scene);
}

void SceneManager::DestroyAllScenes() {
    auto& s = State();
    for (Scene* sc : LoadedScenes())
        if (sc != s.dontDestroy) UnloadSceneImmediate(sc);
    if (s.dontDestroy) {
        // Emptied but not marked unloaded, so the same scene can take objects again.
        s.dontDestroy->DestroyAllRoots();
    }
    s.pending.clear();
}

void SceneManager::ResetForTests() {
    auto& s = State();
    // Runs first, while the scenes and listeners still exist, so unload events are still
    // delivered. The clearing below frees the scenes, which is why both raw pointers are then
    // nulled. The reader and the handle counter are kept.
    DestroyAllScenes();
    s.scenes.clear();
    s.active = nullptr;
    s.dontDestroy = nullptr;
    s.pending.clear();
    s.loaded.Clear();
    s.unloaded.Clear();
    s.activeChanged.Clear();
}

}  // namespace Engine
