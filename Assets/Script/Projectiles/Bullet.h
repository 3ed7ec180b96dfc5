#pragma once
// Bullet: what every shot of the game has in common. A pooled object that flies straight
// along its own up direction; each frame it casts a ray over the distance it is about to
// travel, so a thin collider in its path is hit even at speed, and a trigger contact
// counts as a hit too. A hit puts it on the hit point, lets the kind of bullet react
// (Bullet_Player, Bullet_Enemy), and sends it back to the pool; a bullet that hits nothing
// goes back when its life time runs out. Its trail is cleared at each switch-on and starts
// drawing one frame later, so a reused bullet draws no streak from where it last flew.
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/LayerMask.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/TrailRenderer.h"

class Bullet : public engine::Behaviour {
    ENGINE_COMPONENT(Bullet, engine::Behaviour)

public:
    /// Flight speed, units per second.
    float speed = 10;
    /// Scaled seconds from switch-on to the automatic return.
    float lifeTime = 2;
    /// Damage dealt to an opponent.
    int32_t damage = 0;
    /// Pool tag of the effect shown when an opponent is hit.
    std::string effectHitHumanTag;
    /// Pool tag of the effect shown when glass or a hit box is hit.
    std::string effectHitObjectTag;
    /// What the flight can hit, by ray and by trigger contact.
    engine::LayerMask hitMask;
    /// Its own trail, taken on creation; may be none.
    engine::Ref<engine::TrailRenderer> trail;
    /// Set by the first hit; everything after it is ignored until the next switch-on.
    bool hasHit = false;
    /// Beyond this much of the main camera's view past its edge (a fraction of the view) a
    /// bullet that met nothing has landed: it strikes the ground there and goes home.
    float landMargin = 0.05f;

    static void Describe(engine::Reflect<Bullet>& r);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

protected:
    /// The reaction to what was hit, ending with the return to the pool.
    virtual void HandleHit(engine::Collider2D& hit, engine::Vector3 hitPosition) = 0;
    /// Cancels the pending life-time return and gives the bullet back to the pool.
    void ReturnToPool();
    /// Waits one frame, then lets the trail draw.
    engine::Routine EnableTrailNextFrame();
    /// Empties the trail and stops it drawing.
    void ResetTrail();
    /// Schedules the return to the pool after the life time, replacing an earlier one.
    void ScheduleReturn();
    /// True once the bullet is past the main camera's view by more than landMargin.
    bool LeftTheView() const;
};
