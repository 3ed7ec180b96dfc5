/*
 * Builds the pool and the enemies that tests run, without loading a scene. Every switch-on of a
 * test bullet appends its time and angle to one list shared by the whole process, which the
 * EnemyWorld constructor empties, so a test makes its EnemyWorld before the first shot. Enemies
 * are put together inside a build scope, and StepUntil then advances the frames until a condition
 * holds.
 */
#include "enemy_fixture.h"

#include "Pool/Poolable.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

ENGINE_REGISTER(EnemyTestShot);

std::vector<EnemyTestShot::Shot>& EnemyTestShot::Shots() {
    static std::vector<Shot> shots;
    return shots;
}

void EnemyTestShot::OnEnable() {
    float angle = transform().rotation().EulerZ();
    // Angles above 180 are folded to the negative side, so 350 becomes -10, while exactly 180
    // stays 180.
    if (angle > 180) angle -= 360;
    Shots().push_back({world().time().time, angle});
}

ObjectPool& EnemyWorld::MakePool(int size) {
    SceneObject& bullet = tw->CreateTemplate("EnemyBullet");
    bullet.AddComponent<EnemyTestShot>();
    bullet.SetActive(false);  // copies wake at their first spawn, not when the pool makes them
    SceneObject& flash = tw->CreateTemplate("Flash");
    flash.AddComponent<Poolable>();
    SceneObject& poolObject = tw->CreateTemplate("Pool");
    poolObject.AddComponent<ObjectPool>().pools = {{"EnemyBullet", Ref<SceneObject>(bullet), size},
                                                   {"Flash", Ref<SceneObject>(flash), size}};
    return *Instantiate(poolObject).GetComponent<ObjectPool>();
}

EnemyRig EnemyWorld::MakeEnemy(Vector3 start, const std::vector<Vector3>& points,
                               const std::function<void(Enemy&)>& setup) {
    EnemyRig rig;
    World::BuildScope scope(tw.world());
    for (size_t i = 0; i < points.size(); ++i) {
        SceneObject& wp = tw->CreateObject("Waypoint" + std::to_string(i));
        wp.transform().SetPosition(points[i]);
        rig.waypoints.push_back(&wp.transform());
    }
    SceneObject& root = tw->CreateObject("Enemy");
    root.transform().SetPosition(start);
    SceneObject& body = tw->CreateObject("Enemy_Body", &root.transform());
    body.SetTag("Enemy");
    rig.body = &body.transform();
    rig.collider = &body.AddComponent<BoxCollider2D>();
    SceneObject& fire = tw->CreateObject("FirePoint", &root.transform());
    fire.transform().SetLocalPosition({0, 0.5f, 0});
    rig.firePoint = &fire.transform();

    Enemy& e = root.AddComponent<Enemy>();
    for (Transform* wp : rig.waypoints) e.pathPoints.emplace_back(wp);
    e.firePoint = Ref<Transform>(rig.firePoint);
    e.standDelayMin = e.standDelayMax = 0.5f;
    e.useAttackCoordinator = false;
    // Runs after the defaults above so that a test's own values win over them.
    if (setup) setup(e);
    rig.enemy = &e;
    return rig;
}

bool EnemyWorld::StepUntil(const std::function<bool()>& done, float maxSeconds) {
    const double end = Now() + maxSeconds;
    while (Now() < end) {
        if (done()) return true;
        tw.Step(1);
    }
    // Asked once more, because the last step may have met the condition just as the time ran out.
    return done();
}
