#pragma once
// The deferred destruction of Object::Destroy: requests wait until the end of the frame (or until
// their delay of scaled time has passed) and are carried out together.
#include "engine/core/Object.h"

namespace Engine {

struct DestroyQueue {
    static void Enqueue(Object* object, float delaySeconds);
    /// Drops a pending request (the object is being destroyed some other way).
    static void Forget(Object* object);
    /// Destroys everything due; called by the loop at the end of each frame.
    static void Flush();
    static std::size_t PendingCount();
    static void Reset();
};

}  // namespace Engine
