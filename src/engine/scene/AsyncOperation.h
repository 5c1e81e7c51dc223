#pragma once
// AsyncOperation: the handle of a scene load or unload in flight. It completes on a later frame,
// never inside the call that started it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace Engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    bool IsDone() const { return _done; }
    float Progress() const { return _done ? 1.0f : _progress; }
    /// Set when the operation failed (unknown scene, broken file); it is still done.
    const std::string& Error() const { return _error; }
    bool Failed() const { return !_error.empty(); }

    /// Raised once when the operation completes. Subscribing after completion is allowed but
    /// the handler is not called; check IsDone first.
    Event<AsyncOperation&> completed;

    // ---- engine internals ----
    void SetProgress(float p) { _progress = p; }
    void Complete(std::string error = {});

private:
    bool _done = false;
    float _progress = 0;
    std::string _error;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace Engine
