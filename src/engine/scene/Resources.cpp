/*
 * Finds, reads and caches the objects under the resource root. A request is normalized, looked up
 * in the cache, then through the aliases, and otherwise FindFile picks a file whose suffix selects
 * the loader; the result is owned by the cache under its resource path. AdaptTo keeps converted
 * objects in a second list, tied to their source. UnloadUnusedAssets uses Owners to trace
 * references back to cache entries and frees what nothing reaches. All of it works on the one
 * ResourceState, without locking.
 */
#include "engine/scene/Resources.h"

#include <algorithm>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Exceptions.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include "engine/core/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"

namespace Engine {
namespace {
namespace fs = std::filesystem;

// A cached object. The cache owns it, but remembers its liveness slot instead of trusting the
// pointer, so an asset someone destroyed by hand is dropped rather than freed twice.
struct Entry {
    Object* object = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool registered = false;  // made at run time: never unloaded, it cannot be read again
    bool pinned = false;      // handed to code, which may keep it anywhere: never unloaded

    // Looks up the stored slot and generation without touching the object itself, so the test also
    // works when the pointer dangles.
    bool Alive() const { return object && detail::ObjectSlots::Get(slot, generation) == object; }
};

// One converted object per pair of source and target type. The source is not owned here; its own
// entry owns it.
struct Adaptation {
    Object* source;
    std::type_index target;
    Entry entry;
};

struct ResourceState {
    std::string root = std::string(GLOWSHOT_ASSETS_DIR) + "/resources";
    // Order matters: FindFile tries the suffixes in the order they were registered.
    std::vector<std::pair<std::string, Resources::Loader>> loaders;  // suffix, loader
    std::unordered_map<std::type_index, Resources::Adapter> adapters;
    std::map<std::string, Entry> cache;                 // by resource path
    std::unordered_map<std::string, std::string> aliases;  // bare name -> resource path found for it
    std::list<Adaptation> adaptations;  // a list: entries are pointed at while unloading
    std::vector<std::string> loading;  // paths being read now (nested prefabs)
};
ResourceState& State() {
    static ResourceState* s = new ResourceState();  // outlives static destruction order
    return *s;
}

// Takes ownership from the unique_ptr. A registered object starts out pinned; a loaded one is
// pinned later, if code asks for it through LoadObject.
Entry MakeEntry(std::unique_ptr<Object> object, bool registered) {
    Entry e;
    e.object = object.release();
    if (e.object) {
        e.slot = e.object->SlotIndex();
        e.generation = e.object->SlotGeneration();
    }
    e.registered = registered;
    e.pinned = registered;
    return e;
}

// Leaves the emptied entry in its container; the caller erases or replaces it.
void Free(Entry& e) {
    if (e.Alive()) delete e.object;
    e.object = nullptr;
}

// Brings different spellings of a path to one cache key: "\Props\Crate/" becomes "Props/Crate".
// Upper and lower case are kept as given.
std::string Normalize(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    while (!p.empty() && p.back() == '/') p.pop_back();
    return p;
}

// The registered suffix a file name ends with (the longest one), or "".
std::string SuffixOf(const std::string& fileName) {
    // The longest match wins. With ".json" and ".prefab.json" both registered, "Crate.prefab.json"
    // gives ".prefab.json". A file name that is nothing but a suffix does not count.
    std::string best;
    for (auto& [suffix, loader] : State().loaders)
        if (fileName.size() > suffix.size() && fileName.ends_with(suffix) && suffix.size() > best.size()) best = suffix;
    return best;
}

const Resources::Loader* LoaderFor(const std::string& suffix) {
    for (auto& [s, loader] : State().loaders)
        if (s == suffix) return &loader;
    return nullptr;
}

// The resource path (relative, without suffix) of a file under the root.
std::string ResourcePathOf(const fs::path& file) {
    // For "Props/Crate.prefab.json" under the root, with that suffix registered, this gives
    // "Props/Crate". An unregistered suffix stays in the result.
    std::string rel = fs::relative(file, State().root).generic_string();
    std::string suffix = SuffixOf(file.filename().string());
    return rel.substr(0, rel.size() - suffix.size());
}

bool IsFile(const fs::path& p) {
    // The error_code form reports an unreadable path as "not a file" instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Every resource file under the root (or a folder of it), ordered by path.
std::vector<fs::path> FilesUnder(const std::string& folder) {
    // A missing folder gives an empty list, and a failed step ends the walk with what was found so
    // far.
    std::vector<fs::path> out;
    fs::path base = folder.empty() ? fs::path(State().root) : fs::path(State().root) / folder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && !SuffixOf(it->path().filename().string()).empty()) out.push_back(it->path());
    }
    // Directory order is unspecified, so sorting makes a bare name pick the same file on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns an entry whose object is alive, or null. Drops a dead entry on the way, so a caller may
// simply load again.
Entry* CachedEntry(const std::string& path) {
    auto& s = State();
    auto it = s.cache.find(path);
    if (it == s.cache.end()) return nullptr;
    if (it->second.Alive()) return &it->second;
    s.cache.erase(it);  // destroyed by hand: read it again
    return nullptr;
}
Object* Cached(const std::string& path) {
    Entry* e = CachedEntry(path);
    return e ? e->object : nullptr;
}

// Which cache entry keeps an object alive: the object itself, an adaptation, or the prefab that
// owns a template object or component.
class Owners {
public:
    // Indexes the live entries as they are now. The pointers stay valid while other entries are
    // erased, because map and list nodes do not move, but entries added later are not known here.
    Owners() {
        auto& s = State();
        for (auto& [path, e] : s.cache) {
            if (!e.Alive()) continue;
            _byObject[e.object] = &e;
            _pathOf[&e] = path;
            // The prefab's root leads to the prefab's entry, which lets Find start from any object
            // inside the template.
            if (auto* prefab = dynamic_cast<Prefab*>(e.object); prefab && prefab->Root()) _byObject[prefab->Root()] = &e;
        }
        for (auto& a : s.adaptations)
            if (a.entry.Alive()) {
                _byObject[a.entry.object] = &a.entry;
                _sourceOf[&a.entry] = a.source;
            }
    }
    Entry* Find(const Object* object) const {
        if (!object) return nullptr;
        if (auto it = _byObject.find(object); it != _byObject.end()) return it->second;
        // Anything else must be part of a template. A component on a prefab's grandchild goes to
        // its game object, then up to the root, and the root gives the prefab's entry. Objects
        // living in a scene stop at the IsTemplate test.
        const GameObject* go = dynamic_cast<const GameObject*>(object);
        if (!go)
            if (auto* c = dynamic_cast<const Component*>(object)) go = c->GetGameObject();
        if (!go || !go->IsTemplate()) return nullptr;
        auto it = _byObject.find(go->GetTransform()->Root()->GetGameObject());
        return it == _byObject.end() ? nullptr : it->second;
    }
    /// For an adaptation: the object it was made from.
    const Object* SourceOf(Entry* e) const {
        auto it = _sourceOf.find(e);
        return it == _sourceOf.end() ? nullptr : it->second;
    }
    std::string PathOf(Entry* e) const {
        if (auto it = _pathOf.find(e); it != _pathOf.end()) return it->second;
        // An adaptation has no path of its own and takes that of the object it was made from.
        if (const Object* source = SourceOf(e)) return PathOf(Find(source));
        return {};
    }

private:
    std::unordered_map<const Object*, Entry*> _byObject;
    std::unordered_map<Entry*, std::string> _pathOf;
    std::unordered_map<Entry*, const Object*> _sourceOf;
};

// Hooks the reset in during static initialization.
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("Resources", [] { Resources::ResetForTests(); }), true);
}  // namespace

