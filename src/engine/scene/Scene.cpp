#include "engine/scene/Scene.h"

#include <algorithm>

namespace Engine {

Scene::Scene(std::string name, std::string path, int handle) : _name(std::move(name)), _path(std::move(path)), _handle(handle) {}
Scene::~Scene() { DestroyAllRoots(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (auto& r : _roots) out.push_back(r.get());
    return out;
}

void Scene::InsertRoot(std::unique_ptr<GameObject> object, int index) {
    if (index < 0 || index > static_cast<int>(_roots.size()))
        _roots.push_back(std::move(object));
    else
        _roots.insert(_roots.begin() + index, std::move(object));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](auto& r) { return r.get() == object; });
    if (it == _roots.end()) return nullptr;
    auto out = std::move(*it);
    _roots.erase(it);
    return out;
}

int Scene::RootIndex(const GameObject* object) const {
    for (std::size_t i = 0; i < _roots.size(); ++i)
        if (_roots[i].get() == object) return static_cast<int>(i);
    return -1;
}

void Scene::MoveRoot(GameObject* object, int index) {
    auto item = TakeRoot(object);
    if (!item) return;
    index = std::clamp(index, 0, static_cast<int>(_roots.size()));
    _roots.insert(_roots.begin() + index, std::move(item));
}

void Scene::DestroyAllRoots() {
    // The roots leave the scene first and are destroyed together: destroying them one by one would
    // search the root list once per root. Hooks may make new objects in the scene while it is being
    // emptied, so repeat until it stays empty.
    for (int guard = 0; guard < 16 && !_roots.empty(); ++guard) {
        auto roots = std::move(_roots);
        _roots.clear();
        for (auto& root : roots) root->RunDestroyHooks();
        roots.clear();
    }
    _roots.clear();
}

}  // namespace Engine
