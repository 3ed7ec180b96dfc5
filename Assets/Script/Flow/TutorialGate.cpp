#include "Flow/TutorialGate.h"

#include "Flow/Game_Manager.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

ENGINE_REGISTER(TutorialGate);

void TutorialGate::Describe(Reflect<TutorialGate>& r) {
    r.Field("tutCanvasGroup", &TutorialGate::tutCanvasGroup);
    r.Field("levelIntroUI", &TutorialGate::levelIntroUI);
    r.Field("fireInputBlocker", &TutorialGate::fireInputBlocker);
    r.Method("CloseTutorialAndStartIntro", &TutorialGate::CloseTutorialAndStartIntro);
}

// ---- lifecycle ----------------------------------------------------------------------------

void TutorialGate::OnCreate() {
    if (!tutCanvasGroup) Log::Warning("[TutorialGate] tutCanvasGroup 미지정", this);
    if (!levelIntroUI) Log::Warning("[TutorialGate] levelIntroUI 미지정", this);
}

void TutorialGate::OnStart() {
    const SaveData data = SaveManager::Load();

    // The first level opens on the tutorial, frozen until it is closed. Without a panel to
    // close, the level would stay frozen for good: it opens on the title instead.
    if (data.lastSelectedLevelId == 0 && tutCanvasGroup) {
        Time::SetTimeScale(0);
        ShowTutorial(true);
        return;
    }

    // Every other level opens on its title.
    ShowTutorial(false);
    StartIntro();
}

// ---- the tutorial -------------------------------------------------------------------------

void TutorialGate::CloseTutorialAndStartIntro() {
    ShowTutorial(false);
    SetFireInput(false);
    StartIntro();
}

void TutorialGate::ShowTutorial(bool on) {
    if (!tutCanvasGroup) return;
    tutorialShown = on;
    tutCanvasGroup->alpha = on ? 1.0f : 0.0f;
    tutCanvasGroup->interactable = on;
    tutCanvasGroup->blocksRaycasts = on;
    // Shooting waits for the title either way.
    SetFireInput(false);
}

void TutorialGate::StartIntro() {
    if (levelIntroUI) {
        levelIntroUI->Begin();
        return;
    }
    // Without a title nothing would give the level its time and fire input back: the
    // gate lets it run itself, unless it was paused or ended meanwhile.
    Game_Manager* gm = Game_Manager::Instance();
    if (!gm || gm->CurrentState() == GameState::Playing) {
        Time::SetTimeScale(1);
        SetFireInput(true);
    }
}

void TutorialGate::SetFireInput(bool enable) {
    if (fireInputBlocker) fireInputBlocker->SetFireInput(enable);
}
