/*
 * Turns the engine's pause, quit and destroy callbacks into saves: a pause saves through the
 * manager directly, while quit and destroy share one path that acts once.
 */
#include "game/GameDataManagerEventsHandler.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameDataManager.h"

namespace NimbusTools {

void GameDataManagerEventsHandler::OnApplicationPause(bool paused) {
    if (!paused) return;
    _lastSaveFrame = Engine::Time::FrameCount();
    if (GameDataManager* manager = GameDataManager::Existing()) manager->SaveAll();
}

void GameDataManagerEventsHandler::OnApplicationQuit() { RaiseClosing(); }

void GameDataManagerEventsHandler::OnDestroy() { RaiseClosing(); }

void GameDataManagerEventsHandler::RaiseClosing() {
    if (_closingRaised) return;
    // Set before the frame check, so a quit skipped after a same-frame pause also silences the
    // later OnDestroy.
    _closingRaised = true;
    // The engine pauses the application right before quitting; that save is enough.
    if (_lastSaveFrame == Engine::Time::FrameCount()) return;
    ApplicationClosing.Invoke();
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::GameDataManagerEventsHandler)
