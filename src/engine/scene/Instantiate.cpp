/*
 * Copies a game object tree in two passes. CopyShape first builds the objects and components and
 * records each original with its copy in a Remap; CopyHierarchy then reads the originals'
 * reflected fields into Snapshots and writes them to the copies, swapping references found in the
 * Remap. The copy stays detached while it is named and posed, and Place hands it to a scene or
 * parent as the last step. InstantiateTemplate stops after the copying, with no rename, pose or
 * placing. ForEachReference is a separate walk that visits references in nested fields without
 * copying anything.
 */
#include "engine/scene/Instantiate.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"

namespace Engine {
namespace {

// A copy of one field's value, taken from the original and written into the copy. Both sides are
// the same type, so their field lists come in the same order and names are not needed.
struct Snapshot {
    // Tells which of the members below hold the value; Put compares it with the target's kind
    // before writing.
    FieldKind kind = FieldKind::Bool;
    bool flag = false;  // the bool value; for a nullable struct: absent
    std::int64_t integer = 0;
    double number = 0;
    std::string text;
    std::array<float, 4> floats{};
    std::size_t floatCount = 0;
    // Still the original's target; Put swaps it for a copy later, when the Remap is complete.
    Object* reference = nullptr;
    std::vector<Snapshot> items;     // struct fields, list elements, map values
    // For a map, items[i] is the value stored under keys[i].
    std::vector<std::string> keys;   // map keys
};

// Declared ahead because Take and SnapshotReader call each other for nested structs.
Snapshot Take(FieldValue& value);

class SnapshotReader final : public FieldVisitor {
public:
    explicit SnapshotReader(std::vector<Snapshot>& out) : _out(out) {}
    void Visit(std::string_view, FieldValue& value, FieldFlags) override { _out.push_back(Take(value)); }

private:
    std::vector<Snapshot>& _out;
};

// Nested structs, lists and maps are taken recursively into items. A reference keeps its pointer,
// so the object behind it is not copied here.
Snapshot Take(FieldValue& value) {
    Snapshot s;
    s.kind = value.Kind();
    switch (value.Kind()) {
        case FieldKind::Bool: s.flag = static_cast<BoolValue&>(value).Get(); break;
        case FieldKind::Integer: s.integer = static_cast<IntegerValue&>(value).Get(); break;
        case FieldKind::Number: s.number = static_cast<NumberValue&>(value).Get(); break;
        case FieldKind::String: s.text = static_cast<StringValue&>(value).Get(); break;
        case FieldKind::Enum: s.integer = static_cast<EnumValue&>(value).Get(); break;
        case FieldKind::FloatArray: {
            auto& a = static_cast<FloatArrayValue&>(value);
            // At most floats.size() = 4 values are taken. A value of three floats gives floatCount
            // 3 and leaves the fourth at 0.
            s.floatCount = std::min<std::size_t>(a.Count(), s.floats.size());
            std::copy_n(a.Data(), s.floatCount, s.floats.begin());
            break;
        }
        case FieldKind::Struct: {
            auto& st = static_cast<StructValue&>(value);
            if (st.Nullable() && st.IsNull()) {
                // Marks the struct as absent, so that Put calls SetNull instead of filling it with
                // defaults.
                s.flag = true;
                break;
            }
            SnapshotReader reader(s.items);
            st.VisitFields(reader);
            break;
        }
        case FieldKind::List: {
            auto& list = static_cast<ListValue&>(value);
            s.items.reserve(list.Size());
            for (std::size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, [&](FieldValue& e) { s.items.push_back(Take(e)); });
            break;
        }
        case FieldKind::Map: {
            auto& map = static_cast<MapValue&>(value);
            s.keys = map.Keys();
            // Goes through the saved keys, so items comes out in the order of keys and Put can
            // pair them by index.
            for (auto& key : s.keys) map.VisitEntry(key, false, [&](FieldValue& e) { s.items.push_back(Take(e)); });
            break;
        }
        case FieldKind::Reference: s.reference = static_cast<ReferenceValue&>(value).Get(); break;
    }
    return s;
}

using Remap = std::unordered_map<const Object*, Object*>;

void Put(const Snapshot& s, FieldValue& value, const Remap& remap);

class SnapshotWriter final : public FieldVisitor {
public:
    SnapshotWriter(const std::vector<Snapshot>& in, const Remap& remap) : _in(in), _remap(remap) {}
    void Visit(std::string_view, FieldValue& value, FieldFlags) override {
        // Fields are matched by position. If the target lists more fields than were saved, the
        // extra ones keep the values they have.
        if (_next < _in.size()) Put(_in[_next++], value, _remap);
    }

private:
    const std::vector<Snapshot>& _in;
    const Remap& _remap;
    std::size_t _next = 0;
};

void Put(const Snapshot& s, FieldValue& value, const Remap& remap) {
    if (s.kind != value.Kind()) return;  // a field list that changed shape between the two visits
    switch (value.Kind()) {
        case FieldKind::Bool: static_cast<BoolValue&>(value).Set(s.flag); break;
        case FieldKind::Integer: static_cast<IntegerValue&>(value).Set(s.integer); break;
        case FieldKind::Number: static_cast<NumberValue&>(value).Set(s.number); break;
        case FieldKind::String: static_cast<StringValue&>(value).Set(s.text); break;
        case FieldKind::Enum: static_cast<EnumValue&>(value).Set(s.integer); break;
        case FieldKind::FloatArray: {
            auto& a = static_cast<FloatArrayValue&>(value);
            // The smaller count bounds the copy, so it neither reads past the saved floats nor
            // writes past the target's array.
            std::copy_n(s.floats.begin(), std::min(s.floatCount, a.Count()), a.Data());
            break;
        }
        case FieldKind::Struct: {
            auto& st = static_cast<StructValue&>(value);
            if (s.flag) {
                st.SetNull();
                break;
            }
            // The target may hold a null struct where the original has one, so it is created
            // before its fields can be visited.
            st.CreateDefault();
            SnapshotWriter writer(s.items, remap);
            st.VisitFields(writer);
            break;
        }
        case FieldKind::List: {
            auto& list = static_cast<ListValue&>(value);
            // Resized first so that each index exists when its element is visited; a list the new
            // component filled itself ends up with the original's length.
            list.Resize(s.items.size());
            for (std::size_t i = 0; i < s.items.size(); ++i) list.VisitElement(i, [&](FieldValue& e) { Put(s.items[i], e, remap); });
            break;
        }
        case FieldKind::Map: {
            auto& map = static_cast<MapValue&>(value);
            // Entries the new component made for itself would otherwise remain beside the copied
            // ones. After this the map is empty, so each visit below passes true, unlike the
            // reads, which visit keys that already exist.
            map.Clear();
            for (std::size_t i = 0; i < s.keys.size() && i < s.items.size(); ++i)
                map.VisitEntry(s.keys[i], true, [&](FieldValue& e) { Put(s.items[i], e, remap); });
            break;
        }
        case FieldKind::Reference: {
            Object* target = s.reference;
            // A target inside the copied tree is replaced by its copy; null and outside targets
            // pass through unchanged. If a crate refers to its own lid, the new crate gets the new
            // lid, while its reference to a shared material stays on that material.
            if (auto it = remap.find(target); target && it != remap.end()) target = it->second;
            static_cast<ReferenceValue&>(value).Set(target);
            break;
        }
    }
}

// Makes a fresh component of the original's runtime type, not of the static type Component. Its
// fields are still at their defaults; CopyHierarchy fills them later. Throws NotSupportedException
// when the type has no registered factory or the factory makes something else.
std::unique_ptr<Component> CreateLike(const Component& original) {
    const TypeInfo* info = TypeRegistry::Find(typeid(original));
    if (!info || !info->create)
        throw NotSupportedException("Instantiate cannot copy a component of type '" + TypeRegistry::ShortName(typeid(original)) +
                                    "': the type is not registered with ENGINE_COMPONENT.");
    auto object = info->create();
    // The cast comes before release, so if it fails and the exception is thrown, the unique_ptr
    // still frees the object.
    auto* component = dynamic_cast<Component*>(object.get());
    if (!component) throw NotSupportedException("Type '" + info->name + "' is registered but is not a component.");
    object.release();
    return std::unique_ptr<Component>(component);
}

// Shared by the whole recursion of one copy. Its pointers own nothing: the originals belong to
// their tree and the copies to the tree CopyShape returns.
struct CopyJob {
    std::vector<std::pair<Component*, Component*>> components;  // original, copy
    Remap remap;
};

// Builds the copy's objects and components (no field yet), recording every pair.
std::unique_ptr<GameObject> CopyShape(const GameObject& original, CopyJob& job) {
    auto copy = GameObject::CreateTemplate(original.Name());
    copy->SetTag(original.Tag());
    copy->SetLayer(original.Layer());
    copy->SetActive(original.ActiveSelf());
    job.remap.emplace(&original, copy.get());
    const auto& components = original.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* source = components[i].get();
        Component* target = nullptr;
        // The copy already has a transform, so a plain Transform is reused rather than added
        // twice. For a derived type a matching one is added first, and GetTransform is asked
        // afterwards so that the pair records the transform in use.
        if (source == original.GetTransform()) {
            if (typeid(*source) != typeid(Transform)) copy->AddComponent(CreateLike(*source));
            target = copy->GetTransform();
        } else {
            target = copy->AddComponent(CreateLike(*source));
            target->SetEnabled(source->Enabled());
        }
        // Components are recorded as well as game objects, because a reference field may point at
        // either.
        job.remap.emplace(source, target);
        job.components.emplace_back(source, target);
    }
    // Children share the same job, so references can be matched across the whole tree and not just
    // within one object. The null scene keeps each child as detached as its parent.
    for (auto& child : original.ChildObjects()) GameObject::Adopt(CopyShape(*child, job), nullptr, copy.get());
    return copy;
}

// Needs the full shape before any field is written: a component may refer to an object that comes
// later in the tree, and its copy must already be in the Remap by then.
std::unique_ptr<GameObject> CopyHierarchy(const GameObject& original, Remap* out) {
    CopyJob job;
    auto copy = CopyShape(original, job);
    std::vector<Snapshot> fields;
    for (auto& [source, target] : job.components) {
        // The buffer is reused and each writer starts at index 0, so leftovers would put one
        // component's values into the next.
        fields.clear();
        SnapshotReader reader(fields);
        source->Fields(reader);
        SnapshotWriter writer(fields, job.remap);
        target->Fields(writer);
    }
    // A second loop, so that when a hook looks at another copied component, that one has its
    // fields too.
    for (auto& [source, target] : job.components) SafeInvoke([&] { target->OnFieldsLoaded(); });
    // Moved out last, since the writers above read job.remap by reference.
    if (out) *out = std::move(job.remap);
    return copy;
}

const GameObject& Require(const GameObject* original) {
    if (!original) throw ArgumentException("Instantiate was given no object to copy.");
    return *original;
}

const Component& Require(const Component* original) {
    // A component without a game object has no hierarchy to copy, so it is refused like null.
    if (!original || !original->GetGameObject()) throw ArgumentException("Instantiate was given no object to copy.");
    return *original;
}

// With a parent, the copy joins the parent's scene, whichever is active; otherwise it goes where
// SceneManager puts new objects. Ownership passes to Adopt and the caller gets a plain pointer.
GameObject* Place(std::unique_ptr<GameObject> copy, Transform* parent) {
    if (parent) {
        GameObject* p = parent->GetGameObject();
        return GameObject::Adopt(std::move(copy), p->GetScene(), p);
    }
    return GameObject::Adopt(std::move(copy), SceneManager::SceneForNewObjects());
}

// Turns a world pose into the local pose that gives it under the parent. The copy is not attached
// yet, so the parent is passed in rather than read from the transform. Scale is left alone.
void SetWorldPose(Transform& t, Transform* parent, const Vector3& position, const Quaternion& rotation) {
    if (!parent) {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        return;
    }
    t.SetLocalPosition(parent->InverseTransformPoint(position));
    // World rotation is parent times local, so local is the inverse of the parent times world.
    // With the parent turned 90 degrees about Y and 90 wanted in the world, the local turn is 0.
    // Normalizing removes rounding error from the product.
    t.SetLocalRotation(glm::normalize(glm::inverse(parent->Rotation()) * rotation));
}

// The copy before it is placed, posed as Instantiate(original, parent, worldPositionStays) poses it.
std::unique_ptr<GameObject> PreparedCopy(const GameObject& original, Transform* parent, bool worldPositionStays, Remap* remap) {
    auto copy = CopyHierarchy(original, remap);
    // Renames the root alone; children keep the names CopyShape gave them.
    copy->SetName(original.Name() + " (Clone)");
    Transform* source = original.GetTransform();
    Transform* target = copy->GetTransform();
    // With a parent and no worldPositionStays this is skipped, and the local pose copied with the
    // transform's fields stands.
    if (!parent || worldPositionStays) SetWorldPose(*target, parent, source->Position(), source->Rotation());
    if (parent && worldPositionStays) {
        Vector3 parentScale = parent->LossyScale();
        Vector3 scale = source->LossyScale();
        // Divides out the parent's scale per axis: a world scale of 2 under a parent of 4 becomes
        // 0.5, and 4 * 0.5 gives 2 again. An axis where the parent's scale is 0 cannot be divided
        // and takes the source's world scale as it is.
        for (int i = 0; i < 3; ++i) scale[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
        target->SetLocalScale(scale);
    }
    return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return Place(PreparedCopy(Require(original), parent, worldPositionStays, nullptr), parent);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    // Prepared as if without a parent, because the next line overwrites the position and rotation
    // anyway. The scale stays the original's local scale, even under a scaled parent.
    auto copy = PreparedCopy(Require(original), nullptr, false, nullptr);
    SetWorldPose(*copy->GetTransform(), parent, position, rotation);
    return Place(std::move(copy), parent);
}

GameObject* Instantiate(const Prefab* prefab, Transform* parent, bool worldPositionStays) {
    // A null prefab, or one without a root, arrives as a null original and throws
    // ArgumentException from Require.
    return Instantiate(prefab ? prefab->Root() : nullptr, parent, worldPositionStays);
}

Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays) {
    const Component& source = Require(original);
    Remap remap;
    auto copy = PreparedCopy(*source.GetGameObject(), parent, worldPositionStays, &remap);
    // The Remap holds each component of the copied tree, so the counterpart is found directly,
    // even when the object has several components of the same type.
    auto* target = static_cast<Component*>(remap.at(&source));
    Place(std::move(copy), parent);
    return target;
}

Component* InstantiateComponent(const Component* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    const Component& source = Require(original);
    Remap remap;
    auto copy = PreparedCopy(*source.GetGameObject(), nullptr, false, &remap);
    auto* target = static_cast<Component*>(remap.at(&source));
    // Posed before Place, so that hooks run by the adoption already see the final position and
    // rotation.
    SetWorldPose(*copy->GetTransform(), parent, position, rotation);
    Place(std::move(copy), parent);
    return target;
}

std::unique_ptr<GameObject> InstantiateTemplate(const GameObject& original, std::unordered_map<const Object*, Object*>* map) {
    return CopyHierarchy(original, map);
}

namespace detail {
namespace {
void WalkValue(FieldValue& value, const std::function<void(ReferenceValue&)>& fn);

class ReferenceWalker final : public FieldVisitor {
public:
    explicit ReferenceWalker(const std::function<void(ReferenceValue&)>& fn) : _fn(fn) {}
    void Visit(std::string_view, FieldValue& value, FieldFlags) override { WalkValue(value, _fn); }

private:
    // Held by reference, so a walker must not outlive the call that was given the function.
    const std::function<void(ReferenceValue&)>& _fn;
};

void WalkValue(FieldValue& value, const std::function<void(ReferenceValue&)>& fn) {
    switch (value.Kind()) {
        case FieldKind::Reference: fn(static_cast<ReferenceValue&>(value)); break;
        case FieldKind::Struct: {
            auto& st = static_cast<StructValue&>(value);
            // A null struct has no fields to visit, and the walk must not create them.
            if (st.Nullable() && st.IsNull()) break;
            ReferenceWalker walker(fn);
            st.VisitFields(walker);
            break;
        }
        case FieldKind::List: {
            auto& list = static_cast<ListValue&>(value);
            for (std::size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, [&](FieldValue& e) { WalkValue(e, fn); });
            break;
        }
        case FieldKind::Map: {
            auto& map = static_cast<MapValue&>(value);
            // Passes false, as Take does: the walk visits entries that exist and adds none.
            for (auto& key : map.Keys()) map.VisitEntry(key, false, [&](FieldValue& e) { WalkValue(e, fn); });
            break;
        }
        default: break;
    }
}
}  // namespace

// Takes the field listing as a function, so the same walk serves components and assets alike;
// UnloadUnusedAssets passes each one's Fields call.
void ForEachReference(const std::function<void(FieldVisitor&)>& fields, const std::function<void(ReferenceValue&)>& fn) {
    ReferenceWalker walker(fn);
    fields(walker);
}
}  // namespace detail

}  // namespace Engine
