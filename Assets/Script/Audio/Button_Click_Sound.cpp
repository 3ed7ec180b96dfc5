/*
 * Turns a pointer click on its object into the audio manager's shared click sound, unless a Button
 * beside it refuses input.
 */
#include "Audio/Button_Click_Sound.h"

#include "Audio/Audio_Manager.h"
#include "engine/ui/Button.h"

using namespace engine;

ENGINE_REGISTER(Button_Click_Sound);

void Button_Click_Sound::Describe(Reflect<Button_Click_Sound>& r) { r.Method("Play", &Button_Click_Sound::Play); }

void Button_Click_Sound::Play() {
    if (Audio_Manager* audio = Audio_Manager::Instance()) audio->PlayUIClick();
}

void Button_Click_Sound::OnPointerClick(PointerEventData&) {
    const Button* button = GetComponent<Button>();
    // With no Button on the object, the click still sounds.
    if (button && !button->IsInteractable()) return;
    Play();
}
