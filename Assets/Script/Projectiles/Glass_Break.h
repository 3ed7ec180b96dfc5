#pragma once
// Glass_Break: a window or glass pane of the level. The first bullet that hits it, from
// either side, breaks it: the pane shows its broken sprite, by default stops blocking
// bullets, and plays its breaking sound, heard from the point of impact by default. A
// broken pane stays broken for the rest of the level run.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class Glass_Break : public engine::Behaviour {
    ENGINE_COMPONENT(Glass_Break, engine::Behaviour)

public:
    /// The intact look, for authoring: the pane shows whatever its renderer shows.
    std::shared_ptr<engine::Sprite> normalSprite;
    /// The look after the break.
    std::shared_ptr<engine::Sprite> brokenSprite;
    /// The renderer that shows the pane; its own sprite renderer when not set.
    engine::Ref<engine::SpriteRenderer> sr;
    /// Switch the pane's collider off when it breaks, so later bullets fly through.
    bool disableColliderOnBreak = true;
    std::shared_ptr<engine::AudioClip> glassBreakSFX;
    /// Volume of the flat playback (0..1); the positional one plays at full volume.
    float sfxVolume = 1;
    /// Play the sound at the point of impact instead of flat.
    bool use3DSound = true;
    /// Set by the first break.
    bool isBroken = false;
    /// The pane's own collider, taken on creation.
    engine::Ref<engine::Collider2D> col;

    /// A bullet hit the pane at `hitPosition`. Only the first call does anything.
    void Break(engine::Vector3 hitPosition);

    void OnCreate() override;

    static void Describe(engine::Reflect<Glass_Break>& r);
};
