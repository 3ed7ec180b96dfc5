#pragma once
// Bullet_Enemy: an enemy's shot. The enemy sets its damage and direction right after the
// spawn (Init). It damages the gunman, or a squad member, whose body it hits and shows the
// human hit effect; a hit box shows the object effect; anything else just ends its flight.
#include <string>

#include "Projectiles/Bullet.h"

class Bullet_Enemy : public Bullet {
    ENGINE_COMPONENT(Bullet_Enemy, Bullet)

public:
    Bullet_Enemy();

    /// Turns the bullet so it flies along `direction` and starts its life time again.
    void Init(engine::Vector3 direction);

    void OnDisable() override;

    static void Describe(engine::Reflect<Bullet_Enemy>& r);

protected:
    void HandleHit(engine::Collider2D& hit, engine::Vector3 hitPosition) override;

private:
    /// Shows the effect of `tag` at `position`; warns when the pool has none.
    void SpawnEffect(const std::string& tag, engine::Vector3 position);
};
