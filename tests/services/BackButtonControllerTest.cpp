/*
 * Pins down how a back press walks a chain of handlers and how the input service feeds that chain.
 * The walk starts at the handler added last and moves to the one below when the answer is
 * PassThrough. Suppress ends the current press, while giving no answer leaves the handler held,
 * and later walks stop there until it is removed. Handlers write to a shared log, whose order
 * shows the path taken. The last two tests drive the service with the Escape key and switch input
 * off and on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/EventSystem.h"
#include "services/BackButtonController.h"
#include "services/CommonUserInputService.h"

using namespace NimbusTools;
using R = BackButtonPressedEventResult;

namespace {
/// A handler that answers with a fixed result and records each call.
struct Handler : IBackButtonHandler {
    // In the initializers the names in parentheses mean the parameters, not the members. The log
    // is borrowed and must outlive the handler; several handlers share one so that it shows the
    // order of calls across them.
    Handler(std::string name, std::vector<std::string>& log, R answer = R::None) : name(std::move(name)), log(&log), answer(answer) {}
    void OnBackButtonPressed(IBackButtonPressedEventArgs& args) override {
        // The call is logged before the hook runs and the result is set last, so a hook that
        // throws leaves a log entry but no result.
        log->push_back(name);
        if (onPress) onPress();
        if (answer != R::None) args.SetResult(answer);
    }
    std::string name;
    std::vector<std::string>* log;
    R answer;
    std::function<void()> onPress;
};
}  // namespace

TEST(BackButtonController, SuppressConsumesOnlyThisPressAndPassThroughReachesTheHandlerBelow) {
    std::vector<std::string> log;
    BackButtonController c;
    Handler a("A", log), b("B", log, R::Suppress);
    c.Add(&a);
    c.Add(&b);
    c.PropagateBackButtonPressed();
    c.PropagateBackButtonPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"B", "B"}));

    // B passes through; A sets nothing and becomes held: later walks stop at A without calling it.
    log.clear();
    b.answer = R::PassThrough;
    c.PropagateBackButtonPressed();
    c.PropagateBackButtonPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "B"}));
    // Index 0 is A, which was added first, so the list starts at the bottom of the chain.
    EXPECT_EQ(c.Entities()[0].Status, R::Hold);
}

TEST(BackButtonController, AHandlerThatSetsNothingBlocksEveryLaterPressUntilRemoved) {
    std::vector<std::string> log;
    BackButtonController c;
    Handler a("A", log, R::Suppress), b("B", log);
    c.Add(&a);
    c.Add(&b);
    c.PropagateBackButtonPressed();
    c.PropagateBackButtonPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
    // Removing B takes its held state along, so the next press reaches A.
    c.Remove(&b);
    c.PropagateBackButtonPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
}

TEST(BackButtonController, ChangesFromInsideAHandlerWaitForTheWalkToEnd) {
    Engine::Testing::HeadlessWorld world;  // captures the log
    std::vector<std::string> log;
    BackButtonController c;
    Handler below("Below", log, R::Suppress), closing("Screen", log), added("New", log, R::Suppress);
    // The first press logs Screen and ends there, since it gives no answer. Its removal and the
    // single accepted addition then leave Below and New, hence a count of 2. The second press
    // stops at New, and after New is removed the third reaches Below.
    closing.onPress = [&] {
        c.Remove(&closing);  // a screen closing itself on back
        c.Add(&added);
        c.Add(&added);  // twice: refused with a warning, kept once
    };
    c.Add(&below);
    c.Add(&closing);
    c.PropagateBackButtonPressed();
    EXPECT_EQ(c.Count(), 2);
    EXPECT_TRUE(world.Log().ContainsPart(Engine::LogKind::Warning, "already exists in queue."));
    c.PropagateBackButtonPressed();
    c.Remove(&added);
    c.PropagateBackButtonPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"Screen", "New", "Below"}));
}

TEST(BackButtonController, AThrowingHandlerIsLoggedAndItsResultStillCounts) {
    Engine::Testing::HeadlessWorld world;
    std::vector<std::string> log;
    BackButtonController c;
    Handler a("A", log, R::Suppress), b("B", log, R::PassThrough);
    // The throw comes before PassThrough is set, so the walk does not go on to A. The exception
    // must not leave the propagate call either, or the test would fail.
    b.onPress = [] { throw std::runtime_error("handler broke"); };
    c.Add(&a);
    c.Add(&b);
    c.PropagateBackButtonPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));  // threw before setting its result: held
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Exception, "handler broke"));
}

TEST(UserInputService, EscapeWalksTheChainOncePerPressAndNotWhileDisabled) {
    Engine::Testing::HeadlessWorld world;
    CommonUserInputService service;
    service.Run({});  // no event system in the scene: logged, touches stay unmanaged
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Error, "Failed to determine implementation of ITouchesController."));
    EXPECT_EQ(service.TouchesController(), nullptr);
    ASSERT_NE(service.BackButtonController(), nullptr);

    std::vector<std::string> log;
    Handler h("H", log, R::Suppress);
    UserInputServiceExtensions::AddBackButtonHandler(&service, &h);
    world.PressKey(Engine::KeyCode::Escape);
    world.Step(3);  // held down: one press
    world.ReleaseKey(Engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(log.size(), 1u);

    service.SetIsEnabled(false);
    // A press made while input is disabled is dropped, not saved up: after enabling, one more tap
    // brings the count to 2, not 3.
    world.TapKey(Engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(log.size(), 1u);
    service.SetIsEnabled(true);
    world.TapKey(Engine::KeyCode::Escape);
    world.Step();
    EXPECT_EQ(log.size(), 2u);
    // The handler is declared after the service and so destroyed first; removing it keeps the
    // chain from holding a pointer to a dead object.
    UserInputServiceExtensions::RemoveBackButtonHandler(&service, &h);
}

TEST(UserInputService, SwitchingInputOffSwitchesTheUiEventSystemOff) {
    Engine::Testing::HeadlessWorld world;
    // Created before Run(), which looks for an event system; without one, as in the test above,
    // there is no touches controller.
    auto* es = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    CommonUserInputService service;
    service.Run({});
    ASSERT_NE(service.TouchesController(), nullptr);
    service.SetIsEnabled(false);
    EXPECT_FALSE(es->Enabled());
    EXPECT_FALSE(service.BackButtonController()->IsEnabled());
    service.SetIsEnabled(true);
    EXPECT_TRUE(es->Enabled());
    EXPECT_TRUE(service.TouchesController()->IsEnabled());
}
