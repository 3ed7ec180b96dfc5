#include "Dev/FPSCounter.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/render/Overlay.h"

using namespace engine;

namespace {
Ref<FPSCounter> instance;
// Where the readout sits: pixels from the top-left corner.
const Rect kReadoutRect{210, 30, 200, 40};
}  // namespace

FPSCounter* FPSCounter::Instance() { return instance.get(); }

void FPSCounter::OnCreate() {
    // One readout per run: a reloaded scene's copy removes itself.
    if (instance && instance.get() != this) {
        Destroy(object());
        return;
    }
    instance = this;
    // It measures the whole run, across scene loads.
    KeepAcrossScenes(object());
}

void FPSCounter::OnUpdate() {
    // Real time, so slow motion and a frozen game still show the true rate.
    elapsed += Time::UnscaledDeltaTime();
    ++frames;
    if (elapsed >= updateInterval) {
        fps = static_cast<float>(frames) / elapsed;
        elapsed = 0;
        frames = 0;
    }
}

std::string FPSCounter::ReadoutText() const {
    // Halves go to the even neighbour (the default rounding of the floating-point unit).
    return fmt::format("FPS : {0}", static_cast<long long>(std::nearbyint(fps)));
}

void FPSCounter::OnOverlay(Overlay& overlay) {
    OverlayStyle style;
    style.bold = true;
    style.fontSize = static_cast<float>(fontSize);
    style.color = Color(0, 1, 0, 1);
    overlay.Label(kReadoutRect, ReadoutText(), style);
}

void FPSCounter::Describe(Reflect<FPSCounter>& r) {
    r.Field("updateInterval", &FPSCounter::updateInterval);
    r.Field("fontSize", &FPSCounter::fontSize);
    r.Field("elapsed", &FPSCounter::elapsed);
    r.Field("frames", &FPSCounter::frames);
    r.Field("fps", &FPSCounter::fps);
}

ENGINE_REGISTER(FPSCounter);
