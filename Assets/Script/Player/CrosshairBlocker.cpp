#include "Player/CrosshairBlocker.h"

using namespace engine;

ENGINE_REGISTER(CrosshairBlocker);

void CrosshairBlocker::Describe(Reflect<CrosshairBlocker>&) {}

void CrosshairBlocker::OnCreate() { overlapping.clear(); }

void CrosshairBlocker::OnTriggerEnter(Collider2D& other) {
    if (other.object().CompareTag("HitBox")) overlapping.insert(other.Id());
}

void CrosshairBlocker::OnTriggerExit(Collider2D& other) {
    if (other.object().CompareTag("HitBox")) overlapping.erase(other.Id());
}
