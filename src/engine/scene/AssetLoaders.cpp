// The file kinds the engine core reads through Resources: prefabs, asset files and png images,
// and the Sprite that a png stands for when code asks for a Sprite.
#include <filesystem>

#include "engine/core/Exceptions.h"
#include "engine/core/Texture.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonSerializer.h"
#include "engine/scene/ResourceFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"

namespace Engine {
namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& message) { Json::ThrowReadError(file, path, message); }

namespace files {
// {"type": "GameSettings", "fields": {...}}: the fields are read once the type is known.
struct Asset {
    std::string type;
    Json::Kept fields;
    void Fields(FieldVisitor& v) {
        v("type", type);
        Json::Keep(v, "fields", fields);
    }
};
}  // namespace files

std::string Stem(const std::string& resourcePath) { return std::filesystem::path(resourcePath).filename().string(); }

std::unique_ptr<Object> LoadPrefab(const std::string& fullPath, const std::string& resourcePath) {
    auto root = SceneFile::ReadPrefab(SceneFile::ReadText(fullPath), SceneFile::DisplayName(fullPath), Stem(resourcePath));
    auto prefab = std::make_unique<Prefab>(std::move(root));
    prefab->SetName(Stem(resourcePath));
    prefab->SetResourcePath(resourcePath);
    return prefab;
}

// {"type": "GameSettings", "fields": {...}}: any registered asset type, read strictly. Fields may
// name other resources ("res:Path"); an asset file has no objects of its own to point at.
std::unique_ptr<Object> LoadAsset(const std::string& fullPath, const std::string& resourcePath) {
    const std::string file = SceneFile::DisplayName(fullPath);
    files::Asset model;
    ResourceFile::ReadText(SceneFile::ReadText(fullPath), file, model);
    if (model.type.empty()) Fail(file, "$.type", "expected the asset's type name");
    const std::string& typeName = model.type;
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info) Fail(file, "$.type", "unknown asset type '" + typeName + "'");
    if (info->category != TypeCategory::Asset || !info->create) Fail(file, "$.type", "'" + typeName + "' is not an asset type");
    std::unique_ptr<Object> made = info->create();
    auto* asset = dynamic_cast<Asset*>(made.get());
    if (!asset) Fail(file, "$.type", "'" + typeName + "' is not an asset type");
    asset->SetName(Stem(resourcePath));
    asset->SetResourcePath(resourcePath);
    if (model.fields.present) {
        if (!model.fields.value.is_object()) Fail(file, model.fields.path, "expected an object, found " + Json::DescribeValue(model.fields.value));
        detail::ObjectFields fields(*asset);
        Json::PopulateValue(model.fields.value, fields, ResourceFile::Options(file), model.fields.path);
    }
    try {
        asset->OnLoaded();
    } catch (const FormatException&) {
        throw;
    } catch (const std::exception& e) {
        Fail(file, "$", e.what());
    }
    made.release();
    return std::unique_ptr<Object>(asset);
}

std::unique_ptr<Object> LoadTexture(const std::string& fullPath, const std::string& resourcePath) {
    std::unique_ptr<Texture2D> texture;
    try {
        texture = Texture2D::LoadFromFile(fullPath);
    } catch (const FormatException&) {
        throw FormatException(SceneFile::DisplayName(fullPath) + ": not a readable image");
    }
    texture->SetName(Stem(resourcePath));
    texture->SetResourcePath(resourcePath);
    return texture;
}

// Load<Sprite>("Icons/Star") of a png: a sprite over the whole texture, as an imported image gives.
std::unique_ptr<Object> SpriteFromTexture(Object& loaded) {
    auto* texture = dynamic_cast<Texture2D*>(&loaded);
    if (!texture) return nullptr;
    auto sprite = Sprite::Create(texture, Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())));
    sprite->SetName(texture->Name());
    return sprite;
}

[[maybe_unused]] const bool loadersRegistered = [] {
    Resources::RegisterLoader(".prefab.json", LoadPrefab);
    Resources::RegisterLoader(".asset.json", LoadAsset);
    Resources::RegisterLoader(".png", LoadTexture);
    Resources::RegisterAdapter(typeid(Sprite), SpriteFromTexture);
    return true;
}();
}  // namespace
}  // namespace Engine
