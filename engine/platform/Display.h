#pragma once
// Display: the screen of one world, a service (world.System<Display>()) that drawing, input
// and the UI all read. Its size is the shown window's picture (the part of its drawable
// inside the bars, see Window), or the offscreen size
// in headless runs and tests (540x960 unless told); its safe area, the part clear of notches
// and rounded corners, is the whole screen unless one is simulated. Pixels, origin at the
// bottom left (as Input reports). Game code reads it through Screen (engine/render/Screen.h).
#include <memory>
#include <optional>

#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"

namespace engine {

class Window;

class Display final : public Subsystem {
public:
    /// Screen size used until told otherwise (the portrait window's).
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    explicit Display(World& world) : Subsystem(world) {}

    /// Width and height of the screen in pixels: the shown window's drawable size, else the offscreen size.
    int width() const;
    int height() const;
    /// The size drawn at when no window is shown.
    int offscreenWidth() const { return offscreenWidth_; }
    int offscreenHeight() const { return offscreenHeight_; }
    /// Sets the offscreen size; false, with an error logged and nothing changed, unless both are > 0.
    bool SetOffscreenSize(int width, int height);

    /// Safe area in pixels (origin bottom-left), always inside the screen.
    Rect safeArea() const;
    /// Sets (or with nullopt clears) the simulated safe area.
    void SetSafeArea(std::optional<Rect> area) { safeArea_ = area; }

    /// The window whose drawable size is the screen's from now on; empty for none. Held
    /// weakly: once the window is gone the offscreen size counts again.
    void ShowWindow(std::weak_ptr<const Window> window) { window_ = std::move(window); }
    /// True while a shown window is open.
    bool hasWindow() const { return !window_.expired(); }
    /// A point of the window's drawable, in pixels from its top-left corner, as a screen
    /// point (pixels from the picture's bottom-left corner; outside the screen over a bar).
    /// Without a window: the offscreen screen, flipped.
    Vector2 FromDrawable(Vector2 drawablePixels) const;

private:
    std::weak_ptr<const Window> window_;
    int offscreenWidth_ = kDefaultWidth;
    int offscreenHeight_ = kDefaultHeight;
    std::optional<Rect> safeArea_;
};

}  // namespace engine
