#include "gameplay/IGameplaySession.h"

#include "engine/core/Runtime.h"

namespace Glowshot {
namespace {
IGameplaySession*& Slot() {
    static IGameplaySession* current = nullptr;
    static const bool registered = (Engine::ResetHooks::Register("Glowshot.IGameplaySession", [] { current = nullptr; }), true);
    (void)registered;
    return current;
}
}  // namespace

IGameplaySession* IGameplaySession::Current() { return Slot(); }
void IGameplaySession::SetCurrent(IGameplaySession* session) { Slot() = session; }
void IGameplaySession::ClearCurrent(IGameplaySession* session) {
    if (Slot() == session) Slot() = nullptr;
}

}  // namespace Glowshot
