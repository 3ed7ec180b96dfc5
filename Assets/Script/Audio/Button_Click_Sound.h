#pragma once
// Button_Click_Sound: the click a menu or HUD button makes when tapped, through the audio
// manager (which outlives every scene, so content cannot bind to it directly). It goes on
// the button's object before the Button, so it still hears the tap when the button's own
// action hides the panel it sits on. A button that cannot be pressed stays silent.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerEvents.h"

class Button_Click_Sound : public engine::Behaviour, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(Button_Click_Sound, engine::Behaviour)
public:
    /// Plays the audio manager's click, when there is one.
    void Play();

    void OnPointerClick(engine::PointerEventData& e) override;

    static void Describe(engine::Reflect<Button_Click_Sound>& r);
};
