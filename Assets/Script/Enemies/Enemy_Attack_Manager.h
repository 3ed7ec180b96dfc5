#pragma once
// Enemy_Attack_Manager: keeps the player from facing every enemy at once. It hands out
// attack slots: an enemy that is ready registers and waits; a granted enemy runs one attack
// cycle and then gives its slot back. A round lasts while at least one enemy holds a slot,
// and the number of slots of a round is drawn between the minimum and maximum when it starts.
// One per game scene; a level's Level_Attack_Manager may set its range.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Enemy;

class Enemy_Attack_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Enemy_Attack_Manager, engine::Behaviour)
public:
    /// The coordinator of this scene, or null (one whose object was destroyed counts as none).
    static Enemy_Attack_Manager* Instance();

    /// True while at least one enemy holds a slot.
    bool roundInProgress() const { return !active.empty(); }

    /// Sets the slot range (clamped: at least 1, and the maximum at least the minimum).
    void SetLimits(int min, int max);
    /// Sets the slot range back to defaultMin and defaultMax (clamped the same way).
    void RestoreDefaults();
    /// Enemy `e` is ready to attack; it may be granted a slot inside this call.
    void RegisterReady(Enemy* e);
    /// Enemy `e` has finished its attack cycle; its slot goes to a waiting enemy at once.
    void Release(Enemy* e);
    /// Enemy `e` leaves for good (death or disable); tolerates an enemy in no list.
    void SafeRelease(Enemy* e);

    void OnCreate() override;

    static void Describe(engine::Reflect<Enemy_Attack_Manager>& r);

    int32_t minConcurrentAttackers = 1;
    int32_t maxConcurrentAttackers = 1;
    int32_t defaultMin = 1;
    int32_t defaultMax = 1;
    /// Kept for levels that set it; no slot rule reads it (see the wave bookkeeping below).
    bool waveLock = true;
    /// Enemies holding a slot.
    std::vector<engine::Ref<Enemy>> active;
    /// Enemies ready to attack, in registration order.
    std::vector<engine::Ref<Enemy>> waiting;
    /// The enemies promoted in the running round and still holding their slot, and the
    /// last round's when it ended. Bookkeeping only: the draw for free slots does not read them.
    std::vector<engine::Ref<Enemy>> currentWave;
    std::vector<engine::Ref<Enemy>> lastWave;
    /// Slot count of the running round; 0 between rounds.
    int32_t slotsThisRound = 0;

    /// A (min, max) pair as the coordinator takes it: low = min(min, max) at least 1,
    /// high = max(max, low).
    static void ClampRange(int min, int max, int& low, int& high);

private:
    void CleanupDead();
    void TryFillSlots();
    void Promote(Enemy* pick);

    // Candidates of a fill, kept so a fill allocates nothing once warm.
    std::vector<Enemy*> candidates_;
    static engine::Ref<Enemy_Attack_Manager> instance_;
};
