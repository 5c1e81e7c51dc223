#pragma once
// Scene: a set of root objects, loaded from a scene file or made at run time. Scenes are owned by
// the SceneManager and are never freed while the process runs (an unloaded scene is empty and
// reports IsLoaded() false), so a Scene* stays safe to compare and ask.
//
// The object model needs the scenes (new roots go into one, lookups walk the loaded ones) but not
// what loads them: the scene manager fills in SceneDirectory when its library is loaded.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

class Scene {
public:
    Scene(std::string name, std::string path, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    /// File the scene came from ("" for scenes made at run time).
    const std::string& Path() const { return _path; }
    int Handle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    bool IsValid() const { return _loaded; }

    int RootCount() const { return static_cast<int>(_roots.size() - _holes); }
    /// Root objects in order.
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& Roots() const {
        Compact();
        return _roots;
    }

    // ---- engine internals ----
    void SetLoaded(bool loaded) { _loaded = loaded; }
    void InsertRoot(std::unique_ptr<GameObject> object, int index = -1);
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);
    int RootIndex(const GameObject* object) const;
    void MoveRoot(GameObject* object, int index);
    /// Destroys every root now (OnDisable, OnDestroy), leaving the scene empty.
    void DestroyAllRoots();

private:
    /// Closes the holes roots taken out left behind (once, however many were taken).
    void Compact() const;
    void Renumber(std::size_t from) const;

    std::string _name;
    std::string _path;
    int _handle;
    bool _loaded = true;
    // Taking a root out leaves an empty entry, closed on the next look at the list, so destroying
    // many roots in one frame costs one pass rather than one per root.
    mutable std::vector<std::unique_ptr<GameObject>> _roots;
    mutable std::size_t _holes = 0;
};

/// The object model's view of the scene manager, installed by it.
class SceneDirectory {
public:
    struct Hooks {
        /// Where a new root object goes.
        Scene* (*forNewObjects)() = nullptr;
        /// The loaded scenes, in order (the never-unloaded one last, once it holds anything).
        std::vector<Scene*> (*loaded)() = nullptr;
        /// The active scene, or nullptr.
        Scene* (*active)() = nullptr;
    };
    static void Install(const Hooks& hooks);
    /// nullptr when no scene manager is installed (then a new root object has nowhere to go).
    static Scene* ForNewObjects();
    static std::vector<Scene*> Loaded();
    static Scene* Active();
};

}  // namespace Engine
