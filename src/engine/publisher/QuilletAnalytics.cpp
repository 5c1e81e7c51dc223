/*
 * Checks analytics events, then logs them, appends them as JSON lines to a file and keeps the
 * latest in memory for queries. The Track methods validate their arguments and pass a name and
 * parameters to Record, the single place where events are stored. A refused event is only logged
 * as an error and reaches neither file nor memory. File trouble never loses the in-memory copy,
 * since AppendToFile reports it and returns normally.
 */
#include "engine/publisher/QuilletAnalytics.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/publisher/QuilletDebugWrapper.h"

namespace Engine {
namespace {

using Json = nlohmann::ordered_json;

struct AnalyticsState {
    std::vector<AnalyticsEvent> events;
    bool fileEnabled = true;
    /// The file that failed last, so a broken data folder is reported once, not per event.
    std::string failedPath;
};

// Built on first use and never deleted, so events can be tracked during static initialisation and
// destruction of other code.
AnalyticsState& S() {
    static auto* s = new AnalyticsState();
    return *s;
}

[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("QuilletAnalytics", [] { QuilletAnalytics::Reset(); });
    return true;
}();

void Refuse(std::string_view event, const std::string& why) {
    QuilletDebugWrapper::LogError("[Quillet] analytics event " + std::string(event) + " refused: " + why);
}

void AppendToFile(const AnalyticsEvent& e) {
    auto& s = S();
    if (!s.fileEnabled) return;
    // Worked out anew for each event, so a change of the data folder takes effect with the next
    // line.
    const std::string path = QuilletAnalytics::FilePath();
    if (path.empty()) return;
    // Opened per line in append mode: each line is one write, so nothing is lost if the process
    // dies, and runs sharing a folder never tear each other's lines.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        const std::string line = e.Line() + "\n";
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        // fclose comes first in the expression so that the file is closed even when the write fell
        // short. Its result counts because buffered bytes may reach the disk only here, where a
        // full disk would show.
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) {
        // A warning is given when the path differs from the one that failed last, and a success on
        // that path clears the memory of it. Two failures, a success and another failure on one
        // path therefore give two warnings, for the first and the last failure.
        if (s.failedPath != path) Debug::LogWarning("Analytics events cannot be written to '" + path + "'; they are kept in memory only.");
        s.failedPath = path;
    } else if (s.failedPath == path) {
        s.failedPath.clear();
    }
}

void Record(std::string name, Json params) {
    AnalyticsEvent e;
    e.name = std::move(name);
    e.params = std::move(params);
    // Rounded to whole milliseconds to keep the lines short: 12.34567 becomes 12345.67, then
    // 12346, then 12.346.
    e.time = std::round(Time::RealtimeSinceStartup() * 1000.0) / 1000.0;
    QuilletDebugWrapper::Log("[Quillet] analytics " + e.Line());
    // Must come before the push_back below, which moves the event's contents away.
    AppendToFile(e);
    auto& events = S().events;
    // A long session would otherwise hold every event it ever sent: the file has them all, the
    // memory only the latest.
    if (events.size() >= QuilletAnalytics::MemoryLimit) events.erase(events.begin(), events.begin() + (events.size() - QuilletAnalytics::MemoryLimit + 1));
    events.push_back(std::move(e));
}

// Levels count from 1 while scores may be 0, hence separate checks. Callers join the checks with
// &&, so a call with several bad arguments logs only the first.
bool CheckLevel(std::string_view event, int level) {
    if (level >= 1) return true;
    Refuse(event, "level " + std::to_string(level) + " (levels count from 1)");
    return false;
}
bool CheckScore(std::string_view event, int score) {
    if (score >= 0) return true;
    Refuse(event, "negative score " + std::to_string(score));
    return false;
}
bool CheckText(std::string_view event, std::string_view what, std::string_view value) {
    if (!value.empty()) return true;
    Refuse(event, "empty " + std::string(what));
    return false;
}

// Shared by income and outcome: the amount is positive in both, and the event name alone gives the
// direction. The balance recorded is the one before the change, so an income of 50 on top of 100
// is stored as amount 50 and balance 100, not 150.
void Currency(const char* event, std::int64_t amount, std::int64_t balanceBefore, std::string_view placement) {
    if (amount <= 0) return Refuse(event, "amount " + std::to_string(amount) + " (it must be positive)");
    if (balanceBefore < 0) return Refuse(event, "negative balance " + std::to_string(balanceBefore));
    if (!CheckText(event, "placement", placement)) return;
    Record(event, Json{{"amount", amount}, {"balance", balanceBefore}, {"placement", placement}});
}

}  // namespace

// ordered_json keeps insertion order, so time and event lead the line. TrackLevelComplete(3, 250)
// at 1.5 seconds gives {"time":1.5,"event":"level_complete","level":3,"score":250}. A parameter
// must not be called "time" or "event", since the loop would overwrite those members.
std::string AnalyticsEvent::Line() const {
    Json line = Json::object();
    line["time"] = time;
    line["event"] = name;
    for (auto& [k, v] : params.items()) line[k] = v;
    return line.dump();
}

