#pragma once
// Enemies built in code for the enemy and coordinator tests: waypoints as scene roots, an
// "Enemy_Body" child with a box collider, a fire point, and a pool whose bullets and flashes
// record when and how they were sent out.
#include <functional>
#include <string>
#include <vector>

#include "Enemies/Enemy.h"
#include "Pool/ObjectPool.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "support/TestWorld.h"

// Sits on the fixture bullets and flashes: notes the scaled time and the rotation of every
// switch-on.
class EnemyTestShot : public engine::Behaviour {
    ENGINE_COMPONENT(EnemyTestShot, engine::Behaviour)
public:
    struct Shot {
        double time;
        float angle;  // degrees about z, (-180, 180]
    };
    static std::vector<Shot>& Shots();
    void OnEnable() override;
};

struct EnemyRig {
    Enemy* enemy = nullptr;
    engine::Transform* body = nullptr;
    engine::BoxCollider2D* collider = nullptr;
    engine::Transform* firePoint = nullptr;
    std::vector<engine::Transform*> waypoints;
};

struct EnemyWorld {
    explicit EnemyWorld(engine::testing::TestWorld& tw) : tw(tw) { EnemyTestShot::Shots().clear(); }

    /// A pool holding "EnemyBullet" and "Flash" copies that record their switch-ons.
    ObjectPool& MakePool(int size = 8);

    /// Waypoints at `points` (roots), then an enemy at `start` walking them. `setup` sets
    /// fields before the enemy's hooks run. Stand-up delays default to 0.5 s and the
    /// coordinator is used only when the test asks for it.
    EnemyRig MakeEnemy(engine::Vector3 start, const std::vector<engine::Vector3>& points,
                       const std::function<void(Enemy&)>& setup = {});

    /// Steps frame by frame until `done()` or `maxSeconds` of scaled time; true when done.
    bool StepUntil(const std::function<bool()>& done, float maxSeconds);

    double Now() { return tw->time().time; }

    engine::testing::TestWorld& tw;
};
