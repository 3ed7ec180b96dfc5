#include "Flow/Game_Manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "Audio/Audio_Manager.h"
#include "Flow/CampaignCompleteView.h"
#include "Menu/Gold_UI_Manager.h"
#include "Flow/LevelLoader.h"
#include "Flow/Level_Gold_Reward.h"
#include "Flow/MissionCompleteViewController.h"
#include "Player/Player.h"
#include "Presentation/PlayerHUD.h"
#include "Flow/Reward_Gold_Animation.h"
#include "Persistence/SaveManager.h"
#include "Presentation/ScreenFader.h"
#include "Common/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {
Ref<Game_Manager> instance;

// Physics runs at 50 steps a second of game time.
constexpr float kPhysicsStep = 0.02f;
// The slow motion between the last shot and the result view.
constexpr float kSlowMotionScale = 0.3f;
// Without a level list at hand the game has this many levels.
// A level without its own reward pays this much for a clear.
constexpr int kDefaultLevelReward = 100;
// Real seconds the counted reward stays in view before the campaign-complete view follows.
constexpr float kCampaignViewPause = 1.0f;

// a + b within the range of an int: a purse at the top stays full instead of wrapping round.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void Show(const Ref<SceneObject>& view, bool visible) {
    if (view) view->SetActive(visible);
}

// Scene changes fade through black when the fader is there, and cut straight over without it.
void LoadThroughFader(const std::string& scene) {
    if (ScreenFader* fader = ScreenFader::Instance())
        fader->FadeAndLoadScene(scene);
    else
        SceneManager::LoadScene(scene);
}

void SetFireInput(const Ref<FireInputBlocker>& blocker, bool enable) {
    if (blocker) blocker->SetFireInput(enable);
}
}  // namespace

Game_Manager* Game_Manager::Instance() { return instance.get(); }

// ---- lifecycle ----------------------------------------------------------------------------

void Game_Manager::OnCreate() { ClaimSingleton(instance, *this); }

void Game_Manager::OnStart() { StartRoutine(StartSequence()); }

Routine Game_Manager::StartSequence() {
    // Writing the stored gold back clamps a negative amount to 0, saves the file and
    // refreshes the gold display.
    SetGold(Gold());

    // A HUD already in the scene gets the relay too.
    if (auto* hud = FindFirstObjectByType<PlayerHUD>()) RegisterPlayerHUD(hud);

    // The reload indicator only shows once the magazine is empty.
    if (reloadUI) reloadUI->object().SetActive(false);

    // Let every object of the level start first.
    co_await NextFrame();

    // Which players the level holds, for reading the log.
    const std::vector<Player*> players = FindObjectsByType<Player>(true);
    Log::Info("[GM] Player count (include inactive) = " + std::to_string(players.size()));
    for (const Player* player : players)
        Log::Info(fmt::format("[GM] Player id={} active={} scene={}", player->object().Id(),
                              player->object().activeInHierarchy() ? "True" : "False", player->object().SceneName()));
}

// ---- gold ---------------------------------------------------------------------------------

namespace {
// An info line formatted on the stack: the lines said in play (a reload, the clear) take no heap.
template <class... Args>
void LogLine(fmt::format_string<Args...> format, Args&&... args) {
    char line[256];
    const auto written = fmt::format_to_n(line, sizeof line, format, std::forward<Args>(args)...);
    Log::Info(std::string_view(line, std::min(written.size, sizeof line)));
}
}  // namespace

int Game_Manager::Gold() const {
    SaveManager::Load(saveRecord);
    return saveRecord.gold;
}

void Game_Manager::SetGold(int value) {
    SaveData& data = saveRecord;
    SaveManager::Load(data);
    data.gold = value < 0 ? 0 : value;
    SaveManager::Save(data);
    if (Gold_UI_Manager* goldUI = Gold_UI_Manager::Instance()) goldUI->UpdateGoldUI(data.gold);
}

void Game_Manager::AddGold(int amount) {
    SaveData& data = saveRecord;
    SaveManager::Load(data);
    const int gold = SaturatingAdd(data.gold, amount);
    data.gold = gold < 0 ? 0 : gold;
    // What was paid counts towards the campaign's tally; what was taken away does not.
    if (amount > 0) data.goldEarned = SaturatingAdd(data.goldEarned, amount);
    SaveManager::Save(data);
    if (Gold_UI_Manager* goldUI = Gold_UI_Manager::Instance()) goldUI->UpdateGoldUI(data.gold);
}

// ---- the end of a run ---------------------------------------------------------------------

