/*
 * Holds one shared set of clips and plays them by member pointer through the audio manager. The
 * static calls look up both singletons each time, so callers keep no reference that could outlive
 * either one.
 */
#include "Audio/Sound_Effects.h"

#include "Audio/Audio_Manager.h"
#include "Common/Singleton.h"

using namespace engine;

ENGINE_REGISTER(Sound_Effects);

Ref<Sound_Effects> Sound_Effects::instance_;

void Sound_Effects::Describe(Reflect<Sound_Effects>& r) {
    r.Field("bulletHitBody", &Sound_Effects::bulletHitBody);
    r.Field("bulletHitCover", &Sound_Effects::bulletHitCover);
    r.Field("bulletHitGround", &Sound_Effects::bulletHitGround);
    r.Field("squadShot", &Sound_Effects::squadShot);
    r.Field("playerHurt", &Sound_Effects::playerHurt);
    r.Field("playerLowHealth", &Sound_Effects::playerLowHealth);
    r.Field("killConfirm", &Sound_Effects::killConfirm);
    r.Field("goldPaid", &Sound_Effects::goldPaid);
    r.Field("countTick", &Sound_Effects::countTick);
    r.Field("lockedTap", &Sound_Effects::lockedTap);
    r.Field("shopBuy", &Sound_Effects::shopBuy);
    r.Field("shopSelect", &Sound_Effects::shopSelect);
}

Sound_Effects* Sound_Effects::Instance() { return instance_.get(); }

void Sound_Effects::OnCreate() {
    // It travels with the audio manager's object, which the first scene's copy keeps for
    // the whole run; a later scene's copy goes with its own.
    ClaimSingleton(instance_, *this);
}

void Sound_Effects::Play(Cue cue, float volume) {
    Sound_Effects* sounds = Instance();
    Audio_Manager* audio = Audio_Manager::Instance();
    if (!sounds || !audio) return;
    // `sounds->*cue` reads the chosen member from the instance in use: `&Sound_Effects::goldPaid`
    // yields its goldPaid clip. PlaySFX drops an empty clip and clamps the volume, so 1.5 plays as
    // 1.
    audio->PlaySFX(sounds->*cue, volume);
}

void Sound_Effects::PlayAt(Cue cue, Vector3 worldPos) {
    Sound_Effects* sounds = Instance();
    Audio_Manager* audio = Audio_Manager::Instance();
    if (!sounds || !audio) return;
    // The last 1 is the spatial blend, so distance from the listener fully shapes the sound.
    audio->PlaySFXAt(sounds->*cue, worldPos, 1, 1);
}
