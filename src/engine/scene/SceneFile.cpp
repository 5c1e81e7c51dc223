/*
 * Turns scene and prefab JSON into GameObject templates and writes hierarchies back in the same
 * form. Reading goes from ReadText through ParseDocument, which checks the single top member, to a
 * Reader that builds the hierarchy and queues its field values, then sets them in Apply once the
 * ids of the whole file are known. The queue points into the parsed document, so that document has
 * to stay alive and unchanged until Apply returns. Writing also takes two steps: the Writer's
 * constructor gives ids to the objects that are pointed at, then ObjectJson emits the tree and
 * uses those ids. A static initializer hands the scene reader to SceneManager.
 */
#include "engine/scene/SceneFile.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Exceptions.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonSerializer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"

namespace Engine {
namespace {
using json = Json::OrderedJson;

// How a value is named in messages, as the serializer names it.
template <class J>
std::string Found(const J& j) {
    return Json::DescribeValue(j);
}

std::string Member(const std::string& path, std::string_view key) { return Json::MemberPath(path, key); }
// Extends a JSON path by an array position counted from zero, so the third root object is reported
// as "$.objects[2]".
std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// One file being read. Pass one builds every object and component as templates and records the
// fields to set; pass two sets them, so "@id" references can point anywhere in the file.
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& path, const std::string& message) const { Json::ThrowReadError(_file, path, message); }

    // Builds one object and, through ReadChildren, its whole subtree. A "prefab" member switches
    // to ReadInstance, which accepts "overrides" as well; on a plain object that member is
    // rejected as unknown. Field values are not set here but queued for Apply. If anything below
    // fails, the exception destroys the unfinished object through its unique_ptr.
    std::unique_ptr<GameObject> ReadObject(const json& j, const std::string& path, const std::string& defaultName = "GameObject") {
        RequireObject(j, path);
        if (j.contains("prefab")) return ReadInstance(j, path);
        CheckMembers(j, path, {"name", "id", "tag", "layer", "active", "transform", "components", "children"});
        auto go = GameObject::CreateTemplate(j.contains("name") ? String(j["name"], Member(path, "name")) : defaultName);
        ReadId(j, *go, path);
        ReadProperties(j, *go, path);
        // The transform's fields go first: a RectTransform entry among the components replaces the
        // transform, and the pending entry follows whichever transform the object ends up with.
        if (j.contains("transform")) _pending.push_back({&j["transform"], go.get(), nullptr, Member(path, "transform")});
        // Belongs to this one object: it lets ReadComponents refuse a second transform entry in
        // the same list.
        bool hasTransformEntry = false;
        if (j.contains("components")) ReadComponents(j["components"], *go, Member(path, "components"), hasTransformEntry);
        if (j.contains("children")) ReadChildren(j["children"], *go, Member(path, "children"));
        return go;
    }

    /// Sets every recorded field, then tells each component its fields are in place.
    void Apply() {
        Json::ReadOptions options;
        options.strict = true;
        options.fileName = _file;
        options.resolveReference = [this](const nlohmann::json& value, ReferenceValue& field, std::string& error) { return Resolve(value, field, error); };
        for (auto& p : _pending) {
            // The owner's transform is looked up now and not when the entry was queued, because a
            // component entry may have replaced it in between and a stored pointer would be left
            // dangling.
            Component* target = p.component ? p.component : p.owner->GetTransform();
            // Pass one queues "transform" and "fields" without looking at their kind, so a value
            // that is not an object is caught here.
            RequireObject(*p.fields, p.path);
            // The serializer reads a rotation as [x, y, z, w] or as three Euler angles.
            detail::ObjectFields fields(*target);
            // Entries run in the order they were queued, so when two of them set the same field
            // the later one wins. An override therefore beats the "fields" of a component entry of
            // the same instance.
            Json::PopulateValue(*p.fields, fields, options, p.path);
            // Covers an object that has a "transform" member but no "components", whose transform
            // was not recorded in pass one.
            Loaded(target);
        }
        // Runs after the last field is set, so a hook that follows a reference to another object
        // of the file finds that object's fields filled in too.
        for (Component* c : _loaded) SafeInvoke([&] { c->OnFieldsLoaded(); });
    }

private:
    struct Pending {
        // Points into the parsed document and does not own it.
        const json* fields;
        GameObject* owner;
        Component* component;  // nullptr: the owner's transform
        std::string path;
    };

