#pragma once
// HeadlessWorld: a whole engine for a test, with nothing real attached: null drawing, silent
// audio, an in-memory store, the log captured (and kept off stderr), a fixed frame time. Step
// frames, advance seconds, press keys and touch the screen; the destructor quits the runtime and
// resets every process-wide value, so the next test starts clean.
//
//   Engine::Testing::HeadlessWorld world;
//   auto* go = GameObject::Create("Thing");
//   world.Step();              // one frame of 1/60 s
//   world.Advance(2.0f);       // frames until 2 s have passed
//   EXPECT_TRUE(world.Log().Contains(LogKind::Error, "..."));
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Testing {

class HeadlessWorld {
public:
    /// Options are taken as given (DefaultOptions: headless, in-memory store, no log file). Without a
    /// data folder the store is always in memory; with one, memoryStore = false uses its SQLite file.
    explicit HeadlessWorld(RuntimeOptions options = DefaultOptions());
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    static RuntimeOptions DefaultOptions();

    Runtime& GetRuntime() { return *_runtime; }
    LogCapture& Log() { return *_log; }
    /// The scene objects go into unless a test loads its own.
    Scene* DefaultScene() const { return _scene; }

    /// Runs n frames of the fixed frame time.
    void Step(int frames = 1);
    /// Runs frames until at least `seconds` of real (unscaled) time have passed.
    void Advance(float seconds);
    /// Steps until the predicate holds or maxFrames ran; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred&& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    float FrameTime() const { return _options.fixedFrameTime; }

    /// Loads a scene file by path (fixtures) or by name (assets/scenes), at once.
    Scene* LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Additive);

    // ---- input ----
    /// Key down this frame and held until ReleaseKey.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    /// Down for one frame, then up on the next.
    void TapKey(KeyCode key);
    void TouchDown(int finger, Vector2 position);
    void TouchMove(int finger, Vector2 position);
    void TouchUp(int finger, Vector2 position);
    /// Finger down at `from`, moved to `to` over `frames` frames, then up.
    void Drag(int finger, Vector2 from, Vector2 to, int frames = 10);
    /// Finger down and up at the point, one frame each.
    void Tap(int finger, Vector2 position);

    /// Ends the run now (the quit sequence), as closing the window would. Further steps do nothing.
    void Quit();

private:
    RuntimeOptions _options;
    std::unique_ptr<LogCapture> _log;
    std::unique_ptr<Runtime> _runtime;
    Scene* _scene = nullptr;
};

}  // namespace Engine::Testing
