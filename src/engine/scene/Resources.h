#pragma once
// Resources: assets by name or path under assets/resources, loaded on first use and cached.
//
//   auto* settings = Resources::Load<GameSettings>("GameSettings");   // GameSettings.asset.json
//   auto* crate = Resources::Load<GameObject>("Props/Crate");          // Props/Crate.prefab.json
//   auto* body = Resources::Load<Rigidbody>("Props/Crate");            // the template's root component
//
// A path is relative to assets/resources without the extension; a bare name that is not a path
// is also found in subfolders. Loading a prefab returns the template itself, uncopied: Instantiate
// copies it. Each file kind is read by a loader registered for its extension (modules register
// theirs: ".png" textures, ".wav" clips, ...). A file that exists but cannot be read throws
// FormatException naming the file and the JSON path; a missing one gives nullptr.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

namespace Engine {

/// The loaded form of a prefab file: a template hierarchy outside any scene.
class Prefab : public Asset {
public:
    explicit Prefab(std::unique_ptr<GameObject> root) : _root(std::move(root)) {}
    GameObject* Root() const { return _root.get(); }

private:
    std::unique_ptr<GameObject> _root;
};

class Resources {
public:
    /// The asset (or prefab root / root component) of type T at `path`, or nullptr.
    template <class T>
    static T* Load(std::string_view path);
    /// Every asset of type T in the folder (and below), ordered by path.
    template <class T>
    static std::vector<T*> LoadAll(std::string_view folder);
    /// The untyped loaded object (an Asset, or a Prefab), or nullptr when no file matches.
    static Object* LoadObject(std::string_view path);
    /// Loads like LoadObject without handing the object to code: for file readers resolving
    /// references, which UnloadUnusedAssets follows.
    static Object* LoadDependency(std::string_view path);
    /// Frees cached assets and prefabs that were read as references of other files (scenes, prefabs,
    /// assets) and that nothing references any more: no reference field of a live component in the
    /// loaded scenes, nor of another kept asset or prefab. What code loaded itself (Load, LoadAll,
    /// LoadObject) and what was registered stay, since code may hold them where no field shows it.
    static void UnloadUnusedAssets();
    /// Drops the whole cache (tests).
    static void ResetForTests();

    /// The folder resources come from (assets/resources, or another root set for tests).
    static const std::string& Root();
    static void SetRoot(std::string root);
    /// Reads the file at `fullPath` into an object; registered per file-name suffix.
    using Loader = std::function<std::unique_ptr<Object>(const std::string& fullPath, const std::string& resourcePath)>;
    static void RegisterLoader(std::string suffix, Loader loader);
    /// Resolves a resource path to a file (empty if none).
    static std::string FindFile(std::string_view path);
    /// Every resource path (without suffix) under the folder, ordered.
    static std::vector<std::string> ListPaths(std::string_view folder);
    /// Adds an object made at run time under a path, so later loads find it (tests, generated assets).
    static void Register(std::string path, std::unique_ptr<Object> object);

    /// Makes another type a loaded object can stand for (a Sprite covering a whole png texture);
    /// registered per target type, returns nullptr when it cannot.
    using Adapter = std::function<std::unique_ptr<Object>(Object& loaded)>;
    static void RegisterAdapter(const std::type_info& target, Adapter adapter);
    /// The adaptation of a loaded object to `target`, made once and cached with it; nullptr if none fits.
    static Object* AdaptTo(Object* loaded, const std::type_info& target);
    /// Points a reference field of a file being read at the resource a "res:Path" text names: the
    /// object itself, a prefab's root (or the root's component of the field's type), or an
    /// adaptation (a Sprite of a png). False with the reason in `error` when it cannot; every file
    /// kind resolves its "res:" references here.
    static bool ResolveReference(std::string_view text, ReferenceValue& field, std::string& error);
    /// The resource path of a cached object, or of the prefab a template object belongs to ("" if none).
    static std::string PathOf(const Object* object);

private:
    template <class T>
    static T* Adapt(Object* loaded);
};

template <class T>
T* Resources::Adapt(Object* loaded) {
    if (!loaded) return nullptr;
    if (auto* prefab = dynamic_cast<Prefab*>(loaded)) {
        if constexpr (std::is_same_v<T, GameObject>)
            return prefab->Root();
        else if constexpr (std::is_same_v<T, Prefab> || std::is_same_v<T, Object> || std::is_same_v<T, Asset>)
            return prefab;
        else
            return prefab->Root() ? prefab->Root()->GetComponent<T>() : nullptr;
    }
    if (T* direct = dynamic_cast<T*>(loaded)) return direct;
    return dynamic_cast<T*>(AdaptTo(loaded, typeid(T)));
}

template <class T>
T* Resources::Load(std::string_view path) {
    return Adapt<T>(LoadObject(path));
}

template <class T>
std::vector<T*> Resources::LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (auto& p : ListPaths(folder))
        if (T* t = Adapt<T>(LoadObject(p))) out.push_back(t);
    return out;
}

}  // namespace Engine
