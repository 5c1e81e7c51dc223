/*
 * Joins the link prefix and the application identifier into a store link and opens it through
 * Application::OpenURL, returning false when the identifier is empty.
 */
#include "engine/platform/StoreLink.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Engine {

std::string StoreLink::StorePageUrl() { return Prefix + Application::Identifier(); }

bool StoreLink::OpenStorePage() {
    if (Application::Identifier().empty()) {
        Debug::LogError("StoreLink: the application has no identifier, so it has no store page");
        return false;
    }
    Application::OpenURL(StorePageUrl());
    return true;
}

}  // namespace Engine
