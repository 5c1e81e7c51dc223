/*
 * Registers a lookup that wraps the current GameSessionState in an adapter, whose methods forward
 * to it. FindSession points the one adapter at the current session before returning it, so the
 * methods use that pointer without a check.
 */
#include "gameplay/GameSessionLink.h"

#include "engine/core/Component.h"
#include "game/GameSessionState.h"
#include "gameplay/IGameplaySession.h"

namespace Glowshot {

namespace {

/// IGameplaySession over the level loop's session.
class SessionAdapter final : public IGameplaySession {
public:
    GameSessionState* session = nullptr;

    bool IsGameplayStarted() const override { return session->GameplayStarted(); }
    bool MotionAllowed() const override { return session->MotionAllowed(); }
    float CustomProjectileSpeed() const override { return session->CustomProjectileSpeed(); }
    void CompleteSession(bool win) override { session->CompleteSession(win); }
    int TargetsLeft() const override { return session->TargetsLeft(); }
    const GameSettings::Level& CurrentLevel() const override { return session->CurrentLevel(); }
    ProjectileBaseType CurrentProjectileBaseType() const override { return session->CurrentProjectileType(); }
    CameraLimits CurrentCameraLimits() const override { return session->CurrentCameraLimits(); }
    // Null comes back when there is no radar, when the radar offers no OnlyTarget, or when that
    // target's marker is not visible.
    IProjectileTarget* SingleVisibleRadarTarget() const override {
        IRadar* radar = session->Radar();
        if (!radar) return nullptr;
        IProjectileTarget* only = radar->OnlyTarget();
        if (!only || !radar->IsMarkerVisible(only)) return nullptr;
        return only;
    }
    Engine::Transform* SessionTransform() const override { return session->GetTransform(); }
};

IGameplaySession* FindSession() {
    // Shared by all callers: a later lookup redirects pointers handed out earlier to the newer
    // session.
    static SessionAdapter adapter;
    GameSessionState* s = GameSessionState::Instance();
    if (!s) return nullptr;
    adapter.session = s;
    return &adapter;
}

// The comma expression runs Register during static initialisation and yields true for the flag.
[[maybe_unused]] const bool registered = (GameSessionLink::Register(), true);

}  // namespace

void GameSessionLink::Register() { IGameplaySession::SetFallback(&FindSession); }

}  // namespace Glowshot
