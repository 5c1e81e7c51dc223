#include "autoplay/Soak.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/GameSessionState.h"
#include "game/GameSettings.h"
#include "util/IBaseFactoryProduct.h"

namespace Glowshot {

using namespace Engine;

namespace {

// What the soak waits for after a level's result: the location to unload (products, objects and
// memory are measured then), then the next level's play to start (the open scenes are listed then).
enum class Stage { Playing, WaitUnload, WaitNextPlay, Done };

struct SoakState {
    bool enabled = false;
    int levels = 0;
    // Only what the summary needs is kept: a record per level would itself grow with the run.
    int played = 0, won = 0, maxProducts = 0;
    std::size_t maxScenes = 0;
    double lastResidentMB = 0;
    Stage stage = Stage::Playing;
    SoakRecord pending;
    float waited = 0;
    std::atomic<int> errors{0};  // the log may be written from other threads
    int sink = -1;
    int stuckInARow = 0;
    EventToken unloadedToken = 0;
};

SoakState& S() {
    static SoakState s;
    return s;
}

/// Products still alive anywhere, handed out (active) and pooled (inactive).
void CountProducts(SoakRecord& r) {
    r.productsHandedOut = r.productsPooled = 0;
    std::map<std::string, int> types;
    for (NimbusTools::IBaseFactoryProduct* p : FindObjectsOfType<NimbusTools::IBaseFactoryProduct>(true)) {
        GameObject* go = p->SceneObject();
        if (go && go->ActiveInHierarchy())
            ++r.productsHandedOut;
        else
            ++r.productsPooled;
        const auto* object = dynamic_cast<const Object*>(p);
        ++types[object ? std::string(object->TypeName()) : std::string("?")];
    }
    r.productTypes.clear();
    for (const auto& [name, n] : types) r.productTypes += (r.productTypes.empty() ? "" : ", ") + name + " x" + std::to_string(n);
}

/// GLOWSHOT_SOAK_CENSUS=K: every K levels, the live engine objects by type (materials by name too)
/// go to standard error, with what changed since the census before: what piles up shows itself.
void Census(int count) {
    static const char* every = std::getenv("GLOWSHOT_SOAK_CENSUS");
    static std::map<std::string, int> before;
    if (!every || std::atoi(every) <= 0 || count % std::atoi(every) != 0) return;
    Object probe;  // the next instance id: every live object has a smaller one
    std::map<std::string, int> types;
    for (std::int64_t id = 1; id < probe.GetInstanceID(); ++id)
        if (Object* o = Object::FindByInstanceID(id); o && o != &probe) {
            std::string name(o->TypeName());
            if (name == "Material") name += " '" + o->Name() + "'";
            ++types[name];
        }
    std::string line = "soak census after level " + std::to_string(count) + ":";
    for (const auto& [name, n] : types)
        if (const int was = before.count(name) ? before[name] : 0; n != was) line += " " + name + " " + std::to_string(n) + " (" + (n > was ? "+" : "") + std::to_string(n - was) + ");";
    for (const auto& [name, was] : before)
        if (!types.count(name)) line += " " + name + " 0 (-" + std::to_string(was) + ");";
    std::fprintf(stderr, "%s\n", line.c_str());
    before = std::move(types);
}

void MeasureAfterLevel(SoakRecord& r) {
    Census(r.count);
    CountProducts(r);
    r.objects = detail::ObjectSlots::LiveCount();
    r.residentMB = Soak::ResidentMB();
    r.heapMB = Soak::HeapMB();
}

/// The loaded scenes, without the holder of objects kept across loads (it is never unloaded).
std::vector<std::string> OpenScenes() {
    std::vector<std::string> names;
    for (Scene* scene : SceneManager::LoadedScenes())
        if (scene != SceneManager::DontDestroyOnLoadScene()) names.push_back(scene->Name());
    return names;
}

/// Files the pending record; after the last level the run ends.
void Complete() {
    SoakState& s = S();
    if (s.pending.scenes.empty()) s.pending.scenes = OpenScenes();
    const SoakRecord& r = s.pending;
    ++s.played;
    s.won += r.won;
    s.maxProducts = std::max(s.maxProducts, r.productsHandedOut + r.productsPooled);
    s.maxScenes = std::max(s.maxScenes, r.scenes.size());
    s.lastResidentMB = r.residentMB;
    std::printf("%s\n", Soak::Describe(r, s.levels).c_str());
    std::fflush(stdout);
    s.stuckInARow = s.pending.unloaded ? 0 : s.stuckInARow + 1;
    s.pending = SoakRecord{};
    s.stage = Stage::Playing;
    if (s.played >= s.levels || s.stuckInARow >= 3) {
        if (s.stuckInARow >= 3) {
            Debug::LogWarning("Soak: three levels in a row ended without their location unloading; the run stops here.");
            std::printf("soak: stuck (three levels in a row ended without their location unloading)\n");
        }
        s.stage = Stage::Done;
        Application::Quit();
    }
}

void OnLevelEnded(const std::string& line, bool won) {
    SoakState& s = S();
    if (s.stage == Stage::Done) return;
    if (s.stage != Stage::Playing) {
        // The level before ended without its location unloading (or without another level coming
        // to play): file it as it stands.
        if (s.stage == Stage::WaitUnload) {
            s.pending.unloaded = false;
            MeasureAfterLevel(s.pending);
        } else {
            s.pending.nextStarted = false;  // the next level ended before its play began
        }
        Complete();
        if (s.stage == Stage::Done) return;
    }
    s.pending = SoakRecord{};
    s.pending.count = s.played + 1;
    s.pending.result = line;
    s.pending.won = won;
    s.pending.errors = s.errors.exchange(0);
    s.stage = Stage::WaitUnload;
    s.waited = 0;
}

void OnSceneUnloaded(Scene* scene) {
    SoakState& s = S();
    if (s.stage != Stage::WaitUnload || !scene || !GameSettings::IsLocationScene(scene->Name())) return;
    MeasureAfterLevel(s.pending);
    s.stage = Stage::WaitNextPlay;
    s.waited = 0;
}

class SoakModule : public EngineModule {
public:
    std::string_view Name() const override { return "Soak"; }
    int Order() const override { return 901; }  // after the bot, which ends the levels
    void BeforeRun(const RuntimeOptions&) override {
        SoakState& s = S();
        if (!s.enabled) return;
        s.unloadedToken = SceneManager::SceneUnloaded().Subscribe([](Scene* scene) { OnSceneUnloaded(scene); });
        s.sink = Debug::AddSink([](const LogEntry& e) {
            if (e.kind == LogKind::Error || e.kind == LogKind::Exception) ++S().errors;
        });
    }
    void AfterUpdate(float, float unscaledDeltaTime) override {
        SoakState& s = S();
        if (!s.enabled) return;
        s.waited += unscaledDeltaTime;
        if (s.stage == Stage::WaitUnload && s.waited > 60.0f) {
            // The result never led anywhere: file the level with what is there.
            s.pending.unloaded = false;
            MeasureAfterLevel(s.pending);
            Complete();
        } else if (s.stage == Stage::WaitNextPlay) {
            GameSessionState* session = GameSessionState::Instance();
            const bool started = session && !session->Completed() && session->GameplayStarted();
            if (started || s.waited > 30.0f) {
                s.pending.nextStarted = started;
                Complete();
            }
        }
    }
    void BeforeQuit() override {
        SoakState& s = S();
        if (s.sink >= 0) Debug::RemoveSink(s.sink);
        s.sink = -1;
        if (s.unloadedToken) SceneManager::SceneUnloaded().Unsubscribe(s.unloadedToken);
        s.unloadedToken = 0;
    }
};

}  // namespace

void Soak::Enable(int levels) {
    SoakState& s = S();
    s.enabled = true;
    s.levels = levels;
    s.played = s.won = s.maxProducts = 0;
    s.maxScenes = 0;
    s.stage = Stage::Playing;
    Autoplay::Enable({.continuous = true, .levelEnded = [](const std::string& line, bool won) { OnLevelEnded(line, won); }});
}

bool Soak::Enabled() { return S().enabled; }

double Soak::ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Soak::HeapMB() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

std::string Soak::Describe(const SoakRecord& r, int levels) {
    std::string scenes;
    for (const std::string& n : r.scenes) scenes += (scenes.empty() ? "" : ",") + n;
    char buf[512];
    std::snprintf(buf, sizeof buf, "soak %d/%d  products %d handed out %d pooled  objects %zu  scenes %zu (%s)  rss %.1f MB  heap %.1f MB  errors %d%s  | %s",
                  r.count, levels, r.productsHandedOut, r.productsPooled, r.objects, r.scenes.size(), scenes.c_str(), r.residentMB, r.heapMB, r.errors,
                  !r.unloaded ? "  (location not unloaded)" : !r.nextStarted ? "  (next level still in its menu)" : "", r.result.c_str());
    std::string line = buf;
    if (!r.productTypes.empty()) line += "  | products: " + r.productTypes;
    return line;
}

int Soak::Report() {
    SoakState& s = S();
    std::printf("soak: %d of %d levels played (%d won); products left after a level at most %d; scenes open at most %zu; rss %.1f MB at the end\n",
                s.played, s.levels, s.won, s.maxProducts, s.maxScenes, s.played ? s.lastResidentMB : ResidentMB());
    std::fflush(stdout);
    return s.played >= s.levels ? 0 : 1;
}

}  // namespace Glowshot

ENGINE_MODULE(Glowshot::SoakModule)
