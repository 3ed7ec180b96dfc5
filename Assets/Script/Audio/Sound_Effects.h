#pragma once
// Sound_Effects: the sounds of what happens to the people and things in a level and of the
// menus' own moments (hits, hurts, kills, gold, the shops, a locked level). It sits beside
// the audio manager and lives as long, so any scene's code can ask for a cue by name without
// every template carrying its own copy of each clip. A cue with no clip, or a run without the
// audio manager, stays silent.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

class Sound_Effects : public engine::Behaviour {
    ENGINE_COMPONENT(Sound_Effects, engine::Behaviour)
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Cue = Clip Sound_Effects::*;

    /// The one in use, or null.
    static Sound_Effects* Instance();

    /// A bullet striking a body, cover, or the ground past everything.
    Clip bulletHitBody, bulletHitCover, bulletHitGround;
    /// A squad member's shot.
    Clip squadShot;
    /// The gunman hurt, and the cue when a hit leaves him low.
    Clip playerHurt, playerLowHealth;
    /// The gunman's shot killed an enemy.
    Clip killConfirm;
    /// A kill's gold reaching the purse.
    Clip goldPaid;
    /// One step of the clear view's gold count-up.
    Clip countTick;
    /// A tap on a locked level.
    Clip lockedTap;
    /// A shop's buy and select.
    Clip shopBuy, shopSelect;

    /// Plays `cue` flat (a moment of the interface or of the gunman himself).
    static void Play(Cue cue, float volume = 1);
    /// Plays `cue` where it happens in the level.
    static void PlayAt(Cue cue, engine::Vector3 worldPos);

    void OnCreate() override;

    static void Describe(engine::Reflect<Sound_Effects>& r);

private:
    static engine::Ref<Sound_Effects> instance_;
};
