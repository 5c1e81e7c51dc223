#include "engine/publisher/QuilletAdsSettings.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"

namespace Engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string ModeList() { return "available, unavailable, failing, slow or skipping"; }

[[noreturn]] void Reject(std::string_view source, const std::string& what) {
    throw FormatException(std::string(source) + ": " + what);
}

AdMode ModeMember(const nlohmann::json& value, std::string_view source, const std::string& where) {
    if (!value.is_string())
        Reject(source, "\"" + where + "\" must be one of " + ModeList() + ", not " + value.dump());
    try {
        return QuilletAdsSettings::ParseMode(value.get<std::string>());
    } catch (const ArgumentException& e) {
        Reject(source, std::string(e.what()) + " for \"" + where + "\"");
    }
}

float SecondsMember(const nlohmann::json& value, std::string_view source, const std::string& where) {
    if (!value.is_number() || value.get<double>() < 0)
        Reject(source, "\"" + where + "\" must be a number of seconds of 0 or more, not " + value.dump());
    return value.get<float>();
}

}  // namespace

AdMode QuilletAdsSettings::ModeFor(AdKind kind, std::string_view placement) const {
    if (auto it = placements.find(placement); it != placements.end()) return it->second;
    switch (kind) {
        case AdKind::Interstitial: return interstitial;
        case AdKind::Rewarded: return rewarded;
        case AdKind::Banner: return banner;
    }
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

QuilletAdsSettings QuilletAdsSettings::Parse(std::string_view json, std::string_view source) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        Reject(source, std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object()) Reject(source, "expected a JSON object, not " + std::string(root.type_name()));

    QuilletAdsSettings s;
    for (auto& [key, value] : root.items()) {
        if (key == "interstitial") {
            s.interstitial = ModeMember(value, source, key);
        } else if (key == "rewarded") {
            s.rewarded = ModeMember(value, source, key);
        } else if (key == "banner") {
            s.banner = ModeMember(value, source, key);
            if (s.banner == AdMode::Skipping)
                Reject(source, "\"skipping\" has no meaning for \"banner\" (expected available, unavailable, failing or slow)");
        } else if (key == "placements") {
            if (!value.is_object()) Reject(source, "\"placements\" must be an object of placement: mode, not " + value.dump());
            for (auto& [placement, mode] : value.items()) {
                if (placement.empty()) Reject(source, "\"placements\" has an empty placement name");
                s.placements[placement] = ModeMember(mode, source, "placements." + placement);
            }
        } else if (key == "durationSeconds") {
            s.durationSeconds = SecondsMember(value, source, key);
        } else if (key == "slowDurationSeconds") {
            s.slowDurationSeconds = SecondsMember(value, source, key);
        } else if (key == "failAfterSeconds") {
            s.failAfterSeconds = SecondsMember(value, source, key);
        } else if (key == "skipAfterSeconds") {
            s.skipAfterSeconds = SecondsMember(value, source, key);
        } else if (key == "consent") {
            if (!value.is_string()) Reject(source, "\"consent\" must be yes, no or unknown, not " + value.dump());
            try {
                s.consent = ParseConsent(value.get<std::string>());
            } catch (const ArgumentException& e) {
                Reject(source, e.what());
            }
        } else if (key == "initializationFrames") {
            if (!value.is_number_integer()) Reject(source, "\"initializationFrames\" must be a whole number of frames, not " + value.dump());
            s.initializationFrames = value.get<int>();
        } else {
            Reject(source, "unknown member \"" + key + "\"");
        }
    }
    return s;
}

QuilletAdsSettings QuilletAdsSettings::LoadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw FormatException("Ads settings file '" + path + "' does not exist or is not a file");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) throw FormatException("Ads settings file '" + path + "' could not be read");
    return Parse(text.str(), "Ads settings file '" + path + "'");
}

}  // namespace Engine
