/*
 * Runs one level session from scene start to the reported win or loss. Awake collects the scene's
 * parts, Start opens the menu or schedules the start, and StartSession gathers the quest targets
 * and leads, through an optional camera move, to the projectile's release. Each matching hit
 * lowers a shared counter, and at zero the session completes and later tells GameState. Separate
 * flags for requested, prepared, released and completed make repeated calls harmless, since
 * several callbacks can reach the same step.
 */
#include "game/GameSessionState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "game/AnalyticsHelper.h"
#include "game/GameSaveData.h"
#include "game/GameState.h"
#include "gameplay/IProjectile.h"
#include "screens/IGameHUD.h"
#include "screens/GameScreens.h"
#include "targets/IProjectileTarget.h"
#include "targets/QuestElement.h"

namespace Glowshot {

namespace {
Engine::Ref<GameSessionState> g_instance;

GameSettings& Settings() { return *GameSettings::Instance(); }

std::string SceneNameOf(const Engine::Component* c) {
    const Engine::Scene* scene = c->GetGameObject() ? c->GetGameObject()->GetScene() : nullptr;
    return scene ? scene->Name() : std::string("(no scene)");
}
}  // namespace

GameSessionState* GameSessionState::Instance() {
    // A session already marked for destruction is passed over, so the search can find its
    // successor. A failed search leaves the cache empty and the next call searches again.
    if (GameSessionState* cached = g_instance.Get(); cached && !cached->IsDestroyRequested()) return cached;
    GameSessionState* found = Engine::FindFirstObjectOfType<GameSessionState>();
    g_instance.Reset(found);
    return found;
}

void GameSessionState::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_projectileSpawnPoint", _projectileSpawnPoint);
    v("_touchZone", _touchZone);
    v("_radar", _radar);
    v("_navMeshCollection", _navMeshCollection);
    v("_collectibleItemCollection", _collectibleItemCollection);
    v("_progressBar", _progressBar);
    v("_targetArrow", _targetArrow);
    v("_gameplayCamera", _gameplayCamera);
    v("_joystick", _joystick);
    v("_cameraLimits", _cameraLimits);
    v("_hideTarget", _hideTarget);
    v("_customProjectileSpeed", _customProjectileSpeed);
    v("_completeSessionDelay", _completeSessionDelay);
}

template <class T>
void GameSessionState::FillFromScene(Engine::Ref<T>& part) {
    // A reference that is already set wins; the scene is searched only for parts left empty, and
    // the first match in root order is taken.
    if (part) return;
    Engine::Scene* scene = GetGameObject()->GetScene();
    if (!scene) return;
    for (auto& root : scene->Roots())
        for (T* found : root->GetComponentsInChildren<T>(true)) {
            part.Reset(found);
            return;
        }
}

const GameSettings::Level& GameSessionState::CurrentLevel() const {
    // The running GameState decides which level is played; the saved position is used only when
    // there is none.
    if (GameState* state = GameState::Instance()) return state->CurrentLevel();
    return GameSaveData::Instance()->GetCurrentLevel();
}

IProjectile* GameSessionState::Projectile() const {
    IProjectileSpawnPointSet* set = _projectileSpawnPoint.Get();
    return set ? set->Projectile() : nullptr;
}

std::vector<IProjectileTarget*> GameSessionState::PriorityTargets() const {
    std::vector<IProjectileTarget*> out;
    for (auto& t : _priorityTargets)
        if (IProjectileTarget* target = t.Get()) out.push_back(target);
    return out;
}

// A completed session blocks motion whatever the touch zone says. The zone is asked only in hold
// mode, and without a zone motion is allowed.
bool GameSessionState::MotionAllowed() const {
    if (_completed) return false;
    if (_moveOnHold) {
        ITouchZone* zone = _touchZone.Get();
        return zone ? zone->AllowMotion() : true;
    }
    return true;
}