const std::string& Resources::Root() { return State().root; }

void Resources::SetRoot(std::string root) {
    auto& s = State();
    // Objects read from the old folder do not belong to the new one.
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        // Registered objects do not come from the folder, so they survive the change of root.
        if (it->second.registered) {
            ++it;
            continue;
        }
        Free(it->second);
        it = s.cache.erase(it);
    }
    // Goes for the adaptations of registered objects too; AdaptTo makes them again when needed.
    for (auto& a : s.adaptations) Free(a.entry);
    s.adaptations.clear();
    // An alias names a path found under the old root, where the same bare name may mean another
    // file in the new one.
    s.aliases.clear();
    s.root = std::move(root);
}

void Resources::RegisterLoader(std::string suffix, Loader loader) {
    auto& s = State();
    // A known suffix has its loader replaced in place, which keeps its position and so its
    // priority in FindFile.
    for (auto& [existing, l] : s.loaders)
        if (existing == suffix) {
            l = std::move(loader);
            return;
        }
    s.loaders.emplace_back(std::move(suffix), std::move(loader));
}

void Resources::RegisterAdapter(const std::type_info& target, Adapter adapter) { State().adapters[std::type_index(target)] = std::move(adapter); }

// Tries an exact file name, then the path with each suffix, then a search by bare name. Returns
// the full file path, or an empty string when nothing fits.
std::string Resources::FindFile(std::string_view request) {
    auto& s = State();
    std::string path = Normalize(request);
    if (path.empty()) return {};
    fs::path root(s.root);
    // An exact file name ("Props/Crate.prefab.json") is accepted too.
    if (!SuffixOf(fs::path(path).filename().string()).empty() && IsFile(root / path)) return (root / path).string();
    // If several files share the path, the suffix registered first decides.
    for (auto& [suffix, loader] : s.loaders)
        if (IsFile(root / (path + suffix))) return (root / (path + suffix)).string();
    // A request that names a folder must match that place exactly; the search below is for bare
    // names.
    if (path.find('/') != std::string::npos) return {};
    // A bare name: the first file of that name in a subfolder, by path order.
    for (auto& file : FilesUnder("")) {
        std::string name = file.filename().string();
        std::string suffix = SuffixOf(name);
        // Comparing lengths demands the whole name. With ".prefab.json" registered, "Crate"
        // matches "Crate.prefab.json" since 17 = 5 + 12, while "Crate2.prefab.json" has 18
        // characters and fails.
        if (name.size() == path.size() + suffix.size() && name.compare(0, path.size(), path) == 0) return file.string();
    }
    return {};
}

