#pragma once
// AnalyticsHelper: the level bookkeeping in front of the publisher SDK's analytics, so that every
// level start is matched by exactly one completion or failure, plus the game's other small reports.
//
//   AnalyticsHelper::TrackLevelStarted(save->RegularLevel(), level.IsPremium());
//   AnalyticsHelper::TrackLevelCompleted();      // once; a second call sends nothing
//
// Everything sent lands in the SDK's record (analytics.jsonl in the data folder). Each report is
// also written to the log with the "[Analytics] " prefix, so a run reads from its log alone.
#include <string>

namespace Glowshot {

class AnalyticsHelper {
public:
    AnalyticsHelper() = delete;

    /// Reserved name of tutorial events.
    static constexpr const char* TutorialEventName = "tutor_step";

    /// Opens a level. A negative `level` means the saved progress's regular level number. A premium
    /// level is reported as a bonus level, without a number. An open level is replaced silently.
    static void TrackLevelStarted(int level = -1, bool isPremium = false);
    /// Closes the open level (and an open stage) as won; nothing when no level is open.
    static void TrackLevelCompleted();
    /// Closes the open level (and an open stage) as lost; nothing when no level is open.
    static void TrackLevelFailed();
    /// Opens a stage of the open regular level; an empty name becomes "stage_<number>". Nothing for
    /// a premium level or without an open level.
    static void TrackLevelStageStarted(int stage, const std::string& name = {});
    static void TrackLevelStageCompleted();
    static void TrackLevelStageFailed();
    /// A step of the main tutorial funnel.
    static void TrackTutorialStep(const std::string& name);
    /// A custom event with (eventParam1, 0, eventParam2).
    static void TrackEvent(const std::string& eventName, int eventParam1, const std::string& eventParam2);
    /// Money gained or spent; `balanceBefore` is the balance before the change.
    static void TrackSoftCurrencyIncome(int amount, int balanceBefore, const std::string& placement);
    static void TrackSoftCurrencyOutcome(int amount, int balanceBefore, const std::string& placement);
    /// A rewarded video is offered at this placement.
    static void TrackRewardedOffer(const std::string& placement);
    /// Writes "[Analytics] " + message to the log.
    static void LogMessage(const std::string& message);

    /// The open level number, or -1; the open stage, or -1.
    static int OpenLevel() { return _level; }
    static int OpenStage() { return _stage; }
    static bool IsPremiumLevelOpen() { return _isPremiumLevel; }
    /// Forgets the open level and stage (between tests).
    static void Reset();

private:
    static void CloseStage(bool completed);

    static inline int _level = -1;
    static inline int _stage = -1;
    static inline bool _isPremiumLevel = false;
};

}  // namespace Glowshot