void GameSessionState::Awake() {
    // Registered before the parts are looked up, so Instance() returns this session without a
    // search from here on.
    g_instance.Reset(this);
    FillFromScene(_projectileSpawnPoint);
    FillFromScene(_touchZone);
    FillFromScene(_radar);
    FillFromScene(_navMeshCollection);
    FillFromScene(_collectibleItemCollection);
    FillFromScene(_progressBar);
    FillFromScene(_targetArrow);
    FillFromScene(_gameplayCamera);
    FillFromScene(_joystick);
}

void GameSessionState::Start() {
    const GameSettings::Level& level = CurrentLevel();
    _moveOnHold = Settings().GetMoveOnHold(level.GetProjectileBaseType());
    if (GameScreens::ShowMainMenu) {
        // The menu may call back after this session is gone, so the callback holds a reference
        // that it checks instead of a bare pointer.
        Engine::Ref<GameSessionState> self(this);
        GameScreens::ShowMainMenu([self] {
            if (GameSessionState* s = self.Get()) s->StartSession();
        });
    } else {
        Engine::Debug::LogWarning("No main menu in this build: the level starts at once.");
        // Next frame, so every object of the scene has started first.
        Engine::Tweens::DelayedCall(this, 0.0f, [this] { StartSession(); }, true);
    }
    if (IProjectileSpawnPointSet* set = _projectileSpawnPoint.Get())
        set->Initialize(level);
    else
        Engine::Debug::LogError("The session of '" + SceneNameOf(this) + "' has no projectile spawn points.");
    if (IGameplayCameraSetup* camera = _gameplayCamera.Get()) camera->SetProjectileBaseType(level.GetProjectileBaseType());
    HideProgress();
    if (!Settings().ShowTargetArrow())
        if (ITargetArrow* arrow = _targetArrow.Get()) arrow->Hide();
}

void GameSessionState::OnDestroy() {
    // Drops the delayed calls bound to this object, including the one from Start that captures a
    // bare this pointer.
    Engine::Tweens::Kill(this);
    // Entry i of the targets belongs to token i. PriorityTargets() would not do here: it leaves
    // out targets that are gone, which would shift the pairs.
    for (std::size_t i = 0; i < _priorityTargets.size() && i < _hitTokens.size(); ++i)
        if (IProjectileTarget* target = _priorityTargets[i].Get()) target->ProjectileHit().Unsubscribe(_hitTokens[i]);
    _hitTokens.clear();
    if (g_instance.Get() == this) g_instance.Reset();
}

void GameSessionState::StartSession() {
    if (_startRequested) return;
    _startRequested = true;
    GameSaveData* save = GameSaveData::Instance();
    // The per-level tally starts from zero here; the star balance is untouched.
    save->SetLevelCollectedStars(0);
    const GameSettings::Level& level = CurrentLevel();
    AnalyticsHelper::TrackLevelStarted(save->RegularLevel(), level.IsPremium());
    if (ITouchZone* zone = _touchZone.Get()) zone->Initialize(level.GetProjectileBaseType());
    if (!Settings().UseRotationAtSessionStart()) {
        // Without the start rotation the targets still have to be gathered, or no hit could ever
        // win the level; the projectile is released at once.
        PrepareGamePlay();
        SessionWasStarted();
        return;
    }
    Engine::Ref<GameSessionState> self(this);
    PrepareStartSession([self](Engine::Vector3 point) {
        GameSessionState* s = self.Get();
        if (!s) return;
        IProjectile* projectile = s->Projectile();
        if (!projectile) {
            s->SessionWasStarted();
            return;
        }
        // The release waits for the camera action to finish. Without a projectile nobody would
        // report that, so the branch above goes on directly.
        projectile->DoCameraAction(point, [self] {
            if (GameSessionState* session = self.Get()) session->SessionWasStarted();
        }, 1.0f);
    });
}

