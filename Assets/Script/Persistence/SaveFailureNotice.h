#pragma once
// SaveFailureNotice: the small band that tells the player their progress is not being kept
// (a full or read-only disk). SaveManager shows it at the first save of a run that fails;
// it sits near the top of the screen over everything, in the level title's colours, lets
// every touch through, stays a few seconds on real time (a paused game still reads it) and
// fades. It outlives scene changes, so a fade to the next scene does not cut it short.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class SaveFailureNotice : public engine::Behaviour {
    ENGINE_COMPONENT(SaveFailureNotice, engine::Behaviour)
public:
    /// Shows `message` in the current world, building the band the first time.
    static void Show(const std::string& message);

    void OnStart() override;

    static void Describe(engine::Reflect<SaveFailureNotice>& r);

    /// The band's group; its alpha is how much of the notice shows.
    engine::Ref<engine::CanvasGroup> group;
    /// The line shown.
    engine::Ref<engine::Text> label;
    /// How long the notice stays fully shown, then how long it fades, in real seconds.
    float holdTime = 4;
    float fadeDuration = 1;

    /// The canvas order it draws at: above every screen of the game and the fader.
    static constexpr int kSortingOrder = 2000;

private:
    engine::Routine ShowThenFade();
};