void Game_Manager::GameClear() {
    // A run ends once: a clear after a fail (or a second clear) changes nothing, also
    // while a pause taken after the end hides the state.
    if (currentState == GameState::Cleared || currentState == GameState::Failed) return;
    if (runEndedAs != GameState::Playing) return;

    // The run is won: no more shots.
    currentState = GameState::Cleared;
    runEndedAs = GameState::Cleared;
    SetFireInput(fireInputBlocker, false);

    // The clear is on disk before the slow motion starts, so closing the game during
    // the sequence keeps it.
    SaveData& data = saveRecord;
    // The level marked is the one that was played: a stored level past the last one played
    // the last, and that is the level the level select must now open the way past.
    SaveManager::Load(data);
    const int played = LevelLoader::PlayedLevelIndex(data);
    data.MarkLevelCleared(played);
    SaveManager::Save(data);
    campaignDue = played == LevelCount() - 1 && !data.campaignCompleteSeen;
    LogLine("[GameManager] Level {} 클리어 저장", played);

    // Slow motion, freeze, then the result view.
    StartRoutine(DelayedGameClearWithSlowMotion());
}

Routine Game_Manager::DelayedGameClearWithSlowMotion() {
    // The last shot plays out in slow motion; physics keeps its pace in game time.
    SetResultTimeScale(kSlowMotionScale);

    // Real seconds: scaled time is crawling.
    co_await WaitRealSeconds(1.0f);

    // Freeze the level under the result view.
    SetResultTimeScale(0);

    // The clear jingle, flat, as the view comes up over the dark layer; after the last level
    // the view offers no next level.
    ShowResultView(missionClearSFX, missionCompleteView);
    if (missionCompleteView) {
        if (auto* controller = missionCompleteView->GetComponent<MissionCompleteViewController>())
            controller->Refresh();
    }

    // The reward count-up begins half a second after the view appears.
    co_await WaitRealSeconds(0.5f);

    // The level's reward, counted up on the view and paid when the count is done.
    float countUp = 0;
    if (missionCompleteView) {
        if (auto* reward = missionCompleteView->GetComponentInChildren<Reward_Gold_Animation>()) {
            const Level_Gold_Reward* levelReward = FindFirstObjectByType<Level_Gold_Reward>();
            reward->reward_GoldAmount = levelReward ? levelReward->rewardGold : kDefaultLevelReward;
            reward->StartAnimation();
            countUp = reward->animationDuration;
        }
    }

    // The last level's first clear: once the reward is in, the whole campaign is told.
    if (!campaignDue || !campaignCompleteView) co_return;
    co_await WaitRealSeconds(countUp + kCampaignViewPause);
    ShowCampaignComplete();
}

void Game_Manager::ShowCampaignComplete() {
    SaveData& data = saveRecord;
    SaveManager::Load(data);
    if (data.campaignCompleteSeen) return;
    data.campaignCompleteSeen = true;
    SaveManager::Save(data);
    campaignDue = false;

    const int levels = LevelCount();
    const int cleared = static_cast<int>(std::count_if(data.clearedLevelIds.begin(), data.clearedLevelIds.end(),
                                                       [levels](int id) { return id >= 0 && id < levels; }));
    Show(missionCompleteView, false);
    Show(campaignCompleteView, true);
    if (auto* view = campaignCompleteView->GetComponent<CampaignCompleteView>()) view->Fill(cleared, levels, data.goldEarned);
    Log::Info("[GM] Campaign complete");
}

void Game_Manager::GameFailed() {
    // A run ends once: a fail after a clear (or a second fail) changes nothing, also
    // while a pause taken after the end hides the state.
    if (currentState == GameState::Cleared || currentState == GameState::Failed) return;
    if (runEndedAs != GameState::Playing) return;

    // The run is lost: no more shots.
    currentState = GameState::Failed;
    runEndedAs = GameState::Failed;
    SetFireInput(fireInputBlocker, false);

    // Nothing is saved: gold from kills was saved at each kill.
    StartRoutine(DelayedGameFailedWithSlowMotion());
}

Routine Game_Manager::DelayedGameFailedWithSlowMotion() {
    // The killing shot plays out in slow motion.
    SetResultTimeScale(kSlowMotionScale);

    co_await WaitRealSeconds(1.0f);

    // Freeze the level under the result view.
    SetResultTimeScale(0);

    // The fail sound as the view comes up over the dark layer.
    ShowResultView(missionFailedSFX, missionFailedView);
}

void Game_Manager::SetResultTimeScale(float scale) {
    // Slow motion keeps physics at its pace in game time; a frozen level gets the normal
    // step back, ready for when time runs again.
    Time::SetTimeScale(scale);
    Time::SetFixedDeltaTime(scale > 0 ? scale * kPhysicsStep : kPhysicsStep);
    resultTimeScale = scale;
}