std::vector<std::string> Resources::ListPaths(std::string_view folder) {
    auto& s = State();
    std::string f = Normalize(folder);
    // A set keeps the result sorted and lists a path once, even when a registered object and a
    // file share it.
    std::set<std::string> paths;
    for (auto& file : FilesUnder(f)) paths.insert(ResourcePathOf(file));
    for (auto& [path, e] : s.cache)
        if (e.registered && (f.empty() || path.starts_with(f + "/"))) paths.insert(path);
    return {paths.begin(), paths.end()};
}

Object* Resources::LoadObject(std::string_view request) {
    // What the loaded file refers to is loaded through LoadDependency as well and stays unpinned,
    // so it lives as long as something refers to it.
    Object* object = LoadDependency(request);
    if (!object) return nullptr;
    // Code may keep what it loads anywhere (a settings singleton holds it for the whole run), where
    // UnloadUnusedAssets cannot see it: what code asked for stays.
    for (auto& [path, e] : State().cache)
        if (e.object == object) e.pinned = true;
    return object;
}

// Loads without pinning. Returns null when no file, loader or object is found; errors thrown by a
// loader pass through to the caller.
Object* Resources::LoadDependency(std::string_view request) {
    auto& s = State();
    std::string path = Normalize(request);
    if (path.empty()) return nullptr;
    if (Object* hit = Cached(path)) return hit;
    // An alias may outlive its cached object; then the lookup misses and the file is searched for
    // again.
    if (auto alias = s.aliases.find(path); alias != s.aliases.end())
        if (Object* hit = Cached(alias->second)) return hit;

    std::string file = FindFile(path);
    if (file.empty()) return nullptr;
    std::string resourcePath = ResourcePathOf(file);
    // After "Crate" was found as "Props/Crate", the next request for "Crate" skips the directory
    // search.
    if (resourcePath != path) s.aliases[path] = resourcePath;
    // The request may be the first by this spelling for a file already cached. Reading it again
    // would make a second object and overwrite the entry that owns the first.
    if (Object* hit = Cached(resourcePath)) return hit;

    if (std::find(s.loading.begin(), s.loading.end(), resourcePath) != s.loading.end())
        throw FormatException(file + ": '" + resourcePath + "' refers to itself (through the files it includes).");
    const Loader* loader = LoaderFor(SuffixOf(fs::path(file).filename().string()));
    if (!loader) return nullptr;
    // The stack shows which files are being read. If a first prefab includes a second that
    // includes the first, the first path is still here when it is requested again, and the test
    // above throws instead of recursing without end.
    s.loading.push_back(resourcePath);
    std::unique_ptr<Object> object;
    try {
        object = (*loader)(file, resourcePath);
    } catch (...) {
        // A path left behind after a failed read would make later loads of it look like a
        // self-reference.
        s.loading.pop_back();
        throw;
    }
    s.loading.pop_back();
    if (!object) return nullptr;
    if (auto* asset = dynamic_cast<Asset*>(object.get()); asset && asset->ResourcePath().empty()) asset->SetResourcePath(resourcePath);
    if (object->Name().empty()) {
        std::string name = fs::path(resourcePath).filename().string();
        object->SetName(name);
    }
    Object* raw = object.get();
    // Stored after the loader has succeeded, so a failed read leaves no entry and the next request
    // tries again.
    s.cache[resourcePath] = MakeEntry(std::move(object), false);
    return raw;
}

