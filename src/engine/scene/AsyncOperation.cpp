/*
 * Ends an operation once: state is set before handlers run, and repeated calls return early.
 */
#include "engine/scene/AsyncOperation.h"

namespace Engine {

void AsyncOperation::Complete(std::string error) {
    if (_done) return;
    _error = std::move(error);
    _done = true;
    _progress = 1.0f;
    completed.Invoke(*this);
}

}  // namespace Engine
