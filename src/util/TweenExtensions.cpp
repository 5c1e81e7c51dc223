/*
 * Builds ready-made show, hide, bounce, fade and path animations for UI elements and transforms.
 * The overloads for graphics, canvas groups and controls wrap their argument with Of into an
 * AlphaTarget, and the AlphaTarget version does the work. Show helpers change the target at once,
 * before any delay passes, then animate it towards its final state. Several helpers take the
 * current position or scale as the one to end at, so they expect the target to be at rest when
 * called.
 */
#include "util/TweenExtensions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Shadow.h"

namespace NimbusTools {

using Engine::Ease;
using Engine::Sequence;
using Engine::Tween;
using Engine::Tweens;
using Engine::Vector3;

// The lambdas hold the raw pointer, so Owner is set to the same graphic to tie the animation to
// its lifetime. The graphic must not be null, as its transform is read right away.
AlphaTarget TweenExtensions::Of(Engine::Graphic* g) {
    AlphaTarget t;
    t.GetAlpha = [g] { return g->GetColor().a; };
    t.SetAlpha = [g](float a) {
        // Reads the colour afresh on each call and replaces only the alpha, so a tint changed
        // during the fade is kept.
        Engine::Color c = g->GetColor();
        c.a = a;
        g->SetColor(c);
    };
    t.Transform = g->GetTransform();
    t.Id = Engine::TweenId(g);
    t.Owner = g;
    return t;
}

AlphaTarget TweenExtensions::Of(Engine::CanvasGroup* group) {
    AlphaTarget t;
    t.GetAlpha = [group] { return group->Alpha(); };
    t.SetAlpha = [group](float a) { group->SetAlpha(a); };
    t.Transform = group->GetTransform();
    t.Id = Engine::TweenId(group);
    t.Owner = group;
    return t;
}

AlphaTarget TweenExtensions::Of(INimbusUi* control) {
    AlphaTarget t;
    t.GetAlpha = [control] { return control->Alpha(); };
    t.SetAlpha = [control](float a) { control->SetAlpha(a); };
    t.Transform = control->UiTransform();
    t.Id = Engine::TweenId(control);
    // INimbusUi is a separate interface, so the owner is found by a cast at run time; a control
    // that is not an Engine::Object leaves Owner null.
    t.Owner = dynamic_cast<Engine::Object*>(control);
    return t;
}

namespace {
// A target built by hand may leave Id at its default; its animations are then filed under the
// transform.
Engine::TweenId IdOf(const AlphaTarget& t) { return t.Id == Engine::TweenId() ? Engine::TweenId(t.Transform) : t.Id; }

// Shared by the alpha fades that work on an AlphaTarget. The transform is optional here, and the
// link to it is added only when there is one, whereas the moving and scaling helpers dereference
// it without a check.
Tween Alpha(const AlphaTarget& t, float end, float duration) {
    Tween tw = Tweens::To(t.Owner, t.GetAlpha, t.SetAlpha, end, duration);
    if (t.Transform) tw.SetLink(t.Transform);
    return tw;
}
}  // namespace

// ---- show / hide ----
MoveFade TweenExtensions::TweenShow(const AlphaTarget& t, const Vector3& shift, float duration, Ease ease, float delay) {
    // The resting position must be read before the shift is applied, because the move ends there.
    // At (0, 50, 0) with shift (0, -100, 0) the target jumps to (0, -50, 0) and travels back to
    // (0, 50, 0).
    const Vector3 p = t.Transform->LocalPosition();
    t.Transform->SetLocalPosition(p + shift);
    MoveFade r;
    r.Move = Tweens::LocalMove(t.Transform, p, duration).SetEase(ease).SetDelay(delay).SetUpdate(true).SetId(IdOf(t));
    // Cleared now rather than when the fade starts, so the target stays invisible at its shifted
    // place during the delay.
    t.SetAlpha(0);
    r.Fade = Alpha(t, 1, duration).SetEase(ease).SetDelay(delay).SetUpdate(true).SetId(IdOf(t));
    return r;
}
MoveFade TweenExtensions::TweenShow(Engine::Graphic* g, const Vector3& s, float d, Ease e, float delay) { return TweenShow(Of(g), s, d, e, delay); }
MoveFade TweenExtensions::TweenShow(Engine::CanvasGroup* g, const Vector3& s, float d, Ease e, float delay) { return TweenShow(Of(g), s, d, e, delay); }
MoveFade TweenExtensions::TweenShow(INimbusUi* c, const Vector3& s, float d, Ease e, float delay) { return TweenShow(Of(c), s, d, e, delay); }

// The mirror of TweenShow: nothing changes up front, and the original position is captured by
// value so the completion callback can restore it. A later TweenShow then starts from the proper
// resting place.
MoveFade TweenExtensions::TweenHide(const AlphaTarget& t, const Vector3& shift, float duration, Ease ease, float delay) {
    Engine::Transform* tr = t.Transform;
    const Vector3 p = tr->LocalPosition();
    MoveFade r;
    r.Move = Tweens::LocalMove(tr, p + shift, duration).SetEase(ease).SetDelay(delay).SetUpdate(true).OnComplete([tr, p] { tr->SetLocalPosition(p); });
    r.Fade = Alpha(t, 0, duration).SetEase(ease).SetDelay(delay).SetUpdate(true);
    return r;
}
MoveFade TweenExtensions::TweenHide(Engine::Graphic* g, const Vector3& s, float d, Ease e, float delay) { return TweenHide(Of(g), s, d, e, delay); }
MoveFade TweenExtensions::TweenHide(Engine::CanvasGroup* g, const Vector3& s, float d, Ease e, float delay) { return TweenHide(Of(g), s, d, e, delay); }
MoveFade TweenExtensions::TweenHide(INimbusUi* c, const Vector3& s, float d, Ease e, float delay) { return TweenHide(Of(c), s, d, e, delay); }

// For a bare transform, so there is no fade. `position` is a local position, not an offset as in
// TweenShow.
MoveScale TweenExtensions::TweenShowFrom(Engine::Transform* tr, const Vector3& position, float duration, Ease ease, float delay) {
    const Vector3 p = tr->LocalPosition();
    tr->SetLocalPosition(position);
    MoveScale r;
    r.Move = Tweens::LocalMove(tr, p, duration).SetEase(ease).SetDelay(delay);
    // Saved before the scale is overwritten, as the growth ends at this value. The starting 0.1 is
    // absolute: a target at scale 2 grows from 0.1 to 2, not from 0.2.
    const Vector3 s = tr->LocalScale();
    tr->SetLocalScale({0.1f, 0.1f, 0.1f});
    r.Scale = Tweens::Scale(tr, s, duration).SetEase(ease).SetDelay(delay);
    return r;
}
// Adds a fade to the transform version; the three animations share duration, ease and delay, so
// they run side by side.
MoveFadeScale TweenExtensions::TweenShowFrom(const AlphaTarget& t, const Vector3& position, float duration, Ease ease, float delay) {
    Engine::Transform* tr = t.Transform;
    const Vector3 p = tr->LocalPosition();
    tr->SetLocalPosition(position);
    MoveFadeScale r;
    r.Move = Tweens::LocalMove(tr, p, duration).SetEase(ease).SetDelay(delay);
    t.SetAlpha(0);
    r.Fade = Alpha(t, 1, duration).SetEase(ease).SetDelay(delay);
    const Vector3 s = tr->LocalScale();
    tr->SetLocalScale({0.1f, 0.1f, 0.1f});
    r.Scale = Tweens::Scale(tr, s, duration).SetEase(ease).SetDelay(delay);
    return r;
}
MoveFadeScale TweenExtensions::TweenShowFrom(Engine::Graphic* g, const Vector3& p, float d, Ease e, float delay) { return TweenShowFrom(Of(g), p, d, e, delay); }
MoveFadeScale TweenExtensions::TweenShowFrom(Engine::CanvasGroup* g, const Vector3& p, float d, Ease e, float delay) { return TweenShowFrom(Of(g), p, d, e, delay); }
MoveFadeScale TweenExtensions::TweenShowFrom(INimbusUi* c, const Vector3& p, float d, Ease e, float delay) { return TweenShowFrom(Of(c), p, d, e, delay); }

// ---- bounces ----
Sequence TweenExtensions::TweenBounce(Engine::Transform* t, float minScale, float maxScale, float duration, float inPart, float delay) {
    // The scale at the time of the call is the one the bounce settles on, and maxScale multiplies
    // it, while minScale is absolute. At scale 2 with minScale 0.1 and maxScale 1.1 the target
    // goes from 0.1 to 2.2 and back to 2.
    const Vector3 s = t->LocalScale();
    t->SetLocalScale({minScale, minScale, minScale});
    Sequence seq = Tweens::CreateSequence().SetId(t).SetLink(t);
    // The wait is a step of the sequence itself; the target already has its minimum scale while it
    // lasts.
    if (delay > 0) seq.AppendInterval(delay);
    // inPart is the share of the duration spent growing and should lie between 0 and 1, or one of
    // the two steps gets a negative length. A duration of 0.4 with inPart 0.25 gives 0.1 up and
    // 0.3 back.
    seq.Append(Tweens::Scale(t, s * maxScale, duration * inPart).SetEase(Ease::InQuad));
    seq.Append(Tweens::Scale(t, s, duration * (1 - inPart)).SetEase(Ease::OutBack));
    return seq;
}

// The fade spans the whole bounce: both get the same duration and delay, and the bounce splits its
// time evenly between growing and settling.
FadeBounce TweenExtensions::TweenShowBounce(const AlphaTarget& t, float duration, float maxScale, float delay) {
    FadeBounce r;
    t.SetAlpha(0);
    r.Fade = Alpha(t, 1, duration).SetEase(Ease::OutQuad).SetDelay(delay).SetId(IdOf(t));
    r.Bounce = TweenBounce(t.Transform, 0.1f, maxScale, duration, 0.5f, delay);
    // TweenBounce files its sequence under the transform; this replaces that id so the fade and
    // the bounce can be found under the same one.
    r.Bounce.SetId(IdOf(t));
    return r;
}
FadeBounce TweenExtensions::TweenShowBounce(Engine::Graphic* g, float d, float m, float delay) { return TweenShowBounce(Of(g), d, m, delay); }
FadeBounce TweenExtensions::TweenShowBounce(Engine::CanvasGroup* g, float d, float m, float delay) { return TweenShowBounce(Of(g), d, m, delay); }
FadeBounce TweenExtensions::TweenShowBounce(INimbusUi* c, float d, float m, float delay) { return TweenShowBounce(Of(c), d, m, delay); }

// Ends at scale 0.1 and alpha 0 and leaves the target so; unlike TweenShade, it does not put the
// scale back.
FadeScale TweenExtensions::TweenHideBounce(const AlphaTarget& t, float duration, float, float delay) {
    FadeScale r;
    r.Fade = Alpha(t, 0, duration).SetEase(Ease::InExpo).SetDelay(delay).SetId(IdOf(t));
    r.Scale = Tweens::Scale(t.Transform, 0.1f, duration).SetEase(Ease::InBack).SetDelay(delay).SetId(IdOf(t));
    return r;
}
FadeScale TweenExtensions::TweenHideBounce(Engine::Graphic* g, float d, float m, float delay) { return TweenHideBounce(Of(g), d, m, delay); }
FadeScale TweenExtensions::TweenHideBounce(Engine::CanvasGroup* g, float d, float m, float delay) { return TweenHideBounce(Of(g), d, m, delay); }
FadeScale TweenExtensions::TweenHideBounce(INimbusUi* c, float d, float m, float delay) { return TweenHideBounce(Of(c), d, m, delay); }

// Settles at scale 1 whatever the scale was before the call. With scaleFrom 1.2 the target starts
// a fifth too large and bounces down to 1 as it fades in.
ScaleFade TweenExtensions::TweenShowDrop(const AlphaTarget& t, float duration, float scaleFrom, float delay) {
    ScaleFade r;
    t.Transform->SetLocalScale({scaleFrom, scaleFrom, scaleFrom});
    r.Scale = Tweens::Scale(t.Transform, 1.0f, duration).SetEase(Ease::OutBounce).SetDelay(delay).SetId(IdOf(t));
    t.SetAlpha(0);
    r.Fade = Alpha(t, 1, duration).SetEase(Ease::OutCubic).SetDelay(delay).SetId(IdOf(t));
    return r;
}
ScaleFade TweenExtensions::TweenShowDrop(Engine::Graphic* g, float d, float s, float delay) { return TweenShowDrop(Of(g), d, s, delay); }
ScaleFade TweenExtensions::TweenShowDrop(Engine::CanvasGroup* g, float d, float s, float delay) { return TweenShowDrop(Of(g), d, s, delay); }
ScaleFade TweenExtensions::TweenShowDrop(INimbusUi* c, float d, float s, float delay) { return TweenShowDrop(Of(c), d, s, delay); }

ScaleFade TweenExtensions::TweenShade(const AlphaTarget& t, float duration, float scaleTo, float delay) {
    Engine::Transform* tr = t.Transform;
    // Captured before the animation starts, so the completion callback can undo the growth. The
    // alpha is not restored and stays at 0.
    const Vector3 s = tr->LocalScale();
    ScaleFade r;
    r.Scale = Tweens::Scale(tr, scaleTo, duration).SetEase(Ease::OutQuart).SetDelay(delay).OnComplete([tr, s] { tr->SetLocalScale(s); });
    r.Fade = Alpha(t, 0, duration).SetEase(Ease::OutCubic).SetDelay(delay);
    return r;
}
ScaleFade TweenExtensions::TweenShade(Engine::Graphic* g, float d, float s, float delay) { return TweenShade(Of(g), d, s, delay); }
ScaleFade TweenExtensions::TweenShade(Engine::CanvasGroup* g, float d, float s, float delay) { return TweenShade(Of(g), d, s, delay); }
ScaleFade TweenExtensions::TweenShade(INimbusUi* c, float d, float s, float delay) { return TweenShade(Of(c), d, s, delay); }

// ---- fades ----
Tween TweenExtensions::TweenFade(Engine::Shadow* shadow, float endAlpha, float duration) {
    return Tweens::To(
               shadow, [shadow] { return shadow->EffectColor().a; },
               [shadow](float a) {
                   // Only the alpha of the effect colour is replaced; red, green and blue are read
                   // again at each step.
                   Engine::Color c = shadow->EffectColor();
                   c.a = a;
                   shadow->SetEffectColor(c);
               },
               endAlpha, duration)
        .SetId(shadow);
}
Tween TweenExtensions::TweenFade(INimbusUi* control, float endAlpha, float duration) { return Alpha(Of(control), endAlpha, duration).SetId(Engine::TweenId(control)); }

// ---- transforms ----
Sequence TweenExtensions::TweenBounceSimple(Engine::Transform* t, const Vector3& maxScale, const Vector3& initialScale, float duration, float delay) {
    // Unlike TweenBounce, this sets no starting scale: the first half runs from whatever scale the
    // target has, and the second ends at initialScale, not at the scale found on entry.
    Sequence seq = Tweens::CreateSequence().SetId(t).SetLink(t);
    if (delay > 0) seq.AppendInterval(delay);
    seq.Append(Tweens::Scale(t, maxScale, duration / 2));
    seq.Append(Tweens::Scale(t, initialScale, duration / 2));
    return seq;
}

// Bends the flight through one point beside the middle of the straight line. Only the sign of
// arcDirection counts, as the normal is scaled to length 1: looking along the flight with x to the
// right and y up, positive bends left and negative right. arcFlexion is the sideways distance in
// world units.
Tween TweenExtensions::TweenFlyTo(Engine::Transform* t, const Vector3& end, float duration, float arcDirection, float arcFlexion) {
    if (arcDirection == 0) arcDirection = Engine::Random::Value() > 0.5f ? -1.0f : 1.0f;
    if (arcFlexion == 0) arcFlexion = Engine::Random::Range(0.03f, 0.3f);
    const Vector3 s = t->Position();
    const Vector3 d = end - s;
    // The flight direction turned by 90 degrees in the xy plane. From (0, 0, 0) to (4, 0, 0) with
    // direction 1 and flexion 0.2, d is (4, 0, 0), n becomes (0, 1, 0) and the middle point is (2,
    // 0.2, 0).
    Vector3 n{-arcDirection * d.y, arcDirection * d.x, 0};
    const float len = std::sqrt(n.x * n.x + n.y * n.y);
    // When start and end share x and y the length is 0; skipping the division leaves n at zero, so
    // there is no sideways bend.
    if (len > 0) n = n / len;
    Vector3 middle = s + d / 2.0f + n * arcFlexion;
    // Keeps the starting depth up to the middle point, so a change in z falls in the second part
    // of the path.
    middle.z = s.z;
    return Tweens::Path(t, {middle, end}, duration, 10);
}

namespace {
/// Four steps of a swing: out to +a, back, out to -a, back; `make` builds one step.
template <class Make>
void AppendSwing(Sequence& seq, float a, float speed0, float speed1, float speed2, float speed3, Make&& make) {
    // The swing slows towards each extreme and gathers speed on the way back to the centre, like a
    // pendulum. `make` takes the offset to reach and the step's duration.
    seq.Append(make(a, speed0).SetEase(Ease::OutSine));
    seq.Append(make(0.0f, speed1).SetEase(Ease::InSine));
    seq.Append(make(-a, speed2).SetEase(Ease::OutSine));
    seq.Append(make(0.0f, speed3).SetEase(Ease::InSine));
}
}  // namespace

// `speed` is the duration of one step, so a full swing takes four times as long and a larger value
// is slower. With value 10 and speed 0.1 the z angle visits 10, 0, -10 and 0 in 0.4.
Sequence TweenExtensions::TweenShakeInfinite(Engine::Transform* t, float value, float speed) {
    Sequence seq = Tweens::CreateSequence().SetId(t).SetLink(t).SetUpdate(true).SetLoops(-1);
    AppendSwing(seq, value, speed, speed, speed, speed, [t](float a, float d) { return Tweens::LocalRotate(t, Vector3{0, 0, a}, d); });
    return seq;
}

// Swings around scale 1, not around the scale found on entry: value 0.2 visits 1.2, 1, 0.8 and 1.
Sequence TweenExtensions::TweenBounceInfinite(Engine::Transform* t, float value, float speed) {
    Sequence seq = Tweens::CreateSequence().SetId(t).SetLink(t).SetUpdate(true).SetLoops(-1);
    AppendSwing(seq, value, speed, speed, speed, speed, [t](float a, float d) { return Tweens::Scale(t, 1.0f + a, d); });
    return seq;
}

// One cycle lasts twice `speed`: up to full alpha, then down to 0. The first rise begins at the
// graphic's present alpha, as nothing is set beforehand.
Sequence TweenExtensions::TweenFadeInfinite(Engine::Graphic* graphic, float speed) {
    AlphaTarget a = Of(graphic);
    Sequence seq = Tweens::CreateSequence().SetId(graphic).SetLink(graphic).SetLoops(-1);
    seq.Append(Alpha(a, 1, speed).SetEase(Ease::OutSine));
    seq.Append(Alpha(a, 0, speed).SetEase(Ease::InSine));
    return seq;
}

namespace {
// Joins `loops` swings whose size and step duration change along the way. startingLerp says how
// far along that ramp the first swing starts. The speeds are durations, so a maxSpeed above
// minSpeed makes the swings slow down.
template <class Make>
Sequence Loops(Engine::Transform* t, float value, float minSpeed, float maxSpeed, int loops, float startingLerp, Make&& make) {
    Sequence seq = Tweens::CreateSequence().SetId(t).SetLink(t);
    // Returns an empty sequence, which also keeps the divisions by `loops` below from dividing by
    // zero.
    if (loops <= 0) return seq;
    const float s = std::clamp(startingLerp, 0.0f, 1.0f);
    // Step k of the 4 * loops steps gets its own duration, so it changes within a swing too. With
    // 4 loops, startingLerp 0.2 and speeds 0.1 to 0.2, step 8 is at 0.2 + 0.8 * 8 / 16 = 0.6 and
    // lasts 0.16.
    auto step = [&](int k) { return Engine::Mathf::Lerp(minSpeed, maxSpeed, std::clamp(s + (1 - s) * float(k) / float(4 * loops), 0.0f, 1.0f)); };
    for (int i = 0; i < loops; ++i) {
        // The size changes only between swings, which keeps both sides of one swing equal. With
        // value 10, 4 loops and startingLerp 0.2 the sizes are 2, 4, 6 and 8.
        const float f = s + (1 - s) * float(i) / float(loops);
        AppendSwing(seq, value * f, step(4 * i), step(4 * i + 1), step(4 * i + 2), step(4 * i + 3), make);
    }
    return seq;
}
}  // namespace

// Each step turns to a local rotation of (0, 0, a), so the shaking is centred on zero rotation and
// ends there.
Sequence TweenExtensions::TweenShakeLoops(Engine::Transform* t, float value, float minSpeed, float maxSpeed, int loops, float startingLerp) {
    return Loops(t, value, minSpeed, maxSpeed, loops, startingLerp, [t](float a, float d) { return Tweens::LocalRotate(t, Vector3{0, 0, a}, d); });
}

// Offsets are added to scale 1, so the last step leaves the target at 1 whatever scale it had
// before.
Sequence TweenExtensions::TweenBounceLoops(Engine::Transform* t, float value, float minSpeed, float maxSpeed, int loops, float startingLerp) {
    return Loops(t, value, minSpeed, maxSpeed, loops, startingLerp, [t](float a, float d) { return Tweens::Scale(t, 1.0f + a, d); });
}

std::optional<Tween> TweenExtensions::TweenFloat(Engine::Material* material, float end, int propertyId, float duration) {
    // A null material is treated like a missing property, so callers must check the result before
    // using the tween.
    if (!material || !material->HasProperty(propertyId)) return std::nullopt;
    return Tweens::To(
               material, [material, propertyId] { return material->GetFloat(propertyId); },
               [material, propertyId](float v) { material->SetFloat(propertyId, v); }, end, duration)
        .SetId(material);
}

}  // namespace NimbusTools
