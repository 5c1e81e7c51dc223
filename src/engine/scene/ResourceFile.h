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

/// Strict reading for a file named `fileName` in messages: "res:Path" references resolve through
/// Resources::ResolveReference, null clears a reference, anything else is an error.
Json::ReadOptions Options(const std::string& fileName);

/// The whole file as text; FormatException "FILE: the file cannot be read" when it cannot.
std::string ReadText(const std::string& fullPath);
/// The file's name as messages show it ("assets/resources/AudioMixer.mixer.json").
std::string DisplayName(const std::string& fullPath);

/// Reads JSON text into the model strictly, the text named `fileName` in errors.
template <Reflectable T>
void ReadText(std::string_view text, const std::string& fileName, T& model) {
    Json::PopulateObject(text, model, Options(fileName));
}

/// Reads the file at `fullPath` into the model strictly.
template <Reflectable T>
void Read(const std::string& fullPath, T& model) {
    ReadText(ReadText(fullPath), DisplayName(fullPath), model);
}

}  // namespace Engine::ResourceFile