// Does the same preparation but gives the camera action an empty completion callback, because the
// caller starts the session itself.
void GameSessionState::PrepareGamePlay() {
    Engine::Ref<GameSessionState> self(this);
    PrepareStartSession([self](Engine::Vector3 point) {
        if (GameSessionState* s = self.Get())
            if (IProjectile* projectile = s->Projectile()) projectile->DoCameraAction(point, {}, 0.0f);
    });
}

void GameSessionState::PrepareStartSession(std::function<void(Engine::Vector3)> callback) {
    // A second call returns without running its callback, so a caller must not rely on it to
    // continue.
    if (_prepared) return;
    _prepared = true;
    const GameSettings::Level& level = CurrentLevel();
    const std::vector<std::string> tags = level.GetTargets();
    // The elements receive this level's tags before IsPriorityTarget is asked below, so the filter
    // reads the updated marks.
    for (QuestElement* element : Engine::FindObjectsOfType<QuestElement>()) element->UpdatePriorityState(tags);
    if (IGameplayCameraSetup* camera = _gameplayCamera.Get()) camera->SetProjectileBaseType(level.GetProjectileBaseType());

    std::vector<IProjectileTarget*> all = Engine::FindObjectsOfType<IProjectileTarget>();
    std::vector<IProjectileTarget*> quest;
    for (IProjectileTarget* t : all)
        if (t->IsPriorityTarget()) quest.push_back(t);
    // Ranks a target by the first place of its tag in the level's list: with tags A and B, an A
    // target gets 0 and a B target 1. An unlisted tag gets -1 and sorts to the front. The stable
    // sort keeps the found order among equals.
    auto order = [&tags](IProjectileTarget* t) {
        auto it = std::find(tags.begin(), tags.end(), t->Tag());
        return it == tags.end() ? -1 : static_cast<int>(it - tags.begin());
    };
    std::stable_sort(quest.begin(), quest.end(), [&](IProjectileTarget* a, IProjectileTarget* b) { return order(a) < order(b); });
    if (quest.empty()) {
        if (all.empty()) {
            Engine::Debug::LogError("The location scene '" + SceneNameOf(this) + "' has no target: the level cannot be won.");
        } else {
            // With nothing marked, one target is promoted so that the level has something to win
            // by. The non-empty check above keeps the index range valid.
            IProjectileTarget* chosen = all[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(all.size())))];
            chosen->SetIsPriorityTarget(true);
            quest.push_back(chosen);
            Engine::Debug::Log("No quest target is marked: '" + chosen->Name() + "' was chosen at random.");
        }
    }
    IRadar* radar = _radar.Get();
    for (IProjectileTarget* target : quest) {
        // Hidden targets stay off the radar but are still counted and subscribed, so hitting them
        // still wins the level.
        if (!_hideTarget && radar) radar->AddTarget(target);
        ++_targetsLeft;
        // The reference and its hit token are added in the same pass, which gives them the same
        // index for OnDestroy.
        _priorityTargets.emplace_back(target);
        Engine::Ref<GameSessionState> self(this);
        _hitTokens.push_back(target->ProjectileHit().Subscribe([self](IProjectileTarget* hit) {
            if (GameSessionState* s = self.Get()) s->OnQuestCompleted(hit);
        }));
    }
    // The total stays fixed while _targetsLeft falls, so the progress log can work out how many
    // were hit.
    _targetsCount = _targetsLeft;

    IProjectile* projectile = Projectile();
    const std::vector<std::string> stars = level.GetStars();
    // Exactly one of three branches supplies the start point: the level's listed stars, a trail
    // towards the first target, or a point worked out here. The first two hand the callback on to
    // the collection.
    if (Settings().UseStarsInGame() && _collectibleItemCollection && !stars.empty()) {
        _collectibleItemCollection->CreateItems(stars, callback);
    } else if (Settings().UseStarsInGame() && _navMeshCollection) {
        Engine::Vector3 from = projectile ? projectile->GetTransform()->Position() : GetTransform()->Position();
        // Without a quest target the trail still needs a direction, so it ends one forward vector
        // from its start.
        Engine::Vector3 to = quest.empty() ? from + Engine::Vectors::Forward : quest.front()->Position();
        _navMeshCollection->CreateTrail(from, to, level.GetProjectileBaseType(), callback);
    } else {
        Engine::Vector3 point{0, 0, 0};
        if (!quest.empty()) point = quest.front()->Position();
        // A position of exactly (0, 0, 0) is treated like a missing target. The point then lies
        // one forward vector from the projectile, or from this object when there is no projectile.
        if (quest.empty() || point == Engine::Vector3{0, 0, 0})
            point = (projectile ? projectile->GetTransform()->Position() : GetTransform()->Position()) + Engine::Vectors::Forward;
        if (callback) callback(point);
    }
    UpdateDesaturatedTargets();
    UpdatePriorityTarget();
    UpdateTargetArrow();
}

