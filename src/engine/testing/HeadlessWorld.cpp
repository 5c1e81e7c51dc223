/*
 * Runs an engine by hand for a test: input calls feed an event, and the next step runs a frame
 * with it. Creation and destruction both reset process-wide state, so two worlds must not overlap.
 * Time is advanced in frames of one fixed length.
 */
#include "engine/testing/HeadlessWorld.h"

#include <filesystem>

#include "engine/core/Time.h"
#include "engine/scene/Resources.h"

namespace Engine::Testing {

RuntimeOptions HeadlessWorld::DefaultOptions() {
    RuntimeOptions o;
    o.display = RuntimeOptions::Display::Headless;
    o.memoryStore = true;
    o.logToFile = false;
    o.fixedFrameTime = 1.0f / 60.0f;
    return o;
}

HeadlessWorld::HeadlessWorld(RuntimeOptions options) : _options(std::move(options)) {
    ResetHooks::RunAll();
    Debug::SetEchoToStderr(std::getenv("GLOWSHOT_TEST_LOG") != nullptr);
    _log = std::make_unique<LogCapture>();
    // A store file here would carry data from one test to the next, as the fallback path is the
    // same each time.
    if (_options.dataDir.empty()) {
        _options.memoryStore = true;
        _options.dataDir = Runtime::ResolveDataDir((std::filesystem::temp_directory_path() / "glowshot-tests").string());
    }
    _runtime = std::make_unique<Runtime>(_options);
    _scene = SceneManager::CreateScene("TestScene");
    SceneManager::SetActiveScene(_scene);
}

HeadlessWorld::~HeadlessWorld() {
    // Ends before the log goes, so shutdown messages are still captured, and before the hooks
    // reset state it uses.
    _runtime.reset();
    ResetHooks::RunAll();
    _log.reset();
    Debug::SetEchoToStderr(true);
}

void HeadlessWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) _runtime->RunFrame(_options.fixedFrameTime);
}

void HeadlessWorld::Advance(float seconds) {
    // The slack saves an extra frame when rounding leaves the clock just short. After a quit,
    // steps do nothing, so HasQuit must end the loop.
    double end = Time::UnscaledElapsed() + seconds - 1e-6;
    while (Time::UnscaledElapsed() < end && !_runtime->HasQuit()) Step();
}

Scene* HeadlessWorld::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) { return SceneManager::LoadScene(nameOrPath, mode); }

void HeadlessWorld::PressKey(KeyCode key) { Input::FeedKey(key, true); }
void HeadlessWorld::ReleaseKey(KeyCode key) { Input::FeedKey(key, false); }
void HeadlessWorld::TapKey(KeyCode key) {
    Input::FeedKey(key, true);
    Step();
    // The release is seen only in the next frame, which the caller has to step.
    Input::FeedKey(key, false);
}
void HeadlessWorld::TouchDown(int finger, Vector2 p) { Input::FeedTouch(finger, TouchPhase::Began, p); }
void HeadlessWorld::TouchMove(int finger, Vector2 p) { Input::FeedTouch(finger, TouchPhase::Moved, p); }
void HeadlessWorld::TouchUp(int finger, Vector2 p) { Input::FeedTouch(finger, TouchPhase::Ended, p); }
void HeadlessWorld::Drag(int finger, Vector2 from, Vector2 to, int frames) {
    TouchDown(finger, from);
    Step();
    // With 4 frames the finger moves by quarters and lands on `to`; with 0 nothing is divided.
    for (int i = 1; i <= frames; ++i) {
        TouchMove(finger, from + (to - from) * (float(i) / float(frames)));
        Step();
    }
    TouchUp(finger, to);
    Step();
}
void HeadlessWorld::Tap(int finger, Vector2 p) {
    TouchDown(finger, p);
    Step();
    TouchUp(finger, p);
    Step();
}
void HeadlessWorld::Quit() { _runtime->Quit(); }

}  // namespace Engine::Testing
