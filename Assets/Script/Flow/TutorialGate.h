#pragma once
// TutorialGate: decides how a level run opens. The first level shows the tutorial panel,
// with the game frozen, until the player closes it; then (or at once on every other level)
// the title of LevelIntroUI. The tutorial shows at every start of the first level, also
// after a restart: nothing records that it was seen.
#include "Flow/FireInputBlocker.h"
#include "Flow/LevelIntroUI.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"

class TutorialGate : public engine::Behaviour {
    ENGINE_COMPONENT(TutorialGate, engine::Behaviour)
public:
    /// Bound to the tutorial's close button: hides the panel and starts the title.
    void CloseTutorialAndStartIntro();
    /// True while the tutorial panel is up, waiting for its button.
    bool IsTutorialShown() const { return tutorialShown; }

    void OnCreate() override;
    void OnStart() override;

    static void Describe(engine::Reflect<TutorialGate>& r);

    /// The tutorial panel; may be absent.
    engine::Ref<engine::CanvasGroup> tutCanvasGroup;
    /// The title to start after the tutorial; may be absent.
    engine::Ref<LevelIntroUI> levelIntroUI;
    /// Switches the player's fire input; may be absent.
    engine::Ref<FireInputBlocker> fireInputBlocker;

private:
    void ShowTutorial(bool on);
    /// The title, or without one the level runs at once.
    void StartIntro();
    void SetFireInput(bool enable);

    bool tutorialShown = false;
};
