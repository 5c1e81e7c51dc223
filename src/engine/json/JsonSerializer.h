#pragma once
// The JSON serializer over field reflection (nlohmann/json underneath). One reader and one writer
// serve two policies:
//
// - lenient (saves, remote configuration): unknown members are ignored; names match exactly, then
//   regardless of letter case; enumerations read from numbers or value names; populating replaces
//   lists as a whole and fills an existing nested object in place (a new one gets code defaults for
//   what the text omits); a JSON null sets an object, list or text to none and is a type error for
//   a number or a boolean; on an error what was applied before it stays. Fields marked NoJson are
//   neither written nor read.
// - strict (scene, prefab and asset files): unknown members, wrong types and unresolved references
//   are errors naming the file and the JSON path ("$.objects[2].components[0].fields._speed");
//   NoJson fields are read like any other.
//
// Members are applied in the order of the text, so "what was applied before an error" is what the
// text holds before the faulty member. Written objects list their members in field order; that
// order survives only in OrderedJson (nlohmann::json keeps object members sorted by name), which is
// why the text functions below work on OrderedJson.
//
// Floats are written in the shortest form that reads back to the same float; NaN and infinities
// are written as the strings "NaN", "Infinity" and "-Infinity" and read back from them.
//
//   std::string text = Json::Serialize(saveData);           // no indentation
//   auto copy = Json::Deserialize<GameSaveData>(text);
//   Json::PopulateObject(remoteText, settings);             // lenient merge into an existing object
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"

namespace Engine::Json {

/// How a JSON value is named in error messages ("a string", "an array", "null").
template <class J>
std::string DescribeValue(const J& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

/// A JSON value whose objects keep their members in insertion (text) order.
using OrderedJson = nlohmann::ordered_json;

struct ReadOptions {
    bool strict = false;
    /// Named in error messages ("assets/scenes/Main.scene.json"); empty for texts.
    std::string fileName;
    /// Turns a JSON value into a reference (strict files: "@id" and "res:Path" strings). Returns
    /// false with a message in `error` when it cannot; without a resolver, references are errors in
    /// strict mode and ignored in lenient mode. A JSON null clears the reference in both modes.
    std::function<bool(const nlohmann::json& value, ReferenceValue& field, std::string& error)> resolveReference;
};

struct WriteOptions {
    /// Leave out NoJson fields (the serializer's contract); scene and prefab writers keep them.
    bool skipNoJson = true;
    /// Writes a reference; without a writer references are written as null.
    std::function<nlohmann::json(ReferenceValue& field)> writeReference;
    /// -1: no whitespace at all.
    int indent = -1;
};

/// Writes the fields of a struct view into a JSON object (members sorted by name: see OrderedJson).
nlohmann::json ToJson(StructValue& value, const WriteOptions& options = {});
/// Writes the fields of a struct view into a JSON object with the members in field order.
OrderedJson ToOrderedJson(StructValue& value, const WriteOptions& options = {});
/// Writes any field view as a JSON value.
OrderedJson ValueToJson(FieldValue& value, const WriteOptions& options = {});
/// The struct's fields as JSON text in field order (indentation from the options).
std::string ToText(StructValue& value, const WriteOptions& options = {});

/// Reads a JSON object into the fields of a struct view. Throws FormatException with the file (if
/// any) and the JSON path of the first fault.
void Populate(const nlohmann::json& json, StructValue& value, const ReadOptions& options = {});
/// Populate() that applies the members in the order of the text.
void Populate(const OrderedJson& json, StructValue& value, const ReadOptions& options = {});
/// Reads any JSON value into any field view (used for single values and overrides). `path` is the
/// JSON path of `json` in its file, the start of every error path.
void PopulateValue(const nlohmann::json& json, FieldValue& value, const ReadOptions& options = {}, const std::string& path = "$");
/// PopulateValue() that applies object members in the order of the text.
void PopulateValue(const OrderedJson& json, FieldValue& value, const ReadOptions& options = {}, const std::string& path = "$");
/// Parses text; throws FormatException naming the file and position when it is not JSON.
nlohmann::json Parse(std::string_view text, const std::string& fileName = {});
/// Parse() keeping object members in text order.
OrderedJson ParseOrdered(std::string_view text, const std::string& fileName = {});
/// Parses text and populates the struct from it in text order.
void PopulateFromText(std::string_view text, StructValue& value, const ReadOptions& options = {});

/// The one reading error of every file kind: FormatException "FILE: $.path: message" ("$.path:
/// message" without a file name). Readers that check a model after reading it fail through this.
[[noreturn]] void ThrowReadError(const std::string& fileName, const std::string& path, const std::string& message);
/// `base` + ".name", or `base` + "['a/b']" for a name that is not an identifier, as errors show it.
std::string MemberPath(const std::string& base, std::string_view name);
/// `base` + "[i]".
std::string IndexPath(const std::string& base, std::size_t index);

/// A number a file may leave out (a snapshot that sets a group's volume but not its filter):
///   void Fields(FieldVisitor& v) { Json::Optional(v, "volume", volume); }   // std::optional<float> volume;
template <class T>
class OptionalNumber final : public NumberValue {
public:
    explicit OptionalNumber(std::optional<T>& v) : _v(v) {}
    double Get() const override { return _v ? static_cast<double>(*_v) : 0.0; }
    void Set(double v) override { _v = static_cast<T>(v); }
    std::string TypeName() const override { return sizeof(T) == 4 ? "float" : "double"; }

private:
    std::optional<T>& _v;
};
template <class T>
void Optional(FieldVisitor& v, std::string_view name, std::optional<T>& field) {
    OptionalNumber<T> value(field);
    v.Visit(name, value, FieldFlags::None);
}

/// A member kept as JSON for a later reader (a value whose type another member decides, or the
/// fields of an object made later), with its place in the file for that reader's errors.
///   void Fields(FieldVisitor& v) { Json::Keep(v, "default", defaultValue); }   // Json::Kept defaultValue;
struct Kept {
    OrderedJson value;
    std::string path;  // "$.parameters[0].default"
    bool present = false;
};
/// The field view of a Kept member; the reader hands it the member's JSON as it is.
class KeptValue final : public StructValue {
public:
    explicit KeptValue(Kept& kept) : _kept(kept) {}
    void VisitFields(FieldVisitor&) override {}
    std::string TypeName() const override { return "JSON"; }
    Kept& Target() { return _kept; }

private:
    Kept& _kept;
};
inline void Keep(FieldVisitor& v, std::string_view name, Kept& kept) {
    KeptValue value(kept);
    v.Visit(name, value, FieldFlags::None);
}

/// The object's fields as JSON text without indentation.
template <Reflectable T>
std::string Serialize(T& object, const WriteOptions& options = {}) {
    std::string out;
    WithStructValue(object, [&](StructValue& sv) { out = ToText(sv, options); });
    return out;
}

/// A new object with code defaults, filled from the text (lenient).
template <Reflectable T>
T Deserialize(std::string_view text, const ReadOptions& options = {}) {
    T object{};
    WithStructValue(object, [&](StructValue& sv) { PopulateFromText(text, sv, options); });
    return object;
}

/// Fills an existing object from the text (lenient unless options say strict).
template <Reflectable T>
void PopulateObject(std::string_view text, T& object, const ReadOptions& options = {}) {
    WithStructValue(object, [&](StructValue& sv) { PopulateFromText(text, sv, options); });
}

}  // namespace Engine::Json
