/*
 * Keeps a scene's roots in an ordered list where each object remembers its own position, and
 * passes the object model's scene lookups to installed hooks. Taking a root out of the middle
 * leaves a null entry, so the other positions stay right. Compact closes these gaps before the
 * list is read or a root is inserted.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {

Scene::Scene(std::string name, std::string path, int handle) : _name(std::move(name)), _path(std::move(path)), _handle(handle) {}
Scene::~Scene() { DestroyAllRoots(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    Compact();
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (auto& r : _roots) out.push_back(r.get());
    return out;
}

void Scene::Compact() const {
    if (_holes == 0) return;
    std::erase(_roots, nullptr);
    _holes = 0;
    Renumber(0);
}

// Entries from this position on must not be null, so holes are closed first.
void Scene::Renumber(std::size_t from) const {
    for (std::size_t i = from; i < _roots.size(); ++i) _roots[i]->_rootIndex = i;
}

void Scene::InsertRoot(std::unique_ptr<GameObject> object, int index) {
    Compact();
    // Any index out of range, -1 included, appends.
    if (index < 0 || index >= static_cast<int>(_roots.size())) {
        object->_rootIndex = _roots.size();
        _roots.push_back(std::move(object));
    } else {
        _roots.insert(_roots.begin() + index, std::move(object));
        Renumber(static_cast<std::size_t>(index));
    }
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    std::size_t i = object->_rootIndex;
    // The remembered position is only a hint: on a mismatch the list is searched.
    if (i >= _roots.size() || _roots[i].get() != object) {
        auto it = std::find_if(_roots.begin(), _roots.end(), [&](auto& r) { return r.get() == object; });
        if (it == _roots.end()) return nullptr;
        i = static_cast<std::size_t>(it - _roots.begin());
    }
    auto out = std::move(_roots[i]);
    // From [A, B, C], taking B leaves [A, null, C]; taking C then drops both tail entries and the
    // hole count returns to 0.
    if (i + 1 == _roots.size()) {
        _roots.pop_back();
        while (_holes > 0 && !_roots.empty() && !_roots.back()) _roots.pop_back(), --_holes;
    } else {
        ++_holes;
    }
    return out;
}

int Scene::RootIndex(const GameObject* object) const {
    Compact();
    std::size_t i = object->_rootIndex;
    return i < _roots.size() && _roots[i].get() == object ? static_cast<int>(i) : -1;
}

void Scene::MoveRoot(GameObject* object, int index) {
    auto item = TakeRoot(object);
    if (!item) return;
    Compact();
    // The object is already out, so the index counts the others: moving A to 1 in [A, B, C] gives
    // [B, A, C]. Negative means the front here, not the end.
    index = std::clamp(index, 0, static_cast<int>(_roots.size()));
    InsertRoot(std::move(item), index);
}

void Scene::DestroyAllRoots() {
    // The roots leave the scene first and are destroyed together: destroying them one by one would
    // search the root list once per root. Hooks may make new objects in the scene while it is being
    // emptied, so repeat until it stays empty.
    for (int guard = 0; guard < 16 && !_roots.empty(); ++guard) {
        Compact();
        auto roots = std::move(_roots);
        _roots.clear();
        // All the hooks run before this list frees its roots.
        for (auto& root : roots) root->RunDestroyHooks();
        roots.clear();
    }
    _roots.clear();
}

namespace {
SceneDirectory::Hooks& Directory() {
    static SceneDirectory::Hooks hooks;
    return hooks;
}
}  // namespace

void SceneDirectory::Install(const Hooks& hooks) { Directory() = hooks; }
Scene* SceneDirectory::ForNewObjects() { return Directory().forNewObjects ? Directory().forNewObjects() : nullptr; }
std::vector<Scene*> SceneDirectory::Loaded() { return Directory().loaded ? Directory().loaded() : std::vector<Scene*>{}; }
Scene* SceneDirectory::Active() { return Directory().active ? Directory().active() : nullptr; }

}  // namespace Engine
