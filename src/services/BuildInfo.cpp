/*
 * Combines the application's version text with a stored revision into a four-part version, and
 * supplies the commit id. BuildInfo::Data() loads the asset once, or makes one in memory, and the
 * other static accessors go through it. Version() parses on first use and caches only a success,
 * so the setters that change its inputs drop the cached value.
 */
#include "services/BuildInfo.h"

#include <charconv>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"
#include "services/BuildStamp.h"

ENGINE_ASSET(NimbusTools::BuildInfoData)

namespace NimbusTools {

std::string Version4::ToString() const {
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

std::optional<Version4> BuildInfoData::Parse(const std::string& text, std::int32_t revision) {
    Version4 v;
    std::array<int, 3> read{0, 0, 0};
    std::size_t count = 0, pos = 0;
    while (true) {
        std::size_t dot = text.find('.', pos);
        std::string part = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars must consume the whole part, so "1.2b", "1..2" and a trailing dot all fail,
        // as do a number too large for int and a fifth part.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0 || count >= 4) return std::nullopt;
        if (count < 3) read[count] = value;
        ++count;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    for (int i = 0; i < 3; ++i) v.parts[std::size_t(i)] = std::max(0, read[std::size_t(i)]);
    v.parts[3] = std::max(0, revision);
    return v;
}

void BuildInfoData::SetRevision(std::int32_t revision) {
    _revision = revision;
    _version.reset();
}

void BuildInfoData::SetApplicationVersionForTests(std::optional<std::string> text) {
    _versionTextOverride = std::move(text);
    _version.reset();
}

std::optional<Version4> BuildInfoData::Version() {
    if (!_version) {
        _version = Parse(_versionTextOverride ? *_versionTextOverride : Engine::Application::Version(), _revision);
        if (!_version) Engine::Debug::LogWarning("Failed to parse the application version.");
    }
    return _version;
}

void BuildInfoData::Fields(Engine::FieldVisitor& v) {
    Asset::Fields(v);
    v("_revision", _revision);
    v("CommitId", _commitId);
}

void BuildInfoData::ApplyBuildStamp() {
    if (_commitId.empty()) _commitId = GLOWSHOT_BUILD_COMMIT;
}

void BuildInfoData::OnLoaded() {
    // Parsing here fills the cache early and puts a parse warning in the log at load time rather
    // than at the first read.
    ApplyBuildStamp();
    (void)Version();
}

namespace {
Engine::Ref<BuildInfoData>& Cached() {
    static Engine::Ref<BuildInfoData> cached;
    return cached;
}
std::unique_ptr<BuildInfoData>& Made() {
    static std::unique_ptr<BuildInfoData> made;
    return made;
}
}  // namespace

BuildInfoData& BuildInfo::Data() {
    if (auto* d = Cached().Get()) return *d;
    BuildInfoData* data = nullptr;
    try {
        data = Engine::Resources::Load<BuildInfoData>(BuildInfoData::ResourceName);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The build information \"BuildInfoData\" cannot be read, so the build stamp is shown: ") + e.what());
    }
    if (!data) {
        Made() = std::make_unique<BuildInfoData>();
        Made()->SetName(BuildInfoData::ResourceName);
        // This object did not come from the resource load, so OnLoaded() is called by hand to fill
        // in the commit id.
        Made()->OnLoaded();
        data = Made().get();
    }
    Cached() = data;
    return *data;
}

std::string BuildInfo::FormatedVersion() {
    auto v = Version();
    return "v" + (v ? v->ToString() : std::string());
}

void BuildInfo::ResetForTests() {
    // The reference is cleared before the in-memory object it may point to is destroyed.
    Cached() = nullptr;
    Made().reset();
}

std::string EngineVersionReporter::Title() const { return Engine::Application::ProductName(); }
std::string EngineVersionReporter::Version() const { return Engine::Application::EngineVersion(); }

}  // namespace NimbusTools
