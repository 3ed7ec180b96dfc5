#include "Flow/LevelIntroUI.h"

#include <string>

#include "Flow/Game_Manager.h"
#include "Flow/LevelLoader.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

using namespace engine;

ENGINE_REGISTER(LevelIntroUI);

void LevelIntroUI::Describe(Reflect<LevelIntroUI>& r) {
    r.Field("canvasGroup", &LevelIntroUI::canvasGroup);
    r.Field("levelText", &LevelIntroUI::levelText);
    r.Field("holdTime", &LevelIntroUI::holdTime);
    r.Field("fadeDuration", &LevelIntroUI::fadeDuration);
    r.Field("fireInputBlocker", &LevelIntroUI::fireInputBlocker);
    r.Method("Begin", &LevelIntroUI::Begin);
}

// ---- lifecycle ----------------------------------------------------------------------------

void LevelIntroUI::OnCreate() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!levelText) {
        const SceneObject& panel = canvasGroup ? canvasGroup->object() : object();
        levelText = panel.GetComponentInChildren<Text>(true);
    }
}

void LevelIntroUI::OnStart() {
    // The gate may have begun the intro already this frame; hiding now would leave the
    // title invisible through its hold.
    if (introCo.IsRunning()) return;
    Hide();
}

// ---- the intro ----------------------------------------------------------------------------

void LevelIntroUI::Begin() {
    // A new intro starts the hold over.
    if (introCo.IsRunning()) StopRoutine(introCo);

    // The title, with the level number the player counts, fully visible.
    SetLevelText();
    Show();

    // Nothing moves and nobody shoots while the title shows.
    SetFireInput(false);
    Time::SetTimeScale(0);

    // The hold and the fade run on real time.
    introCo = StartRoutine(IntroRoutine());
}

Routine LevelIntroUI::IntroRoutine() {
    // Real time: the game is frozen.
    co_await WaitRealSeconds(holdTime);

    // The fade-out, on real time.
    float t = 0;
    while (t < fadeDuration) {
        t += Time::UnscaledDeltaTime();
        if (canvasGroup) canvasGroup->alpha = 1 - Mathf::Clamp01(t / fadeDuration);
        co_await NextFrame();
    }

    // Gone, and never in the way of a touch.
    Hide();

    // The level runs only if nothing ended or paused it meanwhile: a pause taken under
    // the title keeps the game frozen behind its view until Resume.
    Game_Manager* gm = Game_Manager::Instance();
    if (!gm || gm->CurrentState() == GameState::Playing) {
        Time::SetTimeScale(1);
        SetFireInput(true);
    }

    // Done: a later Begin has nothing to stop.
    introCo = {};
}

void LevelIntroUI::SetLevelText() {
    // The player counts levels from 1; the number is that of the level the loader plays.
    if (levelText) levelText->text = "LEVEL " + std::to_string(LevelLoader::PlayedLevelIndex() + 1);
}

void LevelIntroUI::Show() {
    if (!canvasGroup) return;
    canvasGroup->alpha = 1;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;  // the pause button stays usable under the title
}

void LevelIntroUI::Hide() {
    if (!canvasGroup) return;
    canvasGroup->alpha = 0;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
}

void LevelIntroUI::SetFireInput(bool enable) {
    if (fireInputBlocker) fireInputBlocker->SetFireInput(enable);
}