    // ---- building ----

    std::unique_ptr<GameObject> ReadInstance(const json& j, const std::string& path) {
        // Checked before the prefab is loaded, so a misspelled member is reported ahead of a
        // missing prefab.
        CheckMembers(j, path, {"prefab", "name", "id", "tag", "layer", "active", "transform", "overrides", "components", "children"});
        const std::string prefabPath = String(j["prefab"], Member(path, "prefab"));
        // A broken prefab file throws its own error, naming that file and the place in it.
        Object* loaded = Resources::LoadDependency(prefabPath);
        // A null result means no file matches the path. It is reported at the "prefab" member of
        // the file being read, since no prefab file exists to blame.
        if (!loaded) Fail(Member(path, "prefab"), "missing prefab '" + prefabPath + "'");
        auto* prefab = dynamic_cast<Prefab*>(loaded);
        if (!prefab || !prefab->Root()) Fail(Member(path, "prefab"), "'" + prefabPath + "' is not a prefab");
        // The loaded prefab is the cached template that other users share, so the changes below go
        // to a copy of it.
        auto go = InstantiateTemplate(*prefab->Root());
        if (j.contains("name")) go->SetName(String(j["name"], Member(path, "name")));
        ReadId(j, *go, path);
        ReadProperties(j, *go, path);
        if (j.contains("transform")) _pending.push_back({&j["transform"], go.get(), nullptr, Member(path, "transform")});
        // Added components come before overrides, so that a replaced transform is the one overridden.
        bool hasTransformEntry = false;
        if (j.contains("components")) ReadComponents(j["components"], *go, Member(path, "components"), hasTransformEntry);
        // Overrides are looked up before this file's own children are attached, so a path can
        // reach objects that came with the prefab but not ones added under "children".
        if (j.contains("overrides")) {
            const std::string opath = Member(path, "overrides");
            const json& list = RequireArray(j["overrides"], opath);
            for (std::size_t i = 0; i < list.size(); ++i) ReadOverride(list[i], *go, prefabPath, Index(opath, i));
        }
        if (j.contains("children")) ReadChildren(j["children"], *go, Member(path, "children"));
        return go;
    }

    // Changes one object inside a fresh prefab copy. Name, tag, layer and active state take effect
    // at once, while component fields are queued for Apply because they may hold references to ids
    // that have not been read yet.
    void ReadOverride(const json& o, GameObject& instance, const std::string& prefabPath, const std::string& path) {
        RequireObject(o, path);
        CheckMembers(o, path, {"path", "type", "enabled", "fields", "name", "active", "tag", "layer"});
        std::string childPath = o.contains("path") ? String(o["path"], Member(path, "path")) : std::string();
        Transform* t = instance.GetTransform()->Find(childPath);
        if (!t) Fail(Member(path, "path"), "no object '" + childPath + "' in prefab '" + prefabPath + "'");
        GameObject& target = *t->GetGameObject();
        if (o.contains("name")) target.SetName(String(o["name"], Member(path, "name")));
        ReadProperties(o, target, path);
        // Without a type there is no component to choose, so the entry may change the object's own
        // properties but not "fields" or "enabled".
        if (!o.contains("type")) {
            if (o.contains("fields") || o.contains("enabled")) Fail(path, "an override of fields needs a 'type'");
            return;
        }
        const std::string typeName = String(o["type"], Member(path, "type"));
        const TypeInfo* info = ComponentType(typeName, Member(path, "type"));
        Component* component = nullptr;
        // The first match wins. If the object has two components of the same type, the override
        // goes to the one that comes first in Components().
        for (auto& c : target.Components())
            if (info->isInstance && info->isInstance(c.get())) {
                component = c.get();
                break;
            }
        if (!component)
            Fail(Member(path, "type"), "'" + (childPath.empty() ? target.Name() : childPath) + "' of prefab '" + prefabPath +
                                           "' has no component of type '" + typeName + "'");
        if (o.contains("enabled")) component->SetEnabled(Bool(o["enabled"], Member(path, "enabled")));
        // Queued with the component itself, so Apply does not fall back to the owner's transform.
        if (o.contains("fields")) _pending.push_back({&o["fields"], &target, component, Member(path, "fields")});
        Loaded(component);
    }

