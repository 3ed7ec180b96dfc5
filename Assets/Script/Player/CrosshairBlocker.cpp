/*
 * Trigger enters and exits add and remove collider ids in one list, and IsBlocked only asks
 * whether it is empty.
 */
#include "Player/CrosshairBlocker.h"

#include <algorithm>

using namespace engine;

ENGINE_REGISTER(CrosshairBlocker);

void CrosshairBlocker::Describe(Reflect<CrosshairBlocker>&) {}

void CrosshairBlocker::OnCreate() {
    overlapping.clear();
    overlapping.reserve(8);  // the first enemy under the sight takes no heap mid-fight
}

void CrosshairBlocker::OnTriggerEnter(Collider2D& other) {
    if (!other.object().CompareTag("HitBox")) return;
    if (std::find(overlapping.begin(), overlapping.end(), other.Id()) == overlapping.end()) overlapping.push_back(other.Id());
}

void CrosshairBlocker::OnTriggerExit(Collider2D& other) {
    // Erasing an id that is not listed changes nothing, so an unmatched exit has no effect.
    if (other.object().CompareTag("HitBox")) std::erase(overlapping, other.Id());
}
