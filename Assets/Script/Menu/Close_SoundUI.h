#pragma once
// Close_SoundUI: the sound settings panel's close button: a click, then the panel hides.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Close_SoundUI : public engine::Behaviour {
    ENGINE_COMPONENT(Close_SoundUI, engine::Behaviour)
public:
    /// The panel to hide.
    engine::Ref<engine::SceneObject> soundUIObject;
    /// The close button's sound; may be absent.
    std::shared_ptr<engine::AudioClip> clickSound;

    /// Plays the click (when there is an audio manager) and hides the panel.
    void Close();

    static void Describe(engine::Reflect<Close_SoundUI>& r);
};