void GameSessionState::SessionWasStarted() {
    Engine::Ref<GameSessionState> self(this);
    auto release = [self] {
        if (GameSessionState* s = self.Get()) s->ReleaseProjectile();
    };
    IProjectileSpawnPointSet* set = _projectileSpawnPoint.Get();
    // With an owner, the throw decides when the release callback runs; without one the release
    // happens at once.
    if (set && set->HasOwner())
        set->ThrowProjectile(release);
    else
        release();
}

void GameSessionState::ReleaseProjectile() {
    // Keeps the log entry and the progress bar to one release, even if the throw callback comes
    // twice.
    if (_gameplayStarted) return;
    _gameplayStarted = true;
    Engine::Debug::Log("Session started: " + std::to_string(_targetsCount) + " quest target(s).");
    if (IGameHUD* hud = IGameHUD::Instance()) hud->ShowProgressBar();
}

void GameSessionState::UpdateDesaturatedTargets() {
    if (!Settings().UseDesaturatedMaterials()) return;
    for (IProjectileTarget* target : PriorityTargets()) {
        Engine::Transform* t = target->GetTransform();
        if (!t) continue;
        for (IDesaturatedRender* render : t->GetGameObject()->GetComponentsInChildren<IDesaturatedRender>(true)) render->SetBaseMaterial();
    }
}

// The radar's order decides which target is current: three targets are marked true, false, false,
// and once the first is removed the next call marks the second. Without a radar the marks stay as
// they are.
void GameSessionState::UpdatePriorityTarget() {
    IRadar* radar = _radar.Get();
    if (!radar) return;
    bool first = true;
    for (IProjectileTarget* target : radar->Targets()) {
        target->SetIsPriorityTarget(first);
        first = false;
    }
}

void GameSessionState::UpdateTargetArrow() {
    if (!Settings().ShowTargetArrow()) return;
    ITargetArrow* arrow = _targetArrow.Get();
    if (!arrow) return;
    // Relies on the marks set by UpdatePriorityTarget, so it is called after it. A marked target
    // without a pivot is skipped, and the arrow hides when none fits.
    for (IProjectileTarget* target : PriorityTargets()) {
        if (!target->IsPriorityTarget()) continue;
        if (Engine::Transform* pivot = arrow->FindPivot(target)) {
            arrow->ShowAt(pivot->Position());
            return;
        }
    }
    arrow->Hide();
}

