/*
 * Holds keyframe tracks and turns a time into a pose, a map from path and property to a value.
 * AddTrack puts the keys in time order, which the search in Sample depends on. Sample writes into
 * the caller's pose and leaves the entries of other tracks alone; Blend then mixes two such poses.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace Engine {

void AnimationClip::AddTrack(AnimationTrack track) {
    // The sort is stable, so two keys at one time keep the order they were given in. In the middle
    // of a track they make a jump, and Sample at that time takes the later one.
    std::stable_sort(track.keys.begin(), track.keys.end(), [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    if (!track.keys.empty()) _length = std::max(_length, track.keys.back().time);
    _tracks.push_back(std::move(track));
}

void AnimationClip::Sample(float seconds, AnimationPose& pose) const {
    for (const auto& track : _tracks) {
        if (track.keys.empty()) continue;
        const auto& keys = track.keys;
        AnimationKey out;
        if (seconds <= keys.front().time) {
            out = keys.front();
        } else if (seconds >= keys.back().time) {
            out = keys.back();
        } else {
            // The branches above leave a time strictly inside the track, so next has a key before
            // it. With keys at 1 s and 3 s, 1.5 s gives t = 0.25.
            auto next = std::upper_bound(keys.begin(), keys.end(), seconds, [](float t, const AnimationKey& k) { return t < k.time; });
            const AnimationKey& b = *next;
            const AnimationKey& a = *(next - 1);
            float span = b.time - a.time;
            float t = span > 0 ? (seconds - a.time) / span : 1.0f;
            out.vector = a.vector + (b.vector - a.vector) * t;
            out.rotation = glm::slerp(a.rotation, b.rotation, t);
        }
        out.time = seconds;
        // Found in place when the pose is reused (an animator samples into the same pose each frame).
        if (auto it = pose.find(std::pair<std::string_view, AnimatedProperty>(track.path, track.property)); it != pose.end())
            it->second = out;
        else
            pose.emplace(std::pair<std::string, AnimatedProperty>(track.path, track.property), out);
    }
}

void AnimationClip::Blend(AnimationPose& from, const AnimationPose& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    for (const auto& [key, value] : to) {
        auto it = from.find(key);
        if (it == from.end()) {
            from.emplace(key, value);
            continue;
        }
        it->second.vector = it->second.vector + (value.vector - it->second.vector) * t;
        it->second.rotation = glm::slerp(it->second.rotation, value.rotation, t);
    }
}

}  // namespace Engine
