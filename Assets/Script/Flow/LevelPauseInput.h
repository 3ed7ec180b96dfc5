#pragma once
// LevelPauseInput: the two ways a level pauses without the pause button. The back key
// (Escape, the phone's back button, the pad's east or start button) pauses a running level and resumes a paused one, through
// the same Game_Manager operations as the buttons; it does nothing over the clear and fail
// views, nor while the tutorial or the level's title opens the level (they are not skipped).
// The window losing the focus (another window, minimised, a phone sent to the background)
// pauses a running level; coming back leaves it paused until the player resumes. A loss
// while the level is still opening pauses it once the title has gone, if the window has
// not come back by then.
#include "Flow/LevelIntroUI.h"
#include "Flow/TutorialGate.h"
#include "Menu/Sound_UI_Manager.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class LevelPauseInput : public engine::Behaviour {
    ENGINE_COMPONENT(LevelPauseInput, engine::Behaviour)
public:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

    static void Describe(engine::Reflect<LevelPauseInput>& r);

    /// The level's tutorial gate; the scene's first one when not set, and may be absent.
    engine::Ref<TutorialGate> tutorialGate;
    /// The level's title; the scene's first one when not set, and may be absent.
    engine::Ref<LevelIntroUI> levelIntroUI;
    /// The pause view's settings panel maker; the scene's first one when not set, and may
    /// be absent. The back key closes its panel before it resumes the level.
    engine::Ref<Sound_UI_Manager> settingsUI;

private:
    /// True while the tutorial or the title holds the level frozen.
    bool LevelOpening() const;
    /// True while a scene change fades the screen: input is not the player's then.
    static bool Fading();

    // The focus went while the level could not be paused yet.
    bool pauseWhenRunning = false;
};
