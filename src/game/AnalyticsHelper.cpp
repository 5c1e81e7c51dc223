/*
 * Keeps one open level and one open stage in static fields and turns the game's calls into
 * analytics reports, each echoed to the log. A start call opens the level, stage calls work inside
 * it, and a completion or failure closes the stage and then the level. The value -1 marks either
 * as closed, so an end without a start sends nothing. Tutorial, event, currency and offer reports
 * pass straight through without reading this state.
 */
#include "game/AnalyticsHelper.h"

#include "engine/core/Log.h"
#include "engine/publisher/QuilletAnalytics.h"
#include "game/GameSaveData.h"

namespace Glowshot {

using Engine::QuilletAnalytics;

void AnalyticsHelper::LogMessage(const std::string& message) { Engine::Debug::Log("[Analytics] " + message); }

void AnalyticsHelper::TrackLevelStarted(int level, bool isPremium) {
    if (level < 0) {
        GameSaveData* save = GameSaveData::Instance();
        // Without a save the number falls back to 0, not -1, because a negative level would count
        // as closed and its end would not be reported.
        level = save ? save->RegularLevel() : 0;
    }
    _level = level;
    _isPremiumLevel = isPremium;
    // A stage left over from a replaced level is forgotten without a report, so it cannot be
    // closed inside the new one.
    _stage = -1;
    if (isPremium) {
        QuilletAnalytics::TrackBonusLevelStart();
        LogMessage("bonus level started");
    } else {
        QuilletAnalytics::TrackLevelStart(level);
        LogMessage("level " + std::to_string(level) + " started");
    }
}

void AnalyticsHelper::CloseStage(bool completed) {
    // Bonus levels never open a stage, so closing one returns here.
    if (_stage < 0) return;
    if (completed)
        QuilletAnalytics::TrackStageComplete();
    else
        QuilletAnalytics::TrackStageFail();
    LogMessage("stage " + std::to_string(_stage) + (completed ? " completed" : " failed"));
    _stage = -1;
}

void AnalyticsHelper::TrackLevelCompleted() {
    if (_level < 0) return;
    // The stage ends first, while its level is still open, and takes the level's outcome.
    CloseStage(true);
    if (_isPremiumLevel) {
        QuilletAnalytics::TrackBonusLevelComplete(0);
        LogMessage("bonus level completed");
    } else {
        QuilletAnalytics::TrackLevelComplete(_level, 0);
        LogMessage("level " + std::to_string(_level) + " completed");
    }
    _level = -1;
    _isPremiumLevel = false;
}

void AnalyticsHelper::TrackLevelFailed() {
    if (_level < 0) return;
    CloseStage(false);
    if (_isPremiumLevel) {
        QuilletAnalytics::TrackBonusLevelFail(0);
        LogMessage("bonus level failed");
    } else {
        QuilletAnalytics::TrackLevelFail(_level, 0);
        LogMessage("level " + std::to_string(_level) + " failed");
    }
    // From here a second failure or a late completion returns at the first check.
    _level = -1;
    _isPremiumLevel = false;
}

void AnalyticsHelper::TrackLevelStageStarted(int stage, const std::string& name) {
    if (_level < 0 || _isPremiumLevel) return;
    // The name goes out only at the start; ending stage 3 logs "stage 3 completed", whatever its
    // name.
    const std::string stageName = name.empty() ? "stage_" + std::to_string(stage) : name;
    QuilletAnalytics::TrackStageStart(stageName, stage);
    LogMessage("stage " + stageName + " started");
    _stage = stage;
}

void AnalyticsHelper::TrackLevelStageCompleted() { CloseStage(true); }
void AnalyticsHelper::TrackLevelStageFailed() { CloseStage(false); }

void AnalyticsHelper::TrackTutorialStep(const std::string& name) {
    QuilletAnalytics::TrackTutorialStep("main_funnel", name);
    LogMessage("tutorial step " + name);
}

void AnalyticsHelper::TrackEvent(const std::string& eventName, int eventParam1, const std::string& eventParam2) {
    QuilletAnalytics::TrackCustomEvent(eventName, {eventParam1, 0, eventParam2});
    LogMessage("event " + eventName + " " + std::to_string(eventParam1) + " " + eventParam2);
}

void AnalyticsHelper::TrackSoftCurrencyIncome(int amount, int balanceBefore, const std::string& placement) {
    QuilletAnalytics::TrackSoftCurrencyIncome(amount, balanceBefore, placement);
    LogMessage("money income " + std::to_string(amount) + " from " + std::to_string(balanceBefore) + " at " + placement);
}

void AnalyticsHelper::TrackSoftCurrencyOutcome(int amount, int balanceBefore, const std::string& placement) {
    QuilletAnalytics::TrackSoftCurrencyOutcome(amount, balanceBefore, placement);
    LogMessage("money outcome " + std::to_string(amount) + " from " + std::to_string(balanceBefore) + " at " + placement);
}

void AnalyticsHelper::TrackRewardedOffer(const std::string& placement) {
    QuilletAnalytics::TrackRewardedOffer(placement);
    LogMessage("rewarded offer at " + placement);
}

void AnalyticsHelper::Reset() {
    _level = -1;
    _stage = -1;
    _isPremiumLevel = false;
}

}  // namespace Glowshot
