#pragma once
// Reading a file under assets/resources into a reflected model: the one path every JSON file kind
// takes (assets, materials, shaders, mixers, animator controllers, project and ads settings). The
// model is a struct with Fields(); the reader is the strict serializer, so an unknown member, a
// wrong type or a broken "res:Path" fails as "FILE: $.json.path: message", and a reader that checks
// the model afterwards fails the same way through Json::ThrowReadError.
//
//   struct ShaderModel { std::string name; void Fields(FieldVisitor& v) { v("name", name); } };
//   ShaderModel model;
//   ResourceFile::Read(fullPath, model);
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"
#include "engine/json/JsonSerializer.h"

namespace Engine::ResourceFile {

/// How a file kind writes its references.
enum class References {
    /// "res:Path" or null.
    Prefixed,
    /// Also a bare resource path ("Effects/Textures/Spark"), as material textures are written.
    PrefixedOrBare,
};

/// Strict reading for a file named `fileName` in messages: "res:Path" references resolve through
/// Resources::ResolveReference, null clears a reference, anything else is an error.
Json::ReadOptions Options(const std::string& fileName, References references = References::Prefixed);

/// The whole file as text; FormatException "FILE: $: the file cannot be read" when it cannot.
std::string ReadText(const std::string& fullPath);
/// The file's name as messages show it ("assets/resources/AudioMixer.mixer.json").
std::string DisplayName(const std::string& fullPath);

/// Reads JSON text into the model strictly, the text named `fileName` in errors.
template <Reflectable T>
void ReadText(std::string_view text, const std::string& fileName, T& model, References references = References::Prefixed) {
    Json::PopulateObject(text, model, Options(fileName, references));
}

/// Reads the file at `fullPath` into the model strictly.
template <Reflectable T>
void Read(const std::string& fullPath, T& model, References references = References::Prefixed) {
    ReadText(ReadText(fullPath), DisplayName(fullPath), model, references);
}

}  // namespace Engine::ResourceFile
