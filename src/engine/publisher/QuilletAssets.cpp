/*
 * Copies the SDK's overlay and banner templates into the scene and gives each copy the sorting
 * order from the settings. AutoCreate loads the template asset, makes whichever copies the
 * settings ask for, and keeps handles to them in globals. Those handles stop a second call from
 * making duplicates. The sorter must be installed before the first copy is made, since it runs
 * once, during copying.
 */
#include "engine/publisher/QuilletAssets.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/publisher/QuilletSettings.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"

ENGINE_ASSET(Engine::QuilletAssets)

namespace Engine {
namespace {
QuilletAssets::CanvasSorter g_sorter;
Ref<GameObject> g_createdUI;
Ref<GameObject> g_createdBanner;

[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("QuilletAssets", [] { QuilletAssets::ResetForTests(); });
    return true;
}();
}  // namespace

QuilletAssets* QuilletAssets::Instance() {
    try {
        return Resources::Load<QuilletAssets>(ResourceName);
    } catch (const std::exception& e) {
        Debug::LogException(e);
        return nullptr;
    }
}

// A missing template returns nullptr, but a failed sort does not: the copy is still returned, only
// with an error logged. An absent sorter and one that returns false both end in that same message.
GameObject* QuilletAssets::CreateFrom(const Ref<GameObject>& templ, const char* what) const {
    GameObject* source = templ.Get();
    if (!source) {
        Debug::LogError(std::string("QuilletAssets has no ") + what + " template");
        return nullptr;
    }
    GameObject* copy = Instantiate(source);
    const int order = QuilletSettings::Instance().CanvasSortingOrder();
    bool sorted = false;
    if (g_sorter) SafeInvoke([&] { sorted = g_sorter(*copy, order); });
    if (!sorted) Debug::LogError("Failed to setup canvas sorting order for " + copy->Name());
    return copy;
}

GameObject* QuilletAssets::CreateQuilletUI() const { return CreateFrom(_quilletUI, "overlay"); }
GameObject* QuilletAssets::CreateQuilletBanner() const { return CreateFrom(_quilletBanner, "banner"); }

void QuilletAssets::SetCanvasSorter(CanvasSorter sorter) { g_sorter = std::move(sorter); }
const QuilletAssets::CanvasSorter& QuilletAssets::GetCanvasSorter() { return g_sorter; }

void QuilletAssets::AutoCreate() {
    QuilletAssets* assets = Instance();
    if (!assets) return;
    const QuilletSettings& settings = QuilletSettings::Instance();
    if (settings.AutoCreateQuilletUI() && !g_createdUI)
        if (GameObject* ui = assets->CreateQuilletUI()) {
            // Marked to outlive scene changes, because the handle kept below blocks another copy
            // while this one exists.
            SceneManager::DontDestroyOnLoad(ui);
            g_createdUI = ui;
        }
    if (settings.AutoCreateQuilletBanner() && !g_createdBanner)
        if (GameObject* banner = assets->CreateQuilletBanner()) {
            SceneManager::DontDestroyOnLoad(banner);
            g_createdBanner = banner;
        }
}

GameObject* QuilletAssets::CreatedUI() { return g_createdUI.Get(); }
GameObject* QuilletAssets::CreatedBanner() { return g_createdBanner.Get(); }

// The sorter is a registration of the UI toolkit, made once per process, so it survives resets.
void QuilletAssets::ResetForTests() {
    g_createdUI.Reset();
    g_createdBanner.Reset();
}

}  // namespace Engine
