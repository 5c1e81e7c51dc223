#pragma once
// BuildInfo: the version the player sees ("v0.1.0.3" on the settings screen: the application
// version and the asset's revision) and the commit the build came from. The data is the settings
// asset "BuildInfoData"; a commit id it leaves empty is filled from the build stamp that every build
// writes from the checkout, the same value `--version` prints. Without the asset an in-memory one
// holds the stamp.
//
//   std::string shown = BuildInfo::FormatedVersion();
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Asset.h"

namespace NimbusTools {

/// A four-part version (major.minor.build.revision).
struct Version4 {
    std::array<int, 4> parts{0, 0, 0, 0};
    std::string ToString() const;
    bool operator==(const Version4&) const = default;
};

class BuildInfoData : public Engine::Asset {
public:
    static constexpr const char* ResourceName = "BuildInfoData";

    std::int32_t Revision() const { return _revision; }
    /// Drops the cached version.
    void SetRevision(std::int32_t revision);
    const std::string& CommitId() const { return _commitId; }
    void SetCommitId(std::string id) { _commitId = std::move(id); }
    /// The application version with the revision as fourth part; none (with the warning "Failed to
    /// parse the application version.") when the version text does not parse; tried again next read.
    std::optional<Version4> Version();
    /// The version text parsed (tests; the application's version by default).
    void SetApplicationVersionForTests(std::optional<std::string> text);

    void Fields(Engine::FieldVisitor& v) override;
    void OnLoaded() override;
    /// Fills what the asset leaves unset from the build stamp.
    void ApplyBuildStamp();

    /// Up to four dot-separated non-negative parts; none for anything else.
    static std::optional<Version4> Parse(const std::string& text, std::int32_t revision);

private:
    std::int32_t _revision = 0;
    std::string _commitId;
    std::optional<Version4> _version;
    std::optional<std::string> _versionTextOverride;
};

class BuildInfo {
public:
    BuildInfo() = delete;
    /// The loaded (or in-memory) data, cached.
    static BuildInfoData& Data();
    static std::optional<Version4> Version() { return Data().Version(); }
    /// "v" followed by the four-part version, or just "v" when it does not parse.
    static std::string FormatedVersion();
    static const std::string& CommitId() { return Data().CommitId(); }
    /// Forgets the cached data (tests).
    static void ResetForTests();

    /// A fluent editor over the data; Save() does nothing at run time.
    class BuildInfoEditor {
    public:
        explicit BuildInfoEditor(BuildInfoData& data) : _data(&data) {}
        BuildInfoEditor& SetRevision(std::int32_t revision) {
            _data->SetRevision(revision);
            return *this;
        }
        BuildInfoEditor& SetCommitId(std::string commitId) {
            _data->SetCommitId(std::move(commitId));
            return *this;
        }
        void Save() {}

    private:
        BuildInfoData* _data;
    };
    static BuildInfoEditor Edit() { return BuildInfoEditor(Data()); }
};

/// Reports the engine's product name and version.
class IVersionReporter {
public:
    virtual ~IVersionReporter() = default;
    virtual std::string Title() const = 0;
    virtual std::string Version() const = 0;
};
class EngineVersionReporter final : public IVersionReporter {
public:
    std::string Title() const override;
    std::string Version() const override;
};

}  // namespace NimbusTools
