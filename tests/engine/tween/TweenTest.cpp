/*
 * Plays tweens, sequences and paths in a headless world and checks values, callback order and
 * lifetime at chosen moments. Each test starts tweens through Tweens, moves time on by whole
 * frames or by one direct Tweens::Update, then reads the transform, the handle or a list of logged
 * events. Handles are light: a tween runs on when its handle is dropped, and a handle outlives its
 * tween and then reports inactive. Much of the file is about what may happen inside a callback,
 * such as killing, replacing or starting tweens during an update. Callbacks capture locals by
 * reference, so those locals have to outlive the frames that are stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {
// Gives each test its own world. Frames adds 0.5 before the cast to round to the nearest frame;
// plain truncation could lose one when the division lands just below a whole number. At a frame
// time of 1/60, 0.25 seconds becomes 15 frames.
class Tweening : public ::testing::Test {
protected:
    Testing::HeadlessWorld world;
    Transform* Make(const char* name = "Thing") { return GameObject::Create(name)->GetTransform(); }
    float X(Transform* t) const { return t->LocalPosition().x; }
    /// Frames for `seconds` at the world's fixed frame time.
    int Frames(float seconds) const { return int(seconds / world.FrameTime() + 0.5f); }
};

using Events = std::vector<std::string>;
}  // namespace

// ---- single tweens ----

TEST_F(Tweening, MovesWithTheDefaultEaseAfterItsDelayAndReportsItsLifeInOrder) {
    auto* t = Make();
    Events events;
    // The delay comes on top of the duration, so the whole life is 1.5 seconds, stepped below in
    // three halves.
    Tween tween = Tweens::LocalMove(t, {10, 0, 0}, 1.0f)
                      .SetDelay(0.5f)
                      .OnStart([&] { events.push_back("start"); })
                      .OnComplete([&] { events.push_back("complete"); })
                      .OnKill([&] { events.push_back("kill"); });
    // The delay is used up exactly here: the tween has started, but no time of the move itself has
    // passed, so x is still 0.
    world.Step(Frames(0.5f));
    EXPECT_EQ(events, Events{"start"});
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    world.Step(Frames(0.5f));
    EXPECT_NEAR(X(t), 7.5f, 1e-3f);  // out-quad at half time is three quarters of the way
    EXPECT_TRUE(tween.IsActive());
    world.Step(Frames(0.5f));
    EXPECT_FLOAT_EQ(X(t), 10.0f);
    // Finishing also ends the tween, which is why the kill callback follows the complete callback
    // without any call to Kill.
    EXPECT_EQ(events, (Events{"start", "complete", "kill"}));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(Tweening, LoopsRestartOrYoyo) {
    struct Case {
        int loops;
        LoopType type;
        float at;
        float x;
    };
    // Each loop lasts one second and covers 10 units. At 1.25 the second loop is a quarter done:
    // Restart shows 2.5, Yoyo runs backwards and shows 10 - 2.5 = 7.5. At 4.0 all three loops are
    // over and the end value stays.
    const Case cases[] = {
        {3, LoopType::Restart, 1.25f, 2.5f}, {3, LoopType::Restart, 2.5f, 5.0f}, {3, LoopType::Restart, 4.0f, 10.0f},
        {3, LoopType::Yoyo, 1.25f, 7.5f},    {3, LoopType::Yoyo, 2.5f, 5.0f},    {3, LoopType::Yoyo, 4.0f, 10.0f},
        {2, LoopType::Yoyo, 3.0f, 0.0f},  // an even number of yoyo loops ends where it began
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo at " : " restart at ") + std::to_string(c.at));
        auto* t = Make();
        Tween tween = Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        world.Step(Frames(c.at));
        EXPECT_NEAR(X(t), c.x, 1e-3f);
        // With one-second loops the tween lives for `loops` seconds, so the time can be compared
        // with the loop count directly.
        EXPECT_EQ(tween.IsActive(), c.at < c.loops);
        // All cases share one world; this keeps an unfinished tween from running on into the next
        // case.
        tween.Kill();
    }
}

TEST_F(Tweening, EndlessLoopsRunUntilKilledAndCannotComplete) {
    auto* t = Make();
    bool completed = false;
    Tween tween = Tweens::LocalMoveX(t, 1, 0.2f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    world.Advance(10.0f);
    EXPECT_TRUE(tween.IsActive());
    // -1 stands for a duration without end, the same number that asks for endless loops.
    EXPECT_FLOAT_EQ(tween.Duration(), -1.0f);
    tween.Complete();
    // The result counts the tweens completed. The endless one matches the target but is not
    // counted, and it goes on running.
    EXPECT_EQ(Tweens::Complete(t), 0);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(Tweens::Kill(t, true), 1);  // killed, but an endless tween has no end to jump to
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(Tweening, UnscaledTweensIgnoreTheTimeScaleAndScaledOnesFollowIt) {
    auto* scaled = Make();
    auto* unscaled = Make();
    bool realTimeCall = false, gameTimeCall = false;
    // With game time stopped, whatever still moves must be on real time. SetUpdate(true) and the
    // last argument of DelayedCall both choose real time.
    Time::SetTimeScale(0.0f);
    Tweens::LocalMoveX(scaled, 1, 1).SetEase(Ease::Linear);
    Tweens::LocalMoveX(unscaled, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::DelayedCall(0.5f, [&] { realTimeCall = true; }, true);
    Tweens::DelayedCall(0.5f, [&] { gameTimeCall = true; });
    world.Step(Frames(0.5f));
    EXPECT_FLOAT_EQ(X(scaled), 0.0f);
    EXPECT_NEAR(X(unscaled), 0.5f, 1e-3f);
    EXPECT_TRUE(realTimeCall);
    EXPECT_FALSE(gameTimeCall);

    // At half scale, 0.5 real seconds add 0.25 game seconds, so the scaled move is at 0.25 while
    // the unscaled one has had its full second. The next half second brings game time to 0.5, when
    // the second call is due.
    Time::SetTimeScale(0.5f);
    world.Step(Frames(0.5f));
    EXPECT_NEAR(X(scaled), 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(X(unscaled), 1.0f);
    world.Step(Frames(0.5f));
    EXPECT_TRUE(gameTimeCall);
}

TEST_F(Tweening, ValuesOfAnyKindThroughGetterAndSetter) {
    int count = 0;
    Color color = Color::Black();
    Quaternion rotation = Rotations::Identity();
    std::vector<int> seen;
    // Every value set is recorded, so the last loop can show that the rounded integers never step
    // back on the way from 0 to 10.
    Tweens::To([&] { return count; }, [&](int v) { count = v, seen.push_back(v); }, 10, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color(1, 0.5f, 0, 0), 1).SetEase(Ease::Linear);
    // 270 degrees about z is reached the short way round: through -45 at half time.
    Tweens::To([&] { return rotation; }, [&](Quaternion q) { rotation = q; }, Rotations::Euler(0, 0, 270), 1).SetEase(Ease::Linear);
    world.Step(Frames(0.5f));
    EXPECT_EQ(count, 5);
    EXPECT_NEAR(color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(color.g, 0.25f, 1e-3f);
    EXPECT_NEAR(color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(Rotations::Angle(rotation, Rotations::Euler(0, 0, -45)), 0.0f, 0.1f);
    // Runs past the end on purpose: the last update has to set the exact target, not a value
    // extrapolated beyond it.
    world.Step(Frames(0.6f));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(color, Color(1, 0.5f, 0, 0));
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}

TEST_F(Tweening, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
    float value = 0;
    // The getter is read when the delay ends, so the move runs from 4 to 10 and is at 4 + 6 * 0.5
    // = 7 halfway. A start value taken at creation would give 5.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    value = 4;  // changed during the delay
    world.Step(Frames(1.0f));
    EXPECT_NEAR(value, 7.0f, 1e-3f);
}

TEST_F(Tweening, ATweenMadeInsideACallbackStartsOnTheNextUpdate) {
    auto* t = Make();
    Tween second;
    Tweens::DelayedCall(0.1f, [&] { second = Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear); });
    // Stops after the update in which the call made the new tween. That tween must not have moved
    // in the same update, whatever time was left over.
    world.StepUntil([&] { return second.IsActive(); });
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    world.Step();
    // One unit per second for one frame equals the frame time.
    EXPECT_NEAR(X(t), world.FrameTime(), 1e-4f);
}

// ---- kills ----

TEST_F(Tweening, KillByIdOrTargetWithOrWithoutCompleting) {
    auto* t = Make();
    auto* owner = GameObject::Create("Owner");
    bool scaleCompleted = false, namedCalled = false;
    // The id adds a second way to find this move, so it can be killed through `owner` while the
    // scale on the same transform goes on.
    Tweens::LocalMoveX(t, 10, 1).SetId(owner);
    Tweens::Scale(t, 2.0f, 1).OnComplete([&] { scaleCompleted = true; });
    Tweens::DelayedCall("named", 1, [&] { namedCalled = true; });
    Tweens::DelayedCall(42, 1, [] {});
    world.Step();

    EXPECT_TRUE(Tweens::IsTweening(owner));
    EXPECT_EQ(Tweens::Kill(owner), 1);
    EXPECT_EQ(Tweens::Kill(t, true), 1);  // the move is gone already; the scale matches by target
    EXPECT_TRUE(scaleCompleted);
    EXPECT_FLOAT_EQ(t->LocalScale().y, 2.0f);
    // Ids may be strings, integers or objects, and a string literal matches by its text.
    EXPECT_EQ(Tweens::Kill("named"), 1);
    EXPECT_EQ(Tweens::Kill(std::string("nothing")), 0);
    // A null id has to match nothing, rather than all tweens that have no id.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    EXPECT_TRUE(Tweens::IsTweening(42));
    EXPECT_EQ(Tweens::Kill(42), 1);
    // Runs past the one-second durations, so a tween that had survived its kill would show up in
    // the checks below.
    world.Advance(2);
    EXPECT_FALSE(namedCalled);
    EXPECT_LT(X(t), 10.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, NoCallbackOfAKilledTweenRunsEvenWhenKilledInTheSameUpdate) {
    Events events;
    // Declared ahead of the first callback, which captures it by reference. It is still empty then
    // and gets its handle from the assignment below, before any update runs.
    Tween second;
    // Both finish in the same update; the first, updated first, kills the second.
    Tweens::DelayedCall(0.1f, [&] {
        events.clear();  // from here on: what runs in the same update, or later
        events.push_back("first");
        second.Kill();
    });
    // Its kill callback is the one that still runs after Kill; its call, update and complete
    // callbacks must stay silent, though all were due in this update.
    second = Tweens::DelayedCall(0.1f, [&] { events.push_back("second"); })
                 .OnUpdate([&] { events.push_back("second update"); })
                 .OnComplete([&] { events.push_back("second complete"); })
                 .OnKill([&] { events.push_back("second killed"); });
    world.Advance(0.2f);
    EXPECT_EQ(events, (Events{"first", "second killed"}));

    // A tween that kills itself in its own update never completes.
    auto* t = Make();
    Tween self;
    bool completed = false;
    int updates = 0;
    // Self is killed in the update callback of the first frame, so later frames find nothing to
    // update and the end at 0.05 seconds is not reached.
    self = Tweens::LocalMoveX(t, 1, 0.05f).OnUpdate([&] { ++updates, self.Kill(); }).OnComplete([&] { completed = true; });
    world.Advance(0.5f);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(completed);
}

TEST_F(Tweening, ACallbackMayReplaceOrClearItselfWhileItRuns) {
    auto* t = Make();
    int first = 0, second = 0;
    Tween tween;
    // The update callback replaces itself while it runs, so the running function has to stay alive
    // until it returns. Over three frames the first runs once and its replacement twice.
    tween = Tweens::LocalMoveX(t, 1, 1).OnUpdate([&] {
        ++first;
        tween.OnUpdate([&] { ++second; });
    });
    Tween other;
    // The same with an empty function: clearing the running callback must neither break the call
    // nor keep the tween from ending.
    other = Tweens::DelayedCall(0.01f, [] {}).OnComplete([&] { other.OnComplete(nullptr).OnKill(nullptr); });
    world.Step(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(other.IsActive());
}

TEST_F(Tweening, KillingASequenceFromItsOwnCallbackStopsItAtOnce) {
    auto* t = Make();
    Events events;
    Sequence s = Tweens::CreateSequence();
    // All three callbacks sit at time 0, ahead of the move. The second kills the sequence through
    // its id, so the third and the move must not run, even though the one update has time enough
    // for everything.
    s.AppendCallback([&] { events.push_back("a"); })
        .AppendCallback([&] {
            events.push_back("b");
            Tweens::Kill("seq");
        })
        .AppendCallback([&] { events.push_back("c"); })
        .Append(Tweens::LocalMoveX(t, 1, 0.1f).OnComplete([&] { events.push_back("move"); }))
        .SetId("seq")
        .OnComplete([&] { events.push_back("complete"); });
    Tweens::Update(1, 1);  // one update that would play the whole sequence
    EXPECT_EQ(events, (Events{"a", "b"}));
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweening, ATweenStopsSilentlyWhenItsTargetOrOwnerIsDestroyed) {
    auto* t = Make();
    auto* material = GameObject::Create("Material stand-in");
    auto* linkOwner = GameObject::Create("Link");
    int callbacks = 0;
    float value = 0;
    auto count = [&] { ++callbacks; };
    Tween move = Tweens::LocalMoveX(t, 5, 1).OnUpdate(count).OnComplete(count).OnKill(count);
    // The getter and setter do not reveal which object they serve. Passing `material` as target is
    // what ties the tween to its life.
    Tween generic = Tweens::To(material, [&] { return value; }, [&](float v) { value = v, ++callbacks; }, 1.0f, 1).OnKill(count);
    // A delayed call moves no object, so SetLink names the one whose end should stop it.
    Tween linked = Tweens::DelayedCall(0.5f, count).SetLink(linkOwner).OnKill(count);
    Sequence seq = Tweens::CreateSequence();
    auto* other = Make("Other");
    seq.Append(Tweens::LocalMoveX(other, 1, 0.3f)).AppendCallback(count).OnComplete(count);
    // A few frames first, so the objects are destroyed under tweens that are already running.
    world.Step(6);

    // Forgets the updates counted so far. Unlike an explicit Kill, losing the target does not run
    // the kill callback either.
    callbacks = 0;
    Object::DestroyImmediate(t->GetGameObject());
    Object::Destroy(material);  // deferred to the end of the frame
    Object::DestroyImmediate(linkOwner);
    Object::DestroyImmediate(other->GetGameObject());
    world.Step();  // the generic tween still updates once: its target lives until the frame ends
    EXPECT_LE(callbacks, 1);
    callbacks = 0;
    world.Advance(2);
    EXPECT_EQ(callbacks, 0);
    // The sequence is included although its own callbacks name no object: the move inside it lost
    // its target, and that ends the whole sequence.
    for (const Tween& tween : {move, generic, linked, Tween(seq)}) EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, DelayedCallsDieWithTheirOwner) {
    auto* owner = GameObject::Create("Projectile");
    int calls = 0;
    // The first argument serves as owner and as id: destroying it drops the call, and Kill finds
    // the call by it, as the second half shows.
    Tweens::DelayedCall(owner, 1.0f, [&] { ++calls; });
    world.Step(10);
    Object::Destroy(owner);
    world.Advance(2);
    EXPECT_EQ(calls, 0);

    auto* second = GameObject::Create("Session");
    Tweens::DelayedCall(second, 1.0f, [&] { ++calls; });
    EXPECT_EQ(Tweens::Kill(second), 1);
    world.Advance(2);
    EXPECT_EQ(calls, 0);

    // The owner itself is still alive after the kill above, so it can be used for a new call.
    Tweens::DelayedCall(second, 1.0f, [&] { ++calls; });
    EXPECT_EQ(Tweens::Kill(second, true), 1);  // completing runs the call at once
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweening, StaleHandlesNeverReachARecycledTween) {
    auto* t = Make();
    Tween old = Tweens::LocalMoveX(t, 1, 0.05f);
    world.Advance(0.2f);
    EXPECT_FALSE(old.IsActive());
    Tween fresh = Tweens::LocalMoveX(t, 5, 1).SetEase(Ease::Linear);
    // Both handles point at the same slot, so the index alone cannot tell them apart. The calls
    // through `old` below must be recognised as stale and leave the new tween alone.
    EXPECT_EQ(fresh.HandleIndex(), old.HandleIndex());  // the pooled record was reused
    old.Kill();
    old.Pause();
    old.SetDelay(5);
    EXPECT_TRUE(fresh.IsPlaying());
    world.Step(Frames(0.5f));
    // The first move left x at 1, so halfway to 5 it is at 3.
    EXPECT_NEAR(X(t), 1 + 4 * 0.5f, 1e-3f);
}

TEST_F(Tweening, PauseAndPlay) {
    auto* t = Make();
    Tween tween = Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear).SetId("p");
    world.Step(Frames(0.25f));
    EXPECT_EQ(Tweens::Pause("p"), 1);
    EXPECT_FALSE(tween.IsPlaying());
    // With true as second argument only playing tweens count; without it a paused one still does.
    EXPECT_FALSE(Tweens::IsTweening("p", true));
    EXPECT_TRUE(Tweens::IsTweening("p"));
    world.Step(Frames(0.5f));
    // Paused time is not made up later: after 0.25 seconds played and 0.5 paused, x is still 0.25.
    EXPECT_NEAR(X(t), 0.25f, 1e-3f);
    tween.Play();
    world.Step(Frames(0.25f));
    EXPECT_NEAR(X(t), 0.5f, 1e-3f);
}

TEST_F(Tweening, BadInputGivesAWarningOrAFallbackNotAFailure) {
    // A refused tween still returns a handle that accepts chained calls, so callers need no check.
    // FAIL proves that its complete callback does not run.
    Tween none = Tweens::Move(nullptr, {1, 2, 3}, 1).SetEase(Ease::OutBack).OnComplete([] { FAIL(); });
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(world.Log().Contains(LogKind::Warning, "Tweens::Move: the transform is missing; no tween was started."));

    auto* t = Make();
    bool done = false;
    // The negative duration and the NaN delay both act as zero: one frame is enough to reach the
    // end and complete.
    Tweens::LocalMoveX(t, 3, -1).SetDelay(std::numeric_limits<float>::quiet_NaN()).OnComplete([&] { done = true; });
    world.Step();
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(X(t), 3.0f);

    Tween running = Tweens::LocalMoveX(t, 0, 1);
    world.Step();
    Sequence s = Tweens::CreateSequence().Append(running);
    EXPECT_TRUE(world.Log().Contains(LogKind::Warning, "Sequence.Insert: the tween is already playing or in a sequence; it was not added."));
    // The refused tween must not lengthen the timeline either.
    EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
    // Accepted, since the sequence has not run yet. The step below starts it, and from then on its
    // timeline is closed.
    s.AppendInterval(1);
    world.Step();
    s.AppendInterval(1);
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "the sequence has already started"));
}

// ---- sequences ----

namespace {
/// Two moves with a callback, a gap, a joined scale and an inserted callback, all pushed back by
/// a leading interval. Timeline: move1 0.5-1.0, cb 0.6, cb 1.0, move2 + scale 1.25-1.75, end 1.75.
Sequence BuildShow(Transform* t, Events& events) {
    // Makes a callback that logs one name. It holds `events` by reference, so the list has to
    // outlive the sequence, and keeps just the pointer to the name, which is fine for string
    // literals.
    auto log = [&events](const char* e) { return [&events, e] { events.push_back(e); }; };
    // Join starts the scale together with the move appended just before it. PrependInterval shifts
    // everything placed so far, so "early" goes from 0.1 to 0.6. The last callback is appended
    // after that and lands at the end, 1.75.
    return Tweens::CreateSequence()
        .Append(Tweens::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear).OnComplete(log("move1 done")))
        .AppendCallback(log("after move1"))
        .AppendInterval(0.25f)
        .Append(Tweens::LocalMoveX(t, 3, 0.5f).SetEase(Ease::Linear).OnStart(log("move2 start")))
        .Join(Tweens::Scale(t, 2.0f, 0.5f).OnStart(log("scale start")))
        .InsertCallback(0.1f, log("early"))
        .PrependInterval(0.5f)
        .AppendCallback(log("end"))
        .OnComplete(log("complete"));
}
// Entries due at the same moment keep the order in which they were added: at 1.0 the move finishes
// before the callback appended after it.
const Events ShowOrder{"early", "move1 done", "after move1", "move2 start", "scale start", "end", "complete"};
}  // namespace

TEST_F(Tweening, SequencePlaysItsStepsAndCallbacksInTimelineOrder) {
    auto* t = Make();
    Events events;
    Sequence s = BuildShow(t, events);
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    world.Step(Frames(0.75f));
    // The first move runs from 0.5 to 1.0, so 0.75 is its middle.
    EXPECT_NEAR(X(t), 0.5f, 1e-3f);
    EXPECT_EQ(events, Events{"early"});
    world.Step(Frames(0.75f));
    // At 1.5 the second move is half done, going from 1 to 3. Had it taken its start value when
    // the sequence was built, it would begin at 0 and show 1.5.
    EXPECT_NEAR(X(t), 2.0f, 1e-3f);  // the second move starts where the first ended
    world.Step(Frames(0.5f));
    EXPECT_EQ(events, ShowOrder);
    EXPECT_FLOAT_EQ(X(t), 3.0f);
    EXPECT_FLOAT_EQ(t->LocalScale().x, 2.0f);

    // The same order when one long update covers the whole timeline.
    auto* u = Make();
    Events jumped;
    BuildShow(u, jumped);
    Tweens::Update(10, 10);
    EXPECT_EQ(jumped, ShowOrder);
    EXPECT_FLOAT_EQ(X(u), 3.0f);

    // And when the sequence is completed before it ever ran.
    auto* v = Make();
    Events completed;
    BuildShow(v, completed).SetId(v->GetGameObject());
    // Completing an unstarted sequence has to play each step in turn and not just jump to the end
    // values, or the callbacks in between would be lost.
    EXPECT_EQ(Tweens::Kill(v->GetGameObject(), true), 1);
    EXPECT_EQ(completed, ShowOrder);
    EXPECT_FLOAT_EQ(X(v), 3.0f);
}

TEST_F(Tweening, SequenceLoopsRepeatCallbacksAndRewind) {
    int beats = 0;
    Sequence repeat = Tweens::CreateSequence().AppendCallback([&] { ++beats; }).AppendInterval(0.1f).SetLoops(3);
    world.Step(Frames(1.0f));
    EXPECT_EQ(beats, 3);
    EXPECT_FALSE(repeat.IsActive());

    beats = 0;
    Sequence endless = Tweens::CreateSequence().AppendCallback([&] { ++beats; }).AppendInterval(0.1f).SetLoops(-1);
    world.Step(59);  // just under a second: loops began at 0, 0.1, ... 0.9
    EXPECT_EQ(beats, 10);
    endless.Kill();

    // Restart puts the tweens back at the values they started from; yoyo plays them backwards.
    auto* restart = Make();
    auto* yoyo = Make();
    auto build = [](Transform* t, LoopType type) {
        Tweens::CreateSequence()
            .Append(Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear))
            .Append(Tweens::LocalMoveX(t, 2, 1).SetEase(Ease::Linear))
            .SetLoops(2, type);
    };
    build(restart, LoopType::Restart);
    build(yoyo, LoopType::Yoyo);
    // One pass lasts two seconds, so 2.5 is half a second into the second pass. Restart is halfway
    // through its first move, at 0.5; Yoyo has come back from 2 to 1.5.
    world.Step(Frames(2.5f));
    EXPECT_NEAR(X(restart), 0.5f, 1e-3f);
    EXPECT_NEAR(X(yoyo), 1.5f, 1e-3f);
    world.Step(Frames(2.0f));
    EXPECT_FLOAT_EQ(X(restart), 2.0f);
    EXPECT_FLOAT_EQ(X(yoyo), 0.0f);
}

TEST_F(Tweening, SequenceEaseShapesTheWholeTimelineAndCurvesEaseTweens) {
    auto* t = Make();
    auto* u = Make();
    // The ease of a sequence bends its time as a whole: at 0.25 InOutQuad gives 2 * 0.0625 =
    // 0.125, which the linear move inside passes on unchanged.
    Tweens::CreateSequence().Append(Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear)).SetEase(Ease::InOutQuad);
    Tweens::LocalMoveX(u, 1, 1).SetEase(EaseCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}));  // smoothstep
    world.Step(Frames(0.25f));
    EXPECT_NEAR(X(t), 0.125f, 1e-3f);
    EXPECT_NEAR(X(u), 0.15625f, 1e-3f);
}

TEST_F(Tweening, NestedSequencesAndPrepend) {
    auto* t = Make();
    Events events;
    Sequence inner = Tweens::CreateSequence()
                         .AppendCallback([&] { events.push_back("inner start"); })
                         .Append(Tweens::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear))
                         .SetId("inner")
                         .OnComplete([&] { events.push_back("inner done"); });
    Sequence outer = Tweens::CreateSequence()
                         .Append(inner)
                         .AppendCallback([&] { events.push_back("outer end"); })
                         .Prepend(Tweens::DelayedCall(0.25f, [&] { events.push_back("prepended"); }));
    // Prepended 0.25 plus the inner 0.5; the callbacks take no time.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.75f);
    EXPECT_EQ(Tweens::Kill("inner"), 0);  // nested tweens belong to the sequence
    // Inside a sequence the child's own handle cannot kill it, just as its id cannot; it ends
    // together with the outer one.
    inner.Kill();
    EXPECT_TRUE(inner.IsActive());
    world.Step(Frames(0.5f));
    // The inner move starts at 0.25, so at 0.5 it has run half of its 0.5 seconds.
    EXPECT_NEAR(X(t), 0.5f, 1e-3f);
    world.Advance(0.5f);
    EXPECT_EQ(events, (Events{"prepended", "inner start", "inner done", "outer end"}));
    EXPECT_FALSE(inner.IsActive());
}

// ---- paths ----

TEST_F(Tweening, PathRunsThroughItsWaypointsAtEvenSpeed) {
    auto* straight = Make();
    // The segments are 2 and 8 long from the start at 0. Even speed over the whole length gives
    // 2.5 at a quarter; equal time per segment would give 1.
    Tweens::Path(straight, {Vector3(2, 0, 0), Vector3(10, 0, 0)}, 1).SetEase(Ease::Linear);
    auto* curved = Make();
    float closest = 1e9f;
    Tweens::Path(curved, {Vector3(5, 5, 3), Vector3(10, 0, 0)}, 1).SetEase(Ease::Linear).OnUpdate([&] {
        // Positions are seen once per frame, so the curve may pass the waypoint between two
        // samples. Hence the closest distance is kept and 0.3 allowed.
        closest = std::min(closest, glm::length(curved->Position() - Vector3(5, 5, 3)));
    });
    world.Step(Frames(0.25f));
    EXPECT_NEAR(straight->Position().x, 2.5f, 0.05f);
    world.Step(Frames(0.25f));
    EXPECT_NEAR(straight->Position().x, 5.0f, 0.05f);
    world.Step(Frames(0.6f));
    EXPECT_EQ(straight->Position(), Vector3(10, 0, 0));
    EXPECT_EQ(curved->Position(), Vector3(10, 0, 0));
    EXPECT_LT(closest, 0.3f);

    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {4, 0, -1}};
    EXPECT_EQ(Tweens::PathPoint(points, 0), points[0]);
    EXPECT_EQ(Tweens::PathPoint(points, 1), points[2]);
    // A path of one point has no length to travel, so it yields that point at any time.
    EXPECT_EQ(Tweens::PathPoint(std::span<const Vector3>(points, 1), 0.5f), points[0]);
}

TEST_F(Tweening, AuthoredPathPlaysOnItsOwnObject) {
    auto* go = GameObject::Create("Runner");
    go->GetTransform()->SetPosition({1, 0, 0});
    auto* path = go->AddComponent<TweenPath>();
    path->SetWaypoints({{0, 0, 5}, {0, 0, 10}});
    // Relative waypoints are offsets from the position at the start: from (1, 0, 0) the last one,
    // (0, 0, 10), leads to (1, 0, 10).
    path->SetRelative(true);
    path->SetDuration(0.5f);
    int done = 0;
    path->Completed.Subscribe([&] { ++done; });
    EXPECT_FALSE(path->IsPlaying());
    path->Play();
    path->Play();  // already playing: nothing new starts
    EXPECT_TRUE(path->IsPlaying());
    // The second Play must not add a tween, or Completed would be raised twice.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    world.Advance(1);
    EXPECT_EQ(go->GetTransform()->Position(), Vector3(1, 0, 10));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(path->IsPlaying());
}
