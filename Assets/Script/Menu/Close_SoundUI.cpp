/*
 * Plays an optional click, then deactivates the sound panel; Close is registered by name as well
 * as the fields.
 */
#include "Menu/Close_SoundUI.h"

#include "Audio/Audio_Manager.h"

using namespace engine;

ENGINE_REGISTER(Close_SoundUI);

void Close_SoundUI::Describe(Reflect<Close_SoundUI>& r) {
    r.Field("soundUIObject", &Close_SoundUI::soundUIObject);
    r.Field("clickSound", &Close_SoundUI::clickSound);
    r.Method("Close", &Close_SoundUI::Close);
}

void Close_SoundUI::Close() {
    // Without an audio manager the panel still closes, silently.
    if (clickSound)
        if (Audio_Manager* audio = Audio_Manager::Instance()) audio->PlaySFX(clickSound, 1);
    // Stands outside the sound checks, so a missing clip does not keep the panel open either.
    if (soundUIObject) soundUIObject->SetActive(false);
}
