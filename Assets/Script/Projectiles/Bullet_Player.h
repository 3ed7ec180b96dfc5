#pragma once
// Bullet_Player: a shot at the enemies, from the gunman or a squad member. It damages the
// enemy it hits and shows the human hit effect; a hit box shows the object effect; it
// passes through nothing: whatever else it meets simply ends its flight.
#include "Projectiles/Bullet.h"

class Bullet_Player : public Bullet {
    ENGINE_COMPONENT(Bullet_Player, Bullet)

public:
    Bullet_Player();

    /// The gunman's own shot: its hits and kills show at his crosshair. A squad member's
    /// shots leave this off.
    bool fromGunman = false;

    static void Describe(engine::Reflect<Bullet_Player>& r);

protected:
    void HandleHit(engine::Collider2D& hit, engine::Vector3 hitPosition) override;
};