void QuilletAnalytics::TrackLevelStart(int level) {
    if (CheckLevel("level_start", level)) Record("level_start", Json{{"level", level}});
}
void QuilletAnalytics::TrackLevelComplete(int level, int score) {
    if (CheckLevel("level_complete", level) && CheckScore("level_complete", score))
        Record("level_complete", Json{{"level", level}, {"score", score}});
}
void QuilletAnalytics::TrackLevelFail(int level, int score) {
    if (CheckLevel("level_fail", level) && CheckScore("level_fail", score))
        Record("level_fail", Json{{"level", level}, {"score", score}});
}
// Json::object() is passed rather than a default-constructed value, which would be null, so that
// `params` is an object even without members.
void QuilletAnalytics::TrackBonusLevelStart() { Record("bonus_level_start", Json::object()); }
void QuilletAnalytics::TrackBonusLevelComplete(int score) {
    if (CheckScore("bonus_level_complete", score)) Record("bonus_level_complete", Json{{"score", score}});
}
void QuilletAnalytics::TrackBonusLevelFail(int score) {
    if (CheckScore("bonus_level_fail", score)) Record("bonus_level_fail", Json{{"score", score}});
}
void QuilletAnalytics::TrackStageStart(std::string_view name, int stage) {
    // Only the name is checked; the stage number is recorded as given, zero and negative values
    // included.
    if (CheckText("stage_start", "stage name", name)) Record("stage_start", Json{{"name", name}, {"stage", stage}});
}
void QuilletAnalytics::TrackStageComplete() { Record("stage_complete", Json::object()); }
void QuilletAnalytics::TrackStageFail() { Record("stage_fail", Json::object()); }
void QuilletAnalytics::TrackTutorialStep(std::string_view funnel, std::string_view step) {
    if (CheckText("tutorial_step", "funnel", funnel) && CheckText("tutorial_step", "step", step))
        Record("tutorial_step", Json{{"funnel", funnel}, {"step", step}});
}
void QuilletAnalytics::TrackSoftCurrencyIncome(std::int64_t amount, std::int64_t balanceBefore, std::string_view placement) {
    Currency("soft_currency_income", amount, balanceBefore, placement);
}
void QuilletAnalytics::TrackSoftCurrencyOutcome(std::int64_t amount, std::int64_t balanceBefore, std::string_view placement) {
    Currency("soft_currency_outcome", amount, balanceBefore, placement);
}
void QuilletAnalytics::TrackRewardedOffer(std::string_view placement) {
    if (CheckText("rewarded_offer", "placement", placement)) Record("rewarded_offer", Json{{"placement", placement}});
}
void QuilletAnalytics::TrackCustomEvent(std::string_view name, std::vector<AnalyticsValue> values) {
    if (!CheckText("custom", "event name", name)) return;
    Json list = Json::array();
    for (auto& v : values) list.push_back(v.Json());
    // The event's own name is "custom" whatever the caller chose; the chosen name goes into the
    // parameters. EventsNamed("custom") thus returns all custom events held, and CustomEventsNamed
    // picks them by the inner name.
    Record("custom", Json{{"name", name}, {"values", std::move(list)}});
}

// Refers to the live list, whose elements may move or be erased when the next event is recorded.
// The two queries below return copies instead, which stay valid.
const std::vector<AnalyticsEvent>& QuilletAnalytics::Events() { return S().events; }
std::vector<AnalyticsEvent> QuilletAnalytics::EventsNamed(std::string_view name) {
    std::vector<AnalyticsEvent> out;
    for (auto& e : S().events)
        if (e.name == name) out.push_back(e);
    return out;
}
std::vector<AnalyticsEvent> QuilletAnalytics::CustomEventsNamed(std::string_view name) {
    std::vector<AnalyticsEvent> out;
    for (auto& e : S().events)
        if (e.name == "custom" && e.params.value("name", std::string()) == name) out.push_back(e);
    return out;
}
// Empties only the memory: lines already in the file stay, and so do the file switch and the
// remembered failure.
void QuilletAnalytics::Clear() { S().events.clear(); }

std::string QuilletAnalytics::FilePath() {
    const std::string& dir = Application::PersistentDataPath();
    // An empty result means there is no data folder; AppendToFile then skips the file without a
    // warning and the event is kept in memory only.
    return dir.empty() ? std::string() : dir + "/analytics.jsonl";
}
void QuilletAnalytics::SetFileEnabled(bool enabled) { S().fileEnabled = enabled; }
// Also turns file writing back on, so a test that wants no file must disable it again after a
// reset.
void QuilletAnalytics::Reset() { S() = AnalyticsState(); }

}  // namespace Engine
