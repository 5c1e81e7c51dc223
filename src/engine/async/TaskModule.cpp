// Tasks' part of the frame loop: continuations posted to the main thread run after Update and the
// routines, before any other module's AfterUpdate.
#include "engine/async/MainThread.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {

class TaskModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Tasks"; }
    int Order() const override { return -1000; }
    void AfterUpdate(float, float) override { MainThread::Pump(); }
};

}  // namespace
}  // namespace Engine

ENGINE_MODULE(Engine::TaskModule)
