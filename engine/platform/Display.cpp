/*
 * Answers size, coordinate and safe-area questions from the shown window's picture, or from the
 * offscreen size when there is none. The window is locked afresh on each call, so answers follow
 * its current state.
 */
#include "engine/platform/Display.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

int Display::width() const {
    if (auto w = window_.lock()) return w->Picture().width;
    return offscreenWidth_;
}

int Display::height() const {
    if (auto w = window_.lock()) return w->Picture().height;
    return offscreenHeight_;
}

Vector2 Display::FromDrawable(Vector2 p) const {
    PixelBox box{0, 0, offscreenWidth_, offscreenHeight_};
    if (auto w = window_.lock()) box = w->Picture();
    // Flips y about the picture's bottom edge: with box.y 100 and height 800, a drawable y of 150
    // gives 750.
    return {p.x - static_cast<float>(box.x), static_cast<float>(box.y + box.height) - p.y};
}

bool Display::SetOffscreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " refused: both must be > 0");
        return false;
    }
    offscreenWidth_ = width;
    offscreenHeight_ = height;
    return true;
}

Rect Display::safeArea() const {
    const Rect full(0, 0, static_cast<float>(width()), static_cast<float>(height()));
    if (!safeArea_) return full;
    // A simulated notch never reaches outside the screen.
    const float x0 = std::clamp(safeArea_->xMin(), 0.0f, full.width), y0 = std::clamp(safeArea_->yMin(), 0.0f, full.height);
    // Clamping from x0 and y0 makes an area wholly off screen collapse to zero size, never a
    // negative one.
    const float x1 = std::clamp(safeArea_->xMax(), x0, full.width), y1 = std::clamp(safeArea_->yMax(), y0, full.height);
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace engine
