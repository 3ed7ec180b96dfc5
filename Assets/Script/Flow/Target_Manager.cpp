#include "Flow/Target_Manager.h"

#include <string>
#include <vector>

#include "Enemies/Enemy.h"
#include "Flow/Game_Manager.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
// The "0" of a won level is shown large.
constexpr int kZeroFontSize = 70;
}

// Counted twice: at creation, and again before the first frame, once the level loader has
// put the level's enemies in place. Enemies that appear later are not counted.
void Target_Manager::OnCreate() { InitializeEnemies(); }
void Target_Manager::OnStart() { InitializeEnemies(); }

void Target_Manager::InitializeEnemies() {
    // Only the enemies standing in the level now: switched-off ones are not found.
    const std::vector<Enemy*> enemies = FindObjectsByType<Enemy>();
    totalTargets_ = static_cast<int>(enemies.size());
    UpdateTargetUI();
    // Each of them reports its death here.
    for (Enemy* enemy : enemies) enemy->targetManager = Ref<Target_Manager>(this);
}

void Target_Manager::UpdateTargetUI() {
    // No label, nothing to show.
    if (!targetText) return;
    // A won level shows a large "0".
    if (totalTargets_ <= 0) {
        targetText->fontSize = kZeroFontSize;
        targetText->text = "0";
        return;
    }
    // Otherwise the count left, at the label's own size.
    targetText->text = std::to_string(totalTargets_);
}

void Target_Manager::DecreaseTarget() {
    // No floor: an enemy that was not counted still counts down.
    --totalTargets_;
    UpdateTargetUI();
    // Every death at or below zero wins again; Game_Manager takes only the first.
    if (totalTargets_ <= 0) GameWin();
}

void Target_Manager::GameWin() {
    if (Game_Manager* manager = Game_Manager::Instance()) manager->GameClear();
    Log::Info("You Win!");
}

void Target_Manager::Describe(Reflect<Target_Manager>& r) {
    r.Field("targetText", &Target_Manager::targetText);
    r.Method("DecreaseTarget", &Target_Manager::DecreaseTarget);
}

ENGINE_REGISTER(Target_Manager);
