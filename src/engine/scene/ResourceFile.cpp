/*
 * Builds the strict read options for resource files, whose references resolve through Resources,
 * and passes text reading and display names on to SceneFile.
 */
#include "engine/scene/ResourceFile.h"

#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"

namespace Engine::ResourceFile {

Json::ReadOptions Options(const std::string& fileName, References references) {
    Json::ReadOptions options;
    options.strict = true;
    options.fileName = fileName;
    const bool bare = references == References::PrefixedOrBare;
    // Captures the flag by value, because the options are used after this function has returned.
    options.resolveReference = [bare](const nlohmann::json& value, ReferenceValue& field, std::string& error) {
        if (value.is_null()) {
            field.Set(nullptr);
            return true;
        }
        if (!value.is_string()) {
            error = "expected a resource reference ('res:Path') or null, found " + Json::DescribeValue(value);
            return false;
        }
        const std::string& text = value.get_ref<const std::string&>();
        // A bare "Effects/Textures/Spark" becomes "res:Effects/Textures/Spark"; text that already
        // has the prefix goes through unchanged.
        if (bare && !text.starts_with("res:")) return Resources::ResolveReference("res:" + text, field, error);
        return Resources::ResolveReference(text, field, error);
    };
    return options;
}

std::string ReadText(const std::string& fullPath) { return SceneFile::ReadText(fullPath); }

std::string DisplayName(const std::string& fullPath) { return SceneFile::DisplayName(fullPath); }

}  // namespace Engine::ResourceFile
