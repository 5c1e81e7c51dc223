#pragma once
// Opening links on a desktop. While the game runs in a window, the platform module installs
// DesktopLinks::Open as Application's link opener; headless and offscreen runs only record links.
#include <string>

namespace Engine::DesktopLinks {

/// The link's scheme in lower case ("market" of "market://details?id=x"); empty when it has none.
std::string SchemeOf(const std::string& url);
/// Hands the link to the desktop (SDL's URL opener). A link without a scheme, or of a scheme no
/// program on the machine opens (a phone store's "market:" on a desktop), logs a warning instead.
void Open(const std::string& url);

}  // namespace Engine::DesktopLinks