    // Creates the listed components in file order. Each entry's type is checked for being known, a
    // component and creatable before anything is attached. The id, enabled state and queued fields
    // then go to the component the object really holds, which for a transform may be the existing
    // one.
    void ReadComponents(const json& list, GameObject& go, const std::string& path, bool& hasTransformEntry) {
        RequireArray(list, path);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string cpath = Index(path, i);
            const json& c = list[i];
            RequireObject(c, cpath);
            CheckMembers(c, cpath, {"type", "id", "enabled", "fields"});
            if (!c.contains("type")) Fail(cpath, "missing member 'type'");
            const std::string typeName = String(c["type"], Member(cpath, "type"));
            const TypeInfo* info = ComponentType(typeName, Member(cpath, "type"));
            if (!info->create) Fail(Member(cpath, "type"), "component type '" + typeName + "' cannot be created");
            std::unique_ptr<Object> made = info->create();
            auto* raw = dynamic_cast<Component*>(made.get());
            if (!raw) Fail(Member(cpath, "type"), "'" + typeName + "' is not a component type");
            // Ownership moves from the Object pointer to a Component pointer. The cast is checked
            // while "made" still owns the object, so a failure above frees it, and nothing between
            // the release and the new owner can throw.
            made.release();
            std::unique_ptr<Component> component(raw);
            Component* added = nullptr;
            if (auto* t = dynamic_cast<Transform*>(raw)) {
                // The flag is set by entries of this list, not by the transform the object was
                // created with, so a first transform entry is accepted and a second one fails.
                if (hasTransformEntry) Fail(Member(cpath, "type"), "an object has one transform; '" + typeName + "' is a second one");
                hasTransformEntry = true;
                // Compares exact types. On a match the existing transform receives the fields, and
                // the newly made one is destroyed at the end of this pass of the loop.
                if (typeid(*go.GetTransform()) == typeid(*t))
                    added = go.GetTransform();  // already of that type: set its fields
                else
                    added = go.AddComponent(std::move(component));
            } else {
                added = go.AddComponent(std::move(component));
            }
            // The id must name "added" and not "raw", because for a matching transform "raw" is
            // the object about to be destroyed.
            if (c.contains("id")) RegisterId(c["id"], added, Member(cpath, "id"));
            if (c.contains("enabled")) added->SetEnabled(Bool(c["enabled"], Member(cpath, "enabled")));
            if (c.contains("fields")) _pending.push_back({&c["fields"], &go, added, Member(cpath, "fields")});
            Loaded(added);
        }
        // Recorded after the loop, when a replacement has already happened. If the transform had
        // its own entry it is in the set already and is not recorded again.
        Loaded(go.GetTransform());
    }

    void ReadChildren(const json& list, GameObject& parent, const std::string& path) {
        RequireArray(list, path);
        // Each child is read in full, including its own children, before it is attached. A child
        // may itself be a prefab instance. Ids and queued fields go into the same Reader, so they
        // are shared across the whole file.
        for (std::size_t i = 0; i < list.size(); ++i) GameObject::Adopt(ReadObject(list[i], Index(path, i)), nullptr, &parent);
    }

    void ReadId(const json& j, GameObject& go, const std::string& path) {
        if (j.contains("id")) RegisterId(j["id"], &go, Member(path, "id"));
    }

    void ReadProperties(const json& j, GameObject& go, const std::string& path) {
        if (j.contains("tag")) {
            const std::string tag = String(j["tag"], Member(path, "tag"));
            // A project that declares no tags accepts any tag; once there is a list, a tag outside
            // it is an error.
            if (!ProjectSettings::Tags().empty() && !ProjectSettings::IsTag(tag)) Fail(Member(path, "tag"), "unknown tag '" + tag + "'");
            go.SetTag(tag);
        }
        if (j.contains("layer")) go.SetLayer(Layer(j["layer"], Member(path, "layer")));
        if (j.contains("active")) go.SetActive(Bool(j["active"], Member(path, "active")));
    }

    // Accepts a layer as a name or as a whole number. A number written as 3.0 is a float to the
    // parser and is refused. The last Fail needs no return after it, since Fail is declared
    // noreturn.
    int Layer(const json& v, const std::string& path) const {
        if (v.is_string()) {
            int layer = ProjectSettings::NameToLayer(v.get<std::string>());
            if (layer < 0) Fail(path, "unknown layer '" + v.get<std::string>() + "'");
            return layer;
        }
        if (v.is_number_integer()) {
            // Read as 64 bits so that the range test sees the real value: 4294967297 would turn
            // into layer 1 if it were narrowed to int first.
            auto n = v.get<std::int64_t>();
            if (n < 0 || n >= ProjectSettings::LayerCount) Fail(path, "layer " + std::to_string(n) + " is outside 0..31");
            return static_cast<int>(n);
        }
        Fail(path, "expected a layer name or number, found " + Found(v));
    }

    // Ids are kept without the "@" that references carry: the id "door" is referenced as "@door".
    // They are unique across objects and components together, and because ReadScene and ReadPrefab
    // each make their own Reader, an id cannot be reached from another file.
    void RegisterId(const json& v, Object* object, const std::string& path) {
        const std::string id = String(v, path);
        if (id.empty()) Fail(path, "an id cannot be empty");
        // emplace leaves the first entry in place and reports false for a repeated id, so the
        // error is raised at the second use.
        if (!_ids.emplace(id, object).second) Fail(path, "duplicate id '" + id + "'");
    }

    const TypeInfo* ComponentType(const std::string& typeName, const std::string& path) const {
        const TypeInfo* info = TypeRegistry::Find(typeName);
        if (!info) Fail(path, "unknown component type '" + typeName + "'");
        if (info->category != TypeCategory::Component) Fail(path, "'" + typeName + "' is not a component type");
        return info;
    }

    // The set drops repeats and the vector keeps the order of first recording, so a component that
    // has both an entry and an override still gets a single OnFieldsLoaded call.
    void Loaded(Component* c) {
        if (_loadedSet.insert(c).second) _loaded.push_back(c);
    }

    // ---- references ----

    bool Resolve(const nlohmann::json& value, ReferenceValue& field, std::string& error) {
        // An explicit null clears the field, which lets an override remove a reference that the
        // prefab had set.
        if (value.is_null()) {
            field.Set(nullptr);
            return true;
        }
        if (!value.is_string()) {
            error = "expected a reference ('@id', 'res:Path' or null), found " + Found(value);
            return false;
        }
        const std::string& text = value.get_ref<const std::string&>();
        // The lookup relies on pass one being complete: a reference in the first object can name
        // an id that is declared in the last one.
        if (text.starts_with("@")) {
            std::string id = text.substr(1);
            auto it = _ids.find(id);
            if (it == _ids.end()) {
                error = "no object or component with id '" + id + "' in this file";
                return false;
            }
            // Set refuses a target that does not fit the field. The messages below tell apart an
            // object lacking a suitable component and a component of the wrong type.
            if (field.Set(it->second)) return true;
            if (dynamic_cast<GameObject*>(it->second))
                error = "'" + text + "' is a GameObject without a component of type " + field.TypeName();
            else
                error = "'" + text + "' is of type " + std::string(it->second->TypeName()) + ", not " + field.TypeName();
            return false;
        }
        // The text is passed on with its "res:" prefix still in place.
        if (text.starts_with("res:")) return Resources::ResolveReference(text, field, error);
        error = "'" + text + "' is not a reference ('@id', 'res:Path' or null)";
        return false;
    }

    // ---- checks ----

    void CheckMembers(const json& j, const std::string& path, std::initializer_list<std::string_view> allowed) const {
        // An unknown member is an error, so a misspelling such as "compnents" is reported instead
        // of quietly losing data.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto a : allowed) known |= it.key() == a;
            if (!known) Fail(Member(path, it.key()), "unknown member '" + it.key() + "'");
        }
    }
    const json& RequireObject(const json& j, const std::string& path) const {
        if (!j.is_object()) Fail(path, "expected an object, found " + Found(j));
        return j;
    }
    const json& RequireArray(const json& j, const std::string& path) const {
        if (!j.is_array()) Fail(path, "expected an array, found " + Found(j));
        return j;
    }
    // Returns a reference into the parsed document, valid as long as that document is. Callers
    // that keep the text copy it.
    const std::string& String(const json& j, const std::string& path) const {
        if (!j.is_string()) Fail(path, "expected a string, found " + Found(j));
        return j.get_ref<const std::string&>();
    }
    // No conversion takes place: 0, 1 and "true" are all refused.
    bool Bool(const json& j, const std::string& path) const {
        if (!j.is_boolean()) Fail(path, "expected true or false, found " + Found(j));
        return j.get<bool>();
    }

    std::string _file;
    // Maps an id without "@" to an object or component that the hierarchy owns.
    std::unordered_map<std::string, Object*> _ids;
    std::vector<Pending> _pending;
    std::vector<Component*> _loaded;
    std::unordered_set<Component*> _loadedSet;
};