void Resources::Register(std::string path, std::unique_ptr<Object> object) {
    auto& s = State();
    path = Normalize(path);
    if (path.empty()) throw ArgumentException("Resources::Register needs a path.");
    if (!object) throw ArgumentNullException("object");
    if (auto* asset = dynamic_cast<Asset*>(object.get()); asset && asset->ResourcePath().empty()) asset->SetResourcePath(path);
    // The object previously held under this path is deleted, whether loaded or registered, so
    // pointers to it must not be used after this call.
    if (auto it = s.cache.find(path); it != s.cache.end()) Free(it->second);
    s.cache[path] = MakeEntry(std::move(object), true);
}

// Gives the same converted object for the same source and target until it is destroyed or
// unloaded. Returns null when no adapter is registered for the type or the adapter makes nothing.
Object* Resources::AdaptTo(Object* loaded, const std::type_info& target) {
    if (!loaded) return nullptr;
    auto& s = State();
    std::type_index key(target);
    for (auto it = s.adaptations.begin(); it != s.adaptations.end(); ++it) {
        if (it->source != loaded || it->target != key) continue;
        if (it->entry.Alive()) return it->entry.object;
        // The converted object was destroyed by hand, so its record goes and a new one is made
        // below. The loop must end here, as erasing invalidates the iterator.
        s.adaptations.erase(it);
        break;
    }
    auto adapter = s.adapters.find(key);
    if (adapter == s.adapters.end()) return nullptr;
    auto made = adapter->second(*loaded);
    if (!made) return nullptr;
    if (auto* asset = dynamic_cast<Asset*>(made.get()); asset && asset->ResourcePath().empty())
        if (auto* source = dynamic_cast<Asset*>(loaded)) asset->SetResourcePath(source->ResourcePath());
    if (made->Name().empty()) made->SetName(loaded->Name());
    Object* raw = made.get();
    s.adaptations.push_back({loaded, key, MakeEntry(std::move(made), false)});
    return raw;
}

std::string Resources::PathOf(const Object* object) {
    // Built anew for each call, so the cost grows with the number of cached objects.
    Owners owners;
    Entry* e = owners.Find(object);
    return e ? owners.PathOf(e) : std::string();
}

