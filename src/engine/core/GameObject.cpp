/*
 * Builds, moves, activates and destroys the nodes of a scene tree. A single node that is new or
 * moved passes through Adopt, which hands its owning pointer to a parent or scene, sets the scene
 * pointer down the subtree and only then lets RefreshActivation run hooks. Removal goes the other
 * way: DestroyNow runs the hooks while the node is still in place, then Detach gives back the
 * owning pointer and the subtree is freed. Hooks can change the lists being walked, so the loops
 * that run them go by index.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/DestroyQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

// The Transform goes in first, so it holds slot 0 of _components; ReplaceTransform writes to that
// slot without searching.
GameObject::GameObject(std::string name) {
    SetName(std::move(name));
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    transform->AttachTo(this);
    _components.push_back(std::move(transform));
    ComponentsChanged();
}

void GameObject::ComponentsChanged() {
    // One counter serves all objects: two new objects in a row get 1 and 2, where a counter in
    // each object would give both 1.
    static std::uint64_t counter = 0;
    _componentsVersion = ++counter;
}

GameObject::~GameObject() {
    // Children first, then components; hooks have already run (or never will, for templates).
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    if (parent) {
        GameObject* p = parent->GetGameObject();
        return Adopt(std::move(object), p->GetScene(), p);
    }
    return Adopt(std::move(object), SceneDirectory::ForNewObjects());
}

namespace {
Scene* creatingScene = nullptr;
}
CreatingScene::CreatingScene(Scene* scene) : _previous(creatingScene) { creatingScene = scene; }
CreatingScene::~CreatingScene() { creatingScene = _previous; }
Scene* CreatingScene::Current() { return creatingScene; }

std::unique_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

void GameObject::SetLayer(int layer) { _layer = std::clamp(layer, 0, 31); }

// Climbs to the root and stops at the first inactive node. A template counts as inactive whatever
// its flags say, because it has no scene.
bool GameObject::ActiveInHierarchy() const {
    if (!_scene) return false;
    for (const GameObject* go = this; go; go = go->_parent)
        if (!go->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActivation();
}

// Works out the activeness above this node once and passes it down, so the walk need not climb to
// the root for each descendant.
void GameObject::RefreshActivation() {
    if (!_scene) return;
    bool parentActive = !_parent || _parent->ActiveInHierarchy();
    // Walk the subtree with the activeness passed down; components may change lists as they wake.
    struct Walker {
        static void Run(GameObject* go, bool parentActive) {
            bool active = parentActive && go->_activeSelf;
            ObjectStamp stamp(go);
            for (std::size_t i = 0; i < go->_components.size(); ++i) {
                go->_components[i]->UpdateActivation(active);
                if (!stamp.Alive()) return;  // a hook destroyed the object
            }
            // _activeSelf is read again because a hook above may have switched this object off
            // after active was computed.
            for (std::size_t i = 0; i < go->_children.size(); ++i) Run(go->_children[i].get(), active && go->_activeSelf);
        }
    };
    Walker::Run(this, parentActive);
}

// The component is owned and listed before UpdateActivation, so a lookup from its Awake already
// finds it. Outside a scene no hook runs.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->AttachTo(this);
    _components.push_back(std::move(component));
    ComponentsChanged();
    if (_scene) raw->UpdateActivation(ActiveInHierarchy());
    return raw;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) throw ArgumentNullException("component");
    if (auto* t = dynamic_cast<Transform*>(component.get())) {
        component.release();
        ReplaceTransform(std::unique_ptr<Transform>(t));
        return t;
    }
    return Attach(std::move(component));
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info || info->category != TypeCategory::Component || !info->create)
        throw ArgumentException("Unknown component type '" + std::string(typeName) + "'.");
    auto object = info->create();
    auto* component = dynamic_cast<Component*>(object.get());
    if (!component) throw ArgumentException("Type '" + std::string(typeName) + "' is not a component.");
    // Released only once the cast has succeeded; on the throw above, object still owns the
    // instance and frees it.
    object.release();
    return AddComponent(std::unique_ptr<Component>(component));
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    Transform* old = _transform;
    transform->_localPosition = old->_localPosition;
    transform->_localRotation = old->_localRotation;
    transform->_localScale = old->_localScale;
    transform->AttachTo(this);
    // Set before slot 0 is overwritten: the move below empties the local pointer, and the
    // assignment frees the old Transform.
    _transform = transform.get();
    _components[0] = std::move(transform);  // frees the old one
    ComponentsChanged();
    _transform->MarkDirty();
    if (_scene) _transform->UpdateActivation(ActiveInHierarchy());
}

// Ignores a component that is not on this object. The hook runs while the component is still
// listed, and the erase follows only if the hook has not already removed it.
void GameObject::DestroyComponent(Component* component) {
    if (component == _transform) {
        Debug::LogError("Destroying the transform component is not permitted. Destroy the game object instead.");
        return;
    }
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& c) { return c.get() == component; });
    if (it == _components.end()) return;
    DestroyQueue::Forget(component);
    component->RunOnDestroy();
    // Hooks may have changed the list; find it again.
    it = std::find_if(_components.begin(), _components.end(), [&](auto& c) { return c.get() == component; });
    if (it != _components.end()) {
        _components.erase(it);
        ComponentsChanged();
    }
}

// The flag stops a second run when a hook destroys the same object again. An object's own
// components come before its children, which gives the parent-first order.
void GameObject::RunDestroyHooks() {
    if (_destroying) return;
    _destroying = true;
    MarkDestroyRequested();
    DestroyQueue::Forget(this);
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->RunOnDestroy();
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RunDestroyHooks();
}

void GameObject::DestroyNow() {
    if (!_parent && !_scene) {
        // A template root belongs to its prefab (or to the caller who made it).
        Debug::LogError("'" + Name() + "' is a template outside any scene (a prefab's root) and is kept; destroy its copies instead.");
        return;
    }
    RunDestroyHooks();
    // The object is unlinked only after its hooks ran in place. The reset frees this object and
    // its subtree, so nothing may touch a member afterwards.
    auto self = Detach();
    self.reset();
}

// Passes ownership to the caller, so dropping the result deletes the object. The result is null
// for a template root, which no list here owns. A child keeps its old _scene value, so a caller
// that keeps the object must set it again, as Adopt does.
std::unique_ptr<GameObject> GameObject::Detach() {
    std::unique_ptr<GameObject> self;
    if (_parent) {
        auto& siblings = _parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
        if (it != siblings.end()) {
            self = std::move(*it);
            siblings.erase(it);
        }
        _parent = nullptr;
    } else if (_scene) {
        self = _scene->TakeRoot(this);
    }
    return self;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& c : _children) c->SetSceneRecursive(scene);
}

// A parent's scene wins over newScene. siblingIndex applies after the object has left its old
// place: with children A, B, C, moving A to index 1 under the same parent first leaves B, C and
// then gives B, A, C.
void GameObject::MoveTo(GameObject* newParent, Scene* newScene, int siblingIndex) {
    if (newParent == this) return;
    if (newParent && newParent->_transform->IsChildOf(_transform)) {
        Debug::LogError("Cannot make '" + Name() + "' a child of its own descendant '" + newParent->Name() + "'.");
        return;
    }
    if (newParent) newScene = newParent->_scene;
    bool wasTemplateOwned = !_parent && !_scene;
    if (wasTemplateOwned) {
        Debug::LogError("MoveTo on an unowned template; use Adopt.");
        return;
    }
    auto self = Detach();
    self.release();
    Adopt(std::unique_ptr<GameObject>(this), newScene, newParent, siblingIndex);
}

// An index below 0 or past the end appends: under a parent with three children, 1 makes the object
// second and 5 makes it last. Activation comes after the list, scene and transform are updated, so
// hooks see the final position.
GameObject* GameObject::Adopt(std::unique_ptr<GameObject> object, Scene* scene, GameObject* parent, int siblingIndex) {
    GameObject* raw = object.get();
    if (parent) {
        raw->_parent = parent;
        auto& siblings = parent->_children;
        if (siblingIndex < 0 || siblingIndex > static_cast<int>(siblings.size()))
            siblings.push_back(std::move(object));
        else
            siblings.insert(siblings.begin() + siblingIndex, std::move(object));
        scene = parent->_scene;
    } else {
        raw->_parent = nullptr;
        // A root needs a scene to own it; a template root stays with whoever holds it.
        if (!scene) throw ArgumentNullException("scene");
        scene->InsertRoot(std::move(object), siblingIndex);
    }
    raw->SetSceneRecursive(scene);
    raw->_transform->MarkDirty();
    raw->_transform->OnParentChanged();
    if (scene) raw->RefreshActivation();
    return raw;
}

void GameObject::AdoptAll(std::vector<std::unique_ptr<GameObject>> roots, Scene* scene) {
    // Refs rather than raw pointers: activating one root may destroy a later one, whose Ref then
    // tests false and is skipped.
    std::vector<Ref<GameObject>> adopted;
    for (auto& root : roots) {
        GameObject* raw = root.get();
        raw->_parent = nullptr;
        scene->InsertRoot(std::move(root));
        raw->SetSceneRecursive(scene);
        raw->_transform->MarkDirty();
        adopted.emplace_back(raw);
    }
    for (auto& r : adopted)
        if (r) r->RefreshActivation();
}

int GameObject::SiblingIndexInternal() const {
    if (_parent) {
        auto& s = _parent->_children;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i].get() == this) return static_cast<int>(i);
        return -1;
    }
    return _scene ? _scene->RootIndex(this) : 0;
}

void GameObject::SetSiblingIndexInternal(int index) {
    if (_parent) {
        auto& s = _parent->_children;
        int current = SiblingIndexInternal();
        if (current < 0) return;
        // The limit is the last place, because the insert follows the erase. With A, B, C, D,
        // moving A to 2 first leaves B, C, D and then gives B, C, A, D, so index is the final
        // position.
        index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
        auto item = std::move(s[current]);
        s.erase(s.begin() + current);
        s.insert(s.begin() + index, std::move(item));
    } else if (_scene) {
        _scene->MoveRoot(this, index);
    }
}

static GameObject* FindPathUnder(GameObject* root, std::string_view path) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    if (root->Name() != head) return nullptr;
    if (slash == std::string_view::npos) return root;
    Transform* t = root->GetTransform()->Find(path.substr(slash + 1));
    return t ? t->GetGameObject() : nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    // Tested before the leading slash is removed, so "/Arena" counts as a path and matches only
    // roots, while "Arena" matches at any depth.
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    std::string_view path = nameOrPath;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    for (Scene* scene : SceneDirectory::Loaded()) {
        for (auto& root : scene->Roots()) {
            GameObject* found = nullptr;
            if (isPath) {
                found = FindPathUnder(root.get(), path);
            } else {
                root->ForEachInHierarchy([&](GameObject* go) {
                    // Returning false skips only this node's children, so found is tested too;
                    // otherwise a later sibling could replace the first match.
                    if (found || !go->_activeSelf) return false;
                    if (go->Name() == nameOrPath) {
                        found = go;
                        return false;
                    }
                    return true;
                });
            }
            // A path can lead to an inactive object; that match is passed over and the next root
            // is tried.
            if (found && found->ActiveInHierarchy()) return found;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* scene : SceneDirectory::Loaded())
        for (auto& root : scene->Roots())
            root->ForEachInHierarchy([&](GameObject* go) {
                if (!go->_activeSelf) return false;
                if (go->_tag == tag) out.push_back(go);
                return true;
            });
    return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

}  // namespace Engine
