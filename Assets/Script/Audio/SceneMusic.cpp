/*
 * Hands the scene's track to the audio manager at start, after comparing it with the clip on the
 * current music source.
 */
#include "Audio/SceneMusic.h"

#include "Audio/Audio_Manager.h"
#include "engine/audio/AudioSource.h"

using namespace engine;

ENGINE_REGISTER(SceneMusic);

void SceneMusic::Describe(Reflect<SceneMusic>& r) {
    r.Field("music", &SceneMusic::music);
    r.Field("fadeDuration", &SceneMusic::fadeDuration);
    r.Field("loop", &SceneMusic::loop);
}

void SceneMusic::OnStart() {
    Audio_Manager* audio = Audio_Manager::Instance();
    if (!audio || !music) return;
    // Already playing this track: it runs on through the scene change.
    const Ref<AudioSource>& current = audio->isAActive ? audio->musicSourceA : audio->musicSourceB;
    // Clips match by pointer, so the same sound held as a second clip object would crossfade.
    if (current && current->isPlaying() && current->clip == music) return;
    audio->PlayMusic(music, fadeDuration, loop);
}
