#pragma once
// QuilletAnalytics: the SDK's analytics calls. Each accepted event is appended as one JSON line to
// analytics.jsonl in the data folder (Application::PersistentDataPath()) and kept in memory (the
// latest thousand), so tests can check exactly what was sent:
//
//   {"time":12.5,"event":"level_complete","level":5,"score":0}
//   {"time":13.0,"event":"custom","name":"item","values":[2,2,"Toaster","result"]}
//
// Calls with values no analytics backend would accept (a negative amount, an empty name or
// placement) are refused with an error naming the value, and nothing is recorded.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

/// One value of a custom event: a whole number, a number or a text.
class AnalyticsValue {
public:
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    AnalyticsValue(T v) : _json(static_cast<std::int64_t>(v)) {}
    template <class T>
        requires std::is_floating_point_v<T>
    AnalyticsValue(T v) : _json(static_cast<double>(v)) {}
    AnalyticsValue(std::string_view v) : _json(std::string(v)) {}
    AnalyticsValue(const std::string& v) : _json(v) {}
    AnalyticsValue(const char* v) : _json(std::string(v ? v : "")) {}
    /// The value as it appears in the event's JSON.
    const nlohmann::ordered_json& Json() const { return _json; }

private:
    nlohmann::ordered_json _json;
};

/// One recorded event: its name, its values in the order they were passed, and the real time.
struct AnalyticsEvent {
    std::string name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    double time = 0;
    /// The line written to the file.
    std::string Line() const;
};

/// The SDK's analytics calls (see the top of this file); static, main thread only.
class QuilletAnalytics {
public:
    /// Levels count from 1.
    static void TrackLevelStart(int level);
    /// A level won or lost, with its score.
    static void TrackLevelComplete(int level, int score);
    static void TrackLevelFail(int level, int score);
    /// Bonus (premium) levels carry no level number.
    static void TrackBonusLevelStart();
    static void TrackBonusLevelComplete(int score);
    static void TrackBonusLevelFail(int score);
    /// A stage within the open level; complete and fail close the open stage.
    static void TrackStageStart(std::string_view name, int stage);
    static void TrackStageComplete();
    static void TrackStageFail();
    /// A step of a tutorial funnel.
    static void TrackTutorialStep(std::string_view funnel, std::string_view step);
    /// Soft currency gained or spent: the amount (positive), the balance before the change, and
    /// where it happened.
    static void TrackSoftCurrencyIncome(std::int64_t amount, std::int64_t balanceBefore, std::string_view placement);
    static void TrackSoftCurrencyOutcome(std::int64_t amount, std::int64_t balanceBefore, std::string_view placement);
    /// A rewarded video is offered to the player at this placement.
    static void TrackRewardedOffer(std::string_view placement);
    /// A named event with its values in order.
    static void TrackCustomEvent(std::string_view name, std::vector<AnalyticsValue> values);

    /// The most events kept in memory; older ones are only in the file.
    static constexpr std::size_t MemoryLimit = 1000;
    /// What was recorded since start-up (or the last Clear), in order: the latest MemoryLimit.
    static const std::vector<AnalyticsEvent>& Events();
    /// The recorded events of one name ("level_start", "custom" ...).
    static std::vector<AnalyticsEvent> EventsNamed(std::string_view name);
    /// The recorded custom events of one custom name ("item" ...).
    static std::vector<AnalyticsEvent> CustomEventsNamed(std::string_view name);
    /// Forgets the memory record (the file keeps its lines).
    static void Clear();

    /// The file events are appended to; empty when there is no data folder.
    static std::string FilePath();
    /// Switches the file copy off and on (the memory record stays).
    static void SetFileEnabled(bool enabled);
    /// Forgets everything and writes the file again (between tests).
    static void Reset();
};

}  // namespace Engine
