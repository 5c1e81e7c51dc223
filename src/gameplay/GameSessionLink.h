#pragma once
// GameSessionLink: lets the gameplay objects reach the level loop's session (GameSessionState)
// through IGameplaySession without the gameplay core linking the level loop. Loading this library
// registers the lookup: while no other session registered itself, IGameplaySession::Current() is
// the loaded location scene's GameSessionState, if there is one.
namespace Glowshot {

struct GameSessionLink {
    /// Registers the lookup (done once when the library loads; calling it again is harmless).
    static void Register();
};

}  // namespace Glowshot