// Parses a file whose top level must be an object with exactly one member. Unknown members are
// reported before a missing one, so a misspelled top member is named in the error, while an empty
// object gives the missing member message.
json ParseDocument(std::string_view text, const std::string& fileName, const char* topMember, const char* expected) {
    json doc = Json::ParseOrdered(text, fileName);
    if (!doc.is_object()) Json::ThrowReadError(fileName, "$", "expected an object with '" + std::string(topMember) + "', found " + Found(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != topMember) Json::ThrowReadError(fileName, Json::MemberPath("$", it.key()), "unknown member '" + it.key() + "'");
    if (!doc.contains(topMember)) Json::ThrowReadError(fileName, "$", "missing member '" + std::string(topMember) + "'");
    const json& top = doc[topMember];
    // "expected" serves as both the test and the wording of the error: "array" asks for an array,
    // and any other text asks for an object.
    bool ok = std::string_view(expected) == "array" ? top.is_array() : top.is_object();
    if (!ok) Json::ThrowReadError(fileName, Json::MemberPath("$", topMember), "expected an " + std::string(expected) + ", found " + Found(top));
    return doc;
}

// ---- writing ----

class Writer {
public:
    // The first walk collects everything being written and has to finish before ids are given out.
    // Otherwise a reference to an object later in the tree would look like one pointing outside
    // it.
    explicit Writer(const std::vector<const GameObject*>& roots) {
        for (auto* root : roots)
            const_cast<GameObject*>(root)->ForEachInHierarchy([&](GameObject* go) {
                _inside.insert(go);
                for (auto& c : go->Components()) _inside.insert(c.get());
                return true;
            });
        // Ids only for what something in the written objects points at, in order of first use.
        for (auto* root : roots)
            const_cast<GameObject*>(root)->ForEachInHierarchy([&](GameObject* go) {
                for (auto& c : go->Components())
                    detail::ForEachReference([&](FieldVisitor& v) { c->Fields(v); }, [&](ReferenceValue& ref) {
                        Engine::Object* target = Addressed(ref.Get());
                        // The right side is evaluated before the new entry is inserted, so an
                        // empty map gives "id1" and the next new target "id2". A target that is
                        // pointed at again keeps the id it has.
                        if (target && _inside.count(target) && !_ids.count(target)) _ids[target] = "id" + std::to_string(_ids.size() + 1);
                    });
                return true;
            });
        _options.skipNoJson = false;
        // Picks the text for a reference: "@id" for a target among the written objects, otherwise
        // "res:" with its resource path, otherwise null. A reference to an object that is neither
        // written nor a resource is thus lost. The lambda captures this Writer, so a copied or
        // moved Writer would go on using the ids of the first one.
        _options.writeReference = [this](ReferenceValue& field) -> json {
            Engine::Object* target = field.Get();
            if (!target) return nullptr;
            if (auto it = _ids.find(Addressed(target)); it != _ids.end()) return "@" + it->second;
            std::string path = Resources::PathOf(target);
            if (!path.empty()) return "res:" + path;
            return nullptr;
        };
    }

    // Writes an object and its subtree, leaving out what matches the defaults: tag "Untagged",
    // layer 0, active, and empty lists. No "prefab" member is produced, so a prefab instance is
    // written out in full as plain objects.
    json ObjectJson(const GameObject& go) {
        json j = json::object();
        j["name"] = go.Name();
        if (auto it = _ids.find(&go); it != _ids.end()) j["id"] = it->second;
        if (go.Tag() != "Untagged") j["tag"] = go.Tag();
        if (go.Layer() != 0) {
            // The name is preferred, and a layer without one falls back to its number. The
            // Reader's Layer accepts both.
            const std::string& name = ProjectSettings::LayerName(go.Layer());
            if (name.empty())
                j["layer"] = go.Layer();
            else
                j["layer"] = name;
        }
        if (!go.ActiveSelf()) j["active"] = false;
        Transform* t = go.GetTransform();
        json components = json::array();
        // Tests the exact type, since a derived transform needs its type name in the file. It
        // becomes the first component entry, and reading that entry back replaces the plain
        // transform.
        if (typeid(*t) == typeid(Transform))
            j["transform"] = Fields(*t);
        else
            components.push_back(ComponentEntry(*t));
        // Components() holds the transform as well, so it is skipped here to avoid writing it
        // twice.
        for (auto& c : go.Components())
            if (c.get() != t) components.push_back(ComponentEntry(*c));
        if (!components.empty()) j["components"] = std::move(components);
        json children = json::array();
        for (auto& child : go.ChildObjects()) children.push_back(ObjectJson(*child));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

private:
    // A transform is written as the "transform" member, which has no id: point at its object
    // instead, whose first component of the field's type is that transform.
    static Engine::Object* Addressed(Engine::Object* target) {
        // Used both when giving out ids and when writing references, so the two agree on the key.
        // A null target passes through unchanged.
        if (auto* t = dynamic_cast<Transform*>(target)) return t->GetGameObject();
        return target;
    }
    json Fields(Component& c) {
        detail::ObjectFields fields(c);
        return Json::ToOrderedJson(fields, _options);
    }
    json ComponentEntry(Component& c) {
        json e = json::object();
        e["type"] = TypeRegistry::ShortName(typeid(c));
        // A derived transform does not get an id here, because Addressed has put its object into
        // the map instead.
        if (auto it = _ids.find(&c); it != _ids.end()) e["id"] = it->second;
        // "enabled" is written just for a component that can be switched and is off, so a missing
        // member means enabled.
        if (c.HasEnabledSwitch() && !c.Enabled()) e["enabled"] = false;
        json fields = Fields(c);
        if (fields.is_object() && !fields.empty()) e["fields"] = std::move(fields);
        return e;
    }

    std::unordered_set<const Engine::Object*> _inside;
    std::unordered_map<const Engine::Object*, std::string> _ids;
    Json::WriteOptions _options;
};

// Runs while static objects are initialized. The comma expression calls SetSceneReader for its
// effect and yields true, which gives the constant a value to hold.
[[maybe_unused]] const bool readerInstalled =
    (SceneManager::SetSceneReader([](const std::string& path) { return SceneFile::ReadScene(SceneFile::ReadText(path), SceneFile::DisplayName(path)); }), true);
}  // namespace

std::string SceneFile::DisplayName(const std::string& path) {
    const std::string assets = GLOWSHOT_ASSETS_DIR;
    // The slash test keeps sibling folders apart. With an assets folder of /game/assets, the path
    // /game/assets/a.json becomes assets/a.json, while /game/assets2/a.json is returned unchanged.
    // The size test comes first so that the character after the prefix exists.
    if (path.size() > assets.size() && path.compare(0, assets.size(), assets) == 0 && path[assets.size()] == '/')
        return "assets" + path.substr(assets.size());
    return path;
}

std::string SceneFile::ReadText(const std::string& path) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) Json::ThrowReadError(DisplayName(path), "$", "the file cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file does not count as a failure here: copying nothing sets the fail state on
    // "text" and not on "in", so an empty string is returned and left to the parser.
    if (in.bad()) Json::ThrowReadError(DisplayName(path), "$", "the file cannot be read");
    return text.str();
}

