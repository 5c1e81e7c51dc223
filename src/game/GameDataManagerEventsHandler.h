#pragma once
// GameDataManagerEventsHandler: the persistent scene object through which the persistence manager
// hears that the application goes to the background or quits.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace NimbusTools {

/// Saves everything when the application is paused; raises ApplicationClosing when it quits.
class GameDataManagerEventsHandler : public Engine::Behaviour {
public:
    /// The application is quitting and nothing was saved for a pause in this same frame.
    Engine::Event<> ApplicationClosing;

    /// Going to the background: remembers the frame and saves every loaded object.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    /// The handler dies with the application: that is the quit signal when no quit hook came.
    void OnDestroy() override;

    /// Frame number of the last save made for a pause (-1 before the first).
    std::int64_t LastSaveFrame() const { return _lastSaveFrame; }

private:
    void RaiseClosing();

    std::int64_t _lastSaveFrame = -1;
    bool _closingRaised = false;
};

}  // namespace NimbusTools
