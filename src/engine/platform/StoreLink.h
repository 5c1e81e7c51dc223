#pragma once
// StoreLink: the game's page in the store, "market://details?id=" + the application identifier.
// Opening it goes through Application::OpenURL, which on a desktop (no store) logs and records it.
#include <string>

namespace Engine {

/// The store page of this application.
class StoreLink {
public:
    /// Store page links are this followed by the application identifier.
    static constexpr const char* Prefix = "market://details?id=";
    /// The store page of this application.
    static std::string StorePageUrl();
    /// Opens the store page; an application without an identifier has no page (logged, nothing opened).
    static bool OpenStorePage();
};

}  // namespace Engine