void Game_Manager::ShowResultView(const std::shared_ptr<AudioClip>& sound, const Ref<SceneObject>& view) {
    if (sound && Audio_Manager::Instance()) Audio_Manager::Instance()->PlaySFX(sound, 1);
    Show(black_Image_View, true);
    Show(view, true);
}

// ---- pause and scene changes --------------------------------------------------------------

void Game_Manager::PauseGame() {
    if (currentState == GameState::Paused) return;
    currentState = GameState::Paused;
    SetFireInput(fireInputBlocker, false);
    Show(black_Image_View, true);
    Show(pauseView, true);
    // The physics step is left alone: with time scale 0 no step runs anyway.
    Time::SetTimeScale(0);
}

void Game_Manager::ResumeGame() {
    if (currentState != GameState::Paused) return;
    if (runEndedAs != GameState::Playing) {
        // Paused during the result sequence: the run stays over (fire input stays off), at
        // the pace the sequence has reached, and the dark layer stays once the result view is up.
        currentState = runEndedAs;
        Show(pauseView, false);
        if (resultTimeScale > 0) Show(black_Image_View, false);
        Time::SetTimeScale(resultTimeScale);
        return;
    }
    currentState = GameState::Playing;
    SetFireInput(fireInputBlocker, true);
    Show(black_Image_View, false);
    Show(pauseView, false);
    Time::SetTimeScale(1);
}

void Game_Manager::RestartGame() {
    // A new run starts at full speed, whatever froze this one.
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(kPhysicsStep);

    const std::string scene = SceneManager::ActiveSceneName();
    Log::Info("[GM] Game Restarted. Loading Scene: " + scene);

    // The same scene again.
    LoadThroughFader(scene);
}

void Game_Manager::GoToMenuScene() {
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(kPhysicsStep);
    LoadThroughFader(menuSceneName);
}

void Game_Manager::GoToGameScene() {
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(kPhysicsStep);
    LoadThroughFader(gameSceneName);
}

void Game_Manager::GoToNextLevel() {
    // The button may be pressed again before the scene changes: load once.
    if (isLoadingNext) return;
    isLoadingNext = true;

    // The next level starts at full speed.
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(kPhysicsStep);

    // The next level is stored before the checks, so the level select offers it even
    // when we go back to the menu. It is the one after the level played, which is never
    // the largest int.
    SaveData data = SaveManager::Load();
    const int old = LevelLoader::PlayedLevelIndex();
    const int next = old + 1;
    data.lastSelectedLevelId = next;
    SaveManager::Save(data);

    const int levelCount = LevelCount();

    // Past the last level: back to the menu.
    if (next >= levelCount) {
        Log::Info("[GM] 마지막 레벨 클리어 → MenuScene");
        LoadThroughFader(menuSceneName);
        return;
    }

    // A level the list leaves empty cannot be played: back to the menu as well.
    const LevelLoader* loader = FindFirstObjectByType<LevelLoader>();
    if (loader && (next >= static_cast<int>(loader->levelPrefabs.size()) ||
                   !loader->levelPrefabs[static_cast<size_t>(next)])) {
        Log::Info("[GM] 다음 레벨 프리팹 없음 → MenuScene");
        LoadThroughFader(menuSceneName);
        return;
    }

    // On to the next level.
    Log::Info("[GM] GoToNextLevel: " + std::to_string(old) + " → " + std::to_string(next));
    LoadThroughFader(gameSceneName);
}

// The first loader's list is the game's list of levels; without one the game has its full count.
int Game_Manager::LevelCount() const { return LevelLoader::LevelCount(); }

bool Game_Manager::IsLastLevel() const { return SaveManager::Load().lastSelectedLevelId >= LevelCount() - 1; }

// ---- HUD relay ----------------------------------------------------------------------------

IPlayerHUD* Game_Manager::RegisteredHUD() const { return dynamic_cast<IPlayerHUD*>(playerHUD.get()); }

void Game_Manager::RegisterPlayerHUD(IPlayerHUD* hud) {
    // Registering none clears the registration.
    playerHUD = dynamic_cast<Component*>(hud);

    // A HUD that comes late (or again after being re-enabled) shows the current state at once.
    if (IPlayerHUD* registered = RegisteredHUD()) {
        registered->SetHP(lastHpCurrent, lastHpMax, healthyColor, midColor, lowColor);
        registered->SetAmmo(lastAmmo);
        registered->SetAmmoUIVisible(true);
    }
}

void Game_Manager::UnregisterPlayerHUD(IPlayerHUD* hud) {
    if (hud && RegisteredHUD() == hud) playerHUD = nullptr;
}

