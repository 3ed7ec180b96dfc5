#pragma once
// Target_Manager: the level's enemy tally. It shows how many enemies are left and wins the
// level when the count reaches zero. Enemies report their own deaths; the tally never
// looks for dead ones.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

class Target_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Target_Manager, engine::Behaviour)
public:
    /// Enemies left (may go below 0 when uncounted enemies report deaths).
    int totalTargets() const { return totalTargets_; }

    /// One enemy fewer; at 0 or below the level is won (again at every further death).
    void DecreaseTarget();

    void OnCreate() override;
    void OnStart() override;

    static void Describe(engine::Reflect<Target_Manager>& r);

    /// Shows the number of enemies left; may be absent.
    engine::Ref<engine::Text> targetText;

private:
    void InitializeEnemies();
    void UpdateTargetUI();
    void GameWin();

    int totalTargets_ = 0;
};
