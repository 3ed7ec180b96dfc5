/*
 * Opens and closes one settings panel, with soundUIInstance as the state both directions share.
 * Opening creates the panel or reactivates it, then flattens it; closing prefers the panel's own
 * Close_SoundUI.
 */
#include "Menu/Sound_UI_Manager.h"

#include "Menu/Close_SoundUI.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

ENGINE_REGISTER(Sound_UI_Manager);

void Sound_UI_Manager::Describe(Reflect<Sound_UI_Manager>& r) {
    r.Field("soundUIPrefab", &Sound_UI_Manager::soundUIPrefab);
    r.Field("safeAreaRoot", &Sound_UI_Manager::safeAreaRoot);
    r.Field("soundUIInstance", &Sound_UI_Manager::soundUIInstance);
    r.Method("OpenSoundUI", &Sound_UI_Manager::OpenSoundUI);
}

void Sound_UI_Manager::OpenSoundUI() {
    if (!soundUIInstance) {
        // The first opening makes the panel, placed by its local values under the safe area.
        Transform* parent = safeAreaRoot ? static_cast<Transform*>(safeAreaRoot.get()) : &transform();
        SceneObject* panel = Instantiate(soundUIPrefab, parent);
        // Leaves soundUIInstance unset, so the next opening tries again.
        if (!panel) return;  // the missing template is in the log already
        soundUIInstance = panel;
    } else {
        soundUIInstance->SetActive(true);
    }
    FixUIZ(soundUIInstance->transform());
}

bool Sound_UI_Manager::CloseSoundUI() {
    // A panel that is active itself but sits under a hidden parent counts as not open, so the
    // caller is told false.
    if (!soundUIInstance || !soundUIInstance->activeInHierarchy()) return false;
    SceneObject& panel = *soundUIInstance;
    if (auto* close = panel.GetComponentInChildren<Close_SoundUI>()) close->Close();
    else panel.SetActive(false);
    return true;
}

// Keeps x and y and zeroes z, so (12, 30, 5) becomes (12, 30, 0); the scale becomes 1 whatever it
// was.
void Sound_UI_Manager::FixUIZ(Transform& t) {
    if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
        const Vector3 p = rect->anchoredPosition3D();
        if (p.z != 0) rect->SetAnchoredPosition3D({p.x, p.y, 0});
    } else {
        const Vector3 p = t.localPosition();
        if (p.z != 0) t.SetLocalPosition({p.x, p.y, 0});
    }
    t.SetLocalScale({1, 1, 1});
}
