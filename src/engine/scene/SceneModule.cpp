// The scenes' part of the frame loop: the first scene when the run starts, pending loads and
// unloads at the start of each frame, and every scene destroyed on the way out.
#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace Engine {
namespace {

class SceneModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Scenes"; }
    int Order() const override { return -900; }
    void BeforeRun(const RuntimeOptions& options) override {
        try {
            SceneManager::LoadScene(options.firstScene, LoadSceneMode::Single);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("The first scene could not be loaded: ") + e.what());
        }
    }
    void BeginFrame() override { SceneManager::ProcessPending(); }
    void TearDownWorld() override { SceneManager::DestroyAllScenes(); }
};

}  // namespace
}  // namespace Engine

ENGINE_MODULE(Engine::SceneModule)
