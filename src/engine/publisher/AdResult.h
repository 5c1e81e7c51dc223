#pragma once
// The vocabulary shared by every advertisement call of the publisher SDK stand-in: which kind of
// ad, how the SDK is told to behave for it, and how a shown ad ended.
#include <functional>

#include "engine/core/Enum.h"

namespace Engine {

/// The three kinds of advertisement the SDK serves.
enum class AdKind { Interstitial, Rewarded, Banner };
ENGINE_ENUM(AdKind, Interstitial, Rewarded, Banner)

/// How the stand-in behaves for a kind or a placement, so that every branch of the game can be
/// reached: ready and normal, never ready, breaking off part-way, taking much longer than usual,
/// or closed early by the viewer.
enum class AdMode { Available, Unavailable, Failing, Slow, Skipping };
ENGINE_ENUM(AdMode, Available, Unavailable, Failing, Slow, Skipping)

/// How one show request ended. Every request gets exactly one of these.
enum class AdResult {
    /// An interstitial was shown and closed.
    Shown,
    /// A rewarded video ran to its end: the reward is earned.
    Watched,
    /// A rewarded video was closed before its end: no reward.
    Skipped,
    /// The ad broke off, another ad was already showing, or the run ended under it.
    Failed,
    /// No ad was ready for the placement; nothing was shown.
    NotAvailable,
};
ENGINE_ENUM(AdResult, Shown, Watched, Skipped, Failed, NotAvailable)

/// True only for a rewarded video watched to its end.
constexpr bool IsRewardEarned(AdResult result) { return result == AdResult::Watched; }
/// True when something was on screen and the viewer saw it through (interstitial shown, video watched).
constexpr bool IsCompleted(AdResult result) { return result == AdResult::Shown || result == AdResult::Watched; }

/// Called once when a show request has ended, however it ended.
using AdClosedHandler = std::function<void(AdResult)>;

}  // namespace Engine
