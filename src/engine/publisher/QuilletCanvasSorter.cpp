// Gives the SDK's template copies the UI toolkit's way of sorting: the first canvas on or under the
// copy takes the sorting order from the SDK's settings, so its overlay and banner draw above the game.
#include "engine/core/GameObject.h"
#include "engine/publisher/QuilletAssets.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {
[[maybe_unused]] const bool sorterInstalled = (QuilletAssets::SetCanvasSorter([](GameObject& copy, int sortingOrder) {
                                                   Canvas* canvas = copy.GetComponentInChildren<Canvas>(true);
                                                   if (!canvas) return false;
                                                   if (canvas->GetGameObject() != &copy) canvas->SetOverrideSorting(true);
                                                   canvas->SetSortingOrder(sortingOrder);
                                                   return true;
                                               }),
                                               true);
}  // namespace
}  // namespace Engine
