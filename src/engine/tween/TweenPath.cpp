/*
 * Builds one path tween from the authored settings and keeps its handle, through which it is later
 * resumed, paused or killed. Play reads the settings only when no tween is active, so changes wait
 * for the next fresh start. The tween's completion raises Completed, and Start may begin playing
 * by itself.
 */
#include "engine/tween/TweenPath.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Engine {

ENGINE_COMPONENT(TweenPath)

void TweenPath::Play() {
    if (_tween.IsActive()) {
        _tween.Play();
        return;
    }
    Transform* t = GetTransform();
    if (!t) return;
    std::vector<Vector3> points = _waypoints;
    if (_relative) {
        Vector3 origin = _isLocal ? t->LocalPosition() : t->Position();
        // Only the copy is offset, so the authored waypoints stay relative for the next Play.
        for (Vector3& p : points) p += origin;
    }
    _tween = _isLocal ? Tweens::LocalPath(t, points, _duration, _resolution) : Tweens::Path(t, points, _duration, _resolution);
    _tween.SetDelay(_delay).SetLoops(_loops, _loopType).SetUpdate(_ignoreTimeScale).SetId(this).OnComplete([this] { Completed.Invoke(); });
    if (_useEaseCurve)
        _tween.SetEase(_easeCurve);
    else
        _tween.SetEase(_ease);
}

void TweenPath::Pause() { _tween.Pause(); }

void TweenPath::Kill(bool complete) {
    _tween.Kill(complete);
    _tween.Reset();
}

void TweenPath::Start() {
    if (_autoPlay) Play();
}

// The completion callback captures this component, so the tween must not outlive it.
void TweenPath::OnDestroy() { _tween.Kill(); }

void TweenPath::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_waypoints", _waypoints);
    v("_duration", _duration);
    v("_delay", _delay);
    v("_ease", _ease);
    v("_useEaseCurve", _useEaseCurve);
    v("_easeCurve", _easeCurve);
    v("_loops", _loops);
    v("_loopType", _loopType);
    v("_isLocal", _isLocal);
    v("_relative", _relative);
    v("_resolution", _resolution);
    v("_ignoreTimeScale", _ignoreTimeScale);
    v("_autoPlay", _autoPlay);
}

}  // namespace Engine
