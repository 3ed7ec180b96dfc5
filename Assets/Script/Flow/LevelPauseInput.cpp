#include "Flow/LevelPauseInput.h"

#include "Flow/Game_Manager.h"
#include "Presentation/ScreenFader.h"
#include "engine/input/Input.h"
#include "engine/ui/FocusNavigation.h"

using namespace engine;

ENGINE_REGISTER(LevelPauseInput);

void LevelPauseInput::Describe(Reflect<LevelPauseInput>& r) {
    r.Field("tutorialGate", &LevelPauseInput::tutorialGate);
    r.Field("levelIntroUI", &LevelPauseInput::levelIntroUI);
    r.Field("settingsUI", &LevelPauseInput::settingsUI);
}

void LevelPauseInput::OnCreate() {
    if (!tutorialGate) tutorialGate = world().FindFirstObjectByType<TutorialGate>();
    if (!levelIntroUI) levelIntroUI = world().FindFirstObjectByType<LevelIntroUI>();
    if (!settingsUI) settingsUI = world().FindFirstObjectByType<Sound_UI_Manager>(true);
}

bool LevelPauseInput::LevelOpening() const {
    return (tutorialGate && tutorialGate->IsTutorialShown()) || (levelIntroUI && levelIntroUI->IsShowing());
}

bool LevelPauseInput::Fading() {
    const ScreenFader* fader = ScreenFader::Instance();
    return fader && fader->isFading;
}

void LevelPauseInput::OnDisable() {
    // Leaving the level: the menus are the keys' again.
    if (auto* focus = world().FindSystem<FocusNavigation>()) focus->enabled = true;
}

void LevelPauseInput::OnUpdate() {
    Game_Manager* gm = Game_Manager::Instance();
    if (!gm) return;
    const bool opening = LevelOpening();

    // The keys and the pad play a running level: the menu focus only takes the views over
    // it (the tutorial, the pause view, the results), and never the level's own pause button.
    // Through the slow motion of an ended level it stays off too, until its view is up.
    if (auto* focus = world().FindSystem<FocusNavigation>()) {
        auto up = [](const engine::Ref<SceneObject>& view) { return view && view->activeInHierarchy(); };
        focus->enabled = (tutorialGate && tutorialGate->IsTutorialShown()) || gm->CurrentState() == GameState::Paused ||
                         up(gm->missionCompleteView) || up(gm->missionFailedView) || up(gm->campaignCompleteView);
    }

    // Focus: a loss and a return never arrive in the same frame.
    if (Input::FocusLost()) pauseWhenRunning = true;
    if (Input::FocusGained()) pauseWhenRunning = false;
    if (pauseWhenRunning && !opening && gm->CurrentState() == GameState::Playing) {
        gm->PauseGame();
        pauseWhenRunning = false;
    }

    // The back key (or the pad's east or start button): the pause button's twin while the
    // level runs or is paused; over the result views and while the level opens it has
    // nothing to do. The settings panel over the pause view goes first.
    const bool back = Input::GetKeyDown(Key::Escape) || Input::GetPadButtonDown(PadButton::East) ||
                      Input::GetPadButtonDown(PadButton::Start);
    if (!back || opening || Fading()) return;
    if (gm->CurrentState() == GameState::Playing) gm->PauseGame();
    else if (gm->CurrentState() == GameState::Paused && !(settingsUI && settingsUI->CloseSoundUI())) gm->ResumeGame();
}
