/*
 * Keeps the one current session pointer, without owning it, and falls back to an installed lookup
 * when no session is registered.
 */
#include "gameplay/IGameplaySession.h"

#include "engine/core/Runtime.h"

namespace Glowshot {
namespace {
IGameplaySession*& Slot() {
    static IGameplaySession* current = nullptr;
    // The hook forgets the session but leaves the fallback installed.
    static const bool registered = (Engine::ResetHooks::Register("Glowshot.IGameplaySession", [] { current = nullptr; }), true);
    (void)registered;
    return current;
}
IGameplaySession::Finder& FallbackSlot() {
    static IGameplaySession::Finder finder = nullptr;
    return finder;
}
}  // namespace

IGameplaySession* IGameplaySession::Current() {
    if (IGameplaySession* s = Slot()) return s;
    if (auto finder = FallbackSlot()) return finder();
    return nullptr;
}
void IGameplaySession::SetFallback(Finder finder) { FallbackSlot() = finder; }
void IGameplaySession::SetCurrent(IGameplaySession* session) { Slot() = session; }
void IGameplaySession::ClearCurrent(IGameplaySession* session) {
    // An old session that goes after a new one has registered must not clear the newer entry.
    if (Slot() == session) Slot() = nullptr;
}

}  // namespace Glowshot
