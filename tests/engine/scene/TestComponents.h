#pragma once
// Components and an asset type used by the scene tests. They record their hooks, and what they could
// see when Awake ran, so that tests can check that fields and references were in place by then.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture.h"

namespace SceneTests {

using namespace Engine;

class Probe;

/// Every hook call as "label.Hook", in order, over all probes.
std::vector<std::string>& Calls();

class TestSettings : public Asset {
public:
    int _level = 0;
    std::string _title;
    Ref<Sprite> _icon;
    Ref<TestSettings> _next;
    Ref<GameObject> _prefab;
    void Fields(FieldVisitor& v) override {
        Asset::Fields(v);
        v("_level", _level);
        v("_title", _title);
        v("_icon", _icon);
        v("_next", _next);
        v("_prefab", _prefab);
    }
};

/// A reference kept inside a nested struct, to check that remapping reaches it.
struct Link {
    Ref<Probe> probe;
    float weight = 0;
    void Fields(FieldVisitor& v) {
        v("probe", probe);
        v("weight", weight);
    }
};

class Probe : public Behaviour {
public:
    std::string _label = "probe";
    float _speed = 1;
    int _count = 0;
    Ref<GameObject> _target;
    Ref<Probe> _peer;
    Ref<Transform> _anchor;
    std::vector<Link> _links;
    Ref<TestSettings> _settings;
    Ref<GameObject> _prefab;
    Ref<Sprite> _icon;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("_label", _label);
        v("_speed", _speed);
        v("_count", _count);
        v("_target", _target);
        v("_peer", _peer);
        v("_anchor", _anchor);
        v("_links", _links);
        v("_settings", _settings);
        v("_prefab", _prefab);
        v("_icon", _icon);
    }

    // What the hooks saw.
    int fieldsLoaded = 0;
    int awakeCount = 0;
    int fieldsLoadedBeforeAwake = -1;
    bool peerLiveAtAwake = false;  // the peer was set and in a scene
    std::size_t probesVisibleAtAwake = 0;

    void OnFieldsLoaded() override { ++fieldsLoaded; }
    void Awake() override;
    void OnEnable() override { Calls().push_back(_label + ".OnEnable"); }
    void OnDisable() override { Calls().push_back(_label + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(_label + ".OnDestroy"); }
};

/// Makes a root object in each of Awake, OnEnable and Start ("<label>.Awake"...), and in Start also
/// an instance of its prefab, as a level's spawn points and parties do.
class Spawner : public Behaviour {
public:
    std::string _label = "spawner";
    Ref<GameObject> _prefab;
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("_label", _label);
        v("_prefab", _prefab);
    }
    void Awake() override;
    void OnEnable() override;
    void Start() override;
};

/// A plain component with a value, for overrides of a second component type.
class Mover : public Component {
public:
    Vector3 _velocity{0, 0, 0};
    void Fields(FieldVisitor& v) override {
        Component::Fields(v);
        v("_velocity", _velocity);
    }
};

/// A transform with a field of its own, standing in for the UI's RectTransform.
class WideTransform : public Transform {
public:
    float _width = 0;
    void Fields(FieldVisitor& v) override {
        Transform::Fields(v);
        v("_width", _width);
    }
};

/// Not registered: Instantiate cannot make one.
class Unregistered : public Component {};

}  // namespace SceneTests
