#include "Enemies/Enemy_Attack_Manager.h"

#include <algorithm>

#include "Enemies/Enemy.h"
#include "Common/Singleton.h"
#include "engine/core/Random.h"

using namespace engine;

ENGINE_REGISTER(Enemy_Attack_Manager);

Ref<Enemy_Attack_Manager> Enemy_Attack_Manager::instance_;

void Enemy_Attack_Manager::Describe(Reflect<Enemy_Attack_Manager>& r) {
    r.Field("minConcurrentAttackers", &Enemy_Attack_Manager::minConcurrentAttackers);
    r.Field("maxConcurrentAttackers", &Enemy_Attack_Manager::maxConcurrentAttackers);
    r.Field("defaultMin", &Enemy_Attack_Manager::defaultMin);
    r.Field("defaultMax", &Enemy_Attack_Manager::defaultMax);
    r.Field("waveLock", &Enemy_Attack_Manager::waveLock);
    r.Method("RestoreDefaults", &Enemy_Attack_Manager::RestoreDefaults);
}

namespace {
using EnemyList = std::vector<Ref<Enemy>>;

bool Contains(const EnemyList& list, const Enemy* e) {
    return std::any_of(list.begin(), list.end(), [e](const Ref<Enemy>& r) { return r.get() == e; });
}
void Remove(EnemyList& list, const Enemy* e) {
    std::erase_if(list, [e](const Ref<Enemy>& r) { return r.get() == e; });
}
// Gone, or switched off: such an enemy can neither wait for nor take a slot.
bool Usable(const Enemy* e) { return e && e->object().activeInHierarchy(); }
}  // namespace

Enemy_Attack_Manager* Enemy_Attack_Manager::Instance() { return instance_.get(); }

// One coordinator per scene: a later one removes itself.
void Enemy_Attack_Manager::OnCreate() { ClaimSingleton(instance_, *this); }

void Enemy_Attack_Manager::ClampRange(int min, int max, int& low, int& high) {
    low = std::max(std::min(min, max), 1);
    high = std::max(max, low);
}

void Enemy_Attack_Manager::SetLimits(int min, int max) {
    ClampRange(min, max, minConcurrentAttackers, maxConcurrentAttackers);
}

void Enemy_Attack_Manager::RestoreDefaults() { SetLimits(defaultMin, defaultMax); }

void Enemy_Attack_Manager::CleanupDead() {
    std::erase_if(waiting, [](const Ref<Enemy>& r) { return !Usable(r.get()); });
}

void Enemy_Attack_Manager::Promote(Enemy* pick) {
    if (!Usable(pick)) return;
    Remove(waiting, pick);
    active.emplace_back(pick);
    currentWave.emplace_back(pick);
    pick->attackGranted = true;
}

void Enemy_Attack_Manager::RegisterReady(Enemy* e) {
    // An enemy that is gone or switched off is not taken, and starts no fill either.
    if (!Usable(e)) return;
    if (!Contains(waiting, e) && !Contains(active, e)) waiting.emplace_back(e);
    TryFillSlots();
}

void Enemy_Attack_Manager::Release(Enemy* e) {
    if (e) {
        Remove(active, e);
        Remove(currentWave, e);
    }
    CleanupDead();
    // The last slot handed back ends the round.
    if (!roundInProgress()) {
        slotsThisRound = 0;
        lastWave = currentWave;
        currentWave.clear();
    }
    TryFillSlots();
}

void Enemy_Attack_Manager::SafeRelease(Enemy* e) {
    if (!e) return;
    Remove(waiting, e);
    Remove(active, e);
    Remove(currentWave, e);
    Remove(lastWave, e);
    CleanupDead();
    if (!roundInProgress()) slotsThisRound = 0;
    TryFillSlots();
}

void Enemy_Attack_Manager::TryFillSlots() {
    CleanupDead();
    if (waiting.empty()) return;

    // Round start: the slot count is drawn once and holds until every slot is free again.
    if (!roundInProgress() && slotsThisRound <= 0) {
        int low = 1, high = 1;
        ClampRange(minConcurrentAttackers, maxConcurrentAttackers, low, high);
        slotsThisRound = Random::Range(low, high + 1);
    }
    const int free = slotsThisRound - static_cast<int>(active.size());

    candidates_.clear();
    for (const Ref<Enemy>& r : waiting)
        if (Usable(r.get())) candidates_.push_back(r.get());
    if (candidates_.empty()) return;

    // Room for all of them: promoted in the order they registered, no draw.
    if (static_cast<int>(candidates_.size()) <= free) {
        for (Enemy* e : candidates_) Promote(e);
        return;
    }
    if (free <= 0) return;

    // Fewer slots than candidates: each free slot goes to one drawn at random.
    for (int n = 0; n < free; ++n) {
        const int index = Random::Range(0, static_cast<int>(candidates_.size()));
        Enemy* pick = candidates_[static_cast<size_t>(index)];
        candidates_.erase(candidates_.begin() + index);
        Promote(pick);
    }
}
