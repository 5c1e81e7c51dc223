#pragma once
// QuilletSettings: the SDK's settings asset, loaded once from resources by the name
// "QuilletSettings". A project without the asset gets an in-memory one with the defaults
// (Created() tells the two apart).
#include "engine/core/Asset.h"
#include "engine/publisher/QuilletDebugWrapper.h"

namespace Engine {

/// The SDK's settings asset (see the top of this file).
class QuilletSettings : public Asset {
public:
    /// The resource name the settings load from.
    static constexpr const char* ResourceName = "QuilletSettings";

    /// The loaded settings, or the in-memory defaults when there is no such resource (or it
    /// cannot be read, which is logged).
    static QuilletSettings& Instance();

    /// Whether the SDK makes its overlay and its banner from their templates when it starts.
    bool AutoCreateQuilletUI() const { return _autoCreateQuilletUI; }
    bool AutoCreateQuilletBanner() const { return _autoCreateQuilletBanner; }
    /// The sorting order given to the canvases of those copies.
    int CanvasSortingOrder() const { return _canvasSortingOrder; }
    /// The SDK's log levels in the editor and in a player build.
    LogLevel LogLevelInEditor() const { return _logLevelInEditor; }
    LogLevel LogLevelInBuild() const { return _logLevelInBuild; }
    /// The level in effect: a player build has no editor.
    LogLevel GetLogLevel() const { return _logLevelInBuild; }
    /// True for the in-memory instance made because no asset existed.
    bool Created() const { return _created; }

    /// Setters for tests and tools; the project's values come from the asset.
    void SetAutoCreateQuilletUI(bool v) { _autoCreateQuilletUI = v; }
    void SetAutoCreateQuilletBanner(bool v) { _autoCreateQuilletBanner = v; }
    void SetCanvasSortingOrder(int v) { _canvasSortingOrder = v; }

    /// The asset file's fields.
    void Fields(FieldVisitor& v) override {
        Asset::Fields(v);
        v("_autoCreateQuilletUI", _autoCreateQuilletUI);
        v("_autoCreateQuilletBanner", _autoCreateQuilletBanner);
        v("_canvasSortingOrder", _canvasSortingOrder);
        v("_logLevelInEditor", _logLevelInEditor);
        v("_logLevelInBuild", _logLevelInBuild);
    }

    /// Forgets the cached instance.
    static void ResetInstance();

private:
    bool _autoCreateQuilletUI = true;
    bool _autoCreateQuilletBanner = true;
    int _canvasSortingOrder = 2000;
    LogLevel _logLevelInEditor = LogLevel::Errors;
    LogLevel _logLevelInBuild = LogLevel::Errors;
    bool _created = false;
};

}  // namespace Engine
