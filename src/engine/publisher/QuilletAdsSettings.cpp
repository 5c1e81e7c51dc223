/*
 * Turns a JSON text into checked settings and answers which mode applies to an ad request.
 * LoadFile reads the bytes and hands them to Parse, which lets the strict serializer fill a plain
 * text-and-number model and then converts that model member by member into the real settings.
 * Problems found in the conversion are reported with the source name and the JSON path of the
 * member. The result is returned only after all checks have passed, so a caller never receives
 * half-read settings.
 */
#include "engine/publisher/QuilletAdsSettings.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Exceptions.h"
#include "engine/core/NumberText.h"
#include "engine/json/JsonSerializer.h"

namespace Engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Written by hand, while ParseMode takes its names from the reflected enum: a mode added to AdMode
// must be added here too, or the messages leave it out.
std::string ModeList() { return "available, unavailable, failing, slow or skipping"; }

// The settings file as a reflected model: modes and the consent answer are texts here, read in any
// letter case below; numbers and the layout are checked by the strict serializer.
namespace files {
// The text members start empty, which stands for "not given". The numbers start from the defaults
// passed in, so a member missing from the file keeps its default.
struct AdsSettings {
    std::string interstitial, rewarded, banner, consent;
    std::map<std::string, std::string> placements;
    float durationSeconds, slowDurationSeconds, failAfterSeconds, skipAfterSeconds;
    int initializationFrames;
    explicit AdsSettings(const QuilletAdsSettings& d)
        : durationSeconds(d.durationSeconds), slowDurationSeconds(d.slowDurationSeconds), failAfterSeconds(d.failAfterSeconds),
          skipAfterSeconds(d.skipAfterSeconds), initializationFrames(d.initializationFrames) {}
    void Fields(FieldVisitor& v) {
        v("interstitial", interstitial);
        v("rewarded", rewarded);
        v("banner", banner);
        v("placements", placements);
        v("durationSeconds", durationSeconds);
        v("slowDurationSeconds", slowDurationSeconds);
        v("failAfterSeconds", failAfterSeconds);
        v("skipAfterSeconds", skipAfterSeconds);
        v("consent", consent);
        v("initializationFrames", initializationFrames);
    }
};
}  // namespace files

// Empty text yields the fallback, anything else must parse: "FAILING" gives Failing, "" keeps the
// fallback and "broken" is an error. ParseMode's exception is replaced by a read error because
// only this level knows the source and the path.
AdMode ModeAt(const std::string& text, AdMode fallback, const std::string& source, const std::string& path) {
    if (text.empty()) return fallback;
    try {
        return QuilletAdsSettings::ParseMode(text);
    } catch (const ArgumentException&) {
        Json::ThrowReadError(source, path, "expected one of " + ModeList() + ", found \"" + text + "\"");
    }
}

float SecondsAt(float value, const std::string& source, const std::string& path) {
    // Written as !(value >= 0) rather than value < 0 so that NaN, for which every ordering
    // comparison is false, is refused too. Zero is accepted.
    if (!(value >= 0) || !std::isfinite(value)) Json::ThrowReadError(source, path, "expected a number of seconds of 0 or more, found " + NumberText::Format(value));
    return value;
}

}  // namespace

AdMode QuilletAdsSettings::ModeFor(AdKind kind, std::string_view placement) const {
    // The map's std::less<> comparator lets the string_view be looked up without building a
    // std::string.
    if (auto it = placements.find(placement); it != placements.end()) return it->second;
    switch (kind) {
        case AdKind::Interstitial: return interstitial;
        case AdKind::Rewarded: return rewarded;
        case AdKind::Banner: return banner;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind is not handled.
    return AdMode::Available;
}

AdMode QuilletAdsSettings::ParseMode(std::string_view text) {
    const std::string l = Lower(text);
    for (auto& [name, value] : Enums::Info<AdMode>().entries)
        if (Lower(name) == l) return static_cast<AdMode>(value);
    throw ArgumentException("unknown ad mode \"" + std::string(text) + "\" (expected " + ModeList() + ")");
}

ConsentApplicability QuilletAdsSettings::ParseConsent(std::string_view text) {
    const std::string l = Lower(text);
    if (l == "yes") return ConsentApplicability::Yes;
    if (l == "no") return ConsentApplicability::No;
    if (l == "unknown") return ConsentApplicability::Unknown;
    throw ArgumentException("unknown consent answer \"" + std::string(text) + "\" (expected yes, no or unknown)");
}

QuilletAdsSettings QuilletAdsSettings::Parse(std::string_view json, std::string_view sourceName) {
    const std::string source(sourceName);
    QuilletAdsSettings s;
    files::AdsSettings file(s);
    Json::ReadOptions options;
    options.strict = true;
    options.fileName = source;
    Json::PopulateObject(json, file, options);

    s.interstitial = ModeAt(file.interstitial, s.interstitial, source, "$.interstitial");
    s.rewarded = ModeAt(file.rewarded, s.rewarded, source, "$.rewarded");
    s.banner = ModeAt(file.banner, s.banner, source, "$.banner");
    // Tests the converted mode, not the text, so any letter case of the word is caught.
    if (s.banner == AdMode::Skipping)
        Json::ThrowReadError(source, "$.banner", "\"skipping\" has no meaning for a banner (expected available, unavailable, failing or slow)");
    for (auto& [placement, mode] : file.placements) {
        const std::string path = Json::MemberPath("$.placements", placement);
        if (placement.empty()) Json::ThrowReadError(source, path, "a placement needs a name");
        // ModeAt would take empty text as "not given" and quietly make the placement available, so
        // it is refused before the call. The fallback passed below is therefore never used.
        if (mode.empty()) Json::ThrowReadError(source, path, "expected one of " + ModeList() + ", found \"\"");
        s.placements[placement] = ModeAt(mode, AdMode::Available, source, path);
    }
    s.durationSeconds = SecondsAt(file.durationSeconds, source, "$.durationSeconds");
    s.slowDurationSeconds = SecondsAt(file.slowDurationSeconds, source, "$.slowDurationSeconds");
    s.failAfterSeconds = SecondsAt(file.failAfterSeconds, source, "$.failAfterSeconds");
    s.skipAfterSeconds = SecondsAt(file.skipAfterSeconds, source, "$.skipAfterSeconds");
    if (!file.consent.empty()) {
        try {
            s.consent = ParseConsent(file.consent);
        } catch (const ArgumentException&) {
            Json::ThrowReadError(source, "$.consent", "expected yes, no or unknown, found \"" + file.consent + "\"");
        }
    }
    // Taken over without a range check, because negative values have a meaning here: the SDK never
    // reports initialised.
    s.initializationFrames = file.initializationFrames;
    return s;
}

QuilletAdsSettings QuilletAdsSettings::LoadFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps std::filesystem from throwing its own exception, so a missing
    // path, or one that is a directory, ends in the same kind of read error as bad content.
    if (!std::filesystem::is_regular_file(path, ec)) Json::ThrowReadError(path, "$", "no such file");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it passes the check below and
    // reaches Parse as empty text.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) Json::ThrowReadError(path, "$", "the file cannot be read");
    return Parse(text.str(), path);
}

}  // namespace Engine
