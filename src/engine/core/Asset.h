#pragma once
// Asset: a data object loaded from a file under assets/resources (settings, materials, clips,
// sprites ...) or made at run time. Asset files are JSON: {"type": "GameSettings", "fields": {...}}.
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace Engine {

class Asset : public Object {
public:
    /// The asset's reflected fields; overrides call their base first.
    virtual void Fields(FieldVisitor&) {}
    /// Called after the asset's fields were read from its file.
    virtual void OnLoaded() {}
    /// The resource path it was loaded from ("" for assets made at run time).
    const std::string& ResourcePath() const { return _resourcePath; }
    void SetResourcePath(std::string path) { _resourcePath = std::move(path); }

private:
    std::string _resourcePath;
};

}  // namespace Engine
