/*
 * Finds the HUD by its interface type and keeps it in a static reference; a failed search is
 * repeated on the next call.
 */
#include "screens/IGameHUD.h"

#include "engine/scene/SceneManager.h"

namespace Glowshot {

IGameHUD* IGameHUD::Instance() {
    static Engine::Ref<IGameHUD> cached;
    if (IGameHUD* hud = cached.Get()) return hud;
    cached.Reset(Engine::FindFirstObjectOfType<IGameHUD>());
    return cached.Get();
}

}  // namespace Glowshot
