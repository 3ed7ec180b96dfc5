/*
 * Runs a countdown in unscaled time and turns the share left into the image's alpha. A hit enters
 * through the static Flash; Show refills the countdown, so a second hit restarts the fade instead
 * of adding to it, and OnUpdate drains it.
 */
#include "Presentation/DamageVignette.h"

#include <algorithm>

#include "engine/core/Time.h"

using namespace engine;

ENGINE_REGISTER(DamageVignette);

void DamageVignette::Describe(Reflect<DamageVignette>& r) {
    r.Field("image", &DamageVignette::image);
    r.Field("peakAlpha", &DamageVignette::peakAlpha);
    r.Field("fadeDuration", &DamageVignette::fadeDuration);
}

void DamageVignette::OnCreate() {
    if (!image) image = GetComponent<Image>();
    SetAlpha(0);
}

void DamageVignette::Flash() {
    if (DamageVignette* v = World::Current().FindFirstObjectByType<DamageVignette>()) v->Show();
}

void DamageVignette::Show() {
    remaining_ = fadeDuration;
    SetAlpha(peakAlpha);
}

float DamageVignette::Alpha() const { return image ? image->color.a : 0; }

void DamageVignette::OnUpdate() {
    if (remaining_ <= 0) return;
    remaining_ = std::max(0.0f, remaining_ - Time::UnscaledDeltaTime());
    // With the defaults, 0.3 s left of 0.45 gives an alpha of 0.6 * 2/3 = 0.4.
    const float k = fadeDuration > 0 ? remaining_ / fadeDuration : 0;
    SetAlpha(peakAlpha * k);
}

void DamageVignette::SetAlpha(float a) {
    if (!image) return;
    image->color.a = a;
    // Hidden outright when clear, so it costs no drawing between hits.
    image->SetEnabled(a > 0.001f);
}
