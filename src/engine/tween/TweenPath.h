#pragma once
// TweenPath: a path authored in a scene (waypoints, duration, ease, loops) that moves its own
// object along a Catmull-Rom curve when played — a freed animal running off along its route.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace Engine {

/// Plays a path tween of its own transform through authored waypoints.
class TweenPath : public Behaviour {
public:
    /// Starts the path from the object's current position; resumes it when paused; nothing while
    /// it plays.
    void Play();
    /// Holds the object where it is on the path.
    void Pause();
    /// Stops the path (with `complete`, the object jumps to the end first).
    void Kill(bool complete = false);
    /// True while the path runs (not paused, not finished).
    bool IsPlaying() const { return _tween.IsPlaying(); }
    /// The running path tween, if any.
    const Tween& GetTween() const { return _tween; }

    /// The authored settings; changes apply from the next Play.
    const std::vector<Vector3>& Waypoints() const { return _waypoints; }
    void SetWaypoints(std::vector<Vector3> waypoints) { _waypoints = std::move(waypoints); }
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    void SetEase(Ease ease) { _ease = ease; }
    void SetLoops(int loops, LoopType type = LoopType::Restart) { _loops = loops, _loopType = type; }
    void SetIsLocal(bool local) { _isLocal = local; }
    void SetRelative(bool relative) { _relative = relative; }
    void SetAutoPlay(bool autoPlay) { _autoPlay = autoPlay; }

    /// Raised when the last loop of the path ends.
    Event<> Completed;

    void Start() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Vector3> _waypoints;
    float _duration = 1.0f;
    float _delay = 0.0f;
    Ease _ease = Ease::Unset;
    bool _useEaseCurve = false;
    EaseCurve _easeCurve;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    /// Waypoints in the parent's space instead of world space.
    bool _isLocal = false;
    /// Waypoints are offsets from where the object is when the path starts.
    bool _relative = false;
    int _resolution = 10;
    bool _ignoreTimeScale = false;
    bool _autoPlay = false;
    Tween _tween;
};

}  // namespace Engine
