#pragma once
// SceneManager: the loaded scenes, the active scene, and loading and unloading by name.
//
// Scene files live in assets/scenes/<Name>.scene.json. LoadScene builds the scene at once;
// LoadSceneAsync and UnloadSceneAsync return an operation that completes on a later frame. A
// scene name that does not exist fails the operation (or throws from LoadScene) with a clear error;
// the process keeps running. Objects moved with DontDestroyOnLoad live in a scene that is never
// unloaded.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/scene/AsyncOperation.h"

namespace Engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    /// Loads a scene now. Single unloads every other scene first (not the never-unloaded one).
    /// Throws FormatException / ArgumentException on a broken or unknown scene (no scene is left
    /// half-loaded).
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr UnloadSceneAsync(Scene* scene);
    static AsyncOperationPtr UnloadSceneAsync(std::string_view name);
    /// Whether a scene file of that name exists.
    static bool SceneExists(std::string_view name);

    /// Makes an empty scene at run time (tests, tools).
    static Scene* CreateScene(std::string name);
    static Scene* GetActiveScene();
    /// Where a new root object goes: the scene of the component whose Awake, OnEnable or Start is
    /// running (objects a scene's behaviours make while it loads belong to it), else the active scene.
    /// The never-unloaded scene's hooks make objects in the active scene.
    static Scene* SceneForNewObjects();
    static bool SetActiveScene(Scene* scene);
    /// Number of loaded scenes, not counting the never-unloaded one until something moved into it.
    static int SceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);
    static std::vector<Scene*> LoadedScenes();
    /// The scene that is never unloaded ("DontDestroyOnLoad"); made on first use.
    static Scene* DontDestroyOnLoadScene();
    static void DontDestroyOnLoad(Object* objectOrComponent);

    /// Raised after a scene finished loading (sync or async).
    static Event<Scene*, LoadSceneMode>& SceneLoaded();
    /// Raised after a scene was unloaded.
    static Event<Scene*>& SceneUnloaded();
    static Event<Scene*, Scene*>& ActiveSceneChanged();

    // ---- engine internals ----
    /// Unloads a scene now: destroys its roots (OnDisable, OnDestroy) and marks it unloaded.
    static void UnloadSceneImmediate(Scene* scene);
    /// Destroys every scene, the never-unloaded one too (used on quit and between tests).
    static void DestroyAllScenes();
    /// Completes pending asynchronous operations; called once per frame by the loop.
    static void ProcessPending();
    /// Registers how scene files are read into root templates (the scene-file reader installs
    /// itself). Reading happens before anything is unloaded, so a broken file changes nothing.
    using SceneReader = std::function<std::vector<std::unique_ptr<GameObject>>(const std::string& path)>;
    static void SetSceneReader(SceneReader reader);
    static std::string ScenePath(std::string_view name);
    static void ResetForTests();
};

/// Every component of type T over the loaded scenes, in hierarchy order (scene by scene).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
/// The first active (and enabled, for components with a switch) component of type T.
template <class T>
T* FindFirstObjectOfType(bool includeInactive = false);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* scene : SceneManager::LoadedScenes())
        for (auto& root : scene->Roots())
            for (T* c : root->GetComponentsInChildren<T>(includeInactive)) {
                if (!includeInactive) {
                    if (auto* comp = dynamic_cast<Component*>(c); comp && !comp->IsActiveAndEnabled()) continue;
                }
                out.push_back(c);
            }
    return out;
}

template <class T>
T* FindFirstObjectOfType(bool includeInactive) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (auto& root : scene->Roots())
            for (T* c : root->GetComponentsInChildren<T>(includeInactive)) {
                if (!includeInactive) {
                    if (auto* comp = dynamic_cast<Component*>(c); comp && !comp->IsActiveAndEnabled()) continue;
                }
                return c;
            }
    return nullptr;
}

}  // namespace Engine
