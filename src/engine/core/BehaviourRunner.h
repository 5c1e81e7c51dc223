#pragma once
// The lists of running behaviours the frame loop walks: every behaviour that is enabled and active
// in a scene, in the order it became so. Behaviours join and leave through their activation.
#include <functional>

namespace Engine {

class Behaviour;

class BehaviourRunner {
public:
    static void Add(Behaviour* behaviour);
    static void Remove(Behaviour* behaviour);
    /// Calls Start on running behaviours that have not started yet.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    /// Calls fn for every running behaviour (application notifications).
    static void ForEach(const std::function<void(Behaviour&)>& fn);
    static std::size_t Count();
    static void Reset();
};

}  // namespace Engine
