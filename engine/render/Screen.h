#pragma once
// Screen: the size of what the player sees, the part of it safe from notches and rounded
// corners, and screenshots, for the current world. Pixels, origin at the bottom left (as
// Input reports). The size is the window's drawable size, or `--screen WxH` in headless
// runs (540x960 unless told); the safe area is `--safe-area x,y,w,h`, else the whole
// screen. Both are kept by the world's Display (engine/platform/Display.h).
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace engine {

struct Screen {
    /// Width and height of the screen in pixels.
    static int width();
    static int height();
    /// Safe area in pixels (origin bottom-left), always inside the screen.
    static Rect safeArea();
    /// Told once a screenshot is written (ok) or has failed (ok false, with why).
    using CaptureDone = std::function<void(bool ok, const std::string& error)>;
    /// Writes a PNG of the screen, scaled by `scale` (0 < scale <= 8). Between frames in a
    /// headless run it is written at once; during a frame, and always with a window, it is
    /// taken once the render step has drawn the frame. Failures are logged. `done`, when
    /// given, hears how it went once the file is written or the capture failed.
    static void CaptureScreenshot(const std::string& path, float scale = 1.0f, CaptureDone done = {});

    // ---- simulating phones (tests, headless runs) ----
    /// Sets the screen size of a headless run; a window keeps its own size. Not from Render
    /// step hooks: the target being drawn is resized at once.
    static void SetResolution(int width, int height);
    /// Sets (or with nullopt clears) the simulated safe area.
    static void SetSafeArea(std::optional<Rect> area);
};

}  // namespace engine