void Game_Manager::SetPlayerHP(int current, int max) {
    lastHpCurrent = current;
    lastHpMax = max;
    if (IPlayerHUD* hud = RegisteredHUD()) hud->SetHP(current, max, healthyColor, midColor, lowColor);
}

void Game_Manager::SetAmmo(int currentAmmo) {
    // Remember the count for a HUD that registers later.
    lastAmmo = currentAmmo;
    if (IPlayerHUD* hud = RegisteredHUD()) hud->SetAmmo(currentAmmo);

    // While the reload fill runs, it alone decides what shows.
    if (reloadUI && !reloadCo.IsRunning()) ToggleReloadUI(currentAmmo <= 0);
}

// ---- reload indicator ---------------------------------------------------------------------

void Game_Manager::ToggleReloadUI(bool on) {
    // An indicator shown again starts from empty.
    if (reloadUI) {
        if (reload_Image) reload_Image->fillAmount = 0;
        reloadUI->object().SetActive(on);
    }
    // The indicator takes the place of the ammunition count.
    if (IPlayerHUD* hud = RegisteredHUD()) hud->SetAmmoUIVisible(!on);
}

void Game_Manager::StartReloadUI() {
    if (!reloadUI) {
        Log::Warning("[GM] reloadUI is NULL", this);
        return;
    }
    // A new reload restarts the fill from empty.
    if (reloadCo.IsRunning()) {
        StopRoutine(reloadCo);
        reloadCo = {};
    }
    // The indicator takes the place of the ammunition count.
    ToggleReloadUI(true);
    reloadCo = StartRoutine(UpdateReloadUI());
    LogLine("[GM] StartReloadUI (duration={})", reloadDuration);
}

Routine Game_Manager::UpdateReloadUI() {
    float timer = 0;

    // Real time: the fill runs on through slow motion and the freeze.
    while (timer < reloadDuration) {
        timer += Time::UnscaledDeltaTime();
        if (reloadUI && reload_Image) reload_Image->fillAmount = Mathf::Clamp01(timer / reloadDuration);
        co_await NextFrame();
    }

    // Full: hide the indicator, empty again for next time.
    if (reloadUI) {
        if (reload_Image) reload_Image->fillAmount = 0;
        reloadUI->object().SetActive(false);
    }

    // Gives the ammunition display back.
    if (reloadCo.IsRunning()) ToggleReloadUI(false);

    reloadCo = {};
    Log::Info("[GM] ReloadUI finished");
}

void Game_Manager::StopReloadUI() {
    // Nothing to stop without an indicator.
    if (!reloadUI) return;
    // The fill stops where it is.
    if (reloadCo.IsRunning()) {
        StopRoutine(reloadCo);
        reloadCo = {};
    }
    // The ammunition count comes back.
    ToggleReloadUI(false);
    Log::Info("[GM] StopReloadUI");
}

// ---- reflection ---------------------------------------------------------------------------

void Game_Manager::Describe(Reflect<Game_Manager>& r) {
    r.Field("fireInputBlocker", &Game_Manager::fireInputBlocker);
    r.Field("menuSceneName", &Game_Manager::menuSceneName);
    r.Field("gameSceneName", &Game_Manager::gameSceneName);
    r.Field("missionCompleteView", &Game_Manager::missionCompleteView);
    r.Field("missionFailedView", &Game_Manager::missionFailedView);
    r.Field("pauseView", &Game_Manager::pauseView);
    r.Field("campaignCompleteView", &Game_Manager::campaignCompleteView);
    r.Field("black_Image_View", &Game_Manager::black_Image_View);
    r.Field("healthyColor", &Game_Manager::healthyColor);
    r.Field("midColor", &Game_Manager::midColor);
    r.Field("lowColor", &Game_Manager::lowColor);
    r.Field("reloadDuration", &Game_Manager::reloadDuration);
    r.Field("reloadUI", &Game_Manager::reloadUI);
    r.Field("reload_Image", &Game_Manager::reload_Image);
    r.Field("missionClearSFX", &Game_Manager::missionClearSFX);
    r.Field("missionFailedSFX", &Game_Manager::missionFailedSFX);
    r.Method("GameClear", &Game_Manager::GameClear);
    r.Method("GameFailed", &Game_Manager::GameFailed);
    r.Method("PauseGame", &Game_Manager::PauseGame);
    r.Method("ResumeGame", &Game_Manager::ResumeGame);
    r.Method("RestartGame", &Game_Manager::RestartGame);
    r.Method("GoToMenuScene", &Game_Manager::GoToMenuScene);
    r.Method("GoToGameScene", &Game_Manager::GoToGameScene);
    r.Method("GoToNextLevel", &Game_Manager::GoToNextLevel);
}

ENGINE_REGISTER(Game_Manager);