// One Reader handles all roots and Apply runs after the last of them, so roots can refer to each
// other in any order. The document is a local that outlives Apply, as the queued field pointers
// require. The returned roots belong to the caller and are in no scene yet.
std::vector<std::unique_ptr<GameObject>> SceneFile::ReadScene(std::string_view text, const std::string& fileName) {
    json doc = ParseDocument(text, fileName, "objects", "array");
    Reader reader(fileName);
    std::vector<std::unique_ptr<GameObject>> roots;
    const json& objects = doc["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) roots.push_back(reader.ReadObject(objects[i], Index("$.objects", i)));
    reader.Apply();
    return roots;
}

// The default name applies to a plain root without a "name". A root that is itself a prefab
// instance keeps the name its prefab gave it.
std::unique_ptr<GameObject> SceneFile::ReadPrefab(std::string_view text, const std::string& fileName, const std::string& defaultName) {
    json doc = ParseDocument(text, fileName, "root", "object");
    Reader reader(fileName);
    auto root = reader.ReadObject(doc["root"], "$.root", defaultName);
    reader.Apply();
    return root;
}

void SceneFile::AdoptRoots(std::vector<std::unique_ptr<GameObject>> roots, Scene& scene) { GameObject::AdoptAll(std::move(roots), &scene); }

void SceneFile::LoadInto(const std::string& path, Scene& scene) {
    const std::string name = DisplayName(path);
    // The file is read completely before the scene is touched, so an unreadable or malformed file
    // throws and leaves the scene as it was.
    AdoptRoots(ReadScene(ReadText(path), name), scene);
}

std::string SceneFile::WriteScene(const std::vector<GameObject*>& roots, int indent) {
    std::vector<const GameObject*> list(roots.begin(), roots.end());
    // A single Writer covers the whole list, so ids are unique across the roots and a reference
    // from one root to another is written as "@id".
    Writer writer(list);
    json objects = json::array();
    for (auto* root : list) objects.push_back(writer.ObjectJson(*root));
    // The nested braces make an object with one member. A negative indent gives the text on a
    // single line.
    return json{{"objects", std::move(objects)}}.dump(indent);
}

std::string SceneFile::WritePrefab(const GameObject& root, int indent) {
    // With this root alone in the list, a reference to an object outside its hierarchy becomes a
    // "res:" path or null.
    Writer writer({&root});
    return json{{"root", writer.ObjectJson(root)}}.dump(indent);
}

}  // namespace Engine
