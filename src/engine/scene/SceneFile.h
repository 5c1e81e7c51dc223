#pragma once
// SceneFile: reads and writes scene and prefab files.
//
//   scene:  {"objects": [<object>, ...]}          assets/scenes/<Name>.scene.json
//   prefab: {"root": <object>}                     assets/resources/<path>.prefab.json
//   <object>: {"name": "Crate", "id": "crate1", "tag": "Untagged", "layer": "Default" (or a number),
//              "active": true, "transform": {"_localPosition": [0, 1, 0], "_localRotation": [0, 90, 0]
//              (Euler degrees) or [x, y, z, w], "_localScale": [1, 1, 1]},
//              "components": [{"type": "Rigidbody", "id": "body", "enabled": true, "fields": {...}}],
//              "children": [<object>, ...]}
//   a prefab instance: {"prefab": "Props/Crate", "name", "id", "tag", "layer", "active", "transform",
//              "overrides": [{"path": "Lid/Hinge", "type": "HingeJoint", "enabled", "fields": {...},
//              "name", "active", "tag", "layer"}], "components": [added...], "children": [added...]}
//
// In fields, "@id" names an object or component of the same file (an object given to a
// component-typed field gives its first component of that type), "res:Path" a resource, null
// nothing. A prefab's own ids stay inside the prefab. A component whose type is a Transform subtype
// (RectTransform) replaces the object's transform.
//
// Reading is strict: a file that is not JSON, an unknown member, component type or field, a value
// of the wrong type, or a reference to a missing object or asset throws one FormatException naming
// the file and the JSON path ("assets/scenes/X.scene.json: $.objects[1].components[0].type: unknown
// component type 'Rigidbdy'"). Everything is built outside any scene first, references resolved once
// every object exists, and only then adopted, so no hook runs while reading and on an error nothing
// is added to the scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

class Scene;

class SceneFile {
public:
    /// Reads the scene file at `path` and adds its objects to `scene` (tools; SceneManager reads
    /// through ReadScene first and adopts after).
    static void LoadInto(const std::string& path, Scene& scene);
    /// Reads scene text into root templates; `fileName` is named in errors.
    static std::vector<std::unique_ptr<GameObject>> ReadScene(std::string_view text, const std::string& fileName);
    /// Reads prefab text into a template; a root without a name takes `defaultName`.
    static std::unique_ptr<GameObject> ReadPrefab(std::string_view text, const std::string& fileName, const std::string& defaultName = "GameObject");

    /// Adds every root of `roots` to the scene in order, all of them in place before any hook runs.
    static void AdoptRoots(std::vector<std::unique_ptr<GameObject>> roots, Scene& scene);

    /// Writes objects in the same format (for tools): references inside the written objects become
    /// "@id", resources "res:Path", anything else null. Prefab instances are written expanded.
    static std::string WriteScene(const std::vector<GameObject*>& roots, int indent = 2);
    static std::string WritePrefab(const GameObject& root, int indent = 2);

    /// A file path as messages show it: "assets/..." for files of the project's assets folder.
    static std::string DisplayName(const std::string& path);
    /// The whole file as text; throws FormatException naming the file when it cannot be read.
    static std::string ReadText(const std::string& path);
};

namespace detail {
/// The fields of a component or asset as a struct view named after the object's registered type,
/// so that messages say "unknown field '_sped' of Rigidbody".
class ObjectFields final : public StructValue {
public:
    template <class T>
    explicit ObjectFields(T& object) : _visit([&object](FieldVisitor& v) { object.Fields(v); }), _type(TypeRegistry::ShortName(typeid(object))) {}
    void VisitFields(FieldVisitor& v) override { _visit(v); }
    std::string TypeName() const override { return _type; }

private:
    std::function<void(FieldVisitor&)> _visit;
    std::string _type;
};
}  // namespace detail

}  // namespace Engine
