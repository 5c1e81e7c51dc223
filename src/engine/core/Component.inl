#pragma once
#include "engine/core/Log.h"

namespace Engine {
template <class Fn>
void SafeInvoke(Fn&& fn) {
    try {
        fn();
    } catch (...) {
        Debug::LogCurrentException();
    }
}
}  // namespace Engine
