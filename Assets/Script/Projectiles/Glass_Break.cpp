#include "Projectiles/Glass_Break.h"

#include "Audio/Audio_Manager.h"

using namespace engine;

ENGINE_REGISTER(Glass_Break);

void Glass_Break::Describe(Reflect<Glass_Break>& r) {
    r.Field("normalSprite", &Glass_Break::normalSprite);
    r.Field("brokenSprite", &Glass_Break::brokenSprite);
    r.Field("sr", &Glass_Break::sr);
    r.Field("disableColliderOnBreak", &Glass_Break::disableColliderOnBreak);
    r.Field("glassBreakSFX", &Glass_Break::glassBreakSFX);
    r.Field("sfxVolume", &Glass_Break::sfxVolume);
    r.Field("use3DSound", &Glass_Break::use3DSound);
}

void Glass_Break::OnCreate() {
    if (!sr) sr = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>());
    col = Ref<Collider2D>(GetComponent<Collider2D>());
}

void Glass_Break::Break(Vector3 hitPosition) {
    // Once broken, always broken: a second bullet changes nothing here.
    if (isBroken) return;
    isBroken = true;

    // The broken look; without one the pane looks intact but counts as broken.
    if (sr && brokenSprite) sr->sprite = brokenSprite;

    // Later bullets fly through, unless the pane is set to keep stopping them.
    if (disableColliderOnBreak && col) col->SetEnabled(false);

    // One crash, heard from where the bullet struck, or flat.
    Audio_Manager* audio = Audio_Manager::Instance();
    if (!glassBreakSFX || !audio) return;
    if (use3DSound) {
        audio->PlaySFXAt(glassBreakSFX, hitPosition, 1, 1);
    } else {
        audio->PlaySFX(glassBreakSFX, sfxVolume);
    }
}
