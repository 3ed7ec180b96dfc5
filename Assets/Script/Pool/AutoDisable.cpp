#include "Pool/AutoDisable.h"

using namespace engine;

ENGINE_REGISTER(AutoDisable);

void AutoDisable::Describe(Reflect<AutoDisable>& r) {
    r.Field("lifeTime", &AutoDisable::lifeTime);
    r.Method("DisableSelf", &AutoDisable::DisableSelf);
    r.Method("ForceDisable", &AutoDisable::ForceDisable);
}

void AutoDisable::OnEnable() {
    // Each switch-on starts a fresh life; an older countdown must not cut it short.
    CancelInvoke();
    Invoke("DisableSelf", lifeTime);
}

void AutoDisable::DisableSelf() { object().SetActive(false); }

void AutoDisable::ForceDisable() {
    if (object().activeSelf()) object().SetActive(false);
}

void AutoDisable::OnDisable() { CancelInvoke(); }
