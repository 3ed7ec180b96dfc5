#pragma once
// LevelIntroUI: every level run opens frozen under its title, "LEVEL n", held a moment and
// faded away on real time; then time runs and the player may fire. The title lets touches
// through, so the pause button stays usable under it.
#include "Flow/FireInputBlocker.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class LevelIntroUI : public engine::Behaviour {
    ENGINE_COMPONENT(LevelIntroUI, engine::Behaviour)
public:
    /// Freezes the game and shows the title; then fades it and lets the game run. Called
    /// again while the title shows, the hold starts over with the title fully visible.
    void Begin();
    /// True from Begin until the title has faded and the level runs.
    bool IsShowing() const { return introCo.IsRunning(); }

    void OnCreate() override;
    void OnStart() override;

    static void Describe(engine::Reflect<LevelIntroUI>& r);

    /// The title panel. Unset: the group on this object.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// The title. Unset: the first label on the panel or below it.
    engine::Ref<engine::Text> levelText;
    /// How long the title stays fully visible, in real seconds.
    float holdTime = 1;
    /// Length of its fade-out, in real seconds.
    float fadeDuration = 1;
    /// Switches the player's fire input; may be absent.
    engine::Ref<FireInputBlocker> fireInputBlocker;

private:
    void SetLevelText();
    void Show();
    void Hide();
    void SetFireInput(bool enable);
    engine::Routine IntroRoutine();

    // The running intro, so that a new Begin replaces it.
    engine::RoutineHandle introCo;
};
