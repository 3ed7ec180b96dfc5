#pragma once
// Game_Manager: runs one level run in the game scene. It owns the run's state, gives access
// to the player's gold, plays the clear and fail sequences (slow motion, then a frozen
// result view), pauses and resumes, and moves between scenes. It also relays health and
// ammunition to the registered HUD and drives the reload indicator.
// One per game scene; every load of the game scene brings a new one.
#include <memory>
#include <string>

#include "Flow/FireInputBlocker.h"
#include "Flow/IPlayerHUD.h"
#include "Persistence/SaveManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"

/// State of a level run. Only Game_Manager writes it.
enum class GameState { Playing = 0, Paused = 1, Cleared = 2, Failed = 3 };
ENGINE_ENUM(GameState, Playing, Paused, Cleared, Failed);

class Game_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Game_Manager, engine::Behaviour)
public:
    /// The live instance of this scene, or null.
    static Game_Manager* Instance();

    /// State of the level run.
    GameState CurrentState() const { return currentState; }

    // ---- gold (lives only in the save file) ----
    /// The stored gold.
    int Gold() const;
    /// Stores `value` (negative stores 0), saves, and refreshes the gold display.
    void SetGold(int value);
    /// Adds `amount` to the stored gold; a negative amount takes gold away, never below 0.
    void AddGold(int amount);

    // ---- the end of a run: only the first call of either counts ----
    /// The last enemy fell: saves the level as cleared and plays the clear sequence.
    void GameClear();
    /// The player died: plays the fail sequence. Nothing is saved.
    void GameFailed();

    // ---- bound to the buttons of the pause and result views ----
    void PauseGame();
    void ResumeGame();
    /// Reloads the active scene.
    void RestartGame();
    void GoToMenuScene();
    void GoToGameScene();
    /// Stores the next level and loads the game scene again, or the menu after the last
    /// level. A second press while loading does nothing.
    void GoToNextLevel();

    /// True when the stored level is the last one.
    bool IsLastLevel() const;

    // ---- HUD relay: the player reports, the registered HUD shows ----
    /// Makes `hud` the registered HUD (null clears it) and replays the last values to it.
    void RegisterPlayerHUD(IPlayerHUD* hud);
    /// Clears the registration when `hud` is the registered HUD.
    void UnregisterPlayerHUD(IPlayerHUD* hud);
    /// Caches and relays the player's health; no clamping.
    void SetPlayerHP(int current, int max);
    /// Caches and relays the rounds left; outside a reload an empty magazine shows the
    /// reload indicator and a loaded one hides it.
    void SetAmmo(int currentAmmo);

    // ---- reload indicator (fills in real time, also while the game is frozen) ----
    void StartReloadUI();
    void StopReloadUI();

    void OnCreate() override;
    void OnStart() override;

    static void Describe(engine::Reflect<Game_Manager>& r);

    // ---- settings ----
    /// Switches the player's fire input; may be absent.
    engine::Ref<FireInputBlocker> fireInputBlocker;
    std::string menuSceneName = "Main_Scene";
    std::string gameSceneName = "Game_Scene";
    engine::Ref<engine::SceneObject> missionCompleteView;
    engine::Ref<engine::SceneObject> missionFailedView;
    engine::Ref<engine::SceneObject> pauseView;
    /// Follows the clear view the first time the last level is cleared; may be absent.
    engine::Ref<engine::SceneObject> campaignCompleteView;
    /// Dark full-screen layer behind the pause and result views.
    engine::Ref<engine::SceneObject> black_Image_View;
    engine::Color healthyColor{0, 1, 0, 1};
    engine::Color midColor{1, 0.92156863f, 0.015686275f, 1};  // 235/255 green, 4/255 blue
    engine::Color lowColor{1, 0, 0, 1};
    /// Real-time length of the indicator's fill, in seconds.
    float reloadDuration = 2;
    /// The indicator; its object is shown and hidden.
    engine::Ref<engine::Image> reloadUI;
    /// The image whose fill shows the reload progress.
    engine::Ref<engine::Image> reload_Image;
    /// Sound of the clear view.
    std::shared_ptr<engine::AudioClip> missionClearSFX;
    /// Sound of the fail view.
    std::shared_ptr<engine::AudioClip> missionFailedSFX;

    /// The registered HUD, if it still exists.
    IPlayerHUD* RegisteredHUD() const;

private:
    /// Levels in the game.
    int LevelCount() const;
    void ToggleReloadUI(bool on);
    engine::Routine StartSequence();
    engine::Routine UpdateReloadUI();
    engine::Routine DelayedGameClearWithSlowMotion();
    engine::Routine DelayedGameFailedWithSlowMotion();
    /// The slow motion and the freeze of both result sequences: the global time scale, the
    /// physics step length that goes with it, and the pace a resumed ended run returns to.
    void SetResultTimeScale(float scale);
    /// The result of both sequences shown: the result sound, then the view over the dark layer.
    void ShowResultView(const std::shared_ptr<engine::AudioClip>& sound, const engine::Ref<engine::SceneObject>& view);
    /// The clear view gives way to the campaign-complete view, which the save then marks as seen.
    void ShowCampaignComplete();

    GameState currentState = GameState::Playing;
    engine::Ref<engine::Component> playerHUD;  // an IPlayerHUD
    int lastHpCurrent = 0;
    int lastHpMax = 0;
    int lastAmmo = 0;
    engine::RoutineHandle reloadCo;
    bool isLoadingNext = false;
    // This clear finished the campaign and the player has not seen its view yet.
    bool campaignDue = false;
    // How the run ended (Playing while it goes on). A pause taken during the result
    // sequence hides the state, and the resume must hand the ended run back, not a new one.
    GameState runEndedAs = GameState::Playing;
    // The pace the result sequence has set: slow motion, then frozen under its view.
    float resultTimeScale = 1;
    // What the gold property and the clear load the save into, afresh every time; only the
    // lists' storage is kept, so the gold at each kill takes no heap.
    mutable SaveData saveRecord;
};