// Marks, then sweeps. Pinned entries, adaptations of pinned sources and the references in loaded
// scenes are the starting points; references are followed until nothing new turns up, and unmarked
// entries are freed. Only reflected fields are followed, so a pointer kept elsewhere does not hold
// an unpinned asset.
void Resources::UnloadUnusedAssets() {
    auto& s = State();
    Owners owners;
    std::unordered_set<Entry*> kept;
    std::vector<Entry*> toWalk;
    std::function<void(Entry*)> keep = [&](Entry* e) {
        // A failed insert means the entry was already marked, which ends the walk when assets
        // refer to each other in a circle.
        if (!e || !e->Alive() || !kept.insert(e).second) return;
        toWalk.push_back(e);
        // A kept adaptation keeps its source too, because it may point into it.
        if (const Object* source = owners.SourceOf(e)) keep(owners.Find(source));
    };
    auto onReference = [&](ReferenceValue& ref) { keep(owners.Find(ref.Get())); };
    auto walkHierarchy = [&](GameObject* root) {
        root->ForEachInHierarchy([&](GameObject* go) {
            for (auto& c : go->Components()) detail::ForEachReference([&](FieldVisitor& v) { c->Fields(v); }, onReference);
            return true;
        });
    };

    for (auto& [path, e] : s.cache)
        if (e.pinned) keep(&e);
    // Code that holds a pinned source may also hold what was adapted from it.
    for (auto& a : s.adaptations)
        if (Entry* source = owners.Find(a.source); source && source->pinned) keep(&a.entry);
    for (Scene* scene : SceneManager::LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) walkHierarchy(root);
    // Each marked entry is walked once for its own references, and keep may add more entries while
    // the loop runs.
    while (!toWalk.empty()) {
        Entry* e = toWalk.back();
        toWalk.pop_back();
        if (auto* prefab = dynamic_cast<Prefab*>(e->object)) {
            // A prefab's references sit in the components of its template; other assets list them
            // in their own fields.
            if (prefab->Root()) walkHierarchy(prefab->Root());
        } else if (auto* asset = dynamic_cast<Asset*>(e->object)) {
            detail::ForEachReference([&](FieldVisitor& v) { asset->Fields(v); }, onReference);
        }
    }

    // Adaptations first: they may point at the objects they were made from.
    for (auto it = s.adaptations.begin(); it != s.adaptations.end();) {
        if (kept.count(&it->entry)) {
            ++it;
            continue;
        }
        Free(it->entry);
        it = s.adaptations.erase(it);
    }
    // Everything unmarked goes, including entries whose object was already destroyed by hand: keep
    // refuses those, and Free does not delete them again.
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        if (kept.count(&it->second)) {
            ++it;
            continue;
        }
        Free(it->second);
        it = s.cache.erase(it);
    }
    // Aliases may name entries that are gone; the next bare request finds its file again.
    s.aliases.clear();
#if defined(__GLIBC__)
    // What a level or a screen freed goes back to the system: the allocator keeps the pages of a
    // peak otherwise, and the resident set would stay at the largest level played so far.
    malloc_trim(0);
#endif
}

void Resources::ResetForTests() {
    // Frees registered and pinned objects as well and restores the default root. Loaders and
    // adapters stay registered.
    auto& s = State();
    for (auto& a : s.adaptations) Free(a.entry);
    s.adaptations.clear();
    for (auto& [path, e] : s.cache) Free(e);
    s.cache.clear();
    s.aliases.clear();
    s.loading.clear();
    s.root = std::string(GLOWSHOT_ASSETS_DIR) + "/resources";
}

// Returns false with a message in error instead of throwing, so the JSON reader can add the place
// of the reference.
bool Resources::ResolveReference(std::string_view text, ReferenceValue& field, std::string& error) {
    if (!text.starts_with("res:")) {
        error = "expected a resource reference ('res:Path') or null";
        return false;
    }
    // Drops the four characters of "res:", so "res:Props/Crate" asks for "Props/Crate".
    const std::string path(text.substr(4));
    Object* loaded = nullptr;
    try {
        // Not pinned: the asset lives as long as something reachable refers to it.
        loaded = LoadDependency(path);
    } catch (const std::exception& e) {
        // The referenced file's own error, naming that file and the place in it.
        error = e.what();
        return false;
    }
    if (!loaded) {
        error = "missing asset '" + path + "'";
        return false;
    }
    // Set refuses an object of the wrong type, so the tries go from the loaded object itself to a
    // prefab's root object and last to an adapted object. A field for a game object thus accepts a
    // prefab's path.
    if (field.Set(loaded)) return true;
    if (auto* prefab = dynamic_cast<Prefab*>(loaded); prefab && prefab->Root() && field.Set(prefab->Root())) return true;
    if (Object* adapted = AdaptTo(loaded, field.TargetType()); adapted && field.Set(adapted)) return true;
    error = "'" + std::string(text) + "' is of type " + std::string(loaded->TypeName()) + ", not " + field.TypeName();
    return false;
}

}  // namespace Engine