void GameSessionState::OnQuestCompleted(IProjectileTarget* target) {
    // A hit that does not count for the current projectile type leaves the counter and the marks
    // alone.
    if (target && target->IsQuestTargetFor(CurrentProjectileType())) {
        target->SetIsPriorityTarget(false);
        if (!_hideTarget)
            if (IRadar* radar = _radar.Get()) radar->RemoveTarget(target);
        // Lowered before the log line: with three targets, the first hit leaves 2 and is reported
        // as 3 - 2, "1 of 3".
        --_targetsLeft;
        Engine::Debug::Log("Quest target hit: '" + target->Name() + "' (" + std::to_string(_targetsCount - _targetsLeft) + " of " +
                           std::to_string(_targetsCount) + ").");
        ShowPerfect(target);
        if (IGameHUD* hud = IGameHUD::Instance()) hud->ProgressBarBoxComplete();
        UpdatePriorityTarget();
        UpdateTargetArrow();
    }
    if (_targetsLeft == 0) CompleteSession(true);
}

void GameSessionState::ShowPerfect(IProjectileTarget* target) {
    IGameHUD* hud = IGameHUD::Instance();
    if (!hud || !target) return;
    const GameSettings::PerfectConfig* config = Settings().GetPerfectConfig(target->TargetType());
    // A random word is drawn only from a non-empty list; a missing or empty configuration falls
    // back to the HUD's call without a word.
    if (config && !config->Perfects().empty()) {
        const auto& words = config->Perfects();
        hud->ShowPerfect(words[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(words.size())))]);
    } else {
        hud->ShowPerfect();
    }
}

void GameSessionState::CollectStars(int amount, const std::string& placement) {
    GameSaveData* save = GameSaveData::Instance();
    save->IncStars(amount, placement);
    // The balance and the tally grow by the same amount but differ in value: a balance of 10 and a
    // tally of 2 become 13 and 5 after 3 stars, and the HUD receives 13.
    save->SetLevelCollectedStars(save->LevelCollectedStars() + amount);
    if (IGameHUD* hud = IGameHUD::Instance()) hud->AnimateStarsCounter(save->GetStars());
}

void GameSessionState::ShowProgress(float value) {
    NimbusTools::ProgressBar* bar = _progressBar.Get();
    if (!bar) return;
    // Start switches the bar's object off through HideProgress, so it has to be active again
    // before a value can be seen.
    if (!bar->GetGameObject()->ActiveSelf()) bar->GetGameObject()->SetActive(true);
    bar->SetValue(value);
}

void GameSessionState::HideProgress() {
    if (NimbusTools::ProgressBar* bar = _progressBar.Get()) bar->GetGameObject()->SetActive(false);
}

void GameSessionState::CompleteSession(bool win) {
    // The first result stands; a loss reported after a win, or a further hit with no targets left,
    // changes nothing.
    if (_completed) return;
    _completed = true;
    Engine::Debug::Log(std::string("Session completed: ") + (win ? "win" : "loss") + ".");
    if (win) {
        if (Settings().UseHeroEmoji())
            if (IProjectileSpawnPointSet* set = _projectileSpawnPoint.Get()) set->ShowOwnerEmoji();
        AnalyticsHelper::TrackLevelCompleted();
    } else {
        AnalyticsHelper::TrackLevelFailed();
    }
    if (Settings().UseJoystick())
        if (IJoystick* joystick = _joystick.Get()) joystick->Hide();
    // The bar hides 1 before the result is passed on: a delay of 3 gives 2 and 3, while 0.5 gives
    // 0 and 0.5 because of the clamp. Both calls are bound to this object, so destroying the
    // session first cancels them.
    Engine::Tweens::DelayedCall(this, std::max(0.0f, _completeSessionDelay - 1.0f), [] {
        if (IGameHUD* hud = IGameHUD::Instance()) hud->HideProgressBar();
    });
    Engine::Tweens::DelayedCall(this, _completeSessionDelay, [win] {
        if (GameState* state = GameState::Instance()) state->CompleteSession(win);
    });
}

void GameSessionState::ChangeCurrentProjectile(ProjectileType projectileType) {
    // Only forwards the change to the spawn points; without them the request is dropped.
    if (IProjectileSpawnPointSet* set = _projectileSpawnPoint.Get()) set->ChangeCurrentProjectile(projectileType);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::GameSessionState)
